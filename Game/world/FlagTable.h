// A table of named flags, each a small signed counter: the world's global
// flags and every country's local flags. Names are compared without regard
// to letter case. Flags are never removed: clearing sets 0, and testing a
// missing flag creates it with 0, so a table only grows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CFieldDescriptor;
class CParser;

struct FlagEntry {
    std::string name; // at most kMaxFlagName characters
    int16_t value = 0;
};

class CFlagTable {
public:
    // Names longer than this are cut to it.
    static constexpr size_t kMaxFlagName = 255;

    // The entry of the name, or null.
    const FlagEntry* Find(const char* name) const;
    // True when the flag holds a value above 0; a missing flag is added with 0.
    bool IsSet(const char* name);
    // True when the flag's value is at least n (both as signed 16-bit
    // numbers); a missing flag is added with 0 and the answer is false.
    bool IsAtLeast(const char* name, int n);
    // The value becomes `value` truncated to 16 bits; a missing flag is made.
    void Set(const char* name, int value);
    // Adds the amount with 16-bit wrap-around; a missing flag starts at 0.
    void Add(const char* name, int amount);

    // Reads "name = value" statements up to and including the closing brace
    // of a "flags" block: yes gives 1, no 0, a number its value, any other
    // word 0. A later statement of the same name replaces the earlier one.
    // Answers 0; at the end of the file the table keeps what it read.
    int Read(CParser& parser);
    // The "flags" block: one pair of name and integer per flag, sorted by
    // name without regard to case. Flags at 0 are left out: a missing flag
    // reads as 0 everywhere, and a flag that only a condition's test made
    // exists on the machine that ran the test alone, so saves of the host
    // and its clients agree.
    CFieldDescriptor* Write() const;
    // Some flag holds a value other than 0 (the block has something to write).
    bool HasValues() const;

    // Every entry in name order (case folded).
    void ForEach(const std::function<void(const FlagEntry&)>& visit) const;
    int GetCount() const { return static_cast<int>(m_Flags.size()); }
    void Clear() { m_Flags.clear(); }

private:
    FlagEntry& Entry(const char* name);
    // Keyed by the lower-cased, cut name.
    std::map<std::string, FlagEntry> m_Flags;
};

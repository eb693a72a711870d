/*
 * Keeps 16-bit counters in a map whose key is the flag's name, first cut to length and then
 * lower-cased, while the entry holds the name with its own spelling. Reading, changing and finding
 * all build the key by the same two steps, so they agree on which flag is meant. Find, Write,
 * HasValues and ForEach leave the table as it is.
 */
#include "world/FlagTable.h"

#include <cstdlib>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"

namespace {

// A null name becomes the empty name, whose entry Write leaves out.
std::string Cut(const char* name) {
    std::string s = name ? name : "";
    if (s.size() > CFlagTable::kMaxFlagName) s.resize(CFlagTable::kMaxFlagName);
    return s;
}

// Folds only A to Z and leaves other bytes alone, so the keys do not depend on the locale.
std::string Folded(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

const FlagEntry* CFlagTable::Find(const char* name) const {
    auto it = m_Flags.find(Folded(Cut(name)));
    return it == m_Flags.end() ? nullptr : &it->second;
}

FlagEntry& CFlagTable::Entry(const char* name) {
    const std::string cut = Cut(name);
    auto [it, added] = m_Flags.try_emplace(Folded(cut));
    // The first spelling stays: Set("Foo", 1) and then Set("FOO", 2) leave one entry named Foo
    // with 2. Read differs and takes the latest spelling.
    if (added) it->second.name = cut;
    return it->second;
}

bool CFlagTable::IsSet(const char* name) { return Entry(name).value > 0; }

bool CFlagTable::IsAtLeast(const char* name, int n) {
    const std::string key = Folded(Cut(name));
    if (m_Flags.find(key) == m_Flags.end()) {
        Entry(name);
        return false;
    }
    // The cast wraps n as it does stored values: 65537 is compared as 1.
    return m_Flags[key].value >= static_cast<int16_t>(n);
}

void CFlagTable::Set(const char* name, int value) { Entry(name).value = static_cast<int16_t>(value); }

void CFlagTable::Add(const char* name, int amount) {
    FlagEntry& e = Entry(name);
    // The sum is formed from unsigned values and cut back to 16 bits, so 32767 plus 1 gives
    // -32768.
    e.value = static_cast<int16_t>(static_cast<uint16_t>(e.value) + static_cast<uint16_t>(amount));
}

int CFlagTable::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        // A block is no flag value; it is passed over whole.
        if (parser.RhsIsBlock()) return parser.SkipBlock();
        int value = 0;
        if (rhs.kind == KW_yes) value = 1;
        else if (rhs.kind == KW_no) value = 0;
        else value = std::atoi(rhs.Text());
        const std::string cut = Cut(parser.Lhs().Text());
        FlagEntry& e = m_Flags[Folded(cut)];
        e.name = cut;
        e.value = static_cast<int16_t>(value);
        return 0;
    });
}

CFieldDescriptor* CFlagTable::Write() const {
    auto* block = new CBlockField;
    for (const auto& [key, entry] : m_Flags) {
        if (entry.name.empty() || entry.value == 0) continue;
        block->AddChild(new CPairField(new CKeywordField(entry.name.c_str()), new CIntField(entry.value)));
    }
    return block;
}

// Uses the same two conditions as Write; change them together, or a block may be announced and
// come out empty.
bool CFlagTable::HasValues() const {
    for (const auto& [key, entry] : m_Flags)
        if (!entry.name.empty() && entry.value != 0) return true;
    return false;
}

void CFlagTable::ForEach(const std::function<void(const FlagEntry&)>& visit) const {
    for (const auto& [key, entry] : m_Flags) visit(entry);
}

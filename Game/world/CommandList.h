// Effect commands: one change to the world that an event action or a
// technology applies, read from a "command" block, and the lists of them that
// actions and technologies hold. The world model keeps the records and reads
// them; the events subsystem applies, posts and describes them through
// EffectHooks, which it fills at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"

class CCountry;
class CParser;
class CToken;

class CCommand {
public:
    // Longest word argument kept (flag names, AI file names, flag suffixes).
    static constexpr int kMaxText = 255;

    // Reads the body of one "command" block (its opening brace taken) up to
    // and including the closing brace: 0; -2 on an unknown key (reported, the
    // rest of the block passed over); -1 when the file ends inside the block.
    int ParseCommandLine(CParser& parser);

    // The right-hand side of "value", "which", "where" or "when" as a number,
    // read under the type read so far. Word arguments of the flag, "ai" and
    // "flagname" commands land in the text.
    float ParseCommandValue(CParser& parser, const CToken& token);

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    int GetWhich() const { return m_which; }
    void SetWhich(int which) { m_which = which; }
    int GetWhen() const { return m_when; }
    void SetWhen(int when) { m_when = when; }
    int GetWhere() const { return m_where; }
    void SetWhere(int where) { m_where = where; }
    float GetValueRead() const { return m_valueRead; }
    int GetWhichRead() const { return m_whichRead; }
    int GetWhenRead() const { return m_whenRead; }
    int GetWhereRead() const { return m_whereRead; }
    const std::string& GetText() const { return m_text; }
    int GetTypeToken() const { return m_typeToken; }
    int GetWhichToken() const { return m_whichToken; }
    int GetValueToken() const { return m_valueToken; }
    int GetWhenToken() const { return m_whenToken; }
    int GetWhereToken() const { return m_whereToken; }
    bool IsExtra() const { return m_isExtra != 0; }

    // The current arguments back to the values read from the file.
    void ResetArguments();

private:
    void SetText(const char* text);

    int m_type = -1;
    float m_value = 0;
    int m_which = 0;
    int m_when = 0;
    int m_where = 0;
    int m_whenRead = 0;
    float m_valueRead = 0;
    int m_whichRead = 0;
    int m_whereRead = 0;
    std::string m_text;
    int m_typeToken = 0;
    int m_whichToken = 0;
    int m_valueToken = 0;
    int m_whenToken = 0;
    int m_whereToken = 0;
    uint8_t m_isExtra = 0;
};

// The command type a "type" keyword selects; an unknown keyword is reported
// ("Illegal Command Type") and gives 18.
int CommandTypeFromKeyword(CParser& parser, const CToken& token);
// The same without a parser: -1 for a keyword that selects no type.
int CommandTypeOfKeyword(int keyword);
// Number of keywords that select a command type.
int CommandKeywordCount();

// The commands of one event action or of a technology's "effects" block, in
// file order, with the action's name and the computer's chance to pick it.
class CCommandList {
public:
    CCommandList() = default;
    CCommandList(const CCommandList& other);
    CCommandList& operator=(const CCommandList& other);
    CCommandList(CCommandList&&) noexcept = default;
    CCommandList& operator=(CCommandList&&) noexcept = default;

    // Reads the body of an action or effects block (its opening brace taken)
    // up to and including the closing brace. 0; -2 on an unknown key (reported,
    // the rest of the block passed over); -1 when the file ends inside the
    // block (reported).
    int Read(CParser& parser);

    int GetAiChance() const { return m_aiChance; }
    void SetAiChance(int chance) { m_aiChance = chance; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    int GetCommandCount() const { return static_cast<int>(m_commands.size()); }
    bool IsEmpty() const { return m_commands.empty(); }
    CCommand& GetCommand(int i) { return *m_commands[static_cast<size_t>(i)]; }
    const CCommand& GetCommand(int i) const { return *m_commands[static_cast<size_t>(i)]; }
    void Append(std::unique_ptr<CCommand> command) { m_commands.push_back(std::move(command)); }
    // Takes command i out of the list.
    void Remove(int i);
    void Clear();

    // Applies every command to the country at once; posts every command as a
    // game message for the country; the description of command i. Each runs
    // the events subsystem's operation and does nothing without it.
    void Execute(CCountry& country) const;
    void Post(CCountry& country) const;
    std::string Describe(int index) const;

private:
    std::vector<std::unique_ptr<CCommand>> m_commands;
    int m_aiChance = 0;
    std::string m_name;
};

// The last random pick of any argument resolution: {value, building}, both -1
// at the start and again when a game is torn down, so that a second game in
// one process resolves as a fresh one does. Never saved.
struct SLastPick {
    int value = -1;
    int building = -1;
};
SLastPick& LastPick();
void ResetLastPick();

// What the events subsystem supplies to the world model's technology code.
struct CEffectHooks {
    std::function<void(const CCommandList&, CCountry&)> execute;
    std::function<void(const CCommandList&, CCountry&)> post;
    std::function<std::string(const CCommandList&, int index)> describe;
    // The display name of an event; false when no event has that id.
    std::function<bool(const CObjectId& event, std::string& name)> eventName;
    // An invention listed in a scenario's country block: when the event's
    // second action holds no command, its first action's commands are posted
    // for the country.
    std::function<void(const CObjectId& event, CCountry&)> postInvention;
};
CEffectHooks& EffectHooks();
void ResetEffectHooks();

// The effect commands of a technology ("effects" block) as the world model
// holds them. The events subsystem owns the command records, their reading,
// execution, posting and descriptions; until it registers its operations in
// EffectHooks the block is read and kept (every token, in order) and running
// or posting it does nothing.
// Stand-in: the events subsystem's CCommandList replaces the kept tokens with
// its command records and fills EffectHooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ObjectId.h"

class CCountry;
class CParser;

class CEffectList {
public:
    struct Token {
        int kind;
        std::string text;
    };

    // Reads the body of the block (its opening brace taken) up to and
    // including the closing brace: 0, or -1 when the file ends inside it.
    int Read(CParser& parser);

    // The "command" statements directly inside the block.
    int GetCommandCount() const { return m_commands; }
    const std::vector<Token>& GetTokens() const { return m_tokens; }
    bool IsEmpty() const { return m_tokens.empty(); }

    // Applies every command to the country at once; posts every command as a
    // game message for the country; the description of command i. Each runs
    // the events subsystem's operation and does nothing without it.
    void Execute(CCountry& country) const;
    void Post(CCountry& country) const;
    std::string Describe(int index) const;

private:
    std::vector<Token> m_tokens; // the block's body without its closing brace
    int m_commands = 0;
};

// What the events subsystem supplies to the world model's technology code.
struct CEffectHooks {
    std::function<void(const CEffectList&, CCountry&)> execute;
    std::function<void(const CEffectList&, CCountry&)> post;
    std::function<std::string(const CEffectList&, int index)> describe;
    // The display name of an event; false when no event has that id.
    std::function<bool(const CObjectId& event, std::string& name)> eventName;
    // An invention listed in a scenario's country block: when the event's
    // second action holds no command, its first action's commands are posted
    // for the country.
    std::function<void(const CObjectId& event, CCountry&)> postInvention;
};
CEffectHooks& EffectHooks();
void ResetEffectHooks();

/*
 * Collects the tokens of an effects block and hands the finished list to functions held in one
 * shared hooks object. Reading needs no hooks. Running, posting and describing look them up at the
 * moment of the call, so hooks set after a block was read still serve it.
 */
#include "world/EffectList.h"

#include "core/Parser.h"

int CEffectList::Read(CParser& parser) {
    m_tokens.clear();
    m_commands = 0;
    int depth = 0;
    bool keyAtTop = false; // the last token was a word directly inside the block
    for (;;) {
        if (!parser.NextToken()) return -1;
        const CToken& t = parser.GetToken();
        if (t.kind == TOKEN_END) return -1;
        if (t.kind == TOKEN_CLOSE_BRACE) {
            // Depth counts only braces opened inside the body, so a closing brace at 0 is the
            // block's own; returning here keeps it out of m_tokens.
            if (depth == 0) return 0;
            --depth;
        } else if (t.kind == TOKEN_OPEN_BRACE) {
            ++depth;
        }
        // In "command = { command = x }" only the first equals sign counts, as the second stands
        // at depth 1.
        if (depth == 0 && t.kind == TOKEN_EQUALS && keyAtTop && !m_tokens.empty() &&
            m_tokens.back().kind == KW_command)
            ++m_commands;
        keyAtTop = depth == 0 && t.kind != TOKEN_EQUALS && t.kind != TOKEN_CLOSE_BRACE;
        m_tokens.push_back({t.kind, t.Text()});
    }
}

void CEffectList::Execute(CCountry& country) const {
    if (EffectHooks().execute) EffectHooks().execute(*this, country);
}

void CEffectList::Post(CCountry& country) const {
    if (EffectHooks().post) EffectHooks().post(*this, country);
}

std::string CEffectList::Describe(int index) const {
    if (index < 0 || index >= m_commands || !EffectHooks().describe) return {};
    return EffectHooks().describe(*this, index);
}

CEffectHooks& EffectHooks() {
    static CEffectHooks hooks;
    return hooks;
}

void ResetEffectHooks() { EffectHooks() = CEffectHooks(); }

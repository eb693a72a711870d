#include "ai/AIPrefs.h"

#include <cstring>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/Country.h"

namespace {

constexpr int kMaxDepth = 32;

// The node of a key token: its keyword, or the word itself.
CFieldDescriptor* KeyNode(const CToken& token) {
    const bool keyword = token.kind >= kFirstKeywordId && token.kind <= kLastKeywordId &&
                         (token.kind < TOKEN_NUMBER || token.kind > TOKEN_BLANK);
    if (keyword) return new CKeywordField(token.kind);
    return new CKeywordField(token.Text());
}

// The node of a value token: keywords and numbers are written back as they
// were read; any other word as quoted text, which reads back the same.
CFieldDescriptor* ValueNode(const CToken& token) {
    if (token.kind == TOKEN_STRING) return new CStringField(token.Text());
    return KeyNode(token);
}

// Statements (key = value or key = { ... }) and bare list items up to the
// closing brace (taken) or the end of the input. A block nested deeper than
// kMaxDepth is passed over.
// At the top level a "flags" block goes to the flag table; a pair with an
// empty block keeps its place among the statements.
int ReadInto(CParser& parser, CBlockField& block, int depth, CFlagTable* flags) {
    for (;;) {
        const CToken next = parser.PeekToken();
        if (next.kind == TOKEN_END) return 0; // a whole file ends at its end
        parser.NextToken();
        if (next.kind == TOKEN_CLOSE_BRACE) return 0;
        if (next.kind == TOKEN_COMMA || next.kind == TOKEN_EQUALS) continue;
        CFieldDescriptor* key = nullptr;
        CToken value = next;
        if (next.kind != TOKEN_OPEN_BRACE && parser.PeekToken().kind == TOKEN_EQUALS) {
            parser.NextToken();
            value = parser.PeekToken();
            if (value.kind == TOKEN_END || value.kind == TOKEN_CLOSE_BRACE) continue;
            parser.NextToken();
            key = KeyNode(next);
        }
        CFieldDescriptor* node = nullptr;
        if (value.kind == TOKEN_OPEN_BRACE && flags && key && next.kind == KW_flags) {
            block.AddChild(new CPairField(key, new CBlockField));
            if (flags->Read(parser) != 0) return 0; // the input ended inside the block
            continue;
        }
        if (value.kind == TOKEN_OPEN_BRACE) {
            if (depth >= kMaxDepth) {
                CFieldDescriptor::Release(key);
                if (parser.SkipBlock() != 0) return 0;
                continue;
            }
            auto* inner = new CBlockField;
            node = inner;
            block.AddChild(key ? static_cast<CFieldDescriptor*>(new CPairField(key, inner)) : inner);
            const int sub = ReadInto(parser, *inner, depth + 1, nullptr);
            if (sub != 0) return sub;
            continue;
        }
        node = ValueNode(value);
        block.AddChild(key ? static_cast<CFieldDescriptor*>(new CPairField(key, node)) : node);
    }
}

} // namespace

CAIPrefs::CAIPrefs() : m_Block(new CBlockField) { m_Block->Hold(); }

CAIPrefs::~CAIPrefs() { CFieldDescriptor::Release(m_Block); }

int CAIPrefs::Read(CParser& parser) {
    CFieldDescriptor::Release(m_Block);
    m_Block = new CBlockField;
    m_Block->Hold();
    m_Flags.Clear();
    return ReadInto(parser, *m_Block, 0, &m_Flags);
}

CFieldDescriptor* CAIPrefs::Write() const {
    auto* block = new CBlockField;
    bool placed = false;
    for (int i = 0; i < m_Block->GetCount(); ++i) {
        CFieldDescriptor* child = m_Block->GetChild(i);
        if (!placed && child->GetKind() == CFieldDescriptor::kPair && child->GetKeywordId() == KW_flags) {
            block->AddPair(KW_flags, m_Flags.Write());
            placed = true;
            continue;
        }
        block->AddChild(child);
    }
    if (!placed && m_Flags.HasValues()) block->AddPair(KW_flags, m_Flags.Write());
    return block;
}

int CAIPrefs::GetStatementCount() const { return m_Block->GetCount(); }

const char* CAIPrefs::GetValueText(const char* key) const {
    for (int i = 0; i < m_Block->GetCount(); ++i) {
        CFieldDescriptor* pair = m_Block->GetChild(i);
        if (std::strcmp(pair->GetKeyName(), key) != 0) continue;
        CFieldDescriptor* value = pair->GetValue();
        if (!value || value->AsBlock()) return "";
        if (value->GetKind() == CFieldDescriptor::kString) return value->GetString();
        return static_cast<CKeywordField*>(value)->GetText();
    }
    return "";
}

CAIPrefs* AiPrefsOf(const CCountry& country) { return dynamic_cast<CAIPrefs*>(country.aiPrefs); }

void InstallAiPrefs() {
    SetAiPrefsFactory([]() -> CCountryAiPrefs* { return new CAIPrefs; });
}

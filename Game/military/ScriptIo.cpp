/*
 * Wraps the statement reader and the value tree for the military block code. On the reading side,
 * thin accessors look at the current statement and NextWord steps through a list block until its
 * closing brace. On the writing side, BlockWriter gathers pairs and bare values in one block that
 * it owns until Release hands it on. Each value becomes a new field object passed to the block as
 * it is added.
 */
#include "military/ScriptIo.h"

#include "core/Keywords.h"
#include "core/Parser.h"

namespace milio {

int LhsKind(CParser* p) { return p->Lhs().kind; }
int RhsKind(CParser* p) { return p->Rhs().kind; }
const char* LhsText(CParser* p) { return p->Lhs().Text(); }
const char* RhsText(CParser* p) { return p->Rhs().Text(); }
bool RhsIsBlock(CParser* p) { return p->RhsIsBlock(); }
bool RhsIsYes(CParser* p) { return p->Rhs().kind == KW_yes; }
bool RhsIsNumber(CParser* p) { return p->Rhs().IsNumber(); }
float RhsFloat(CParser* p) { return p->Rhs().GetFloat(); }
int RhsInt(CParser* p) { return p->Rhs().GetInt(); }

// On false, out keeps its earlier content, so a caller's default survives a keyword or a number.
bool RhsName(CParser* p, std::string& out) {
    if (p->Rhs().kind != TOKEN_STRING) return false;
    out = p->Rhs().Text();
    return true;
}

void Error(CParser* p, const char* message) { p->Error(message); }

int SkipBlock(CParser* p) { return p->SkipBlock(); }

// text is written only when 1 is returned. For { a, b } the calls give 1 with a, 1 with b, then 0
// with the brace consumed, so a further call would read past the block.
int NextWord(CParser* p, std::string& text) {
    for (;;) {
        if (p->NextToken() == 0) return -1;
        const CToken& t = p->GetToken();
        if (t.kind == TOKEN_CLOSE_BRACE) return 0;
        if (t.kind == TOKEN_COMMA) continue;
        text = t.Text();
        return 1;
    }
}

} // namespace milio

// ---- BlockWriter ------------------------------------------------------------

#include "core/FieldDescriptor.h"
#include "world/CountryTag.h"

namespace milio {

// m_Block is non-null for the writer's whole life, as Release puts a new block in its place; no
// other method has to test it.
BlockWriter::BlockWriter() : m_Block(new CBlockField) {}

BlockWriter::~BlockWriter() { delete m_Block; }

void BlockWriter::Int(int key, int value) { m_Block->AddPair(key, new CIntField(value)); }

void BlockWriter::Float(int key, float value) { m_Block->AddPair(key, new CFloatField(value)); }

void BlockWriter::Keyword(int key, int keywordId) {
    m_Block->AddPair(key, new CKeywordField(keywordId));
}

void BlockWriter::Yes(int key) { Keyword(key, KW_yes); }

void BlockWriter::YesNo(int key, bool value) { Keyword(key, value ? KW_yes : KW_no); }

void BlockWriter::String(int key, const std::string& text) {
    m_Block->AddPair(key, new CStringField(text));
}

void BlockWriter::Tag(int key, int countryIndex) {
    m_Block->AddPair(key, new CKeywordField(GetCountryTagById(countryIndex)));
}

void BlockWriter::Date(int key, const CDate& date) { Block(key, date.BuildDescriptor()); }

void BlockWriter::Id(int key, const CObjectId& id) {
    // Always the block form, which every record's reader accepts, whatever the
    // id's type.
    BlockWriter d;
    d.Int(KW_type, id.type);
    d.Int(KW_id, id.id);
    Block(key, d.Release());
}

// A null block writes nothing at all, not even the key, so optional parts can be passed without a
// test.
void BlockWriter::Block(int key, CFieldDescriptor* block) {
    if (block) m_Block->AddPair(key, block);
}

void BlockWriter::Children(CFieldDescriptor* block) { m_Block->AddChildren(block); }

void BlockWriter::IntList(int key, const CList<int>& values) {
    auto* list = new CBlockField;
    for (int v : values) list->AddChild(new CIntField(v));
    Block(key, list);
}

void BlockWriter::BlockWord(const char* key, CFieldDescriptor* block) {
    if (block) m_Block->AddChild(new CPairField(new CKeywordField(key), block));
}

void BlockWriter::IntWord(const char* key, int value) {
    m_Block->AddChild(new CPairField(new CKeywordField(key), new CIntField(value)));
}

void BlockWriter::TagValue(int countryIndex) {
    m_Block->AddChild(new CKeywordField(GetCountryTagById(countryIndex)));
}

CFieldDescriptor* BlockWriter::Release() {
    CFieldDescriptor* block = m_Block;
    // The fresh block keeps the destructor from deleting the one just handed out, which now
    // belongs to the caller. A writer dropped without Release deletes all it has gathered.
    m_Block = new CBlockField;
    return block;
}

} // namespace milio

/*
 * Implements the reference counting, value replacement and writing of the node tree. Write runs
 * down the tree recursively: blocks and pairs emit their punctuation and call Write on the nodes
 * they hold, while the leaves send tokens to the parser. A nonzero result stops the walk and
 * travels back up to the caller. Nodes start with no hold, and a pair or block takes one on each
 * node it is given, so its destructor can release them all.
 */
#include "core/FieldDescriptor.h"

#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TagHooks.h"

#include <algorithm>

namespace {

int WriteKind(CParser& parser, int kind) { return parser.WriteToken(CToken::Of(kind)); }

} // namespace

// ---------------------------------------------------------------------------
// CFieldDescriptor

void CFieldDescriptor::Release(CFieldDescriptor* node) {
    // A node that was never held goes from 0 to -1 and is deleted too, so a fresh node can be
    // disposed of here. A node with two holds drops to 1 and stays.
    if (node && --node->m_refCount <= 0)
        delete node;
}

const char* CFieldDescriptor::GetKeyName() {
    CFieldDescriptor* key = GetKey();
    // Object id nodes also have kind kKeyword, being built through CKeywordField, so the cast
    // holds for them as well.
    if (!key || key->GetKind() != kKeyword)
        return "";
    return static_cast<CKeywordField*>(key)->GetText();
}

CFieldDescriptor* CFieldDescriptor::SetValue(CFieldDescriptor*) { return nullptr; }

// Answering false here makes CPairField::SetValue replace the node instead of copying into it.
bool CFieldDescriptor::Assign(const CFieldDescriptor&) { return false; }

CPairField* CFieldDescriptor::AsPair() { return IsPair() ? static_cast<CPairField*>(this) : nullptr; }

// ---------------------------------------------------------------------------
// Atoms

bool CIntField::Assign(const CFieldDescriptor& other) {
    // The getter does not convert between classes: a float node of 2.5 answers GetInt with the
    // base default, so 0 is stored and the result is still true. Pass a node of the matching kind.
    m_value = other.GetInt();
    return true;
}

int CIntField::Write(CParser& parser, int) const { return parser.WriteToken(CToken(m_value)); }

bool CFloatField::Assign(const CFieldDescriptor& other) {
    m_value = other.GetFloat();
    return true;
}

int CFloatField::Write(CParser& parser, int) const { return parser.WriteToken(CToken(m_value)); }

bool CBoolField::Assign(const CFieldDescriptor& other) {
    m_value = other.GetBool();
    return true;
}

int CBoolField::Write(CParser& parser, int) const { return parser.WriteToken(CToken(m_value)); }

bool CStringField::Assign(const CFieldDescriptor& other) {
    m_text = other.GetString();
    return true;
}

int CStringField::Write(CParser& parser, int) const {
    // The string token is written bare, its double quotes made single.
    CToken text;
    text.Set(TOKEN_STRING, m_text.c_str());
    // The quotes and the trailing blank are separate tokens, so their order matters; the chain
    // stops at the first one that fails.
    if (WriteKind(parser, TOKEN_QUOTE) != 0 || parser.WriteToken(text) != 0 ||
        WriteKind(parser, TOKEN_QUOTE) != 0 || WriteKind(parser, TOKEN_BLANK) != 0)
        return -2;
    return 0;
}

const char* CKeywordField::GetText() const {
    // Keyword id 0 marks a free word; Clone makes the same test to pick the constructor.
    if (m_keywordId == 0)
        return m_word.c_str();
    const char* text = KeywordText(m_keywordId);
    return text ? text : "";
}

int CKeywordField::Write(CParser& parser, int) const {
    // Kind TOKEN_NONE for a free word: written with its trailing blank.
    CToken word;
    word.Set(m_keywordId, GetText());
    return parser.WriteToken(word);
}

CFieldDescriptor* CKeywordField::Clone() const {
    return m_keywordId ? new CKeywordField(m_keywordId) : new CKeywordField(m_word.c_str());
}

bool CObjectIdField::Assign(const CFieldDescriptor& other) {
    m_id = other.GetObjectId();
    return true;
}

int CObjectIdField::Write(CParser& parser, int) const {
    if (m_id.type == kIdTypeCountry) {
        CToken tag;
        tag.Set(TOKEN_NONE, HookCountryTagById(m_id.id));
        return parser.WriteToken(tag);
    }
    CToken type, id;
    type.Set(KW_type, "type");
    id.Set(KW_id, "id");
    // An id of type 4 and number 12 gives the tokens { type = 4 id = 12 }.
    if (WriteKind(parser, TOKEN_OPEN_BRACE) != 0 || parser.WriteToken(type) != 0 ||
        WriteKind(parser, TOKEN_EQUALS) != 0 || parser.WriteToken(CToken(int(m_id.type))) != 0 ||
        parser.WriteToken(id) != 0 || WriteKind(parser, TOKEN_EQUALS) != 0 ||
        parser.WriteToken(CToken(int(m_id.id))) != 0 || WriteKind(parser, TOKEN_CLOSE_BRACE) != 0)
        return -2;
    return 0;
}

// ---------------------------------------------------------------------------
// CPairField

CPairField::CPairField(CFieldDescriptor* key, CFieldDescriptor* value)
    : CFieldDescriptor(kPair), m_key(key), m_value(value) {
    if (m_key)
        m_key->Hold();
    if (m_value)
        m_value->Hold();
}

// Delegating gives the new keyword node its hold in the main constructor, so the destructor's
// Release deletes it.
CPairField::CPairField(int keywordId, CFieldDescriptor* value)
    : CPairField(new CKeywordField(keywordId), value) {}

CPairField::~CPairField() {
    Release(m_key);
    Release(m_value);
}

CFieldDescriptor* CPairField::SetValue(CFieldDescriptor* node) {
    // Copying in place keeps the node's identity, so anyone else holding the current value sees
    // the change. The node passed in gets no hold on this path.
    if (m_value && node && m_value->Assign(*node))
        return m_value;
    // The hold comes before the release so that passing the current value again is harmless: its
    // count goes 1, 2, 1 instead of reaching 0 and deleting it.
    if (node)
        node->Hold();
    Release(m_value);
    m_value = node;
    return m_value;
}

int CPairField::Write(CParser& parser, int depth) const {
    // An incomplete pair counts as success, so the enclosing block goes on with its next child.
    if (!m_key || !m_value)
        return 0;
    if (m_key->Write(parser, depth) != 0 || WriteKind(parser, TOKEN_EQUALS) != 0)
        return -2;
    return m_value->Write(parser, depth);
}

CFieldDescriptor* CPairField::Clone() const {
    // Both nodes are cloned and then held by the new pair, unlike the clone of a block, which
    // shares its children with the original.
    return new CPairField(m_key ? m_key->Clone() : nullptr, m_value ? m_value->Clone() : nullptr);
}

// ---------------------------------------------------------------------------
// CBlockField

CBlockField::CBlockField(const CBlockField& other) : CFieldDescriptor(kBlock), m_children(other.m_children) {
    // The vector copy duplicates only pointers. Both blocks release every child in their
    // destructors, so each needs a hold of its own.
    for (CFieldDescriptor* child : m_children)
        child->Hold();
}

CBlockField::~CBlockField() {
    for (CFieldDescriptor* child : m_children)
        Release(child);
}

void CBlockField::AddChild(CFieldDescriptor* node) {
    if (!node)
        return;
    node->Hold();
    m_children.push_back(node);
}

CPairField* CBlockField::AddPair(int keywordId, CFieldDescriptor* value) {
    auto* pair = new CPairField(keywordId, value);
    // The block has the only hold on the new pair, so the returned pointer is good only as long as
    // something keeps the pair held.
    AddChild(pair);
    return pair;
}

void CBlockField::AddChildren(CFieldDescriptor* node) {
    if (!node)
        return;
    CBlockField* other = node->AsBlock();
    if (!other) {
        AddChild(node);
        return;
    }
    // Going on with the same block would clear the list just extended and release this block.
    if (other == this)
        return;
    m_children.insert(m_children.end(), other->m_children.begin(), other->m_children.end());
    // The holds move over with the pointers, so the list must be emptied before the release;
    // otherwise the destructor would release children that now belong here. An unheld block is
    // deleted, while one with other holds lives on empty.
    other->m_children.clear();
    Release(other);
}

void CBlockField::RemoveChild(CFieldDescriptor* node) {
    auto it = std::find(m_children.begin(), m_children.end(), node);
    if (it == m_children.end())
        return;
    // Nodes are matched by address, and one added twice loses one entry and one hold. Erasing
    // first keeps a deleted node out of the list.
    m_children.erase(it);
    Release(node);
}

bool CBlockField::ContainsChild(const CFieldDescriptor* node) const {
    return std::find(m_children.begin(), m_children.end(), node) != m_children.end();
}

int CBlockField::Write(CParser& parser, int depth) const {
    if (WriteKind(parser, TOKEN_OPEN_BRACE) != 0)
        return -2;
    // At depth 0, four pairs are spread over lines and three stay on one. The size test must come
    // before front(), which needs a non-empty list.
    const bool lines = depth < 3 && m_children.size() > 3 && !m_children.front()->IsAtom();
    const CToken lineBreak = CToken::Of(TOKEN_LINE_BREAK);
    const CToken indent = CToken::Of(TOKEN_INDENT);
    if (lines && (parser.WriteToken(lineBreak) != 0 || parser.WriteIndent(indent, depth + 1) != 0))
        return -2;
    for (const CFieldDescriptor* child : m_children) {
        // Pairs pass their depth on unchanged, so only blocks add a level: below a top block at
        // depth 0, a block three levels down gets depth 3 and stays on one line.
        if (child->Write(parser, depth + 1) != 0)
            return -2;
        // This also runs after the last child, so the closing brace follows a line break and the
        // children's indent.
        if (lines && (parser.WriteToken(lineBreak) != 0 || parser.WriteIndent(indent, depth + 1) != 0))
            return -2;
    }
    return WriteKind(parser, TOKEN_CLOSE_BRACE);
}

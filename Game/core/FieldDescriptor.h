// The value tree through which persistent objects write their blocks. An
// object's BuildDescriptor builds a small tree of nodes (blocks, key = value
// pairs, keywords, numbers, strings, yes/no values and object ids) and the tree
// writes itself through the statement writer. The layout of everything written
// in the script format (blanks, line breaks, indentation) is decided here.
//
// Nodes are reference counted. A holder (a pair, a block) takes one hold on
// each node it keeps and releases it when it lets the node go; a node is
// deleted when its last hold is released. The top node of a tree is not held:
// its user writes it and then deletes it, which releases the rest.
#pragma once

#include "core/ObjectId.h"

#include <string>
#include <vector>

class CParser;
class CBlockField;
class CPairField;

class CFieldDescriptor {
public:
    enum Kind : int { kBlock = 2, kInt = 4, kFloat = 5, kBool = 6, kString = 7, kKeyword = 10, kPair = 13 };

    CFieldDescriptor(const CFieldDescriptor&) = delete;
    CFieldDescriptor& operator=(const CFieldDescriptor&) = delete;
    virtual ~CFieldDescriptor() = default;

    int GetKind() const { return m_kind; }
    int GetRefCount() const { return m_refCount; }
    // Takes one hold on the node.
    void Hold() { ++m_refCount; }
    // Lets one hold go; deletes the node when no hold is left (null is ignored).
    static void Release(CFieldDescriptor* node);

    // Keyword and id nodes their keyword id, a pair its key's, others 0.
    virtual int GetKeywordId() const { return 0; }
    virtual int GetInt() const { return 0; }
    virtual float GetFloat() const { return 0.0f; }
    virtual bool GetBool() const { return false; }
    virtual const char* GetString() const { return ""; }
    // A pair its key node; keyword and id nodes themselves; others null.
    virtual CFieldDescriptor* GetKey() { return nullptr; }
    // The text of GetKey's node ("" when there is none).
    const char* GetKeyName();
    virtual CObjectId GetObjectId() const { return CObjectId(); }
    // A pair its value node, every other node itself.
    virtual CFieldDescriptor* GetValue() { return this; }
    // Pairs only (others answer null): when the current value takes the new
    // node's value through Assign, the current value stays and is returned
    // (the caller keeps the node it passed); otherwise the current value is
    // released, the new node held and returned.
    virtual CFieldDescriptor* SetValue(CFieldDescriptor* node);
    // Int, float, bool, string and id nodes copy the other node's value
    // through its getter and answer true; others answer false.
    virtual bool Assign(const CFieldDescriptor& other);

    // Atoms are every node but a pair (blocks included).
    virtual bool IsAtom() const { return true; }
    virtual bool IsPair() const { return false; }
    CFieldDescriptor* AsAtom() { return IsAtom() ? this : nullptr; }
    CPairField* AsPair();
    virtual CBlockField* AsBlock() { return nullptr; }

    // Writes the node: 0, or -2 at the first token that could not be written.
    virtual int Write(CParser& parser, int depth) const = 0;
    // A new node of the same class and value, not held.
    virtual CFieldDescriptor* Clone() const = 0;

protected:
    explicit CFieldDescriptor(int kind) : m_kind(kind) {}

private:
    int m_kind;
    int m_refCount = 0;
};

class CIntField : public CFieldDescriptor {
public:
    explicit CIntField(int value) : CFieldDescriptor(kInt), m_value(value) {}
    int GetInt() const override { return m_value; }
    bool Assign(const CFieldDescriptor& other) override;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CIntField(m_value); }

private:
    int m_value;
};

class CFloatField : public CFieldDescriptor {
public:
    explicit CFloatField(float value) : CFieldDescriptor(kFloat), m_value(value) {}
    float GetFloat() const override { return m_value; }
    bool Assign(const CFieldDescriptor& other) override;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CFloatField(m_value); }

private:
    float m_value;
};

class CBoolField : public CFieldDescriptor {
public:
    explicit CBoolField(bool value) : CFieldDescriptor(kBool), m_value(value) {}
    bool GetBool() const override { return m_value; }
    bool Assign(const CFieldDescriptor& other) override;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CBoolField(m_value); }

private:
    bool m_value;
};

// A text written between double quotes. The format has no escape: a double
// quote inside the text is written as a single quote.
class CStringField : public CFieldDescriptor {
public:
    explicit CStringField(const char* text) : CFieldDescriptor(kString), m_text(text ? text : "") {}
    explicit CStringField(const std::string& text) : CFieldDescriptor(kString), m_text(text) {}
    void SetText(const char* text) { m_text = text ? text : ""; }
    const char* GetString() const override { return m_text.c_str(); }
    bool Assign(const CFieldDescriptor& other) override;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CStringField(m_text); }

private:
    std::string m_text;
};

// A keyword, or a free word (keyword id 0) such as a country tag.
class CKeywordField : public CFieldDescriptor {
public:
    explicit CKeywordField(int keywordId) : CFieldDescriptor(kKeyword), m_keywordId(keywordId) {}
    explicit CKeywordField(const char* word)
        : CFieldDescriptor(kKeyword), m_keywordId(0), m_word(word ? word : "") {}
    int GetKeywordId() const override { return m_keywordId; }
    CFieldDescriptor* GetKey() override { return this; }
    // The keyword's text, or the free word.
    const char* GetText() const;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override;

private:
    int m_keywordId;
    std::string m_word;
};

// An object id: written as the country's tag for a country id (type 3), else
// as the block { type = t id = n }.
class CObjectIdField : public CKeywordField {
public:
    explicit CObjectIdField(const CObjectId& id) : CKeywordField(1441), m_id(id) {}
    CObjectId GetObjectId() const override { return m_id; }
    bool Assign(const CFieldDescriptor& other) override;
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CObjectIdField(m_id); }

private:
    CObjectId m_id;
};

// key = value. Holds both nodes (either may be null; a pair that lacks one
// writes nothing).
class CPairField : public CFieldDescriptor {
public:
    CPairField(CFieldDescriptor* key, CFieldDescriptor* value);
    // The key is a new keyword node of that id.
    CPairField(int keywordId, CFieldDescriptor* value);
    ~CPairField() override;

    int GetKeywordId() const override { return m_key ? m_key->GetKeywordId() : 0; }
    CFieldDescriptor* GetKey() override { return m_key; }
    CFieldDescriptor* GetValue() override { return m_value; }
    CFieldDescriptor* SetValue(CFieldDescriptor* node) override;
    bool IsAtom() const override { return false; }
    bool IsPair() const override { return true; }
    // The pair's own depth is passed on to its value: a block that is a
    // pair's value is laid out at the depth of the pair.
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override;

private:
    CFieldDescriptor* m_key;
    CFieldDescriptor* m_value;
};

// { children }. Laid out on several lines when the depth is below 3, there are
// more than 3 children and the first child is a pair; otherwise on one line.
class CBlockField : public CFieldDescriptor {
public:
    CBlockField() : CFieldDescriptor(kBlock) {}
    // A block with the same children, each held once more.
    explicit CBlockField(const CBlockField& other);
    ~CBlockField() override;

    // Holds and appends the node (null is not appended).
    void AddChild(CFieldDescriptor* node);
    // Convenience: appends the pair keyword = value and returns it.
    CPairField* AddPair(int keywordId, CFieldDescriptor* value);
    // Null: nothing. A node that is no block: AddChild. A block: its children
    // move here in order (still held once), its list is emptied and the block
    // is released.
    void AddChildren(CFieldDescriptor* node);
    int GetCount() const { return static_cast<int>(m_children.size()); }
    CFieldDescriptor* GetChild(int index) const {
        return index >= 0 && index < GetCount() ? m_children[static_cast<std::size_t>(index)] : nullptr;
    }
    // Removes the first child that is that node and releases it.
    void RemoveChild(CFieldDescriptor* node);
    bool ContainsChild(const CFieldDescriptor* node) const;

    CBlockField* AsBlock() override { return this; }
    int Write(CParser& parser, int depth) const override;
    CFieldDescriptor* Clone() const override { return new CBlockField(*this); }

private:
    std::vector<CFieldDescriptor*> m_children;
};

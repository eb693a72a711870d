/*
 * Holds an unbalanced binary tree whose root node sits inside the tree object, while the nodes
 * below it are heap-allocated and owned by the tree. Insert and FindNode branch on the same
 * CompareNoCase order, which is what lets a lookup retrace the path of an insertion. Both public
 * lookups go through FindNode and differ just in the field they return.
 */
#include "core/StringTree.h"

#include "core/CriticalError.h"
#include "core/Utilities.h"

#include <vector>

CStringTree::~CStringTree() { Clear(); }

void CStringTree::Clear() {
    // Iterative, so a degenerate tree of sorted keys cannot exhaust the stack.
    std::vector<Node*> pending{m_Root.lower, m_Root.higher};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        if (!n) continue;
        pending.push_back(n->lower);
        pending.push_back(n->higher);
        delete n;
    }
    // The loop freed the nodes below the root; resetting the embedded root drops its strings and
    // its dangling child pointers.
    m_Root = Node{};
    m_HasRoot = false;
}

void CStringTree::Insert(const char* key, const char* text, int32_t value) {
    if (!key) key = "";
    if (!text) text = "";
    if (!m_HasRoot) {
        m_Root.key = key;
        m_Root.text = text;
        m_Root.value = value;
        m_HasRoot = true;
        return;
    }
    Node* n = &m_Root;
    for (;;) {
        const int c = CompareNoCase(key, n->key.c_str());
        if (c == 0) CriticalError(" Duplicate string in text database %s", key);
        // A reference to the parent's pointer, so storing the new node also links it.
        Node*& child = c <= 0 ? n->lower : n->higher;
        if (!child) {
            child = new Node{key, text, nullptr, nullptr, value};
            return;
        }
        n = child;
    }
}

const CStringTree::Node* CStringTree::FindNode(const char* key) const {
    if (!m_HasRoot || !key) return nullptr;
    const Node* n = &m_Root;
    while (n) {
        const int c = CompareNoCase(key, n->key.c_str());
        if (c == 0) return n;
        n = c < 0 ? n->lower : n->higher;
    }
    return nullptr;
}

int32_t CStringTree::Lookup(const char* key) const {
    const Node* n = FindNode(key);
    return n ? n->value : -1;
}

const char* CStringTree::LookupText(const char* key) const {
    const Node* n = FindNode(key);
    return n ? n->text.c_str() : nullptr;
}

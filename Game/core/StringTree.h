// Binary search tree from text to int32, keyed without regard to the case of
// the letters A to Z: the index of the script keywords. Equal and smaller
// keys go to the lower side; a lookup answers the first equal node, so the
// first of duplicate keys keeps answering.
#pragma once

#include <cstdint>
#include <string>

class CStringTree {
public:
    CStringTree() = default;
    CStringTree(const CStringTree&) = delete;
    CStringTree& operator=(const CStringTree&) = delete;
    ~CStringTree();

    // A duplicate key is reported in the critical-error box and stored all
    // the same.
    void Insert(const char* key, const char* text, int32_t value);
    // The value of the key, or -1.
    int32_t Lookup(const char* key) const;
    // The text stored with the key, or null.
    const char* LookupText(const char* key) const;
    bool IsEmpty() const { return !m_HasRoot; }
    void Clear();

private:
    struct Node {
        std::string key;
        std::string text;
        Node* lower = nullptr;
        Node* higher = nullptr;
        int32_t value = 0;
    };
    const Node* FindNode(const char* key) const;

    // The root lives in the tree object itself.
    Node m_Root;
    bool m_HasRoot = false;
};

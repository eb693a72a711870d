#include "core/Keywords.h"

#include "core/CriticalError.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr KeywordEntry kTable[] = {
#define HALBRENT_KEYWORD(name, id, text) {id, text},
#include "core/KeywordList.inc"
#undef HALBRENT_KEYWORD
};

// Direct map from id to text for every id up to the end-of-file kind.
struct TextById {
    std::array<const char*, TOKEN_END + 1> text{};
    constexpr TextById() {
        for (const KeywordEntry& e : kTable)
            text[e.id] = e.text;
        text[TOKEN_EQUALS] = "=";
        text[TOKEN_QUOTE] = "\"";
        text[TOKEN_OPEN_BRACE] = "{";
        text[TOKEN_CLOSE_BRACE] = "}";
        text[TOKEN_OPEN_PAREN] = "(";
        text[TOKEN_CLOSE_PAREN] = ")";
        text[TOKEN_COMMA] = ",";
        text[TOKEN_COMMENT] = "#";
        text[TOKEN_DIRECTIVE] = "\xA4";
        text[TOKEN_LINE_BREAK] = "\n";
        text[TOKEN_INDENT] = "    ";
        text[TOKEN_BLANK] = " ";
    }
};
constexpr TextById kTextById;

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case-folded comparison: negative, zero or positive like strcmp.
int CompareFolded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(FoldCase(*a));
        const unsigned char cb = static_cast<unsigned char>(FoldCase(*b));
        if (ca != cb || ca == 0)
            return int(ca) - int(cb);
    }
}

// Stand-in: replaced by CStringTree from the text database module once it lands.
// An unbalanced binary search tree keyed without regard to case; equal or
// smaller keys go to the lower side, and lookup answers the first equal node.
class KeywordIndex {
public:
    void Insert(const char* key, int value) {
        std::unique_ptr<Node>* slot = &root_;
        while (*slot) {
            const int c = CompareFolded(key, (*slot)->key.c_str());
            if (c == 0)
                CriticalError(" Duplicate string in text database %s", key);
            slot = c <= 0 ? &(*slot)->lower : &(*slot)->higher;
        }
        *slot = std::make_unique<Node>(Node{key, value, nullptr, nullptr});
    }
    int Lookup(const char* key) const {
        const Node* n = root_.get();
        while (n) {
            const int c = CompareFolded(key, n->key.c_str());
            if (c == 0)
                return n->value;
            n = c < 0 ? n->lower.get() : n->higher.get();
        }
        return -1;
    }
    bool Empty() const { return !root_; }

private:
    struct Node {
        std::string key;
        int value;
        std::unique_ptr<Node> lower, higher;
    };
    std::unique_ptr<Node> root_;
};

KeywordIndex& Index() {
    static KeywordIndex index;
    return index;
}

} // namespace

std::span<const KeywordEntry> KeywordTable() { return kTable; }

void IndexKeywords() {
    KeywordIndex& index = Index();
    if (!index.Empty())
        return;
    for (const KeywordEntry& e : kTable)
        index.Insert(e.text, e.id);
}

int LookupKeyword(const char* text) {
    if (Index().Empty())
        IndexKeywords();
    const int id = Index().Lookup(text);
    return id < 0 ? TOKEN_STRING : id;
}

const char* KeywordText(int id) {
    if (id < 0 || id > TOKEN_END)
        return nullptr;
    return kTextById.text[id];
}

#include "core/Keywords.h"

#include "core/NoCaseIndex.h"
#include "core/StringTree.h"

#include <array>
#include <iterator>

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

CStringTree& Index() {
    static CStringTree index;
    return index;
}

// The same keys for the tokenizer's lookups, which come for every word of
// every script read: a hashed probe costs a fraction of the tree's dozen
// comparisons. Both answer the first of duplicate keys.
CNoCaseIndex& HashedIndex() {
    static CNoCaseIndex index;
    return index;
}

} // namespace

std::span<const KeywordEntry> KeywordTable() { return kTable; }

void IndexKeywords() {
    CStringTree& index = Index();
    if (!index.IsEmpty())
        return;
    HashedIndex().Reserve(std::size(kTable));
    for (const KeywordEntry& e : kTable) {
        index.Insert(e.text, e.text, e.id);
        HashedIndex().Add(e.text, e.id);
    }
}

int LookupKeyword(const char* text) {
    if (Index().IsEmpty())
        IndexKeywords();
    if (!text) return TOKEN_STRING;
    return HashedIndex().Find(text, TOKEN_STRING);
}

const char* KeywordText(int id) {
    if (id < 0 || id > TOKEN_END)
        return nullptr;
    return kTextById.text[id];
}

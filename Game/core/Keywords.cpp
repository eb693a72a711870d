#include "core/Keywords.h"

#include "core/StringTree.h"

#include <array>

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

} // namespace

std::span<const KeywordEntry> KeywordTable() { return kTable; }

void IndexKeywords() {
    CStringTree& index = Index();
    if (!index.IsEmpty())
        return;
    for (const KeywordEntry& e : kTable)
        index.Insert(e.text, e.text, e.id);
}

int LookupKeyword(const char* text) {
    if (Index().IsEmpty())
        IndexKeywords();
    const int id = Index().Lookup(text);
    return id < 0 ? TOKEN_STRING : id;
}

const char* KeywordText(int id) {
    if (id < 0 || id > TOKEN_END)
        return nullptr;
    return kTextById.text[id];
}

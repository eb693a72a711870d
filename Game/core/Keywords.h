// The keywords of the script text format and the token kinds that share their
// number space. Every key and enumerated value word of scenarios, saves and the
// text data files has a fixed id; readers switch on these ids and writers turn
// them back into text.
#pragma once

#include <span>

// Token kinds. They have no entry in the keyword table; KeywordText knows the
// texts of the punctuation kinds and of the layout kinds used when writing.
enum TokenKind : int {
    TOKEN_NONE = 0,
    TOKEN_EQUALS = 1,
    TOKEN_QUOTE = 2,
    TOKEN_OPEN_BRACE = 3,
    TOKEN_CLOSE_BRACE = 4,
    TOKEN_OPEN_PAREN = 5,
    TOKEN_CLOSE_PAREN = 6,
    TOKEN_COMMA = 8,
    TOKEN_COMMENT = 9,
    TOKEN_DIRECTIVE = 10,
    TOKEN_NUMBER = 1442,     // a word of digits, '.' and '-'
    TOKEN_DECIMAL = 1443,    // a float being written
    TOKEN_BOOL = 1444,       // yes or no being written
    TOKEN_STRING = 1445,     // a quoted string, or a word that is no keyword
    TOKEN_LINE_BREAK = 1446, // written only: a line feed
    TOKEN_INDENT = 1447,     // written only: four blanks
    TOKEN_BLANK = 1448,      // written only: one blank
    TOKEN_END = 1469,        // end of the file
};

// Keyword ids, KW_<text>.
enum Keyword : int {
#define HALBRENT_KEYWORD(name, id, text) name = id,
#include "core/KeywordList.inc"
#undef HALBRENT_KEYWORD
};

struct KeywordEntry {
    int id;
    const char* text;
};

constexpr int kFirstKeywordId = 11;
constexpr int kLastKeywordId = 1468;

// The whole table, in id order.
std::span<const KeywordEntry> KeywordTable();

// Fills the keyword index from the table, in table order. Start-up calls it
// once; further calls do nothing. LookupKeyword indexes on first use as well.
void IndexKeywords();

// The id of the keyword equal to text without regard to case (letters A to Z
// folded), or TOKEN_STRING when there is none.
int LookupKeyword(const char* text);

// The text of a punctuation or layout kind, or of the keyword with that id;
// nullptr when the id has no text (kind 7 and the unused ids included).
const char* KeywordText(int id);

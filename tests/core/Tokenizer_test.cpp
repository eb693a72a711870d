/*
 * Checks the tokenizer that cuts script text, from memory or from a file, into words, numbers,
 * keywords, strings and punctuation. NextToken answers 1 while it has a token, which GetToken then
 * holds, and 0 at the end; PeekToken looks one token ahead. The cases cover number conversion,
 * line counting, overlong tokens and the 0xA4 directives that switch sections off by script
 * options. The same class also writes files, turning line feeds into CR LF.
 */
#include "core/Tokenizer.h"

#include "support/TestSupport.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

#include <string>
#include <vector>

namespace {

// A copy of one token's kind and text, because the tokenizer's current token changes with each
// NextToken.
struct Tok {
    int kind;
    std::string text;
    bool operator==(const Tok&) const = default;
};

// Lets the test library print tokens readably when two lists differ.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{" << t.kind << ", \"" << t.text << "\"}";
}

// Every token of a buffer, read with NextToken.
std::vector<Tok> Lex(const std::string& bytes) {
    CTokenizer tok("test", bytes.data(), bytes.size());
    std::vector<Tok> out;
    while (tok.NextToken() == 1)
        out.push_back({tok.GetToken().kind, tok.GetToken().Text()});
    // The loop stops at any answer but 1, so the kind is checked to make sure that the stream
    // really ended.
    EXPECT_EQ(tok.GetToken().kind, TOKEN_END);
    return out;
}

const Tok kEq{TOKEN_EQUALS, "="};
Tok Str(const char* s) { return {TOKEN_STRING, s}; }


// The option lookup is a plain function that carries no state of its own, so the set of options
// reaches it through this pointer. It is valid only while an OptionScope lives.
const std::vector<std::string>* g_setOptions = nullptr;
bool LookupOption(const char* name) {
    for (const std::string& o : *g_setOptions)
        if (o == name)
            return true;
    return false;
}

// Installs a set of script options for the length of a scope. The pointer is set before the lookup
// is installed and cleared after it is removed, so LookupOption does not run on a null pointer.
// Scopes must not be nested: the end of the inner one removes the lookup for both.
class OptionScope {
public:
    explicit OptionScope(std::vector<std::string> set) : set_(std::move(set)) {
        g_setOptions = &set_;
        SetScriptOptionLookup(LookupOption);
    }
    ~OptionScope() {
        SetScriptOptionLookup(nullptr);
        g_setOptions = nullptr;
    }

private:
    std::vector<std::string> set_;
};

TEST(Tokenizer, SplitsWordsPunctuationAndStrings) {
    // Remarks start with '#', '!' or ';' and run to the line end. Quotes end a word without a
    // blank, so a"b c"d gives three tokens. Inside quotes line breaks are kept, CR LF as a single
    // line feed, and a string that is not closed runs to the end of the input.
    const struct {
        const char* input;
        std::vector<Tok> tokens;
    } cases[] = {
        {"a=b", {Str("a"), kEq, Str("b")}},
        {"  a\t=\r\n b \n", {Str("a"), kEq, Str("b")}},
        {"k = \"two words\"; remark = 1\nv", {Str("k"), kEq, Str("two words"), Str("v")}},
        {"k # remark\nv", {Str("k"), Str("v")}},
        {"k ! remark\nv", {Str("k"), Str("v")}},
        {"k;remark\nv", {Str("k"), Str("v")}},
        {"{a,b}(c)",
         {{TOKEN_OPEN_BRACE, "{"}, Str("a"), {TOKEN_COMMA, ","}, Str("b"),
          {TOKEN_CLOSE_BRACE, "}"}, {TOKEN_OPEN_PAREN, "("}, Str("c"), {TOKEN_CLOSE_PAREN, ")"}}},
        {"a\"b c\"d", {Str("a"), Str("b c"), Str("d")}},
        {"\"\"", {Str("")}},
        {"\"line one\nline two\"", {Str("line one\nline two")}},
        {"\"cr lf\r\ninside\"", {Str("cr lf\ninside")}},
        {"\"never closed\n  at all", {Str("never closed\n  at all")}},
        {"a\rb", {Str("a"), Str("b")}},
        {"", {}},
        {"  \n\t ", {}},
        {"# only a remark", {}},
        {"k = v # remark without line end", {Str("k"), kEq, Str("v")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lex(c.input), c.tokens) << "input: " << c.input;
}

TEST(Tokenizer, ClassifiesWordsAsKeywordsNumbersOrStrings) {
    // A word of digits, points and minus signs counts as a number, even "3-4" or a lone "-". A
    // plus sign or an exponent makes it a string, so "+5" and "1e5" are not numbers.
    const struct {
        const char* word;
        int kind;
    } cases[] = {
        {"country", KW_country}, {"COUNTRY", KW_country}, {"yes", KW_yes},
        {"12", TOKEN_NUMBER},    {"1.5", TOKEN_NUMBER},   {"-7", TOKEN_NUMBER},
        {"3-4", TOKEN_NUMBER},   {"1-2", TOKEN_NUMBER},   {"-", TOKEN_NUMBER},
        {"1e5", TOKEN_STRING},   {"abc", TOKEN_STRING},   {"ENG", TOKEN_STRING},
        {"+5", TOKEN_STRING},    {"\xE9t\xE9", TOKEN_STRING},
    };
    for (const auto& c : cases) {
        const auto tokens = Lex(std::string(c.word) + "\n");
        ASSERT_EQ(tokens.size(), 1u) << c.word;
        EXPECT_EQ(tokens[0].kind, c.kind) << c.word;
        EXPECT_EQ(tokens[0].text, c.word);
    }
}

TEST(Tokenizer, ConvertsValuesWithTheStandardConversions) {
    // Conversion stops at the first character that does not fit: "1-2" gives 1 and "abc" gives 0.
    // Integers beyond the range stop at its ends, so 99999999999 reads as 2147483647, while the
    // float keeps the size.
    const struct {
        const char* text;
        int i;
        float f;
    } cases[] = {
        {"12", 12, 12.0f},  {"-3", -3, -3.0f},   {"1.5", 1, 1.5f},
        {"1-2", 1, 1.0f},   {"abc", 0, 0.0f},    {"-", 0, 0.0f},
        {"99999999999", 2147483647, 99999999999.0f}, {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const auto& c : cases) {
        CToken t(c.text);
        EXPECT_EQ(t.GetInt(), c.i) << c.text;
        EXPECT_FLOAT_EQ(t.GetFloat(), c.f) << c.text;
    }
}

// Numbers no float holds are a data error of the file: reported with the
// text and read as 0, so nothing non-finite reaches the world or a save.
TEST(Tokenizer, NonFiniteAndOutOfRangeNumbersAreReportedAsZero) {
    // "nancy" is reported because its first three letters already read as nan, while "in" holds no
    // number and is a quiet 0. The largest float is about 3.4028e38, so 3.4e38 passes and 4e38
    // does not. Too small a number, 1e-50, becomes 0 without a report.
    const struct {
        const char* text;
        float f;
        bool reported;
    } cases[] = {
        {"nan", 0.0f, true},          {"-NaN", 0.0f, true},       {"inf", 0.0f, true},
        {"-infinity", 0.0f, true},    {"1e999", 0.0f, true},      {"4e38", 0.0f, true},
        {"nancy", 0.0f, true},        {"3.4e38", 3.4e38f, false}, {"-3.4e38", -3.4e38f, false},
        {"1e-50", 0.0f, false},       {"0.25", 0.25f, false},     {"in", 0.0f, false},
    };
    ReportCapture reports;
    for (const auto& c : cases) {
        reports.Reset();
        const float value = CToken(c.text).GetFloat();
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_FLOAT_EQ(value, c.f) << c.text;
        EXPECT_EQ(reports.Count(), c.reported ? 1 : 0) << c.text;
        if (c.reported) {
            EXPECT_NE(reports.Last().find(c.text), std::string::npos) << reports.Last();
        }
    }
    // A word of 60 digits is a number token too.
    reports.Reset();
    // Sixty nines are about 1e60, far above what a float holds.
    EXPECT_EQ(CToken(std::string(60, '9').c_str()).GetFloat(), 0.0f);
    EXPECT_EQ(reports.Count(), 1);
}

TEST(Tokenizer, DeliversTheLastWordOfAFileWithoutLineEnd) {
    for (const char* input : {"key = value", "value", "a = 12"}) {
        const std::string text(input);
        CTokenizer tok("test", text.data(), text.size());
        std::string last;
        int result;
        while ((result = tok.NextToken()) == 1)
            last = tok.GetToken().Text();
        EXPECT_EQ(result, 0);
        // For "key = value" this takes what follows the last blank. For "value" there is no blank:
        // rfind answers npos, and npos + 1 wraps to 0, which gives the whole text.
        EXPECT_EQ(last, text.substr(text.rfind(' ') + 1)) << input;
        // The end stays the end.
        EXPECT_EQ(tok.NextToken(), 0);
        EXPECT_EQ(tok.PeekToken().kind, TOKEN_END);
    }
}

TEST(Tokenizer, PeekReadsOneTokenThatNextThenTakes) {
    const std::string text = "a = b";
    CTokenizer tok("test", text.data(), text.size());
    EXPECT_STREQ(tok.PeekToken().Text(), "a");
    EXPECT_STREQ(tok.PeekToken().Text(), "a");
    EXPECT_EQ(tok.NextToken(), 1);
    EXPECT_STREQ(tok.GetToken().Text(), "a");
    EXPECT_EQ(tok.NextToken(), 1);
    EXPECT_EQ(tok.GetToken().kind, TOKEN_EQUALS);
    // A peeked token is held until NextToken takes it, so peeking twice gives the same token and
    // skips nothing.
    EXPECT_STREQ(tok.PeekToken().Text(), "b");
    EXPECT_EQ(tok.NextToken(), 1);
    EXPECT_STREQ(tok.GetToken().Text(), "b");
    EXPECT_EQ(tok.PeekToken().kind, TOKEN_END);
    EXPECT_EQ(tok.NextToken(), 0);
}

TEST(Tokenizer, CountsLineFeedsOutsideStringsOnly) {
    // Line breaks inside quotes are not counted, so the third string case ends at 0. Those in
    // remarks and in switched-off sections are: the last case has one after the directive and two
    // in the section, 3 in all.
    const struct {
        const char* input;
        int lines; // after reading everything
    } cases[] = {
        {"a\nb\n", 2},
        {"a\r\nb\r\n", 2},
        {"# remark\n# remark\nx", 2},
        {"\"one\ntwo\nthree\" x", 0},
        {"x\n\n\n", 3},
        {"\xA4I opt\nskipped\nlines\n\xA4 x", 3},
    };
    OptionScope options({"opt"});
    for (const auto& c : cases) {
        const std::string text(c.input);
        CTokenizer tok("test", text.data(), text.size());
        // The tokens do not matter here; the input is only read through so that the line count is
        // final.
        while (tok.NextToken() == 1) {
        }
        EXPECT_EQ(tok.GetLine(), c.lines) << c.input;
    }
}

TEST(Tokenizer, DirectivesSwitchSectionsOff) {
    OptionScope options({"fantasy", "two words"});
    // The name on an "I" line runs to the line end, blanks inside included, with the trailing
    // blank and CR dropped before the lookup. The literals are split after \xA4 where a hex digit
    // follows, since "\xA4E" would be read as one longer escape.
    const struct {
        const char* input;
        std::vector<Tok> tokens;
    } cases[] = {
        // A set option switches the section off up to the next mark; the byte
        // after that mark starts the next token.
        {"a \xA4I fantasy\nb c \xA4 d", {Str("a"), Str("d")}},
        {"a \xA4I two words \r\nb \xA4 d", {Str("a"), Str("d")}},
        // An option that is not set leaves the section on.
        {"a \xA4I realism\nb \xA4XY\nd", {Str("a"), Str("b"), Str("d")}},
        // "E" as first or "L" as second character inverts the flag.
        {"\xA4I realism\na\n\xA4""ELSE\nb\xA4""c", {Str("a"), Str("c")}},
        {"\xA4XLx\na\xA4 b", {Str("b")}},
        // The mark that ends a switched-off section is taken with it, so what
        // follows it on its line is read as tokens.
        {"\xA4""E1\n\xA4""E2\na", {Str("E2"), Str("a")}},
        // Other lines leave the flag alone.
        {"\xA4XX\na", {Str("a")}},
        // A switched-off section that runs to the end of the file.
        {"a \xA4I fantasy\nb c d", {Str("a")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lex(c.input), c.tokens) << "input: " << c.input;
}

TEST(Tokenizer, ShortOrUnfinishedDirectiveLinesEndTheStream) {
    for (const char* input : {
             "a \xA4X\nb",         // one character after the mark
             "a \xA4\nb",          // none
             "a \xA4I\nb",         // "I" without a name
             "a \xA4IF_no_blank\nb", // "I" line without a blank
             "a \xA4XX",           // the file ends inside the directive line
         }) {
        const std::string text(input);
        CTokenizer tok("test", text.data(), text.size());
        // The token before the bad directive is still delivered; only what follows is lost.
        EXPECT_EQ(tok.NextToken(), 1);
        EXPECT_STREQ(tok.GetToken().Text(), "a");
        EXPECT_EQ(tok.NextToken(), 0) << input;
        // Nothing after the end is ever delivered.
        EXPECT_EQ(tok.NextToken(), 0) << input;
        EXPECT_EQ(tok.PeekToken().kind, TOKEN_END);
    }
}

TEST(Tokenizer, CutsOverlongTokensSafelyAndKeepsThemWhole) {
    const std::string longWord(2000, 'w');
    const std::string longText(3000, 's');
    // The long directive line starts with "XX", which leaves the sections on, so "z" after it must
    // come through.
    const std::string longDirective = "\xA4" + std::string(20000, 'X') + "\nz";
    const std::string input = longWord + " = \"" + longText + "\" " + longDirective;
    const auto tokens = Lex(input);
    // The part of a word or string beyond kMaxText is read and dropped. Were it left in the input
    // it would come back as further tokens, and the count would exceed four.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], Str(std::string(CToken::kMaxText, 'w').c_str()));
    EXPECT_EQ(tokens[1], kEq);
    EXPECT_EQ(tokens[2], Str(std::string(CToken::kMaxText, 's').c_str()));
    EXPECT_EQ(tokens[3], Str("z"));

    CToken t;
    // Set cuts at the same limit as the reader, and a copy must carry a text of full length.
    t.Set(TOKEN_STRING, longText.c_str());
    EXPECT_EQ(t.Length(), CToken::kMaxText);
    CToken copy = t;
    EXPECT_STREQ(copy.Text(), t.Text());
}

TEST(Tokenizer, ReadsFilesWithTextLineEnds) {
    halbrent::test::TempDir dir;
    const auto path = dir.write("db/script.txt", "a = \"x\r\ny\"\r\nlast");
    CTokenizer tok(path.c_str(), "r");
    std::vector<Tok> got;
    while (tok.NextToken() == 1)
        got.push_back({tok.GetToken().kind, tok.GetToken().Text()});
    EXPECT_EQ(got, (std::vector<Tok>{Str("a"), kEq, Str("x\ny"), Str("last")}));
    // Only the break after the closing quote counts; the one inside the string does not.
    EXPECT_EQ(tok.GetLine(), 1);
}

TEST(Tokenizer, AFileThatCannotBeOpenedIsReportedOnceAndEndsAtOnce) {
    ReportCapture reports;
    halbrent::test::TempDir dir;
    const std::string path = (dir / "missing.txt").string();
    CTokenizer tok(path.c_str(), "r");
    EXPECT_FALSE(tok.IsOpen());
    EXPECT_EQ(tok.PeekToken().kind, TOKEN_END);
    EXPECT_EQ(tok.NextToken(), 0);
    EXPECT_EQ(tok.NextToken(), 0);
    // Three reads after the failed open add no further report.
    ASSERT_EQ(reports.Count(), 1);
    EXPECT_EQ(reports.Last(), "Couldn't open file:" + path + "\n");
    EXPECT_EQ(tok.Write("x", 1), -2);
}

TEST(Tokenizer, WritesLineFeedsAsCrLf) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "out.txt").string();
    {
        CTokenizer tok(path.c_str(), "w");
        ASSERT_TRUE(tok.IsOpen());
        EXPECT_EQ(tok.Write("a\nb ", 4), 0);
        // A block of 200000 bytes and then 300 lines of 1000 bytes test long writes in a single
        // call. The letter changes from line to line, so a lost or repeated piece would show in
        // the comparison.
        const std::string big(200000, 'x');
        EXPECT_EQ(tok.Write(big.data(), big.size()), 0);
        std::string lines;
        for (int i = 0; i < 300; ++i)
            lines += std::string(999, char('a' + i % 26)) + "\n";
        EXPECT_EQ(tok.Write(lines.data(), lines.size()), 0);
        EXPECT_EQ(tok.Close(), 0);
        // A second Close answers 0 as well, while a Write after it is refused with -2.
        EXPECT_EQ(tok.Close(), 0);
        EXPECT_EQ(tok.Write("y", 1), -2); // closed
    }
    std::string expected = "a\r\nb " + std::string(200000, 'x');
    for (int i = 0; i < 300; ++i)
        expected += std::string(999, char('a' + i % 26)) + "\r\n";
    EXPECT_EQ(dir.read("out.txt"), expected);
}

} // namespace

/*
 * Exercises CParser from single statements up to whole files: statement codes, block readers,
 * lists, top-level dispatch, includes and the writing of tokens. Many tests run a table that pairs
 * an input text with the expected answer, the token left unread and the number of error reports.
 * TextParser holds texts in memory, while include and writing tests put files in a temporary
 * folder. Top-level tests register readers by keyword, and RecordBlock notes their calls in a
 * shared list. That list, the reader table and the game folder outlive a parser, so the fixtures
 * reset them.
 */
#include "core/Parser.h"

#include "core/TextDb.h"
#include "platform/Files.h"
#include "world/CountryTag.h"
#include "support/TestSupport.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {


// A parser over a text held by the fixture.
struct TextParser {
    explicit TextParser(std::string text) : bytes(std::move(text)), parser("test", bytes.data(), bytes.size()) {}
    // Must stay declared before parser: members are initialised in declaration order, and parser
    // is built from the address and size of this string.
    std::string bytes;
    CParser parser;
};

// One answer of ReadStatement. The texts are filled for answer 1 alone, because after a failed
// read the parser can still hold tokens of the statement before.
struct Stmt {
    int result;
    std::string lhs, op, rhs;
    bool operator==(const Stmt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stmt& s) {
    return os << "{" << s.result << " '" << s.lhs << "' '" << s.op << "' '" << s.rhs << "'}";
}

// ReadStatement until it answers 0 or -1 (then once more, to see it stays).
std::vector<Stmt> Statements(const std::string& text) {
    TextParser t(text);
    std::vector<Stmt> out;
    // Bounds the loop, so that a parser that answers 1 or -2 without moving on fails the
    // comparison instead of hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        const int r = t.parser.ReadStatement();
        if (r == 1)
            out.push_back({r, t.parser.Lhs().Text(), t.parser.Op().Text(), t.parser.Rhs().Text()});
        else
            out.push_back({r, "", "", ""});
        // Answer -2 does not end the loop: the parser has taken the key and the token after it and
        // can go on with what follows.
        if (r == 0 || r == -1) {
            EXPECT_EQ(t.parser.ReadStatement(), r) << "the answer must stay";
            break;
        }
    }
    return out;
}

// The place of a token decides its role. In "a b = c" the b is taken where the equals sign
// belongs, then "=" is read as a key with c in that place, which makes two reports. In "key = = 3"
// the second "=" is the value. In "a = 1 b } c = 2" the brace is used up in place of the equals
// sign, so it does not answer 0. A statement cut off by the end gives -1 without a report.
TEST(ParserStatements, ReturnCodes) {
    ReportCapture reports;
    const Stmt end{-1, "", "", ""};
    const Stmt brace{0, "", "", ""};
    const Stmt missing{-2, "", "", ""};
    const struct {
        const char* input;
        std::vector<Stmt> statements;
        int reports;
    } cases[] = {
        {"", {end}, 0},
        {"  # nothing but a remark\n", {end}, 0},
        {"a = 1\nb = two", {{1, "a", "=", "1"}, {1, "b", "=", "two"}, end}, 0},
        {"a = \"quoted text\" b = c", {{1, "a", "=", "quoted text"}, {1, "b", "=", "c"}, end}, 0},
        {"a = { b = 1 }", {{1, "a", "=", "{"}, {1, "b", "=", "1"}, brace}, 0},
        {"} a = 1", {brace}, 0},
        {"key = = 3", {{1, "key", "=", "="}, end}, 0},
        {"a b = c", {missing, missing, end}, 2},
        {"a = 1 b } c = 2", {{1, "a", "=", "1"}, missing, {1, "c", "=", "2"}, end}, 1},
        {"a =", {end}, 0},
        {"a", {end}, 0},
    };
    for (const auto& c : cases) {
        reports.Reset();
        EXPECT_EQ(Statements(c.input), c.statements) << "input: " << c.input;
        EXPECT_EQ(reports.Count(), c.reports) << "input: " << c.input;
    }
}

TEST(ParserStatements, MissingEqualsIsReportedWithLineAndFile) {
    ReportCapture reports;
    TextParser t("x = 1\nnext thing = 2\n");
    EXPECT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_EQ(t.parser.ReadStatement(), -2);
    ASSERT_EQ(reports.Count(), 1);
    // The key is new; operator and value are still those of the statement before.
    EXPECT_EQ(reports.Last(), "ERROR : (Missing = in statement.) 'next = 1' Line = 2 file = test");
    // The key and the token in place of the equals sign are gone.
    EXPECT_EQ(t.parser.ReadStatement(), -2);
    // The -2 just before came from the rest, "= 2": the sign was read as a key, with 2 where an
    // equals sign belongs.
    EXPECT_EQ(t.parser.ReadStatement(), -1);
}

// The final word is ended by the end of the text and still counts as a whole token. The end itself
// is told by the call after it and is no error.
TEST(ParserStatements, TheLastStatementOfAFileWithoutLineEndIsRead) {
    TextParser t("a = 1\nlast = value");
    EXPECT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "last");
    EXPECT_STREQ(t.parser.Rhs().Text(), "value");
    EXPECT_EQ(t.parser.ReadStatement(), -1);
    EXPECT_FALSE(t.parser.StoppedOnError());
}

// A block reader written the way every persistent class writes one.
struct Thing {
    int a = 0;
    std::string b;
    std::vector<Thing> children;

    // The opening brace must have been taken already, as the value of the statement that led here.
    // ReadBlock calls the handler for a complete statement; 0 goes on to the next, while -2 ends
    // the block and becomes the answer of Read. A closing brace gives 0, the end of the text -1.
    int Read(CParser& p, CParser::MissingEquals missing = CParser::kPassOverMissingEquals) {
        return p.ReadBlock(
            [&]() -> int {
                switch (p.Lhs().kind) {
                case KW_amount:
                    a = p.Rhs().GetInt();
                    return 0;
                case KW_name:
                    b = p.Rhs().Text();
                    return 0;
                case KW_data:
                    // Without a brace there is no block to read. The nested Read would take the
                    // statements that follow for fields of a child.
                    if (!p.RhsIsBlock())
                        return 0;
                    // The new child is filled in place. This vector grows again only after the
                    // nested Read has returned, so the child does not move while it is being read.
                    children.emplace_back();
                    return children.back().Read(p, missing);
                default:
                    // Reject reports the statement and passes over its block, then gives back the
                    // -2, or -1 when the text ends inside that block.
                    return p.Reject("Thing : Unexpected field", -2);
                }
            },
            missing);
    }
};

TEST(ParserStatements, BlockReadersFollowTheConvention) {
    ReportCapture reports;
    // In "bad { }" the opening brace is taken in place of the equals sign, so the closing brace
    // after it ends the top block. That is why Read answers 0 there and "after = 1" stays unread.
    TextParser t("amount = 3 name = \"top\" data = { amount = 4 data = { name = deep } } bad { } "
                 "after = 1");
    Thing thing;
    EXPECT_EQ(thing.Read(t.parser), 0); // the bad statement is skipped, "}" ends the block
    EXPECT_EQ(thing.a, 3);
    EXPECT_EQ(thing.b, "top");
    ASSERT_EQ(thing.children.size(), 1u);
    EXPECT_EQ(thing.children[0].a, 4);
    ASSERT_EQ(thing.children[0].children.size(), 1u);
    EXPECT_EQ(thing.children[0].children[0].b, "deep");
    EXPECT_EQ(reports.Count(), 1);

    TextParser cut("amount = 1 data = { amount = 2");
    Thing other;
    EXPECT_EQ(other.Read(cut.parser), -1);

    reports.Reset();
    TextParser unknown("amount = 1 colour = red amount = 2 }");
    Thing third;
    EXPECT_EQ(third.Read(unknown.parser), -2);
    ASSERT_EQ(reports.Count(), 1);
    EXPECT_EQ(reports.Last(), "ERROR : (Thing : Unexpected field) 'colour = red' Line = 1 file = test");
}

// A failed block leaves the parser where it stopped. In "data = { colour = red } amount = 9 }" the
// nested reader gives up after red, so the brace that closes the nested block is still unread when
// the outer reader answers. In "colour = { amount = 7 " Reject meets the end of the text while
// passing over the block, which turns the -2 into -1.
TEST(ParserStatements, BlockReaderOutcomes) {
    ReportCapture reports;
    const auto pass = CParser::kPassOverMissingEquals;
    const auto fail = CParser::kFailAtMissingEquals;
    const struct {
        const char* input;
        CParser::MissingEquals missing;
        int answer;
        int amount;         // what the reader took
        const char* next;   // the token the reader left next
        int reportCount;
    } cases[] = {
        {"amount = 1 } rest", pass, 0, 1, "rest", 0},
        {"} rest", pass, 0, -1, "rest", 0},
        {"amount = 1", pass, -1, 1, "", 0},
        {"amount = 1 data = { amount = 2", pass, -1, 1, "", 0},
        {"amount", pass, -1, -1, "", 0},
        // "bad 2" is reported and passed over, or ends the block.
        {"bad 2 amount = 5 } rest", pass, 0, 5, "rest", 1},
        {"bad 2 amount = 5 } rest", fail, -2, -1, "amount", 1},
        // An unknown key ends the block; its own block is passed over first.
        {"colour = { amount = 7 } amount = 8 } rest", pass, -2, -1, "amount", 1},
        {"colour = { amount = 7 ", pass, -1, -1, "", 1},
        // A nested block that fails ends this one with the same answer.
        {"data = { colour = red } amount = 9 }", pass, -2, -1, "}", 1},
    };
    for (const auto& c : cases) {
        reports.Reset();
        TextParser t(c.input);
        Thing thing;
        // No input holds -1, so -1 in the table means that the reader took no amount.
        thing.a = -1;
        EXPECT_EQ(thing.Read(t.parser, c.missing), c.answer) << c.input;
        EXPECT_EQ(thing.a, c.amount) << c.input;
        // PeekToken looks at the next token without taking it; at the end of the text it is an
        // empty string.
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
        EXPECT_EQ(reports.Count(), c.reportCount) << c.input;
    }
}

// ReadToEnd goes on to the end of the text, not to a closing brace. Stray closing braces are
// passed over without a report, unlike in ReadAll, while "bad 2" gives one report and d still
// arrives after it.
TEST(ParserStatements, ReadToEndPassesOverStrayBracesAndBadStatements) {
    ReportCapture reports;
    const struct {
        const char* input;
        std::vector<std::string> keys; // the statements handed over, in order
        const char* next;              // the token left next
        int reportCount;
    } cases[] = {
        {"", {}, "", 0},
        {"} } a = 1 } b = { c = 2 } }} d = 3", {"a", "b", "d"}, "", 0},
        {"a = 1 bad 2 d = 3", {"a", "d"}, "", 1},
        {"a", {}, "", 0},
        // The handler answers -1 at "stop": nothing after it is read.
        {"a = 1 stop = 2 d = 3", {"a", "stop"}, "d", 0},
        {"a = { b = 1 ", {"a"}, "", 0},
    };
    for (const auto& c : cases) {
        reports.Reset();
        TextParser t(c.input);
        std::vector<std::string> keys;
        t.parser.ReadToEnd([&]() -> int {
            keys.push_back(t.parser.Lhs().Text());
            if (keys.back() == "stop") return -1;
            // The handler has to pass over a block it does not read. Otherwise the statements
            // inside would be handed over too, and c would appear among the keys.
            return t.parser.RhsIsBlock() ? t.parser.SkipBlock() : 0;
        });
        EXPECT_EQ(keys, c.keys) << c.input;
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
        EXPECT_EQ(reports.Count(), c.reportCount) << c.input;
    }
}

// Reject gives back the answer it was asked for once the object is behind it, so a caller chooses
// between going on with 0 and giving up with -2. A block cut off by the end gives -1 even when 0
// was asked for.
TEST(ParserStatements, RejectReportsAndPassesOverItsBlock) {
    ReportCapture reports;
    const struct {
        const char* input;
        int answer;       // asked for
        int result;
        const char* next;
    } cases[] = {
        {"key = value next", -2, -2, "next"},
        {"key = value next", 0, 0, "next"},
        {"key = { a = { b = 1 } } next", 0, 0, "next"},
        {"key = { a = { b = 1 } } next", -2, -2, "next"},
        {"key = { a = { b = 1 }", 0, -1, ""},
    };
    for (const auto& c : cases) {
        reports.Reset();
        TextParser t(c.input);
        ASSERT_EQ(t.parser.ReadStatement(), 1) << c.input;
        EXPECT_EQ(t.parser.Reject("Thing : Unexpected field", c.answer), c.result) << c.input;
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
        ASSERT_EQ(reports.Count(), 1) << c.input;
        EXPECT_NE(reports.Last().find("(Thing : Unexpected field) 'key = "), std::string::npos) << c.input;
    }
}

// SkipBlock starts after the opening brace has been taken as a value and has to count the braces
// inside: the one after "c = 1" closes b, not a. The cut text closes b but not a, which gives -1.
TEST(ParserStatements, SkipBlockTakesNestedBlocks) {
    TextParser t("a = { b = { c = 1 } d = 2 } e = 3");
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_EQ(t.parser.SkipBlock(), 0);
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "e");

    TextParser cut("a = { b = { c = 1 }");
    ASSERT_EQ(cut.parser.ReadStatement(), 1);
    EXPECT_EQ(cut.parser.SkipBlock(), -1);
}

// ---------------------------------------------------------------------------
// Lists

template <class T> std::vector<T> Items(const CList<T>& list) {
    std::vector<T> out;
    for (const T& v : list)
        out.push_back(v);
    return out;
}

// A zero is added only if the list holds none yet: "0, 5, 0, -2, 7" gives 0, 5, 7, and with 4, 0
// already there "0 3" adds just the 3. Negative numbers are dropped without ending the list, other
// repeated numbers stay, and 1.5 becomes 1. A token that is no number gives -2 and is left unread,
// with the items before it kept. The end of the text gives -2 as well, not the -1 of a block.
TEST(ParserLists, IntList) {
    const struct {
        const char* input;
        std::vector<int> start;
        int result;
        std::vector<int> items;
        const char* next; // text of the next token afterwards
    } cases[] = {
        {"l = { 0, 5, 0, -2, 7 } n", {}, 0, {0, 5, 7}, "n"},
        {"l = { 0 3 } n", {4, 0}, 0, {4, 0, 3}, "n"},
        {"l = { 3 3 } n", {}, 0, {3, 3}, "n"},
        {"l = { } n", {}, 0, {}, "n"},
        {"l = { ,1,,2, } n", {}, 0, {1, 2}, "n"},
        {"l = {1.5 1-2} n", {}, 0, {1, 1}, "n"},
        {"l = { 1 2", {}, -2, {1, 2}, ""},
        {"l = { 1 x 2 }", {}, -2, {1}, "x"},
        {"l = { 1 { 2 } }", {}, -2, {1}, "{"},
    };
    for (const auto& c : cases) {
        TextParser t(c.input);
        ASSERT_EQ(t.parser.ReadStatement(), 1);
        CList<int> list;
        for (int v : c.start)
            list.AddTail(v);
        EXPECT_EQ(t.parser.ReadIntList(list), c.result) << c.input;
        EXPECT_EQ(Items(list), c.items) << c.input;
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
    }
}

// Tags are found whatever their case, so fra gives the id of FRA. An unknown tag such as XYZ or
// --- gives 0 and keeps its place in the list, so five tokens make five entries.
TEST(ParserLists, TagList) {
    const int eng = GetCountryIdByTag("ENG");
    const int fra = GetCountryIdByTag("FRA");
    // Both ids must be above 0, or a tag that was found could not be told from an unknown one.
    ASSERT_GT(eng, 0);
    ASSERT_GT(fra, 0);
    TextParser t("defeated = { ENG, fra XYZ --- REB } next");
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    CList<int> list;
    EXPECT_EQ(t.parser.ReadTagList(list), 0);
    EXPECT_EQ(Items(list), (std::vector<int>{eng, fra, 0, 0, 296}));
    EXPECT_STREQ(t.parser.PeekToken().Text(), "next");

    TextParser cut("defeated = { ENG");
    ASSERT_EQ(cut.parser.ReadStatement(), 1);
    CList<int> partial;
    EXPECT_EQ(cut.parser.ReadTagList(partial), -2);
    EXPECT_EQ(Items(partial), std::vector<int>{eng});
}

// A negative number ends this list with -2 instead of being dropped as in ReadIntList. It is taken
// first, so 5 is next after "3 -4", while a word such as x stays unread. 0 is accepted as an id.
TEST(ParserLists, IdList) {
    const struct {
        const char* input;
        int result;
        std::vector<int> ids;
        const char* next;
    } cases[] = {
        {"l = { 1, 2 3 } n", 0, {1, 2, 3}, "n"},
        {"l = { 1, x }", -2, {1}, "x"},  // x is left to be read
        {"l = { 3 -4 5 }", -2, {3}, "5"}, // the negative number is taken
        {"l = { 0 }", 0, {0}, ""},
        {"l = { 7", -2, {7}, ""},
    };
    for (const auto& c : cases) {
        TextParser t(c.input);
        ASSERT_EQ(t.parser.ReadStatement(), 1);
        CList<CObjectId> list;
        EXPECT_EQ(t.parser.ReadIdList(7, list), c.result) << c.input;
        std::vector<CObjectId> expected;
        for (int id : c.ids)
            expected.emplace_back(int16_t(7), id);
        EXPECT_EQ(Items(list), expected) << c.input;
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
    }
}

// An entry is a run of date statements, a closing brace and then a number. The brace that opens
// the list also opens the first date, and later dates have no opening brace of their own. A
// closing brace where a new date could start ends the list. Day 45 is cut to 29 and month 13 to
// 11, as months count from 0 and march is 2. An entry is added once its number has been read, so a
// date without one adds nothing.
TEST(ParserLists, DatedIntList) {
    ReportCapture reports;
    const struct {
        const char* input;
        int result;
        std::vector<CDatedId> entries;
        const char* next;
    } cases[] = {
        {"l = { year = 1836 month = march day = 3 } 17, year = 1837 } 18 } n", 0,
         {{CDate(3, 2, 1836), CObjectId(7, 17)}, {CDate(3, 2, 1837), CObjectId(7, 18)}}, "n"},
        // Keys left out keep the values of the entry before; the first starts at zero.
        {"l = { day = 45 } 1 month = 13 } 2 month = june } 3 } n", 0,
         {{CDate(29, 0, 0), CObjectId(7, 1)},
          {CDate(29, 11, 0), CObjectId(7, 2)},
          {CDate(29, 5, 0), CObjectId(7, 3)}},
         "n"},
        {"l = { } n", 0, {}, "n"},
        {"l = { year = 1836 } x }", -2, {}, "x"},            // no number after the date
        {"l = { year = 1836 } -4 }", -2, {}, "}"},            // a negative number is taken
        {"l = { colour = red } 1 }", -2, {}, "}"},            // the date reader's answer
        {"l = { year = 1836 } 1 year = 1837", -1, {{CDate(0, 0, 1836), CObjectId(7, 1)}}, ""},
    };
    for (const auto& c : cases) {
        TextParser t(c.input);
        ASSERT_EQ(t.parser.ReadStatement(), 1);
        CList<CDatedId> list;
        EXPECT_EQ(t.parser.ReadDatedIntList(7, list), c.result) << c.input;
        const std::vector<CDatedId> got = Items(list);
        ASSERT_EQ(got.size(), c.entries.size()) << c.input;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].date, c.entries[i].date) << c.input << " entry " << i;
            EXPECT_EQ(got[i].id, c.entries[i].id) << c.input << " entry " << i;
        }
        EXPECT_STREQ(t.parser.PeekToken().Text(), c.next) << c.input;
    }
}

// ---------------------------------------------------------------------------
// Top level

std::vector<std::string> g_calls;

// Notes the object as "key:value", with "{" as the value of a block. The block is then passed
// over, since a reader has to leave the parser behind its object. A block cut short hands on the
// -1 of SkipBlock.
int RecordBlock(CParser& p) {
    g_calls.push_back(std::string(p.Lhs().Text()) + ":" + p.Rhs().Text());
    return p.RhsIsBlock() ? p.SkipBlock() : 0;
}
int AnswerMinusTwo(CParser& p) {
    RecordBlock(p);
    return -2;
}
int g_progress = 0;
void Progress() { ++g_progress; }

class TopLevel : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_progress = 0;
        // The table of readers belongs to the class and not to one parser, so readers of a test
        // before would still be called.
        CParser::ClearTopLevelReaders();
    }
    void TearDown() override { CParser::ClearTopLevelReaders(); }
    ReportCapture reports;
};

// Fourteen statements make twelve calls: "country = ENG" and "province = 4" have no block and are
// passed over without a report. For name, event and pop a plain value is enough. Progress counts
// the country without a block too.
TEST_F(TopLevel, DispatchesEveryObjectToItsReader) {
    for (int kw : {KW_history, KW_name, KW_country, KW_globaldata, KW_header, KW_province, KW_event,
                   KW_sleepevent, KW_pop, KW_eyr, KW_interface, KW_combat})
        CParser::SetTopLevelReader(kw, RecordBlock);
    CParser::SetCountryProgress(Progress);
    TextParser t("history = { 1 2 }\n"
                 "name = \"My game\"\n"
                 "header = { a = 1 }\n"
                 "globaldata = { b = { c = 2 } }\n"
                 "country = { tag = ENG }\n"
                 "country = ENG\n"
                 "province = { id = 3 }\n"
                 "province = 4\n"
                 "event = \"db\\events\\a.txt\"\n"
                 "sleepevent = { 5 }\n"
                 "pop = \"db\\pops.csv\"\n"
                 "eyr = { }\n"
                 "interface = { x = 1 }\n"
                 "combat = { id = 1 }\n");
    EXPECT_EQ(t.parser.ReadAll(), 0);
    EXPECT_FALSE(t.parser.StoppedOnError());
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "history:{", "name:My game", "header:{", "globaldata:{", "country:{",
                           "province:{", "event:db\\events\\a.txt", "sleepevent:{", "pop:db\\pops.csv",
                           "eyr:{", "interface:{", "combat:{"}));
    EXPECT_EQ(g_progress, 2); // after both country statements
    EXPECT_EQ(t.parser.GetScenarioName(), "My game");
    EXPECT_EQ(reports.Count(), 0);
}

// A known object without a reader is passed over together with its nested blocks. Stopping at the
// first closing brace would leave the read inside the object.
TEST_F(TopLevel, ObjectsWithoutReadersAreSkipped) {
    CParser::SetTopLevelReader(KW_province, RecordBlock);
    TextParser t("country = { tag = ENG a = { b = 1 } }\nglobaldata = { x = { } }\nprovince = { id = 1 }");
    EXPECT_EQ(t.parser.ReadAll(), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"province:{"});
    EXPECT_FALSE(t.parser.StoppedOnError());
}

TEST_F(TopLevel, AnswersOfReadTopLevel) {
    // Three readers fail in the same way, so the table shows whose answer counts: that of header
    // and combat comes through as -2, that of country is dropped for 0.
    CParser::SetTopLevelReader(KW_header, AnswerMinusTwo);
    CParser::SetTopLevelReader(KW_combat, AnswerMinusTwo);
    CParser::SetTopLevelReader(KW_country, AnswerMinusTwo);
    const struct {
        const char* input;
        int result;
        int reports;
    } cases[] = {
        {"", -1, 0},
        {"header = { }", -2, 0},        // the header reader's answer
        {"combat = { }", -2, 0},        // a failed battle
        {"country = { }", 0, 0},        // the country reader's answer does not count
        {"globaldata = 5", 0, 1},       // "No left curly"
        {"header = x", 0, 1},
        {"bogus = { }", -2, 1},         // "Illegal top level object"
        {"a b", -2, 1},                 // missing equals sign
        {"} x", 0, 1},                  // stray closing brace: taken and reported
    };
    for (const auto& c : cases) {
        reports.Reset();
        TextParser t(c.input);
        EXPECT_EQ(t.parser.ReadTopLevel(), c.result) << c.input;
        EXPECT_EQ(reports.Count(), c.reports) << c.input;
    }
    reports.Reset();
    TextParser t("globaldata = 5");
    t.parser.ReadTopLevel();
    EXPECT_EQ(reports.Last(), "ERROR : (No left curly) 'globaldata = 5' Line = 1 file = test");
}

// ReadAll answers 0 even when it gives up, so a caller has to ask StoppedOnError. The province
// after the illegal object is not read.
TEST_F(TopLevel, AnIllegalObjectStopsTheReadAndIsRecorded) {
    CParser::SetTopLevelReader(KW_province, RecordBlock);
    TextParser t("province = { id = 1 }\nbogus = 1\nprovince = { id = 2 }\n");
    EXPECT_EQ(t.parser.ReadAll(), 0);
    EXPECT_TRUE(t.parser.StoppedOnError());
    EXPECT_EQ(g_calls, std::vector<std::string>{"province:{"});
    ASSERT_EQ(reports.Count(), 1);
    // The line feed that ends the value word has been counted already.
    EXPECT_EQ(reports.Last(), "ERROR : (Illegal top level object) 'bogus = 1' Line = 3 file = test");
}

// Two stray braces stand before the province and two after it. Each is taken with one report, so
// the read moves on and reaches the end.
TEST_F(TopLevel, StrayClosingBracesNeverStallTheRead) {
    CParser::SetTopLevelReader(KW_province, RecordBlock);
    TextParser t("} } province = { id = 1 } }\n}");
    EXPECT_EQ(t.parser.ReadAll(), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"province:{"});
    EXPECT_EQ(reports.Count(), 4);
    EXPECT_EQ(t.parser.ReadTopLevel(), -1);
}

// ReadTopLevel answers -1 at a plain end of the text too, so StoppedOnError has to tell the two
// apart. The inputs end inside a block, after an equals sign and after a lone key.
TEST_F(TopLevel, AFileCutShortIsRecorded) {
    CParser::SetTopLevelReader(KW_province, RecordBlock);
    for (const char* input : {"province = { id = 1", "province = { id = 1 } province =",
                              "province = { id = 1 } name", "globaldata = { a = {"}) {
        TextParser t(input);
        EXPECT_EQ(t.parser.ReadAll(), 0);
        EXPECT_TRUE(t.parser.StoppedOnError()) << input;
    }
    TextParser whole("province = { id = 1 }");
    whole.parser.ReadAll();
    EXPECT_FALSE(whole.parser.StoppedOnError());
}

TEST_F(TopLevel, NameTakesTheLocalisedTextOfAKey) {
    halbrent::test::TempDir dir;
    // The first field is the key and the second the text wanted; an x in the name would show that
    // Load(0) had picked another column.
    dir.write("config/text.csv", "MY_SCENARIO;The Grand Campaign;x;x;x;x;x;x;x;x;x;\r\n#EOF;;;;;;;;;;;\r\n");
    platform::setGameFolder(dir.path());
    CTextDb::Load(0);
    CParser::SetTopLevelReader(KW_name, RecordBlock);
    const struct {
        const char* input;
        const char* name;
    } cases[] = {
        {"name = MY_SCENARIO", "The Grand Campaign"},
        {"name = \"my_scenario\"", "The Grand Campaign"},
        {"name = \"Plain name\"", "Plain name"},
        {"name = 1836", "1836"},
    };
    // The key is found whatever its case, and a text that is no key stays as written.
    for (const auto& c : cases) {
        g_calls.clear();
        TextParser t(c.input);
        EXPECT_EQ(t.parser.ReadTopLevel(), 0);
        EXPECT_EQ(t.parser.GetScenarioName(), c.name) << c.input;
        EXPECT_EQ(g_calls.size(), 1u); // the name reader sees the statement afterwards
    }
    CTextDb::Unload();
    platform::setGameFolder({});
}

TEST_F(TopLevel, ReadOneAndTwoTopLevelReadOnlyTheFirstObjects) {
    CParser::SetTopLevelReader(KW_header, RecordBlock);
    CParser::SetTopLevelReader(KW_name, RecordBlock);
    CParser::SetTopLevelReader(KW_province, RecordBlock);
    TextParser one("header = { } name = n province = { }");
    EXPECT_EQ(one.parser.ReadOneTopLevel(), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"header:{"});
    g_calls.clear();
    TextParser two("header = { } name = n province = { }");
    EXPECT_EQ(two.parser.ReadTwoTopLevel(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"header:{", "name:n"}));
    TextParser shortFile("header = { }");
    EXPECT_EQ(shortFile.parser.ReadTwoTopLevel(), -1);
}

TEST_F(TopLevel, CurrentCountryIsClearedAtEveryObject) {
    static CParser* seen = nullptr;
    static bool clearedOnEntry = false;
    CParser::SetTopLevelReader(KW_country, [](CParser& p) {
        clearedOnEntry = p.GetCurrentCountry() == nullptr;
        // The address of the parser serves as a mark here; nothing in this test looks through the
        // pointer.
        p.SetCurrentCountry(reinterpret_cast<CCountry*>(&p));
        seen = &p;
        return p.SkipBlock();
    });
    TextParser t("country = { } country = { }");
    EXPECT_EQ(t.parser.ReadTopLevel(), 0);
    // The country stays set after its object has been read; it is cleared when the next one
    // starts.
    EXPECT_EQ(t.parser.GetCurrentCountry(), reinterpret_cast<CCountry*>(seen));
    clearedOnEntry = false;
    EXPECT_EQ(t.parser.ReadTopLevel(), 0);
    EXPECT_TRUE(clearedOnEntry);
}

// ---------------------------------------------------------------------------
// Include

// Include paths are game paths, resolved under the game folder.
class IncludeTest : public TopLevel {
protected:
    void SetUp() override {
        // Comes first, since it clears the readers; the province reader set below would be lost
        // otherwise.
        TopLevel::SetUp();
        platform::setGameFolder(dir.path());
        CParser::SetTopLevelReader(KW_province, RecordBlock);
    }
    void TearDown() override {
        platform::setGameFolder({});
        TopLevel::TearDown();
    }
    halbrent::test::TempDir dir;
};

// The ids come out as 1 to 5, so an included file is read to its end before the statement after
// the include. Paths start at the game folder and not at the including file, and
// "SCENARIOS\Sub/B.inc" finds scenarios/sub/b.inc whatever the case and the kind of slash.
TEST_F(IncludeTest, IncludedFilesAreReadCompletelyInPlace) {
    static std::vector<int> ids;
    ids.clear();
    CParser::SetTopLevelReader(KW_province, [](CParser& p) {
        int r = p.ReadStatement();
        if (r == 1)
            ids.push_back(p.Rhs().GetInt());
        return p.SkipBlock();
    });
    dir.write("scenarios/main.zug",
              "province = { id = 1 }\ninclude = \"scenarios\\a.inc\"\nprovince = { id = 5 }\n");
    dir.write("scenarios/a.inc",
              "province = { id = 2 }\ninclude = \"SCENARIOS\\Sub/B.inc\"\nprovince = { id = 4 }");
    dir.write("scenarios/sub/b.inc", "province = { id = 3 }\n");
    CParser p("scenarios\\main.zug", "r");
    EXPECT_EQ(p.ReadAll(), 0);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(p.StoppedOnError());
    EXPECT_EQ(reports.Count(), 0);
}

// A path is refused for where it leads: "sub/../../outside.inc" goes down one folder and up two,
// which ends above the game folder. self.inc is opened once from main.zug, and its own include of
// itself is refused.
TEST_F(IncludeTest, RefusedIncludesAreReportedAndTheReadGoesOn) {
    const struct {
        const char* path;
        const char* report;
    } cases[] = {
        {"../outside.inc", "Include outside the game folder"},
        {"sub/../../outside.inc", "Include outside the game folder"},
        {"/etc/passwd", "Include outside the game folder"},
        {"\\\\server\\share\\x.inc", "Include outside the game folder"},
        {"C:\\x.inc", "Include outside the game folder"},
        {"", "Include outside the game folder"},
        {"self.inc", "Include of a file that is already being read"},
    };
    dir.write("self.inc", "province = { id = 1 }\ninclude = \"self.inc\"\nprovince = { id = 2 }\n");
    for (const auto& c : cases) {
        reports.Reset();
        g_calls.clear();
        const std::string text = std::string("include = \"") + c.path + "\"\nprovince = { id = 7 }\n";
        dir.write("main.zug", text);
        CParser p("main.zug", "r");
        EXPECT_EQ(p.ReadAll(), 0);
        // The read goes on, yet the flag is set, as the content of the include is missing.
        EXPECT_TRUE(p.StoppedOnError()) << c.path;
        ASSERT_EQ(reports.Count(), 1) << c.path;
        EXPECT_NE(reports.Last().find(c.report), std::string::npos) << reports.Last();
        EXPECT_EQ(g_calls.back(), "province:{") << c.path; // the statement after the include
    }
}

// An include through a symbolic link is read only when the link's target is
// inside the game folder.
TEST_F(IncludeTest, IncludesThroughLinksOutOfTheFolderAreRefused) {
    halbrent::test::TempDir outside;
    outside.write("secret.inc", "province = { id = 99 }\n");
    dir.write("own.inc", "province = { id = 2 }\n");
    std::filesystem::create_symlink(outside.path() / "secret.inc", dir.path() / "leak.inc");
    // A linked folder: the path leaves the game folder at its first part, not at the file.
    std::filesystem::create_symlink(outside.path(), dir.path() / "away");
    // A link whose target stays inside, to show that links are not refused as such.
    std::filesystem::create_symlink(dir.path() / "own.inc", dir.path() / "alias.inc");
    const struct {
        const char* path;
        bool read;
    } cases[] = {{"leak.inc", false}, {"away/secret.inc", false}, {"alias.inc", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        reports.Reset();
        g_calls.clear();
        dir.write("main.zug", std::string("include = \"") + c.path + "\"\nprovince = { id = 7 }\n");
        CParser p("main.zug", "r");
        EXPECT_EQ(p.ReadAll(), 0);
        EXPECT_EQ(p.StoppedOnError(), !c.read);
        EXPECT_EQ(g_calls.size(), c.read ? 2u : 1u);
        EXPECT_EQ(reports.Count(), c.read ? 0 : 1);
        if (!c.read) {
            EXPECT_NE(reports.Last().find("Include outside the game folder"), std::string::npos);
        }
    }
}

TEST_F(IncludeTest, CyclesAndDeepNestingEnd) {
    // a includes b includes a: refused at the second a.
    dir.write("a.inc", "include = \"b.inc\"\n");
    // The path is spelled "./a.inc" while the parser opened "a.inc", so comparing the texts of the
    // paths would not find the cycle.
    dir.write("b.inc", "include = \"./a.inc\"\n");
    {
        CParser p("a.inc", "r");
        EXPECT_EQ(p.ReadAll(), 0);
        EXPECT_TRUE(p.StoppedOnError());
        ASSERT_EQ(reports.Count(), 1);
        EXPECT_NE(reports.Last().find("already being read"), std::string::npos);
    }
    // A chain longer than the limit: each file includes the next.
    reports.Reset();
    // Five more files than the limit, so that the limit ends the chain before its last file, which
    // includes one that does not exist.
    const int files = CParser::kMaxIncludeDepth + 5;
    for (int i = 0; i < files; ++i)
        dir.write("chain" + std::to_string(i) + ".inc",
                  "province = { id = " + std::to_string(i) + " }\ninclude = \"chain" +
                      std::to_string(i + 1) + ".inc\"\n");
    CParser p("chain0.inc", "r");
    EXPECT_EQ(p.ReadAll(), 0);
    EXPECT_TRUE(p.StoppedOnError());
    // Each file holds its province ahead of its include, so the calls count the files opened:
    // chain0 itself and kMaxIncludeDepth nested ones.
    EXPECT_EQ(static_cast<int>(g_calls.size()), CParser::kMaxIncludeDepth + 1);
    ASSERT_EQ(reports.Count(), 1);
    EXPECT_NE(reports.Last().find("nested too deeply"), std::string::npos);
}

// An illegal object ends the file it stands in, and the including file goes on after the include.
// The flag still reaches the outer parser.
TEST_F(IncludeTest, ErrorsInsideAnIncludedFileMakeTheLoadPartial) {
    dir.write("bad.inc", "province = { id = 1 }\nbogus = 1\nprovince = { id = 2 }\n");
    dir.write("main.zug", "include = \"bad.inc\"\nprovince = { id = 3 }\n");
    CParser p("main.zug", "r");
    EXPECT_EQ(p.ReadAll(), 0);
    EXPECT_TRUE(p.StoppedOnError());
    EXPECT_EQ(g_calls.size(), 2u); // 1 and 3: the rest of bad.inc is not read
    reports.Reset();

    dir.write("main2.zug", "include = \"missing.inc\"\nprovince = { id = 3 }\n");
    CParser q("main2.zug", "r");
    EXPECT_EQ(q.ReadAll(), 0);
    EXPECT_TRUE(q.StoppedOnError());
    ASSERT_EQ(reports.Count(), 1);
    EXPECT_EQ(reports.Last(), "Couldn't open file:missing.inc\n");
}

// ---------------------------------------------------------------------------
// Writing

TEST(ParserWriting, WriteTokenSpacing) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "out.txt").string();
    {
        CParser w(path.c_str(), "w");
        CToken keyword;
        keyword.Set(KW_country, "country");
        EXPECT_EQ(w.WriteToken(keyword), 0);                      // "country "
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_EQUALS)), 0);     // "= "
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_QUOTE)), 0);      // '"'
        // A double quote inside would end the quoted text when the file is read again. No blank
        // follows the text, which keeps the closing quote next to it.
        EXPECT_EQ(w.WriteToken(CToken("say \"hi\"")), 0);         // bare, quotes made safe
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_QUOTE)), 0);
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_BLANK)), 0);
        EXPECT_EQ(w.WriteToken(CToken(12)), 0);                   // "12 "
        EXPECT_EQ(w.WriteToken(CToken(2.5f)), 0);                 // "2.500 "
        EXPECT_EQ(w.WriteToken(CToken(false)), 0);                // "no "
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_LINE_BREAK)), 0); // CR LF
        EXPECT_EQ(w.WriteIndent(CToken::Of(TOKEN_INDENT), 2), 0); // eight blanks
        EXPECT_EQ(w.WriteToken(CToken::Of(TOKEN_CLOSE_BRACE)), 0);
        // Closes the file ahead of dir.read, so that buffered text has been written out.
        EXPECT_EQ(w.Close(), 0);
    }
    EXPECT_EQ(dir.read("out.txt"), "country = \"say 'hi'\" 12 2.500 no \r\n        } ");
}

// The folder does not exist, so the file cannot be opened. Three calls then answer -2, but the
// count of reports is 1: the failure is not reported again at each write.
TEST(ParserWriting, WritingWithoutAFileFails) {
    ReportCapture reports;
    halbrent::test::TempDir dir;
    const std::string path = (dir / "no/such/folder/out.txt").string();
    CParser w(path.c_str(), "w");
    EXPECT_EQ(w.WriteToken(CToken(1)), -2);
    EXPECT_EQ(w.WriteIndent(CToken::Of(TOKEN_INDENT), 3), -2);
    EXPECT_EQ(w.Close(), -2);
    EXPECT_EQ(reports.Count(), 1);

    TextParser reader("a = 1");
    EXPECT_EQ(reader.parser.WriteToken(CToken(1)), -2);
}

} // namespace

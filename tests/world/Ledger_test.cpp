/*
 * Checks that a ledger carries booked amounts from the open day to the previous day and from the
 * running year to the last one, and that the figures survive being written to a file and parsed
 * back. The booking tests drive CLedger directly through its add and close calls. The reading
 * tests feed Read short texts that start just after the block's opening brace, then check both the
 * values and where the parser is left. Exports are the recurring special case: they are kept per
 * kind but left out of the income totals of closed days and years.
 */
#include "world/Ledger.h"

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

float Total(const float* a, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i];
    return s;
}

TEST(LedgerDay, BookingsMoveToThePreviousDayAtClose) {
    CLedger l;
    l.AddIncome(INCOME_EXPORT, 100.0f);
    l.AddIncome(INCOME_TAX_RICH, 30.0f);
    // A second booking of the same kind adds to the first: 30 + 20 gives the 50 expected below.
    l.AddIncome(INCOME_TAX_RICH, 20.0f);
    l.AddExpense(EXPENSE_EDUCATION, 12.0f);
    l.AddExpense(EXPENSE_DIPLOMACY, 3.0f);
    EXPECT_FLOAT_EQ(l.currentIncome[INCOME_TAX_RICH], 50.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 0.0f);

    l.CloseDay();
    // Exports reach the previous day's figure but not its total.
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_EXPORT], 100.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_TAX_RICH], 50.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 50.0f);
    EXPECT_FLOAT_EQ(l.previousDayExpense[EXPENSE_EDUCATION], 12.0f);
    EXPECT_FLOAT_EQ(l.previousDayExpenseTotal, 15.0f);
    EXPECT_FLOAT_EQ(Total(l.currentIncome, INCOME_KIND_COUNT), 0.0f);
    EXPECT_FLOAT_EQ(Total(l.currentExpense, EXPENSE_KIND_COUNT), 0.0f);
    // The running year keeps everything, exports included.
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 150.0f);
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 15.0f);

    // A quiet day clears the previous day again.
    l.CloseDay();
    // With nothing booked since the last close, the previous day is overwritten with zeros rather
    // than kept, while the year stays at 150 because closing a day takes nothing out of it.
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_EXPORT], 0.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 0.0f);
    EXPECT_FLOAT_EQ(l.previousDayExpenseTotal, 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 150.0f);
}

TEST(LedgerDay, KindsOutOfRangeAreIgnored) {
    CLedger l;
    // The values just outside either end of the valid range, and one far beyond it. A bad kind
    // must not reach the year figures either, which the totals below would show.
    const int bad[] = {-1, INCOME_KIND_COUNT, 1000};
    for (int k : bad)
        l.AddIncome(k, 5.0f);
    const int badExpense[] = {-1, EXPENSE_KIND_COUNT, 1000};
    for (int k : badExpense)
        l.AddExpense(k, 5.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 0.0f);
}

TEST(LedgerYear, CloseYearMovesTheRunningYearIncludingExports) {
    CLedger l;
    // Three equal days, so each kind ends at three times its daily amount: income kind 0 at 3 x 1,
    // expense kind 0 at 3 x 0.5.
    for (int day = 0; day < 3; ++day) {
        for (int k = 0; k < INCOME_KIND_COUNT; ++k)
            l.AddIncome(k, float(k + 1));
        for (int k = 0; k < EXPENSE_KIND_COUNT; ++k)
            l.AddExpense(k, float(k + 1) * 0.5f);
        l.CloseDay();
    }
    l.AddIncome(INCOME_TARIFF, 7.0f); // booked today, not yet closed
    l.CloseYear();

    for (int k = 0; k < INCOME_KIND_COUNT; ++k) {
        const float expected = 3.0f * float(k + 1) + (k == INCOME_TARIFF ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ(l.lastYearIncome[k], expected) << k;
    }
    for (int k = 0; k < EXPENSE_KIND_COUNT; ++k) {
        EXPECT_FLOAT_EQ(l.lastYearExpense[k], 1.5f * float(k + 1)) << k;
    }
    // The total leaves the exports (3 x 6) out, as the daily total does.
    EXPECT_FLOAT_EQ(l.lastYearIncomeTotal, 3.0f * 36.0f + 7.0f - 18.0f);
    // One day books 0.5 x (1 + 2 + ... + 13) = 45.5, and three days give 136.5. No expense kind is
    // left out of its total, unlike exports on the income side.
    EXPECT_FLOAT_EQ(l.lastYearExpenseTotal, 1.5f * 91.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 0.0f);
    // The 7 booked today went into the closed year, so the open day must be empty as well.
    EXPECT_FLOAT_EQ(Total(l.currentIncome, INCOME_KIND_COUNT), 0.0f);
    // The previous day is left to the next CloseDay.
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_EXPORT], 6.0f);
}

// Last year's figures are replaced, not added to: the 40 of the first year has to become 0 even
// though the second year booked nothing under that kind.
TEST(LedgerYear, AYearWithoutExportsClearsLastYearsExports) {
    CLedger l;
    l.AddIncome(INCOME_EXPORT, 40.0f);
    l.CloseYear();
    EXPECT_FLOAT_EQ(l.lastYearIncome[INCOME_EXPORT], 40.0f);
    l.AddIncome(INCOME_TAX_POOR, 5.0f);
    l.CloseYear();
    EXPECT_FLOAT_EQ(l.lastYearIncome[INCOME_EXPORT], 0.0f);
    EXPECT_FLOAT_EQ(l.lastYearIncomeTotal, 5.0f);
}

TEST(LedgerKinds, KeysAndOutOfRange) {
    struct Case {
        int kind;
        const char* income;
        const char* expense;
    };
    // Income has 8 kinds and expense 13, so kind 8 is already past the end for income but still
    // valid for expense, and 13 is past the end for both. Kind 7 of income and kind 12 of expense
    // share one key.
    const Case cases[] = {
        {0, "INC_TAX_RICH", "EXPENSEAM"},
        {5, "INC_EXPORT", "EXP_DEFENCE_SPENDING"},
        {7, "EIDIPLOMACY", "EXPENSEIMPORT"},
        {8, "NONE", "EXPENSETARIFF"},
        {12, "NONE", "EIDIPLOMACY"},
        {13, "NONE", "NONE"},
        {-1, "NONE", "NONE"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(IncomeKindKey(c.kind), c.income) << c.kind;
        EXPECT_STREQ(ExpenseKindKey(c.kind), c.expense) << c.kind;
    }
}

} // namespace

namespace {

// A parser over a text, positioned inside a block (after its opening brace).
struct TextParser {
    explicit TextParser(std::string t)
        : text(std::move(t)), parser("test", text.data(), text.size()) {}
    // Must stay declared before parser: members are initialised in the order of declaration, and
    // the parser is given a pointer into this string.
    std::string text;
    CParser parser;
};

// Looks for a part of the most recent critical error. Earlier errors can't be seen this way, so
// tests that expect several also compare the error count.
bool LastErrorSays(const char* what) {
    return GetLastCriticalError().find(what) != std::string::npos;
}

TEST(LedgerRead, ListsAndTotals) {
    // The lists use blanks in one place and commas in another, and both must parse alike. Some
    // lists are shorter than the ledger's arrays, and the last brace closes the ledger block
    // itself.
    TextParser t("income = { 1 2 3 4 5 6 7 8 }\n"
                 "expense = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2 }\n"
                 "thismonthincome = { 0.5 0.25 }\n"
                 "thismonthexpense = { 9 }\n"
                 "lastyearincome = { 10 10 10 10 10 100 10 10 }\n"
                 "lastyearexpense = { 3 3 }\n"
                 "lastmonthincome = 42.5\n"
                 "lastmonthexpense = 7\n"
                 "}\n");
    CLedger l;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(l.Read(t.parser), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_FLOAT_EQ(l.yearIncome[7], 8.0f);
    EXPECT_FLOAT_EQ(l.yearExpense[12], 2.0f);
    // Twelve ones and the closing 2.
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 14.0f);
    EXPECT_FLOAT_EQ(l.currentIncome[1], 0.25f);
    EXPECT_FLOAT_EQ(l.currentIncome[2], 0.0f); // not given: unchanged
    EXPECT_FLOAT_EQ(l.currentExpense[0], 9.0f);
    EXPECT_FLOAT_EQ(l.lastYearIncome[INCOME_EXPORT], 100.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 42.5f);
    EXPECT_FLOAT_EQ(l.previousDayExpenseTotal, 7.0f);
    // The previous day per kind is not saved: 0 until the next CloseDay.
    EXPECT_FLOAT_EQ(l.previousDayIncome[0], 0.0f);
    // Year totals follow the last-year values, exports left out.
    EXPECT_FLOAT_EQ(l.lastYearIncomeTotal, 70.0f);
    EXPECT_FLOAT_EQ(l.lastYearExpenseTotal, 6.0f);
    // Read has taken the ledger's closing brace too, so nothing is left in the text.
    EXPECT_EQ(t.parser.PeekToken().kind, TOKEN_END);
}

TEST(LedgerRead, AListLongerThanTheLedgerIsReadToItsClosingBrace) {
    TextParser t("income = { 1 2 3 4 5 6 7 8 9 10 }\nexpense = { 4 }\n}\nafter = 1\n");
    CLedger l;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(l.Read(t.parser), 0);
    // Two values are too many (9 and 10), but the list is reported once.
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_TRUE(LastErrorSays("Too many values for ledger-table"));
    EXPECT_FLOAT_EQ(l.yearIncome[7], 8.0f);
    // 1 + 2 + ... + 8 = 36, so the surplus values were dropped and not added to some other kind.
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 36.0f);
    // The statement after the long list and the ledger's brace are still read,
    // so the block around the ledger goes on where it should.
    EXPECT_FLOAT_EQ(l.yearExpense[0], 4.0f);
    ASSERT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "after");
}

TEST(LedgerRead, AWordInAListIsReportedAndTheListPassedOver) {
    struct Case {
        const char* list;
        float first, second;
    };
    // A word, a nested block and an equals sign inside a list. In each case the value before the
    // offender is kept and the rest is skipped, so the 3 doesn't slip into the second slot. The
    // inner brace of the nested block must not be taken for the end of the list.
    const Case cases[] = {
        {"{ 1 x 3 }", 1.0f, 0.0f},
        {"{ 1 { 5 6 } 3 }", 1.0f, 0.0f},
        {"{ 1 = 3 }", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        TextParser t(std::string("income = ") + c.list + "\nlastmonthincome = 2\n}\nafter = 1\n");
        CLedger l;
        EXPECT_EQ(l.Read(t.parser), 0) << c.list;
        EXPECT_TRUE(LastErrorSays("ledger-table: Unexpected field")) << c.list;
        EXPECT_FLOAT_EQ(l.yearIncome[0], c.first) << c.list;
        EXPECT_FLOAT_EQ(l.yearIncome[1], c.second) << c.list;
        EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 2.0f) << c.list;
        ASSERT_EQ(t.parser.ReadStatement(), 1) << c.list;
        EXPECT_STREQ(t.parser.Lhs().Text(), "after") << c.list;
    }
}

TEST(LedgerRead, ScalarsThatAreNoNumberArePassedOver) {
    // A word and an empty block where a number belongs, and a number where a list belongs. Unlike
    // an unknown key, none of these raises an error.
    TextParser t("lastmonthincome = lots\nlastmonthexpense = { }\nincome = 5\n}\n");
    CLedger l;
    // A start value other than 0 tells a field left alone from one reset to 0.
    l.previousDayIncomeTotal = 3.0f;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(l.Read(t.parser), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 3.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 0.0f);
}

TEST(LedgerRead, AnUnknownKeyIsReportedAndPassedOver) {
    TextParser t("income = { 1 }\nwages = 3\nbonus = { 4 { 5 } }\nexpense = { 1 }\n}\nnext = 1");
    CLedger l;
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(l.Read(t.parser), 0);
    // One error for each unknown key. The nested block of the second key is skipped whole, which
    // the expense list read after it confirms.
    EXPECT_EQ(GetCriticalErrorCount() - errors, 2);
    EXPECT_TRUE(LastErrorSays("Ledger : Unexpected field"));
    EXPECT_FLOAT_EQ(l.yearIncome[0], 1.0f);
    EXPECT_FLOAT_EQ(l.yearExpense[0], 1.0f);
    // The block's own closing brace was the last token taken.
    EXPECT_EQ(t.parser.ReadStatement(), 1);
    EXPECT_STREQ(t.parser.Lhs().Text(), "next");
}

// The text runs out inside a short list, while surplus values are being passed over, and after a
// complete list but before the ledger's own brace. Each must return -1 instead of passing for a
// finished block.
TEST(LedgerRead, TheEndOfTheFileInsideTheBlock) {
    for (const char* text : {"income = { 1 2", "income = { 1 2 3 4 5 6 7 8 9", "expense = { 3 }"}) {
        TextParser t(text);
        CLedger l;
        EXPECT_EQ(l.Read(t.parser), -1) << text;
    }
}

} // namespace

namespace {

// Writes the ledger as "ledger = { ... }" into a file and reads it back.
CLedger SaveAndLoad(const CLedger& saved, std::string* text = nullptr) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "ledger.txt").string();
    {
        CParser out(path.c_str(), "w");
        CPairField pair(KW_ledger, saved.Write());
        EXPECT_EQ(pair.Write(out, 0), 0);
        // The writer is closed before the file is read below, so both readers see the complete
        // text.
        EXPECT_EQ(out.Close(), 0);
    }
    if (text) *text = dir.read("ledger.txt");
    CLedger loaded;
    CParser in(path.c_str(), "r");
    EXPECT_EQ(in.ReadStatement(), 1);
    EXPECT_EQ(in.Lhs().kind, KW_ledger);
    EXPECT_TRUE(in.RhsIsBlock());
    EXPECT_EQ(loaded.Read(in), 0);
    // End of file: Read consumed exactly the one block that was written.
    EXPECT_EQ(in.ReadStatement(), -1);
    return loaded;
}

// Taking the arrays by reference lets the compiler deduce N and rejects two arrays of different
// length.
template <int N> void ExpectSame(const float (&a)[N], const float (&b)[N], const char* what) {
    for (int k = 0; k < N; ++k)
        EXPECT_FLOAT_EQ(a[k], b[k]) << what << " " << k;
}

TEST(LedgerSave, RoundTripKeepsTheYearTotals) {
    CLedger l;
    for (int day = 0; day < 4; ++day) {
        // These amounts are multiples of 0.25 or 0.5, so they survive the three decimals of the
        // file without rounding.
        for (int k = 0; k < INCOME_KIND_COUNT; ++k)
            l.AddIncome(k, 1.25f * float(k + day));
        for (int k = 0; k < EXPENSE_KIND_COUNT; ++k)
            l.AddExpense(k, 0.5f * float(k + 1));
        l.CloseDay();
    }
    // Closing the year and booking again gives the last year, the running year, the previous day
    // and the open day different contents, so a mix-up between the lists would show.
    l.CloseYear();
    l.AddIncome(INCOME_EXPORT, 30.0f);
    l.AddIncome(INCOME_TARIFF, 4.5f);
    l.AddExpense(EXPENSE_IMPORT, 2.0f);
    // The previous day's income total becomes 4.5, since the 30 of exports is left out. That is
    // the lastmonthincome expected in the text below.
    l.CloseDay();
    l.AddIncome(INCOME_EVENTS, 1.0f); // today, not yet closed

    std::string text;
    const CLedger back = SaveAndLoad(l, &text);
    ExpectSame(back.yearIncome, l.yearIncome, "year income");
    ExpectSame(back.yearExpense, l.yearExpense, "year expense");
    ExpectSame(back.currentIncome, l.currentIncome, "current income");
    ExpectSame(back.currentExpense, l.currentExpense, "current expense");
    ExpectSame(back.lastYearIncome, l.lastYearIncome, "last-year income");
    ExpectSame(back.lastYearExpense, l.lastYearExpense, "last-year expense");
    EXPECT_FLOAT_EQ(back.previousDayIncomeTotal, l.previousDayIncomeTotal);
    EXPECT_FLOAT_EQ(back.previousDayExpenseTotal, l.previousDayExpenseTotal);
    // The year totals are the same before and after: exports are left out
    // of both.
    EXPECT_NE(l.lastYearIncome[INCOME_EXPORT], 0.0f);
    // The file has no statement for these totals, so they must be worked out again from the
    // last-year lists on loading.
    EXPECT_FLOAT_EQ(back.lastYearIncomeTotal, l.lastYearIncomeTotal);
    EXPECT_FLOAT_EQ(back.lastYearExpenseTotal, l.lastYearExpenseTotal);
    // The previous day per kind is not saved.
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_TARIFF], 4.5f);
    EXPECT_FLOAT_EQ(back.previousDayIncome[INCOME_TARIFF], 0.0f);

    // The block holds the eight statements in their order, on lines of their own.
    const char* keys[] = {"income = {",
                          "expense = {",
                          "thismonthincome = {",
                          "thismonthexpense = {",
                          "lastyearincome = {",
                          "lastyearexpense = {",
                          "lastmonthincome = 4.500",
                          "lastmonthexpense = 2.000"};
    size_t at = 0;
    for (const char* key : keys) {
        // Searching from the last hit checks the order. The line break and four blanks in front
        // pin the key to the start of its line, so "income = {" can't match inside
        // "thismonthincome = {".
        const size_t found = text.find(std::string("\r\n    ") + key, at);
        ASSERT_NE(found, std::string::npos) << key << "\n" << text;
        at = found;
    }
}

TEST(LedgerSave, ANewLedgerWritesZeros) {
    std::string text;
    const CLedger back = SaveAndLoad(CLedger(), &text);
    EXPECT_NE(text.find("income = { 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }"),
              std::string::npos)
        << text;
    EXPECT_FLOAT_EQ(back.GetYearIncome(), 0.0f);
    EXPECT_FLOAT_EQ(back.lastYearIncomeTotal, 0.0f);
}

} // namespace

namespace {

TEST(LedgerKinds, NamesAreTheTextsOfTheKeys) {
    // The folder has to be set before Load, which takes the texts from the sample world.
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CTextDb::Load(0);
    struct Case {
        bool income;
        int kind;
        const char* key;
    };
    const Case cases[] = {{true, 0, "INC_TAX_RICH"}, {true, 5, "INC_EXPORT"},
                          {true, 8, "NONE"},         {true, -1, "NONE"},
                          {false, 0, "EXPENSEAM"},   {false, 12, "EIDIPLOMACY"},
                          {false, 13, "NONE"}};
    for (const Case& c : cases) {
        const std::string name = c.income ? IncomeKindName(c.kind) : ExpenseKindName(c.kind);
        EXPECT_EQ(name, CTextDb::GetText(c.key)) << c.kind;
        // Without this check, a key missing from the texts could pass the comparison above with
        // the same placeholder on both sides.
        EXPECT_NE(name, CTextDb::kUnknown) << c.key; // the sample world has every one
    }
    // The texts and the game folder are global, so both are put back for the tests that run
    // afterwards.
    CTextDb::Unload();
    platform::setGameFolder({});
}

} // namespace

#include "world/Ledger.h"

#include <gtest/gtest.h>

namespace {

float Total(const float* a, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i) s += a[i];
    return s;
}

TEST(LedgerDay, BookingsMoveToThePreviousDayAtClose) {
    CLedger l;
    l.AddIncome(INCOME_EXPORT, 100.0f);
    l.AddIncome(INCOME_TAX_RICH, 30.0f);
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
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_EXPORT], 0.0f);
    EXPECT_FLOAT_EQ(l.previousDayIncomeTotal, 0.0f);
    EXPECT_FLOAT_EQ(l.previousDayExpenseTotal, 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 150.0f);
}

TEST(LedgerDay, KindsOutOfRangeAreIgnored) {
    CLedger l;
    const int bad[] = {-1, INCOME_KIND_COUNT, 1000};
    for (int k : bad) l.AddIncome(k, 5.0f);
    const int badExpense[] = {-1, EXPENSE_KIND_COUNT, 1000};
    for (int k : badExpense) l.AddExpense(k, 5.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 0.0f);
}

TEST(LedgerYear, CloseYearMovesTheRunningYearIncludingExports) {
    CLedger l;
    for (int day = 0; day < 3; ++day) {
        for (int k = 0; k < INCOME_KIND_COUNT; ++k) l.AddIncome(k, float(k + 1));
        for (int k = 0; k < EXPENSE_KIND_COUNT; ++k) l.AddExpense(k, float(k + 1) * 0.5f);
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
    EXPECT_FLOAT_EQ(l.lastYearExpenseTotal, 1.5f * 91.0f);
    EXPECT_FLOAT_EQ(l.GetYearIncome(), 0.0f);
    EXPECT_FLOAT_EQ(l.GetYearExpense(), 0.0f);
    EXPECT_FLOAT_EQ(Total(l.currentIncome, INCOME_KIND_COUNT), 0.0f);
    // The previous day is left to the next CloseDay.
    EXPECT_FLOAT_EQ(l.previousDayIncome[INCOME_EXPORT], 6.0f);
}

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
    const Case cases[] = {
        {0, "INC_TAX_RICH", "EXPENSEAM"},    {5, "INC_EXPORT", "EXP_DEFENCE_SPENDING"},
        {7, "EIDIPLOMACY", "EXPENSEIMPORT"}, {8, "NONE", "EXPENSETARIFF"},
        {12, "NONE", "EIDIPLOMACY"},         {13, "NONE", "NONE"},
        {-1, "NONE", "NONE"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(IncomeKindKey(c.kind), c.income) << c.kind;
        EXPECT_STREQ(ExpenseKindKey(c.kind), c.expense) << c.kind;
    }
}

} // namespace

#include "world/Ledger.h"

namespace {

constexpr const char* kIncomeKeys[INCOME_KIND_COUNT] = {
    "INC_TAX_RICH",    "INC_TAX_MIDDLE", "INC_TAX_POOR", "INC_TARIFF",
    "INC_STATE_BONDS", "INC_EXPORT",     "EVENTS",       "EIDIPLOMACY",
};

constexpr const char* kExpenseKeys[EXPENSE_KIND_COUNT] = {
    "EXPENSEAM",           "EXPENSEFM",      "EXP_EDUCATION",   "EXP_CRIME_FIGHTING",
    "EXP_SOCIAL_SPENDING", "EXP_DEFENCE_SPENDING", "EXP_DEVELOPMENT", "EXPENSEIMPORT",
    "EXPENSETARIFF",       "EXPENSELOAN",    "EXPENSEINTEREST", "EVENTS",
    "EIDIPLOMACY",
};

template <int N> void Zero(float (&a)[N]) {
    for (float& v : a) v = 0.0f;
}

template <int N> float Sum(const float (&a)[N]) {
    float s = 0.0f;
    for (float v : a) s += v;
    return s;
}

// Income totals leave the exports out: they never reach the cash.
float IncomeTotal(const float (&a)[INCOME_KIND_COUNT]) {
    float s = 0.0f;
    for (int k = 0; k < INCOME_KIND_COUNT; ++k) {
        if (k != INCOME_EXPORT) s += a[k];
    }
    return s;
}

} // namespace

CLedger::CLedger() {
    Zero(previousDayIncome);
    Zero(previousDayExpense);
    Zero(currentIncome);
    Zero(currentExpense);
    Zero(lastYearIncome);
    Zero(lastYearExpense);
    Zero(yearIncome);
    Zero(yearExpense);
    lastYearIncomeTotal = 0.0f;
    lastYearExpenseTotal = 0.0f;
    previousDayIncomeTotal = 0.0f;
    previousDayExpenseTotal = 0.0f;
    CloseDay();
}

void CLedger::AddIncome(int kind, float amount) {
    if (kind < 0 || kind >= INCOME_KIND_COUNT) return;
    yearIncome[kind] += amount;
    currentIncome[kind] += amount;
}

void CLedger::AddExpense(int kind, float amount) {
    if (kind < 0 || kind >= EXPENSE_KIND_COUNT) return;
    yearExpense[kind] += amount;
    currentExpense[kind] += amount;
}

float CLedger::GetYearIncome() const { return Sum(yearIncome); }

float CLedger::GetYearExpense() const { return Sum(yearExpense); }

void CLedger::CloseDay() {
    previousDayIncomeTotal = 0.0f;
    previousDayExpenseTotal = 0.0f;
    for (int k = 0; k < EXPENSE_KIND_COUNT; ++k) {
        previousDayExpense[k] = currentExpense[k];
        previousDayExpenseTotal += currentExpense[k];
        currentExpense[k] = 0.0f;
    }
    for (int k = 0; k < INCOME_KIND_COUNT; ++k) {
        previousDayIncome[k] = currentIncome[k];
        if (k != INCOME_EXPORT) previousDayIncomeTotal += currentIncome[k];
        currentIncome[k] = 0.0f;
    }
}

void CLedger::CloseYear() {
    // Every kind moves to the last year, exports too, so that the year-end
    // report shows last year's exports; the total leaves them out as the
    // daily total does.
    for (int k = 0; k < INCOME_KIND_COUNT; ++k) lastYearIncome[k] = yearIncome[k];
    for (int k = 0; k < EXPENSE_KIND_COUNT; ++k) lastYearExpense[k] = yearExpense[k];
    lastYearIncomeTotal = IncomeTotal(lastYearIncome);
    lastYearExpenseTotal = Sum(lastYearExpense);
    Zero(currentExpense);
    Zero(yearExpense);
    Zero(currentIncome);
    Zero(yearIncome);
}

const char* IncomeKindKey(int kind) {
    if (kind < 0 || kind >= INCOME_KIND_COUNT) return "NONE";
    return kIncomeKeys[kind];
}

const char* ExpenseKindKey(int kind) {
    if (kind < 0 || kind >= EXPENSE_KIND_COUNT) return "NONE";
    return kExpenseKeys[kind];
}

// A country's book of income and spending by kind, kept for the day so far,
// the previous day, the running year and the last closed year.
#pragma once

#include <string>

class CFieldDescriptor;
class CParser;

enum IncomeKind {
    INCOME_TAX_RICH = 0,
    INCOME_TAX_MIDDLE = 1,
    INCOME_TAX_POOR = 2,
    INCOME_TARIFF = 3,
    INCOME_STATE_BONDS = 4,
    INCOME_EXPORT = 5, // booked here but never reaches the cash; left out of the totals
    INCOME_EVENTS = 6,
    INCOME_DIPLOMACY = 7,
    INCOME_KIND_COUNT = 8
};

enum ExpenseKind {
    EXPENSE_ARMY_MAINTENANCE = 0,
    EXPENSE_FLEET_MAINTENANCE = 1,
    EXPENSE_EDUCATION = 2,
    EXPENSE_CRIME_FIGHTING = 3,
    EXPENSE_SOCIAL_SPENDING = 4,
    EXPENSE_DEFENCE_SPENDING = 5,
    EXPENSE_DEVELOPMENT = 6,
    EXPENSE_IMPORT = 7,
    EXPENSE_TARIFF = 8,
    EXPENSE_LOAN = 9,
    EXPENSE_INTEREST = 10,
    EXPENSE_EVENTS = 11,
    EXPENSE_DIPLOMACY = 12,
    EXPENSE_KIND_COUNT = 13
};

class CLedger {
public:
    CLedger();
    virtual ~CLedger() = default;

    // The save block: income, expense, thismonthincome, thismonthexpense,
    // lastyearincome and lastyearexpense as lists in kind order, then
    // lastmonthincome and lastmonthexpense (the previous day's totals). The
    // previous day per kind and the last-year totals are not saved.
    virtual CFieldDescriptor* Write() const;
    // Reads the save block after its opening brace, up to and including the
    // closing brace: 0 at the brace, -1 at the end of the file, -2 on a key
    // the ledger does not know ("Ledger : Unexpected field").
    virtual int Read(CParser& parser);

    // Bookings into today and the running year; a kind out of range is ignored.
    void AddIncome(int kind, float amount);
    void AddExpense(int kind, float amount);

    // Sums of the running year (exports included in the income).
    float GetYearIncome() const;
    float GetYearExpense() const;

    // Moves today's values to the previous day and clears today.
    void CloseDay();
    // Moves the running year to the last year and clears the year and today.
    void CloseYear();

    // Per kind, in kind order.
    float previousDayIncome[INCOME_KIND_COUNT];
    float previousDayExpense[EXPENSE_KIND_COUNT];
    float currentIncome[INCOME_KIND_COUNT];
    float currentExpense[EXPENSE_KIND_COUNT];
    float lastYearIncome[INCOME_KIND_COUNT];
    float lastYearExpense[EXPENSE_KIND_COUNT];
    float yearIncome[INCOME_KIND_COUNT];
    float yearExpense[EXPENSE_KIND_COUNT];
    // Totals; exports are never counted in an income total.
    float lastYearIncomeTotal;
    float lastYearExpenseTotal;
    float previousDayIncomeTotal;
    float previousDayExpenseTotal;
};

// Text keys of the kinds; "NONE" outside the range.
const char* IncomeKindKey(int kind);
const char* ExpenseKindKey(int kind);
// Localised names of the kinds; the text of "NONE" outside the range.
std::string IncomeKindName(int kind);
std::string ExpenseKindName(int kind);

#include "world/Ledger.h"

#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "core/TextDb.h"

namespace {

constexpr const char* kIncomeKeys[INCOME_KIND_COUNT] = {
    "INC_TAX_RICH",    "INC_TAX_MIDDLE", "INC_TAX_POOR", "INC_TARIFF",
    "INC_STATE_BONDS", "INC_EXPORT",     "EVENTS",       "EIDIPLOMACY",
};

constexpr const char* kExpenseKeys[EXPENSE_KIND_COUNT] = {
    "EXPENSEAM",          "EXPENSEFM",           "EXP_EDUCATION",
    "EXP_CRIME_FIGHTING", "EXP_SOCIAL_SPENDING", "EXP_DEFENCE_SPENDING",
    "EXP_DEVELOPMENT",    "EXPENSEIMPORT",       "EXPENSETARIFF",
    "EXPENSELOAN",        "EXPENSEINTEREST",     "EVENTS",
    "EIDIPLOMACY",
};

template <int N> void Zero(float (&a)[N]) {
    for (float& v : a)
        v = 0.0f;
}

template <int N> float Sum(const float (&a)[N]) {
    float s = 0.0f;
    for (float v : a)
        s += v;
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

// Skips tokens up to and including the closing brace of the list being read
// (nested braces included): 0, or -1 at the end of the file.
int SkipRestOfList(CParser& parser) {
    int depth = 0;
    for (;;) {
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.NextToken();
        const int kind = parser.GetToken().kind;
        if (kind == TOKEN_OPEN_BRACE) {
            ++depth;
        } else if (kind == TOKEN_CLOSE_BRACE) {
            if (depth == 0) return 0;
            --depth;
        }
    }
}

// Reads a list of numbers after its opening brace into the slots, commas
// passed over, up to and including the closing brace. Slots not given keep
// their values. A list longer than the slots, or a token that is no number,
// is reported and the rest of the list is passed over, so that the block
// around it goes on after the list.
int ReadValueList(CParser& parser, float* slots, int count) {
    int next = 0;
    for (;;) {
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.NextToken();
        const CToken& token = parser.GetToken();
        switch (token.kind) {
        case TOKEN_CLOSE_BRACE:
            return 0;
        case TOKEN_COMMA:
            break;
        case TOKEN_NUMBER:
            if (next < count) {
                slots[next++] = token.GetFloat();
                break;
            }
            parser.Error("Too many values for ledger-table");
            return SkipRestOfList(parser);
        case TOKEN_OPEN_BRACE:
            parser.Error("ledger-table: Unexpected field");
            if (SkipRestOfList(parser) < 0) return -1; // the nested block
            return SkipRestOfList(parser);
        default:
            parser.Error("ledger-table: Unexpected field");
            return SkipRestOfList(parser);
        }
    }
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

float CLedger::GetYearIncome() const {
    return Sum(yearIncome);
}

float CLedger::GetYearExpense() const {
    return Sum(yearExpense);
}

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
    for (int k = 0; k < INCOME_KIND_COUNT; ++k)
        lastYearIncome[k] = yearIncome[k];
    for (int k = 0; k < EXPENSE_KIND_COUNT; ++k)
        lastYearExpense[k] = yearExpense[k];
    lastYearIncomeTotal = IncomeTotal(lastYearIncome);
    lastYearExpenseTotal = Sum(lastYearExpense);
    Zero(currentExpense);
    Zero(yearExpense);
    Zero(currentIncome);
    Zero(yearIncome);
}

namespace {

template <int N> CFieldDescriptor* ValueList(const float (&values)[N]) {
    auto* block = new CBlockField();
    for (float v : values)
        block->AddChild(new CFloatField(v));
    return block;
}

} // namespace

CFieldDescriptor* CLedger::Write() const {
    auto* block = new CBlockField();
    block->AddPair(KW_income, ValueList(yearIncome));
    block->AddPair(KW_expense, ValueList(yearExpense));
    block->AddPair(KW_thismonthincome, ValueList(currentIncome));
    block->AddPair(KW_thismonthexpense, ValueList(currentExpense));
    block->AddPair(KW_lastyearincome, ValueList(lastYearIncome));
    block->AddPair(KW_lastyearexpense, ValueList(lastYearExpense));
    block->AddPair(KW_lastmonthincome, new CFloatField(previousDayIncomeTotal));
    block->AddPair(KW_lastmonthexpense, new CFloatField(previousDayExpenseTotal));
    return block;
}

int CLedger::Read(CParser& parser) {
    const int result = parser.ReadBlock([&]() -> int {
        const int key = parser.Lhs().kind;
        float* list = nullptr;
        int count = INCOME_KIND_COUNT;
        switch (key) {
        case KW_income:
            list = yearIncome;
            break;
        case KW_thismonthincome:
            list = currentIncome;
            break;
        case KW_lastyearincome:
            list = lastYearIncome;
            break;
        case KW_expense:
            list = yearExpense;
            count = EXPENSE_KIND_COUNT;
            break;
        case KW_thismonthexpense:
            list = currentExpense;
            count = EXPENSE_KIND_COUNT;
            break;
        case KW_lastyearexpense:
            list = lastYearExpense;
            count = EXPENSE_KIND_COUNT;
            break;
        case KW_lastmonthincome:
            if (parser.Rhs().IsNumber()) previousDayIncomeTotal = parser.Rhs().GetFloat();
            return 0;
        case KW_lastmonthexpense:
            if (parser.Rhs().IsNumber()) previousDayExpenseTotal = parser.Rhs().GetFloat();
            return 0;
        default:
            // Reported and passed over whole; the block reads on.
            return parser.Reject("Ledger : Unexpected field", 0);
        }
        // A list key whose value is no list is passed over.
        if (parser.RhsIsBlock() && ReadValueList(parser, list, count) < 0) return -1;
        return 0;
    });
    // The year totals follow the values read, exports left out as CloseYear
    // leaves them out, so a loaded game shows the totals it was saved with.
    lastYearIncomeTotal = IncomeTotal(lastYearIncome);
    lastYearExpenseTotal = Sum(lastYearExpense);
    return result;
}

const char* IncomeKindKey(int kind) {
    if (kind < 0 || kind >= INCOME_KIND_COUNT) return "NONE";
    return kIncomeKeys[kind];
}

const char* ExpenseKindKey(int kind) {
    if (kind < 0 || kind >= EXPENSE_KIND_COUNT) return "NONE";
    return kExpenseKeys[kind];
}

std::string IncomeKindName(int kind) {
    return CTextDb::GetText(IncomeKindKey(kind));
}

std::string ExpenseKindName(int kind) {
    return CTextDb::GetText(ExpenseKindKey(kind));
}

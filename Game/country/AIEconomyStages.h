// The later stages of the computer economy, called in the day's fixed order:
// the budget and trade managers (AIBudget.cpp), the pop conversions and the
// reforms (AIPops.cpp) and colonisation (AIColonies.cpp). Each carries its
// own stagger test and acts only through the country's commands.
#pragma once

#include <cmath>
#include <span>

class CCountry;
class CPop;
class CReform;

// ---- Budget and trade (AIBudget.cpp)

// What std::fmax answers, without the library call while both are numbers:
// the larger, and of two that compare equal (+0 and -0) the second, as the
// library does on this machine. A value that is not a number is left to the
// library.
inline float LargerAmount(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) [[unlikely]]
        return std::fmax(a, b);
    return a > b ? a : b;
}

// The same for std::fmin: the smaller, and of two that compare equal the
// second.
inline float SmallerAmount(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) [[unlikely]]
        return std::fmin(a, b);
    return a < b ? a : b;
}

// One adjustable figure of the budget: a tax rate (income) or a spending or
// maintenance slider (cost).
struct CBudgetController {
    bool income = false;
    float base = 0.0f;    // the smoothed amount the figure multiplies
    float current = 0.0f; // the value in force
    float newValue = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    float cap = 0.0f;
    // Moves the planned value toward closing the shortfall x (x < 0: the
    // balance misses -x), within min, max and the bound; answers the change
    // of the day's balance.
    float Step(float x, float bound);
    // The figure's share of the day's balance at a value.
    float Contribution(float value) const { return income ? value * base : -value * base; }
};

// The smoothed figures of the budget, in their order.
enum BudgetAverage : int {
    kAverageIncome = 0,
    kAverageExpense,
    kAverageRichTax,
    kAverageMiddleTax,
    kAveragePoorTax,
    kAverageEducation,
    kAveragePolice,
    kAverageSocial,
    kAverageDefence,
    kAverageNaval,
    kAverageLand,
    kAverageCount
};

// The daily balance the budget aims at: a deficit of 5 % of the tax yield
// with more cash than twice the reserve (360 days of yield + 1000), even
// above the reserve, else a surplus of 25 % at war and 5 % at peace.
float BudgetTarget(float cash, float yield, bool atWar);
void AIBalanceBudget(CCountry& c);
void AutoTrade(CCountry& c);

// ---- Pops and reforms (AIPops.cpp)

void AIConvertToCraftsmenAndClerks(CCountry& c);
void AIDemoteSoldiers(CCountry& c);
void AIRecruitSoldiers(CCountry& c);
void AIConvertToCapitalists(CCountry& c);
// The share of the population the clerks and craftsmen aim at: 0.005 x the
// factory levels + 0.004 x (year - 1836) + 0.05, at most 0.6.
float ClerkTargetShare(int factoryLevels, int year);
// The value of a clerk for the capitalist search: ten times its size
// without an employer, its size with one of at least 3 workers, else 0.
float CapitalistClerkValue(const CPop& pop);

// The level record of the country's current level of a reform kind 0..10
// (null outside), and of any level.
const CReform* GetCurrentReformRecord(const CCountry& c, int kind);
const CReform* GetReformRecord(int kind, int level);
// Scores one level above the current one against the country's plan; a
// better score becomes the plan.
void EvaluateReformOption(CCountry& c, int kind, int level, const float* weights);
// Posts the command of a reform kind with the level.
void PostReformLevel(CCountry& c, int kind, int level);
void AIReforms(CCountry& c);

// ---- Colonies (AIColonies.cpp)

void AIColonise(CCountry& c);
void AIClaimColonies(CCountry& c);
void AIGrantStatehood(CCountry& c);
void AIPickRival(CCountry& c);
// The provinces a country index (1 and up) claims, ids ascending, as the
// claimants stand: the list of claimed provinces sorted by claimant, made
// anew after each change of a claimant. Whether a claim is still unowned is
// for the reader to check.
std::span<const int> ClaimedProvincesOf(int country);
// The rival weight of the n-th area (from 0) of the primary (1000 falling by
// 200 to 200) or the secondary list (100 falling by 10 to 10).
float RivalAreaWeight(bool primary, int n);

// A decision line to the computer economy's log sink (printf format). The
// stages trace many lines a day that only a sink reads: without one, the
// line is neither formatted nor are its arguments evaluated (they only read).
namespace aieconomy_detail {
extern bool g_TraceOn; // a sink is set (SetAIEconomyTraceSink)
}
inline bool AIEconomyTraceOn() { return aieconomy_detail::g_TraceOn; }
void AIEconomyTraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define AIEconomyTrace(...)                                                                        \
    do {                                                                                           \
        if (AIEconomyTraceOn()) AIEconomyTraceLine(__VA_ARGS__);                                   \
    } while (0)

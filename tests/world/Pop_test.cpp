/*
 * Exercises a pop through its life: defaults and ids, the daily change of militancy and
 * consciousness, productivity and revolt risk, what it adds to its country, the choice of an
 * investment, and saving and reading. Most tests take a pop from MakePop, set a few fields of the
 * country, province or pop so that a single term is left, and compare with a value worked out by
 * hand. Country and province come fresh for each test, but the goods and factory tables are
 * global, so a test that edits them puts them back.
 */
#include "world/Pop.h"

#include "PopTestSupport.h"
#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/Policy.h"
#include "world/PopAccess.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using poptest::g_Today;

// Adds the small sample world as game folder to the one-country, one-province world of PopWorld.
class PopTest : public poptest::PopWorld {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        PopWorld::SetUp();
    }
    // Undoes SetUp in reverse: the province and country go first, while the game folder is still
    // set, and then the folder is cleared for the next test.
    void TearDown() override {
        PopWorld::TearDown();
        platform::setGameFolder({});
    }
};

// ---- Construction, ids and type predicates -----------------------------------------

TEST_F(PopTest, ANewPopHasTheDefaultsAndTheIssuesOfItsType) {
    // A pop has a null id until AssignNewId or Read gives it one, and an investment target of 0
    // stands for none chosen. The satisfactions start at 1, not 0, while the two issues depend on
    // the type passed in.
    CPop pop(kPopAristocrats);
    EXPECT_TRUE(pop.GetId().IsNull());
    EXPECT_EQ(pop.type, kPopAristocrats);
    EXPECT_FLOAT_EQ(pop.lifeSatisfaction, 1.0f);
    EXPECT_FLOAT_EQ(pop.everydaySatisfaction, 1.0f);
    EXPECT_FLOAT_EQ(pop.luxurySatisfaction, 1.0f);
    EXPECT_FLOAT_EQ(pop.cash, 0.0f);
    EXPECT_FLOAT_EQ(pop.size, 0.0f);
    EXPECT_EQ(pop.province, nullptr);
    EXPECT_EQ(pop.employer, nullptr);
    EXPECT_TRUE(pop.rebelUnit.IsNull());
    EXPECT_EQ(pop.investmentTarget, 0);
    EXPECT_EQ(pop.ideology, 1); // conservative
    EXPECT_EQ(pop.dominantIssue, kPolicyProtectionism);
    EXPECT_EQ(pop.secondaryIssue, kPolicyJingoism);
}

TEST_F(PopTest, NewIdsComeFromTheCounterAndClearTheResetCounters) {
    CPop a(kPopClerks), b(kPopClerks);
    a.ideologyReset = 4;
    a.issueReset = 9;
    a.AssignNewId();
    b.AssignNewId();
    EXPECT_EQ(a.GetId(), CObjectId(kIdTypePop, 2)); // the counter starts at 1, raised before use
    EXPECT_EQ(b.GetId(), CObjectId(kIdTypePop, 3));
    EXPECT_EQ(a.ideologyReset, 0);
    EXPECT_EQ(a.issueReset, 0);
    EXPECT_EQ(GetPopIdCounter(), 3);
    // The counter holds the last number given out, not the next one, so setting it to 40 makes the
    // next id 41. A pop that already has an id simply gets the new one.
    SetPopIdCounter(40);
    a.AssignNewId();
    EXPECT_EQ(a.GetIdNumber(), 41);
}

// A pop's type reads as an int, its size, militancy and consciousness as
// floats, and nothing but their setters changes them: no assignment to the fields
// compiles, from a number or from another pop's.
static_assert(std::is_convertible_v<const CPopTypeField&, int>);
static_assert(!std::is_assignable_v<CPopTypeField&, int>);
static_assert(!std::is_assignable_v<CPopTypeField&, const CPopTypeField&>);
// Without this, a number could still get in by way of a temporary field built from it.
static_assert(!std::is_constructible_v<CPopTypeField, int>);
static_assert(std::is_convertible_v<const CPopLevelField&, float>);
static_assert(!std::is_assignable_v<CPopLevelField&, float>);
static_assert(!std::is_assignable_v<CPopLevelField&, const CPopLevelField&>);
static_assert(!std::is_constructible_v<CPopLevelField, float>);
static_assert(std::is_same_v<decltype(CPop::size), CPopField<float>>);

TEST_F(PopTest, TypePredicates) {
    struct Case {
        int type;
        bool rich, middle, poor, upper, factory, worker, resource, resourceOrSlave, free;
    };
    // The columns are independent of one another and cannot be derived from wealth: type 6 is poor
    // yet counts as upper class along with 0 to 3, and type 9 falls into no wealth group at all.
    // IsResourceWorkerType and IsResourceWorkerOrSlave differ only at type 9, which is also the
    // one type that is not free.
    const Case cases[] = {
        {0, true, false, false, true, false, false, false, false, true},
        {1, false, true, false, true, false, false, false, false, true},
        {2, false, true, false, true, false, false, false, false, true},
        {3, true, false, false, true, false, false, false, false, true},
        {4, false, true, false, false, true, true, false, false, true},
        {5, false, false, true, false, true, true, false, false, true},
        {6, false, false, true, true, false, false, false, false, true},
        {7, false, false, true, false, false, true, true, true, true},
        {8, false, false, true, false, false, true, true, true, true},
        {9, false, false, false, false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        CPop pop(c.type);
        EXPECT_EQ(IsRichPopType(c.type), c.rich) << c.type;
        EXPECT_EQ(IsMiddlePopType(c.type), c.middle) << c.type;
        EXPECT_EQ(IsPoorPopType(c.type), c.poor) << c.type;
        EXPECT_EQ(pop.IsUpperClass(), c.upper) << c.type;
        EXPECT_EQ(pop.IsFactoryWorkerType(), c.factory) << c.type;
        EXPECT_EQ(pop.IsWorkerType(), c.worker) << c.type;
        EXPECT_EQ(pop.IsResourceWorkerType(), c.resource) << c.type;
        EXPECT_EQ(pop.IsResourceWorkerOrSlave(), c.resourceOrSlave) << c.type;
        EXPECT_EQ(pop.IsFree(), c.free) << c.type;
    }
}

// IsSameGroup also compares religion, while IsSameCultureAndType ignores it; the same pair
// therefore fails the first check and passes the second.
TEST_F(PopTest, SameGroupAndSameCultureAndType) {
    CPop a(kPopFarmers), b(kPopFarmers);
    a.SetCulture(9);
    b.SetCulture(9);
    a.religion = b.religion = 1;
    EXPECT_TRUE(a.IsSameGroup(b));
    b.religion = 0;
    EXPECT_FALSE(a.IsSameGroup(b));
    EXPECT_TRUE(a.IsSameCultureAndType(b));
    b.SetCulture(10);
    EXPECT_FALSE(a.IsSameCultureAndType(b));
}

// Each step includes its lower edge: 0.005 already gives 0.5, and the next float below it still
// gives 0.33. A NaN has to come out as 1, as it does when a run of less-than tests all fail and
// the last value is returned, so rewriting the steps with reversed comparisons would change that
// row.
TEST_F(PopTest, SizeFactorSteps) {
    const struct {
        float size, factor;
    } cases[] = {{0.0f, 0.33f},
                 {0.004f, 0.33f},
                 {0.005f, 0.5f},
                 {0.19f, 0.5f},
                 {0.2f, 0.75f},
                 {0.49f, 0.75f},
                 {0.5f, 1.0f},
                 {1.0f, 1.0f},
                 // Each step's edge from below, and sizes a damaged save may hold.
                 {std::nextafter(0.005f, 0.0f), 0.33f},
                 {std::nextafter(0.2f, 0.0f), 0.5f},
                 {std::nextafter(0.5f, 0.0f), 0.75f},
                 {-0.0f, 0.33f},
                 {-1.0f, 0.33f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-std::numeric_limits<float>::infinity(), 0.33f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : cases) {
        CPop pop(kPopFarmers);
        pop.SetSize(c.size);
        EXPECT_FLOAT_EQ(pop.GetSizeFactor(), c.factor) << c.size;
    }
}

// ---- The daily step ----------------------------------------------------------------------

TEST_F(PopTest, DailyStepAddsADaysShareOfTheRatesAndClamps) {
    // Clerks with a 33% tax, middling needs and no reforms: five banned
    // parties make the only militancy term, and no consciousness term is left.
    for (int i = 0; i < 5; ++i) country->bannedParties.AddTail(CObjectId(9, i + 1));
    // Spending at 0.5 is the middling level that adds nothing to either rate, which keeps the
    // consciousness rate at 0.
    country->spending[ACCOUNT_SOCIAL] = 0.5f;
    CPop& pop = MakePop(kPopClerks);
    pop.luxurySatisfaction = 0.0f;
    pop.everydaySatisfaction = 0.7f;
    pop.SetMilitancy(5.0f);
    pop.SetConsciousness(3.0f);
    // The rates are checked before the step, so that a failure here points to the rate formulas
    // and a failure below to the step itself.
    ASSERT_FLOAT_EQ(pop.MilitancyChange(*country, province.get()), 0.5f);
    ASSERT_FLOAT_EQ(pop.ConsciousnessChange(*country, province.get()), 0.0f);
    pop.DailyStep(country.get(), province.get());
    // The rates are yearly and a year has 360 days, so one day adds 1/360 = 0.0027777778 of the
    // rate: 0.5 becomes about 0.00139.
    EXPECT_FLOAT_EQ(pop.militancy, 5.0f + 0.5f * 0.0027777778f);
    EXPECT_FLOAT_EQ(pop.consciousness, 3.0f);

    // The day's 0.00139 would take 9.9999 to about 10.0013, so the upper limit of 10 has to act.
    pop.SetMilitancy(9.9999f);
    pop.DailyStep(country.get(), province.get());
    EXPECT_FLOAT_EQ(pop.militancy, 10.0f);

    // Taxes of 0% lower both rates: neither value goes below 0.
    country->middleTax = 0.0f;
    country->bannedParties.RemoveAll();
    // Starting this close to 0, a single day's share of a negative rate is enough to cross it, and
    // the step has to stop at 0.
    pop.SetMilitancy(0.0001f);
    pop.SetConsciousness(0.0001f);
    ASSERT_LT(pop.MilitancyChange(*country, province.get()), 0.0f);
    ASSERT_LT(pop.ConsciousnessChange(*country, province.get()), 0.0f);
    pop.DailyStep(country.get(), province.get());
    EXPECT_FLOAT_EQ(pop.militancy, 0.0f);
    EXPECT_FLOAT_EQ(pop.consciousness, 0.0f);
}

TEST_F(PopTest, SlavesOfACountryWithoutSlaveryBecomeLabourers) {
    CPop& pop = MakePop(kPopSlaves);
    pop.SetMilitancy(8.0f);
    // While the country allows slavery the step must leave the type alone; only the change of this
    // flag makes the difference between the two steps.
    country->slaves = true;
    pop.DailyStep(country.get(), province.get());
    EXPECT_EQ(pop.type, kPopSlaves);
    country->slaves = false;
    pop.DailyStep(country.get(), province.get());
    EXPECT_EQ(pop.type, kPopLabourers);
    // Becoming free brings a militancy of 8 down to at most 5. The check is an upper bound because
    // the same step may also add or take a day's drift.
    EXPECT_LE(pop.militancy, 5.0f);

    CPop& calm = MakePop(kPopSlaves);
    calm.SetMilitancy(2.0f);
    calm.DailyStep(country.get(), province.get());
    EXPECT_EQ(calm.type, kPopLabourers);
    EXPECT_NEAR(calm.militancy, 2.0f, 0.01f); // only a day's drift, not raised to 5
}

TEST_F(PopTest, ThePeriodicUpdateRunsOnceIn120DaysByTheId) {
    // The counter is raised before use, so 6 makes the pop's id 7, and the update is then due on
    // days whose number leaves 7 when divided by 120.
    SetPopIdCounter(6);
    CPop& pop = MakePop(kPopClerks); // id 7
    ASSERT_EQ(pop.GetIdNumber(), 7);
    country->spending[ACCOUNT_SOCIAL] = 0.5f; // no consciousness drift
    pop.SetConsciousness(1.0f);
    // The reset counter serves as a probe: a consciousness of 1 takes 1 off at each update, and
    // the high start keeps it far from 0, where the countdown would end. The social spending above
    // matters because a drifting consciousness could round to another number.
    pop.issueReset = 100000; // each update counts it down by the rounded consciousness
    std::vector<int> updateDays;
    const CDate start(0, 0, 1836);
    // Any 360 days in a row hold exactly three days with a given remainder by 120, so the count of
    // three does not depend on the start date.
    for (int d = 0; d < 360; ++d) {
        g_Today = CDate::FromDayCount(start.DayCount() + d);
        const int before = pop.issueReset;
        pop.DailyStep(country.get(), province.get());
        if (pop.issueReset != before) updateDays.push_back(g_Today.DayCount());
    }
    ASSERT_EQ(updateDays.size(), 3u);
    for (int n : updateDays)
        EXPECT_EQ(n % 120, 7) << n;
    EXPECT_EQ(updateDays[1] - updateDays[0], 120);
    EXPECT_EQ(pop.issueReset, 100000 - 3);
}

// ---- Productivity and revolt risk ------------------------------------------------------------------

TEST_F(PopTest, ProductivityBySizeCultureControlAndWarExhaustion) {
    // A size of 0.3 falls in the step from 0.2 to 0.5, hence the factor 0.75. A culture that is
    // not accepted halves it to 0.375.
    CPop& pop = MakePop(kPopCraftsmen, 0.3f);
    EXPECT_FLOAT_EQ(pop.GetProductivity(*country), 0.75f);
    pop.SetCulture(10); // not accepted
    EXPECT_FLOAT_EQ(pop.GetProductivity(*country), 0.375f);
    pop.SetCulture(9);
    country->warExhaustion = 4.0f;
    // War exhaustion of 4 costs a computer country 4 x 0.005 = 0.02 of the output and a human one
    // 4 x 0.05 = 0.2, so the kind of controller matters only in wartime.
    EXPECT_FLOAT_EQ(pop.GetProductivity(*country), 0.75f * (1.0f - 0.02f)); // computer: x0.005
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    EXPECT_FLOAT_EQ(pop.GetProductivity(*country), 0.75f * (1.0f - 0.2f)); // human: x0.05

    CCountry other(6);
    // The country still owns the province here; losing control alone is enough to bring
    // productivity to 0.
    province->controller = &other;
    EXPECT_FLOAT_EQ(pop.GetProductivity(*country), 0.0f);
    CPop loose(kPopCraftsmen);
    EXPECT_FLOAT_EQ(loose.GetProductivity(*country), 0.0f); // no province
}

// A building's workers' productivities taken in one call: each as the
// pop's own, in list order, and the sum added in that order, for computer
// and human countries at war, of every size step, accepted or not, in a
// province of the country or of another controller, or in none; the walk
// that sums them alone gives the same sum; and the walk that sums the work
// as well gives the same sum, and each productivity times its type's
// weight (clerks apart) added in list order.
TEST_F(PopTest, ProductivitiesOfAListAreEachPopsOwnInOrder) {
    CCountry other(6);
    // Owned by the country but controlled by another, so its workers count 0 and yet must keep
    // their places in the list of results.
    CProvince elsewhere;
    elsewhere.owner = country.get();
    elsewhere.controller = &other;
    CPopList workers;
    std::vector<CPop*> made;
    const float sizes[] = {0.001f, 0.004f, 0.1f, 0.3f, 0.45f, 0.7f, 1.0f};
    // The type, culture, size and province follow different remainders of i. With 7 sizes and
    // every third pop foreign, 21 pops bring each size together with both an accepted and a
    // foreign culture.
    for (int i = 0; i < 21; ++i) {
        CPop& pop = MakePop(i % 4 == 1 ? kPopClerks : kPopCraftsmen, sizes[i % 7]);
        pop.SetCulture(i % 3 == 0 ? 10 : 9);
        if (i % 5 == 4) pop.SetProvince(&elsewhere);
        if (i == 20) pop.SetProvince(nullptr);
        workers.AddTail(&pop);
        made.push_back(&pop);
    }
    // Results are compared by their bits, since float addition rounds at each step and a sum taken
    // in another order can differ in the last place. A walk that regroups the additions would
    // therefore fail.
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (int kind : {CONTROLLER_COMPUTER, CONTROLLER_LOCAL_HUMAN}) {
        SetControllerKind(5, kind);
        country->warExhaustion = 3.7f;
        // The vector starts with two stale values, so the call must replace what it is given;
        // appending would leave 23 entries instead of 21.
        std::vector<float> kept = {9.0f, 9.0f};
        const float sum = popaccess::Productivities(workers, *country, kept);
        ASSERT_EQ(kept.size(), made.size());
        float expected = 0.0f, expectedWork = 0.0f;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const float own = made[i]->GetProductivity(*country);
            EXPECT_EQ(bits(kept[i]), bits(own)) << kind << " worker " << i;
            expected += own;
            expectedWork += own * (made[i]->type == kPopClerks ? 1.3f : 0.7f);
        }
        EXPECT_EQ(bits(sum), bits(expected)) << kind;
        EXPECT_GT(sum, 0.0f);
        EXPECT_EQ(bits(popaccess::ProductivitySum(workers, *country)), bits(expected)) << kind;
        // Starting at -1 shows that the call sets the work outright and does not add to what the
        // caller passed in.
        float work = -1.0f;
        EXPECT_EQ(bits(popaccess::ProductivitiesAndWork(workers, *country, 1.3f, 0.7f, work)),
                  bits(expected))
            << kind;
        EXPECT_EQ(bits(work), bits(expectedWork)) << kind;
    }
    // The local province goes away when the test ends, but the pops stay listed in the fixture's
    // province until tear-down, so they must not keep pointing to the local one.
    for (CPop* pop : made)
        pop->SetProvince(province.get());
}

TEST_F(PopTest, RevoltRiskTerms) {
    // Every case lowers the militancy rate with 0% taxes unless it says so.
    struct Case {
        const char* what;
        float militancy;
        bool risingMilitancy;
        bool accepted;
        bool occupied;
        bool unowned;
        float warExhaustion;
        float expected;
    };
    // The two falling rows fit 0.1 for each point above 8: (10 - 8) x 0.1 = 0.2 and (8.5 - 8) x
    // 0.1 = 0.05. A culture that is not accepted doubles the risk so far, occupation included:
    // (0.2 + 0.1) x 2 = 0.6. War exhaustion comes after the doubling: 0.2 x 2 + 0.05 = 0.45.
    // Occupation itself weighs 0.02 for an accepted culture and 0.1 for another.
    const Case cases[] = {
        {"militancy 10, falling", 10.0f, false, true, false, false, 0.0f, 0.2f},
        {"militancy 10, rising", 10.0f, true, true, false, false, 0.0f, 1.25f},
        {"militancy 8.5, falling", 8.5f, false, true, false, false, 0.0f, 0.05f},
        {"militancy 7.5, rising", 7.5f, true, true, false, false, 0.0f, 0.125f},
        {"militancy 7, nothing", 7.0f, true, true, false, false, 0.0f, 0.0f},
        {"accepted and occupied", 7.0f, true, true, true, false, 0.0f, 0.02f},
        {"not accepted", 10.0f, false, false, false, false, 2.0f, 0.2f * 2.0f + 0.05f},
        {"not accepted, occupied", 10.0f, false, false, true, false, 0.0f, (0.2f + 0.1f) * 2.0f},
        {"mobile culture, no owner", 0.0f, true, true, false, true, 0.0f, 0.0f},
        {"capped at 4", 10.0f, true, false, true, false, 200.0f, 4.0f},
    };
    for (const Case& c : cases) {
        CPop& pop = MakePop(kPopCraftsmen);
        pop.SetMilitancy(c.militancy);
        pop.SetCulture(c.accepted ? 9 : 10);
        country->poorTax = c.risingMilitancy ? 0.33f : 0.0f;
        country->warExhaustion = c.warExhaustion;
        for (int i = 0; i < 3 && c.risingMilitancy; ++i) country->bannedParties.AddTail(CObjectId(9, i));
        CCountry other(6);
        province->owner = c.unowned ? nullptr : country.get();
        // An occupied province gets a foreign controller; otherwise the controller follows the
        // owner, so an unowned province has neither and does not count as occupied.
        province->controller = c.occupied ? &other : province->owner;
        // The risk depends on the sign of the militancy rate, so the row's set-up is checked
        // first: a rate of 0 counts as rising, only one below 0 as falling.
        ASSERT_EQ(pop.MilitancyChange(*country, province.get()) < 0.0f, !c.risingMilitancy) << c.what;
        EXPECT_FLOAT_EQ(pop.GetRevoltRisk(*country, province.get()), c.expected) << c.what;
        // Banned parties would pile up from row to row and raise the rate. The foreign controller
        // lives only for this pass of the loop, so the province must be handed back before it
        // goes.
        country->bannedParties.RemoveAll();
        province->owner = province->controller = country.get();
    }
    // A culture that does not move (not mobile) in an unowned province adds 0.02.
    CPop& settled = MakePop(kPopCraftsmen);
    settled.SetCulture(41); // arabic
    // The culture is made acceptable so that the doubling for foreign cultures stays out and the
    // 0.02 stands alone.
    country->cultures->Add(41);
    country->poorTax = 0.33f;
    country->bannedParties.AddTail(CObjectId(9, 1));
    province->owner = nullptr;
    province->controller = nullptr;
    EXPECT_FLOAT_EQ(settled.GetRevoltRisk(*country, province.get()), 0.02f);
}

// ---- Contributions -----------------------------------------------------------------------------------------

TEST_F(PopTest, ResearchContribution) {
    country->literacy = 0.2f;
    country->educationModifier = 2.0f;
    country->popResearchMod[kPopOfficers] = 0.5f;
    CPop& officers = MakePop(kPopOfficers, 0.4f);
    // Worked out: 0.5 x 2 x 1.5 x 0.4 = 0.6, and the last bracket is 0.75 x 0.2 + 0.75 = 0.9,
    // which gives 0.54. Literacy therefore scales only part of the result, and a country with none
    // would still get 0.75 of the bracket. A primitive country keeps a tenth, 0.054.
    const float expected = 0.5f * 2.0f * 1.5f * 0.4f * (0.75f * 0.2f + 0.75f);
    EXPECT_FLOAT_EQ(officers.GetResearchContribution(*country), expected);
    country->primitive = true;
    EXPECT_FLOAT_EQ(officers.GetResearchContribution(*country), expected * 0.1f);
    country->primitive = false;
    officers.SetCulture(10);
    EXPECT_FLOAT_EQ(officers.GetResearchContribution(*country), 0.0f);
    CPop& slaves = MakePop(kPopSlaves, 1.0f);
    EXPECT_FLOAT_EQ(slaves.GetResearchContribution(*country), 0.0f);
}

TEST_F(PopTest, EffectiveSizeOfCulturesTheCountryDoesNotAccept) {
    CPop& pop = MakePop(kPopFarmers, 0.8f);
    pop.SetCulture(10);
    // The reduction comes from the ruling party's citizenship policy, so without a party a foreign
    // culture counts in full.
    EXPECT_FLOAT_EQ(pop.GetEffectiveSize(country.get()), 0.8f); // no ruling party
    CParty& party = SetRulingParty(1);
    const struct {
        int policy;
        float factor;
    } cases[] = {{kPolicySlavery, 0.5f},
                 {kPolicyResidence, 0.66f},
                 {kPolicyLimitedCitizenship, 0.75f},
                 {kPolicyFullCitizenship, 1.0f}};
    for (const auto& c : cases) {
        party.citizenshipPolicy = c.policy;
        EXPECT_FLOAT_EQ(pop.GetEffectiveSize(country.get()), 0.8f * c.factor) << c.policy;
        EXPECT_EQ(CitizenshipSizeFactor(*country), c.factor) << c.policy;
        // A caller may take the factor once and pass it in for many pops; that overload must give
        // exactly the same float as the one that looks the policy up, hence no tolerance.
        EXPECT_EQ(pop.GetEffectiveSize(*country, CitizenshipSizeFactor(*country)),
                  pop.GetEffectiveSize(country.get()));
    }
    pop.SetCulture(9);
    // Even the strictest policy does not touch an accepted culture, and without a country there is
    // no policy to apply, so both give the plain size.
    party.citizenshipPolicy = kPolicySlavery;
    EXPECT_FLOAT_EQ(pop.GetEffectiveSize(country.get()), 0.8f);
    EXPECT_FLOAT_EQ(pop.GetEffectiveSize(nullptr), 0.8f);
}

TEST_F(PopTest, DailyContributionsAddToTheCountrysSums) {
    Economy().literacy = 0.5f;
    Economy().military = 3.0f;
    CPop& officers = MakePop(kPopOfficers, 0.3f);
    CPop& soldiers = MakePop(kPopSoldiers, 0.6f);
    // The weighted sum starts at 1 instead of 0 to show that the call adds to the caller's sums: 1
    // + 0.3 + 0.6 = 1.9.
    float weighted = 1.0f, military = 0.0f, soldierShare = 0.0f, officerShare = 0.0f, research = 0.0f;
    officers.AddDailyContributions(*country, province.get(), weighted, military, soldierShare, officerShare,
                                   research);
    soldiers.AddDailyContributions(*country, province.get(), weighted, military, soldierShare, officerShare,
                                   research);
    // pops.txt literacy weights are 1 when not loaded.
    EXPECT_FLOAT_EQ(weighted, 1.0f + 0.3f * 2.0f * 0.5f + 0.6f * 2.0f * 0.5f);
    // Officers count double and soldiers once, so 0.3 officers bring 1.8 points, as many as 0.6
    // soldiers.
    EXPECT_FLOAT_EQ(military, 0.3f * 2.0f * 3.0f + 0.6f * 3.0f);
    EXPECT_FLOAT_EQ(officerShare, 0.3f * 0.13333334f);
    EXPECT_FLOAT_EQ(soldierShare, 0.6f * 0.13333334f);
    EXPECT_GT(research, 0.0f);

    // A culture the country does not accept brings no officers; soldiers
    // count all the same.
    officers.SetCulture(10);
    soldiers.SetCulture(10);
    // Only the two shares are set back to 0 for the second round; the other sums run on and are
    // not looked at again.
    officerShare = soldierShare = 0.0f;
    officers.AddDailyContributions(*country, province.get(), weighted, military, soldierShare, officerShare,
                                   research);
    soldiers.AddDailyContributions(*country, province.get(), weighted, military, soldierShare, officerShare,
                                   research);
    EXPECT_FLOAT_EQ(officerShare, 0.0f);
    EXPECT_FLOAT_EQ(soldierShare, 0.6f * 0.13333334f);
}

TEST_F(PopTest, ColoniesCountLess) {
    CState state;
    state.AddProvince(province.get());
    state.colony = true;
    Economy().literacy = 0.5f;
    CPop& pop = MakePop(kPopOfficers, 0.8f);
    // A colony halves the effective size but cuts both kinds of points to a quarter: 0.8 x 2 x 0.5
    // = 0.8 becomes 0.2. Clearing the flag brings the full values back at once, so nothing of the
    // colony is kept in the pop.
    EXPECT_FLOAT_EQ(pop.GetEffectiveSize(country.get()), 0.4f);
    EXPECT_FLOAT_EQ(pop.GetWeightedPoints(province.get()), 0.8f * 2.0f * 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(pop.GetMilitaryPoints(province.get()), 0.8f * 2.0f * 0.25f);
    state.colony = false;
    EXPECT_FLOAT_EQ(pop.GetEffectiveSize(country.get()), 0.8f);
    EXPECT_FLOAT_EQ(pop.GetWeightedPoints(province.get()), 0.8f * 2.0f * 0.5f);
    // The province outlives the local state and must not go on pointing to it.
    province->state = nullptr;
}

// ---- Investment target -------------------------------------------------------------------------------------

TEST_F(PopTest, InvestmentTargetFromTheDateSizeAndId) {
    // Candidates are 20 plus a remainder by 29, so types 20 to 48; allowing them all leaves the
    // building levels and goods to decide.
    for (int t = 20; t < 50; ++t) country->allowedBuildings[t] = true;
    CPop& capitalists = MakePop(kPopCapitalists, 0.5f); // id 2
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 0); // no state

    CState state;
    state.AddProvince(province.get());
    // s = 1836 x 360 + 1836 + 0 + 50 + 2 = 662848 = 24 (mod 29): type 44.
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 44);

    // With a level of 44 already, the next candidate is s + 24 = 19 (mod 29):
    // type 39, which is not among the preferred types and passes.
    country->buildingLevels[44] = 1;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 39);

    // Unless its output good is a factory input the country lacks.
    FactoryOutputGood[44] = 21;
    // Good 21 is made the output of type 44, an input of factories, and needed at 5 with none
    // produced. That shortage outweighs the level of 1 that sent the choice to 39 just before.
    FactoryInputGoods[21] = true;
    country->needed[21] = 5.0f;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 44);
    // These two tables are global, unlike the country, so later tests would see the changes if
    // they stayed.
    FactoryOutputGood[44] = 0;
    FactoryInputGoods[21] = false;
    province->state = nullptr;
}

TEST_F(PopTest, InvestmentTargetChecksInputsAndPrefersSteamers) {
    CState state;
    state.AddProvince(province.get());
    // The id goes into the sum: 662796 + 50 + 18 = 662864 = 11 (mod 29), which makes 20 + 11 = 31
    // the first candidate. Another id would start the search elsewhere.
    SetPopIdCounter(17);
    CPop& capitalists = MakePop(kPopCapitalists, 0.5f); // id 18: the first candidate is 31
    // Shipyards (31, 32) need a coastal province in the state.
    province->coastal = 1;
    country->allowedBuildings[31] = true;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 31);
    province->coastal = 0;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_NE(capitalists.investmentTarget, 31);
    province->coastal = 1;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 31);
    // With both shipyard types allowed, 32 wins although the sum still points to 31.
    country->allowedBuildings[32] = true;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 32);

    // An input nobody offers rejects the candidate; one the province's owner
    // makes more of than it needs is at hand.
    FactoryInputList[31].push_back({kGoodsTimber, 1.0f});
    // Type 32 is ruled out again, since its preference would hide whether 31 was rejected for its
    // timber.
    country->allowedBuildings[32] = false;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_NE(capitalists.investmentTarget, 31);
    country->produced[kGoodsTimber] = 2.0f;
    capitalists.ChooseInvestmentTarget(country.get());
    EXPECT_EQ(capitalists.investmentTarget, 31);
    FactoryInputList[31].clear();

    // Nothing allowed: after 100 rejected candidates the next is taken.
    for (bool& allowed : country->allowedBuildings) allowed = false;
    capitalists.ChooseInvestmentTarget(country.get());
    // The fallback may land on any candidate, so only the range is checked: 20 + 0 to 20 + 28.
    EXPECT_GE(capitalists.investmentTarget, 20);
    EXPECT_LE(capitalists.investmentTarget, 48);
    province->state = nullptr;
    province->coastal = 0;
}

// ---- Save block --------------------------------------------------------------------------------------------------

std::string WriteBlock(const CPop& pop) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "pop.txt").string();
    {
        // The parser has a scope of its own, so that the file is closed and let go before the text
        // is read back. The text must be taken before the function returns, because the folder is
        // a temporary one.
        CParser out(path.c_str(), "w");
        CPairField pair(KW_pop, pop.Write());
        EXPECT_EQ(pair.Write(out, 0), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    return dir.read("pop.txt");
}

// Reads "pop = { ... }" from the text into the pop; the answer of Read.
int ReadBlock(const std::string& text, CPop& pop) {
    CParser in("pop", text.data(), text.size());
    // Read expects the parser to stand just behind "pop =" with the block still to come, so one
    // statement has to be read first.
    EXPECT_EQ(in.ReadStatement(), 1);
    EXPECT_EQ(in.Lhs().kind, KW_pop);
    EXPECT_TRUE(in.RhsIsBlock());
    return pop.Read(in);
}

TEST_F(PopTest, SaveBlockRoundTrip) {
    // The numbers (0.625, 7.25, 2.5, 1234.5) are exact in binary, so a difference after reading
    // would come from the save format and not from rounding.
    CPop& pop = MakePop(kPopCraftsmen, 0.625f);
    pop.SetCulture(241); // culture_extra_12
    pop.religion = 3;
    pop.ideology = 4;
    pop.dominantIssue = kPolicyLaissezFaire;
    pop.secondaryIssue = kPolicyPacifism;
    pop.SetMilitancy(7.25f);
    pop.SetConsciousness(2.5f);
    pop.SetCash(1234.5f);
    pop.ideologyReset = 3;
    pop.issueReset = 12;
    pop.rebelUnit = CObjectId(5298, 77);
    const std::string text = WriteBlock(pop);
    EXPECT_NE(text.find("\"culture_extra_12\""), std::string::npos) << text;
    EXPECT_NE(text.find("craftsmen"), std::string::npos) << text;

    const int errors = GetCriticalErrorCount();
    // Starts as another type than the one saved, so the craftsmen found below can only come from
    // the text.
    CPop back(kPopAristocrats);
    EXPECT_EQ(ReadBlock(text, back), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();
    EXPECT_EQ(back.GetId(), pop.GetId());
    EXPECT_EQ(back.culture, 241);
    EXPECT_EQ(back.type, kPopCraftsmen);
    EXPECT_EQ(back.religion, 3);
    EXPECT_EQ(back.ideology, 4);
    EXPECT_EQ(back.dominantIssue, kPolicyLaissezFaire);
    EXPECT_EQ(back.secondaryIssue, kPolicyPacifism);
    EXPECT_FLOAT_EQ(back.militancy, 7.25f);
    EXPECT_FLOAT_EQ(back.consciousness, 2.5f);
    EXPECT_FLOAT_EQ(back.size, 0.625f);
    EXPECT_FLOAT_EQ(back.cash, 1234.5f);
    EXPECT_EQ(back.ideologyReset, 3);
    EXPECT_EQ(back.issueReset, 12);
    EXPECT_EQ(back.rebelUnit, CObjectId(5298, 77));
    back.Unregister();
}

TEST_F(PopTest, OptionalKeysAreLeftOutAndAMissingIdIsMadeNew) {
    CPop& pop = MakePop(kPopFarmers);
    const std::string text = WriteBlock(pop);
    // Reset counters at 0 and a null rebel unit are not written, so a reader has to take a missing
    // key for the empty value.
    EXPECT_EQ(text.find("ideology_reset"), std::string::npos) << text;
    EXPECT_EQ(text.find("issue_reset"), std::string::npos) << text;
    EXPECT_EQ(text.find("rebel"), std::string::npos) << text;

    const int before = GetPopIdCounter();
    CPop fresh(kPopFarmers);
    // The block has neither an id nor this key. Read gives the pop a new id, and that clears the
    // counter, as AssignNewId does elsewhere; the 5 would otherwise survive the read.
    fresh.ideologyReset = 5;
    EXPECT_EQ(ReadBlock("pop = { workforce = farmers size = 0.5 }", fresh), 0);
    EXPECT_EQ(fresh.GetId(), CObjectId(kIdTypePop, before + 1));
    EXPECT_EQ(fresh.ideologyReset, 0);
}

TEST_F(PopTest, ReadIdsRaiseTheCounter) {
    CPop pop(kPopFarmers);
    // Reading an id above the counter lifts the counter to it, which keeps ids handed out later
    // from repeating one from a save.
    EXPECT_EQ(ReadBlock("pop = { id = 500 }", pop), 0);
    EXPECT_EQ(pop.GetIdNumber(), 500);
    CPop next(kPopFarmers);
    next.AssignNewId();
    EXPECT_EQ(next.GetIdNumber(), 501);

    // The largest id read leaves no new id to hand out; the counter never
    // wraps round to negative ids.
    CPop last(kPopFarmers);
    EXPECT_EQ(ReadBlock("pop = { id = 2147483647 }", last), 0);
    CPop none(kPopFarmers);
    // At the highest int the counter cannot be raised, so the call reports failure and leaves the
    // counter where it is.
    EXPECT_FALSE(none.AssignNewId());
    EXPECT_EQ(GetPopIdCounter(), 2147483647);
}

TEST_F(PopTest, BadValuesAreReportedAndLeaveTheFieldAlone) {
    struct Case {
        const char* statement;
        const char* error; // the reported text, or null for none
    };
    // The values fail in different ways: unknown words, a type number one past the last, a known
    // word of the wrong kind (farmers as an issue), a negative id, and unknown keys with a plain
    // value or a nested block.
    const Case cases[] = {
        {"workforce = generals", "Pop : Unknown workforce"},
        {"workforce = 10", "Pop : Unknown workforce"},
        {"culture = \"klingon\"", "Pop : Unknown culture"},
        {"religion = druid", "Pop : Unknown religion"},
        {"ideology = monarchist", "Pop : Unknown ideology"},
        {"dominant_issue = isolationism", "Pop : Unknown issue"},
        {"secondary_issue = farmers", "Pop : Unknown issue"},
        {"id = -4", "Pop : Bad id"},
        {"colour = 5", "Unknown type in Pop"},
        {"extra = { a = 1 b = { c = 2 } }", "Unknown type in Pop"},
    };
    for (const Case& c : cases) {
        CPop pop(kPopClerks);
        // The fields get valid values that no row tries to set, so any write by a bad statement
        // would show.
        pop.SetCulture(9);
        pop.religion = 1;
        pop.ideology = 2;
        pop.dominantIssue = kPolicyFreeTrade;
        pop.secondaryIssue = kPolicyProMilitary;
        const int errors = GetCriticalErrorCount();
        const std::string text = std::string("pop = { ") + c.statement + " cash = 7 }";
        EXPECT_EQ(ReadBlock(text, pop), 0) << c.statement;
        // Exactly one report for each row: the nested block of the last row is skipped as a whole
        // and its inner statements are not reported one by one. The cash behind the bad statement
        // shows that the skip ended at the right brace.
        EXPECT_EQ(GetCriticalErrorCount(), errors + 1) << c.statement;
        EXPECT_NE(GetLastCriticalError().find(c.error), std::string::npos)
            << c.statement << ": " << GetLastCriticalError();
        EXPECT_EQ(pop.type, kPopClerks) << c.statement;
        EXPECT_EQ(pop.culture, 9) << c.statement;
        EXPECT_EQ(pop.religion, 1) << c.statement;
        EXPECT_EQ(pop.ideology, 2) << c.statement;
        EXPECT_EQ(pop.dominantIssue, kPolicyFreeTrade) << c.statement;
        EXPECT_EQ(pop.secondaryIssue, kPolicyProMilitary) << c.statement;
        EXPECT_FLOAT_EQ(pop.cash, 7.0f) << c.statement; // reading went on
        pop.Unregister();
    }
}

TEST_F(PopTest, NumbersAreKeptInTheirRanges) {
    CPop pop(kPopClerks);
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(ReadBlock("pop = { id = 3 militancy = 14 consciousness = -2 size = 3.5 cash = 250000 "
                        "religion = none culture = \"none\" dominant_issue = laissez_faire }",
                        pop),
              0);
    // Numbers out of range are pulled to the nearest limit without a report, unlike unknown words.
    // The word none is valid as well and reads as 32 for a religion but as 0 for a culture.
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_FLOAT_EQ(pop.militancy, 10.0f);
    EXPECT_FLOAT_EQ(pop.consciousness, 0.0f);
    EXPECT_FLOAT_EQ(pop.size, 1.0f);
    EXPECT_FLOAT_EQ(pop.cash, 99999.0f);
    EXPECT_EQ(pop.religion, 32);
    EXPECT_EQ(pop.culture, 0);
    EXPECT_EQ(pop.dominantIssue, kPolicyLaissezFaire);
    pop.Unregister();
}

TEST_F(PopTest, AnUnfinishedBlockEndsTheRead) {
    CPop pop(kPopClerks);
    // The values come before the text breaks off, yet the read still answers -1 because the
    // closing brace is absent. The second text ends one level deeper, inside the rebel block, and
    // that failure has to reach the caller too.
    EXPECT_EQ(ReadBlock("pop = { id = 3 size = 0.5", pop), -1);
    CPop other(kPopClerks);
    EXPECT_EQ(ReadBlock("pop = { id = 4 rebel = { type = 5298", other), -1);
    pop.Unregister();
    other.Unregister();
}

// ---- The province's pop hooks -----------------------------------------------------------------------------------

TEST_F(PopTest, TheProvinceSumsAndFreesItsPops) {
    // Puts the hooks back to their starting state, since PopWorld does not do so itself and the
    // sum and the deletion below go through them.
    ResetProvinceHooks();
    MakePop(kPopFarmers, 0.25f);
    MakePop(kPopCapitalists, 0.5f);
    EXPECT_FLOAT_EQ(province->TotalPopSize(), 0.75f);
    // The references from MakePop are not kept above because this call deletes the pops behind
    // them.
    province->ClearDynamic(); // deletes them through the hook
    EXPECT_EQ(province->GetPopCount(), 0);
}

} // namespace

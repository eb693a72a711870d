/*
 * Drives a province's pop steps one at a time and checks what each does to the pops: tax pressure,
 * worker classes, merging, assimilation, growth and splitting, calming after a revolt, and
 * capitalist investment. A test makes pops in the fixture's province, sets the fields the step
 * reads, calls the step and compares sizes, types and flags. Loops whose results depend on the
 * pops list empty it before each case, and stack objects such as buildings are detached before
 * they die. The investment tests replace the province hooks with recorders that write to one
 * global log, and the last test reaches growth through a message instead of a direct call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PopTestSupport.h"
#include "core/ZUEvent.h"
#include "world/Building.h"
#include "world/Policy.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

using poptest::PopWorld;

// Starts each test with clean province hooks and a country run by the local human, the state in
// which the tax step acts; a test that needs a computer or remote player changes the controller
// itself.
class ProvincePopsTest : public PopWorld {
protected:
    // The base set-up has to come first, because it provides the country whose index is used for
    // the controller kind.
    void SetUp() override {
        PopWorld::SetUp();
        ResetProvinceHooks();
        SetControllerKind(country->GetIndex(), CONTROLLER_LOCAL_HUMAN);
    }
    // The hooks go back before the base tears the world down, so no recorder installed by a test
    // is still in place during that teardown.
    void TearDown() override {
        ResetProvinceHooks();
        PopWorld::TearDown();
    }

    // Copies the pointers in list order so that a test can index the pops. The vector owns nothing
    // and goes stale when a step adds or deletes a pop, so it is taken after the step under test.
    std::vector<CPop*> Pops() {
        std::vector<CPop*> v;
        for (CPop* p : province->pops) v.push_back(p);
        return v;
    }
};

// ---- Tax pressure ---------------------------------------------------------------

TEST_F(ProvincePopsTest, HeavyRichTaxesShrinkARichPopOrMakeItLabourers) {
    // The part of the rate above 0.55 counts at one hundredth: 0.95 gives 0.40 x 0.01 = 0.004 and
    // 1.1 gives 0.55 x 0.01 = 0.0055. A share smaller than the pop is cut off as a new labourer
    // pop; a share larger than the pop turns the whole pop into labourers, so no second pop
    // appears.
    const struct {
        float rate;
        float keptSize;
        int keptType;
        float newLabourers; // 0: no new pop
    } cases[] = {
        {0.95f, 0.001f, kPopAristocrats, 0.004f}, // p = 0.004 leaves 0.001
        {1.1f, 0.005f, kPopLabourers, 0.0f},      // p = 0.0055 exceeds the size
        {0.55f, 0.005f, kPopAristocrats, 0.0f},   // no pressure at the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Frees the pops of the case before, so the counts below see this case alone. References
        // taken in an earlier pass are dead from here on.
        province->pops.DeleteOwnedList();
        CPop& rich = MakePop(kPopAristocrats, 0.005f);
        rich.SetCash(2.0f);
        rich.ideology = 3;
        country->richTax = c.rate;
        // Cleared here so that a set flag after the step can come only from the step.
        province->popsChanged = false;
        province->TaxPressureStep();
        auto pops = Pops();
        EXPECT_NEAR(rich.size, c.keptSize, 1e-6f);
        EXPECT_EQ(rich.type, c.keptType);
        // When the whole pop changes class its politics start over: the ideology of 3 set above
        // falls back to 0, and an issue and a reset count are filled in.
        if (c.keptType == kPopLabourers) {
            EXPECT_EQ(rich.ideology, 0);
            EXPECT_EQ(rich.secondaryIssue, 5);
            EXPECT_EQ(rich.ideologyReset, 18000);
        }
        if (c.newLabourers > 0.0f) {
            // Stops the test here if no pop was made, since the lines below index the second one.
            ASSERT_EQ(pops.size(), 2u);
            EXPECT_EQ(pops[1]->type, kPopLabourers);
            EXPECT_NEAR(pops[1]->size, c.newLabourers, 1e-6f);
            EXPECT_EQ(pops[1]->culture, rich.culture);
            EXPECT_FLOAT_EQ(pops[1]->militancy, 6.0f);
            EXPECT_FLOAT_EQ(pops[1]->consciousness, 6.0f);
            // The cut-off part is a pop in its own right and must not share the identity of the
            // pop it came from.
            EXPECT_NE(pops[1]->GetId(), rich.GetId());
            EXPECT_TRUE(province->popsChanged);
        } else {
            EXPECT_EQ(pops.size(), 1u);
        }
    }
}

// The clerks lose 0.01 and the poor pops are tried for room. The craftsmen would reach 0.995 +
// 0.01 = 1.005, above the full size of 1, so the farmers take it and become 0.31. The count stays
// at 4 because an existing pop absorbs the share.
TEST_F(ProvincePopsTest, TaxPressureGoesToAPoorPopOfTheCultureWhenItFits) {
    CPop& clerk = MakePop(kPopClerks, 0.2f); // middle: (0.75 - 0.55) x 0.05 = 0.01
    clerk.SetCash(1.0f);
    CPop& rich = MakePop(kPopCapitalists, 0.2f);
    rich.SetCash(50.0f); // rich enough: untouched
    CPop& full = MakePop(kPopCraftsmen, 0.995f);
    CPop& room = MakePop(kPopFarmers, 0.3f);
    country->middleTax = 0.75f;
    // A rate far above the limit, yet the capitalists keep their size because their cash of 50
    // shields them.
    country->richTax = 1.0f;
    province->TaxPressureStep();
    EXPECT_NEAR(clerk.size, 0.19f, 1e-6f);
    EXPECT_FLOAT_EQ(rich.size, 0.2f);
    EXPECT_FLOAT_EQ(full.size, 0.995f);
    EXPECT_NEAR(room.size, 0.31f, 1e-6f);
    EXPECT_EQ(province->pops.GetCount(), 4);
}

// Uses the size, cash and rate that turn a pop into labourers under a human player, so the
// controller kind is the one thing that can stop it.
TEST_F(ProvincePopsTest, TaxPressureLeavesComputerRunCountriesAlone) {
    SetControllerKind(country->GetIndex(), CONTROLLER_COMPUTER);
    CPop& rich = MakePop(kPopAristocrats, 0.005f);
    rich.SetCash(2.0f);
    country->richTax = 1.1f;
    province->TaxPressureStep();
    EXPECT_EQ(rich.type, kPopAristocrats);
    EXPECT_FLOAT_EQ(rich.size, 0.005f);
}

// ---- Worker classes, merging and assimilation ---------------------------------------

TEST_F(ProvincePopsTest, WorkerClassesFollowTheResourceBuilding) {
    CPop& farmer = MakePop(kPopFarmers);
    CPop& labourer = MakePop(kPopLabourers);
    MakePop(kPopSlaves);
    // Lives on the stack, so the province must let go of it before the test ends; the step without
    // a building below does that.
    CBuilding building;
    province->resourceBuilding = &building;
    building.SetType(7); // a farm
    province->AdjustWorkerClasses();
    // The same walk that retypes the workers also notes whether it met a slave, so a later read of
    // the flag needs no walk of its own.
    EXPECT_TRUE(province->hasSlaves);
    EXPECT_EQ(farmer.type, kPopFarmers);
    EXPECT_EQ(labourer.type, kPopFarmers);
    building.SetType(2); // a mine
    province->AdjustWorkerClasses();
    EXPECT_EQ(farmer.type, kPopLabourers);
    EXPECT_EQ(labourer.type, kPopLabourers);
    // Without a resource building the classes stay; the slaves are still seen.
    province->resourceBuilding = nullptr;
    farmer.SetType(kPopFarmers);
    // Cleared by hand so that a true flag afterwards proves the walk looked at the pops even
    // without a building.
    province->hasSlaves = false;
    province->AdjustWorkerClasses();
    EXPECT_TRUE(province->hasSlaves);
    EXPECT_EQ(farmer.type, kPopFarmers);
    EXPECT_EQ(labourer.type, kPopLabourers);
}

// Every kind of change since the last walk shows in the next one: a walk
// that kept its last answer while nothing it reads changed must see them all.
TEST_F(ProvincePopsTest, WorkerClassesSeeEveryChangeSinceTheLastWalk) {
    // Gives the change functions access to the pops made for the case. They are plain functions
    // without captures, so all they touch has to come in as arguments.
    struct Pops {
        CPop* farmer;
        CPop* labourer;
        CPop* slave;
    };
    // Each row alters one input of the walk: the list, a pop's type, the building's type, the
    // building itself or the flag. The farm can turn into a mine in two ways, by a new type on the
    // same object or by another object, and a remembered answer has to notice both.
    const struct {
        const char* change;
        void (*apply)(CProvince&, CBuilding& farm, CBuilding& mine, const Pops&);
        int farmerType, labourerType; // after the walk
        bool slaves;
        // Checked over the whole list, because a labourer added by a change is not among the three
        // pops the case holds pointers to.
        int absent; // the type the walk leaves no pop of
    } cases[] = {
        {"nothing", [](CProvince&, CBuilding&, CBuilding&, const Pops&) {}, kPopFarmers,
         kPopFarmers, true, kPopLabourers},
        {"a labourer added",
         [](CProvince& q, CBuilding&, CBuilding&, const Pops&) {
             // The province's list takes the new pop, and the next case's clearing of the list
             // frees it.
             q.AddPop(new CPop(kPopLabourers));
         },
         kPopFarmers, kPopFarmers, true, kPopLabourers},
        {"the slaves removed",
         [](CProvince& q, CBuilding&, CBuilding&, const Pops& p) {
             q.pops.Remove(p.slave);
             // Taken out of the list before it is deleted, so the walk meets no dead pointer. The
             // checks afterwards read the farmer and the labourer, not this pop.
             delete p.slave;
         },
         kPopFarmers, kPopFarmers, false, kPopLabourers},
        {"a farmer made a labourer",
         [](CProvince&, CBuilding&, CBuilding&, const Pops& p) {
             // The first walk has already made this pop a farmer, so setting it back to labourer
             // is a real change that the second walk must undo.
             p.labourer->SetType(kPopLabourers);
         },
         kPopFarmers, kPopFarmers, true, kPopLabourers},
        {"the slaves freed",
         [](CProvince&, CBuilding&, CBuilding&, const Pops& p) { p.slave->SetType(kPopLabourers); },
         kPopFarmers, kPopFarmers, false, kPopLabourers},
        {"a farmer enslaved",
         [](CProvince& q, CBuilding&, CBuilding&, const Pops& p) {
             // The old slave goes and the farmer takes its place, so there is one slave before and
             // one after. The flag stays true, and the walk must leave the new slave's type alone.
             q.pops.Remove(p.slave);
             delete p.slave;
             p.farmer->SetType(kPopSlaves);
         },
         kPopSlaves, kPopFarmers, true, kPopLabourers},
        {"the farm made a mine",
         [](CProvince&, CBuilding& farm, CBuilding&, const Pops&) { farm.SetType(2); },
         kPopLabourers, kPopLabourers, true, kPopFarmers},
        {"the farm replaced by a mine",
         [](CProvince& q, CBuilding&, CBuilding& mine, const Pops&) { q.resourceBuilding = &mine; },
         kPopLabourers, kPopLabourers, true, kPopFarmers},
        {"the slave flag overwritten",
         [](CProvince& q, CBuilding&, CBuilding&, const Pops&) { q.hasSlaves = false; },
         kPopFarmers, kPopFarmers, true, kPopLabourers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        province->pops.DeleteOwnedList();
        CBuilding farm, mine;
        farm.SetType(7);
        mine.SetType(2);
        province->resourceBuilding = &farm;
        const Pops pops{&MakePop(kPopFarmers), &MakePop(kPopLabourers), &MakePop(kPopSlaves)};
        // This walk sets the starting point: it turns the labourer into a farmer and sees the
        // slave. Without it there would be no earlier answer for the change to make stale.
        province->AdjustWorkerClasses();
        ASSERT_EQ(pops.labourer->type, kPopFarmers);
        c.apply(*province, farm, mine, pops);
        province->AdjustWorkerClasses();
        EXPECT_EQ(pops.farmer->type, c.farmerType);
        EXPECT_EQ(pops.labourer->type, c.labourerType);
        EXPECT_EQ(province->hasSlaves, c.slaves);
        for (CPop* pop : province->pops)
            EXPECT_NE(pop->type, c.absent);
        // Both buildings belong to this pass of the loop, so the province drops its pointer before
        // they go out of scope.
        province->resourceBuilding = nullptr;
    }
}

// The day's own writers of pop types between two walks: the walk after them
// sees the pops they changed, though the pops list stayed as it was.
TEST_F(ProvincePopsTest, WorkerClassesSeeThePopsTheDayRetyped) {
    // Both writers change a type inside an existing pop and leave the list's membership alone,
    // which is the case a check of the list by itself would miss.
    const struct {
        const char* writer;
        int before;                           // the type of the retyped pop
        void (*write)(CProvince&, CCountry&); // makes it a labourer
    } cases[] = {
        {"heavy rich taxes", kPopAristocrats,
         [](CProvince& q, CCountry& k) {
             // At size 0.005 a rate of 1.1 presses out 0.0055, more than the pop holds, so the pop
             // itself becomes labourers and no new pop joins the list.
             k.richTax = 1.1f;
             q.TaxPressureStep();
         }},
        {"a slave freed by the daily step", kPopSlaves,
         [](CProvince& q, CCountry& k) {
             // The daily step frees the pop because slavery has just ended in the country; the
             // scope is opened after the change so that it works with the new state.
             k.slaves = false;
             CPopStepScope scope(k);
             SPopWalkSums sums;
             scope.StepProvince(&q, k, sums);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        province->pops.DeleteOwnedList();
        // Taxes at zero and slavery allowed keep the pop's type through the first walk. Both are
        // set again on each pass because the writers change them.
        country->richTax = 0.0f;
        country->slaves = true;
        CBuilding farm;
        farm.SetType(7);
        province->resourceBuilding = &farm;
        CPop& retyped = MakePop(c.before, 0.005f);
        // Little enough cash for the tax case to press on the pop.
        retyped.SetCash(2.0f);
        MakePop(kPopFarmers);
        province->AdjustWorkerClasses();
        ASSERT_EQ(retyped.type, c.before);
        // Kept to prove that retyping leaves the list's stamp as it was. A walk that skipped its
        // work on an equal stamp alone would leave the labourer unconverted on this farm.
        const std::uint64_t stamp = province->pops.GetChangeStamp();
        c.write(*province, *country);
        ASSERT_EQ(retyped.type, kPopLabourers);
        ASSERT_EQ(province->pops.GetChangeStamp(), stamp);
        province->AdjustWorkerClasses();
        EXPECT_EQ(retyped.type, kPopFarmers);
        EXPECT_FALSE(province->hasSlaves);
        province->resourceBuilding = nullptr;
    }
}

// Runs once without a building and once with a farm. The flag starts true each time, so the walk
// has to clear it and not merely leave it unset.
TEST_F(ProvincePopsTest, NoSlavesAreSeenWhereThereAreNone) {
    for (CBuilding* building : {static_cast<CBuilding*>(nullptr), new CBuilding}) {
        MakePop(kPopLabourers);
        if (building) building->SetType(7);
        province->resourceBuilding = building;
        province->hasSlaves = true;
        province->AdjustWorkerClasses();
        EXPECT_FALSE(province->hasSlaves);
        province->resourceBuilding = nullptr;
        // The first pass holds a null pointer, for which delete does nothing; the second frees the
        // farm after the province has let go of it.
        delete building;
    }
}

// The sums decide the first two rows: 0.08 + 0.15 = 0.23 is over 0.2, while 0.08 + 0.1 = 0.18 is
// not. In the third, 0.12 + 0.05 = 0.17 would fit, but the first pop is too large to count as
// small and the small one has no later pop to join.
TEST_F(ProvincePopsTest, SmallPopsMergeIntoALaterPopWithinTwoTenths) {
    const struct {
        float first, second;
        bool merges;
    } cases[] = {{0.08f, 0.15f, false}, {0.08f, 0.1f, true}, {0.12f, 0.05f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        province->pops.DeleteOwnedList();
        MakePop(kPopFarmers, c.first);
        CPop& later = MakePop(kPopFarmers, c.second);
        MakePop(kPopClerks, 0.01f); // another type never merges
        province->popsChanged = true;
        province->MergeSmallPops();
        // The pass clears the flag whether or not it merged anything.
        EXPECT_FALSE(province->popsChanged);
        // The clerks are always counted, so a merge leaves two pops and no merge leaves three. The
        // earlier pop is the one that disappears.
        EXPECT_EQ(province->pops.GetCount(), c.merges ? 2 : 3);
        if (c.merges) {
            EXPECT_NEAR(later.size, c.first + c.second, 1e-6f);
        }
    }
}

TEST_F(ProvincePopsTest, AssimilationScoreAddsUpItsTerms) {
    SetRulingParty(1).citizenshipPolicy = kPolicyFullCitizenship;
    province->continent = 1;
    poptest::g_Today = CDate(0, 2, 1837); // (1837 + 2) % 4 = 3
    CPop& pop = MakePop(kPopFarmers, 0.05f);
    pop.SetCulture(20); // not accepted
    pop.religion = 7;
    CBuilding employer;
    pop.SetEmployer(&employer);
    // size 1, culture 1, continent 2, poor 1, employed 1, full citizenship 2,
    // date 3.
    EXPECT_EQ(province->AssimilationScore(pop, 9), 11);
    // A pop already of the target culture scores five less: 11 - 5 = 6.
    EXPECT_EQ(province->AssimilationScore(pop, 20), 6);
    // The smallest sizes earn 4 points where 0.05 earned 1, which lifts the score from 11 to 14.
    pop.SetSize(0.002f);
    EXPECT_EQ(province->AssimilationScore(pop, 9), 14);
    // The employer is a local of this test while the pop lives on until teardown, so the tie is
    // cut here.
    pop.SetEmployer(nullptr);
}

// The minority pop scores exactly 11 and converts. A farmer pop of the new culture already exists,
// so the two become one of 0.6 + 0.01 = 0.61 and the list drops from three to two; the reference
// to the minority pop must not be used after the step.
TEST_F(ProvincePopsTest, AConvertedPopJoinsAPopOfTheOwnersCultureAndType) {
    SetRulingParty(1).citizenshipPolicy = kPolicyFullCitizenship;
    province->continent = 1;
    poptest::g_Today = CDate(0, 2, 1837);
    CPop& native = MakePop(kPopFarmers, 0.6f);
    CPop& minority = MakePop(kPopFarmers, 0.01f); // scores 2 + 1 + 2 + 1 + 2 + 3
    minority.SetCulture(20);
    minority.religion = 7;
    CPop& clerks = MakePop(kPopClerks, 0.01f); // an accepted culture, no conversion
    clerks.SetCulture(9);
    province->AssimilationStep();
    ASSERT_EQ(province->pops.GetCount(), 2);
    EXPECT_NEAR(native.size, 0.61f, 1e-6f);
    EXPECT_EQ(clerks.culture, 9);

    // Inside a colonial state nobody assimilates.
    CState colony;
    colony.colony = true;
    province->state = &colony;
    CPop& other = MakePop(kPopLabourers, 0.01f);
    other.SetCulture(20);
    province->AssimilationStep();
    EXPECT_EQ(other.culture, 20);
    // The state is a local of this test, so the province must not keep pointing at it.
    province->state = nullptr;
}

TEST_F(ProvincePopsTest, APopConvertsFromTheMarkOfEleven) {
    // The province's terms: continent 1 gives 2, the date (year + month) % 4.
    const struct {
        CDate today;
        float size;
        bool converts;
    } cases[] = {
        {CDate(0, 0, 1837), 0.002f, true},  // 8 + 3 = 11
        {CDate(0, 0, 1836), 0.002f, false}, // 8 + 2 = 10: no pop reaches the mark
        {CDate(0, 2, 1837), 0.05f, false},  // 5 + 5 = 10
        {CDate(0, 2, 1837), 0.01f, true},   // 6 + 5 = 11
    };
    province->continent = 1;
    CBuilding employer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.year * 100 + c.today.month);
        province->pops.DeleteOwnedList();
        // Holds far more than the tested pop, which makes culture 9 the dominant one. Its own
        // religion differs from the country's, which costs it a point.
        MakePop(kPopClerks, 0.5f).religion = 7; // the dominant culture; 7 at most
        // A farmer beside clerks: once converted it finds no pop of its type to join, so the
        // reference stays valid for the check.
        CPop& pop = MakePop(kPopFarmers, c.size);
        pop.SetCulture(20); // not accepted; the owner's religion, poor, employed
        pop.religion = country->religion;
        pop.SetEmployer(&employer);
        poptest::g_Today = c.today;
        province->AssimilationStep();
        EXPECT_EQ(pop.culture, c.converts ? 9 : 20);
        pop.SetEmployer(nullptr);
    }
}

// The walk passes over pops by their size where the size must add to the
// score: at each edge of the size terms and for every need of the size, a pop
// converts exactly where its full score reaches the mark.
TEST_F(ProvincePopsTest, APopConvertsWhereItsScoreReachesTheMarkAtEverySizeEdge) {
    CParty& ruling = SetRulingParty(1);
    province->continent = 1;
    CBuilding employer;
    // Pairs just under and on the edges 0.003, 0.02 and 0.1, then a size well past the last one.
    const float sizes[] = {0.0029f, 0.003f, 0.019f, 0.02f, 0.099f, 0.1f, 0.5f};
    int converted = 0;
    int stayed = 0;
    // Province terms from 2 (no citizenship, (year + month) % 4 = 0) to 7.
    for (const int policy : {0, int{kPolicyFullCitizenship}}) {
        // In January the four years give a date term of 0, 1, 2 and 3, since 1836 divides by four.
        for (int year = 1836; year < 1840; ++year) {
            for (const float size : sizes) {
                for (const bool sameReligion : {true, false}) {
                    SCOPED_TRACE(testing::Message() << policy << " " << year << " " << size << " "
                                                    << sameReligion);
                    ruling.citizenshipPolicy = policy;
                    poptest::g_Today = CDate(0, 0, year);
                    province->pops.DeleteOwnedList();
                    // Larger than the biggest tested size of 0.5, so culture 9 is dominant in each
                    // combination.
                    MakePop(kPopClerks, 0.6f).religion = 7; // culture 9 dominates
                    CPop& pop = MakePop(kPopFarmers, size);
                    pop.SetCulture(20); // not accepted
                    pop.religion = sameReligion ? country->religion : 7;
                    pop.SetEmployer(&employer);
                    // Read before the step, because a converted pop is of the dominant culture and
                    // would then score five less.
                    const bool converts = province->AssimilationScore(pop, 9) >= 11;
                    province->AssimilationStep();
                    EXPECT_EQ(pop.culture, converts ? 9 : 20);
                    ++(converts ? converted : stayed);
                    pop.SetEmployer(nullptr);
                }
            }
        }
    }
    // Both outcomes must occur often enough, or the comparison above could pass without testing
    // anything.
    EXPECT_GT(converted, 10);
    EXPECT_GT(stayed, 10);
    province->pops.DeleteOwnedList();
}

// The first pop converts and the totals turn over: culture 20 falls to 0.05 and culture 9 rises to
// 0.051. If the step worked out the dominant culture again at that point, the second pop would
// lose its deduction, score 13 and convert too.
TEST_F(ProvincePopsTest, AssimilationTakesTheDominantCultureOfThePopsBeforeTheWalk) {
    // Country 141 adds one to the province's terms: 2 + 1 + 2 + 3 = 8.
    CCountry great(141);
    great.cultures->Add(9);
    SetRulingParty(1).citizenshipPolicy = kPolicyFullCitizenship;
    // The party made for the fixture's country serves this one as well, so both share its full
    // citizenship.
    great.rulingPartyObject = party.get();
    province->owner = &great;
    province->controller = &great;
    province->continent = 1;
    poptest::g_Today = CDate(0, 2, 1837);
    CBuilding employer;
    // Culture 20 is dominant (0.052 against 0.049) until the first pop of it
    // converts; the second stays of it although culture 9 then holds more.
    CPop& first = MakePop(kPopFarmers, 0.002f); // 16 - 5 = 11
    first.SetCulture(20);
    first.religion = great.religion;
    first.SetEmployer(&employer);
    CPop& second = MakePop(kPopFarmers, 0.05f); // 13 - 5 = 8
    second.SetCulture(20);
    second.religion = great.religion;
    second.SetEmployer(&employer);
    CPop& clerks = MakePop(kPopClerks, 0.049f); // 10
    clerks.religion = great.religion;
    province->AssimilationStep();
    EXPECT_EQ(first.culture, 9);
    EXPECT_EQ(second.culture, 20);
    EXPECT_EQ(clerks.culture, 9);
    EXPECT_EQ(province->pops.GetCount(), 3);
    first.SetEmployer(nullptr);
    second.SetEmployer(nullptr);
    // The pops go first, then the province's links to the local country, so nothing is left
    // pointing at objects that end with this test.
    province->pops.DeleteOwnedList();
    province->owner = nullptr;
    province->controller = nullptr;
}

// ---- Growth and splitting -----------------------------------------------------------

TEST_F(ProvincePopsTest, GrowthRateTable) {
    CBuilding building;
    // Without an owner the rate is the base of 0.0005, whatever the rest says. With one, a
    // building adds 0.005, health care at level 3 adds 0.002, ten points of life above 30 add
    // 0.008, and 20 units of goods 10 add 0.001, while goods 13 add nothing.
    const struct {
        bool owner, building;
        int healthCare, life, goods, amount;
        float rate;
    } cases[] = {
        {false, true, 4, 50, 9, 100, 0.0005f},
        {true, false, 0, 30, 0, 0, 0.0005f},
        {true, true, 0, 30, 0, 0, 0.0055f},
        {true, true, 3, 30, 0, 0, 0.0075f},
        {true, false, 0, 40, 0, 0, 0.0085f},
        {true, false, 0, 30, 10, 20, 0.0015f},
        {true, false, 0, 30, 13, 20, 0.0005f},
    };
    for (const auto& c : cases) {
        province->owner = c.owner ? country.get() : nullptr;
        province->resourceBuilding = c.building ? &building : nullptr;
        country->welfare[WELFARE_HEALTH_CARE] = c.healthCare;
        province->lifeSustainability = c.life;
        province->goods = c.goods;
        province->amount = c.amount;
        EXPECT_NEAR(province->GrowthRate(), c.rate, 1e-7f)
            << c.owner << c.building << c.healthCare << " " << c.life << " " << c.goods;
    }
    province->resourceBuilding = nullptr;
}

// The yearly rate is spread over twelve months, so r = 3 gives 1 + 3 / 12 = 1.25 and 0.96 grows to
// 1.2. That is over 1, so a quarter, 0.3, becomes a new pop at the head of the list and 0.9 stays.
// Growth counts the gain before the split: 1.2 - 0.96 = 0.24.
TEST_F(ProvincePopsTest, APopGrowingAboveOneSplitsAQuarterToTheFront) {
    SetRulingParty(1);
    CPop& pop = MakePop(kPopCraftsmen, 0.96f);
    pop.SetMilitancy(3.0f);
    pop.ideology = 4;
    pop.dominantIssue = 7;
    // Measured first and subtracted below, so the total rate comes out at 3 whatever the
    // province's own rate is.
    const float r0 = province->GrowthRate();
    country->popGrowthMod = 1.0f + 3.0f - r0; // r = 3: x 1.25 a month
    province->GrowPops();
    auto pops = Pops();
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_EQ(pops[1], &pop);
    EXPECT_NEAR(pop.size, 0.9f, 1e-5f);
    EXPECT_NEAR(pops[0]->size, 0.3f, 1e-5f);
    EXPECT_EQ(pops[0]->type, kPopCraftsmen);
    EXPECT_EQ(pops[0]->ideology, 4);
    EXPECT_EQ(pops[0]->dominantIssue, 7);
    EXPECT_FLOAT_EQ(pops[0]->militancy, 3.0f);
    EXPECT_NE(pops[0]->GetId(), pop.GetId());
    EXPECT_NEAR(province->monthlyGrowth, 0.24f, 1e-5f);
    EXPECT_TRUE(province->popsChanged);
}

TEST_F(ProvincePopsTest, TheLastPopNeverVanishesButOthersDo) {
    CPop& last = MakePop(kPopFarmers, 0.00001f);
    // Brings the rate to about -21, a monthly factor near -0.75, so sizes go below zero. The only
    // pop left is then held at 0.0001 instead of being removed.
    country->popGrowthMod = -20.0f; // shrinking fast
    province->GrowPops();
    ASSERT_EQ(province->pops.GetCount(), 1);
    EXPECT_FLOAT_EQ(last.size, 0.0001f);

    MakePop(kPopClerks, 0.5f);
    province->GrowPops(); // both shrink below zero; the first goes
    EXPECT_EQ(province->pops.GetCount(), 1);
    // The pop may be gone by now, so its address is compared and the object is not read.
    EXPECT_FALSE(province->pops.Contains(&last));
}

// Splitting on command works below size 1 as well: 0.8 becomes 0.6 and a new pop of 0.2 goes to
// the front. Unlike growth, which sets the changed flag, the command leaves it cleared.
TEST_F(ProvincePopsTest, SplitPopCommandKeepsThreeQuarters) {
    MakePop(kPopFarmers, 0.2f);
    CPop& pop = MakePop(kPopClerks, 0.8f);
    province->popsChanged = true;
    province->SplitPop(&pop);
    auto pops = Pops();
    ASSERT_EQ(pops.size(), 3u);
    EXPECT_FLOAT_EQ(pop.size, 0.6f);
    EXPECT_FLOAT_EQ(pops[0]->size, 0.2f);
    EXPECT_EQ(pops[0]->type, kPopClerks);
    EXPECT_FALSE(province->popsChanged);
    // A pop of another province is refused.
    CPop stranger(kPopClerks);
    stranger.SetSize(0.5f);
    province->SplitPop(&stranger);
    EXPECT_EQ(province->pops.GetCount(), 3);
}

// The pop tied to the destroyed unit loses a full point of militancy, its consciousness stops at
// 0, and the tie is cut. The other pop here loses only a quarter point and keeps its
// consciousness.
TEST_F(ProvincePopsTest, CalmingAfterARebelUnitIsDestroyed) {
    const CObjectId division(5297, 4);
    CPop& rebel = MakePop(kPopLabourers);
    rebel.SetMilitancy(9.0f);
    rebel.SetConsciousness(0.5f);
    rebel.rebelUnit = division;
    CPop& angry = MakePop(kPopFarmers);
    angry.SetMilitancy(6.0f);
    angry.SetConsciousness(5.0f);
    province->CalmPopById(division);
    EXPECT_FLOAT_EQ(rebel.militancy, 8.0f);
    EXPECT_FLOAT_EQ(rebel.consciousness, 0.0f);
    EXPECT_TRUE(rebel.rebelUnit.IsNull());
    EXPECT_FLOAT_EQ(angry.militancy, 5.75f);
    EXPECT_FLOAT_EQ(angry.consciousness, 5.0f);
}

// ---- Capitalist investment ----------------------------------------------------------------

struct InvestmentLog {
    int railroads = 0;
    int expansions = 0;
    std::vector<int> factories; // building types
    int notices = 0;
    int newTargets = 0;
};
InvestmentLog g_Log;

// Adds recorders for what investment would post or show, a laissez-faire ruling party, and
// permission to build type 25, the default target. The log is global because the recorders capture
// nothing.
class CapitalistInvestmentTest : public ProvincePopsTest {
protected:
    void SetUp() override {
        // Runs first because it resets the hooks, which would wipe out recorders installed
        // earlier.
        ProvincePopsTest::SetUp();
        g_Log = {};
        CProvinceHooks& h = ProvinceHooks();
        // Answering false means that no railroad was started, which makes the step ask a second
        // time.
        h.buildRailroad = [](CCountry&) {
            ++g_Log.railroads;
            return false;
        };
        h.postExpandBuilding = [](CCountry&, CBuilding&) { ++g_Log.expansions; };
        h.postBuildFactory = [](CCountry&, int type, int) { g_Log.factories.push_back(type); };
        h.showCapitalistFactory = [](CCountry&, int, CProvince&) { ++g_Log.notices; };
        // Moves the pop to type 30, so a test can tell a new choice from the starting target of
        // 25.
        h.chooseInvestmentTarget = [](CPop* pop, CCountry*) {
            ++g_Log.newTargets;
            pop->investmentTarget = 30;
        };
        SetRulingParty(1).economicPolicy = kPolicyLaissezFaire;
        Economy().factoryMinPriceLaissezFaire = 200.0f;
        Economy().factoryMinPriceInterventionism = 400.0f;
        Economy().factoryExtraCost = 0.0f;
        country->allowedBuildings[25] = true;
    }

    // The size of 0.5 enters the threshold, which is the minimum price times (2 - size): 200 x 1.5
    // = 300 under laissez-faire and 400 x 1.5 = 600 under interventionism.
    CPop& Capitalist(float cash, int target = 25) {
        CPop& pop = MakePop(kPopCapitalists, 0.5f);
        pop.SetCash(cash);
        pop.investmentTarget = target;
        return pop;
    }
};

TEST_F(CapitalistInvestmentTest, ThresholdComesFromTheOwnersRulingParty) {
    // The local player's country plans its economy; the owner does not.
    CCountry local(8);
    CParty planned;
    planned.economicPolicy = kPolicyPlannedEconomy;
    local.rulingPartyObject = &planned;
    SetControllerKind(8, CONTROLLER_LOCAL_HUMAN);
    SetControllerKind(country->GetIndex(), CONTROLLER_REMOTE_HUMAN);

    // Threshold 200 x (2 - 0.5) = 300; cash 302 has integer part 302 % 3 = 2.
    CPop& pop = Capitalist(302.0f);
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.factories, std::vector<int>{25});
    EXPECT_EQ(g_Log.notices, 0); // not played here
    // Building a factory leaves the pop a tenth of its cash, after which it picks its next target.
    EXPECT_NEAR(pop.cash, 30.2f, 1e-3f);
    EXPECT_EQ(pop.investmentTarget, 30);

    // Under interventionism 302 is not enough.
    party->economicPolicy = kPolicyInterventionism;
    CPop& second = Capitalist(302.0f);
    province->CapitalistInvestment();
    EXPECT_FLOAT_EQ(second.cash, 302.0f);
    // A planned economy never invests.
    party->economicPolicy = kPolicyPlannedEconomy;
    second.SetCash(99999.0f);
    province->CapitalistInvestment();
    EXPECT_FLOAT_EQ(second.cash, 99999.0f);
}

// The remainder of the whole cash by three picks the kind of investment: 400 leaves 1 for a
// railroad, 401 leaves 2 for a factory. A railroad leaves the pop a fifth of its cash and does not
// touch its target.
TEST_F(CapitalistInvestmentTest, CashDecidesBetweenRailroadsAndFactories) {
    CPop& railroad = Capitalist(400.0f); // 400 % 3 = 1
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.railroads, 2); // a second try when the first found nothing
    EXPECT_NEAR(railroad.cash, 80.0f, 1e-3f);
    EXPECT_TRUE(g_Log.factories.empty());
    EXPECT_EQ(railroad.investmentTarget, 25);

    // Own country: the notice is shown too.
    CPop& factory = Capitalist(401.0f);
    // The first pop takes no part this time: its 80 is below the threshold of 300.
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.factories, std::vector<int>{25});
    EXPECT_EQ(g_Log.notices, 1);
    EXPECT_NEAR(factory.cash, 40.1f, 1e-3f);
}

TEST_F(CapitalistInvestmentTest, ExpandsAStaffedFactoryOfTheTargetType) {
    CState state;
    province->state = &state;
    auto* factory = new CBuilding();
    factory->SetType(25);
    state.factories.AddTail(factory);
    CPop workers[4] = {CPop(kPopCraftsmen), CPop(kPopCraftsmen), CPop(kPopCraftsmen),
                       CPop(kPopCraftsmen)};
    // The four craftsmen make the factory count as staffed, so the step enlarges it instead of
    // ordering a new one.
    for (CPop& w : workers) factory->workers.AddTail(&w);
    Capitalist(401.0f);
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.expansions, 1);
    EXPECT_TRUE(g_Log.factories.empty());
    // The workers are on the stack, so the factory's list is emptied without deleting them.
    factory->workers.RemoveAll();
    province->state = nullptr;
}

// One factory of the type already under way makes the first pop choose again and ends the step for
// the whole province, so the second pop is not even looked at.
TEST_F(CapitalistInvestmentTest, PendingFactoriesAndBansStopTheStep) {
    CPop& first = Capitalist(401.0f);
    CPop& second = Capitalist(401.0f);
    country->buildingsUnderConstruction[25] = 1;
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.newTargets, 1); // the first chose anew and the step ended
    EXPECT_EQ(first.investmentTarget, 30);
    EXPECT_EQ(second.investmentTarget, 25);
    EXPECT_FLOAT_EQ(second.cash, 401.0f);

    country->buildingsUnderConstruction[25] = 0;
    country->allowedBuildings[25] = false;
    province->CapitalistInvestment();
    EXPECT_FLOAT_EQ(second.cash, 401.0f); // may not build that type
    EXPECT_TRUE(g_Log.factories.empty());
}

// Posting is kept to one machine so that an order is not given twice, while the cash and the
// targets change everywhere so that all machines hold the same pops.
TEST_F(CapitalistInvestmentTest, OnlyTheSimulationMachinePostsButAllMachinesChangeThePops) {
    MessageHooks().isSimulationAllowed = [] { return false; };
    CPop& railroad = Capitalist(400.0f);
    CPop& factory = Capitalist(401.0f);
    province->CapitalistInvestment();
    EXPECT_EQ(g_Log.railroads, 0);
    EXPECT_TRUE(g_Log.factories.empty());
    EXPECT_EQ(g_Log.notices, 1); // the local notice still shows
    EXPECT_NEAR(railroad.cash, 80.0f, 1e-3f);
    EXPECT_NEAR(factory.cash, 40.1f, 1e-3f);
    EXPECT_EQ(factory.investmentTarget, 30);
}

// ---- The hooks reach the steps --------------------------------------------------------------

TEST_F(ProvincePopsTest, TheMonthStepGrowsThePops) {
    CPop& pop = MakePop(kPopFarmers, 0.5f);
    // Message 24 is the month's step, here addressed to the province through its object id.
    CCatalogueEvent month(24, CObjectId(4, 1), 0, 48);
    province->owner = nullptr; // no resource building is made for it
    province->HandleMessage(&month);
    // An unowned province grows at the base rate of 0.0005 a year, of which one month takes a
    // twelfth.
    EXPECT_NEAR(pop.size, 0.5f * (0.0005f / 12.0f + 1.0f), 1e-7f);
}

} // namespace

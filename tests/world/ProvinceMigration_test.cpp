/*
 * Builds a small world of two countries and three provinces and checks who moves between them,
 * where to and how many. A test calls MakeWorld, adds pops, then runs Emigrate, MigrateInternally
 * or a day message on province 17. The move leaves a record in the source province
 * (migrationTarget, migrationType, migrationAmount), and the people themselves turn up in the
 * destination's pop list. Tests compare both, so a record without a transfer fails as well. The
 * scoring and tooltip tests skip the move and work on hand-made lists and records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// The currentDate hook hands out this variable's address, so assigning to it changes the day
// without installing the hook again.
CDate g_Today;

// Two countries on one continent: home (capital 17, provinces 17 and 18)
// and abroad (capital 40). Province 18 has a farm with room; province 40
// lies in a colonial state, which draws settlers.
class MigrationTest : public ::testing::Test {
protected:
    // Two tests call this again for each case, on top of the run the framework has already made,
    // so it clears the countries and counters itself and must bear being repeated without a
    // TearDown between.
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetProvinceHooks();
        ResetMessageHooks();
        DestroyAllCountries();
        ResetPlayerAssignments();
        ResetPopIdCounter();
        CreateProvinceArray();
        g_Today = CDate(0, 0, 1880);
        MessageHooks().currentDate = [] { return &g_Today; };
    }
    void TearDown() override {
        // The state lists province 40 and points at abroad, so it goes while both still exist.
        // Left to the fixture's destructor it would outlive them.
        colony.reset();
        DestroyProvinceArray();
        DestroyAllCountries();
        ResetPlayerAssignments();
        ResetProvinceHooks();
        ResetMessageHooks();
        ResetPopIdCounter();
        platform::setGameFolder({});
    }

    // Needs SetUp to have run. Both countries get culture 9 and a party of ideology 2, the same
    // values AddPop uses, so a pop is neither a minority nor at odds with its government until a
    // test changes one side. The countries point at party objects inside the fixture, which
    // outlive them because TearDown destroys the countries first.
    void MakeWorld(int homeIndex = 5, int abroadIndex = 7) {
        home = CCountry::Create(homeIndex);
        abroad = CCountry::Create(abroadIndex);
        home->cultures->Add(9);
        abroad->cultures->Add(9);
        homeParty.ideology = 2;
        abroadParty.ideology = 2;
        home->rulingPartyObject = &homeParty;
        abroad->rulingPartyObject = &abroadParty;
        Own(17, home);
        Own(18, home);
        Own(40, abroad);
        home->capital = 17;
        abroad->capital = 40;
        auto* farm = new CBuilding();
        farm->SetType(7);
        GetProvince(18)->resourceBuilding = farm;
        colony = std::make_unique<CState>();
        colony->colony = true;
        colony->owner = abroad;
        colony->AddProvince(GetProvince(40));
    }
    // The day steps are spread by number, so it has to match the id.
    static void Own(int id, CCountry* c) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        p->SetOwner(c);
        p->SetController(c);
    }
    // The defaults add nothing to the wish to leave: accepted culture, the ruling ideology, and
    // cash of 5, since a pop without cash wants to go more. The reference stays usable after the
    // move because the source pop shrinks in place.
    static CPop& AddPop(int province, int type, float size, int culture = 9) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->religion = 1;
        pop->ideology = 2;
        pop->SetSize(size);
        pop->SetCash(5.0f);
        pop->AssignNewId();
        GetProvince(province)->AddPop(pop);
        return *pop;
    }
    // A clergyman of the given desire ingredients in province 17, beside a
    // content aristocrat.
    CPop& Emigrant(float militancy, float life, float cash) {
        // Nobody leaves a province with a single pop, so the aristocrat is there to make a move
        // possible.
        AddPop(17, kPopAristocrats, 0.3f);
        CPop& pop = AddPop(17, kPopClergymen, 0.5f);
        pop.SetMilitancy(militancy);
        pop.lifeSatisfaction = life;
        pop.SetCash(cash);
        return pop;
    }
    static float Total(std::initializer_list<int> ids) {
        float sum = 0.0f;
        for (int id : ids) sum += GetProvince(id)->TotalPopSize();
        return sum;
    }

    CCountry* home = nullptr;
    CCountry* abroad = nullptr;
    CParty homeParty;
    CParty abroadParty;
    std::unique_ptr<CState> colony;
};

// The 1862 pair differs in cash alone: 9 stays below 9.25, while the extra 1 lifts it to 10 and
// over. In 1857 the same 10 still falls short of 10.25.
TEST_F(MigrationTest, EmigrationThresholdFallsWithTheYears) {
    // Militancy 10 gives 5; (2 - 0.2) x 5 = 9, and a pop without cash adds 1.
    const struct {
        int year;
        float cash;
        bool moves;
    } cases[] = {
        {1849, 0.0f, false}, // 10 against 5 + 7.25
        {1849, 5.0f, false}, // 9 against 12.25
        {1862, 5.0f, false}, // 9 against 2 + 7.25
        {1862, 0.0f, true},  // 10 against 9.25
        {1857, 0.0f, false}, // 10 against 3 + 7.25
        {1877, 5.0f, true},  // 9 against 1.5 + 7.25
        {1880, 5.0f, true}, // 9 against 7.25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " cash " << c.cash);
        SetUp();
        MakeWorld();
        // Has to follow SetUp, which puts the date back to 1880.
        g_Today = CDate(0, 0, c.year);
        CPop& pop = Emigrant(10.0f, 0.2f, c.cash);
        GetProvince(17)->Emigrate();
        // A target of 0 means that no move took place.
        EXPECT_EQ(GetProvince(17)->migrationTarget, c.moves ? 40 : 0);
        EXPECT_EQ(GetProvince(40)->GetPopCount(), c.moves ? 1 : 0);
        EXPECT_FLOAT_EQ(pop.size + GetProvince(40)->TotalPopSize(), 0.5f);
        TearDown();
    }
}

// A desire of 12 moves 12 / 10000 = 0.0012. For home countries 15 and 11 the expected 0.001 stands
// for 10, which is (2 - 0) x 5 without the factor 1.2 of the clash. In 1880 both lie above the
// threshold of 7.25.
TEST_F(MigrationTest, EmigrantsMoveATenThousandthOfTheirDesire) {
    const struct {
        int homeIndex;
        float amount;
    } cases[] = {{5, 0.0012f}, {15, 0.001f}, {11, 0.001f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.homeIndex);
        SetUp();
        MakeWorld(c.homeIndex);
        homeParty.ideology = 5; // a clash with the pop's ideology 1
        // 10 x 0.5 = 5, x (2 x 0.1 + 1) = 6; (2 - 0) x 6 = 12.
        CPop& pop = Emigrant(10.0f, 0.0f, 5.0f);
        pop.ideology = 1;
        pop.SetConsciousness(2.0f);
        GetProvince(17)->Emigrate();
        const CProvince* p = GetProvince(17);
        EXPECT_EQ(p->migrationTarget, 40);
        EXPECT_EQ(p->migrationType, kPopClergymen);
        EXPECT_NEAR(p->migrationAmount, c.amount, 1e-6f);
        EXPECT_NEAR(pop.size, 0.5f - c.amount, 1e-6f);
        ASSERT_EQ(GetProvince(40)->GetPopCount(), 1);
        const CPop* arrived = GetProvince(40)->pops.First()->value;
        EXPECT_EQ(arrived->type, kPopClergymen);
        EXPECT_EQ(arrived->ideology, 1);
        EXPECT_FLOAT_EQ(arrived->militancy, 5.0f); // capped
        // This flag makes the next day step merge small pops, so arrivals have to set it.
        EXPECT_TRUE(GetProvince(40)->popsChanged);
        TearDown();
    }
}

TEST_F(MigrationTest, ADestinationPopFillsUpToOneAndTheRestFormsANewPop) {
    MakeWorld();
    // Culture 12 is accepted abroad but not at home, which makes the pop a minority there.
    abroad->cultures->Add(12);
    home->minorityEmigration = 9.0f;
    homeParty.ideology = 5;
    // A minority: 5 x 2 x (9 + 1) = 100, clash x 2 = 200 -> 0.02 moves.
    CPop& pop = Emigrant(10.0f, 1.0f, 5.0f);
    pop.SetCulture(12);
    pop.ideology = 1;
    pop.SetConsciousness(10.0f);
    // Same type and culture as the emigrant but ideology 2 against 1, and it still takes people
    // in. It has room for 0.01 of the 0.02.
    CPop& settled = AddPop(40, kPopClergymen, 0.99f, 12);
    GetProvince(17)->Emigrate();
    EXPECT_NEAR(GetProvince(17)->migrationAmount, 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(settled.size, 1.0f);
    ASSERT_EQ(GetProvince(40)->GetPopCount(), 2);
    const CPop* fresh = GetProvince(40)->pops.Last()->value;
    EXPECT_NEAR(fresh->size, 0.01f, 1e-6f);
    EXPECT_EQ(fresh->culture, 12);
    EXPECT_FLOAT_EQ(fresh->consciousness, 5.0f); // capped for emigrants
}

TEST_F(MigrationTest, NobodyLeavesAProvinceWithASinglePop) {
    MakeWorld();
    CPop& pop = AddPop(17, kPopFarmers, 0.5f);
    pop.SetMilitancy(10.0f);
    pop.lifeSatisfaction = 0.0f;
    pop.everydaySatisfaction = 0.0f;
    CProvince* p = GetProvince(17);
    p->Emigrate();
    p->MigrateInternally();
    EXPECT_EQ(p->migrationTarget, 0);
    EXPECT_EQ(p->migrationType, CProvince::kNoMigrationType);
    EXPECT_FLOAT_EQ(pop.size, 0.5f);
}

// Moves within the country take a thousandth of the desire, ten times the share of emigration: 7
// gives 0.007. MakeWorld puts no building in province 17, so the farmer there has no job. Of the
// 0.007, 0.003 fills the farmers from 0.497 to 0.5 and 0.004 is left over.
TEST_F(MigrationTest, UnhappyJoblessWorkersMoveToAFarmAtHome) {
    MakeWorld();
    AddPop(17, kPopAristocrats, 0.3f);
    CPop& pop = AddPop(17, kPopFarmers, 0.5f);
    pop.SetCash(0.0f);
    // 0.5 farmer + 6 without a job + 0.5 without cash = 7.
    CPop& there = AddPop(18, kPopFarmers, 0.497f);
    GetProvince(17)->MigrateInternally();
    const CProvince* p = GetProvince(17);
    EXPECT_EQ(p->migrationTarget, 18);
    EXPECT_EQ(p->migrationType, kPopFarmers);
    EXPECT_NEAR(p->migrationAmount, 0.007f, 1e-6f);
    // The farmers there fill up to 0.5; the rest forms a new pop.
    EXPECT_NEAR(there.size, 0.5f, 1e-6f);
    ASSERT_EQ(GetProvince(18)->GetPopCount(), 2);
    EXPECT_NEAR(GetProvince(18)->pops.Last()->value->size, 0.004f, 1e-6f);
    EXPECT_NEAR(pop.size, 0.493f, 1e-6f);
    EXPECT_NEAR(GetProvince(18)->NetMigration(), 0.007f, 1e-6f);
    EXPECT_NEAR(GetProvince(17)->NetMigration(), -0.007f, 1e-6f);
}

// The desire of about 2.67 is too small to move anyone, even with both satisfactions at zero. Cash
// of 5 keeps the extra for poverty out of it.
TEST_F(MigrationTest, AContentProvinceStaysPut) {
    MakeWorld();
    AddPop(17, kPopAristocrats, 0.3f);
    CPop& pop = AddPop(17, kPopClergymen, 0.5f);
    pop.lifeSatisfaction = 0.0f; // 4 x 2/3 for a pop that is not a jobless worker
    pop.everydaySatisfaction = 0.0f;
    GetProvince(17)->MigrateInternally();
    EXPECT_EQ(GetProvince(17)->migrationTarget, 0);
    EXPECT_FLOAT_EQ(pop.size, 0.5f);
}

// The score call returns the id of the chosen province, or 0 when none will do. Each obstacle is
// undone before the next one is tried, so a 0 has a single cause.
TEST_F(MigrationTest, TargetScoreSkipsOverseasAndJoblessDestinations) {
    MakeWorld();
    CProvince* s = GetProvince(17);
    CPop& farmer = AddPop(17, kPopFarmers, 0.5f);
    CList<int> list;
    list.AddTail(18);
    EXPECT_EQ(s->ScoreMigrationTarget(list, farmer, nullptr, false, false), 18);
    // Overseas land is no destination from the old continents.
    GetProvince(18)->continent = 2;
    EXPECT_EQ(s->ScoreMigrationTarget(list, farmer, nullptr, false, false), 0);
    GetProvince(18)->continent = 0;
    // A bad home province weighs on every score.
    s->lifeSustainability = 30;
    EXPECT_EQ(s->ScoreMigrationTarget(list, farmer, nullptr, false, false), 0);
    s->lifeSustainability = 35;
    // Craftsmen looking for work find no factory and need a job.
    CPop& craftsman = AddPop(17, kPopCraftsmen, 0.5f);
    bool needsJob = false;
    EXPECT_EQ(s->ScoreMigrationTarget(list, craftsman, &needsJob, true, true), 18);
    EXPECT_TRUE(needsJob);
    // The previous call left needsJob true, so this also checks that the call clears it.
    EXPECT_EQ(s->ScoreMigrationTarget(list, craftsman, &needsJob, false, false), 0);
    EXPECT_FALSE(needsJob);
}

TEST_F(MigrationTest, TooltipListsArrivalsAndTheOwnMove) {
    MakeWorld();
    EXPECT_EQ(GetProvince(18)->MigrationTooltip(), "");
    // Only the records are filled in and no pop moves: the tooltip finds arrivals by looking for
    // provinces whose target is 18. Sizes are shown times 100000, so 0.007 reads 700.
    GetProvince(17)->migrationTarget = 18;
    GetProvince(17)->migrationAmount = 0.007f;
    GetProvince(17)->migrationType = kPopFarmers;
    GetProvince(18)->migrationTarget = 40;
    GetProvince(18)->migrationAmount = 0.001f;
    GetProvince(18)->migrationType = kPopFarmers;
    const std::string text = GetProvince(18)->MigrationTooltip();
    const std::string farmers = PopTypeName(kPopFarmers) ? PopTypeName(kPopFarmers) : "";
    EXPECT_EQ(text, std::string(GetProvince(17)->GetName()) + " : 700 " + farmers + "\n> " +
                        GetProvince(40)->GetName() + " : 100 " + farmers + "\n");
}

// Province 17 moves people twice a month: within the country on day 2 and
// abroad on day 17 (17 % 15 == 2, 17 % 30 == 17).
TEST_F(MigrationTest, Province17MovesOnDays2And17) {
    MakeWorld();
    auto* farm = new CBuilding();
    farm->SetType(7);
    GetProvince(17)->resourceBuilding = farm; // its labourers become farmers
    AddPop(17, kPopAristocrats, 0.3f);
    CPop& pop = AddPop(17, kPopLabourers, 0.5f);
    pop.SetMilitancy(10.0f);
    pop.lifeSatisfaction = 0.0f;
    pop.everydaySatisfaction = 0.0f;
    pop.SetCash(0.0f);
    // No month message is sent below, so pops do not grow and the total may differ only by
    // rounding.
    const float before = Total({17, 18, 40});
    std::vector<std::pair<int, int>> moves; // day, target
    for (int day = 0; day < 30; ++day) {
        g_Today = CDate(day, 3, 1880);
        CProvince* p = GetProvince(17);
        // With -1 a day that never touched the record differs from one that looked and found no
        // target, which would leave 0 and show up in the list as an extra entry.
        p->migrationTarget = -1;
        CCatalogueEvent message(23, CObjectId(kIdTypeProvince, 17), 0, 48);
        p->HandleMessage(&message);
        if (p->migrationTarget != -1) moves.push_back({day, p->migrationTarget});
    }
    const std::vector<std::pair<int, int>> expected = {{2, 18}, {17, 40}};
    EXPECT_EQ(moves, expected);
    EXPECT_NEAR(Total({17, 18, 40}), before, 1e-5f);
}

} // namespace

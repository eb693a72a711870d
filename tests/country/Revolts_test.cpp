// Revolt rolls and rising units, defections, released nations, handed-over
// provinces, the break-up of a country whose capital the rebels hold, and the
// monthly political events.
#include "RevoltFixture.h"

#include "core/CommandEvents.h"
#include "core/Scheduler.h"
#include "country/CommandHandlers.h"
#include "country/Revolts.h"
#include "military/UnitModel.h"
#include "world/Party.h"

namespace {

using namespace revolt_test;

constexpr int kMsgCreateUnit = 100;
constexpr int kSlotCreateArmy = 117;
constexpr int kSlotCreateDivision = 120;
constexpr int kSlotAttachDivision = 121;
constexpr int kSlotCountryBroken = 38;
constexpr int kSlotCreateCountry = 135;
constexpr int kSlotControl = 94;
constexpr int kSlotOwner = 95;

class RevoltTest : public RevoltFixture {
protected:
    void SetUp() override {
        RevoltFixture::SetUp();
        Record({kSlotCreateArmy, kSlotCreateDivision, kSlotAttachDivision, kSlotCountryBroken, kSlotCreateCountry,
                kSlotControl, kSlotOwner});
    }
    // Province 10 of country 1 with revolt risk 30 and one restless farmer.
    CProvince* RiskyProvince() {
        CProvince* p = Province(10, &C(1), &C(1));
        p->revoltFactor = 12.0f;
        pop = AddPop(p, 7, 0.5f, 9.5f);
        return p;
    }
    // Risings in n rolls (the pop's raised unit forgotten after each).
    int Risings(CProvince* p, int n) {
        const size_t before = SeenWithId(kMsgCreateUnit).size();
        for (int k = 0; k < n; ++k) {
            pop->SetRaisedUnit(kNullId);
            CheckProvinceRevolt(C(1), *p);
            GetScheduler().RunDue();
        }
        return int(SeenWithId(kMsgCreateUnit).size() - before);
    }
    CPop* pop = nullptr;
};

TEST_F(RevoltTest, RiskThirtyRisesThirtyTimesInThreeThousandForAPlayerAndSixThousandForTheComputer) {
    CProvince* p = RiskyProvince();
    ASSERT_EQ(int(p->RevoltRisk()), 30);
    EXPECT_EQ(RevoltDenominator(*p, 1), 6000);
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(RevoltDenominator(*p, 1), 3000);
    // 60000 rolls: 600 risings expected for the player, 300 for the computer.
    const int human = Risings(p, 60000);
    EXPECT_NEAR(human, 600, 90);
    SetControllerKind(1, CONTROLLER_COMPUTER);
    const int computer = Risings(p, 60000);
    EXPECT_NEAR(computer, 300, 60);
    // Without an owner the range is 3000 whoever runs the roll.
    p->SetOwner(nullptr);
    EXPECT_EQ(RevoltDenominator(*p, 1), 3000);
}

TEST_F(RevoltTest, NoPopRisesWhenAllHaveRaisedUnitsOrNoRisk) {
    CProvince* p = RiskyProvince();
    p->revoltFactor = 40.0f; // risk 100
    pop->SetRaisedUnit(CObjectId(5297, 1));
    CPop* calm = AddPop(p, 8, 0.5f, 0.0f);
    // A calm, accepted pop in its owner's province carries no risk.
    ASSERT_EQ(calm->GetRevoltRisk(C(1), p), 0.0f);
    EXPECT_EQ(FindRisingPop(C(1), *p), nullptr);
    for (int k = 0; k < 200; ++k) CheckProvinceRevolt(C(1), *p);
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(kMsgCreateUnit).empty());
    // The first of the most restless pops rises.
    pop->SetRaisedUnit(kNullId);
    CPop* second = AddPop(p, 8, 0.5f, 9.5f);
    EXPECT_EQ(FindRisingPop(C(1), *p), pop);
    pop->SetRaisedUnit(CObjectId(5297, 1));
    EXPECT_EQ(FindRisingPop(C(1), *p), second);
}

struct RisingCase {
    int popType;
    int unitType;
    int quality;
    float size;
    bool computer;
    float strength;
};

class RisingUnitTest : public RevoltTest, public ::testing::WithParamInterface<RisingCase> {};

TEST_P(RisingUnitTest, TheUnitFollowsThePopType) {
    const RisingCase& k = GetParam();
    CProvince* p = Province(10, &C(1), &C(1));
    CPop* rising = AddPop(p, k.popType, k.size, 9.5f);
    SetControllerKind(1, k.computer ? CONTROLLER_COMPUTER : CONTROLLER_LOCAL_HUMAN);
    const CObjectId division = RaiseRebelUnit(C(1), *rising, Rebels(), *p);
    GetScheduler().RunDue();
    const std::vector<Seen> created = SeenWithId(kMsgCreateUnit);
    ASSERT_EQ(created.size(), 1u);
    const Seen& m = created[0];
    EXPECT_EQ(m.country, kCountryRebels);
    EXPECT_EQ(m.Int(28), k.unitType);
    EXPECT_EQ(m.Int(44), k.quality);
    EXPECT_EQ(m.Int(36), 10);
    EXPECT_FLOAT_EQ(m.Float(56), k.strength);
    EXPECT_EQ(m.Byte(68), 0); // the rebels' own units are not partisans
    // The message names the pop; its handler marks the pop on every machine.
    EXPECT_EQ(m.Int(64), rising->GetId().id);
    EXPECT_TRUE(rising->rebelUnit.IsNull());
    EXPECT_EQ(m.Int(24), division.id);
    // The army is made, then the division moves into it.
    ASSERT_EQ(SeenWithId(96).size(), 1u);
    ASSERT_EQ(SeenWithId(101).size(), 1u);
    EXPECT_EQ(SeenWithId(101)[0].Int(32), division.id);
    EXPECT_EQ(SeenWithId(101)[0].Int(24), SeenWithId(96)[0].Int(56));
}

INSTANTIATE_TEST_SUITE_P(
    PopTypes, RisingUnitTest,
    ::testing::Values(RisingCase{0, 1, 1, 0.05f, false, 0.6f}, RisingCase{1, 2, 0, 0.1f, false, 1.0f},
                      RisingCase{1, 2, 0, 0.1f, true, 0.5f}, RisingCase{6, 0, 0, 0.1f, false, 0.8f},
                      RisingCase{7, 0, 2, 0.1f, false, 0.4f}, RisingCase{8, 0, 2, 0.5f, true, 0.5f},
                      RisingCase{9, 3, 3, 0.1f, false, 0.4f}, RisingCase{4, 0, 1, 0.1f, false, 0.4f}));

TEST_F(RevoltTest, AnOwnerOtherThanTheRollerReceivesAPartisanUnitAndPrimitiveCountriesRaiseNatives) {
    CProvince* p = Province(10, &C(2), &C(1));
    CPop* rising = AddPop(p, 6, 0.5f, 9.5f);
    C(1).primitive = true;
    p->revoltFactor = 40.0f;
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    for (int k = 0; k < 500 && SeenWithId(kMsgCreateUnit).empty(); ++k) {
        CheckProvinceRevolt(C(1), *p);
        GetScheduler().RunDue();
    }
    const std::vector<Seen> created = SeenWithId(kMsgCreateUnit);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].country, 2);
    EXPECT_EQ(created[0].Byte(68), 1);
    EXPECT_EQ(created[0].Int(28), 3);
    EXPECT_EQ(created[0].Int(44), 3);
    EXPECT_EQ(created[0].Int(64), rising->GetId().id);
}

// Only the machine where the simulation runs rolls: the provinces' day step
// asks on every machine, and another machine neither draws nor raises.
TEST_F(RevoltTest, AMachineWithoutTheSimulationNeitherRollsNorRises) {
    CProvince* p = RiskyProvince();
    s_Simulation = false;
    const uint32_t state = GetGameRandomState();
    for (int k = 0; k < 2000; ++k) CheckProvinceRevolt(C(1), *p);
    GetScheduler().RunDue();
    EXPECT_EQ(GetGameRandomState(), state);
    EXPECT_TRUE(SeenWithId(kMsgCreateUnit).empty());
    EXPECT_TRUE(pop->rebelUnit.IsNull());
    s_Simulation = true;
}

// The creation message of a rising marks the pop that rose as it is
// applied, so every machine marks it alike; a mobilisation's division names
// its pop too, but only as the pop it was recruited from.
TEST_F(RevoltTest, TheRisingsCreationMessageMarksThePopOnEveryMachine) {
    // The division handler itself; the other slots go on recording.
    InstallForceHandlers();
    Record({kSlotCreateArmy, kSlotAttachDivision, kSlotCountryBroken, kSlotCreateCountry, kSlotControl, kSlotOwner});
    halbrent::test::TempDir models;
    models.write("db/units/land.txt", "model = {\n cost = { cash = 100 manpower = 1000 }\n buildtime = 100\n}\n");
    platform::setGameFolder(models.path());
    WorldUnitModels().Clear();
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\land.txt", 0, false));
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CProvince* p = Province(10, &C(2), &C(1));
    CPop* rebel = AddPop(p, 7, 0.5f, 9.5f);
    CPop* partisan = AddPop(p, 7, 0.5f, 9.5f);
    CPop* recruit = AddPop(p, 7, 0.5f, 1.0f);
    const CObjectId first = RaiseRebelUnit(C(1), *rebel, Rebels(), *p);
    const CObjectId second = RaiseRebelUnit(C(1), *partisan, C(2), *p);
    SDivisionRecord r;
    r.division = CObjectId(4712, 900);
    r.province = 10;
    r.culture = 1;
    r.quality = 1;
    r.strengthFactor = 1.0f;
    r.pop = recruit->GetId();
    CCreateUnitEvent mobilised(kMsgCreateUnit, C(2).OwnId(), r);
    C(2).HandleEvent(&mobilised);
    GetScheduler().RunDue();
    EXPECT_EQ(rebel->rebelUnit, first);
    EXPECT_EQ(partisan->rebelUnit, second);
    EXPECT_TRUE(recruit->rebelUnit.IsNull());
    // A pop already risen keeps its first unit.
    const CObjectId third = RaiseRebelUnit(C(1), *rebel, Rebels(), *p);
    GetScheduler().RunDue();
    EXPECT_NE(third, first);
    EXPECT_EQ(rebel->rebelUnit, first);
    WorldUnitModels().Clear();
}

TEST(DefectionChance, FollowsTheReliabilityTable) {
    const int expected[] = {1000, 500, 100, 50, 25, 15, 10, 5, 2, 1, 1};
    for (int r = 0; r <= 10; ++r) EXPECT_EQ(DefectionChance(r), expected[r]) << r;
    EXPECT_EQ(DefectionChance(-3), 1000);
    EXPECT_EQ(DefectionChance(25), 1);
}

TEST(RebelStrength, IsCappedAtOneAndQuarteredForTheComputer) {
    EXPECT_FLOAT_EQ(RebelStrengthFactor(1, 0.1f, false), 1.0f);
    EXPECT_FLOAT_EQ(RebelStrengthFactor(1, 0.1f, true), 0.5f);
    EXPECT_FLOAT_EQ(RebelStrengthFactor(0, 1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(RebelStrengthFactor(8, 0.1f, false), 0.4f);
}

// ---- the capital ---------------------------------------------------------------------

class RebelCapitalTest : public RevoltTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(RebelCapitalTest, TheCountryBreaksAfterThreeHundredAndSixtyDays) {
    const auto [days, breaks] = GetParam();
    CProvince* capital = Province(10, &C(1), &Rebels());
    C(1).capital = 10;
    capital->control = DaysAgo(days);
    DailyRevoltStep(C(1));
    GetScheduler().RunDue();
    EXPECT_EQ(SeenWithId(219).size(), breaks ? 1u : 0u);
    ASSERT_EQ(events.size(), breaks ? 1u : 0u);
    if (breaks) {
        EXPECT_EQ(events[0].kind, EVENT_CALL_FIRE);
        EXPECT_EQ(events[0].country, 1);
        EXPECT_EQ(events[0].event, 23102);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, RebelCapitalTest,
                         ::testing::Values(std::make_pair(359, false), std::make_pair(360, true)));

struct VictoryCase {
    int ideology;
    bool risen;
    bool restless;
    int event;
};

class RebelVictoryEventTest : public RevoltTest, public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(RebelVictoryEventTest, TheMostCommonIdeologyOfRisenOrRestlessPopsChoosesTheEvent) {
    const VictoryCase& k = GetParam();
    CProvince* p = Province(10, &C(1), &C(1));
    CPop* counted = AddPop(p, 7, 0.5f, k.restless ? 9.5f : 2.0f, k.ideology);
    counted->SetConsciousness(k.restless ? 9.5f : 2.0f);
    if (k.risen) counted->SetRaisedUnit(CObjectId(5297, 3));
    // A calm pop is never counted.
    AddPop(p, 7, 0.5f, 2.0f, 0);
    EXPECT_EQ(RebelVictoryEvent(C(1)), k.event);
    // Only the break-up's message forgets the raised units, on every machine.
    EXPECT_EQ(counted->rebelUnit.IsNull(), !k.risen);
}

INSTANTIATE_TEST_SUITE_P(Ideologies, RebelVictoryEventTest,
                         ::testing::Values(VictoryCase{2, false, false, 23102}, VictoryCase{2, true, false, 23101},
                                           VictoryCase{3, false, true, 23101}, VictoryCase{6, true, false, 23104},
                                           VictoryCase{4, true, false, 23100}, VictoryCase{5, false, true, 23100},
                                           VictoryCase{0, true, false, 23102}));

// ---- releases and hand-overs ------------------------------------------------------------

class RebelReleaseTest : public RevoltTest {
protected:
    void SetUp() override {
        RevoltTest::SetUp();
        ASSERT_GT(Globals().LoadRevoltTable("db\\revolt.txt"), 0);
        CountryHandlers().slot[kSlotCreateCountry] = &RecordAndCreateCountry;
    }
    void TearDown() override {
        Globals().Unload();
        RevoltTest::TearDown();
    }
    // The first tag above 4 whose record has provinces and whose immediate
    // flag is as asked.
    static int Tag(bool immediate) {
        for (int t = 5; t < kCountryRebels; ++t) {
            const CCountrySetup& s = Globals().GetRevoltSetup(t);
            if (!s.minimum.IsEmpty() && s.revolution == immediate && s.revolt) return t;
        }
        return 0;
    }
};

TEST_F(RebelReleaseTest, ANationRisesOnceItsDelayHasPassed) {
    const int t = Tag(false);
    ASSERT_NE(t, 0);
    const CCountrySetup& s = Globals().GetRevoltSetup(t);
    const int q = *s.minimum.begin();
    CProvince* p = Province(q, &C(1), &Rebels());
    ASSERT_TRUE(p->indexList.Contains(t));
    p->control = DaysAgo(s.dayCount);
    EXPECT_FALSE(ReleaseRebelNation(C(1), false));
    EXPECT_TRUE(SeenWithId(145).empty());
    p->control = DaysAgo(s.dayCount + 1);
    bool released = false;
    for (int k = 0; k < 30 && !released; ++k) released = ReleaseRebelNation(C(1), false);
    ASSERT_TRUE(released);
    const std::vector<Seen> created = SeenWithId(145);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].country, 1);
    EXPECT_EQ(created[0].Int(20), t);
    EXPECT_EQ(created[0].Int(24), 1);
    ASSERT_GE(int(created[0].bytes.size()), 40);
    EXPECT_EQ(created[0].Int(36), q);
}

TEST_F(RebelReleaseTest, AForcedReleaseWithTheImmediateFlagTakesTheOwnersListedProvincesToo) {
    const int t = Tag(true);
    ASSERT_NE(t, 0);
    const CCountrySetup& s = Globals().GetRevoltSetup(t);
    std::vector<int> listed;
    for (int id : s.minimum) listed.push_back(id);
    ASSERT_GE(listed.size(), 1u);
    CProvince* p = Province(listed[0], &C(1), &Rebels());
    p->control = today;
    for (size_t k = 1; k < listed.size(); ++k) Province(listed[k], &C(1), &C(1));
    EXPECT_TRUE(ReleaseRebelNation(C(1), true));
    const std::vector<Seen> created = SeenWithId(145);
    ASSERT_EQ(created.size(), 1u);
    // Every listed province the owner holds goes, and the rebels' one.
    EXPECT_EQ(created[0].Int(32) & 0xFFFF, int(listed.size()));
    // The country whose record names no existing country does not exist yet,
    // and a release outside the window does nothing.
    today = CDate(0, 0, 1940);
    seen.clear();
    EXPECT_FALSE(ReleaseRebelNation(C(1), true));
    EXPECT_TRUE(SeenWithId(145).empty());
}

TEST_F(RebelReleaseTest, ARebelProvinceHeldFiveYearsGoesToTheBestNeighbour) {
    CProvince* q = Province(50, &C(1), &Rebels());
    Province(51, &C(2), &C(2));
    Province(52, &C(3), &C(3));
    q->SetAdjacencyCount(2);
    q->SetAdjacency(0, SAdjacency{51, 0, 0});
    q->SetAdjacency(1, SAdjacency{52, 0, 0});
    AddPop(q, 7, 1.0f, 2.0f)->SetCulture(7);
    C(3).cultures->Add(7); // accepts the province's culture: 60 against 10
    q->control = DaysAgo(5 * 360 - 1);
    HandOverRebelProvince(C(1), *q);
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(108).empty());
    q->control = DaysAgo(5 * 360);
    HandOverRebelProvince(C(1), *q);
    GetScheduler().RunDue();
    ASSERT_EQ(SeenWithId(108).size(), 1u);
    EXPECT_EQ(SeenWithId(108)[0].country, 3);
    EXPECT_EQ(SeenWithId(108)[0].Int(20), 50);
    ASSERT_EQ(SeenWithId(107).size(), 1u);
    EXPECT_EQ(SeenWithId(107)[0].country, 3);
    // A national province needs ten years.
    seen.clear();
    C(1).nationalProvinces.AddTail(50);
    HandOverRebelProvince(C(1), *q);
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(108).empty());
}

TEST_F(RevoltTest, TheNoRebelsSwitchStopsRebelArmies) {
    Province(10, &C(1), &C(1));
    Globals().switches.noRevolts = true;
    SpawnRebelArmy(10, 3, 0);
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(kMsgCreateUnit).empty());
    Globals().switches.noRevolts = false;
    SpawnRebelArmy(0, 3, 0);
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(kMsgCreateUnit).empty());
    SpawnRebelArmy(10, 3, 2);
    GetScheduler().RunDue();
    const std::vector<Seen> created = SeenWithId(kMsgCreateUnit);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].country, kCountryRebels);
    EXPECT_EQ(created[0].Int(28), 2);
    EXPECT_EQ(created[0].Int(40), 3);
    EXPECT_EQ(created[0].Int(44), 1);
    EXPECT_FLOAT_EQ(created[0].Float(56), 1.0f);
}

TEST_F(RevoltTest, NoRollsForTheRebelsOrWhereTheSimulationDoesNotRun) {
    CProvince* p = RiskyProvince();
    p->revoltFactor = 40.0f;
    s_Simulation = false;
    for (int k = 0; k < 300; ++k) CheckRevoltsAndDefections(C(1));
    s_Simulation = true;
    for (int k = 0; k < 300; ++k) CheckRevoltsAndDefections(Rebels());
    GetScheduler().RunDue();
    EXPECT_TRUE(SeenWithId(kMsgCreateUnit).empty());
    for (int k = 0; k < 300 && SeenWithId(kMsgCreateUnit).empty(); ++k) {
        CheckRevoltsAndDefections(C(1));
        GetScheduler().RunDue();
    }
    EXPECT_EQ(SeenWithId(kMsgCreateUnit).size(), 1u);
}

// The walk of a country's controlled provinces rolls once in each, in the
// list's order: a province whose pops carry no risk only takes its draw, and
// the draw of a risky one between them is the one its roll uses.
TEST_F(RevoltTest, EveryControlledProvinceTakesItsDrawInTheListsOrder) {
    Province(11, &C(1), &C(1));
    CProvince* risky = RiskyProvince(); // 10, listed after 11
    risky->revoltFactor = 40.0f;        // risk 100 in 6000
    Province(12, &C(1), &C(1));
    ASSERT_EQ(int(risky->RevoltRisk()), 100);
    int risings = 0;
    int calm = 0;
    for (uint32_t seed = 0; seed < 400 && (risings < 3 || calm < 3); ++seed) {
        SeedGameRandom(seed);
        GameRandom();
        const bool rises = GameRandom() % 6000 < 100;
        GameRandom();
        const uint32_t after = GetGameRandomState();
        const size_t before = SeenWithId(kMsgCreateUnit).size();
        SeedGameRandom(seed);
        CheckRevoltsAndDefections(C(1));
        GetScheduler().RunDue();
        pop->SetRaisedUnit(kNullId);
        EXPECT_EQ(GetGameRandomState(), after) << "seed " << seed;
        EXPECT_EQ(SeenWithId(kMsgCreateUnit).size() - before, rises ? 1u : 0u) << "seed " << seed;
        ++(rises ? risings : calm);
    }
    EXPECT_GE(risings, 3);
}

// The walk keeps each country's provinces between days: a province that
// changes hands is rolled by its new controller, and no longer by the old.
TEST_F(RevoltTest, AProvinceThatChangesHandsIsRolledByItsNewController) {
    Province(11, &C(1), &C(1));
    const auto risingsIn = [&](CCountry& c, int walks) {
        const size_t before = SeenWithId(kMsgCreateUnit).size();
        for (int k = 0; k < walks; ++k) {
            CheckRevoltsAndDefections(c);
            GetScheduler().RunDue();
            if (pop) pop->SetRaisedUnit(kNullId);
        }
        return SeenWithId(kMsgCreateUnit).size() - before;
    };
    // The first walk keeps country 1's list with a calm province alone.
    EXPECT_EQ(risingsIn(C(1), 1), 0u);
    CProvince* p = RiskyProvince();
    p->revoltFactor = 40.0f;
    EXPECT_GT(risingsIn(C(1), 600), 0u);
    p->SetController(&C(2));
    EXPECT_EQ(risingsIn(C(1), 600), 0u);
    EXPECT_GT(risingsIn(C(2), 600), 0u);
    // Back with country 1, whose list now holds it again.
    p->SetController(&C(1));
    EXPECT_GT(risingsIn(C(1), 600), 0u);
}

// The walk takes a province of no claim whose pops carry no risk for one
// without risk, whatever its owner's police spending and whoever owns it.
TEST_F(RevoltTest, WithoutTheClaimAndThePopsRiskNoPoliceMakesARisk) {
    CProvince* p = Province(10, &C(1), &C(1));
    AddPop(p, 7, 0.5f, 9.5f);
    p->revoltFactor = 0.0f;
    for (float police : {0.0f, 0.5f, 1.0f, 1.75f, 3.0f}) {
        C(1).spending[ACCOUNT_POLICE] = police;
        EXPECT_EQ(int(p->RevoltRisk()), 0) << "police " << police;
    }
    p->SetOwner(nullptr);
    EXPECT_EQ(int(p->RevoltRisk()), 0);
}

// ---- monthly political events -----------------------------------------------------------------

struct PoliticsCase {
    int government;
    int ideology;
    int votingRights;
    int parties;
    bool meetings;
    int event;
};

class PoliticalEventTest : public RevoltTest, public ::testing::WithParamInterface<PoliticsCase> {};

TEST_P(PoliticalEventTest, ReformsAndTheRulingPartyChooseTheEvent) {
    const PoliticsCase& k = GetParam();
    CParty party;
    party.ideology = k.ideology;
    CCountry& c = C(1);
    c.government = k.government;
    c.votingRights = k.votingRights;
    c.politicalParties = k.parties;
    c.publicMeetings = k.meetings;
    c.rulingPartyObject = &party;
    EXPECT_EQ(PoliticalEventOf(c), k.event);
    MonthlyPoliticalEvents(c);
    ASSERT_EQ(events.size(), k.event ? 1u : 0u);
    if (k.event) {
        EXPECT_EQ(events[0].event, k.event);
    }
    c.rulingPartyObject = nullptr;
    EXPECT_EQ(PoliticalEventOf(c), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Constitutions, PoliticalEventTest,
    ::testing::Values(PoliticsCase{0, 6, 0, 0, false, 23113}, PoliticsCase{0, 6, 3, 0, false, 23112},
                      PoliticsCase{1, 0, 0, 0, false, 23111}, PoliticsCase{0, 2, 0, 0, false, 23112},
                      PoliticsCase{0, 5, 3, 1, false, 23113}, PoliticsCase{0, 1, 3, 1, false, 0},
                      PoliticsCase{2, 1, 1, 1, true, 23114}, PoliticsCase{4, 5, 2, 2, true, 23115},
                      PoliticsCase{3, 1, 3, 2, true, 23116}, PoliticsCase{2, 1, 3, 2, true, 23116},
                      PoliticsCase{3, 1, 0, 0, false, 0}));

} // namespace

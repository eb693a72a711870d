// The handlers of divisions, recruitments, research, investment and leader
// assignment, through the country's dispatcher.
#include <cmath>

#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/UnitModel.h"
#include "world/CultureSet.h"
#include "world/Development.h"
#include "world/PopSupport.h"
#include "world/Technology.h"

namespace {

using country_test::CountryStepsTest;
using halbrent::test::TempDir;

// One land type (0) and one naval type (4) whose models cost 1000 manpower.
const char* const kModel = "model = {\n cost = { cash = 100 manpower = 1000 leadership = 4 }\n buildtime = 100\n"
                           " max_elan = 20\n}\n";

class ForceHandlersTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        InstallCommandHandlers();
        for (CCountry* c : {a, b}) {
            c->manpowerCap = 1e6f;
            c->leadershipCap = 1e6f;
        }
        folder.write("db/units/land.txt", kModel);
        folder.write("db/units/ship.txt", kModel);
        platform::setGameFolder(folder.path());
        WorldUnitModels().Clear();
        WorldUnitModels().LoadFile("db\\units\\land.txt", 0, false);
        WorldUnitModels().LoadFile("db\\units\\ship.txt", 4, false);
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
    }
    void TearDown() override {
        WorldUnitModels().Clear();
        CountryStepsTest::TearDown();
    }
    CObjectId Id(int n) { return CObjectId(5297, n); }
    CDivision* Division(const CObjectId& id) { return dynamic_cast<CDivision*>(CIdTable::FindById(id)); }
    void Create(CCountry& c, int n, int type, int culture = 15, float strength = 1.0f) {
        SDivisionRecord r;
        r.division = Id(n);
        r.unitType = type;
        r.culture = culture;
        r.strengthFactor = strength;
        CCreateUnitEvent m(100, CObjectId(kIdTypeCountry, c.GetIndex()), r);
        c.HandleEvent(&m);
    }
    void Disband(CCountry& c, const CObjectId& id, uint8_t full) {
        CDivisionFlagEvent m(102, CObjectId(kIdTypeCountry, c.GetIndex()), id, full);
        c.HandleEvent(&m);
    }
    TempDir folder;
};

TEST_F(ForceHandlersTest, DisbandingReturnsManpowerByStrength) {
    struct { uint8_t full; float back; } cases[] = {{0, 250.0f}, {1, 500.0f}};
    int n = 1;
    for (auto k : cases) {
        Create(*a, n, 0);
        CDivision* d = Division(Id(n));
        ASSERT_NE(d, nullptr);
        d->strength = 50.0f;
        a->manpower = 0.0f;
        Disband(*a, Id(n), k.full);
        EXPECT_EQ(a->manpower, k.back);
        EXPECT_EQ(Division(Id(n)), nullptr);
        EXPECT_EQ(a->reserveDivisions.GetCount(), 0);
        ++n;
    }
    // An unknown division changes nothing.
    Disband(*a, Id(99), 1);
    EXPECT_EQ(a->manpower, 500.0f);
}

TEST_F(ForceHandlersTest, NewDivisionsTakeNamesReliabilityAndPrestige) {
    ASSERT_NE(a->cultures, nullptr);
    a->cultures->Add(15);
    Create(*a, 1, 0, 15);
    CDivision* d = Division(Id(1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->owner, a);
    EXPECT_STRNE(d->GetName(), "");
    const float accepted = d->reliability;
    Create(*a, 2, 0, 3); // a culture the country does not accept
    CDivision* other = Division(Id(2));
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(popsupport::AcceptsCulture(*a, 3));
    EXPECT_EQ(other->reliability, accepted - 2.0f);
    EXPECT_STRNE(other->GetName(), d->GetName());

    const float prestige = a->prestige;
    Create(*a, 3, 4);
    EXPECT_EQ(a->prestige, prestige + 2.0f);

    // Types, qualities and provinces out of range, and ids in use, create nothing.
    const int before = a->reserveDivisions.GetCount();
    Create(*a, 4, 25);
    Create(*a, 1, 0);
    SDivisionRecord r;
    r.division = Id(5);
    r.quality = 4;
    CCreateUnitEvent bad(100, CObjectId(kIdTypeCountry, a->GetIndex()), r);
    a->HandleEvent(&bad);
    r.quality = 0;
    r.province = 999999;
    CCreateUnitEvent badProvince(100, CObjectId(kIdTypeCountry, a->GetIndex()), r);
    a->HandleEvent(&badProvince);
    EXPECT_EQ(a->reserveDivisions.GetCount(), before);
}

// A new man-of-war retires an older ship-of-the-line from the country's
// first fleet. The computer's agents live only on the machine that runs the
// simulation, so only that machine may choose the ship: a client that chose
// by itself would retire a ship of a fleet the computer leads there, and
// the host would refuse its disband.
TEST_F(ForceHandlersTest, ANewShipRetiresAnOlderOneOnlyWhereTheSimulationRuns) {
    platform::setGameFolder(folder.path());
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\ship.txt", 19, false));
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    struct SRestore {
        ~SRestore() { MessageHooks().isSimulationAllowed = nullptr; }
    } restore;
    // Each machine's case on a country of its own, the client's first.
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "client");
        MessageHooks().isSimulationAllowed = [host] { return host; };
        CCountry& c = host ? *a : *b;
        const int n = host ? 10 : 20, province = host ? 5 : 6;
        Create(c, n, 19);
        CDivision* old = Division(Id(n));
        ASSERT_NE(old, nullptr);
        Own(c, province);
        auto* fleet = new CNavy(&c);
        fleet->AssignNewId();
        c.reserveDivisions.Remove(old);
        fleet->AddDivision(old);
        fleet->SetOwner(&c);
        c.units.AddTail(fleet);
        fleet->province = province;
        GetProvince(province)->AddUnit(fleet);
        Create(c, n + 1, 4);
        ASSERT_NE(Division(Id(n + 1)), nullptr);
        EXPECT_EQ(Division(Id(n)) == nullptr, host);
    }
}

TEST_F(ForceHandlersTest, ReinforcingWithHalfTheManpowerRestoresHalf) {
    Create(*a, 1, 0);
    CDivision* d = Division(Id(1));
    ASSERT_NE(d, nullptr);
    const float max = d->MaxStrength();
    d->strength = max - 40.0f;
    d->elan = 50.0f;
    const float need = d->ReinforcementManpower();
    a->manpower = need / 2.0f;
    CReinforceEvent m(105, CObjectId(kIdTypeCountry, a->GetIndex()), Id(1), 0.0f);
    a->HandleEvent(&m);
    EXPECT_NEAR(a->manpower, 0.0f, 1e-3f);
    EXPECT_NEAR(d->strength, max - 20.0f, 1e-3f);
    EXPECT_NEAR(d->elan, 30.0f, 1e-3f);
    EXPECT_EQ(d->reinforcing, 4);
}

TEST_F(ForceHandlersTest, ReinforcingWithTooLittleManpowerSpendsItAllAndNeverMore) {
    Create(*a, 1, 0);
    CDivision* d = Division(Id(1));
    ASSERT_NE(d, nullptr);
    const float max = d->MaxStrength();
    // Every loss and share of what it takes: the manpower left is never
    // below 0, however the share and the need round.
    int negative = 0;
    for (int lost = 1; lost < 100; ++lost)
        for (int part = 1; part < 10; ++part) {
            d->strength = max - static_cast<float>(lost);
            d->elan = 50.0f;
            const float need = d->ReinforcementManpower();
            a->manpower = need * static_cast<float>(part) / 10.0f;
            CReinforceEvent m(105, CObjectId(kIdTypeCountry, a->GetIndex()), Id(1), 0.0f);
            a->HandleEvent(&m);
            negative += a->manpower < 0.0f;
            EXPECT_NEAR(a->manpower, 0.0f, 1e-3f) << lost << " lost, " << part << " tenths";
        }
    EXPECT_EQ(negative, 0);
}

TEST_F(ForceHandlersTest, RecruitmentsArePaidCompletedAndCancelled) {
    a->manpower = 5000.0f;
    a->leadership = 50.0f;
    a->cash = 1000.0f;
    a->capital = 10;
    auto order = [&](int n) {
        SRecruitmentRecord r;
        r.country = CObjectId(kIdTypeCountry, a->GetIndex());
        r.recruitment = CObjectId(5304, n);
        r.name = "Guards";
        CBuildUnitEvent m(280, CObjectId(kIdTypeCountry, a->GetIndex()), r);
        a->HandleEvent(&m);
    };
    order(1);
    order(2);
    ASSERT_EQ(a->developments.GetCount(), 2);
    const float manpower = a->manpower;
    const float leadership = a->leadership;
    const float cash = a->cash;
    EXPECT_LT(manpower, 5000.0f);

    // Cancelling returns manpower and leadership, not cash.
    CObjectIdEvent cancel(282, CObjectId(kIdTypeCountry, a->GetIndex()), CObjectId(5304, 2));
    a->HandleEvent(&cancel);
    EXPECT_EQ(a->developments.GetCount(), 1);
    EXPECT_GT(a->manpower, manpower);
    EXPECT_GT(a->leadership, leadership);
    EXPECT_EQ(a->cash, cash);

    // Into the pool at the capital.
    CDeployUnitEvent pool(284, CObjectId(kIdTypeCountry, a->GetIndex()), CObjectId(kIdTypeCountry, a->GetIndex()),
                          CObjectId(5304, 1), Id(7), kNullId, 0);
    a->HandleEvent(&pool);
    EXPECT_EQ(a->developments.GetCount(), 0);
    CDivision* d = Division(Id(7));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetName(), "Guards");
    EXPECT_EQ(d->location, 10);
    EXPECT_TRUE(a->reserveDivisions.Contains(d));
}

TEST_F(ForceHandlersTest, ResearchAtNinetyPercentForTheFavouredKind) {
    CTechnology tech;
    tech.SetId(CObjectId(17, 3001));
    tech.time = 100.0f;
    tech.cost = 1000.0f;
    a->nationalValue = 0;
    CStartResearchEvent m(431, CObjectId(kIdTypeCountry, a->GetIndex()));
    m.SetObjectId(CStartResearchEvent::kTechnologyOffset, tech.GetId());
    m.SetObjectId(CStartResearchEvent::kEntryOffset, CObjectId(17, 9001));
    a->HandleEvent(&m);
    ASSERT_EQ(a->researchProjects.GetCount(), 1);
    CTechProject* p = a->researchProjects.ListItemAt(0);
    EXPECT_NEAR(p->cost, 900.0f, 1e-3f);
    EXPECT_EQ(p->date.DayCount() - today.DayCount(), 90);

    CObjectIdEvent cancel(432, CObjectId(kIdTypeCountry, a->GetIndex()), CObjectId(17, 9001));
    a->HandleEvent(&cancel);
    EXPECT_EQ(a->researchProjects.GetCount(), 0);
}

TEST_F(ForceHandlersTest, InvestmentAndLeaderAssignment) {
    CInvestmentEvent inv(137, CObjectId(kIdTypeCountry, a->GetIndex()), a->GetIndex(), 0.1f, 0.2f, 0.3f, 0.4f);
    a->HandleEvent(&inv);
    EXPECT_EQ(a->supply, 0.2f);
    EXPECT_EQ(a->production, 0.4f);

    CArmy* army = a->CreateArmy(10, "First", today, nullptr, nullptr, CObjectId(5298, 1));
    ASSERT_NE(army, nullptr);
    Create(*a, 1, 0);
    CDivision* d = Division(Id(1));
    CDivisionMoveEvent attach(101, CObjectId(kIdTypeCountry, a->GetIndex()), army->GetId(), Id(1), 0);
    a->HandleEvent(&attach);
    EXPECT_EQ(d->unit, army);
    EXPECT_FALSE(a->reserveDivisions.Contains(d));
    d->elan = 12.0f;

    CLeader leader;
    leader.SetId(CObjectId(4800, 1));
    a->leaders.AddTail(&leader);
    CAssignLeaderEvent assign(239, CObjectId(kIdTypeCountry, a->GetIndex()), army->GetId(), leader.GetId());
    a->HandleEvent(&assign);
    EXPECT_EQ(army->assignedLeader, &leader);
    EXPECT_EQ(d->elan, 7.0f);
    EXPECT_FALSE(a->leaders.Contains(&leader));
    CAssignLeaderEvent remove(239, CObjectId(kIdTypeCountry, a->GetIndex()), army->GetId(), kNullId);
    a->HandleEvent(&remove);
    EXPECT_EQ(army->assignedLeader, nullptr);
    EXPECT_TRUE(a->leaders.Contains(&leader));
    a->leaders.Remove(&leader);

    CDivisionMoveEvent detach(103, CObjectId(kIdTypeCountry, a->GetIndex()), Id(1), Id(1), 0);
    a->HandleEvent(&detach);
    EXPECT_EQ(d->unit, nullptr);
    EXPECT_TRUE(a->reserveDivisions.Contains(d));
}

TEST_F(ForceHandlersTest, ADetachedShipIsRepairedADayForEachPointItLacked) {
    CNavy* fleet = a->CreateNavy(10, "Home", today, nullptr, nullptr, CObjectId(5299, 1));
    CArmy* army = a->CreateArmy(10, "First", today, nullptr, nullptr, CObjectId(5298, 1));
    ASSERT_NE(fleet, nullptr);
    ASSERT_NE(army, nullptr);
    struct Case {
        int type;
        CUnit* unit;
        float strength;
        int days;
        bool repaired;
    } cases[] = {
        {4, fleet, 70.0f, 31, true}, // 30 points lacking
        {4, fleet, 99.5f, 1, true},  // less than a point: the extra day
        {0, army, 40.0f, 3, false},  // land divisions wait 3 days as they are
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Create(*a, n, c.type);
        CDivision* d = Division(Id(n));
        ASSERT_NE(d, nullptr);
        CDivisionMoveEvent attach(101, CObjectId(kIdTypeCountry, a->GetIndex()), c.unit->GetId(),
                                  Id(n), 0);
        a->HandleEvent(&attach);
        ASSERT_EQ(d->unit, c.unit);
        const float max = d->MaxStrength();
        ASSERT_FLOAT_EQ(max, 100.0f);
        d->strength = c.strength;
        CDivisionMoveEvent detach(103, CObjectId(kIdTypeCountry, a->GetIndex()), Id(n), Id(n), 0);
        a->HandleEvent(&detach);
        EXPECT_EQ(d->unit, nullptr);
        EXPECT_TRUE(a->reserveDivisions.Contains(d));
        CDate ready = today;
        ready.AddDays(c.days);
        EXPECT_EQ(d->date, ready);
        EXPECT_FLOAT_EQ(d->strength, c.repaired ? max : c.strength);
        ++n;
    }
}

} // namespace

// The handlers of divisions, recruitments, research, investment and leader
// assignment, through the country's dispatcher.
#include <cmath>
#include <string>
#include <vector>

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
#include "world/Harbour.h"
#include "world/PopSupport.h"
#include "world/ProvinceCluster.h"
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

// A recruitment moved to the front of the queue leaves its place for the
// head; the others keep their order, and an id the queue lacks changes nothing.
TEST_F(ForceHandlersTest, ARecruitmentMovedToTheFrontKeepsTheOthersInOrder) {
    a->manpower = 1e5f;
    a->leadership = 1e3f;
    a->cash = 1e5f;
    a->capital = 10;
    const CObjectId country(kIdTypeCountry, a->GetIndex());
    for (int n = 1; n <= 4; ++n) {
        SRecruitmentRecord r;
        r.country = country;
        r.recruitment = CObjectId(5304, n);
        CBuildUnitEvent m(280, country, r);
        a->HandleEvent(&m);
    }
    const auto order = [&] {
        std::vector<int> ids;
        for (const CDevelopment* d : a->developments) ids.push_back(d->GetId().id);
        return ids;
    };
    ASSERT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
    const std::pair<int, std::vector<int>> moves[] = {
        {3, {3, 1, 2, 4}}, {3, {3, 1, 2, 4}}, {4, {4, 3, 1, 2}}, {99, {4, 3, 1, 2}}, {2, {2, 4, 3, 1}}};
    for (const auto& [id, expected] : moves) {
        SCOPED_TRACE(id);
        CObjectIdEvent move(427, country, CObjectId(5304, id));
        a->HandleEvent(&move);
        EXPECT_EQ(order(), expected);
    }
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

// A fleet can stand on land only in a harbour. The messages that make a
// fleet for a new ship and move the ship into it (an event's new unit, a
// released nation's ships) make none on land without one, and the ship
// waits in the pool.
TEST_F(ForceHandlersTest, ANewFleetIsMadeOnLandOnlyInAHarbourAndItsShipWaitsInThePoolElse) {
    CProvince* p = GetProvince(10);
    ASSERT_TRUE(p->IsLand());
    ASSERT_EQ(p->harbour, nullptr);
    for (const bool harbour : {false, true}) {
        SCOPED_TRACE(harbour ? "a harbour" : "no harbour");
        const int n = harbour ? 2 : 1;
        if (harbour) p->harbour = new CHarbourSprite(2, 0);
        Create(*a, n, 4);
        const int unitsBefore = a->units.GetCount();
        SNewUnitRecord r;
        r.province = 10;
        r.creationDate = today;
        r.unit = CObjectId(5299, n);
        r.secondId = CObjectId(5299, 100 + n);
        CCreateFleetEvent make(99, CObjectId(kIdTypeCountry, a->GetIndex()), r);
        a->HandleEvent(&make);
        CDivisionMoveEvent attach(101, CObjectId(kIdTypeCountry, a->GetIndex()), r.unit, Id(n), 0);
        a->HandleEvent(&attach);
        CUnit* fleet = a->FindUnitById(r.unit);
        CDivision* ship = Division(Id(n));
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(fleet != nullptr, harbour);
        EXPECT_EQ(a->units.GetCount(), unitsBefore + (harbour ? 1 : 0));
        EXPECT_EQ(a->reserveDivisions.Contains(ship), !harbour);
        if (harbour) {
            ASSERT_NE(fleet, nullptr);
            EXPECT_EQ(fleet->province, 10);
            EXPECT_EQ(ship->unit, fleet);
            // The harbour lets go of its ships before it goes.
            p->harbour->ships.RemoveAll();
            delete p->harbour;
            p->harbour = nullptr;
        } else {
            EXPECT_EQ(ship->unit, nullptr);
        }
    }
}

TEST_F(ForceHandlersTest, ADetachedShipIsRepairedADayForEachPointItLacked) {
    // Province 10 has no harbour here: the fleet is made in no province.
    CNavy* fleet = a->CreateNavy(0, "Home", today, nullptr, nullptr, CObjectId(5299, 1));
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

// --- refits ------------------------------------------------------------------------

// The recruitment orders (280) that reach the host's executors.
struct SRecruitmentOrders : CIdRef {
    struct SOrder {
        CObjectId country;
        int type;
        int model;
        CDate completion;
        std::string name;
    };
    std::vector<SOrder> orders;
    int HandleEvent(CZUEvent* m) override {
        if (m->GetId() == 280)
            orders.push_back(
                {m->GetObjectId(CBuildUnitEvent::kCountryOffset),
                 m->GetInt(CBuildUnitEvent::kUnitTypeOffset),
                 m->GetInt(CBuildUnitEvent::kModelOffset),
                 m->GetDate(CBuildUnitEvent::kCompletionOffset),
                 m->GetText(CBuildUnitEvent::kNameOffset, CBuildUnitEvent::kNameWidth)});
        return 3;
    }
};

// Country a's capital 10 and province 11 stand in one land cluster, 20 in
// another; 10 is a port. Land type 0 and ship type 4 have an older model 0
// and a newer model 1 (both built in 100 days); a's best of each is 1.
class RefitTest : public ForceHandlersTest {
protected:
    void SetUp() override {
        ForceHandlersTest::SetUp();
        platform::setGameFolder(folder.path());
        ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\land.txt", 0, false));
        ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\ship.txt", 4, false));
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        for (int type : {0, 4})
            for (int model : {0, 1})
                a->AddUnitModel(type, model);
        for (int id : {10, 11, 20})
            Own(*a, id);
        a->capital = 10;
        for (int id : {10, 11})
            GetProvince(id)->cluster = &home;
        GetProvince(20)->cluster = &abroad;
        GetProvince(10)->harbour = new CHarbourSprite(2, 0);
        SetHostDispatcherReceiver(&recruitments);
    }
    void TearDown() override {
        MessageHooks().isSimulationAllowed = nullptr;
        for (int id : {10, 11, 20})
            GetProvince(id)->cluster = nullptr;
        delete GetProvince(10)->harbour;
        GetProvince(10)->harbour = nullptr;
        ForceHandlersTest::TearDown();
    }
    void Refit(CCountry& to, const CObjectId& division) {
        CDivisionFlagEvent m(104, CObjectId(kIdTypeCountry, to.GetIndex()), division, 0);
        to.HandleEvent(&m);
    }
    // A division of the type in a new army or fleet of the country.
    CUnit* InUnit(CCountry& c, int n, int type, int province) {
        Create(c, n, type);
        CUnit* unit = nullptr;
        if (type < 4)
            unit = c.CreateArmy(province, "Army", today, nullptr, nullptr, CObjectId(5298, n));
        else {
            unit = c.CreateNavy(province, "Fleet", today, nullptr, nullptr, CObjectId(5299, n));
            // No fleet is made on land without a harbour; one lying off that
            // province is placed by hand.
            if (!unit && (unit = c.CreateNavy(0, "Fleet", today, nullptr, nullptr, CObjectId(5299, n))))
                unit->province = province;
        }
        if (!unit) return nullptr;
        CDivisionMoveEvent attach(101, CObjectId(kIdTypeCountry, c.GetIndex()), unit->GetId(),
                                  Id(n), 0);
        c.HandleEvent(&attach);
        return Division(Id(n)) && Division(Id(n))->unit == unit ? unit : nullptr;
    }
    CLandCluster home, abroad;
    SRecruitmentOrders recruitments;
};

// A division at full strength comes back after a fifth of the build time
// when it is already of the best model, or a ship; after half of it when it
// is of an older model. What it lacks takes the whole build time.
TEST_F(RefitTest, TheTimeFollowsTheStrengthLackingAndTheModel) {
    struct Case {
        const char* what;
        int type;
        int model;
        float strength;
        int days;
        int orderedModel;
    } cases[] = {
        {"an older land model at full strength", 0, 0, 100.0f, 50, 1},
        {"the best land model at full strength", 0, 1, 100.0f, 20, 1},
        {"an older ship at full strength", 4, 0, 100.0f, 20, 0},
        {"an older land model lacking 40", 0, 0, 60.0f, 70, 1},
        {"the best land model lacking 40", 0, 1, 60.0f, 52, 1},
        {"a ship lacking 25", 4, 0, 75.0f, 40, 0},
        {"nothing left of an older model", 0, 0, 0.0f, 100, 1},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recruitments.orders.clear();
        Create(*a, n, c.type);
        CDivision* d = Division(Id(n));
        ASSERT_NE(d, nullptr);
        ASSERT_FLOAT_EQ(d->MaxStrength(), 100.0f);
        d->model = c.model;
        d->strength = c.strength;
        const std::string name = d->GetName();
        Refit(*a, Id(n));
        EXPECT_EQ(Division(Id(n)), nullptr);
        EXPECT_FALSE(a->reserveDivisions.Contains(d));
        ASSERT_EQ(recruitments.orders.size(), 1u);
        const SRecruitmentOrders::SOrder& order = recruitments.orders[0];
        CDate ready = today;
        ready.AddDays(c.days);
        EXPECT_EQ(order.completion, ready)
            << order.completion.DayCount() - today.DayCount() << " days";
        EXPECT_EQ(order.country, CObjectId(kIdTypeCountry, a->GetIndex()));
        EXPECT_EQ(order.type, c.type);
        EXPECT_EQ(order.model, c.orderedModel);
        EXPECT_EQ(order.name, name.substr(0, 63)); // the order's field holds 63
        ++n;
    }
}

// Only the country's own divisions are refitted, in a unit only where the
// unit stands in the capital's cluster, a ship's only in a usable port. A
// unit left empty goes with its last division.
TEST_F(RefitTest, WhereADivisionMayBeRefittedAndWhatBecomesOfItsUnit) {
    struct Case {
        const char* what;
        CCountry* owner;
        int type;
        int province;  // of its unit; 0: the division waits in the pool
        int divisions; // in the unit
        bool refitted;
    } cases[] = {
        {"in the pool", a, 0, 0, 0, true},
        {"the last of an army at the capital's cluster", a, 0, 11, 1, true},
        {"one of two of an army there", a, 0, 11, 2, true},
        {"in an army of another cluster", a, 0, 20, 1, false},
        {"the last of a fleet in the capital's port", a, 4, 10, 1, true},
        {"in a fleet off a province without a port", a, 4, 11, 1, false},
        {"another country's", b, 0, 0, 0, false},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recruitments.orders.clear();
        const CObjectId id = Id(n);
        CUnit* unit = nullptr;
        if (c.province) {
            unit = InUnit(*c.owner, n, c.type, c.province);
            ASSERT_NE(unit, nullptr);
            for (int extra = 1; extra < c.divisions; ++extra) {
                Create(*c.owner, n + extra, c.type);
                CDivisionMoveEvent attach(101, CObjectId(kIdTypeCountry, c.owner->GetIndex()),
                                          unit->GetId(), Id(n + extra), 0);
                c.owner->HandleEvent(&attach);
            }
            ASSERT_EQ(unit->DivisionCount(), c.divisions);
        } else {
            Create(*c.owner, n, c.type);
        }
        ASSERT_NE(Division(id), nullptr);
        const CObjectId unitId = unit ? unit->GetId() : kNullId;
        Refit(*a, id);
        EXPECT_EQ(Division(id) == nullptr, c.refitted);
        EXPECT_EQ(recruitments.orders.size(), c.refitted ? 1u : 0u);
        if (unit) {
            const bool emptied = c.refitted && c.divisions == 1;
            CUnit* left = c.owner->FindUnitById(unitId);
            EXPECT_EQ(left == nullptr || left->deleted, emptied);
            EXPECT_EQ(c.owner->units.Contains(unit), !emptied);
            if (!emptied) {
                ASSERT_NE(left, nullptr);
                EXPECT_EQ(left->DivisionCount(), c.divisions - (c.refitted ? 1 : 0));
            }
        }
        n += 10;
    }
    // An id that names no division changes nothing.
    recruitments.orders.clear();
    Refit(*a, Id(999));
    EXPECT_TRUE(recruitments.orders.empty());
}

// Every machine takes the division away; only the machine that runs the
// simulation orders it back, so that the recruitment is ordered once.
TEST_F(RefitTest, OnlyTheSimulatingMachineOrdersTheRecruitment) {
    MessageHooks().isSimulationAllowed = [] { return false; };
    Create(*a, 1, 0);
    ASSERT_NE(Division(Id(1)), nullptr);
    Refit(*a, Id(1));
    EXPECT_EQ(Division(Id(1)), nullptr);
    EXPECT_TRUE(recruitments.orders.empty());
}

} // namespace

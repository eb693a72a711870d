// The production agent's choices, build loop, deployments and scrapping, and
// the reinforcer's choice of divisions.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "ai/AIPrefs.h"
#include "ai/AIProductionAgent.h"
#include "ai/AIReinforcer.h"
#include "ai/AIStats.h"
#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/Random.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"
#include "world/Development.h"
#include "world/Ledger.h"

namespace {

// What reaches the host's executors: ids, and the unit type of a build order.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        if (m->GetId() == 280) built.push_back(m->GetInt(CBuildUnitEvent::kUnitTypeOffset));
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
    std::vector<int> built;
};

class ProductionTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        InstallLifecycleHandlers();
        SetHostDispatcherReceiver(&executors);
        c = Country(3);
        c->cash = 1.0e6f;
        c->manpower = 1.0e4f;
        c->capital = 1;
        for (int id = 1; id <= 5; ++id) {
            Own(Prov(id), c);
            c->nationalProvinces.AddTail(id);
            if (id > 1) Link(id - 1, id);
        }
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        for (CUnit* u : units) u->battle = nullptr;
        AgentTest::TearDown();
    }
    // The day's income comes from the rich strata alone (20 x 1 x 1), which
    // the interest of a debt is weighed against. The caller has asserted
    // that the ledger exists.
    void IncomeFromTheRichOnly() {
        c->rich = 20.0f;
        c->richStrata = 1.0f;
        c->taxEff = 1.0f;
        c->middle = c->poor = 0.0f;
        c->stateBonds = c->tariffBase = 0.0f;
        c->ledger->previousDayIncomeTotal = 10.0f;
    }
    CAIProductionAgent* Agent() {
        root = Root(c);
        root->Start();
        return Adopt(new CAIProductionAgent(root), root, false);
    }
    CAIReinforcer* Reinforcer() {
        root = Root(c);
        root->Start();
        return Adopt(new CAIReinforcer(root), root, false);
    }
    CArmy* OwnArmy(int province, int n, float strength) {
        CArmy* a = ReadyArmy(c, province, n);
        for (CDivision* d : a->divisions) d->strength = strength;
        c->units.AddTail(a);
        return a;
    }
    // A fleet of the country with one ship of each type.
    CNavy* OwnFleet(int province, std::initializer_list<int> types) {
        CNavy* f = MakeFleet(c, province, 0);
        for (int t : types) {
            CDivision* d = MakeDivision(c, 20);
            d->type = t;
            f->AddDivision(d);
        }
        c->units.AddTail(f);
        return f;
    }

    Executors executors;
    CCountry* c = nullptr;
    TestRoot* root = nullptr;
};

TEST_F(ProductionTest, ChooseUnitType) {
    CAIProductionAgent* agent = Agent();
    c->allowedDivisions[0] = true;
    // By focus: the largest positive wanted count of the focus's types, the
    // lowest type among equals.
    agent->SetWanted(1, 4);
    agent->SetWanted(2, 4);
    agent->SetWanted(20, 7);
    c->aiEconomy.buildLandFirst = true;
    EXPECT_EQ(agent->ChooseUnitType(), 1);
    c->aiEconomy.buildLandFirst = false;
    EXPECT_EQ(agent->ChooseUnitType(), 20);
    agent->SetWanted(20, 0);
    EXPECT_EQ(agent->ChooseUnitType(), CAIProductionAgent::kNoType);

    // 20 % of the home provinces occupied: irregulars with flag 3 (a
    // primitive country), else infantry with flag 0, whatever is wanted.
    CCountry* enemy = Country(4);
    War(c, enemy);
    c->GetRelationTable()->RecomputeWarFlags();
    GetProvince(5)->controller = enemy;
    c->controlledProvinces.Remove(5);
    enemy->controlledProvinces.AddTail(5);
    BuildProvinceClusters();
    EXPECT_EQ(agent->ChooseUnitType(), 0);
    c->primitive = true;
    c->allowedDivisions[3] = true;
    EXPECT_EQ(agent->ChooseUnitType(), 3);
}

TEST_F(ProductionTest, BuildLoop) {
    struct Case {
        const char* name;
        bool land;
        std::vector<std::pair<int, int>> wanted;
        int orders;
        bool onlyLand;
        bool onlyShips;
    };
    const Case cases[] = {
        {"land focus", true, {{0, 2}, {1, 1}, {20, 5}}, 3, true, false},
        {"naval focus", false, {{0, 2}, {1, 1}, {20, 5}}, 5, false, true},
        {"nothing wanted", true, {}, 0, true, true},
        {"at most 20 a run", false, {{20, 50}}, 20, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        executors.ids.clear();
        executors.built.clear();
        CAIProductionAgent* agent = Agent();
        c->aiEconomy.buildLandFirst = k.land;
        for (auto [type, n] : k.wanted) agent->SetWanted(type, n);
        agent->OrderDivisions();
        EXPECT_EQ(agent->GetLastOrders(), k.orders);
        EXPECT_EQ(static_cast<int>(executors.built.size()), k.orders);
        for (int t : executors.built) {
            if (k.onlyLand) {
                EXPECT_LE(t, 3);
            }
            if (k.onlyShips) {
                EXPECT_GE(t, 4);
            }
        }
    }
    // No money: the run ends at the first order.
    executors.built.clear();
    c->cash = 0.0f;
    c->manpower = 0.0f;
    CAIProductionAgent* poor = Agent();
    poor->SetWanted(0, 3);
    c->aiEconomy.buildLandFirst = true;
    poor->OrderDivisions();
    EXPECT_TRUE(executors.built.empty());
}

// The build loop at war chooses by the occupied share of the home provinces
// in each of its three ranges, whether the ranges agree or not: none (the
// focus's types), above 0.05 (land types) and above 0.1 (infantry).
TEST_F(ProductionTest, BuildLoopAtWarChoosesByTheOccupiedShare) {
    struct Case {
        const char* name;
        int occupied; // of 16 home provinces
        bool landFocus;
        int first; // the type of the first order
    } cases[] = {
        {"none occupied, naval focus", 0, false, 20},
        {"none occupied, land focus", 0, true, 1},
        {"one of 16 occupied, naval focus", 1, false, 1},
        {"one of 16 occupied, land focus", 1, true, 1},
        {"three of 16 occupied, naval focus", 3, false, 0},
        {"three of 16 occupied, land focus", 3, true, 0},
    };
    for (int id = 6; id <= 16; ++id) {
        Own(Prov(id), c);
        c->nationalProvinces.AddTail(id);
        Link(id - 1, id);
    }
    c->allowedDivisions[0] = true;
    CCountry* enemy = Country(4);
    War(c, enemy);
    c->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(c->IsAtWar());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (int id = 2; id <= 16; ++id) {
            CCountry* holder = id > 16 - k.occupied ? enemy : c;
            GetProvince(id)->controller = holder;
        }
        BuildProvinceClusters();
        executors.built.clear();
        CAIProductionAgent* agent = Agent();
        c->aiEconomy.buildLandFirst = k.landFocus;
        agent->SetWanted(1, 4);
        agent->SetWanted(20, 7);
        agent->OrderDivisions();
        ASSERT_FALSE(executors.built.empty());
        EXPECT_EQ(executors.built.front(), k.first);
    }
}

// The extra of each new division is drawn by the preferences' weights of the
// extras of its own kind: a weight of the other kind neither wins the draw
// nor uses up a share of it.
TEST_F(ProductionTest, ExtraDrawnByTheWeightsOfItsOwnKind) {
    struct Capture : CIdRef {
        int HandleEvent(CZUEvent* m) override {
            if (m->GetId() == 280) extras.push_back(m->GetInt(CBuildUnitEvent::kExtraTypeOffset));
            return 3;
        }
        std::vector<int> extras;
    } capture;
    SetHostDispatcherReceiver(&capture);
    // The weights come from the country's preferences (the other cases here
    // run without any).
    if (!c->aiPrefs) c->aiPrefs = new CAIPrefs;
    CAIPrefs* prefs = AiPrefsOf(*c);
    ASSERT_NE(prefs, nullptr);
    struct Case {
        const char* name;
        int type;
        std::vector<std::pair<int, float>> weights;
        int allowed;
        bool someWith, someWithout;
    };
    const Case cases[] = {
        {"infantry, its own extra", 0, {{2, 100.0f}}, 2, true, false},
        {"infantry, a ship's extra", 0, {{13, 100.0f}}, 13, false, true},
        {"a ship, its own extra", 20, {{13, 100.0f}}, 13, true, false},
        // Drawn at even odds: were the land weight's share used up before,
        // every ship would have the extra.
        {"a ship after a land weight", 20, {{5, 100.0f}, {13, 50.0f}}, 13, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        capture.extras.clear();
        std::fill(std::begin(prefs->military.extras), std::end(prefs->military.extras), 0.0f);
        std::fill(std::begin(c->allowedBrigades), std::end(c->allowedBrigades), false);
        for (auto [e, w] : k.weights) prefs->military.extras[e] = w;
        c->allowedBrigades[k.allowed] = true;
        c->aiEconomy.buildLandFirst = k.type <= 3;
        SeedGameRandom(11);
        CAIProductionAgent* agent = Agent();
        agent->SetWanted(k.type, CAIProductionAgent::kMaxOrders);
        agent->OrderDivisions();
        ASSERT_EQ(static_cast<int>(capture.extras.size()), CAIProductionAgent::kMaxOrders);
        const auto with = std::count(capture.extras.begin(), capture.extras.end(), k.allowed);
        const auto without = std::count(capture.extras.begin(), capture.extras.end(), 0);
        EXPECT_EQ(with + without, CAIProductionAgent::kMaxOrders);
        EXPECT_EQ(with > 0, k.someWith);
        EXPECT_EQ(without > 0, k.someWithout);
    }
}

TEST_F(ProductionTest, EachOrderOfAMixedLoopTakesItsOwnTypesBuildTime) {
    // What a loop of a single type orders, by type: the completion dates.
    struct Order {
        int type;
        CDate completion;
    };
    struct Capture : CIdRef {
        int HandleEvent(CZUEvent* m) override {
            if (m->GetId() == 280) {
                const auto* b = static_cast<const CBuildUnitEvent*>(m);
                orders.push_back({b->GetUnitType(), b->GetCompletion()});
            }
            return 3;
        }
        std::vector<Order> orders;
    } capture;
    SetHostDispatcherReceiver(&capture);
    c->aiEconomy.buildLandFirst = false;
    c->GetDivisionTypeRecord(20)->buildtime = 30;
    c->GetDivisionTypeRecord(21)->buildtime = 45;
    auto loop = [&](std::initializer_list<std::pair<int, int>> wanted) {
        capture.orders.clear();
        CAIProductionAgent* agent = Agent();
        for (auto [type, n] : wanted) agent->SetWanted(type, n);
        agent->OrderDivisions();
        return capture.orders;
    };
    const std::vector<Order> alone20 = loop({{20, 1}});
    const std::vector<Order> alone21 = loop({{21, 1}});
    ASSERT_EQ(alone20.size(), 1u);
    ASSERT_EQ(alone21.size(), 1u);
    ASSERT_NE(alone20[0].completion.DayCount(), alone21[0].completion.DayCount());
    // Both wanted, the larger count first, then the other, in turns.
    const std::vector<Order> mixed = loop({{20, 2}, {21, 2}});
    ASSERT_EQ(mixed.size(), 4u);
    for (const Order& o : mixed) {
        SCOPED_TRACE(o.type);
        ASSERT_TRUE(o.type == 20 || o.type == 21);
        const CDate& alone = o.type == 20 ? alone20[0].completion : alone21[0].completion;
        EXPECT_EQ(o.completion.DayCount(), alone.DayCount());
    }
    SetHostDispatcherReceiver(&executors);
}

// Land orders go to the front of the construction queue, the newest first,
// through the host's executor as every machine applies them; an order that
// already heads the queue sends no move.
TEST_F(ProductionTest, LandOrdersGoToTheFrontOfTheQueue) {
    struct Applier : CIdRef {
        int HandleEvent(CZUEvent* m) override {
            ids.push_back(m->GetId());
            CCountryExecutor::OnMessage(m);
            return 3;
        }
        std::vector<int> ids;
    } applier;
    struct Case {
        const char* name;
        bool queuedShip;  // a ship already waits in the queue
        int landOrders;   // infantry wanted
        std::vector<int> queue; // the types in the queue afterwards, front first
        int moves;
    };
    const Case cases[] = {
        {"one order, empty queue", false, 1, {0}, 0},
        {"two orders, empty queue", false, 2, {0, 0}, 1},
        {"one order behind a ship", true, 1, {0, 20}, 1},
        {"three orders behind a ship", true, 3, {0, 0, 0, 20}, 3},
    };
    SetHostDispatcherReceiver(&applier);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        applier.ids.clear();
        // Enough of everything for every order.
        c->cash = 1.0e6f;
        c->manpowerCap = c->manpower = 1.0e6f;
        c->leadership = 1.0e6f;
        for (float& held : c->stock) held = 1.0e6f;
        if (k.queuedShip) {
            auto* ship = new CDevelopment("ship");
            ship->AssignNewId();
            ship->type = 20;
            ship->country = c;
            ship->date = today;
            ship->date.AddDays(100);
            c->developments.AddTail(ship);
        }
        CAIProductionAgent* agent = Agent();
        c->aiEconomy.buildLandFirst = true;
        agent->SetWanted(0, k.landOrders);
        agent->OrderDivisions();
        EXPECT_EQ(agent->GetLastOrders(), k.landOrders);
        std::vector<int> queue;
        std::vector<CDevelopment*> made;
        for (CDevelopment* d : c->developments) {
            queue.push_back(d->type);
            made.push_back(d);
        }
        EXPECT_EQ(queue, k.queue);
        // The newest order first: the ids run backwards through the land part.
        for (int i = 0; i + 1 < k.landOrders && i + 1 < static_cast<int>(made.size()); ++i)
            EXPECT_GT(made[size_t(i)]->GetId().id, made[size_t(i) + 1]->GetId().id) << i;
        EXPECT_EQ(std::count(applier.ids.begin(), applier.ids.end(), 427), k.moves);
        for (CDevelopment* d : made) {
            c->developments.Remove(d);
            delete d;
        }
    }
    SetHostDispatcherReceiver(&executors);
}

TEST_F(ProductionTest, InDebtAtPeaceItBuildsOnlyWhileTheInterestIsLight) {
    // In debt: the loan is at least 100 and at least the cash. The interest
    // is set against the income from the rich strata (20 x 1 x 1).
    ASSERT_NE(c->ledger, nullptr);
    c->loan = 2.0e6f;
    IncomeFromTheRichOnly();
    struct Case {
        float interest;
        int orders;
    } cases[] = {{1.0f, 2}, {2.9f, 2}, {3.2f, 0}, {5.0f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interest);
        executors.built.clear();
        c->ledger->previousDayExpense[EXPENSE_INTEREST] = k.interest;
        CAIProductionAgent* agent = Agent();
        c->aiEconomy.buildLandFirst = true;
        agent->SetWanted(0, 2);
        agent->OrderDivisions();
        EXPECT_EQ(static_cast<int>(executors.built.size()), k.orders);
    }
}

// A new division is afforded with its whole price and light debt, or at a
// real war with all but the cash: lacking cash, manpower or a light debt
// stops the run as each of these allows.
TEST_F(ProductionTest, AffordedWithCashAndLightDebtOrAtRealWarWithoutCash) {
    CUnitTypeRecord* infantry = c->GetDivisionTypeRecord(0);
    ASSERT_NE(infantry, nullptr);
    infantry->cost.cash = 100.0f;
    if (!(infantry->cost.manpower > 0.0f)) infantry->cost.manpower = 10.0f;
    const CPrice price = [&] {
        CPrice p;
        p.Add(c->GetDivisionTypeRecord(0)->cost);
        if (const CUnitTypeRecord* best = c->GetBestUnitModel(0)) p.Add(best->cost);
        return p;
    }();
    ASSERT_GT(price.cash, 0.0f);
    ASSERT_GT(price.manpower, 0.0f);
    ASSERT_NE(c->ledger, nullptr);
    IncomeFromTheRichOnly();
    struct Case {
        const char* name;
        bool cash, manpower, heavyDebt;
        int war; // 0 peace, 1 at war by the flags only, 2 a real war
        int orders;
    } cases[] = {
        {"everything at peace", true, true, false, 0, 2},
        {"no cash at peace", false, true, false, 0, 0},
        {"no manpower at peace", true, false, false, 0, 0},
        {"heavy debt at peace", true, true, true, 0, 0},
        {"no cash at a war of flags", false, true, false, 1, 0},
        {"heavy debt at a war of flags", true, true, true, 1, 0},
        {"no cash at a real war", false, true, false, 2, 2},
        {"heavy debt at a real war", true, true, true, 2, 2},
        {"no cash and heavy debt at a real war", false, true, true, 2, 2},
        {"no manpower at a real war", true, false, false, 2, 0},
    };
    CCountry* enemy = Country(4);
    bool realWar = false; // the real wars' cases come last
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_FALSE(realWar && k.war < 2);
        // Two divisions at most: the cash and the manpower are each enough
        // for both or short of the first.
        c->cash = k.cash ? 2.5f * price.cash : 0.5f * price.cash;
        c->manpower = k.manpower ? 2.5f * price.manpower : 0.5f * price.manpower;
        c->loan = k.heavyDebt ? 2.0e6f : 0.0f;
        c->ledger->previousDayExpense[EXPENSE_INTEREST] = k.heavyDebt ? 5.0f : 0.0f;
        War(c, enemy, k.war > 0);
        if (k.war == 2 && !realWar) {
            MakeWar(c->GetIndex(), enemy->GetIndex());
            realWar = true;
        }
        c->GetRelationTable()->RecomputeWarFlags();
        War(c, enemy, k.war > 0);
        ASSERT_EQ(c->GetRelationTable()->IsInRealWar(), k.war == 2);
        executors.built.clear();
        CAIProductionAgent* agent = Agent();
        c->aiEconomy.buildLandFirst = true;
        agent->SetWanted(0, 2);
        agent->OrderDivisions();
        EXPECT_EQ(static_cast<int>(executors.built.size()), k.orders);
    }
}

TEST_F(ProductionTest, ObsoleteShipsByTechnologyFlag) {
    struct Case {
        int flag;
        std::vector<int> scrapped;
    };
    const Case cases[] = {{4, {19, 24}}, {9, {20}}, {11, {20}}, {12, {20, 21}}, {16, {17, 18, 19}}, {5, {}}};
    GetProvince(1)->topology = kTopologyPlains;
    Prov(9, kTopologyOcean);
    Link(1, 9);
    MakePort(*GetProvince(1), 9);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flag);
        for (bool& b : c->allowedDivisions) b = false;
        c->allowedDivisions[k.flag] = true;
        CNavy* fleet = OwnFleet(1, {17, 18, 19, 20, 21, 23, 24});
        Agent()->DisbandObsoleteShips();
        std::vector<int> left;
        for (CDivision* d : fleet->divisions) left.push_back(d->type);
        std::vector<int> expected;
        for (int t : {17, 18, 19, 20, 21, 23, 24})
            if (std::find(k.scrapped.begin(), k.scrapped.end(), t) == k.scrapped.end()) expected.push_back(t);
        EXPECT_EQ(left, expected);
        c->units.Remove(fleet);
    }
}

// The scrapping looks only where the unit list counts ships of an obsolete
// type: ships that join a fleet after it was listed count as well as those
// it was listed with, and a ship that has left counts no more. Whatever the
// case, the current ships stay and no obsolete one does.
TEST_F(ProductionTest, ObsoleteShipsThatJoinedOrLeftLaterAreCounted) {
    GetProvince(1)->topology = kTopologyPlains;
    Prov(9, kTopologyOcean);
    Link(1, 9);
    MakePort(*GetProvince(1), 9);
    for (bool& b : c->allowedDivisions) b = false;
    c->allowedDivisions[4] = true; // 19 and 24 are obsolete
    struct Case {
        const char* what;
        bool listedOld; // the first fleet is listed with a ship of type 19
        bool leaves;    // which then leaves it
        bool joins;     // a ship of type 24 joins the second fleet after listing
    };
    const Case cases[] = {
        {"none obsolete", false, false, false},
        {"one joined later", false, false, true},
        {"the listed one left", true, true, false},
        {"the listed one left, another joined", true, true, true},
        {"listed and joined", true, false, true},
        {"listed only", true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CNavy* first = k.listedOld ? OwnFleet(1, {20, 19}) : OwnFleet(1, {20});
        CNavy* second = OwnFleet(1, {23});
        CDivision* gone = k.leaves ? first->divisions.Last()->value : nullptr;
        if (gone) first->RemoveDivision(gone);
        if (k.joins) {
            CDivision* late = MakeDivision(c, 20);
            late->type = 24;
            second->AddDivision(late);
        }
        const int before = static_cast<int>(AIOrderCounts().shipsScrapped);
        Agent()->DisbandObsoleteShips();
        std::vector<int> left1, left2;
        for (CDivision* d : first->divisions) left1.push_back(d->type);
        for (CDivision* d : second->divisions) left2.push_back(d->type);
        EXPECT_EQ(left1, std::vector<int>{20});
        EXPECT_EQ(left2, std::vector<int>{23});
        EXPECT_EQ(static_cast<int>(AIOrderCounts().shipsScrapped) - before,
                  (k.listedOld && !k.leaves ? 1 : 0) + (k.joins ? 1 : 0));
        delete gone;
        c->units.Remove(first);
        c->units.Remove(second);
    }
}

TEST_F(ProductionTest, NoUsablePortDisbandsIdleFleets) {
    CNavy* idle = OwnFleet(2, {20});
    CNavy* fighting = OwnFleet(3, {20});
    fighting->battle = reinterpret_cast<CCombat*>(fighting); // any battle
    Agent()->DisbandObsoleteShips();
    DrainImmediate();
    EXPECT_EQ(executors.Count(60), 1);
    (void)idle;
}

TEST_F(ProductionTest, FinishedLandUnitsGoToThePool) {
    auto* d = new CDevelopment("test");
    d->AssignNewId();
    d->type = 0;
    d->country = c;
    d->date = today;
    c->developments.AddTail(d);
    auto* later = new CDevelopment("later");
    later->AssignNewId();
    later->type = 0;
    later->country = c;
    later->date = today;
    later->date.AddDays(5);
    c->developments.AddTail(later);
    c->aiEconomy.buildLandFirst = true;
    Agent()->Deploy();
    EXPECT_EQ(executors.Count(284), 1);
}

// A finished ship without a home fleet gets a new fleet where it was built
// when that is a port; built where no fleet can stand (land without a
// harbour), it goes to the deployment pool instead of into a fleet that would
// stand in no province.
TEST_F(ProductionTest, AFinishedShipGetsAFleetOnlyWhereAFleetCanStand) {
    Prov(9, kTopologyOcean);
    Link(3, 9);
    MakePort(Prov(3), 9);
    const struct {
        int location;
        int deployed, pooled;
    } cases[] = {{3, 1, 0}, {2, 0, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.location);
        executors.ids.clear();
        auto* d = new CDevelopment("ship");
        d->AssignNewId();
        d->type = 20;
        d->country = c;
        d->date = today;
        d->location = k.location;
        c->developments.AddTail(d);
        Agent()->Deploy();
        DrainImmediate();
        EXPECT_EQ(executors.Count(281), k.deployed);
        EXPECT_EQ(executors.Count(284), k.pooled);
        for (CUnit* u : c->units)
            if (u && !u->deleted && u->IsNavy()) {
                EXPECT_EQ(u->province, 3) << "a fleet outside the port";
            }
        c->developments.Remove(d);
        delete d;
    }
}

TEST_F(ProductionTest, ReinforcerSpendsItsCountOfThePool) {
    c->capital = 1;
    BuildProvinceClusters();
    struct Case {
        const char* name;
        float pool;
        int ordered;
    };
    // Each division at strength 50 costs 1.0 manpower to bring back.
    const Case cases[] = {{"exactly 1.0", 1.0f, 1}, {"below 1.0", 0.99f, 0}, {"the last takes it below 0", 1.5f, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->units.RemoveAll();
        CArmy* first = OwnArmy(1, 2, 50.0f);
        CArmy* second = OwnArmy(2, 1, 50.0f);
        c->manpower = k.pool;
        std::vector<CDivision*> done = Reinforcer()->Reinforce();
        ASSERT_EQ(static_cast<int>(done.size()), k.ordered);
        // The order of the unit list and of each unit's divisions.
        std::vector<CDivision*> order;
        for (CArmy* a : {first, second})
            for (CDivision* d : a->divisions) order.push_back(d);
        for (size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], order[i]);
    }
}

TEST_F(ProductionTest, ReinforcerPassesOverFleetsBattlesAndFullDivisions) {
    c->capital = 1;
    BuildProvinceClusters();
    c->manpower = 100.0f;
    CNavy* fleet = OwnFleet(1, {20});
    fleet->divisions.First()->value->strength = 10.0f;
    CArmy* fighting = OwnArmy(2, 1, 50.0f);
    fighting->battle = reinterpret_cast<CCombat*>(fighting); // any battle
    OwnArmy(3, 2, 100.0f);
    CArmy* depleted = OwnArmy(4, 1, 50.0f);
    std::vector<CDivision*> done = Reinforcer()->Reinforce();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], depleted->divisions.First()->value);
}

} // namespace

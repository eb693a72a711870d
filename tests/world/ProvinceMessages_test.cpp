#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <limits>
#include <string>
#include <vector>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"

namespace {

// What the hooks saw.
std::vector<std::string> g_Calls;
CDate g_Today;

void Record(const char* what, CProvince& p) { g_Calls.push_back(std::string(what) + ":" + std::to_string(p.number)); }

// A battle stand-in for the tests: its id and its start date.
struct FakeCombat {
    CObjectId id;
    CDate start;
};
int g_CombatsAlive = 0;

class ProvinceMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetProvinceHooks();
        CreateProvinceArray();
        g_Calls.clear();
        g_CombatsAlive = 0;
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return &g_Today; };
        CProvinceHooks& h = ProvinceHooks();
        h.assimilationStep = [](CProvince& p) { Record("assimilate", p); };
        h.taxPressureStep = [](CProvince& p) { Record("tax", p); };
        h.emigrate = [](CProvince& p) { Record("emigrate", p); };
        h.migrate = [](CProvince& p) { Record("migrate", p); };
        h.mergeSmallPops = [](CProvince& p) { Record("merge", p); };
        h.growPops = [](CProvince& p) { Record("grow", p); };
        h.recomputeBorderWeight = [](CProvince& p) { Record("border", p); };
        h.adjustWorkerClasses = [](CProvince& p) { Record("workers", p); };
        h.recolourMap = [] { g_Calls.push_back("recolour"); };
        h.createCombat = [](CProvince&, int, const CObjectId& id) {
            ++g_CombatsAlive;
            return reinterpret_cast<CCombat*>(new FakeCombat{id, {}});
        };
        h.combatId = [](const CCombat* c) { return reinterpret_cast<const FakeCombat*>(c)->id; };
        h.setCombatStart = [](CCombat* c, const CDate& d) { reinterpret_cast<FakeCombat*>(c)->start = d; };
        h.deleteCombat = [](CCombat* c) {
            --g_CombatsAlive;
            delete reinterpret_cast<FakeCombat*>(c);
        };
    }
    void TearDown() override {
        // The loop step's change of control makes clusters.
        FreeProvinceClusters();
        DestroyProvinceArray();
        DestroyAllCountries();
        ResetProvinceHooks();
        ResetMessageHooks();
        platform::setGameFolder({});
    }

    CProvince* Province(int id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        return p;
    }
    static int Send(CProvince* p, int id, const std::function<void(CZUEvent&)>& fill = {}) {
        CCatalogueEvent m(id, CObjectId(4, p->number), 0, 48);
        if (fill) fill(m);
        return p->HandleMessage(&m);
    }
};

TEST_F(ProvinceMessageTest, OnlyConstructionExpiryRevoltRiskAndCapitalAreTaken) {
    CProvince* p = Province(5);
    const struct {
        int id;
        int answer;
    } cases[] = {{23, 0}, {24, 0}, {26, 0}, {27, 0}, {40, 0}, {73, 0}, {119, 3},
                 {132, 0}, {246, 3}, {247, 3}, {336, 0}, {337, 0}, {999, 0}};
    for (const auto& c : cases) EXPECT_EQ(Send(p, c.id), c.answer) << c.id;
}

TEST_F(ProvinceMessageTest, DayStepsAreSpreadOverTheMonthById) {
    const struct {
        int id;
        int day;
        std::vector<std::string> calls; // besides workers
    } cases[] = {
        {17, 2, {"assimilate", "migrate"}},           // 2 = 17 mod 15, not mod 30
        {17, 17, {"assimilate", "tax", "emigrate"}},  // matches mod 10, 15 and 30
        {17, 7, {"tax"}},                             // 7 = 17 mod 10 only
        {17, 12, {}},
        {30, 0, {"assimilate", "tax", "emigrate"}},
        {45, 15, {"assimilate", "tax", "emigrate"}},
        {45, 0, {"assimilate", "migrate"}},
    };
    CCountry* owner = CCountry::Create(5);
    ASSERT_NE(owner, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " day " << c.day);
        CProvince* p = Province(c.id);
        p->owner = owner;
        g_Today = CDate(c.day, 3, 1836);
        g_Calls.clear();
        Send(p, 23);
        std::vector<std::string> expected = {"workers:" + std::to_string(c.id)};
        for (const std::string& s : c.calls) expected.push_back(s + ":" + std::to_string(c.id));
        // Assimilation and tax come in their own order; migration last.
        std::vector<std::string> got = g_Calls;
        std::sort(got.begin() + 1, got.end());
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(ProvinceMessageTest, WithoutOwnerNobodyMigratesButPopsMergeWhenChanged) {
    CProvince* p = Province(17);
    p->popsChanged = true;
    g_Today = CDate(17, 0, 1836);
    Send(p, 23);
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "emigrate:17"), 0);
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "merge:17"), 1);
}

// The day announces the resource building of a province whose owner the local
// player runs, and no other.
TEST_F(ProvinceMessageTest, TheDayAnnouncesTheResourceBuildingOfTheLocalPlayer) {
    ProvinceHooks().announceResourceBuilding = [](CProvince& p) { Record("announce", p); };
    CCountry* local = CCountry::Create(5);
    CCountry* computer = CCountry::Create(6);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(computer, nullptr);
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    const struct {
        CCountry* owner;
        int announced;
    } cases[] = {{local, 1}, {computer, 0}};
    CProvince* p = Province(12);
    p->resourceBuilding = new CBuilding(); // the province owns it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner->GetIndex());
        p->owner = c.owner;
        p->controller = c.owner;
        g_Calls.clear();
        Send(p, 23);
        EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "announce:12"), c.announced);
    }
    ResetPlayerAssignments();
}

TEST_F(ProvinceMessageTest, LifeSustainabilityFollowsItsCounter) {
    CProvince* p = Province(8);
    p->lifeSustainability = 35;
    p->lifeSustainabilityMod = 360;
    for (int day = 0; day < 180; ++day) Send(p, 23);
    EXPECT_EQ(p->lifeSustainability, 34);
    EXPECT_EQ(p->lifeSustainabilityMod, 180);
    for (int day = 0; day < 180; ++day) Send(p, 23);
    EXPECT_EQ(p->lifeSustainability, 33);
    EXPECT_EQ(p->lifeSustainabilityMod, 0);
    for (int day = 0; day < 400; ++day) Send(p, 23);
    EXPECT_EQ(p->lifeSustainability, 33);

    p->lifeSustainabilityMod = -1;
    Send(p, 23);
    EXPECT_EQ(p->lifeSustainabilityMod, 0);
    EXPECT_EQ(p->lifeSustainability, 34);
}

TEST_F(ProvinceMessageTest, TradePostBringsItsClaimantGoods) {
    CCountry* claimant = CCountry::Create(12);
    CProvince* p = Province(40);
    p->claim = kClaimTradePost;
    p->claimant = 12;
    p->goods = 9;
    p->amount = 20;
    const float before = claimant->produced[9];
    Send(p, 23);
    EXPECT_FLOAT_EQ(claimant->produced[9] - before, 0.2f);
    // A goods index out of range brings nothing and touches nothing.
    p->goods = 4000;
    Send(p, 23);
    EXPECT_FLOAT_EQ(claimant->produced[9] - before, 0.2f);
}

TEST_F(ProvinceMessageTest, MonthStepOrder) {
    CProvince* p = Province(3);
    Send(p, 24);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"workers:3", "grow:3", "border:3"}));
}

// Before each day: the frame's loop tick leaves control as it is.
TEST_F(ProvinceMessageTest, ControlReturnsToTheOwnerOnlyAtPeace) {
    CCountry* a = CCountry::Create(5);
    CCountry* b = CCountry::Create(6);
    CCountry* rebels = CCountry::Create(296);
    CProvince* p = Province(60);
    // Without owner or controller nothing happens.
    ReturnProvincesHeldAtPeace();
    p->owner = a;
    ReturnProvincesHeldAtPeace();
    EXPECT_EQ(p->controller, nullptr);
    p->owner = nullptr;
    p->controller = a;
    ReturnProvincesHeldAtPeace();
    EXPECT_TRUE(g_Calls.empty());
    // Held by the rebels (always at war): stays.
    p->owner = a;
    p->controller = rebels;
    ReturnProvincesHeldAtPeace();
    EXPECT_EQ(p->controller, rebels);
    // Held by a country at peace with the owner: returns before the day,
    // dated the last day; not at the frame's loop tick.
    p->controller = b;
    Send(p, 26);
    EXPECT_EQ(p->controller, b);
    ReturnProvincesHeldAtPeace();
    EXPECT_EQ(p->controller, a);
    EXPECT_EQ(p->control, g_Today);
    // As a change of control: the owner's controlled list gains it.
    EXPECT_TRUE(a->controlledProvinces.Contains(60));
    EXPECT_FALSE(b->controlledProvinces.Contains(60));
}

TEST_F(ProvinceMessageTest, GameStartCompletesOwnerAndController) {
    CCountry* a = CCountry::Create(5);
    CProvince* owned = Province(10);
    owned->owner = a;
    CProvince* held = Province(11);
    held->controller = a;
    CProvince* empty = Province(12);
    for (CProvince* p : {owned, held, empty}) Send(p, 73);
    EXPECT_EQ(owned->controller, a);
    EXPECT_EQ(held->owner, a);
    // Through the setters: the country's lists follow.
    EXPECT_TRUE(a->controlledProvinces.Contains(10));
    EXPECT_TRUE(a->ownedProvinces.Contains(11));
    EXPECT_EQ(empty->owner, nullptr);
    EXPECT_EQ(empty->controller, nullptr);
}

TEST_F(ProvinceMessageTest, BattlesAreCreatedAndRemoved) {
    CProvince* p = Province(20);
    auto create = [&](int kind, int battle) {
        Send(p, 28, [&](CZUEvent& m) {
            m.SetInt(20, kind);
            m.SetObjectId(24, CObjectId(5300, battle));
            m.SetDate(32, CDate(4, 5, 1840));
        });
    };
    auto remove = [&](int battle) { Send(p, 29, [&](CZUEvent& m) { m.SetObjectId(24, CObjectId(5300, battle)); }); };
    create(3, 1); // no such kind
    EXPECT_FALSE(p->HasBattle());
    EXPECT_EQ(p->battles, nullptr);
    create(1, 1);
    create(2, 2);
    ASSERT_TRUE(p->HasBattle());
    EXPECT_EQ(p->battles->GetCount(), 2);
    EXPECT_EQ(reinterpret_cast<FakeCombat*>(p->battles->First()->value)->id, CObjectId(5300, 2));
    EXPECT_EQ(reinterpret_cast<FakeCombat*>(p->battles->First()->value)->start, CDate(4, 5, 1840));
    remove(7); // unknown: ignored
    EXPECT_EQ(p->battles->GetCount(), 2);
    remove(1);
    remove(2);
    EXPECT_FALSE(p->HasBattle());
    EXPECT_EQ(p->battles, nullptr);
    EXPECT_EQ(g_CombatsAlive, 0);
}

TEST_F(ProvinceMessageTest, ValueChanges) {
    CProvince* p = Province(30);
    p->landFort = 3;
    p->coastalFort = 10;
    Send(p, 40, [](CZUEvent& m) {
        m.SetInt(20, 5);
        m.SetInt(24, 4);
    });
    EXPECT_EQ(p->landFort, 0);
    EXPECT_EQ(p->coastalFort, 6);

    p->amount = 3;
    Send(p, 337, [](CZUEvent& m) { m.SetFloat(24, -0.5f); });
    EXPECT_EQ(p->amount, 2);
    Send(p, 337, [](CZUEvent& m) { m.SetFloat(24, std::numeric_limits<float>::quiet_NaN()); });
    EXPECT_EQ(p->amount, 2);

    p->revoltRisk = 2;
    Send(p, 246, [](CZUEvent& m) { m.SetFloat(20, 1.9f); });
    EXPECT_EQ(p->revoltRisk, 3);
    Send(p, 246, [](CZUEvent& m) { m.SetFloat(20, -10.0f); });
    EXPECT_EQ(p->revoltRisk, 0);

    Send(p, 132);
    EXPECT_TRUE(p->canal);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"recolour"}));
}

TEST_F(ProvinceMessageTest, GoodsChangeIsRangeChecked) {
    CProvince* p = Province(31);
    p->goods = 9;
    for (int bad : {-1, 49, 100000}) {
        Send(p, 336, [bad](CZUEvent& m) { m.SetInt(20, bad); });
        EXPECT_EQ(p->goods, 9) << bad;
    }
    EXPECT_TRUE(g_Calls.empty());
    Send(p, 336, [](CZUEvent& m) { m.SetInt(20, 12); });
    EXPECT_EQ(p->goods, 12);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"workers:31"}));
}

TEST_F(ProvinceMessageTest, CapitalNeedsAnOwner) {
    CProvince* p = Province(44);
    EXPECT_EQ(Send(p, 247), 3); // no owner: nothing happens
    CCountry* owner = CCountry::Create(7);
    p->owner = owner;
    Send(p, 247);
    EXPECT_EQ(owner->capital, 44);
    EXPECT_EQ(owner->operationalCentre, 44);
}

TEST_F(ProvinceMessageTest, MessagesReachProvincesThroughTheRouter) {
    CProvince* p = Province(1700);
    p->revoltRisk = 1;
    auto* m = new CValueEvent(246, CObjectId(4, 1700), 0);
    m->SetFloat(20, 2.0f);
    ExecuteEvent(m);
    EXPECT_EQ(p->revoltRisk, 3);
    // A province id outside the provinces reaches nobody.
    auto* stray = new CValueEvent(246, CObjectId(4, 5000), 0);
    stray->SetFloat(20, 2.0f);
    ExecuteEvent(stray);
    EXPECT_EQ(p->revoltRisk, 3);
}

// The walk over the provinces that the map window (and a run without one)
// offers game-wide messages through: the loop tick reaches exactly the
// provinces it changes something in, the day every province from the first
// id on, and any other message the provinces in id order until one takes it.
TEST_F(ProvinceMessageTest, OfferedMessagesReachWhatTheyChange) {
    // Goods 44 are gathered by building type 3.
    int savedOutput[kBuildingTypeCount];
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        savedOutput[t] = FactoryOutputGood[t];
        FactoryOutputGood[t] = t == 3 ? 44 : 0;
    }
    static std::vector<int> ticked; // the provinces whose construction saw the tick
    ticked.clear();
    ProvinceHooks().constructionHandle = [](CConstruction* c, CZUEvent* m) {
        if (m->GetId() == 26) ticked.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(c)));
        return 0;
    };
    CCountry* a = CCountry::Create(5);
    CCountry* b = CCountry::Create(6);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CProvince* unowned = Province(100);
    CProvince* noBuilding = Province(101);
    noBuilding->owner = a;
    noBuilding->goods = 44;
    CProvince* heldByOther = Province(102);
    heldByOther->owner = a;
    heldByOther->controller = b; // at peace with a
    heldByOther->goods = 44;
    heldByOther->CreateResourceBuilding();
    CProvince* building = Province(103);
    building->constructions.AddTail(reinterpret_cast<CConstruction*>(std::intptr_t{103}));
    CProvince* settled = Province(104);
    settled->owner = a;
    settled->controller = a;
    settled->goods = 44;
    settled->CreateResourceBuilding();
    ASSERT_NE(settled->resourceBuilding, nullptr);
    CBuilding* settledBuilding = settled->resourceBuilding;
    g_Calls.clear();

    CSimpleEvent tick(26, kGameId);
    EXPECT_EQ(OfferToProvinces(&tick, 1), kEventNotTaken);
    EXPECT_EQ(unowned->resourceBuilding, nullptr);
    EXPECT_EQ(unowned->controller, nullptr);
    // Held at peace, it goes back before the next day, not at the tick.
    EXPECT_EQ(heldByOther->controller, b);
    EXPECT_EQ(ticked, std::vector<int>{103});
    EXPECT_EQ(settled->resourceBuilding, settledBuilding);
    EXPECT_EQ(settled->controller, a);
    // The owned province's missing resource building waits for the day: the
    // loop tick, an animation tick and other messages to the whole game fall
    // at different moments on each machine.
    CSimpleEvent animation(27, kGameId);
    CValueEvent recolour(70, kGameId, 0);
    for (CZUEvent* m : {static_cast<CZUEvent*>(&animation), static_cast<CZUEvent*>(&recolour)})
        OfferToProvinces(m, 1);
    EXPECT_EQ(noBuilding->resourceBuilding, nullptr);
    EXPECT_TRUE(g_Calls.empty());
    building->constructions.RemoveAll();
    g_Today = CDate(2, 3, 1836);
    CSimpleEvent firstDay(23, kGameId);
    OfferToProvinces(&firstDay, 100);
    ASSERT_NE(noBuilding->resourceBuilding, nullptr);
    EXPECT_EQ(noBuilding->resourceBuilding->GetType(), 3);
    EXPECT_EQ(settled->resourceBuilding, settledBuilding);

    // The day: every province from the first id takes its day step, with the
    // day's spread by id.
    for (const int first : {0, 1}) {
        SCOPED_TRACE(first);
        g_Calls.clear();
        g_Today = CDate(2, 3, 1836);
        CSimpleEvent day(23, kGameId);
        EXPECT_EQ(OfferToProvinces(&day, first), kEventNotTaken);
        const auto workers = std::count_if(g_Calls.begin(), g_Calls.end(), [](const std::string& s) {
            return s.rfind("workers:", 0) == 0;
        });
        EXPECT_EQ(workers, kProvinceLastId - first + 1);
        // Province 101 (owned) assimilates and migrates on day 26 (26 = 101
        // mod 15, not mod 30), not on day 2.
        EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "assimilate:101"), 0);
        EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "migrate:101"), 0);
        g_Calls.clear();
        g_Today = CDate(26, 3, 1836);
        OfferToProvinces(&day, first);
        EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "assimilate:101"), 1);
        EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "migrate:101"), 1);
    }

    // A message a province takes stops the walk there.
    unowned->revoltRisk = 0;
    noBuilding->revoltRisk = 0;
    CValueEvent risk(246, kGameId, 0);
    risk.SetFloat(20, 2.0f);
    EXPECT_EQ(OfferToProvinces(&risk, 100), kEventTaken);
    EXPECT_EQ(unowned->revoltRisk, 2);
    EXPECT_EQ(noBuilding->revoltRisk, 0);

    for (int t = 0; t < kBuildingTypeCount; ++t)
        FactoryOutputGood[t] = savedOutput[t];
}

// Every id the handler has a step for reaches the provinces of a game-wide
// walk from the first id on (up to the first that takes it); a game-wide
// message of any other id changes no province. The ids come from the
// handler's own table, so a step added there without a case here fails.
TEST_F(ProvinceMessageTest, GameWideMessagesOfEveryHandledIdReachTheWalk) {
    CProvinceHooks& h = ProvinceHooks();
    h.animate = [](CProvince& p, CZUEvent*) { Record("animate", p); };
    h.colonialProject = [](CProvince& p, int, int, bool) { Record("colonial", p); };
    h.railroadProject = [](CProvince& p, bool, bool) { Record("railroad", p); };
    h.navalBaseProject = [](CProvince& p, bool) { Record("navalbase", p); };
    // A construction stand-in is its province's number.
    h.constructionHandle = [](CConstruction* c, CZUEvent* m) {
        if (m->GetId() == 26)
            g_Calls.push_back("loop:" + std::to_string(static_cast<int>(reinterpret_cast<std::intptr_t>(c))));
        return 0;
    };
    h.constructionId = [](const CConstruction* c) {
        return CObjectId(5000, static_cast<int>(reinterpret_cast<std::intptr_t>(c)));
    };
    h.deleteConstruction = [](CConstruction*) {};

    CProvince* const before = Province(99);
    CProvince* const first = Province(100);
    CProvince* const last = Province(2000);
    CProvince* const all[] = {before, first, last};
    CCountry* owners[3] = {CCountry::Create(5), CCountry::Create(6), CCountry::Create(7)};
    for (CCountry* c : owners) ASSERT_NE(c, nullptr);
    const auto called = [](const char* what, const CProvince& p) {
        return std::count(g_Calls.begin(), g_Calls.end(), std::string(what) + ":" + std::to_string(p.number)) > 0;
    };
    const auto reset = [&] {
        for (int i = 0; i < 3; ++i) {
            CProvince* p = all[i];
            p->landFort = 5;
            p->amount = 3;
            p->goods = 9;
            p->canal = false;
            p->revoltRisk = 0;
            p->owner = nullptr;
            owners[i]->capital = 0;
            p->constructions.RemoveAll();
            while (p->battles) Send(p, 29, [](CZUEvent& m) { m.SetObjectId(24, CObjectId(5300, 1)); });
        }
        g_Calls.clear();
    };
    const auto withConstruction = [](CProvince& p) {
        p.constructions.AddTail(reinterpret_cast<CConstruction*>(static_cast<std::intptr_t>(p.number)));
    };
    struct Case {
        std::function<void(CZUEvent&)> fill;
        std::function<void(CProvince&, int index)> prepare;
        std::function<bool(const CProvince&)> reached;
    };
    const std::map<int, Case> cases = {
        {23, {{}, {}, [&](const CProvince& p) { return called("workers", p); }}},
        {24, {{}, {}, [&](const CProvince& p) { return called("grow", p); }}},
        {26, {{}, [&](CProvince& p, int) { withConstruction(p); }, [&](const CProvince& p) { return called("loop", p); }}},
        {27, {{}, {}, [&](const CProvince& p) { return called("animate", p); }}},
        {28, {[](CZUEvent& m) {
                  m.SetInt(20, 1);
                  m.SetObjectId(24, CObjectId(5300, 1));
              },
              {}, [](const CProvince& p) { return p.battles != nullptr; }}},
        {29, {[](CZUEvent& m) { m.SetObjectId(24, CObjectId(5300, 1)); },
              [](CProvince& p, int) {
                  Send(&p, 28, [](CZUEvent& m) {
                      m.SetInt(20, 1);
                      m.SetObjectId(24, CObjectId(5300, 1));
                  });
              },
              [](const CProvince& p) { return p.battles == nullptr; }}},
        {40, {[](CZUEvent& m) { m.SetInt(20, 1); }, {}, [](const CProvince& p) { return p.landFort == 4; }}},
        {73, {{}, {}, [&](const CProvince& p) { return called("border", p); }}},
        {106, {{}, {}, [&](const CProvince& p) { return called("colonial", p); }}},
        {119, {[](CZUEvent& m) { m.SetObjectId(20, CObjectId(5000, 100)); },
               [&](CProvince& p, int) { withConstruction(p); },
               [](const CProvince& p) { return p.constructions.IsEmpty(); }}},
        {132, {{}, {}, [](const CProvince& p) { return p.canal; }}},
        {246, {[](CZUEvent& m) { m.SetFloat(20, 2.0f); }, {}, [](const CProvince& p) { return p.revoltRisk == 2; }}},
        {247, {{}, [&](CProvince& p, int i) { p.owner = owners[i]; },
               [](const CProvince& p) { return p.owner && p.owner->capital == p.number; }}},
        {293, {{}, {}, [&](const CProvince& p) { return called("railroad", p); }}},
        {294, {{}, {}, [&](const CProvince& p) { return called("navalbase", p); }}},
        {336, {[](CZUEvent& m) { m.SetInt(20, 12); }, {}, [](const CProvince& p) { return p.goods == 12; }}},
        {337, {[](CZUEvent& m) { m.SetFloat(24, 1.0f); }, {}, [](const CProvince& p) { return p.amount == 4; }}},
    };

    const std::vector<int> handled = ProvinceMessageIds();
    EXPECT_EQ(handled.size(), cases.size());
    for (const int id : handled) {
        SCOPED_TRACE(id);
        const auto found = cases.find(id);
        ASSERT_NE(found, cases.end()) << "a handled id without a case here";
        const Case& c = found->second;
        reset();
        for (int i = 0; i < 3; ++i)
            if (c.prepare) c.prepare(*all[i], i);
        CCatalogueEvent m(id, kGameId, 0, 48);
        if (c.fill) c.fill(m);
        // Only the taken ones stop the walk at the first province.
        const bool taken = Send(first, id, c.fill) == kEventTaken;
        reset();
        for (int i = 0; i < 3; ++i)
            if (c.prepare) c.prepare(*all[i], i);
        EXPECT_EQ(OfferToProvinces(&m, 100), taken ? kEventTaken : kEventNotTaken);
        EXPECT_FALSE(c.reached(*before));
        EXPECT_TRUE(c.reached(*first));
        EXPECT_EQ(c.reached(*last), !taken);
    }

    for (const int id : {-1, 0, 25, 70, 118, 338, 5000}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(std::count(handled.begin(), handled.end(), id), 0);
        reset();
        for (CProvince* p : all) withConstruction(*p);
        CCatalogueEvent m(id, kGameId, 0, 48);
        m.SetInt(20, 12);
        m.SetFloat(24, 1.0f);
        EXPECT_EQ(OfferToProvinces(&m, 1), kEventNotTaken);
        EXPECT_TRUE(g_Calls.empty());
        for (CProvince* p : all) {
            EXPECT_EQ(p->goods, 9);
            EXPECT_EQ(p->amount, 3);
            EXPECT_EQ(p->landFort, 5);
        }
    }
    reset();

    // An owned province without resource building makes it on a message of
    // an id without a step only when the message is addressed to something
    // else than the whole game. Goods 44 are gathered by building type 3.
    int savedOutput[kBuildingTypeCount];
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        savedOutput[t] = FactoryOutputGood[t];
        FactoryOutputGood[t] = t == 3 ? 44 : 0;
    }
    last->owner = owners[2];
    last->goods = 44;
    CCatalogueEvent toGame(71, kGameId, 0, 48);
    EXPECT_EQ(OfferToProvinces(&toGame, 100), kEventNotTaken);
    EXPECT_EQ(last->resourceBuilding, nullptr);
    CCatalogueEvent toProvince(71, CObjectId(4, 2000), 0, 48);
    EXPECT_EQ(OfferToProvinces(&toProvince, 100), kEventNotTaken);
    ASSERT_NE(last->resourceBuilding, nullptr);
    EXPECT_EQ(last->resourceBuilding->GetType(), 3);
    for (int t = 0; t < kBuildingTypeCount; ++t)
        FactoryOutputGood[t] = savedOutput[t];
}

} // namespace

// The day's walk gives each slot the steps its own number calls for, from
// whichever first slot it starts: numbered provinces by their number, the
// slots the table left out (number 0) as number 0.
TEST_F(ProvinceMessageTest, TheDaysWalkSpreadsTheStepsByEachProvincesNumber) {
    CCountry* owner = CCountry::Create(5);
    ASSERT_NE(owner, nullptr);
    const std::vector<int> numbered = {1, 2, 9, 10, 14, 15, 16, 29, 30, 31, 44, 45, 59, 60, 61, 299, kProvinceLastId};
    for (int id : numbered) Province(id)->owner = owner;
    // A slot whose province carries another number follows that number.
    GetProvince(40)->number = 41;
    GetProvince(40)->owner = owner;
    auto count = [](const std::string& what) {
        return std::count(g_Calls.begin(), g_Calls.end(), what);
    };
    const struct {
        int first;
        int day;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 14}, {0, 15}, {1, 29}, {7, 9}, {7, 16}, {31, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " day " << c.day);
        g_Today = CDate(c.day, 3, 1836);
        g_Calls.clear();
        CSimpleEvent day(23, kGameId);
        OfferToProvinces(&day, c.first);
        std::vector<int> walked = numbered;
        walked.push_back(41);
        for (int n : walked) {
            const int slot = n == 41 ? 40 : n;
            const int inWalk = slot >= c.first ? 1 : 0;
            const std::string tag = ":" + std::to_string(n);
            SCOPED_TRACE(n);
            EXPECT_EQ(count("assimilate" + tag), inWalk * (c.day % 15 == n % 15));
            EXPECT_EQ(count("tax" + tag), inWalk * (c.day % 10 == n % 10));
            EXPECT_EQ(count("emigrate" + tag), inWalk * (c.day % 30 == n % 30));
            EXPECT_EQ(count("migrate" + tag), inWalk * (c.day % 15 == n % 15 && c.day % 30 != n % 30));
        }
        // Every other slot in the walk is number 0.
        long unnumbered = 0;
        for (int id = c.first; id <= kProvinceLastId; ++id)
            if (GetProvince(id)->number == 0) ++unnumbered;
        EXPECT_EQ(count("assimilate:0"), c.day % 15 == 0 ? unnumbered : 0);
        EXPECT_EQ(count("tax:0"), c.day % 10 == 0 ? unnumbered : 0);
    }
}

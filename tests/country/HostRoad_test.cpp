// The host road of player commands in one process: the host dispatcher and
// the country executor in the host and client roles, the sender checks, and
// the economy handlers the execute messages reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"
#include "country/HostDispatcher.h"
#include "world/Country.h"
#include "military/Division.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CountryHandlers.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/ProvinceProject.h"
#include "world/State.h"
#include "world/WorldMarket.h"
#include "world/TradeDeal.h"

namespace {

constexpr int kHostCountry = 5;
constexpr int kClientCountry = 9;
constexpr int kHostPlayer = 0;
constexpr int kClientPlayer = 1;

// The hooks take the roles of host and client on one machine; the game
// processes of tests/app run the same road over the session.
class HostRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHooks();
        ResetObjectIds(kNullId, 0);
        ResetCountryHandlers();
        InstallCommandHandlers();
        CreateHostDispatcher();
        CreateCountryExecutor();
        host = CCountry::Create(kHostCountry);
        client = CCountry::Create(kClientCountry);
        ASSERT_TRUE(host && client);
        CMessageHooks& hooks = MessageHooks();
        hooks.isSimulationAllowed = [this] { return simulating; };
        hooks.isSimulationPlayer = [](int player) { return player == kHostPlayer; };
        hooks.countryOfPlayer = [](int player) {
            return player == kHostPlayer ? kHostCountry : player == kClientPlayer ? kClientCountry : -1;
        };
        hooks.netLog = [this](const std::string& line) { log.push_back(line); };
    }
    void TearDown() override {
        GetScheduler().Reset();
        DeleteCountryExecutor();
        DeleteHostDispatcher();
        DestroyAllCountries();
        ResetCountryHandlers();
        ResetMessageHooks();
        ClearIdTable();
    }

    // A request as the host receives it from a player.
    int Receive(CZUEvent* request, int player) {
        request->SetSenderPlayer(player);
        const int answer = ExecuteEvent(request);
        return answer;
    }

    CCountry* host = nullptr;
    CCountry* client = nullptr;
    bool simulating = true;
    std::vector<std::string> log;
};

TEST_F(HostRoad, RequestsOnTheHostExecuteAtOnce) {
    host->PostSetTaxRates(0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(host->richTax, 0.1f);
    EXPECT_FLOAT_EQ(host->poorTax, 0.3f);
    host->PostSetTariff(-0.25f);
    EXPECT_FLOAT_EQ(host->tariff, -0.25f);
    host->PostSetMaintenance(0.4f, 0.6f); // queued
    EXPECT_FLOAT_EQ(host->landMaintenance, 1.0f);
    while (GetScheduler().RunOne()) {
    }
    EXPECT_FLOAT_EQ(host->landMaintenance, 0.4f);
    EXPECT_FLOAT_EQ(host->navalMaintenance, 0.6f);
}

TEST_F(HostRoad, OnAClientRequestsAreOnlySent) {
    simulating = false;
    client->PostSetTaxRates(0.1f, 0.2f, 0.3f);
    client->PostSetTariff(0.5f);
    EXPECT_FLOAT_EQ(client->richTax, 0.33f);
    EXPECT_FLOAT_EQ(client->tariff, 0.0f);
    // Even a copy with the execute flag set stops at the dispatcher.
    EXPECT_EQ(ExecuteEvent(new CCountryAmountEvent(162, kCountryExecutorId, kClientCountry, 0.5f)), 0);
    EXPECT_FLOAT_EQ(client->tariff, 0.0f);
}

TEST_F(HostRoad, APeersRequestMustSpeakForItsOwnCountry) {
    Receive(new CTaxEvent(291, kCountryExecutorId, kClientCountry, 0.1f, 0.2f, 0.3f), kClientPlayer);
    EXPECT_FLOAT_EQ(client->richTax, 0.1f);
    // Forged: the client names the host's country.
    Receive(new CTaxEvent(291, kCountryExecutorId, kHostCountry, 0.9f, 0.9f, 0.9f), kClientPlayer);
    EXPECT_FLOAT_EQ(host->richTax, 0.33f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("291"), std::string::npos);
    // The host's own player speaks for any country.
    Receive(new CCountryAmountEvent(162, kCountryExecutorId, kClientCountry, 0.2f), kHostPlayer);
    EXPECT_FLOAT_EQ(client->tariff, 0.2f);
}

TEST_F(HostRoad, APeersValuesAreRangeChecked) {
    struct Case {
        const char* what;
        CZUEvent* request;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"tax above 1", new CTaxEvent(291, kCountryExecutorId, kClientCountry, 1.5f, 0.2f, 0.3f)},
        {"nan tax", new CTaxEvent(291, kCountryExecutorId, kClientCountry, nan, 0.2f, 0.3f)},
        {"tariff below -1", new CCountryAmountEvent(162, kCountryExecutorId, kClientCountry, -2.0f)},
        {"spending", new CBudgetEvent(228, kCountryExecutorId, kClientCountry, 0.5f, 0.5f, 2.0f, 0.5f)},
        {"goods 49", new CTradeOrderEvent(428, kCountryExecutorId, CObjectId(3, kClientCountry), 49,
                                          0, 1.0f, 1.0f, 1.0f)},
        {"repay 1000", new CCountryAmountEvent(296, kCountryExecutorId, kClientCountry, 1000.0f)},
    };
    client->loan = 500.0f;
    client->cash = 5000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(c.request, kClientPlayer);
    }
    EXPECT_FLOAT_EQ(client->richTax, 0.33f);
    EXPECT_FLOAT_EQ(client->tariff, 0.0f);
    EXPECT_FLOAT_EQ(client->spending[2], 0.5f);
    EXPECT_FLOAT_EQ(client->loan, 500.0f);
}

TEST_F(HostRoad, LoansNeedDebtAndCash) {
    client->cash = 0.0f;
    client->PostRepayLoan(); // no loan
    EXPECT_FLOAT_EQ(client->cash, 0.0f);
    ExecuteEvent(new CCountryAmountEvent(295, kCountryExecutorId, kClientCountry, 100.0f));
    EXPECT_FLOAT_EQ(client->loan, 0.0f); // cash 0 is not below 0
    client->cash = -1.0f;
    client->stateBonds = 250.0f;
    ExecuteEvent(new CCountryAmountEvent(295, kCountryExecutorId, kClientCountry, 100.0f));
    EXPECT_FLOAT_EQ(client->cash, 99.0f);
    EXPECT_FLOAT_EQ(client->loan, 100.0f);
    EXPECT_FLOAT_EQ(client->stateBonds, 0.0f);
    client->PostRepayLoan(); // cash 99
    EXPECT_FLOAT_EQ(client->loan, 100.0f);
    client->cash = 100.0f;
    client->loanRepaymentEff = 0.8f;
    client->PostRepayLoan();
    EXPECT_FLOAT_EQ(client->cash, 0.0f);
    EXPECT_FLOAT_EQ(client->loan, 20.0f);
}

TEST_F(HostRoad, ConvoysAreBuiltFromTheStock) {
    host->stock[32] = 1.5f;
    host->PostBuildConvoys(2.0f, 0.0f); // more than the stock: refused
    EXPECT_FLOAT_EQ(host->steamerConvoys, 0.0f);
    // The handler itself builds from too little stock and leaves it at 0.
    CConvoyEvent execute(334, CObjectId(3, kHostCountry), kHostCountry, 2.0f, 0.0f);
    host->HandleEvent(&execute);
    EXPECT_FLOAT_EQ(host->steamerConvoys, 2.0f);
    EXPECT_FLOAT_EQ(host->stock[32], 0.0f);
}

TEST_F(HostRoad, CostRecordBecomesTradeOrders) {
    ASSERT_NE(host->tradeDeal, nullptr) << "the fixture country keeps a trade record";
    std::vector<float> values(52, 0.0f);
    values[3 + 5] = 2.0f;
    values[3 + 7] = -3.0f;
    CCostEvent cost(429, CObjectId(3, kHostCountry), CObjectId(3, kHostCountry), values);
    host->HandleEvent(&cost);
    EXPECT_FALSE(host->tradeDeal->sell[5]);
    EXPECT_FLOAT_EQ(host->tradeDeal->amount[5], 2.0f);
    EXPECT_TRUE(host->tradeDeal->sell[7]);
    EXPECT_FLOAT_EQ(host->tradeDeal->amount[7], 3.0f);
    EXPECT_TRUE(host->tradeDeal->sell[0]);
    EXPECT_FLOAT_EQ(host->tradeDeal->amount[0], 0.0f);
}

TEST_F(HostRoad, OnlyTheSimulationPostsCostsAndFreeConversions) {
    std::vector<float> values(52, 0.0f);
    Receive(new CCostEvent(165, kCountryExecutorId, CObjectId(3, kClientCountry), values),
            kClientPlayer);
    Receive(new CConvertPopEvent(333, kCountryExecutorId, CObjectId(3, kClientCountry),
                                 CObjectId(4712, 1), 2, 1),
            kClientPlayer);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(HostRoad, AnEffectsCostIsBoughtAsAnImport) {
    Globals().CreateWorldMarket();
    CWorldMarket* market = GetWorldMarket();
    ASSERT_NE(market, nullptr);
    ASSERT_NE(host->GetLedger(), nullptr);
    market->price[5] = 1000.0f;
    market->stock[5] = 10.0f;
    host->cash = 5000.0f;
    host->stock[5] = 0.0f;
    std::vector<float> values(52, 0.0f);
    values[3 + 5] = 2.0f;
    Receive(new CCostEvent(165, kCountryExecutorId, CObjectId(3, kHostCountry), values), kHostPlayer);
    EXPECT_FLOAT_EQ(host->cash, 3000.0f);
    EXPECT_FLOAT_EQ(host->GetLedger()->currentExpense[EXPENSE_IMPORT], 2000.0f);
    EXPECT_FLOAT_EQ(host->stock[5], 2.0f);
    EXPECT_FLOAT_EQ(market->stock[5], 8.0f);
    // More than the market holds: nothing is bought.
    values[3 + 5] = 9.0f;
    Receive(new CCostEvent(165, kCountryExecutorId, CObjectId(3, kHostCountry), values), kHostPlayer);
    EXPECT_FLOAT_EQ(host->cash, 3000.0f);
    EXPECT_FLOAT_EQ(market->stock[5], 8.0f);
    Globals().Unload();
}

TEST_F(HostRoad, FactoriesCloseAndReopen) {
    auto* state = new CState();
    state->owner = host;
    host->states.AddTail(state);
    auto* factory = new CBuilding();
    factory->type = 25;
    factory->level = 1.0f;
    factory->owner = host;
    ASSERT_TRUE(factory->SetId(NewBuildingId()));
    state->factories.AddTail(factory);

    ASSERT_EQ(CIdTable::FindById(factory->GetId()), factory);
    host->PostCloseFactory(*factory);
    EXPECT_TRUE(factory->frozen);
    host->PostReopenFactory(*factory);
    EXPECT_FALSE(factory->frozen);
    // Another country's player cannot close it.
    Receive(new CObjectIdEvent(151, kCountryExecutorId, factory->GetId()), kClientPlayer);
    EXPECT_FALSE(factory->frozen);
    EXPECT_EQ(log.size(), 1u);
}

// One more level of a factory is bought only when the country holds the
// goods of the expansion price; the cash is not asked before.
TEST_F(HostRoad, AFactoryGrowsOnlyWithTheGoodsOfItsExpansionInStock) {
    struct SRestore {
        ~SRestore() { ResetFactoryTables(); }
    } restore;
    constexpr int kType = 25, kGood = 3;
    FactoryConstructionCost[kType] = CPrice();
    FactoryConstructionCost[kType].goods[kGood] = 10.0f;
    FactoryConstructionCost[kType].cash = 500.0f;
    auto* state = new CState();
    state->owner = host;
    host->states.AddTail(state);
    auto* factory = new CBuilding();
    factory->type = kType;
    factory->level = 1.0f;
    factory->owner = host;
    ASSERT_TRUE(factory->SetId(NewBuildingId()));
    state->factories.AddTail(factory);
    host->capacityCostMod = 1.0f;
    host->cash = 0.0f;

    const struct {
        float stock;
        float level;
    } cases[] = {{0.0f, 1.0f}, {9.5f, 1.0f}, {10.0f, 2.0f}};
    for (const auto& c : cases) {
        factory->level = 1.0f;
        host->stock[kGood] = c.stock;
        EXPECT_EQ(host->CanUseBuilding(*factory), c.level > 1.0f) << c.stock;
        host->PostExpandBuilding(*factory);
        EXPECT_EQ(factory->level, c.level) << c.stock;
    }
    EXPECT_EQ(host->stock[kGood], 0.0f);
}

// Claiming the three free provinces of an area that make a whole state:
// owner and controller messages for each, prestige (3 + 1) × 10 and the
// colony mark of the state.
TEST_F(HostRoad, AClaimOfAWholeStatesAreaTakesEachFreeProvince) {
    static std::vector<std::pair<int, int>> seen; // message id, int at 20
    seen.clear();
    CountryHandler record = [](CCountry&, CZUEvent* m) {
        const int value = m->GetId() == 411 ? static_cast<int>(m->GetFloat(20)) : m->GetInt(20);
        seen.push_back({m->GetId(), value});
        return 3;
    };
    for (int id : {107, 108, 141, 411}) CountryHandlers().slot[CountrySlotOfMessage(id)] = record;
    CreateProvinceArray();
    constexpr int kArea = 7;
    auto* state = new CState();
    for (int id : {100, 101, 102}) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        p->claimant = kClientCountry;
        p->claim = kClaimCoalingStation + (id - 100);
        AreaProvinces(kArea).AddTail(p);
        state->AddProvince(p);
    }
    GetProvince(102)->claim = kClaimTradePost;
    Receive(new CColonyClaimEvent(141, kCountryExecutorId, CObjectId(3, kClientCountry), kArea),
            kClientPlayer);
    const std::vector<std::pair<int, int>> expected = {
        {108, 100}, {107, 100}, {108, 101}, {107, 101}, {108, 102}, {107, 102}, {411, 40}, {141, 100}};
    EXPECT_EQ(seen, expected);
    // Another player's claim for this country changes nothing.
    seen.clear();
    Receive(new CColonyClaimEvent(141, kCountryExecutorId, CObjectId(3, kClientCountry), kArea),
            kClientPlayer + 1);
    EXPECT_TRUE(seen.empty());
    delete state;
    ClearGeographyLists();
    DestroyProvinceArray();
}

// A repayment of 100 needs a loan of at least 0.01 and cash of at least 100;
// a refused one changes neither.
TEST_F(HostRoad, ARepaymentNeedsALoanOfACentAndCashOf100) {
    struct Case {
        float loan, cash;
        bool repaid;
    } cases[] = {{0.01f, 100.0f, true}, {0.009f, 100.0f, false}, {0.01f, 99.99f, false}};
    client->loanRepaymentEff = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loan << " " << c.cash);
        client->loan = c.loan;
        client->cash = c.cash;
        client->PostRepayLoan();
        EXPECT_EQ(client->cash != c.cash, c.repaid);
        EXPECT_EQ(client->loan != c.loan, c.repaid);
    }
}

// A second project in a province whose project is under way is dropped on
// the host; the province's first one goes out.
TEST_F(HostRoad, ASecondConstructionInAProvinceIsDropped) {
    std::vector<int> sent;
    CMessageHooks& hooks = MessageHooks();
    hooks.isSessionJoined = [] { return true; };
    hooks.sendWire = [&sent](const CWireEvent& w) { sent.push_back(w.GetId()); };
    CreateProvinceArray();
    CProvince* p = GetProvince(100);
    p->number = 100;
    p->SetTypeAndId(kIdTypeProvince, 100);
    p->owner = p->controller = host;
    auto build = [this] {
        host->PostBuildInProvince(3, 100, 0);
        while (GetScheduler().RunOne()) {
        }
        GetScheduler().FlushOutgoing();
    };
    p->project = new CProvinceProject(2, CDate(1, 1, 1837));
    build();
    EXPECT_EQ(sent, std::vector<int>{}) << "one is under way";
    delete p->project;
    p->project = nullptr;
    build();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 106), 1);
    delete p->project;
    p->project = nullptr;
    DestroyProvinceArray();
}

// A pop that works in one factory cannot be added to another, and is
// removed only by a request that names its own factory: the building's
// handler would move it otherwise.
TEST_F(HostRoad, AWorkerIsAddedOnlyWhenFreeAndRemovedOnlyFromItsFactory) {
    CreateProvinceArray();
    CProvince* p = GetProvince(100);
    p->number = 100;
    p->SetTypeAndId(kIdTypeProvince, 100);
    p->owner = p->controller = host;
    auto factory = [this] {
        auto* b = new CBuilding();
        b->type = 25;
        b->level = 1.0f;
        b->owner = host;
        EXPECT_TRUE(b->SetId(NewBuildingId()));
        return b;
    };
    CBuilding* mill = factory();
    CBuilding* works = factory();
    auto* pop = new CPop(8);
    pop->SetProvince(p);
    pop->SetSize(100.0f);
    ASSERT_TRUE(pop->SetId(CObjectId(kIdTypePop, 1)));
    p->pops.AddTail(pop);
    works->AddWorker(pop, nullptr);
    ASSERT_EQ(pop->employer, works);

    host->PostAddFactoryWorkers(*mill, pop);
    EXPECT_EQ(pop->employer, works) << "added while working elsewhere";
    host->PostRemoveFactoryWorkers(*mill, pop);
    EXPECT_EQ(pop->employer, works) << "removed by another factory";
    host->PostRemoveFactoryWorkers(*works, pop);
    EXPECT_EQ(pop->employer, nullptr);
    host->PostAddFactoryWorkers(*mill, pop);
    EXPECT_EQ(pop->employer, mill);
    // Another country's player cannot take the host's pop either.
    host->PostRemoveFactoryWorkers(*mill, pop);
    Receive(new CFactoryWorkerEvent(286, kCountryExecutorId, works->GetId(), pop->GetId()),
            kClientPlayer);
    EXPECT_EQ(pop->employer, nullptr);
    EXPECT_EQ(log.size(), 1u);

    p->pops.RemoveAll();
    mill->ReleaseWorkers();
    works->ReleaseWorkers();
    delete pop;
    delete mill;
    delete works;
    DestroyProvinceArray();
}

// A reinforcement carries the owner's manpower as the host sees it, whatever
// the requester wrote.
TEST_F(HostRoad, AReinforcementCarriesTheOwnersManpower) {
    static std::vector<float> manpower;
    manpower.clear();
    CountryHandlers().slot[CountrySlotOfMessage(105)] = [](CCountry&, CZUEvent* m) {
        manpower.push_back(m->GetFloat(CReinforceEvent::kManpowerOffset));
        return 3;
    };
    auto* division = new CLandDivision();
    division->owner = client;
    ASSERT_TRUE(division->SetId(CObjectId(20, 4711)));
    client->manpower = 1234.0f;
    Receive(new CReinforceEvent(105, kCountryExecutorId, division->GetId(), 99999.0f), kClientPlayer);
    EXPECT_EQ(manpower, (std::vector<float>{1234.0f}));
    // Not the sender's division, or none at all: dropped.
    Receive(new CReinforceEvent(105, kCountryExecutorId, division->GetId(), 0.0f), kClientPlayer + 1);
    Receive(new CReinforceEvent(105, kCountryExecutorId, CObjectId(20, 4712), 0.0f), kClientPlayer);
    EXPECT_EQ(manpower.size(), 1u);
    delete division;
}

// The dispatcher hands {2, n} to executor n, offers {2, -1} to all six in
// order whatever each answers, drops {2, 4} and {2, 8}, and does nothing
// where the simulation does not run.
TEST_F(HostRoad, DispatcherTable) {
    static std::vector<int> seen;
    seen.clear();
    DeleteCountryExecutor();
#define RECORD(n) SetHostExecutor(n, [](CZUEvent*) { seen.push_back(n); return 3; });
    RECORD(1) RECORD(2) RECORD(3) RECORD(5) RECORD(6) RECORD(9)
#undef RECORD
    for (int n : {4, 8, 0, 7, 6}) ExecuteEvent(new CSimpleEvent(71, CObjectId(2, n)));
    EXPECT_EQ(seen, (std::vector<int>{6}));
    seen.clear();
    ExecuteEvent(new CSimpleEvent(71, kAllHostExecutorsId));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5, 6, 9}));
    seen.clear();
    simulating = false;
    ExecuteEvent(new CSimpleEvent(71, kAllHostExecutorsId));
    EXPECT_TRUE(seen.empty());
    for (int n : kHostExecutorIds) SetHostExecutor(n, nullptr);
}

TEST_F(HostRoad, CommandsPostTheirRecords) {
    // Reform 4 posts only the low byte, every reform flag 0; god mode 155 or
    // 156.
    static std::vector<std::pair<int, int>> seen;
    static std::vector<int> flags;
    seen.clear();
    flags.clear();
    CountryHandler record = [](CCountry&, CZUEvent* m) {
        seen.push_back({m->GetId(), m->GetInt(CPolicyEvent::kValueOffset)});
        flags.push_back(m->GetByte(CPolicyEvent::kFlagOffset));
        return 3;
    };
    CountryHandlers().slot[174] = record; // reforms
    CountryHandlers().slot[183] = record; // public meetings
    host->PostSetPoliticalReform4(256);
    host->PostSetSocialReform2(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(373, 0));
    EXPECT_EQ(seen[1], std::make_pair(376, 3));
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));
    host->PostSetGodMode(7);
    EXPECT_TRUE(host->IsGodMode());
    host->PostSetGodMode(0);
    EXPECT_FALSE(host->IsGodMode());
    // The window refresh is queued for the whole game, not delivered at once.
    GetScheduler().Reset();
    RequestRefreshWindows();
    ASSERT_EQ(GetScheduler().GetPendingCount(), 1);
    const CZUEvent* refresh = GetScheduler().PeekNext();
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetId(), 71);
    EXPECT_EQ(refresh->GetRecipient(), kGameId);
}

} // namespace

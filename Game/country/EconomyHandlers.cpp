// The country's economy handlers: what the execute messages of the budget,
// loans, convoys, trade orders, costs and factories store on every machine.
// They trust the executor's checks, apart from the indices they use.
#include <cmath>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/State.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

namespace {

// Serves both as the bound for goods indices read from messages and as the length of the loops
// over a cost record, so valid indices run from 0 to 48.
constexpr int kGoods = 49;
// Shifts a goods index past the three leading values of a cost record: good 0 is read from value 3
// and good 48 from value 51.
constexpr int kCostGoodsFirst = 3; // cash, manpower, leadership, then the goods

float Float(const CZUEvent* m, int offset) {
    return m->GetFloat(offset);
}

int OnSetTaxRates(CCountry& c, CZUEvent* m) {
    c.richTax = Float(m, CTaxEvent::kRichOffset);
    c.middleTax = Float(m, CTaxEvent::kMiddleOffset);
    c.poorTax = Float(m, CTaxEvent::kPoorOffset);
    // The clamp waits until the three rates are stored, so it judges the new set and not a mix of
    // old and new rates.
    c.ClampBudgetSliders();
    return kEventTaken;
}

int OnSetSpending(CCountry& c, CZUEvent* m) {
    c.spending[ACCOUNT_EDUCATION] = Float(m, CBudgetEvent::kEducationOffset);
    c.spending[ACCOUNT_POLICE] = Float(m, CBudgetEvent::kPoliceOffset);
    c.spending[ACCOUNT_SOCIAL] = Float(m, CBudgetEvent::kSocialOffset);
    c.spending[ACCOUNT_DEFENSE] = Float(m, CBudgetEvent::kDefenseOffset);
    c.ClampBudgetSliders();
    return kEventTaken;
}

int OnSetTariff(CCountry& c, CZUEvent* m) {
    c.tariff = Float(m, CCountryAmountEvent::kAmountOffset);
    c.ClampBudgetSliders();
    return kEventTaken;
}

int OnSetMaintenance(CCountry& c, CZUEvent* m) {
    c.landMaintenance = Float(m, CMaintenanceEvent::kLandOffset);
    c.navalMaintenance = Float(m, CMaintenanceEvent::kNavalOffset);
    return kEventTaken;
}

int OnTakeLoan(CCountry& c, CZUEvent* m) {
    const float amount = Float(m, CCountryAmountEvent::kAmountOffset);
    // Cash and debt rise by the same sum, so taking 500 gives 500 in hand and 500 owed. The bond
    // figure is reset, not reduced.
    c.cash += amount;
    c.loan += amount;
    c.stateBonds = 0.0f;
    return kEventTaken;
}

int OnRepayLoan(CCountry& c, CZUEvent* m) {
    const float amount = Float(m, CCountryAmountEvent::kAmountOffset);
    c.cash -= amount;
    // The debt falls by the payment times the efficiency: at 0.8, paying 100 takes 100 from cash
    // but 80 off the loan.
    c.loan -= c.loanRepaymentEff * amount;
    return kEventTaken;
}

// The convoys are built from the goods of the same names.
int OnBuildConvoys(CCountry& c, CZUEvent* m) {
    const float steamers = Float(m, CConvoyEvent::kSteamersOffset);
    const float clippers = Float(m, CConvoyEvent::kClippersOffset);
    c.steamerConvoys += steamers;
    c.clipperConvoys += clippers;
    // The same amounts leave the stockpile as negative additions, so a convoy count and its goods
    // move in step.
    c.AddToStockpile(kGoodsSteamerConvoy, -steamers);
    c.AddToStockpile(kGoodsClipperConvoy, -clippers);
    return kEventTaken;
}

int OnSetTradeOrder(CCountry& c, CZUEvent* m) {
    const int g = m->GetInt(CTradeOrderEvent::kGoodsOffset);
    // The index addresses four arrays of the deal, so it is checked before the first write. A
    // refused order still counts as taken.
    if (g < 0 || g >= kGoods || !c.tradeDeal) return kEventTaken;
    CTradeDeal& deal = *c.tradeDeal;
    deal.sell[g] = m->GetByte(CTradeOrderEvent::kSellOffset) != 0;
    deal.amount[g] = Float(m, CTradeOrderEvent::kAmountOffset);
    deal.demand[g] = Float(m, CTradeOrderEvent::kDemandOffset);
    deal.price[g] = Float(m, CTradeOrderEvent::kPriceOffset);
    return kEventTaken;
}

float CostGoods(const CZUEvent* m, int good) {
    // The values are four-byte floats in a row: good 2 is value 5 and lies 20 bytes past
    // kValuesOffset.
    return m->GetFloat(CCostEvent::kValuesOffset + 4 * (kCostGoodsFirst + good));
}

// A cost record of the computer economy as buy (positive) and sell orders.
int OnSetTradeOrdersFromCost(CCountry& c, CZUEvent* m) {
    if (!c.tradeDeal) return kEventTaken;
    CTradeDeal& deal = *c.tradeDeal;
    // The loop rewrites the direction and amount of the 49 goods, so no earlier order lingers
    // there. Demand and price stay as they were.
    for (int i = 0; i < kGoods; ++i) {
        const float amount = CostGoods(m, i);
        // The sign becomes the direction and the amount is stored as a magnitude: 12 is a buy
        // order of 12, -5 a sell order of 5. Zero falls on the sell side with nothing to sell.
        deal.sell[i] = !(amount > 0.0f);
        deal.amount[i] = amount > 0.0f ? amount : -amount;
    }
    return kEventTaken;
}

// The goods of an effect's cost are bought from the world market.
int OnPayGoodsCost(CCountry& c, CZUEvent* m) {
    CWorldMarket* market = GetWorldMarket();
    for (int i = 0; i < kGoods; ++i) {
        const float amount = CostGoods(m, i);
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // amounts.
        if (!(amount > 0.0f)) continue;
        if (market) {
            // Ten units at a price of 2.5 take 10 from the market's stock and book 25 as import
            // expense. The goods then enter the stockpile below.
            market->stock[i] -= amount;
            c.AddExpense(EXPENSE_IMPORT, market->price[i] * amount);
        }
        c.AddToStockpile(i, amount);
    }
    return kEventTaken;
}

int OnReceiveDealMoney(CCountry& c, CZUEvent* m) {
    c.AddIncome(INCOME_EVENTS, Float(m, kEventHeaderSize));
    return kEventTaken;
}

int OnPayDealMoney(CCountry& c, CZUEvent* m) {
    c.AddExpense(EXPENSE_EVENTS, Float(m, kEventHeaderSize));
    return kEventTaken;
}

int OnAddToStockpile(CCountry& c, CZUEvent* m) {
    const int good = m->GetInt(kEventHeaderSize);
    // The goods index comes first in the payload and the amount four bytes later. An index outside
    // 0 to 48 is ignored; the sign of the amount is passed on as it is.
    if (good >= 0 && good < kGoods) c.AddToStockpile(good, Float(m, kEventHeaderSize + 4));
    return kEventTaken;
}

CBuilding* NamedFactory(const CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CObjectIdEvent::kSubjectOffset);
    // An object of another kind fails the cast and gives null, just like a null id, so callers
    // need a single pointer test.
    return id.IsNull() ? nullptr : dynamic_cast<CBuilding*>(CIdTable::FindById(id));
}

void ReleaseAllWorkers(CBuilding& factory) {
    while (factory.GetWorkerCount() > 0) {
        // The list shrinks inside the loop, so the first worker is fetched anew on every pass; an
        // iterator kept across the removal could go stale.
        CPop* first = *factory.workers.begin();
        const int before = factory.GetWorkerCount();
        factory.RemoveWorker(first, nullptr);
        // Guarantees progress: if RemoveWorker left the count as it was, the entry is taken out
        // directly, since the loop would otherwise meet the same worker forever.
        if (factory.GetWorkerCount() == before) factory.workers.Remove(first);
    }
}

int OnDeleteFactory(CCountry& c, CZUEvent* m) {
    CBuilding* factory = NamedFactory(m);
    if (!factory) return kEventTaken;
    // The workers go while the factory still exists, because the delete below would leave no list
    // to walk.
    ReleaseAllWorkers(*factory);
    // Only a factory of a state's list goes; any other building has an owner
    // that holds it (its province).
    bool listed = false;
    for (CState* state : c.states)
        if (state && state->factories.Remove(factory)) listed = true;
    // The factory has already left the state lists of this country, so they do not keep a pointer
    // to the freed object.
    if (listed) delete factory;
    return kEventTaken;
}

int OnCloseFactory(CCountry&, CZUEvent* m) {
    if (CBuilding* factory = NamedFactory(m)) {
        // Closing keeps the building in place and changes its flag and workers. Reopening clears
        // the flag but does not bring the workers back.
        factory->frozen = true;
        ReleaseAllWorkers(*factory);
    }
    return kEventTaken;
}

int OnReopenFactory(CCountry&, CZUEvent* m) {
    if (CBuilding* factory = NamedFactory(m)) factory->frozen = false;
    return kEventTaken;
}

} // namespace

void InstallEconomyHandlers() {
    // The handlers are plain pointers in a shared table indexed by slot number, so a second write
    // to a slot would silently replace the first.
    CountryHandler* slot = CountryHandlers().slot;
    slot[29] = &OnPayGoodsCost;
    slot[33] = &OnSetSpending;
    slot[34] = &OnSetTariff;
    slot[35] = &OnBuildConvoys;
    slot[36] = &OnSetMaintenance;
    slot[53] = &OnTakeLoan;
    slot[54] = &OnRepayLoan;
    slot[56] = &OnAddToStockpile;
    slot[102] = &OnSetTaxRates;
    slot[131] = &OnDeleteFactory;
    slot[132] = &OnCloseFactory;
    slot[133] = &OnReopenFactory;
    slot[138] = &OnSetTradeOrder;
    slot[139] = &OnSetTradeOrdersFromCost;
    slot[147] = &OnReceiveDealMoney;
    slot[148] = &OnPayDealMoney;
}

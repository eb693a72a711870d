// The computer economy's budget manager, which keeps smoothed estimates of
// income and costs and every ten days sets taxes, spending, maintenance and
// the tariff toward a target balance, and its trade manager, which keeps the
// buy and sell orders on the world market (also for a player who automated
// trade).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/AIEconomy.h"
#include "country/AIEconomyStages.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryCostBases.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

namespace {

constexpr int kGoodMachineParts = 33;
constexpr float kRepayment = 100.0f;
constexpr int kMaxRepayments = 100000;
constexpr int kCostGoodsFirst = 3; // cash, manpower, leadership, then the goods

bool IsComputerControlled(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
}

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// The full-rate tax yield of a class: base x strata factor x tax efficiency.
float TaxYield(const CCountry& c, float base, float strata) {
    float e = c.taxEff;
    if (c.primitive) e *= Economy().primitive;
    return base * strata * e;
}

// The unit upkeeps at full maintenance (both sliders set to 1 while they
// are read), as LandUpkeep and NavalUpkeep answer them.
void FullUpkeeps(CCountry& c, float& land, float& naval) {
    const float keptLand = c.landMaintenance;
    const float keptNaval = c.navalMaintenance;
    c.landMaintenance = 1.0f;
    c.navalMaintenance = 1.0f;
    c.UnitUpkeeps(land, naval);
    c.landMaintenance = keptLand;
    c.navalMaintenance = keptNaval;
    if (naval < 0.0f) naval = 0.0f;
}

void SmoothAverages(CCountry& c) {
    const CLedger* ledger = c.ledger;
    if (!ledger) return;
    if (ledger->previousDayIncomeTotal == 0.0f && ledger->previousDayExpenseTotal == 0.0f) return;
    float education = 0.0f, defence = 0.0f;
    DayEducationAndDefenceCost(c, education, defence);
    float landUpkeep = 0.0f, navalUpkeep = 0.0f;
    FullUpkeeps(c, landUpkeep, navalUpkeep);
    const float today[kAverageCount] = {
        ledger->previousDayIncomeTotal,
        ledger->previousDayExpenseTotal,
        TaxYield(c, c.rich, c.richStrata),
        TaxYield(c, c.middle, c.middleStrata),
        TaxYield(c, c.poor, c.poorStrata),
        education,
        DayCrimeFightingCost(c),
        c.SocialSpendingCost(),
        defence,
        navalUpkeep,
        landUpkeep,
    };
    for (int i = 0; i < kAverageCount; ++i) {
        float* a = c.budgetAverages[i];
        // A figure that is not a number leaves the average as it was.
        if (std::isfinite(today[i])) a[0] = 0.1f * today[i] + 0.9f * a[0];
        if (a[1] < 10.0f) a[1] += 1.0f;
    }
}

struct SClassMood {
    int pops = 0;
    int above35 = 0;
    int above55 = 0;
    int above65 = 0;
    float Ratio(int n) const { return pops > 0 ? static_cast<float>(n) / static_cast<float>(pops) : 0.0f; }
};

enum { kRich = 0, kMiddle = 1, kPoor = 2 };

// The class of each pop type; no type past these is of a class.
constexpr int kClassedPopTypes = 9;
const std::array<signed char, kClassedPopTypes> kPopClassOfType = [] {
    std::array<signed char, kClassedPopTypes> classes{};
    for (int type = 0; type < kClassedPopTypes; ++type)
        classes[type] = IsRichPopType(type) ? kRich : IsMiddlePopType(type) ? kMiddle : IsPoorPopType(type) ? kPoor : -1;
    return classes;
}();

int PopClass(int type) {
    return static_cast<unsigned>(type) < kClassedPopTypes ? kPopClassOfType[type] : -1;
}

} // namespace

float CBudgetController::Step(float x, float bound) {
    if (base == 0.0f) return 0.0f;
    float v = newValue + (income ? -x : x) / base;
    v = LargerAmount(v, min);
    v = SmallerAmount(v, max);
    v = SmallerAmount(v, bound);
    const float d = v - newValue;
    newValue = v;
    return income ? d * base : -d * base;
}

float BudgetTarget(float cash, float yield, bool atWar) {
    const float reserve = 360.0f * yield + 1000.0f;
    if (cash > 2.0f * reserve) return -0.05f * yield;
    if (cash > reserve) return 0.0f;
    return (atWar ? 0.25f : 0.05f) * yield;
}

void AIBalanceBudget(CCountry& c) {
    SmoothAverages(c);
    const CDate today = EconomyToday();
    if (today.day % 10 != c.GetIndex() % 10) return;

    // 1. Loans are repaid while cash allows. The repayments are requests
    // carried out later, so the count comes from what they will leave.
    {
        float loan = c.loan;
        float cash = c.cash;
        for (int n = 0; n < kMaxRepayments && loan >= 0.01f && cash >= kRepayment; ++n) {
            c.PostRepayLoan();
            cash -= kRepayment;
            loan -= c.loanRepaymentEff * kRepayment;
        }
    }

    // 2. The moods of the three classes.
    SClassMood mood[3];
    bool corruption = false;
    for (int id : OwnedProvinceIds(c)) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        if (p->corruptionBuilding) corruption = true;
        for (const CPop* pop : p->pops) {
            const int k = PopClass(pop->type);
            if (k < 0) continue;
            SClassMood& m = mood[k];
            ++m.pops;
            if (!(pop->cash < 10000.0f)) continue;
            if (pop->militancy > 3.5f) ++m.above35;
            if (pop->militancy > 5.5f) ++m.above55;
            if (pop->militancy > 6.5f) ++m.above65;
        }
    }
    auto calm = [&](int k, int level) {
        const SClassMood& m = mood[k];
        return m.Ratio(level == 35 ? m.above35 : level == 55 ? m.above55 : m.above65) < 0.1f;
    };

    // 3. The reserve and the target balance.
    const float(*avg)[2] = c.budgetAverages;
    const float yield = avg[kAverageRichTax][0] + avg[kAverageMiddleTax][0] + avg[kAveragePoorTax][0];
    const bool atWar = c.IsAtWar();
    const float target = BudgetTarget(c.cash, yield, atWar);

    // 4. The controllers.
    const CParty* party = popsupport::RulingParty(c);
    const float minTax = c.GetPartyMinTaxRate();
    const float maxTax = c.GetPartyMaxTaxRate();
    auto tax = [&](float current, float base, float limit) {
        CBudgetController t;
        t.income = true;
        t.base = base;
        t.current = current;
        t.newValue = t.min = minTax;
        t.max = SmallerAmount(limit, maxTax);
        return t;
    };
    auto cost = [&](float current, float base, float min, float max) {
        CBudgetController t;
        t.base = base;
        t.current = current;
        t.min = min;
        t.max = max;
        t.newValue = max;
        return t;
    };
    CBudgetController rich = tax(c.richTax, avg[kAverageRichTax][0], 0.49f);
    if (party && (party->economicPolicy == 0 || party->economicPolicy == 1)) rich.max = 0.0f;
    CBudgetController middle = tax(c.middleTax, avg[kAverageMiddleTax][0], 0.49f);
    CBudgetController poor = tax(c.poorTax, avg[kAveragePoorTax][0], 1e30f);
    CBudgetController education = cost(c.spending[ACCOUNT_EDUCATION], avg[kAverageEducation][0], 0.0f, 1.0f);
    CBudgetController police = cost(c.spending[ACCOUNT_POLICE], avg[kAveragePolice][0], 0.0f, 1.0f);
    CBudgetController social = cost(c.spending[ACCOUNT_SOCIAL], avg[kAverageSocial][0],
                                    c.GetPartyMinSocialSpending(), c.GetPartyMaxSocialSpending());
    CBudgetController defence = cost(c.spending[ACCOUNT_DEFENSE], avg[kAverageDefence][0],
                                     c.GetPartyMinDefenceSpending(), c.GetPartyMaxDefenceSpending());
    CBudgetController naval = cost(c.navalMaintenance, avg[kAverageNaval][0], 0.0f, 1.0f);
    CBudgetController land = cost(c.landMaintenance, avg[kAverageLand][0], 0.0f, 1.0f);
    CBudgetController* all[] = {&rich, &middle, &poor, &education, &police, &social, &defence, &naval, &land};

    // 5. The balance with the planned values.
    float b = avg[kAverageIncome][0] - avg[kAverageExpense][0];
    for (const CBudgetController* t : all)
        b += t->Contribution(t->newValue) - t->Contribution(t->current);
    b = Finite(b);

    // 6. Adjustments, each only while the balance misses the target.
    auto adjust = [&](CBudgetController& t, float cap) {
        if (!(b < target)) return;
        t.cap = LargerAmount(t.cap, cap);
        b += t.Step(b - target, t.cap);
    };
    auto adjustKeepCap = [&](CBudgetController& t) {
        if (!(b < target)) return;
        b += t.Step(b - target, t.cap);
    };
    if (!corruption && calm(kRich, 65) && calm(kMiddle, 65) && calm(kPoor, 65)) adjust(police, 1.0f);
    if (calm(kRich, 35)) adjust(rich, 1.0f);
    if (calm(kMiddle, 35)) adjust(middle, 1.0f);
    if (calm(kPoor, 35)) adjust(poor, 1.0f);
    if (!atWar) {
        adjust(naval, 1.0f);
        adjust(defence, 1.0f);
    }
    if (calm(kRich, 55)) adjust(rich, 0.5f);
    if (calm(kMiddle, 55)) adjust(middle, 0.5f);
    if (calm(kPoor, 55)) adjust(poor, 0.5f);
    if (calm(kRich, 65)) adjust(rich, 0.4f);
    if (calm(kMiddle, 65)) adjust(middle, 0.4f);
    if (calm(kPoor, 65)) adjust(poor, 0.4f);
    adjustKeepCap(rich);
    adjust(middle, 0.33f);
    adjust(poor, 0.33f);
    const float plannedTariff = b < target - 0.01f ? c.GetPartyMaxTariff() : 0.0f;
    adjust(rich, 1.0f);
    adjust(middle, 1.0f);
    adjust(poor, 1.0f);
    adjust(social, 1.0f);
    adjust(police, 1.0f);
    adjust(education, 1.0f);
    if (!atWar) adjust(land, 1.0f);
    if (c.cash < c.loan) adjust(defence, 1.0f);

    // 7. The changes large enough to post.
    auto change = [](const CBudgetController& t) { return std::fabs(t.newValue - t.current); };
    if (change(education) + change(police) + change(social) + change(defence) > 0.005f)
        c.PostSetSpending(education.newValue, police.newValue, social.newValue, defence.newValue);
    if (change(land) + change(naval) > 0.005f) c.PostSetMaintenance(land.newValue, naval.newValue);
    if (change(rich) + change(middle) + change(poor) > 0.005f)
        c.PostSetTaxRates(rich.newValue, middle.newValue, poor.newValue);
    if (std::fabs(plannedTariff - c.tariff) > 0.001f) c.PostSetTariff(plannedTariff);
}

// ---- Trade

namespace {

// Levels of the factories that make machine parts.
int MachinePartsLevels(const CCountry& c) {
    using Ints = int __attribute__((vector_size(16)));
    constexpr int kEnd = std::min(kBuildingTypeCount, kBuildingCounterSlots);
    Ints levels = {};
    int type = 20;
    for (; type + 4 <= kEnd; type += 4) {
        Ints good, level;
        std::memcpy(&good, &FactoryOutputGood[type], sizeof good);
        std::memcpy(&level, &c.buildingLevels[type], sizeof level);
        levels += (good == kGoodMachineParts) & level;
    }
    int n = levels[0] + levels[1] + levels[2] + levels[3];
    for (; type < kEnd; ++type)
        if (FactoryOutputGood[type] == kGoodMachineParts) n += c.buildingLevels[type];
    return n;
}

// Every good of the reserves becomes LargerAmount(reserve, amount). While
// all are numbers that is the plain larger, taken four goods at a time;
// otherwise every good asks the library.
void TakeLarger(float (&reserves)[CPrice::kGoods], const float (&amounts)[CPrice::kGoods]) {
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int __attribute__((vector_size(16)));
    static_assert(CPrice::kGoods == 49);
    constexpr int kRuns = 12; // of four goods, and the last one alone
    float larger[CPrice::kGoods];
    Ints notNumbers = {};
    for (int k = 0; k < kRuns; ++k) {
        Floats r, a;
        std::memcpy(&r, &reserves[4 * k], sizeof r);
        std::memcpy(&a, &amounts[4 * k], sizeof a);
#if defined(__SSE2__)
        // One comparison finds a lane where either is not a number.
        notNumbers |= reinterpret_cast<Ints>(_mm_cmpunord_ps(r, a));
#else
        notNumbers |= (r != r) | (a != a);
#endif
        const Floats m = r > a ? r : a;
        std::memcpy(&larger[4 * k], &m, sizeof m);
    }
    const float r = reserves[48], a = amounts[48];
    const bool last = r != r || a != a;
    larger[48] = r > a ? r : a;
    if (last || notNumbers[0] || notNumbers[1] || notNumbers[2] || notNumbers[3]) [[unlikely]] {
        for (int g = 0; g < CPrice::kGoods; ++g)
            reserves[g] = LargerAmount(reserves[g], amounts[g]);
        return;
    }
    std::memcpy(reserves, larger, sizeof larger);
}

void AtLeast(CPrice& reserves, const CPrice& record) {
    TakeLarger(reserves.goods, record.goods);
}

// The same for the sum of two prices, goods by goods.
void AtLeastSum(CPrice& reserves, const CPrice& a, const CPrice& b) {
    float sum[CPrice::kGoods];
    for (int g = 0; g < 48; ++g)
        sum[g] = a.goods[g] + b.goods[g];
    sum[48] = a.goods[48] + b.goods[48];
    TakeLarger(reserves.goods, sum);
}

// The largest amount of each good over the project kinds' prices, taken in
// kind order as the reserves would take them one after the other (the
// larger of two equal amounts being the later, as with each price alone),
// and the reserves that leaves of reserves of nothing (each good the larger
// of 0 and that amount). Kept while the price records stand as they were
// read.
struct SLargestProjectPrices {
    CPrice largest;
    CPrice overNothing;
};

const SLargestProjectPrices& LargestProjectPrices() {
    static SLargestProjectPrices prices;
    static unsigned version = 0;
    static bool valid = false;
    if (valid && version == ProjectPriceVersion()) return prices;
    for (int g = 0; g < CPrice::kGoods; ++g) {
        float m = ProjectPriceEntry(0).goods[g];
        for (int k = 1; k < kProjectKindCount; ++k)
            m = LargerAmount(m, ProjectPriceEntry(k).goods[g]);
        prices.largest.goods[g] = m;
        prices.overNothing.goods[g] = LargerAmount(0.0f, m);
    }
    version = ProjectPriceVersion();
    valid = true;
    return prices;
}

// AtLeast(reserves, the largest project prices) for reserves of nothing but
// the machine parts and the two convoy goods: every other good comes to the
// kept answer for nothing.
void AtLeastLargestProjectPrices(CPrice& reserves) {
    const SLargestProjectPrices& prices = LargestProjectPrices();
    constexpr int kOwn[] = {kGoodMachineParts, kGoodsClipperConvoy, kGoodsSteamerConvoy};
    float own[std::size(kOwn)];
    for (size_t k = 0; k < std::size(kOwn); ++k)
        own[k] = reserves.goods[kOwn[k]];
    std::memcpy(reserves.goods, prices.overNothing.goods, sizeof reserves.goods);
    for (size_t k = 0; k < std::size(kOwn); ++k)
        reserves.goods[kOwn[k]] = LargerAmount(own[k], prices.largest.goods[kOwn[k]]);
}

// The buy order of a good that runs short: up to the larger of the keep and
// four days' need, within the money left (which it takes). Written into
// both walks of the orders, which ask it for every good that runs short.
[[gnu::always_inline]] inline float BuyOrder(float keep, float req, float stock, float price, float& money) {
    float amount = LargerAmount(keep, 4.0f * req) - stock;
    if (amount * price > money) amount = money > 0.1f && price > 0.0f ? money / price : 0.0f;
    money -= amount * price;
    return Finite(LargerAmount(stock + amount, stock));
}

// The goods' orders of a country whose every good is traded, four goods at
// a time, with the same figures as the walk good by good in AutoTrade: while
// every record the orders read is a number of size below 1e30, no sum or
// product leaves the float range and none is not a number, so the larger of
// two is the plain larger and a truncation below 2^23 the conversion to an
// int and back (from 2^23 up every float is whole). Its sign at zero does not
// matter: each truncation meets a kept amount of at least 1. The purchases
// share the money, so they are worked out afterwards one by one, in good
// order. Writes the keeps and the orders and returns true; false (nothing
// written) when some record is out of that range.
bool OrdersFourAtATime(CCountry& c, const CPrice& reserves, float k, float (&orders)[CTradeDeal::kGoods],
                       bool& changed) {
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int __attribute__((vector_size(16)));
    constexpr int kGoods = CTradeDeal::kGoods;
    constexpr int kRuns = (kGoods + 3) / 4;
    constexpr int kLanes = 4 * kRuns; // the lanes past the goods hold zeros
    static_assert(kGoods == CPrice::kGoods && kGoods <= kGoodsCount);
    constexpr int kFullRuns = kGoods / 4;
    SAIEconomyState& s = c.aiEconomy;
    const float* req = s.goodsRequired.goods;
    const float* stock = c.stock;
    // Of the deal's orders only their sizes count (a sale is a negative
    // order of the same size).
    static constexpr float kNoDeal[kGoods] = {};
    const float* current = c.tradeDeal ? c.tradeDeal->amount : kNoDeal;

    // Run r of four goods of a record; the lanes past the goods read zero.
    auto load = [](const float* p, int r) {
        Floats v = {};
        if (r < kFullRuns)
            std::memcpy(&v, p + 4 * r, sizeof v);
        else
            for (int i = 0; 4 * r + i < kGoods; ++i)
                v[i] = p[4 * r + i];
        return v;
    };
    // Lane i of run r is true where good 4r + i is a unit good.
    auto unitGoods = [](int r) {
        std::uint32_t bytes = 0;
        if (r < kFullRuns)
            std::memcpy(&bytes, &UnitGoods[4 * r], sizeof bytes);
        else
            for (int i = 0; 4 * r + i < kGoods; ++i)
                bytes |= static_cast<std::uint32_t>(UnitGoods[4 * r + i]) << (8 * i);
        const Ints all = {static_cast<int>(bytes), static_cast<int>(bytes), static_cast<int>(bytes),
                          static_cast<int>(bytes)};
        const Ints byteOfLane = {0xFF, 0xFF00, 0xFF0000, static_cast<int>(0xFF000000u)};
        return (all & byteOfLane) != 0;
    };
    // One bit a lane that holds true.
    auto laneBits = [](Ints mask) -> unsigned {
#if defined(__SSE2__)
        return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));
#else
        return (mask[0] & 1u) | (mask[1] & 2u) | (mask[2] & 4u) | (mask[3] & 8u);
#endif
    };
    auto magnitude = [](Floats v) { return reinterpret_cast<Floats>(reinterpret_cast<Ints>(v) & 0x7FFFFFFF); };
    const Floats plainLimit = {1e30f, 1e30f, 1e30f, 1e30f};
    const Floats one = {1.0f, 1.0f, 1.0f, 1.0f};
    const Floats zero = {};
    const Floats unsold = {-1000.0f, -1000.0f, -1000.0f, -1000.0f};
    const Floats wholeFrom = {8388608.0f, 8388608.0f, 8388608.0f, 8388608.0f}; // 2^23
    const Floats unitFactor = {k, k, k, k};
    const Floats otherFactor = {2.0f, 2.0f, 2.0f, 2.0f};
    auto trunc = [&](Floats v) {
        const Floats t = __builtin_convertvector(__builtin_convertvector(v, Ints), Floats);
        return magnitude(v) < wholeFrom ? t : v;
    };
    auto larger = [](Floats a, Floats b) { return a > b ? a : b; };
    float keep[kLanes], order[kLanes];
    Ints plain = {-1, -1, -1, -1};
    std::uint64_t buys = 0;
    for (int r = 0; r < kRuns; ++r) {
        const Floats q = load(req, r), o = load(s.goodsOutput.goods, r), p = load(s.goodsCapacity.goods, r);
        const Floats st = load(stock, r), rs = load(reserves.goods, r);
        plain &= (magnitude(q) < plainLimit) & (magnitude(o) < plainLimit) & (magnitude(p) < plainLimit) &
                 (magnitude(st) < plainLimit) & (magnitude(rs) < plainLimit);
        const Floats kp = q + rs;
        const Ints isShort = (o < q) & (st <= q * 10.0f);
        const Ints buy = isShort | ((kp > st) & (p - q <= kp / 24.0f));
        const Floats factor = unitGoods(r) ? unitFactor : otherFactor;
        Floats kept = larger(trunc(factor * kp), one);
        kept = larger(kept, trunc(kp));
        kept = larger(kept, trunc(q * 4.0f));
        const Floats sell = p > zero ? -kept : unsold;
        std::memcpy(&keep[4 * r], &kp, sizeof kp);
        std::memcpy(&order[4 * r], &sell, sizeof sell);
        buys |= static_cast<std::uint64_t>(laneBits(buy)) << (4 * r);
    }
    if (!(plain[0] && plain[1] && plain[2] && plain[3])) return false;
    buys &= (std::uint64_t{1} << kGoods) - 1;
    if (buys) {
        float money = c.cash;
        const CWorldMarket* market = GetWorldMarket();
        for (std::uint64_t b = buys; b; b &= b - 1) {
            const int i = std::countr_zero(b);
            order[i] = BuyOrder(keep[i], req[i], stock[i], market ? market->price[i] : 0.0f, money);
        }
    }
    for (int i = kGoods; i < kLanes; ++i)
        order[i] = 0.0f;
    const Floats step = {0.8f, 0.8f, 0.8f, 0.8f};
    Ints moved = {};
    for (int r = 0; r < kRuns; ++r)
        moved |= magnitude(magnitude(load(order, r)) - magnitude(load(current, r))) > step;
    changed = moved[0] || moved[1] || moved[2] || moved[3];
    std::memcpy(s.goodsToKeep.goods, keep, kGoods * sizeof(float));
    std::memcpy(orders, order, sizeof orders);
    return true;
}

} // namespace

void AutoTrade(CCountry& c) {
    SAIEconomyState& s = c.aiEconomy;
    const bool computer = IsComputerControlled(c);
    const bool local = c.IsLocalHuman();

    // 1. Reserves.
    CPrice reserves;
    if (MachinePartsLevels(c) < 2) {
        float keep = SmallerAmount(c.stock[kGoodMachineParts], 100.0f);
        if (!c.primitive) keep = LargerAmount(keep, 40.0f);
        reserves.goods[kGoodMachineParts] = keep;
    }
    const float convoys = static_cast<float>(c.CountConvoyNeed()) * 1.25f;
    reserves.goods[kGoodsClipperConvoy] = LargerAmount(reserves.goods[kGoodsClipperConvoy], convoys);
    reserves.goods[kGoodsSteamerConvoy] = LargerAmount(reserves.goods[kGoodsSteamerConvoy], convoys * 0.25f);
    if (!c.primitive) AtLeastLargestProjectPrices(reserves);
    // What one more unit and one division extra would take, while the
    // country may still want them: a human country always, a computer
    // country while its force plan (made earlier in the day) is short of
    // the desired army or navy.
    if (!computer || s.landDivisionCount < s.desiredArmySize ||
        s.navalDivisionCount < s.desiredNavySize)
        AtLeastSum(reserves, s.maxUnitPrice, s.maxExtraPrice);
    if (local) {
        CPrice price;
        for (int type = kBuildingFirstFactory; type < kBuildingFirstCorruption; ++type)
            if (c.allowedBuildings[type]) AtLeast(reserves, GetBuildingCost(price, type, &c));
        for (const CPrice& needs : LifeNeeds)
            AtLeast(reserves, needs);
    }
    if (s.pendingFactoryType >= 0 && s.pendingFactoryType < SAIEconomyState::kNoFactory) {
        CPrice price;
        GetBuildingCost(price, s.pendingFactoryType, &c);
        AtLeast(reserves, price);
    }
    if (!computer || s.railroadTarget != 0) {
        CPrice price;
        c.GetProjectPrice(price, kProjectRailroad, s.railroadTarget);
        AtLeast(reserves, price);
    }
    if (!computer || s.fortTarget != 0) {
        CPrice price;
        c.GetProjectPrice(price, kProjectFort, s.fortTarget);
        AtLeast(reserves, price);
    }

    // 2. What to keep: the need, with the reserves added to every good's
    // amount below.
    static_assert(CTradeDeal::kGoods == CPrice::kGoods);
    s.goodsToKeep.cash = s.goodsRequired.cash;
    s.goodsToKeep.manpower = s.goodsRequired.manpower;
    s.goodsToKeep.leadership = s.goodsRequired.leadership;

    // 3, 4. The orders.
    const float k = !computer ? 1.0f : c.IsAtWar() ? 3.0f : 2.0f;
    float orders[CTradeDeal::kGoods] = {};
    bool changed = false;
    if (local || !OrdersFourAtATime(c, reserves, k, orders, changed)) {
        float money = c.cash;
        const CWorldMarket* market = GetWorldMarket();
        const CTradeDeal* deal = c.tradeDeal;
        const SAutomationOptions automation = local ? AutomationOptions() : SAutomationOptions{};
        for (int i = 0; i < CTradeDeal::kGoods; ++i) {
            const float req = s.goodsRequired.goods[i];
            const float keep = s.goodsToKeep.goods[i] = req + reserves.goods[i];
            const float current = deal ? (deal->sell[i] ? -deal->amount[i] : deal->amount[i]) : 0.0f;
            orders[i] = current;
            if (local && !automation.tradeGoods[i]) continue;
            const float out = s.goodsOutput.goods[i];
            const float cap = s.goodsCapacity.goods[i];
            const float stock = c.stock[i];
            const bool isShort = out < req && stock <= 10.0f * req;
            float order;
            if (isShort || (keep > stock && cap - req <= keep / 24.0f)) {
                order = BuyOrder(keep, req, stock, market ? market->price[i] : 0.0f, money);
            } else if (cap > 0.0f) {
                const float factor = UnitGoods[i] ? k : 2.0f;
                float kept = std::trunc(factor * keep);
                kept = LargerAmount(kept, 1.0f);
                kept = LargerAmount(kept, std::trunc(keep));
                kept = LargerAmount(kept, std::trunc(4.0f * req));
                order = -kept;
            } else {
                order = -1000.0f;
            }
            order = Finite(order);
            if (std::fabs(std::fabs(order) - std::fabs(current)) > 0.8f) changed = true;
            orders[i] = order;
        }
    }

    // 5. The orders go out together.
    if (!changed) return;
    float values[CCostEvent::kValueCount] = {};
    for (int i = 0; i < CTradeDeal::kGoods; ++i)
        values[kCostGoodsFirst + i] = orders[i];
    QueueRequestEvent(new CCostEvent(429, kCountryExecutorId, c.GetId(), values));
}

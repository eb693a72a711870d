#include "world/WorldMarket.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Utilities.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/EconomyMisc.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopShares.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

constexpr float kStockMax = 99999.0f;
constexpr float kCashMax = 99999.0f;
// Above this world stock, a country's addition is cut back by 45% of the excess.
constexpr float kStockSoftCap = 10000.0f;
constexpr float kRichCash = kPopRichCash;
// A pop with less cash buys nothing; a smaller want is met without a purchase.
constexpr float kSmallestCash = 0.000001f;
constexpr float kSmallestWant = 0.00001f;
// Pop types by stratum: the stratum's share of the export revenue weighs its
// effective size by these.
constexpr float kRichWeight = 25.0f;
constexpr float kMiddleWeight = 5.0f;
// The province's corruption building of this type favours the rich over the poor.
constexpr int kRobberBaronType = 55;
constexpr int kGoodsAeroplanes = 35;
constexpr int kGoodsSmallArms = 26;
constexpr int kGoodsCannedFood = 40;

CWorldMarket* gCurrent = nullptr;

float Clamp(float v, float lo, float hi) {
    if (!(v >= lo)) return lo; // NaN goes to the floor
    return v > hi ? hi : v;
}

float PriceOfGood(int good) {
    return gCurrent ? gCurrent->GetPrice(good) : 0.0f;
}

// The country's own market record; a country without one trades as the
// defaults say.
const CTradeDeal& DealOf(const CCountry& country) {
    static const CTradeDeal defaults;
    return country.tradeDeal ? *country.tradeDeal : defaults;
}

int EconomicPolicy(const CCountry& country) {
    const CParty* party = popsupport::RulingParty(country);
    return party ? party->economicPolicy : -1;
}

// Investment weight of a country's capitalists by the ruling party's economic policy.
float CapitalistInvestmentFactor(const CCountry& country) {
    switch (EconomicPolicy(country)) {
    case kPolicyLaissezFaire:
        return 1.0f;
    case kPolicyInterventionism:
        return 0.25f;
    case kPolicyStateCapitalism:
        return 0.1f;
    case kPolicyPlannedEconomy:
        return 0.0f;
    default:
        return 0.1f; // no ruling party
    }
}

// The state demand of a good shrinks while the world holds little of it.
float StockScarcityFactor(float stock) {
    if (stock < 10.0f) return 0.1f;
    if (stock < 25.0f) return 1.0f / 9.0f;
    if (stock < 50.0f) return 0.125f;
    if (stock < 100.0f) return 1.0f / 7.0f;
    if (stock < 200.0f) return 0.2f;
    if (stock < 400.0f) return 1.0f / 3.0f;
    if (stock < 600.0f) return 0.5f;
    return 1.0f;
}

// What CWorldMarket::PopBuyGood answers for a good of which the world has no
// stock and the country offers nothing: no purchase, no cost; the pop's cash
// is only kept within its bounds.
[[gnu::always_inline]] inline float UnmetWithoutSupply(float& cash, float& offer, float wanted) {
    if (cash < kSmallestCash) return 1.0f;
    if (wanted < kSmallestWant) return 0.0f;
    const float l = wanted * 0.001f;
    const float remaining = l;
    const float cost = 0.0f;
    if (offer < 0.0f) offer = 0.0f;
    cash = Clamp(cash - cost, 0.0f, kCashMax);
    const bool allBought = remaining <= 0.0001f;
    if (cost <= cash) return allBought ? 0.0f : remaining / l;
    return allBought ? 1.0f - cash / cost : remaining / l;
}

// UnmetWithoutOffer for a pop with cash: a want below the smallest is met,
// and so is one whose thousandth is at most 0.0001; any other finite want
// is wholly unmet, and an infinite or undefined one gives no number.
[[gnu::always_inline]] inline float UnmetShareWithoutOffer(float wanted) {
    const float l = wanted * 0.001f;
    if (l <= 0.0001f) return 0.0f; // every want below the smallest too
    return l <= std::numeric_limits<float>::max() ? 1.0f : l / l;
}

// The same for a pop whose cash lies within its bounds and a good the
// country offers exactly none of: nothing changes, and the answer rests on
// the want alone.
[[gnu::always_inline]] inline float UnmetWithoutOffer(float cash, float wanted) {
    if (cash < kSmallestCash) return 1.0f;
    return UnmetShareWithoutOffer(wanted);
}

// What a walk over the roster reads of each place: the pop's first line
// (the fields most walks read, Pop.h), or its whole record and what the pay
// reads of the province (its corruption building and state, its cluster).
enum class Reads { kPopFirstLine, kPopAndProvince };

// A roster's pops are scattered in memory: each visit asks for a pop a few
// places ahead (past the end of a part, one of the copies that follow it),
// so its fields are at hand when the walk gets there.
// The places' marks (from `marks` on) go along with them.
template <Reads What = Reads::kPopFirstLine, class Visit>
[[gnu::always_inline]] inline void ForEachPlace(CWorldMarket::PopPlace* first,
                                                CWorldMarket::PopPlace* last,
                                                CWorldMarket::PlaceMark* marks, Visit visit) {
    for (CWorldMarket::PopPlace* it = first; it != last; ++it, ++marks) {
        const CWorldMarket::PopPlace& ahead = it[CWorldMarket::kRosterAhead];
        __builtin_prefetch(&ahead.pop->type);
        if constexpr (What == Reads::kPopAndProvince) {
            // A pop without cash gets its satisfactions written, unless it
            // was served so last time.
            if (!marks[CWorldMarket::kRosterAhead].servedWithoutCash)
                __builtin_prefetch(&ahead.pop->sharesRow, 1);
            __builtin_prefetch(&ahead.province->corruptionBuilding);
            __builtin_prefetch(&ahead.province->cluster);
        }
        visit(*it->province, *it->pop, *marks);
    }
}

// The whole of a pop that is about to be written (its wants, satisfactions
// and cash).
void PrefetchPopForWrite(const CPop* pop) {
    const char* bytes = reinterpret_cast<const char*>(pop);
    for (std::size_t at = 0; at < sizeof(CPop); at += 64)
        __builtin_prefetch(bytes + at, 1);
}

// Four lanes of floats and of their comparisons (all bits set for true).
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

// One bit a lane that holds true.
unsigned LaneBits(I4 mask) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));
#else
    return (mask[0] & 1u) | (mask[1] & 2u) | (mask[2] & 4u) | (mask[3] & 8u);
#endif
}

bool AnyLane(I4 mask) {
    return LaneBits(mask) != 0;
}

F4 Load4(const float* at) {
    F4 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void Store4(float* at, F4 v) {
    std::memcpy(at, &v, sizeof v);
}

// Four flags as lanes: all bits set where one holds.
I4 Flags4(const bool* at) {
#if defined(__SSE2__)
    // The four bytes widened to lanes; a flag's byte is 0 or 1.
    std::int32_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes =
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    return reinterpret_cast<I4>(_mm_cmpgt_epi32(lanes, zero));
#else
    const I4 v = {at[0], at[1], at[2], at[3]};
    return v != 0;
#endif
}

// std::max(0.0f, v) lane by lane: a NaN and -0 give +0 too.
F4 AtLeastZero(F4 v) {
    const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    return v > zero ? v : zero;
}

bool IsPopType(int type) {
    return type >= 0 && type < kPopTypeCount;
}

// A need that is not exactly zero (a NaN counts as a need).
bool IsNeed(float need) {
    return !(need == 0.0f);
}

// The goods a pop of one type looks at when it buys one tier of its needs,
// each with its need, in index order, and where its share goes: the place
// of the good in the pop's row of shares (popshares::Begin) where the type's
// goods fit one, else the good itself.
struct NeedList {
    uint8_t goods[CWorldMarket::kGoods];
    uint8_t column[CWorldMarket::kGoods];
    float need[CWorldMarket::kGoods];
    int count = 0;
    std::uint64_t mask = 0; // one bit a listed good
    void Add(int good, float amount) {
        static_assert(CWorldMarket::kGoods <= 64, "one bit a good");
        goods[count] = static_cast<uint8_t>(good);
        column[count] = static_cast<uint8_t>(good);
        need[count++] = amount;
        mask |= std::uint64_t{1} << good;
    }
};

// Per pop type and tier, the goods a pop looks at when it buys: those it
// needs and the world has. Every other good's amount is a zero need times
// the pop's finite size and factor, which buys nothing; a good the world
// lacks is never bought.
struct NeedLists {
    NeedList tier[3][kPopTypeCount];
    // Every good the world has, for a size or a factor that is not finite.
    NeedList all[3][kPopTypeCount];
    // Per type the goods of its three tiers, and whether they fit a row of
    // shares.
    std::uint64_t goods[kPopTypeCount] = {};
    bool inRow[kPopTypeCount] = {};
    // The same goods as the rows of shares take them.
    popshares::RowGoods rowGoods[kPopTypeCount];

    NeedLists() {
        const CPrice* tables[3] = {LifeNeeds, EverydayNeeds, LuxuryNeeds};
        for (int k = 0; k < 3; ++k)
            for (int t = 0; t < kPopTypeCount; ++t)
                for (int g = 0; g < CWorldMarket::kGoods; ++g) {
                    if (!IsGoodAvailableInWorld(g)) continue;
                    const float need = tables[k][t].goods[g];
                    all[k][t].Add(g, need);
                    if (IsNeed(need)) tier[k][t].Add(g, need);
                }
        for (int t = 0; t < kPopTypeCount; ++t) {
            goods[t] = tier[0][t].mask | tier[1][t].mask | tier[2][t].mask;
            rowGoods[t] = popshares::RowGoodsOf(goods[t]);
            inRow[t] = std::popcount(goods[t]) <= popshares::kRowShares;
            if (!inRow[t]) continue;
            for (int k = 0; k < 3; ++k) {
                NeedList& list = tier[k][t];
                for (int i = 0; i < list.count; ++i)
                    list.column[i] = static_cast<uint8_t>(
                        std::popcount(goods[t] & ((std::uint64_t{1} << list.goods[i]) - 1)));
            }
        }
    }
};

} // namespace

bool IsGoodAvailableInWorld(int good) {
    if (good < 0 || good >= kGoodsCount) return false;
    return Globals().goodsAvailable[good];
}

CWorldMarket* GetWorldMarket() {
    return gCurrent;
}

void MarketServiceOrder(int (&order)[CWorldMarket::kCountries], int& count) {
    count = 0;
    bool listed[CWorldMarket::kCountries] = {};
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    const int size = ranking ? GetRankingSize(RANKING_TOTAL) : 0;
    for (int k = 0; k < size; ++k) {
        const int c = ranking[k].country;
        if (!IsCountryIndex(c) || listed[c] || !GetCountryByIndex(c)) continue;
        listed[c] = true;
        order[count++] = c;
    }
    for (int c = 0; c < CWorldMarket::kCountries; ++c)
        if (!listed[c] && GetCountryByIndex(c)) order[count++] = c;
}

CWorldMarket::CWorldMarket() {
    for (auto& row : offers)
        std::fill(std::begin(row), std::end(row), 0.0f);
    for (float* a : {domestic, stock, price, supply, demand, popDemand, basePrice})
        std::fill(a, a + kGoods, 0.0f);
    gCurrent = this;
    SetGoodsWorldPriceLookup(&PriceOfGood);
    LoadBasePrices("db\\economy\\resource-prices.txt");
}

CWorldMarket::~CWorldMarket() {
    if (gCurrent == this) gCurrent = nullptr;
}

float CWorldMarket::GetPrice(int good) const {
    return good >= 0 && good < kGoods ? price[good] : 0.0f;
}

bool CWorldMarket::HasSurplus(int good) const {
    if (good < 0 || good >= kGoods) return false;
    return supply[good] > demand[good] && stock[good] > 0.0f;
}

void CWorldMarket::LoadBasePrices(const char* path) {
    CParser parser(path, "r");
    if (!parser.IsOpen()) return;
    parser.ReadToEnd([&]() -> int {
        if (parser.RhsIsBlock()) return parser.SkipBlock();
        const int good = GoodsFromKeyword(parser.Lhs().kind);
        if (good != 0 && parser.Rhs().IsNumber()) basePrice[good] = parser.Rhs().GetFloat();
        return 0;
    });
}

// ---------------------------------------------------------------------------
// Saving

CFieldDescriptor* CWorldMarket::Write() const {
    auto* block = new CBlockField;
    for (int g = 1; g <= kGoodsLast; ++g)
        block->AddPair(GoodsKeyword(g), new CFloatField(stock[g]));
    return block;
}

int CWorldMarket::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const int good = GoodsFromKeyword(parser.Lhs().kind);
        if (good != 0 && !parser.RhsIsBlock()) {
            stock[good] = Clamp(parser.Rhs().GetFloat(), 0.0f, kStockMax);
            return 0;
        }
        if (!parser.RhsIsBlock()) return 0;
        const char* word = parser.Lhs().Text();
        const int c = GetCountryIdByTag(word);
        const bool isTag = c != 0 || EqualsNoCase(word, GetCountryTagById(0));
        const int r = isTag && IsCountryIndex(c) ? records[c].Read(parser) : parser.SkipBlock();
        return r < 0 ? -1 : 0;
    });
}

// ---------------------------------------------------------------------------
// The day

void CWorldMarket::GatherPops() {
    for (int c = 0; c < kCountries; ++c) {
        RosterPart& part = m_Roster[c];
        const CCountry* country = GetCountryByIndex(c);
        const std::uint64_t stamp = country ? country->ownedProvinces.GetChangeStamp() : 0;
        const bool sameList =
            m_RosterTaken && country == part.country && stamp == part.provincesStamp;
        auto changed = [](const RosterProvince& was, const CProvince* province) {
            return province != was.province ||
                   (province && province->pops.GetChangeStamp() != was.popsStamp);
        };
        if (sameList && std::none_of(part.provinces.begin(), part.provinces.end(),
                                     [&](const RosterProvince& was) {
                                         return changed(was, FindProvince(was.id));
                                     }))
            continue;
        RosterPart& next = m_NextPart;
        next.country = country;
        next.provincesStamp = stamp;
        next.pops.clear();
        next.marks.clear();
        next.provinces.clear();
        // The unchanged provinces that follow each other in the old part are
        // copied together; the copies of the first place after them are not.
        const PopPlace* const old = part.pops.data();
        const PlaceMark* const oldMarks = part.marks.data();
        int runBegin = 0;
        int runEnd = 0;
        auto flush = [&] {
            next.pops.insert(next.pops.end(), old + runBegin, old + runEnd);
            next.marks.insert(next.marks.end(), oldMarks + runBegin, oldMarks + runEnd);
            runBegin = runEnd = 0;
        };
        auto take = [&](int id, CProvince* province) {
            flush();
            const int begin = static_cast<int>(next.pops.size());
            if (province)
                for (CPop* pop : province->pops) {
                    next.pops.push_back({pop, province});
                    next.marks.emplace_back();
                }
            next.provinces.push_back({id, province,
                                      province ? province->pops.GetChangeStamp() : 0, begin,
                                      static_cast<int>(next.pops.size()) - begin});
        };
        if (sameList) {
            for (const RosterProvince& was : part.provinces) {
                CProvince* province = FindProvince(was.id);
                if (changed(was, province)) {
                    take(was.id, province);
                    continue;
                }
                const int begin = static_cast<int>(next.pops.size()) + (runEnd - runBegin);
                if (was.begin != runEnd) {
                    flush();
                    runBegin = runEnd = was.begin;
                }
                runEnd += was.count;
                next.provinces.push_back({was.id, was.province, was.popsStamp, begin, was.count});
            }
            flush();
        } else if (country) {
            for (int id : country->ownedProvinces)
                take(id, FindProvince(id));
        }
        if (!next.pops.empty()) {
            const PopPlace first = next.pops.front();
            next.pops.insert(next.pops.end(), kRosterAhead, first);
            const PlaceMark firstMark = next.marks.front();
            next.marks.insert(next.marks.end(), kRosterAhead, firstMark);
        }
        next.demandKnown = false;
        std::swap(part, next);
    }
    m_RosterTaken = true;
}

void CWorldMarket::RunDay() {
    // The day's first step, the pops' demand, takes the roster.
    m_InDay = true;
    m_DayOrderKnown = false;
    for (int c = 0; c < kCountries; ++c)
        if (CCountry* country = GetCountryByIndex(c)) country->tariffBase = 0.0f;
    for (auto& row : offers)
        std::fill(std::begin(row), std::end(row), 0.0f);
    UpdatePrices();
    // Each country sells and pays its pops, then its pops buy, before the
    // next country's turn: neither step of one country reads what the other
    // countries' steps change, and the pops just paid are at hand.
    BuyPops(true);
    AddOffersToStock();
    CountriesBuy();
    ConsumeStateDemand();
    m_InDay = false;
}

const int* CWorldMarket::ServiceOrder(int& count) {
    if (!m_InDay || !m_DayOrderKnown) {
        MarketServiceOrder(m_DayOrder, m_DayOrderCount);
        m_DayOrderKnown = m_InDay;
    }
    count = m_DayOrderCount;
    return m_DayOrder;
}

void CWorldMarket::UpdatePrices() {
    ComputePopDemand();
    ComputeSupply();
    ComputeStateDemand();
    ComputeTotalDemand();
    ComputePrices();
}

void CWorldMarket::ComputePopDemand() {
    GatherPops();
    static_assert(RosterPart::kTypes == kPopTypeCount, "one table row a pop type");
    const CPrice* const tables[3] = {LifeNeeds, EverydayNeeds, LuxuryNeeds};
    bool needsSame = m_NeedsSeenValid;
    for (int k = 0; k < 3 && needsSame; ++k)
        for (int t = 0; t < kPopTypeCount && needsSame; ++t)
            needsSame = std::memcmp(m_NeedsSeen[k][t], tables[k][t].goods,
                                    sizeof m_NeedsSeen[k][t]) == 0;
    if (!needsSame) {
        for (int k = 0; k < 3; ++k)
            for (int t = 0; t < kPopTypeCount; ++t)
                std::memcpy(m_NeedsSeen[k][t], tables[k][t].goods, sizeof m_NeedsSeen[k][t]);
        m_NeedsSeenValid = true;
        for (RosterPart& part : m_Roster)
            part.sumsKnown = false;
        // Per group of four goods (the last good a group of its own) the
        // types that need any of them in any tier.
        std::fill(std::begin(m_TypesOfGroup), std::end(m_TypesOfGroup), 0u);
        for (int t = 0; t < kPopTypeCount; ++t)
            for (int g = 0; g < kGoods; ++g)
                if (IsNeed(LifeNeeds[t].goods[g]) || IsNeed(EverydayNeeds[t].goods[g]) ||
                    IsNeed(LuxuryNeeds[t].goods[g]))
                    m_TypesOfGroup[g / 4] |= 1u << t;
    }
    const unsigned (&typesOfGroup)[kNeedGroups] = m_TypesOfGroup;
    static_assert(kPopTypeCount <= 32, "one bit a type");
    for (int c = 0; c < kCountries; ++c) {
        const CCountry* country = GetCountryByIndex(c);
        if (!country) continue;
        static_assert(RosterPart::kTypes == kPopTypeCount, "one sum a pop type");
        RosterPart& part = m_Roster[c];
        float (&size)[kPopTypeCount] = part.demandSize;
        float (&richSize)[kPopTypeCount] = part.demandRichSize;
        auto count = [&](const CProvince&, CPop& pop, PlaceMark& at) {
            const int type = pop.type;
            if (!IsPopType(type)) {
                at.typeWithoutCash = -1;
                return;
            }
            // The type where the cash is +0, else -1 (all bits set), without
            // a branch on the cash.
            const bool withCash = std::bit_cast<std::uint32_t>(pop.cash) != 0;
            at.typeWithoutCash = static_cast<std::int8_t>(type | -static_cast<int>(withCash));
            size[pop.type] += pop.size;
            if (pop.cash >= kRichCash) richSize[pop.type] += pop.size;
        };
        // The sums and marks of the walk before stand while no pop of the
        // part has changed its type, size or cash class since.
        std::uint64_t stamp = 0;
        for (const RosterProvince& at : part.provinces)
            if (at.province) stamp += at.province->popDemandChanges;
        if (!part.demandKnown || part.demandStamp != stamp) {
            std::fill(std::begin(size), std::end(size), 0.0f);
            std::fill(std::begin(richSize), std::end(richSize), 0.0f);
            ForEachPlace(PopsBegin(c), PopsEnd(c), MarksBegin(c), count);
            part.demandKnown = true;
            part.demandStamp = stamp;
            part.sumsKnown = false;
        }
        const float f = country->GetTechCategoryFactor();
        CTradeDeal& record = records[c];
        if (part.sumsKnown && part.sumsFactorBits == std::bit_cast<std::uint32_t>(f)) {
            std::copy(std::begin(part.demandSums), std::end(part.demandSums), record.amount);
            std::copy(std::begin(part.demandSums), std::end(part.demandSums), record.demand);
            continue;
        }
        // Only the types the country has add to a sum, in type order. While
        // the sizes and the factor are finite, a type without any need of a
        // good adds a zero to its sum, which leaves the sum as it is (a sum
        // from +0 is never -0); so the types that need any good of four add
        // to the sums of all four side by side, and a good no type the
        // country has needs keeps its sum at +0.
        unsigned present = 0;
        for (int t = 0; t < kPopTypeCount; ++t)
            if (size[t] > 0.0f) present |= 1u << t;
        bool finite = std::isfinite(f);
        for (unsigned types = present; types != 0; types &= types - 1) {
            const int t = std::countr_zero(types);
            finite = finite && std::isfinite(size[t]) && std::isfinite(richSize[t]);
        }
        // The types that add to a group's sums: where a number is not
        // finite, every type the country has.
        auto adding = [&](int group) { return finite ? present & typesOfGroup[group] : present; };
        auto load = [](const CPrice& needs, int g) {
            F4 v;
            std::memcpy(&v, needs.goods + g, sizeof v);
            return v;
        };
        int g = 0;
        for (; g + 4 <= kGoods; g += 4) {
            F4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
            for (unsigned types = adding(g / 4); types != 0; types &= types - 1) {
                const int t = std::countr_zero(types);
                sum += (load(LifeNeeds[t], g) * f + load(EverydayNeeds[t], g) * f) * size[t] +
                       load(LuxuryNeeds[t], g) * richSize[t] * f;
            }
            std::memcpy(record.amount + g, &sum, sizeof sum);
            std::memcpy(record.demand + g, &sum, sizeof sum);
        }
        for (; g < kGoods; ++g) {
            float sum = 0.0f;
            for (unsigned types = adding(g / 4); types != 0; types &= types - 1) {
                const int t = std::countr_zero(types);
                sum += (LifeNeeds[t].goods[g] * f + EverydayNeeds[t].goods[g] * f) * size[t] +
                       LuxuryNeeds[t].goods[g] * richSize[t] * f;
            }
            record.amount[g] = sum;
            record.demand[g] = sum;
        }
        std::copy(record.amount, record.amount + kGoods, part.demandSums);
        part.sumsKnown = true;
        part.sumsFactorBits = std::bit_cast<std::uint32_t>(f);
    }
}

void CWorldMarket::ComputeSupply() {
    std::fill(supply, supply + kGoods, 0.0f);
    int count = 0;
    const int* const order = ServiceOrder(count);
    for (int k = 0; k < count; ++k) {
        const CCountry& country = *GetCountryByIndex(order[k]);
        const CTradeDeal& deal = DealOf(country);
        // Four goods side by side, each with the same operations as alone.
        int g = 0;
        for (; g + 4 <= kGoods; g += 4) {
            const F4 sum = Load4(supply + g);
            const F4 spare = AtLeastZero(Load4(country.stock + g) - Load4(deal.amount + g));
            Store4(supply + g, Flags4(deal.sell + g) ? sum + spare : sum);
        }
        for (; g < kGoods; ++g)
            if (deal.sell[g]) supply[g] += std::max(0.0f, country.stock[g] - deal.amount[g]);
    }
    for (float& s : supply)
        if (s < 1.0f) s = 1.0f;
}

void CWorldMarket::ComputeStateDemand() {
    float* state = records[kStateDemandRecord].amount;
    std::fill(state, state + kGoods, 0.0f);
    float ports = 0.0f;
    float officers = 0.0f;
    float investment = 0.0f;
    int count = 0;
    const int* const order = ServiceOrder(count);
    for (int k = 0; k < count; ++k) {
        const CCountry& country = *GetCountryByIndex(order[k]);
        if (country.primitive) continue;
        ports += static_cast<float>(country.homePorts);
        officers += country.popSizeByType[1];
        const float b = country.popSizeByType[3] * CapitalistInvestmentFactor(country) * 5.0f;
        investment += b;
        // The factory types the country may build, one bit a type from the
        // first on: few are, and only these are walked, in type order.
        constexpr int kFactoryTypes = kBuildingFirstCorruption - kBuildingFirstFactory;
        static_assert(kFactoryTypes <= 32 &&
                          kBuildingFirstFactory + 32 <=
                              int(sizeof(CCountry::allowedBuildings) / sizeof(bool)),
                      "two sets of sixteen flags hold the factory types");
        const bool* const flags = country.allowedBuildings + kBuildingFirstFactory;
        std::uint32_t allowed = 0;
#if defined(__SSE2__)
        for (int at = 0; at < 32; at += 16) {
            __m128i v;
            std::memcpy(&v, flags + at, sizeof v);
            const auto clear =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
            allowed |= (~clear & 0xFFFFu) << at;
        }
        allowed &= (std::uint32_t{1} << kFactoryTypes) - 1;
#else
        for (int at = 0; at < kFactoryTypes; ++at)
            if (flags[at]) allowed |= std::uint32_t{1} << at;
#endif
        for (; allowed != 0; allowed &= allowed - 1) {
            const int t = kBuildingFirstFactory + std::countr_zero(allowed);
            for (const FactoryInput& in : FactoryInputList[t])
                if (in.amount > 0.0f && in.good > 0 && in.good < kGoods)
                    state[in.good] += b * in.amount;
        }
    }
    state[kGoodsSteamerConvoy] += ports * 0.2f;
    state[kGoodsClipperConvoy] += ports * 0.2f;
    state[kGoodsAeroplanes] += investment * 0.2f;
    for (int g = 1; g < kGoods; ++g) {
        float w = LandUnitGoods[g] ? 2.0f : NavalUnitGoods[g] ? 1.0f : 0.0f;
        if (g == kGoodsSmallArms || g == kGoodsCannedFood) w *= 4.0f;
        state[g] += w * officers * 2.0f;
        if (ConstructionGoods[g] || ConversionGoods[g]) state[g] += investment;
        state[g] *= StockScarcityFactor(stock[g]);
    }
}

void CWorldMarket::ComputeTotalDemand() {
    const float* state = records[kStateDemandRecord].amount;
    std::copy(state, state + kGoods, demand);
    std::fill(popDemand, popDemand + kGoods, 0.0f);
    int count = 0;
    const int* const order = ServiceOrder(count);
    for (int k = 0; k < count; ++k) {
        const int c = order[k];
        const CCountry& country = *GetCountryByIndex(c);
        const CTradeDeal& deal = DealOf(country);
        const float* const own = records[c].demand;
        // Four goods side by side, each with the same operations as alone.
        int g = 0;
        for (; g + 4 <= kGoods; g += 4) {
            F4 sum = Load4(demand + g);
            const F4 lack = AtLeastZero(Load4(deal.amount + g) - Load4(country.stock + g));
            sum = Flags4(deal.sell + g) ? sum : sum + lack;
            Store4(demand + g, sum + Load4(own + g));
            Store4(popDemand + g, Load4(popDemand + g) + Load4(own + g));
        }
        for (; g < kGoods; ++g) {
            if (!deal.sell[g]) demand[g] += std::max(0.0f, deal.amount[g] - country.stock[g]);
            demand[g] += own[g];
            popDemand[g] += own[g];
        }
    }
}

void CWorldMarket::ComputePrices() {
    for (int g = 0; g < kGoods; ++g) {
        const float ratio = demand[g] / supply[g];
        price[g] = Clamp(basePrice[g] * std::sqrt(std::sqrt(ratio)), 0.5f, 999.0f);
    }
}

void CWorldMarket::SellAndPayPops() {
    GatherPopsUnlessInDay();
    int order[kCountries];
    int count = 0;
    MarketServiceOrder(order, count);
    for (int k = 0; k < count; ++k)
        SellAndPay(order[k]);
}

void CWorldMarket::SellAndPay(int c) {
    SellAndPay(c, [](const CProvince&, CPop&, PlaceMark&) {});
}

namespace {

// Per set of eight lanes (one bit a lane), the lanes that are set in order,
// then zeros, and how many there are (the target may have no instruction to
// count bits).
struct LaneList {
    std::uint8_t lane[8];
    int count;
};
constexpr auto kBusyLanes = [] {
    std::array<LaneList, 256> lists{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        int k = 0;
        for (unsigned lane = 0; lane < 8; ++lane)
            if (bits >> lane & 1u) lists[bits].lane[k++] = static_cast<std::uint8_t>(lane);
        lists[bits].count = k;
    }
    return lists;
}();
static_assert(sizeof(CWorldMarket::PlaceMark) == 2 &&
                  offsetof(CWorldMarket::PlaceMark, servedWithoutCash) == 0 &&
                  offsetof(CWorldMarket::PlaceMark, typeWithoutCash) == 1,
              "eight marks fill a 16-byte lane set, the type in each lane's high byte");

} // namespace

template <class Visit> void CWorldMarket::SellAndPay(int c, Visit visit, bool passIdle) {
    CCountry& country = *GetCountryByIndex(c);
    const CTradeDeal& deal = DealOf(country);

    // 1. The country sells what it holds above its reserves: four goods side
    // by side, each with the same operations as alone; the revenue adds up
    // in the order of the goods.
    float revenue = 0.0f;
    int g = 0;
    for (; g + 4 <= kGoods; g += 4) {
        const I4 sells = Flags4(deal.sell + g);
        const F4 held = Load4(country.stock + g);
        const F4 q = AtLeastZero(held - Load4(deal.amount + g));
        Store4(offers[c] + g, sells ? q : Load4(offers[c] + g));
        Store4(country.stock + g, sells ? held - q : held);
        const F4 work = Load4(country.goodsWorkA + g);
        Store4(country.goodsWorkA + g, sells ? work + q : work);
        // A sum from +0 is never -0: adding +0 for a good not sold leaves it
        // as it is.
        const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        const F4 earned = sells ? Load4(price + g) * q : zero;
        for (int j = 0; j < 4; ++j)
            revenue += earned[j];
    }
    for (; g < kGoods; ++g) {
        if (!deal.sell[g]) continue;
        const float q = std::max(0.0f, country.stock[g] - deal.amount[g]);
        offers[c][g] = q;
        country.stock[g] -= q;
        country.goodsWorkA[g] += q;
        revenue += price[g] * q;
    }
    country.AddIncome(INCOME_EXPORT, revenue);

    // 2. Strata weights and the base income of every stratum.
    float wr = 0.0f, wm = 0.0f, wp = 0.0f;
    bool hasRich = false, hasMiddle = false, hasPoor = false;
    float pr = 0.0f, pm = 0.0f, pp = 0.0f;
    const float income = Economy().incomeModifier + Economy().income;
    for (int t = 0; t < kPopTypeCount; ++t) {
        const float v = country.effectiveSizeByType[t];
        if (v > 0.0f) {
            if (IsRichPopType(t)) {
                wr += kRichWeight * v;
                hasRich = true;
            } else if (IsMiddlePopType(t)) {
                wm += kMiddleWeight * v;
                hasMiddle = true;
            } else if (IsPoorPopType(t)) {
                wp += v;
                hasPoor = true;
            }
        }
        float e = income * v;
        if (country.primitive) e *= 0.25f;
        if (IsPoorPopType(t))
            pp += e;
        else if (IsMiddlePopType(t))
            pm += 2.0f * e;
        else if (IsRichPopType(t))
            pr += 4.0f * e;
    }

    // 3. The export revenue goes to the strata by weight.
    const float total = wp + wm + wr;
    if (total > 0.0f) {
        pp += revenue * wp / total;
        pm += revenue * wm / total;
        pr += revenue * wr / total;
    }

    // 4. The pools of absent strata move to the others.
    if (!hasRich) {
        (hasMiddle ? pm : pp) += pr;
        pr = 0.0f;
    }
    if (!hasMiddle) {
        (hasRich ? pr : pp) += pm;
        pm = 0.0f;
    }
    if (!hasPoor) {
        (hasMiddle ? pm : pr) += pp;
        pp = 0.0f;
    }

    // 5. The strata incomes.
    country.rich = pr;
    country.middle = pm;
    country.poor = pp;

    // 6. Net rates per unit of effective size.
    float rr = (1.0f - country.richTax) * pr;
    if (wr * 0.04f > 0.0f) rr /= wr * 0.04f;
    float rm = (1.0f - country.middleTax) * pm;
    if (wm * 0.2f > 0.0f) rm /= wm * 0.2f;
    float rp = (1.0f - country.poorTax) * pp;
    if (wp > 0.0f) rp /= wp;

    // 7. Every pop is paid. The country's accepted cultures are asked
    // once per culture.
    const float citizenship = CitizenshipSizeFactor(country);
    if (citizenship != 1.0f) popsupport::BeginAcceptedCultureCache(country);
    // Per pop type its stratum's rate and what robber barons in the
    // province make of the pay (halved for the poor, doubled for the
    // rich); slaves earn nothing.
    float rate[kPopTypeCount] = {};
    float baronFactor[kPopTypeCount] = {};
    bool earns[kPopTypeCount] = {};
    for (int t = 0; t < kPopTypeCount; ++t) {
        earns[t] = true;
        baronFactor[t] = 1.0f;
        if (IsMiddlePopType(t)) {
            rate[t] = rm;
        } else if (IsPoorPopType(t)) {
            rate[t] = rp;
            baronFactor[t] = 0.5f;
        } else if (IsRichPopType(t)) {
            rate[t] = rr;
            baronFactor[t] = 2.0f;
        } else {
            earns[t] = false;
        }
    }
    // A pop of a stratum whose rate is zero gains a zero while its effective
    // size is finite, which it is whenever its size is (the citizenship
    // factor is no larger than 1): its cash stays as it is, within bounds,
    // unless it is a negative zero, which a positive zero would turn.
    bool zeroRate[kPopTypeCount] = {};
    if (std::fabs(citizenship) <= 1.0f)
        for (int t = 0; t < kPopTypeCount; ++t) zeroRate[t] = earns[t] && rate[t] == 0.0f;
    const CProvince* place = nullptr;
    bool robberBarons = false;
    const CProvince* home = nullptr;
    bool colonial = false;
    auto pay = [&](const CProvince& province, CPop& pop, PlaceMark& at)
        __attribute__((always_inline)) {
        const int type = pop.type;
        if (IsPopType(type) && zeroRate[type] && std::isfinite(pop.size) &&
            std::bit_cast<std::uint32_t>(pop.cash) != std::bit_cast<std::uint32_t>(-0.0f)) {
            // Cash within its bounds stays as it is, and its line clean.
            const float cash = pop.cash;
            if (!(cash >= 0.0f && cash <= kCashMax)) pop.SetCash(Clamp(cash, 0.0f, kCashMax));
        } else if (IsPopType(type) && earns[type]) {
            if (&province != place) {
                place = &province;
                robberBarons =
                    popsupport::BuildingType(province.corruptionBuilding) == kRobberBaronType;
            }
            if (pop.province != home || !home) {
                home = pop.province;
                colonial = home && popsupport::StateIsColony(home->state);
            }
            // The pop's effective size (CPop::GetEffectiveSize).
            float s = pop.size;
            if (colonial) s *= 0.5f;
            if (citizenship != 1.0f && !popsupport::AcceptsCulture(country, pop.culture))
                s *= citizenship;
            // A factor of 1 leaves the product as it is.
            const float gain = robberBarons ? s * rate[type] * baronFactor[type] : s * rate[type];
            pop.SetCash(Clamp(pop.cash + gain, 0.0f, kCashMax));
        }
        visit(province, pop, at);
    };
    if (passIdle) {
        // A pop without cash of a stratum without pay gains a zero, or an
        // undefined amount where its size is not finite, which takes its
        // cash to the floor: +0 either way. Such pops that were served
        // without cash are passed over without a look at them.
        // Which places are idle varies from pop to pop without a pattern:
        // the places to visit are listed first, without a branch on it, and
        // then walked in order. Per type where the cash is +0 (+1, the first
        // entry for a pop with cash) whether its stratum has no pay.
        bool zeroRateOf[kPopTypeCount + 1] = {};
        for (int t = 0; t < kPopTypeCount; ++t)
            zeroRateOf[t + 1] = zeroRate[t];
        PopPlace* const first = PopsBegin(c);
        PlaceMark* const marks = MarksBegin(c);
        const int places = static_cast<int>(PopsEnd(c) - first);
        std::vector<int>& busy = m_BusyPlaces;
        busy.resize(static_cast<std::size_t>(places) + kRosterAhead);
        // Indexed by the type where the cash is +0 (-1 for a pop with cash).
        const bool* const zeroRateWithoutCash = zeroRateOf + 1;
        int* const listed = busy.data();
        std::ptrdiff_t busyCount = 0;
        int i = 0;
#if defined(__SSE2__)
        // Eight marks at a time: the idle ones found lane by lane, the busy
        // ones' places written from a table by the bits of the busy lanes.
        __m128i zeroRateTypes[kPopTypeCount];
        int zeroRateTypeCount = 0;
        for (int t = 0; t < kPopTypeCount; ++t)
            if (zeroRate[t])
                zeroRateTypes[zeroRateTypeCount++] = _mm_set1_epi16(static_cast<short>(t));
        for (; i + 8 <= places; i += 8) {
            __m128i v;
            std::memcpy(&v, marks + i, sizeof v);
            // A lane's high byte is the type where the cash is +0, its low
            // byte whether the pop was served without cash.
            const __m128i type = _mm_srai_epi16(v, 8);
            __m128i zeroRateType = _mm_setzero_si128();
            for (int k = 0; k < zeroRateTypeCount; ++k)
                zeroRateType = _mm_or_si128(zeroRateType, _mm_cmpeq_epi16(type, zeroRateTypes[k]));
            const __m128i notServed =
                _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_setzero_si128());
            const __m128i idle = _mm_andnot_si128(notServed, zeroRateType);
            const unsigned busyLanes =
                ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(idle, idle))) & 0xFFu;
            // Eight entries are written, as many as there are busy lanes kept.
            const LaneList& busyList = kBusyLanes[busyLanes];
            const __m128i at = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(busyList.lane));
            const __m128i lanes = _mm_unpacklo_epi8(at, _mm_setzero_si128());
            const __m128i base = _mm_set1_epi32(i);
            const __m128i zero = _mm_setzero_si128();
            const __m128i low = _mm_add_epi32(base, _mm_unpacklo_epi16(lanes, zero));
            const __m128i high = _mm_add_epi32(base, _mm_unpackhi_epi16(lanes, zero));
            std::memcpy(listed + busyCount, &low, sizeof low);
            std::memcpy(listed + busyCount + 4, &high, sizeof high);
            busyCount += busyList.count;
        }
#endif
        for (; i < places; ++i) {
            const PlaceMark& at = marks[i];
            listed[busyCount] = i;
            const bool idle =
                at.servedWithoutCash & zeroRateWithoutCash[std::ptrdiff_t{at.typeWithoutCash}];
            busyCount += 1 - static_cast<std::ptrdiff_t>(idle);
        }
        const int n = static_cast<int>(busyCount);
        // A walk asks for the place so many entries ahead: past the end, the
        // first one again.
        std::fill(busy.begin() + n, busy.begin() + n + kRosterAhead, n > 0 ? busy[0] : 0);
        // The walk reads the list through `listed`: the compiler cannot tell
        // that the pops' stores leave the vector's own pointers alone, and
        // would load its storage again for every pop.
        for (int k = 0; k < n; ++k) {
            const PopPlace& ahead = first[listed[k + kRosterAhead]];
            __builtin_prefetch(&ahead.pop->type);
            // A pop served without cash has its satisfactions written only
            // if it has cash now; its row of shares is left for then.
            __builtin_prefetch(marks[listed[k + kRosterAhead]].servedWithoutCash
                                   ? static_cast<const void*>(&ahead.pop->type)
                                   : &ahead.pop->sharesRow,
                               1);
            __builtin_prefetch(&ahead.province->corruptionBuilding);
            __builtin_prefetch(&ahead.province->cluster);
            PopPlace& at = first[listed[k]];
            pay(*at.province, *at.pop, marks[listed[k]]);
        }
    } else {
        ForEachPlace<Reads::kPopAndProvince>(PopsBegin(c), PopsEnd(c), MarksBegin(c), pay);
    }
    if (citizenship != 1.0f) popsupport::EndAcceptedCultureCache();
}

namespace {

// The factory price P by which a country's pops buy state bonds.
float InvestmentPrice(const CCountry& country) {
    float p = 200.0f;
    if (const CParty* party = popsupport::RulingParty(country)) {
        const EconomyConstants& e = Economy();
        const float base = static_cast<float>(country.CountFactories()) * e.factoryExtraCost;
        switch (party->economicPolicy) {
        case kPolicyLaissezFaire:
            p = base + e.factoryMinPriceLaissezFaire;
            break;
        case kPolicyInterventionism:
            p = base + e.factoryMinPriceInterventionism;
            break;
        case kPolicyStateCapitalism:
            p = (base + e.factoryMinPriceStateCapitalism) * 200.0f;
            break;
        case kPolicyPlannedEconomy:
            p = (base + e.factoryMinPricePlannedEconomy) * 200.0f;
            break;
        default:
            break;
        }
    }
    return p;
}

// Inlined in every purchase: most pops have too little cash for a bond.
[[gnu::always_inline]] inline void InvestAt(CPop& pop, CCountry& country, float p) {
    if (3.2f * p < pop.cash) {
        pop.SetCash(Clamp(pop.cash - 3.2f * p, 0.0f, kCashMax));
        country.stateBonds += 1.0f;
    }
}

} // namespace

namespace {

// What every purchase of one country's pops shares: the country's index, its
// tariff times the tariff efficiency and the share of the purchase that goes
// to the tariff base (0.3 for a computer-run country, else 0.1). Nothing the
// pops do while they buy changes these.
struct PopBuyTerms {
    int country = 0;
    float tariff = 0.0f;
    float baseShare = 0.1f;
    CLedger* ledger = nullptr;
    bool domesticFirst = false; // a negative tariff: the country's own offer first
    // A purchase keeps the country's offer of its good from going below 0;
    // where no offer is negative to begin with and each pop starts from the
    // offers (its domestic row no larger than them), none can become so.
    bool clampOffers = true;
};

PopBuyTerms BuyTermsOf(const CCountry& country) {
    PopBuyTerms terms;
    terms.country = country.GetIndex();
    terms.tariff = country.tariff * country.tariffEff;
    terms.baseShare = GetControllerKind(terms.country) == CONTROLLER_COMPUTER ? 0.3f : 0.1f;
    terms.ledger = country.GetLedger();
    terms.domesticFirst = country.tariff < 0.0f;
    return terms;
}

// A country's money path (CCountry::MoneyPath) as a purchase knows it:
// the same for all of the country's purchases, or to be asked each time.
enum class Known { kAsk, kCash, kCashUnlessZero, kCashAndMirror, kCall };
template <Known Path> using KnownPath = std::integral_constant<Known, Path>;

// The sums every purchase of one country's pops adds to: the tariff base,
// the tariff income of the year and of the day, and the cash where the
// country's money path allows. They are kept here while the pops buy, in the
// same order of additions, and given back to the country and its ledger at
// the end; nothing reads them meanwhile.
struct PopBuyBook {
    float tariffBase = 0.0f;
    float yearTariff = 0.0f;
    float currentTariff = 0.0f;
    float cash = 0.0f;
    float mirrored = 0.0f;
    bool gained = false;
    CCountry::MoneyPath money = CCountry::MoneyPath::kCall;

    PopBuyBook(const CCountry& country, const PopBuyTerms& terms)
        : tariffBase(country.tariffBase), cash(country.cash), money(country.GetMoneyPath()) {
        if (money == CCountry::MoneyPath::kCashAndMirror) mirrored = country.MirroredMoney();
        if (terms.ledger) {
            yearTariff = terms.ledger->yearIncome[INCOME_TARIFF];
            currentTariff = terms.ledger->currentIncome[INCOME_TARIFF];
        }
    }
    // CCountry::AddMoney(amount, 1), with the money path `Path` when that
    // is known beforehand, else `money`.
    template <Known Path = Known::kAsk> void AddMoney(CCountry& country, float amount) {
        if constexpr (Path == Known::kCall) {
            country.AddMoney(amount, 1);
        } else if constexpr (Path == Known::kCash) {
            cash += amount;
        } else if constexpr (Path == Known::kCashUnlessZero) {
            if (amount != 0.0f) cash += amount;
        } else if constexpr (Path == Known::kCashAndMirror) {
            if (amount != 0.0f) {
                cash += amount;
                mirrored += amount;
                gained |= amount > 0.0f;
            }
        } else {
            switch (money) {
            case CCountry::MoneyPath::kCash:
                AddMoney<Known::kCash>(country, amount);
                break;
            case CCountry::MoneyPath::kCashUnlessZero:
                AddMoney<Known::kCashUnlessZero>(country, amount);
                break;
            case CCountry::MoneyPath::kCashAndMirror:
                AddMoney<Known::kCashAndMirror>(country, amount);
                break;
            case CCountry::MoneyPath::kCall:
                AddMoney<Known::kCall>(country, amount);
                break;
            }
        }
    }
    void Close(CCountry& country, const PopBuyTerms& terms) const {
        country.tariffBase = tariffBase;
        if (money != CCountry::MoneyPath::kCall) country.cash = cash;
        if (terms.ledger) {
            terms.ledger->yearIncome[INCOME_TARIFF] = yearTariff;
            terms.ledger->currentIncome[INCOME_TARIFF] = currentTariff;
        }
        if (money == CCountry::MoneyPath::kCashAndMirror) country.EndMoneyBatch(mirrored, gained);
    }
};

// What the purchases of a country whose terms are plain (a ledger, no
// tariff below 0 and no offer below 0) read besides the terms: per good its
// price per thousand and that price with the tariff, both as a purchase
// works them out, and the goods whose domestic entry may no longer be the
// country's offer. A purchase changes the two only where it buys from the
// offer; with every offer at 0 or more, nothing else does.
struct PlainPurchase {
    float h[CWorldMarket::kGoods];
    float tariffedH[CWorldMarket::kGoods];
    std::uint64_t stale = ~std::uint64_t{0};

    // The prices, four goods side by side.
    void Take(const CWorldMarket& market, const PopBuyTerms& terms) {
        const float d = terms.tariff;
        int g = 0;
        for (; g + 4 <= CWorldMarket::kGoods; g += 4) {
            F4 price;
            std::memcpy(&price, market.price + g, sizeof price);
            const F4 perThousand = price * 1000.0f;
            const F4 tariffed = (d + 1.0f) * perThousand;
            std::memcpy(h + g, &perThousand, sizeof perThousand);
            std::memcpy(tariffedH + g, &tariffed, sizeof tariffed);
        }
        for (; g < CWorldMarket::kGoods; ++g) {
            h[g] = market.price[g] * 1000.0f;
            tariffedH[g] = (d + 1.0f) * h[g];
        }
        stale = ~std::uint64_t{0};
    }
    static bool Applies(const PopBuyTerms& terms) {
        return terms.ledger && !terms.domesticFirst && !terms.clampOffers;
    }
};

// CWorldMarket::PopBuyGood for a good in range, with the country's terms
// already known; cash is the pop's cash. With `plain`, the terms are plain
// (PlainPurchase::Applies) and their prices taken from it.
template <Known Path = Known::kAsk, bool Plain = false>
[[gnu::always_inline]] inline float BuyGood(CWorldMarket& market, float& cash, CCountry& country,
                                            const PopBuyTerms& terms, PopBuyBook& book, int good,
                                            float wanted, PlainPurchase* plain = nullptr) {
    if (cash < kSmallestCash) return 1.0f;
    if (wanted < kSmallestWant) return 0.0f;
    const int c = terms.country;
    const float l = wanted * 0.001f;
    float remaining = l;
    float cost = 0.0f;
    const float d = terms.tariff;
    const float h = Plain ? plain->h[good] : market.price[good] * 1000.0f;
    const float dh = Plain ? plain->tariffedH[good] : (d + 1.0f) * h;
    const float m = terms.baseShare;
    float& domestic = market.domestic[good];
    float& offer = market.offers[c][good];
    float& stock = market.stock[good];

    auto purchase = [&](float q) __attribute__((always_inline)) {
        cost += dh * q * 0.1f;
        const float base = q * m * h;
        book.tariffBase += base;
        const float tariff = d * base;
        if (tariff >= 0.0f) {
            // CCountry::AddIncome for the tariff: the cash, then the books.
            book.AddMoney<Path>(country, tariff);
            if (Plain || terms.ledger) {
                book.yearTariff += tariff;
                book.currentTariff += tariff;
            }
        } else {
            // CCountry::AddExpense: the books, then the cash.
            if (terms.ledger) terms.ledger->AddExpense(EXPENSE_TARIFF, -tariff);
            book.AddMoney<Path>(country, -(-tariff));
        }
    };
    auto buyDomestic = [&]() __attribute__((always_inline)) {
        const float q = std::min(remaining, domestic);
        purchase(q);
        offer -= q;
        domestic -= std::min(1000.0f * q, domestic);
        remaining -= q;
        if constexpr (Plain) plain->stale |= std::uint64_t{1} << good;
    };

    if (!Plain && terms.domesticFirst && domestic > 0.0f) buyDomestic();
    if (stock > 0.0f && remaining > 0.0f) {
        const float q = std::min(remaining, stock);
        purchase(q);
        stock -= q;
        remaining -= q;
    }
    if (remaining > 0.0f && domestic > 0.0f) buyDomestic();

    if (!Plain && terms.clampOffers && offer < 0.0f) offer = 0.0f;
    cash = Clamp(cash - cost, 0.0f, kCashMax);

    const bool allBought = remaining <= 0.0001f;
    if (cost <= cash) return allBought ? 0.0f : remaining / l;
    return allBought ? 1.0f - cash / cost : remaining / l;
}

} // namespace

void CWorldMarket::PopsBuy() {
    GatherPopsUnlessInDay();
    BuyPops(false);
}

void CWorldMarket::BuyPops(bool sellFirst) {
    int count = 0;
    const int* const order = ServiceOrder(count);
    // Per pop type the queue of one country's turn: the pops of the
    // capital's cluster in reverse order of the visit (each goes to the
    // head of the queue), then the others in order. A type's slots hold
    // twice the country's places and the copies a walk asks for ahead: the
    // queue starts in the middle, the heads written downwards and the
    // others upwards from there.
    static_assert(std::extent_v<decltype(m_BuyQueues)> == kPopTypeCount, "one queue a pop type");
    CPop** queueSlots[kPopTypeCount] = {};
    std::size_t queueBegin[kPopTypeCount] = {};
    std::size_t queueEnd[kPopTypeCount] = {};
    const NeedLists needs;
    // Which entries of a type's plan (below) have supply, for one set of
    // the type's goods with supply.
    struct PlanSupply {
        std::uint64_t key = 0; // the type's goods with supply
        bool made = false;
        bool withSupply[3 * kGoods];
        // The entries with supply, in order, each with what a pop's
        // purchase of it reads: a walk over them alone serves a pop.
        struct Supplied {
            float need;
            std::uint8_t entry;
            std::uint8_t good;
        };
        Supplied supplied[3 * kGoods];
        int suppliedCount = 0;
        // Those of the first two tiers end here.
        int suppliedBelowLuxury = 0;
        // Where a pop's entries end: suppliedBelowLuxury for one that is not
        // rich, suppliedCount for a rich one (looked up, not branched on).
        int suppliedEnd[2] = {0, 0};
        // The goods of the entries with supply, each once: those of the
        // first two tiers, then those the third adds.
        std::uint8_t suppliedGoods[kGoods];
        int suppliedGoodsEnd[2] = {0, 0};
        // The same goods as bits: those of the first two tiers, then all.
        std::uint64_t suppliedMask[2] = {0, 0};
    };
    // The goods of one type's tiers in order, for the four at a time:
    // per entry its good, need and place in the pops' rows of shares.
    struct GroupPlan {
        std::uint8_t good[3 * kGoods];
        std::uint8_t column[3 * kGoods]; // in the pops' rows of shares
        float need[3 * kGoods];
        int end[3] = {0, 0, 0}; // each tier's entries end here
        // The largest magnitude of a need; false when one is not finite.
        double largestNeed = 0.0;
        bool finiteNeeds = true;
        // The type's goods (NeedLists::goods) as the rows of shares take them.
        popshares::RowGoods rowGoods;
        bool made = false;
        // The sets of goods with supply met last, the oldest replaced first:
        // the countries' turns come back to a few of them.
        PlanSupply ways[4];
        int nextWay = 0;
    };
    static_assert(3 * kGoods <= 256, "an entry's index fits a byte");
    GroupPlan plans[kPopTypeCount];
    // A type's plan for the goods with supply, made once a type and its
    // supply entries once a set of them.
    auto makePlan = [&](int t, std::uint64_t supplied) -> const PlanSupply& {
        GroupPlan& plan = plans[t];
        const std::uint64_t key =
            supplied & (needs.tier[0][t].mask | needs.tier[1][t].mask | needs.tier[2][t].mask);
        if (!plan.made) {
            plan.made = true;
            plan.rowGoods = needs.rowGoods[t];
            int e = 0;
            for (int tier = 0; tier < 3; ++tier) {
                const NeedList& goods = needs.tier[tier][t];
                for (int i = 0; i < goods.count; ++i, ++e) {
                    plan.good[e] = goods.goods[i];
                    plan.column[e] = goods.column[i];
                    plan.need[e] = goods.need[i];
                    plan.finiteNeeds = plan.finiteNeeds && std::isfinite(goods.need[i]);
                    plan.largestNeed =
                        std::max(plan.largestNeed, std::fabs(static_cast<double>(goods.need[i])));
                }
                plan.end[tier] = e;
            }
        }
        for (const PlanSupply& way : plan.ways)
            if (way.made && way.key == key) return way;
        PlanSupply& way = plan.ways[plan.nextWay];
        plan.nextWay = (plan.nextWay + 1) % static_cast<int>(std::size(plan.ways));
        way.made = true;
        way.key = key;
        way.suppliedCount = 0;
        way.suppliedBelowLuxury = 0;
        std::uint64_t listed = 0;
        int goodsCount = 0;
        way.suppliedGoodsEnd[0] = 0;
        way.suppliedMask[0] = 0;
        for (int e = 0; e < plan.end[2]; ++e) {
            const int g = plan.good[e];
            way.withSupply[e] = (key >> g & 1u) != 0;
            if (way.withSupply[e]) {
                way.supplied[way.suppliedCount++] = {plan.need[e], static_cast<std::uint8_t>(e),
                                                     static_cast<std::uint8_t>(g)};
                if (e < plan.end[1]) way.suppliedBelowLuxury = way.suppliedCount;
            }
            if (way.withSupply[e] && !(listed >> g & 1u)) {
                way.suppliedGoods[goodsCount++] = static_cast<std::uint8_t>(g);
                listed |= std::uint64_t{1} << g;
            }
            if (e + 1 == plan.end[1]) {
                way.suppliedGoodsEnd[0] = goodsCount;
                way.suppliedMask[0] = listed;
            }
        }
        way.suppliedGoodsEnd[1] = goodsCount;
        way.suppliedMask[1] = listed;
        way.suppliedEnd[0] = way.suppliedBelowLuxury;
        way.suppliedEnd[1] = way.suppliedCount;
        return way;
    };
    // Per entry with supply of a type's plan, in order, four at a time:
    // the unmet share of each lane's purchase and its cash after it. A lane
    // writes only the entries it buys; the others are never read for it.
    // Both side by side, so that one pointer walks a pop's purchases.
    struct Bought {
        F4 unmet;
        F4 cash;
    };
    Bought purchased[3 * kGoods] = {};
    for (int k = 0; k < count; ++k) {
        const int c = order[k];
        CCountry& country = *GetCountryByIndex(c);
        const CProvinceCluster* capital = country.GetCapitalCluster();
        // Nothing the pops do while they are paid or buy changes the
        // country's factory count or ruling party.
        const float investmentPrice = InvestmentPrice(country);
        // Slaves buy nothing. A pop without cash buys nothing either: it
        // only learns that every want went unmet and invests, which touches
        // nothing but itself and the bonds (each investment adds the same 1),
        // so such a pop is served as soon as it is paid, while it is at hand.
        // A pop served without cash on the walk before still has the wants
        // and satisfactions it would be given now.
        auto sort = [&](const CProvince& province, CPop& pop, PlaceMark& at)
            __attribute__((always_inline)) {
            const int type = pop.type;
            const bool servedWithoutCash = at.servedWithoutCash;
            at.servedWithoutCash = false;
            if (!IsPopType(type) || type == 9) return;
            if (!(pop.cash > 0.0f)) {
                if (!servedWithoutCash) {
                    if (!popshares::IsAllUnmet(pop.sharesRow)) popshares::SetAllUnmet(pop);
                    pop.lifeSatisfaction = 0.0f;
                    pop.everydaySatisfaction = 0.0f;
                    pop.luxurySatisfaction = 0.0f;
                }
                at.servedWithoutCash = true;
                InvestAt(pop, country, investmentPrice);
            } else if (capital && province.cluster == capital) {
                queueSlots[type][--queueBegin[type]] = &pop;
            } else {
                queueSlots[type][queueEnd[type]++] = &pop;
            }
        };
        // A pop still without cash that was served so on the walk before
        // only invests (below), which it cannot with none unless the price
        // is below 0.
        const bool idleInvests = 3.2f * investmentPrice < 0.0f;
        constexpr std::size_t kPopAhead = 8; // the copies of a queue's first pop after it
        const auto places = static_cast<std::size_t>(PopsEnd(c) - PopsBegin(c));
        for (int t = 0; t < kPopTypeCount; ++t) {
            std::vector<CPop*>& slots = m_BuyQueues[t];
            if (slots.size() < 2 * places + kPopAhead) slots.resize(2 * places + kPopAhead);
            queueSlots[t] = slots.data();
            queueBegin[t] = places;
            queueEnd[t] = places;
        }
        if (sellFirst)
            SellAndPay(c, sort, !idleInvests);
        else
            ForEachPlace<Reads::kPopAndProvince>(PopsBegin(c), PopsEnd(c), MarksBegin(c), sort);
        const float f = country.GetTechCategoryFactor();
        PopBuyTerms terms = BuyTermsOf(country);
        PopBuyBook book(country, terms);
        float* const offerRow = offers[c];
        // A need that is a zero times finite factors is no want; the lists
        // hold only the goods with a need that the world has.
        const bool finiteFactor = std::isfinite(f);
        // The goods the world holds or the country offers. The pops only
        // take from the stock and the offers, so a good without either when
        // the country's turn begins has none for all its pops; their domestic
        // row is left as it is for such a good.
        std::uint64_t supplied = 0;
        // Of the others, those the country offers exactly none of.
        std::uint64_t unoffered = 0;
        // And those the country offers less than none of.
        std::uint64_t negative = 0;
        int g = 0;
#if defined(__SSE2__)
        for (; g + 4 <= kGoods; g += 4) {
            const __m128 s = _mm_loadu_ps(stock + g);
            const __m128 o = _mm_loadu_ps(offerRow + g);
            const __m128 zero = _mm_setzero_ps();
            const __m128 has = _mm_or_ps(_mm_cmpgt_ps(s, zero), _mm_cmpgt_ps(o, zero));
            const __m128 none = _mm_andnot_ps(has, _mm_cmpeq_ps(o, zero));
            supplied |= std::uint64_t(_mm_movemask_ps(has)) << g;
            unoffered |= std::uint64_t(_mm_movemask_ps(none)) << g;
            negative |= std::uint64_t(_mm_movemask_ps(_mm_cmplt_ps(o, zero))) << g;
        }
#endif
        for (; g < kGoods; ++g) {
            if (stock[g] > 0.0f || offerRow[g] > 0.0f)
                supplied |= std::uint64_t{1} << g;
            else if (offerRow[g] == 0.0f)
                unoffered |= std::uint64_t{1} << g;
            if (offerRow[g] < 0.0f) negative |= std::uint64_t{1} << g;
        }
        terms.clampOffers = negative != 0;
        const bool plainTerms = PlainPurchase::Applies(terms);
        PlainPurchase plainPurchase;
        if (plainTerms) plainPurchase.Take(*this, terms);
        auto buy = [&](CPop& pop, auto call) {
            // The country's terms in locals: the pop's wants are floats
            // written between their reads.
            const float factor = f;
            const std::uint64_t suppliedGoods = supplied;
            const std::uint64_t unofferedGoods = unoffered;
            // Each tier's satisfaction stays 0 unless the pop buys a good of it.
            float satisfaction[3] = {0.0f, 0.0f, 0.0f};
            if (pop.cash > 0.0f) {
                const float size = pop.size;
                // Every pop starts from the country's offers as they stand;
                // a good's row entry is taken when the pop first asks for it.
                static_assert(kGoods <= 64, "one bit a good");
                std::uint64_t taken = 0;
                // The pop's cash is kept here while it buys: only its own
                // purchases change it.
                float cash = pop.cash;
                // Every purchase keeps the cash within its bounds.
                const bool cashInBounds = cash <= kCashMax;
                const bool tiered = finiteFactor && std::isfinite(size);
                const auto& lists = tiered ? needs.tier : needs.all;
                // The shares go to the pop's row; those of a pop whose goods
                // do not fit one are gathered here first.
                const bool inRow = tiered && needs.inRow[pop.type];
                float apart[kGoods];
                if (!inRow) std::fill(std::begin(apart), std::end(apart), 0.0f);
                float* const shares = inRow ? popshares::Begin(pop, needs.goods[pop.type]) : apart;
                const int tiers = cash >= kRichCash ? 3 : 2;
                for (int tier = 0; tier < tiers; ++tier) {
                    const NeedList& goods = lists[tier][pop.type];
                    const uint8_t* const column = inRow ? goods.column : goods.goods;
                    float unmetSum = 0.0f;
                    int bought = 0;
                    if (cashInBounds && !(goods.mask & ~unofferedGoods)) {
                        // Nothing of the tier has any supply: the pop buys
                        // nothing and its cash stays as it is. With too
                        // little cash every want is unmet; else a want is
                        // unmet when it is large enough to count.
                        const bool broke = cash < kSmallestCash;
                        for (int i = 0; i < goods.count; ++i) {
                            const float wanted = goods.need[i] * size * factor;
                            if (wanted == 0.0f) continue;
                            const float u = broke ? 1.0f : UnmetShareWithoutOffer(wanted);
                            shares[column[i]] += u;
                            unmetSum += u;
                            ++bought;
                        }
                    } else {
                        for (int i = 0; i < goods.count; ++i) {
                            const float wanted = goods.need[i] * size * factor;
                            if (wanted == 0.0f) continue;
                            const int g = goods.goods[i];
                            const std::uint64_t bit = std::uint64_t{1} << g;
                            float u;
                            if (suppliedGoods & bit) {
                                if (!(taken & bit)) {
                                    domestic[g] = offerRow[g];
                                    taken |= bit;
                                }
                                u = stock[g] > 0.0f || domestic[g] > 0.0f
                                        ? BuyGood<call()>(*this, cash, country, terms, book, g,
                                                          wanted)
                                        : UnmetWithoutSupply(cash, offerRow[g], wanted);
                            } else if ((unofferedGoods & bit) && cashInBounds) {
                                u = UnmetWithoutOffer(cash, wanted);
                            } else {
                                u = UnmetWithoutSupply(cash, offerRow[g], wanted);
                            }
                            shares[column[i]] += u;
                            unmetSum += u;
                            ++bought;
                        }
                    }
                    if (bought > 0)
                        satisfaction[tier] = 1.0f - unmetSum / static_cast<float>(bought);
                }
                pop.SetCash(cash);
                if (!inRow) popshares::Set(pop, apart);
            } else {
                popshares::SetAll(pop, 1.0f);
            }
            pop.lifeSatisfaction = satisfaction[0];
            pop.everydaySatisfaction = satisfaction[1];
            pop.luxurySatisfaction = satisfaction[2];
            InvestAt(pop, country, investmentPrice);
            // Its purchases may have left any domestic entry apart from the offer.
            plainPurchase.stale = ~std::uint64_t{0};
        };
        // The wants wholly unmet of the pops taken four at a time when
        // none of their goods has supply: the good and one bit a lane, in
        // the order of the tiers and their lists.
        struct GoodHit {
            int column; // in the pops' rows of shares
            unsigned lanes;
        };
        GoodHit goodHits[3 * kGoods];
        // The pops of one type whose every tier lacks any supply buy
        // nothing and touch nothing but themselves and the country's bonds,
        // where each adds the same 1: such pops are taken four at a time,
        // with the same operations lane by lane, and their wants written
        // afterwards. A want that is not a number or infinite sends the four
        // back to the one-by-one purchase.
        // A lane's satisfactions and the pop's investment, once its wants
        // are written.
        auto settle = [&](CPop & pop, const F4(&satisfaction)[3], int j)
            __attribute__((always_inline)) {
            pop.lifeSatisfaction = satisfaction[0][j];
            pop.everydaySatisfaction = satisfaction[1][j];
            pop.luxurySatisfaction = satisfaction[2][j];
            InvestAt(pop, country, investmentPrice);
        };
        // Four whose wants are not all numbers buy one by one instead.
        auto eachAlone = [&](CPop* const* group, int n, auto call) {
            for (int j = 0; j < n; ++j)
                buy(*group[j], call);
        };
        auto buyUnsupplied = [&](int t, CPop* const* group, int n, auto call) {
            F4 size = {0.0f, 0.0f, 0.0f, 0.0f}; // an empty lane wants nothing
            F4 cash = {1.0f, 1.0f, 1.0f, 1.0f};
            for (int j = 0; j < n; ++j) {
                size[j] = group[j]->size;
                cash[j] = group[j]->cash;
            }
            const I4 broke = cash < kSmallestCash;
            const I4 rich = cash >= kRichCash;
            const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
            const F4 one = {1.0f, 1.0f, 1.0f, 1.0f};
            I4 odd = {0, 0, 0, 0};
            int hitCount = 0;
            F4 satisfaction[3];
            const int tiers = AnyLane(rich) ? 3 : 2;
            for (int tier = 0; tier < 3; ++tier) {
                satisfaction[tier] = zero;
                if (tier >= tiers) continue;
                const NeedList& goods = needs.tier[tier][t];
                const I4 active = tier == 2 ? rich : I4{-1, -1, -1, -1};
                F4 unmetSum = zero;
                F4 bought = zero;
                for (int i = 0; i < goods.count; ++i) {
                    const F4 wanted = goods.need[i] * size * f;
                    const I4 counted = (wanted != 0.0f) & active;
                    const F4 l = wanted * 0.001f;
                    odd |= counted & ~(l <= 0.0001f) & ~(l <= std::numeric_limits<float>::max());
                    const I4 unmet = counted & (broke | ~(l <= 0.0001f));
                    const F4 u = unmet ? one : zero;
                    // A share of 0 leaves the pop's +0.0 as it is.
                    if (const unsigned lanes = LaneBits(unmet))
                        goodHits[hitCount++] = {goods.column[i], lanes};
                    unmetSum += u;
                    bought += counted ? one : zero;
                }
                const I4 any = bought > 0.0f;
                const F4 divisor = any ? bought : one;
                satisfaction[tier] = any ? one - unmetSum / divisor : zero;
            }
            if (AnyLane(odd)) {
                eachAlone(group, n, call);
                return;
            }
            float* rows[4];
            popshares::Begin(group, n, needs.rowGoods[t], rows);
            for (int j = 0; j < n; ++j) {
                CPop& pop = *group[j];
                float* const shares = rows[j];
                for (int k = 0; k < hitCount; ++k)
                    if (goodHits[k].lanes >> j & 1u) shares[goodHits[k].column] += 1.0f;
                settle(pop, satisfaction, j);
            }
        };
        // The pops of one type whose goods either have supply or are offered
        // exactly none of (nor held by the world) are taken four at a time.
        // Only the goods with supply touch anything but the pop itself (the
        // stock, the offers, the books and the pop's cash): each pop of the
        // four buys those in turn, in the order of its lists, and is done
        // before the next starts, as one by one. A good without any offer
        // leaves the cash as it is, and its share rests on the want and on
        // whether the cash has run out by then: those shares are computed
        // afterwards lane by lane with the same operations, the cash of each
        // lane following its purchases. Investment (each adds the same 1 to
        // the bonds) and the wants are written last. A want without any
        // offer that is not a number or infinite sends the four back to the
        // one-by-one purchase before anything is bought.
        // Per entry the unmet shares of the four, where any is not 0.
        F4 unmetAt[3 * kGoods];
        // The shares that are not 0: the entry and one bit a lane.
        struct LaneHit {
            int entry;
            unsigned lanes;
        };
        LaneHit hits[3 * kGoods];
        const GroupPlan* planOfType = nullptr;
        const PlanSupply* supplyOfType = nullptr;
        auto buyGroup = [&](CPop* const* group, int n, auto call) {
            const GroupPlan& plan = *planOfType;
            const PlanSupply& sup = *supplyOfType;
            F4 size = {0.0f, 0.0f, 0.0f, 0.0f}; // an empty lane wants nothing
            F4 cash = {1.0f, 1.0f, 1.0f, 1.0f};
            double largestSize = 0.0;
            for (int j = 0; j < n; ++j) {
                size[j] = group[j]->size;
                cash[j] = group[j]->cash;
                largestSize = std::max(largestSize, std::fabs(static_cast<double>(size[j])));
            }
            const I4 rich = cash >= kRichCash;
            const int tiers = AnyLane(rich) ? 3 : 2;
            const int entries = plan.end[tiers - 1];
            const float factor = f;
            // Every want is finite when no product of the magnitudes comes
            // near the largest float; else each want without offer is looked at.
            if (!(plan.finiteNeeds &&
                  plan.largestNeed * largestSize * std::fabs(static_cast<double>(factor)) < 1e38)) {
                I4 odd = {0, 0, 0, 0};
                for (int tier = 0, e = 0; tier < tiers; ++tier) {
                    const I4 active = tier == 2 ? rich : I4{-1, -1, -1, -1};
                    for (; e < plan.end[tier]; ++e) {
                        if (sup.withSupply[e]) continue;
                        const F4 wanted = plan.need[e] * size * factor;
                        const I4 counted = (wanted != 0.0f) & active;
                        const F4 l = wanted * 0.001f;
                        odd |=
                            counted & ~(l <= 0.0001f) & ~(l <= std::numeric_limits<float>::max());
                    }
                }
                if (AnyLane(odd)) {
                    eachAlone(group, n, call);
                    return;
                }
            }
            // The terms in locals while the four buy: no purchase writes them.
            const PopBuyTerms groupTerms = terms;
            // Whether the cash of any of the four is below the smallest before
            // or after any purchase of it. A pop whose cash is below the
            // smallest buys nothing more and keeps it (within its bounds, as
            // every cash of the four is), so its last cash tells.
            bool broke = false;
            auto purchases = [&](auto plain) __attribute__((always_inline)) {
                for (int j = 0; j < n; ++j) {
                    CPop& pop = *group[j];
                    float c = pop.cash;
                    const float popSize = pop.size;
                    const bool popRich = c >= kRichCash;
                    // The pop starts from the country's offers of every good it
                    // may buy: a purchase reads and writes only its own good's
                    // entry, and each pop sets an entry before it reads it.
                    // Under plain terms an entry that is still the offer is
                    // left as it is.
                    if constexpr (decltype(plain)::value) {
                        const std::uint64_t goods = sup.suppliedMask[popRich ? 1 : 0];
                        for (std::uint64_t reset = plainPurchase.stale & goods; reset != 0;
                             reset &= reset - 1) {
                            const int g = std::countr_zero(reset);
                            domestic[g] = offerRow[g];
                        }
                        plainPurchase.stale &= ~goods;
                    } else {
                        for (int i = 0; i < sup.suppliedGoodsEnd[popRich ? 1 : 0]; ++i) {
                            const int g = sup.suppliedGoods[i];
                            domestic[g] = offerRow[g];
                        }
                    }
                    // A pop that is not rich buys nothing of the third tier;
                    // its lane of those entries counts for nothing.
                    const int end = sup.suppliedEnd[popRich];
                    for (int k = 0; k < end; ++k) {
                        const PlanSupply::Supplied& at = sup.supplied[k];
                        float u = 0.0f;
                        const float wanted = at.need * popSize * factor;
                        if (wanted != 0.0f) {
                            const int g = at.good;
                            u = stock[g] > 0.0f || domestic[g] > 0.0f
                                    ? BuyGood<call(), decltype(plain)::value>(
                                          *this, c, country, groupTerms, book, g, wanted,
                                          &plainPurchase)
                                    : UnmetWithoutSupply(c, offerRow[g], wanted);
                        }
                        purchased[k].unmet[j] = u;
                        purchased[k].cash[j] = c;
                    }
                    broke |= c < kSmallestCash;
                    pop.SetCash(c);
                }
            };
            if (plainTerms)
                purchases(std::true_type{});
            else
                purchases(std::false_type{});
            const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
            const F4 one = {1.0f, 1.0f, 1.0f, 1.0f};
            F4 satisfaction[3] = {zero, zero, zero};
            int hitCount = 0;
            // Where no lane's cash is ever below the smallest, the shares
            // of the goods without supply rest on the wants alone.
            auto shareOut = [&](auto followCash) __attribute__((always_inline)) {
                F4 cashNow = cash;
                // The entries with supply come in the order of the purchases.
                int purchase = 0;
                for (int tier = 0, e = 0; tier < tiers; ++tier) {
                    const I4 active = tier == 2 ? rich : I4{-1, -1, -1, -1};
                    F4 unmetSum = zero;
                    F4 bought = zero;
                    for (; e < plan.end[tier]; ++e) {
                        const F4 wanted = plan.need[e] * size * factor;
                        const I4 counted = (wanted != 0.0f) & active;
                        F4 u;
                        unsigned lanes;
                        if (sup.withSupply[e]) {
                            u = purchased[purchase].unmet;
                            // Lanes past the pops carry no cash of their own.
                            if constexpr (decltype(followCash)::value)
                                cashNow = counted ? purchased[purchase].cash : cashNow;
                            ++purchase;
                            lanes = LaneBits(counted & (u != 0.0f));
                            u = counted ? u : zero;
                        } else {
                            const F4 l = wanted * 0.001f;
                            I4 unmet = counted & ~(l <= 0.0001f);
                            if constexpr (decltype(followCash)::value)
                                unmet = counted & ((cashNow < kSmallestCash) | ~(l <= 0.0001f));
                            u = unmet ? one : zero;
                            lanes = LaneBits(unmet);
                        }
                        // A share of 0 leaves the pop's +0.0 and the sum as they are.
                        if (lanes) {
                            unmetAt[e] = u;
                            hits[hitCount++] = {e, lanes};
                        }
                        unmetSum += u;
                        bought += counted ? one : zero;
                    }
                    const I4 any = bought > 0.0f;
                    const F4 divisor = any ? bought : one;
                    satisfaction[tier] = any ? one - unmetSum / divisor : zero;
                }
            };
            if (broke)
                shareOut(std::true_type{});
            else
                shareOut(std::false_type{});
            (void)entries;
            float* rows[4];
            popshares::Begin(group, n, plan.rowGoods, rows);
            for (int j = 0; j < n; ++j) {
                CPop& pop = *group[j];
                float* const shares = rows[j];
                for (int k = 0; k < hitCount; ++k)
                    if (hits[k].lanes >> j & 1u)
                        shares[plan.column[hits[k].entry]] += unmetAt[hits[k].entry][j];
                settle(pop, satisfaction, j);
            }
        };
        // The purchases of a country whose every amount goes through
        // AddMoney take a loop of their own; its pops buy goods with supply
        // one by one.
        auto buyAll = [&](auto call) {
            for (int t = 0; t < kPopTypeCount; ++t) {
                // Slaves buy nothing; a type without pops in the queue has
                // nothing to set up.
                if (t != 9 && queueEnd[t] != queueBegin[t]) {
                    CPop** const queue = queueSlots[t] + queueBegin[t];
                    const std::size_t n = queueEnd[t] - queueBegin[t];
                    // Which tiers of the type have only goods with supply
                    // or without any offer, and whether any has supply.
                    const std::uint64_t plainGoods = supplied | unoffered;
                    const bool plain01 = finiteFactor && !(needs.tier[0][t].mask & ~plainGoods) &&
                                         !(needs.tier[1][t].mask & ~plainGoods);
                    const bool plain2 = !(needs.tier[2][t].mask & ~plainGoods);
                    const bool typeSupplied =
                        ((needs.tier[0][t].mask | needs.tier[1][t].mask | needs.tier[2][t].mask) &
                         supplied) != 0;
                    // The four at a time write rows of shares.
                    bool grouping =
                        plain01 && needs.inRow[t] && !(call() == Known::kCall && typeSupplied);
                    if (grouping && typeSupplied) {
                        supplyOfType = &makePlan(t, supplied);
                        planOfType = &plans[t];
                        // Four at a time pays for the goods without any
                        // offer; goods with supply cost more that way.
                        grouping = 2 * supplyOfType->suppliedCount <= planOfType->end[2];
                    }
                    // Without any supply the shorter path of the two serves.
                    auto buyFour = [&](CPop* const* four, int n, auto c) {
                        if (typeSupplied)
                            buyGroup(four, n, c);
                        else
                            buyUnsupplied(t, four, n, c);
                    };
                    CPop* group[4];
                    int grouped = 0;
                    // Pops are fetched a few places ahead while one buys,
                    // their rows of shares from the pops fetched before:
                    // far enough for a group of four bought in between.
                    // Past the end, the first pop again, so that no fetch
                    // ahead needs a test.
                    constexpr std::size_t kRowAhead = 4;
                    if (n > 0) std::fill(queue + n, queue + n + kPopAhead, queue[0]);
                    auto at = [&](std::size_t i) { return queue[i]; };
                    for (std::size_t i = 0; i < n; ++i) {
                        PrefetchPopForWrite(at(i + kPopAhead));
                        popshares::PrefetchRow(at(i + kRowAhead)->sharesRow);
                        CPop& pop = *at(i);
                        const float cash = pop.cash;
                        // One branch on all of the pop's tests. A pop in the
                        // queue has cash: it had when it was sorted, and only
                        // its own purchases change it.
                        const bool groupable = grouping & (cash <= kCashMax) &
                                               std::isfinite(pop.size) &
                                               ((cash < kRichCash) | plain2);
                        if (groupable) {
                            group[grouped++] = &pop;
                            if (grouped == 4) {
                                buyFour(group, grouped, call);
                                grouped = 0;
                            }
                        } else {
                            // The four before it buy first when they take
                            // from the market.
                            if (typeSupplied && grouped > 0) {
                                buyFour(group, grouped, call);
                                grouped = 0;
                            }
                            buy(pop, call);
                        }
                    }
                    if (grouped > 0) buyFour(group, grouped, call);
                }
            }
        };
        // Leaving out a zero keeps the cash as a plain sum would, unless the
        // sum is -0 and the zero +0; a sum that is not -0 never becomes so.
        CCountry::MoneyPath path = book.money;
        if (path == CCountry::MoneyPath::kCashUnlessZero &&
            std::bit_cast<std::uint32_t>(book.cash) != std::bit_cast<std::uint32_t>(-0.0f))
            path = CCountry::MoneyPath::kCash;
        switch (path) {
        case CCountry::MoneyPath::kCash:
            buyAll(KnownPath<Known::kCash>{});
            break;
        case CCountry::MoneyPath::kCashUnlessZero:
            buyAll(KnownPath<Known::kCashUnlessZero>{});
            break;
        case CCountry::MoneyPath::kCashAndMirror:
            buyAll(KnownPath<Known::kCashAndMirror>{});
            break;
        case CCountry::MoneyPath::kCall:
            buyAll(KnownPath<Known::kCall>{});
            break;
        }
        book.Close(country, terms);
    }
}

void CWorldMarket::PopInvest(CPop& pop, CCountry& country) {
    InvestAt(pop, country, InvestmentPrice(country));
}

float CWorldMarket::PopBuyGood(CPop& pop, CCountry& country, int good, float wanted) {
    if (good < 0 || good >= kGoods) return 1.0f;
    const PopBuyTerms terms = BuyTermsOf(country);
    PopBuyBook book(country, terms);
    float cash = pop.cash;
    const float unmet = BuyGood(*this, cash, country, terms, book, good, wanted);
    pop.SetCash(cash);
    book.Close(country, terms);
    return unmet;
}

void CWorldMarket::AddOffersToStock() {
    for (int c = 0; c < kCountries; ++c) {
        if (!GetCountryByIndex(c)) continue;
        // Four goods side by side, each with the same operations as alone.
        int g = 0;
        for (; g + 4 <= kGoods; g += 4) {
            F4 s = Load4(stock + g) + Load4(offers[c] + g);
            const F4 most = {kStockMax, kStockMax, kStockMax, kStockMax};
            const F4 soft = {kStockSoftCap, kStockSoftCap, kStockSoftCap, kStockSoftCap};
            s = s > most ? most : s;
            s = s > soft ? s - (s - soft) * 0.45f : s;
            Store4(stock + g, s);
        }
        for (; g < kGoods; ++g) {
            float s = stock[g] + offers[c][g];
            if (s > kStockMax) s = kStockMax;
            if (s > kStockSoftCap) s -= (s - kStockSoftCap) * 0.45f;
            stock[g] = s;
        }
    }
}

void CWorldMarket::CountriesBuy() {
    int count = 0;
    const int* const order = ServiceOrder(count);
    for (int k = 0; k < count; ++k) {
        CCountry& country = *GetCountryByIndex(order[k]);
        const CTradeDeal& deal = DealOf(country);
        // The goods the country does not sell, one bit a good: most goods
        // are sold, and only these are walked, in index order.
        static_assert(kGoods <= 64, "one bit a good");
        std::uint64_t unsold = 0;
        int first = 0;
#if defined(__SSE2__)
        for (; first + 16 <= kGoods; first += 16) {
            __m128i flags;
            std::memcpy(&flags, deal.sell + first, sizeof flags);
            const auto clear = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(flags, _mm_setzero_si128())));
            unsold |= std::uint64_t{clear} << first;
        }
#endif
        for (; first < kGoods; ++first)
            if (!deal.sell[first]) unsold |= std::uint64_t{1} << first;
        float cost = 0.0f;
        for (; unsold != 0; unsold &= unsold - 1) {
            const int g = std::countr_zero(unsold);
            const float want = std::max(0.0f, deal.amount[g] - country.stock[g]);
            const float q = std::min(want, stock[g]);
            stock[g] -= q;
            country.AddToStockpile(g, q);
            country.goodsWorkB[g] += q;
            cost += price[g] * q;
        }
        country.AddExpense(EXPENSE_IMPORT, cost * country.GetPartyEconomicFactor());
    }
}

void CWorldMarket::ConsumeStateDemand() {
    const float* state = records[kStateDemandRecord].amount;
    for (int g = 0; g < kGoods; ++g) {
        stock[g] -= state[g];
        if (stock[g] < 0.0f) stock[g] = 0.0f;
        if (popDemand[g] > 0.0f && stock[g] > popDemand[g]) stock[g] = popDemand[g];
    }
}

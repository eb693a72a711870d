// The computer economy's first stage: the strategic mode, the construction
// focus, the goods records and the force plan, and the fixed order of the
// whole computer economy.
#include "country/AIEconomy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ConfigFile.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "country/AIEconomyStages.h"
#include "country/AIPrefsQuery.h"
#include "country/CountrySimulation.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/WarIndex.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Globals.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"
#include "world/Rankings.h"
#include "world/State.h"
#include "world/WorldMarket.h"

namespace {

constexpr int kGreatPowers = 8;
constexpr int kGoodSteel = 21;
constexpr int kGoodCement = 22;
constexpr int kGoodLumber = 44;
constexpr int kCementFactory = 21;
constexpr int kLumberMill = 44;
constexpr float kRivalShare = 0.85f;
constexpr float kRivalRelation = 10.0f;

AIEconomyTraceSink g_Sink = nullptr;
AIEconomyStageObserver g_StageObserver = nullptr;

void EnterStage(const char* stage) {
    if (g_StageObserver) g_StageObserver(stage);
}

bool IsHuman(int index) {
    const int kind = GetControllerKind(index);
    return kind == CONTROLLER_LOCAL_HUMAN || kind == CONTROLLER_REMOTE_HUMAN;
}

// The relation value of a toward b (0 without a record).
float RelationToward(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    const CRelation* r = t ? t->Get(b) : nullptr;
    return r ? r->GetValue() : 0.0f;
}

bool InRunningWar(const CCountry& c) {
    return c.relationTable && c.relationTable->IsInRealWar();
}

bool AtWar(const CCountry& c) {
    return c.relationTable && c.relationTable->IsAtWar();
}

// The country takes part in one of the world's wars.
bool FightsInActiveWar(const CCountry& c) {
    return warindex::FirstWarOf(c.GetIndex()) != nullptr;
}

int MilitaryPolicy(const CCountry& c) {
    const CParty* party = popsupport::RulingParty(c);
    return party ? party->warPolicy : -1;
}

float PolicyFactor(const CCountry& c) {
    switch (MilitaryPolicy(c)) {
    case 14: return 1.5f;
    case 15: return 1.25f;
    case 16: return 0.75f;
    case 17: return 0.66f;
    default: return 1.0f;
    }
}

float WarFactor(const CCountry& c) {
    if (FightsInActiveWar(c)) return 4.0f;
    if (InRunningWar(c)) return 2.0f;
    if (AtWar(c)) return 1.5f;
    return 1.0f;
}

// GetLargestProvince() != 0 without its walk to the end: the search takes
// the owned and controlled provinces with a usable port, and any one of them
// (never id 0, which no province has) makes its answer a province.
bool HasPortProvince(const CCountry& c) {
    for (int id : OwnedProvinceIds(c)) {
        const CProvince* p = FindProvince(id);
        if (p && p->harbour && p->owner == &c && p->controller == &c && p->HasUsablePort()) return true;
    }
    return false;
}

// The output good of a building: its province's good for a resource
// building, the type's output for a factory.
int OutputGood(const CBuilding& b) {
    if (b.type >= 0 && b.type < 20) {
        const CProvince* p = FindProvince(b.location);
        return p ? p->goods : 0;
    }
    return b.type >= 0 && b.type < kBuildingTypeCount ? FactoryOutputGood[b.type] : 0;
}

bool ValidGood(int g) {
    return g >= 0 && g < CPrice::kGoods;
}

// The world market's offered amount of a good: what the great powers hold
// above their trade deal's keep limit, at least 1.
float OfferedAmount(int good) {
    const CWorldMarket* market = GetWorldMarket();
    float sum = 0.0f;
    if (market) {
        const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
        const int n = std::min(kGreatPowers, GetRankingSize(RANKING_TOTAL));
        for (int i = 0; ranking && i < n; ++i) {
            const int index = ranking[i].country;
            if (index < 0 || index >= CWorldMarket::kCountries) continue;
            sum += std::fmax(0.0f, market->offers[index][good]);
        }
    }
    return std::fmax(sum, 1.0f);
}

// Every field of a price record to 0, as in a fresh one, and every field of
// one record copied to another: in bulk, where the class's own constructor
// and assignment go field by field. The record holds no other fields:
static_assert(sizeof(CPrice) == sizeof(void*) + (3 + CPrice::kGoods) * sizeof(float));
void ZeroFields(CPrice& p) {
    p.cash = p.manpower = p.leadership = 0.0f;
    std::memset(p.goods, 0, sizeof p.goods);
}

void CopyFields(CPrice& to, const CPrice& from) {
    to.cash = from.cash;
    to.manpower = from.manpower;
    to.leadership = from.leadership;
    std::memcpy(to.goods, from.goods, sizeof to.goods);
}

} // namespace

namespace {

// One bit per unit type the country may build: what IsUnitTypeAllowed
// answers for each type, read at once from the country's table.
using UnitTypeMask = std::uint32_t;
static_assert(SAIEconomyState::kUnitTypes == kDivisionTypeSlots && kDivisionTypeSlots <= 32);
constexpr UnitTypeMask Bit(int type) {
    return UnitTypeMask{1} << type;
}

UnitTypeMask AllowedUnitTypes(const CCountry& c) {
    // The flags as bytes, a bit for every one that is not 0: sixteen at a
    // time where the machine compares bytes together.
    unsigned char flags[32] = {};
    static_assert(sizeof c.allowedDivisions <= sizeof flags);
    std::memcpy(flags, c.allowedDivisions, sizeof c.allowedDivisions);
    UnitTypeMask mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 2; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + 16 * k));
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        mask |= (~zeros & 0xFFFFu) << (16 * k);
    }
#else
    for (int t = 0; t < kDivisionTypeSlots; ++t)
        if (flags[t]) mask |= Bit(t);
#endif
    // Irregulars are for primitive countries only.
    if (!c.primitive) mask &= ~Bit(3);
    return mask;
}

// The unit types a newer allowed type replaces, of the allowed types.
UnitTypeMask ObsoleteUnitTypes(UnitTypeMask allowed) {
    UnitTypeMask out = 0;
    auto when = [&](UnitTypeMask any, std::initializer_list<int> types) {
        if (!(allowed & any)) return;
        for (int t : types)
            out |= Bit(t);
    };
    when(Bit(14), {13});
    when(Bit(15), {14});
    when(Bit(5), {16});
    when(Bit(6), {5});
    when(Bit(10), {9});
    when(Bit(9), {12});
    when(Bit(8), {7});
    when(Bit(16), {4, 17, 18, 19});
    when(Bit(4), {17, 18, 19});
    when(Bit(18) | Bit(17), {19});
    when(Bit(12), {11, 21, 20});
    when(Bit(21), {20});
    when(Bit(11), {21, 20});
    return out;
}

// The first type of the list the country may build, else the fallback.
int FirstAllowed(UnitTypeMask allowed, std::initializer_list<int> types, int fallback) {
    for (int t : types)
        if (allowed & Bit(t)) return t;
    return fallback;
}

} // namespace

void FindObsoleteUnitTypes(const CCountry& c, bool (&out)[SAIEconomyState::kUnitTypes]) {
    const UnitTypeMask obsolete = ObsoleteUnitTypes(AllowedUnitTypes(c));
    for (int t = 0; t < SAIEconomyState::kUnitTypes; ++t)
        out[t] = (obsolete & Bit(t)) != 0;
}

namespace {

// To the nearest whole number, halves away from 0, as lround: in double the
// value plus or minus one half is exact, and its truncation is the answer.
// Values too large for an int, and what is not a number, go to the library.
int Round(float v) {
    const double d = v;
    if (std::fabs(d) < 1073741824.0) [[likely]]
        return static_cast<int>(d + std::copysign(0.5, d));
    return static_cast<int>(std::lround(v));
}

} // namespace

namespace aieconomy_detail {
bool g_TraceOn = false;
}

void AIEconomyTraceLine(const char* format, ...) {
    // The log sink discards the lines: they are only formatted for a sink.
    if (!g_Sink) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_Sink(line);
}

void SetAIEconomyTraceSink(AIEconomyTraceSink sink) {
    g_Sink = sink;
    aieconomy_detail::g_TraceOn = sink != nullptr;
}

void SetAIEconomyStageObserver(AIEconomyStageObserver observer) {
    g_StageObserver = observer;
}

SAutomationOptions AutomationOptions() {
    SAutomationOptions o;
    const CConfigFile* config = GetConfigFile();
    if (!config) return o;
    const ConfigRecord& r = config->Record();
    o.autoRgo = r.autoResourceBuildings != 0;
    o.autoFactory = r.autoFactories != 0;
    o.autoConvoy = r.autoConvoys != 0;
    o.autoTrade = r.autoTrade != 0;
    o.autoCreate = r.autoCreateLeaders != 0;
    o.autoAssign = r.autoAssignLeaders != 0;
    for (int i = 0; i < 49; ++i)
        o.tradeGoods[i] = r.autoTradeGoods[i] != 0;
    return o;
}

namespace {

struct SOwnedIds {
    const CCountry* country = nullptr;
    std::uint64_t stamp = 0;
    bool made = false;
    std::vector<int> ids;
};
std::vector<SOwnedIds> g_OwnedIds; // by country index

} // namespace

std::span<const int> OwnedProvinceIds(const CCountry& c) {
    const int index = c.GetIndex();
    if (index < 0 || index >= kCountryCount) {
        static std::vector<int> unkept;
        unkept.clear();
        for (int id : c.ownedProvinces)
            unkept.push_back(id);
        return unkept;
    }
    if (g_OwnedIds.empty()) g_OwnedIds.resize(kCountryCount);
    SOwnedIds& m = g_OwnedIds[static_cast<size_t>(index)];
    const std::uint64_t stamp = c.ownedProvinces.GetChangeStamp();
    if (!m.made || m.country != &c || m.stamp != stamp) {
        m.ids.clear();
        for (int id : c.ownedProvinces)
            m.ids.push_back(id);
        m.country = &c;
        m.stamp = stamp;
        m.made = true;
    }
    return m.ids;
}

namespace {

struct SNeighbourIndices {
    const CCountry* country = nullptr;
    bool made = false;
    bool flags[kCountryCount] = {};
    std::vector<int> indices;
};
std::vector<SNeighbourIndices> g_NeighbourIndices; // by country index

// The set flags' indices, ascending.
void ListSetFlags(const bool (&flags)[kCountryCount], std::vector<int>& out) {
    out.clear();
    for (int i = 0; i < kCountryCount; ++i)
        if (flags[i]) out.push_back(i);
}

} // namespace

std::span<const int> BorderNeighbourIndices(const CCountry& c) {
    const int index = c.GetIndex();
    if (index < 0 || index >= kCountryCount) {
        static std::vector<int> unkept;
        ListSetFlags(c.borderNeighbours, unkept);
        return unkept;
    }
    if (g_NeighbourIndices.empty()) g_NeighbourIndices.resize(kCountryCount);
    SNeighbourIndices& m = g_NeighbourIndices[static_cast<size_t>(index)];
    if (!m.made || m.country != &c || std::memcmp(m.flags, c.borderNeighbours, sizeof m.flags) != 0) {
        std::memcpy(m.flags, c.borderNeighbours, sizeof m.flags);
        ListSetFlags(m.flags, m.indices);
        m.country = &c;
        m.made = true;
    }
    return m.indices;
}

namespace {

// The date held while RunComputerEconomy runs.
bool g_TodayHeld = false;
CDate g_HeldToday;

// Holds today's date for one country's computer economy, and gives back
// what an outer hold held.
class CTodayHold {
public:
    CTodayHold() : m_WasHeld(g_TodayHeld), m_Previous(g_HeldToday) {
        g_HeldToday = popsupport::Today();
        g_TodayHeld = true;
    }
    ~CTodayHold() {
        g_TodayHeld = m_WasHeld;
        g_HeldToday = m_Previous;
    }
    CTodayHold(const CTodayHold&) = delete;
    CTodayHold& operator=(const CTodayHold&) = delete;

private:
    bool m_WasHeld;
    CDate m_Previous;
};

} // namespace

CDate EconomyToday() {
    return g_TodayHeld ? g_HeldToday : popsupport::Today();
}

bool IsStaggerDay(const CCountry& c) {
    const CDate today = EconomyToday();
    const int n = (today.year * 12 + today.month) * 30 + today.day;
    return ((n % 100) + 100) % 100 == c.GetIndex() % 100;
}

// ---- Mode

void ChooseAIMode(CCountry& c) {
    if (!HookSimulationAllowed()) return;
    EnterStage("ChooseAIMode (IsOutpacedByRival)");
    SAIEconomyState& s = c.aiEconomy;
    if (InRunningWar(c)) {
        s.aiMode = 3;
    } else if (s.aiMode == 3) {
        s.aiMode = 0;
    } else if (IsOutpacedByRival(c)) {
        s.aiMode = 1;
    } else if (s.aiMode != 2) {
        s.aiMode = 0;
    }
    EnterStage(nullptr);
}

bool IsOutpacedByRival(const CCountry& c) {
    const float threshold = kRivalShare * c.militaryScore;
    const int self = c.GetIndex();
    auto isRival = [&](const CCountry* o) {
        if (!o || o == &c || o->dead) return false;
        if (!(o->militaryScore > threshold)) return false;
        return RelationToward(*o, self) < kRivalRelation || IsHuman(o->GetIndex());
    };
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    const int size = GetRankingSize(RANKING_TOTAL);
    if (!ranking) return false;
    if (c.IsGreatPower())
        for (int i = 0; i < std::min(kGreatPowers, size); ++i)
            if (isRival(GetCountryByIndex(ranking[i].country))) return true;
    // A neighbour anywhere in the ranking: the answer is the same whatever
    // order the neighbours are asked in, so they are taken in index order,
    // and the ranking is asked only whether it holds each.
    for (int index : BorderNeighbourIndices(c))
        if (GetRankPosition(RANKING_TOTAL, index) < size && isRival(GetCountryByIndex(index))) return true;
    return false;
}

void AIModeOverrule(CCountry& c) {
    SAIEconomyState& s = c.aiEconomy;
    s.economyMode = kFocusRailroads;
    if (s.skipModeRoll) {
        s.skipModeRoll = false;
        return;
    }
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    // The weights come from the countries' preference files: each is held
    // within +-3e7 (300 million once scaled) so that the draw's range and the
    // differences below stay within an int.
    auto scaled = [](float weight) { return std::clamp(weight, -3e7f, 3e7f) * 10.0f; };
    const float f = scaled(prefs.factoryWeight);
    const float r = scaled(prefs.railroadWeight);
    const float t = scaled(prefs.fortWeight);
    const float n = LargerAmount(f + r + t, 1.0f);
    const int range = std::max(1, static_cast<int>(n));
    const float x = static_cast<float>(GameRandom() % range);
    int focus = kFocusRailroads;
    if (static_cast<int>(x - f) <= 0)
        focus = kFocusFactories;
    else if (static_cast<int>(x - f - r) <= 0)
        focus = kFocusRailroads;
    else if (static_cast<int>(x - f - r - t) <= 0)
        focus = kFocusForts;
    if (focus != kFocusFactories) {
        for (int good : {kGoodLumber, kGoodSteel, kGoodCement}) {
            if (s.goodsRequired.goods[good] + 0.5f > s.goodsCapacity.goods[good] && OfferedAmount(good) < 200.0f) {
                focus = kFocusFactories;
                AIEconomyTrace("MODE-OVERRULE: %s will build factories.\n", c.GetName());
                break;
            }
        }
    }
    s.economyMode = focus;
    if (c.railroadLevel <= 0) return;
    bool runningMill = false;
    for (const CState* state : c.states)
        for (const CBuilding* b : state->factories)
            if ((b->type == kCementFactory || b->type == kLumberMill) && b->IsOperating() && b->level > 0.0f)
                runningMill = true;
    if (!runningMill) return;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->state && !p->state->IsColony() && p->railroadLevel < c.railroadLevel) {
            s.economyMode = kFocusRailroads;
            AIEconomyTrace("MODE-OVERRULE: %s desperately needs more railroads.\n", c.GetName());
            return;
        }
    }
}

// ---- Goods records

void ComputeGoodsNeeds(CCountry& c) {
    EnterStage("ComputeGoodsNeeds");
    SAIEconomyState& s = c.aiEconomy;
    for (CPrice* p : {&s.goodsRequired, &s.goodsOutput, &s.idleFactoryInputs, &s.goodsToKeep})
        ZeroFields(*p);
    for (int id : OwnedProvinceIds(c)) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding) continue;
        const int g = OutputGood(*p->resourceBuilding);
        if (ValidGood(g)) s.goodsOutput.goods[g] += p->resourceBuilding->lastOutput;
    }
    CopyFields(s.goodsCapacity, s.goodsOutput);
    for (const CState* state : c.states) {
        for (const CBuilding* b : state->factories) {
            const bool idle = b->shortage || !b->IsOperating();
            b->AddRequiredInputs(c, s.goodsRequired, idle ? &s.idleFactoryInputs : nullptr);
            const int g = OutputGood(*b);
            if (!ValidGood(g)) continue;
            s.goodsOutput.goods[g] += b->lastOutput;
            s.goodsCapacity.goods[g] += b->level;
        }
    }
    EnterStage(nullptr);
}

namespace {

// The per-good maximum of the record and (model price + the country's price
// of the type), when the model may be built: a land model anywhere, a ship
// only with a home port.
void TakeLargerPrices(CPrice& caps, const CCountry& c, const CUnitTypeRecord* model,
                      const CUnitTypeRecord* own) {
    if (!model || !own || !(model->IsLand() || c.homePorts > 0)) return;
    CPrice price = model->cost;
    price.Add(own->cost);
    caps.cash = std::fmax(caps.cash, price.cash);
    caps.manpower = std::fmax(caps.manpower, price.manpower);
    caps.leadership = std::fmax(caps.leadership, price.leadership);
    caps.MaxGoods(price);
}

} // namespace

void ComputeUnitPriceCaps(CCountry& c) {
    SAIEconomyState& s = c.aiEconomy;
    s.maxUnitPrice.Clear();
    s.maxExtraPrice.Clear();
    for (int t = 0; t < SAIEconomyState::kUnitTypes; ++t)
        if (c.IsUnitTypeAllowed(t))
            TakeLargerPrices(s.maxUnitPrice, c, c.GetBestUnitModel(t), c.GetDivisionTypeRecord(t));
    for (int e = 0; e < kExtraTypeSlots; ++e)
        if (c.allowedBrigades[e])
            TakeLargerPrices(s.maxExtraPrice, c, c.GetChosenItem(e), c.GetItemTypeRecord(e));
}

// ---- Force plan

namespace {

// The sizes with the war factor, the preferences and (for the navy) whether
// the country has a port province given: the force plan works them out once
// for both (the war factor walks the world's wars, the port its provinces).
int DesiredArmySize(const CCountry& c, float warFactor, const SAIEconomyPrefs& prefs) {
    if (prefs.fixedArmySize > 0) return prefs.fixedArmySize;
    float b = 0.0f;
    const float mobilisation = Economy().mobilization;
    auto neighbour = [&](int i) {
        if (i == c.GetIndex()) return;
        const CCountry* o = GetCountryByIndex(i);
        if (!o) return;
        const int divisions = o->units.ArmyDivisions();
        const float m = static_cast<float>(divisions) + static_cast<float>(o->mobilization) * mobilisation;
        const float factor = c.IsAtWarWith(i) ? 2.0f : 0.5f - 0.005f * RelationToward(c, i);
        b = LargerAmount(b, m * factor);
    };
    for (int i : BorderNeighbourIndices(c))
        neighbour(i);
    b = LargerAmount(b, c.acceptedPopulation * 0.25f);
    if (c.IsGreatPower()) b *= 1.5f;
    b *= PolicyFactor(c);
    b = LargerAmount(b, 2.0f) * warFactor;
    b = SmallerAmount(b, c.primitive ? 200.0f : 500.0f);
    return Round(b);
}

int DesiredNavySize(const CCountry& c, float warFactor, const SAIEconomyPrefs& prefs, bool port) {
    if (!port) return 0;
    if (prefs.fixedNavySize > 0) return prefs.fixedNavySize;
    const CProvinceCluster* capital = c.GetCapitalCluster();
    int a = 0;
    if (capital)
        for (const CProvince* p : capital->provinces)
            if (p && p->HasUsablePort()) ++a;
    float n = LargerAmount(1.0f, 0.2f * static_cast<float>(c.homePorts - a) + 0.5f * static_cast<float>(a));
    for (const CProvinceCluster* cluster : c.clusters)
        if (cluster && cluster != capital)
            n += LargerAmount(1.0f, 0.5f * static_cast<float>(cluster->provinces.GetCount()));
    if (c.IsGreatPower()) n *= 1.5f;
    n *= PolicyFactor(c);
    n = LargerAmount(n, 2.0f) * warFactor;
    return Round(n);
}

} // namespace

int GetDesiredArmySize(const CCountry& c) {
    return DesiredArmySize(c, WarFactor(c), AIPrefsFor(c));
}

int GetDesiredNavySize(const CCountry& c) {
    return HasPortProvince(c) ? DesiredNavySize(c, WarFactor(c), AIPrefsFor(c), true) : 0;
}

void AIPlanForceMix(CCountry& c) {
    SAIEconomyState& s = c.aiEconomy;
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    constexpr int kTypes = SAIEconomyState::kUnitTypes;
    // The unit types allowed and those replaced, taken once for the plan.
    const UnitTypeMask allowed = AllowedUnitTypes(c);
    const UnitTypeMask replaced = ObsoleteUnitTypes(allowed);
    auto isAllowed = [allowed](int t) { return (allowed & Bit(t)) != 0; };
    auto obsolete = [replaced](int t) { return (replaced & Bit(t)) != 0; };

    // The divisions counted by type: the queued ones (or none after a reset)
    // and those of the units, as the unit list keeps them by type. The
    // replaced types' divisions are not counted (their queued count stays
    // as it was), and their ships add to the navy wanted.
    // Each type's count or nothing by a mask of its bit, so that the sums
    // need no branch per type: the counts are whole numbers, their order free.
    static constexpr auto kTypeBits = [] {
        std::array<UnitTypeMask, kTypes> bits{};
        for (int t = 0; t < kTypes; ++t)
            bits[t] = Bit(t);
        return bits;
    }();
    int planned[kTypes] = {};
    int divisions[kTypes], kept[kTypes], counted[kTypes];
    for (int t = 0; t < kTypes; ++t) {
        divisions[t] = c.units.DivisionsOfType(t);
        kept[t] = (replaced & kTypeBits[t]) == 0 ? -1 : 0; // all ones unless replaced
    }
    if (prefs.resetCount) {
        for (int t = 0; t < kTypes; ++t) {
            s.unitsQueued[t] = 0;
            s.unitsCounted[t] = divisions[t] & kept[t];
            counted[t] = divisions[t];
        }
    } else {
        for (int t = 0; t < kTypes; ++t) {
            if (kept[t]) s.unitsCounted[t] = s.unitsQueued[t];
            counted[t] = s.unitsQueued[t] + divisions[t];
        }
    }
    int land = 0, naval = 0, obsoleteShips = 0;
    for (int t = 0; t < 4; ++t)
        land += counted[t] & kept[t];
    for (int t = 4; t < kTypes; ++t) {
        naval += counted[t] & kept[t];
        obsoleteShips += divisions[t] & ~kept[t];
    }
    s.landDivisionCount = land;
    s.navalDivisionCount = naval;
    auto countType = [&](int type, int n) {
        if (type <= 3)
            s.landDivisionCount += n;
        else
            s.navalDivisionCount += n;
    };
    auto countDivision = [&](int type) {
        if (type < 0 || type >= kTypes || obsolete(type)) return;
        countType(type, 1);
        if (prefs.resetCount) ++s.unitsCounted[type];
    };
    for (const CDivision* d : c.reserveDivisions)
        if (d) countDivision(d->type);
    for (const CDevelopment* r : c.developments)
        if (r) countDivision(r->type);
    if (c.mobilization > 0) {
        const int extra = static_cast<int>(static_cast<float>(c.mobilization) * Economy().mobilization);
        s.landDivisionCount += extra;
        if (prefs.resetCount) s.unitsCounted[0] += extra;
    }

    const float warFactor = WarFactor(c);
    const bool port = HasPortProvince(c);
    s.desiredArmySize = std::max(1, DesiredArmySize(c, warFactor, prefs));
    s.desiredNavySize = std::max(1, DesiredNavySize(c, warFactor, prefs, port)) + obsoleteShips;
    const float landRatio = static_cast<float>(s.landDivisionCount) / static_cast<float>(s.desiredArmySize);
    const float navalRatio = static_cast<float>(s.navalDivisionCount) / static_cast<float>(s.desiredNavySize);

    auto finish = [&] {
        for (int t = 0; t < kTypes; ++t)
            s.unitsToBuild[t] = planned[t] - s.unitsCounted[t];
    };

    // Transports first for a large army that must cross the sea.
    if (port && !c.primitive && s.landDivisionCount > 15 && c.GetTotalRank() < 30 && !AtWar(c)) {
        float w = 0.0f;
        for (const CProvinceCluster* cluster : c.clusters) {
            if (!cluster) continue;
            bool hasUnits = false;
            for (const CProvince* p : cluster->provinces)
                if (p && p->HasUnits()) hasUnits = true;
            if (hasUnits) w += cluster->provinces.GetCount() == 1 ? 0.5f : 1.0f;
        }
        w = std::fmax(w, 3.0f);
        const int index = c.GetIndex();
        if (index == 30 || index == 46 || index == 72) w *= 3.0f;
        if (index == 62 || index == 66 || index == 126) w *= 2.0f;
        const int transports = s.unitsCounted[23] + s.unitsCounted[24];
        if (transports < Round(w)) {
            s.buildLandFirst = false;
            const int missing = Round(w) - transports;
            if (isAllowed(23))
                planned[23] = missing;
            else
                planned[24] = missing;
            finish();
            return;
        }
    }

    s.buildLandFirst = !(port && landRatio > navalRatio);
    const float army = static_cast<float>(s.desiredArmySize);
    planned[FirstAllowed(allowed, {0, 3, 2, 1}, 0)] = Round(prefs.infantry * 0.01f * army);
    planned[FirstAllowed(allowed, {1, 2, 0, 3}, 1)] += Round(prefs.cavalry * 0.01f * army);
    planned[FirstAllowed(allowed, {2, 1, 0, 3}, 2)] += Round(prefs.dragoon * 0.01f * army);
    planned[FirstAllowed(allowed, {3, 0, 2, 1}, 3)] += Round(prefs.irregular * 0.01f * army);
    if (port) {
        const float navy = static_cast<float>(s.desiredNavySize);
        if (isAllowed(22)) planned[22] += Round(prefs.submarines * 0.01f * navy);
        const float capital = prefs.capitalShips * 0.01f * navy;
        planned[FirstAllowed(allowed, {6, 5, 16, 4, 18}, 19)] += Round(capital);
        const int carrier = FirstAllowed(allowed, {15, 13, 14}, -1);
        if (carrier >= 0) planned[carrier] += Round(capital * 0.25f);
        if (isAllowed(17) && !isAllowed(4) && !isAllowed(16)) {
            if (isAllowed(18)) {
                const int half = Round(prefs.capitalShips * 0.005f * navy);
                planned[18] += half;
                planned[17] += half;
            } else {
                planned[17] += Round(capital);
            }
        }
        const float cruisers = prefs.cruisers * 0.01f * navy;
        planned[FirstAllowed(allowed, {12, 11, 21}, 20)] += Round(cruisers);
        const int battlecruiser = FirstAllowed(allowed, {8, 7}, -1);
        if (battlecruiser >= 0) planned[battlecruiser] += Round(cruisers * 0.5f);
        planned[isAllowed(23) ? 23 : 24] += Round(prefs.transports * 0.01f * navy);
    }
    int total = 0;
    for (int n : planned)
        total += n;
    const int wanted = s.desiredArmySize + s.desiredNavySize;
    const int filler = s.buildLandFirst ? 0 : (isAllowed(23) ? 23 : 24);
    if (total < wanted) planned[filler] += wanted - total;
    finish();
}

// ---- The order of the day

namespace {

// Worker pops without employer over the states, truncated after each add.
int UnemployedWorkers(const CCountry& c) {
    int n = 0;
    for (const CState* state : c.states)
        n = static_cast<int>(static_cast<float>(n) + state->unemployed);
    return n;
}

} // namespace

void RunComputerEconomy(CCountry& c) {
    if (!c.IsAI()) return;
    const CAIPrefsHold prefs(c);
    const CTodayHold today;
    SAIEconomyState& s = c.aiEconomy;
    AIEconomyTrace("Auto AI Stuff Starts\n");
    EnterStage("AIPlanForceMix");
    AIPlanForceMix(c);
    AIEconomyTrace("1\n");
    EnterStage("AIModeOverrule");
    if (s.economyMode == kFocusNone) AIModeOverrule(c);
    EnterStage("AIFreezeFactories");
    AIFreezeFactories(c);
    AIEconomyTrace("2\n");
    EnterStage("AIReleaseWorkers");
    AIReleaseWorkers(c);
    EnterStage("AutoAssignRGOWorkers");
    AutoAssignRGOWorkers(c);
    EnterStage("AutoAssignFactoryWorkers");
    AutoAssignFactoryWorkers(c);
    EnterStage("AutoBuildConvoys");
    AutoBuildConvoys(c);
    EnterStage("AutoCreateLeaders");
    AutoCreateLeaders(c);
    EnterStage("AutoAssignLeaders");
    AutoAssignLeaders(c);
    EnterStage("AIResearch");
    AIResearch(c);
    EnterStage("AIExpandRGO");
    AIExpandRGO(c);
    EnterStage("AIBalanceBudget");
    AIBalanceBudget(c);
    AIEconomyTrace("3\n");
    EnterStage("AIConvertToCraftsmenAndClerks");
    AIConvertToCraftsmenAndClerks(c);
    EnterStage("AIDemoteSoldiers");
    AIDemoteSoldiers(c);
    EnterStage("AIRecruitSoldiers");
    AIRecruitSoldiers(c);
    EnterStage("AIConvertToCapitalists");
    AIConvertToCapitalists(c);
    AIEconomyTrace("4\n");
    EnterStage("AIReforms");
    AIReforms(c);
    AIEconomyTrace("4.5\n");
    EnterStage("AIColonise");
    const CLedger* ledger = c.ledger;
    const bool surplus = ledger && c.cash > 5000.0f &&
                         ledger->previousDayIncomeTotal - ledger->previousDayExpenseTotal > 20.0f;
    if (!InRunningWar(c) || surplus) {
        AIColonise(c);
        AIEconomyTrace("4.6\n");
    }
    AIEconomyTrace("5\n");
    EnterStage("AIClaimColonies");
    AIClaimColonies(c);
    EnterStage("AIGrantStatehood");
    AIGrantStatehood(c);
    EnterStage("AIPickRival");
    AIPickRival(c);
    EnterStage("AIBuildFactories");
    if (s.economyMode != kFocusFactories && !c.primitive && UnemployedWorkers(c) > 0) AIBuildFactories(c);
    AIEconomyTrace("6\n");
    EnterStage("construction focus");
    switch (s.economyMode) {
    case kFocusFactories: AIBuildFactories(c); break;
    case kFocusRailroads: AIBuildRailroads(c, nullptr, false); break;
    case kFocusForts: AIBuildForts(c); break;
    default: break;
    }
    AIEconomyTrace("6\n");
    EnterStage("AutoTrade");
    AutoTrade(c);
    EnterStage(nullptr);
    AIEconomyTrace("Auto AI Stuff Ends\n");
}

void RunPlayerAutomation(CCountry& c) {
    const SAutomationOptions o = AutomationOptions();
    if (o.autoConvoy) AutoBuildConvoys(c);
    if (o.autoFactory) AutoAssignFactoryWorkers(c);
    if (o.autoRgo) AutoAssignRGOWorkers(c);
    if (o.autoCreate) AutoCreateLeaders(c);
    if (o.autoAssign) AutoAssignLeaders(c);
    if (o.autoTrade) AutoTrade(c);
}

// ---- Installation

void InstallAIEconomy() {
    SCountryStages& stages = CountryStages();
    stages.chooseAIMode = &ChooseAIMode;
    stages.computeGoodsNeeds = &ComputeGoodsNeeds;
    stages.computeUnitPriceCaps = &ComputeUnitPriceCaps;
    stages.playerAutomation = &RunPlayerAutomation;
    stages.computerEconomy = &RunComputerEconomy;
    ProvinceHooks().buildRailroad = [](CCountry& owner) {
        bool posted = false;
        AIBuildRailroads(owner, &posted, true);
        return posted;
    };
}

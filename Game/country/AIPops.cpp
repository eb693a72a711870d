// The computer economy's pop conversions (clerks and craftsmen for the
// factories, soldiers for the army, capitalists for investment) and its
// reform planning. Every change goes out as the country's own command.
#include <cmath>
#include <cstdint>
#include <vector>

#include "country/AIEconomy.h"
#include "country/AIEconomyStages.h"
#include "country/AIPrefsQuery.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/Reform.h"
#include "world/State.h"
#include "world/WorldMarket.h"

namespace {

// The numbers index popSizeByType, militancyByType and ReformEffectsTable, so their order is
// fixed.
constexpr int kAristocrats = 0, kOfficers = 1, kClergymen = 2, kCapitalists = 3, kClerks = 4, kCraftsmen = 5,
              kSoldiers = 6, kFarmers = 7, kLabourers = 8;

int DayOfMonth() {
    return EconomyToday().day;
}

// Spreads the countries' work over the days: with a period of 15, the country with index 17 gets
// its turn on the days that leave 2, such as 2 and 17. The period must not be zero.
bool Staggered(const CCountry& c, int period) {
    return DayOfMonth() % period == c.GetIndex() % period;
}

// A type below 20 produces the good of the province it stands in, a higher one the good its type
// fixes. -1 stands for no province or a type outside the table, so callers check the range before
// they index with the answer.
int OutputGoodOf(const CBuilding& b) {
    if (b.type >= 0 && b.type < 20) {
        const CProvince* p = FindProvince(b.location);
        return p ? p->goods : -1;
    }
    return b.type >= 0 && b.type < kBuildingTypeCount ? FactoryOutputGood[b.type] : -1;
}

const char* TypeName(int type) {
    const char* name = PopTypeName(type);
    return name ? name : "";
}

// Keeps the best pop offered so far, with its province. The value starts at 0 and only a greater
// one replaces it, so Offer never takes a pop worth 0 or less, the first of two equals stays, and
// a NaN is refused by the negated comparison.
struct SChoice {
    CPop* pop = nullptr;
    const CProvince* province = nullptr;
    float value = 0.0f;
    void Offer(CPop* p, const CProvince* where, float v) {
        if (!(v > value)) return;
        pop = p;
        province = where;
        value = v;
    }
};

} // namespace

// The value of a pop of weighted size u: for an employed pop, a tenth,
// quartered for a military good, halved while the country needs more of the
// employer's good than it holds, and halved again. A pop that is its
// employer's only worker is never chosen (answers -1).
float EmployedPopValue(const CCountry& c, const CPop& pop, float u) {
    const CBuilding* employer = pop.employer;
    if (!employer) return u;
    if (employer->GetWorkerCount() <= 1) return -1.0f;
    // For u = 10 an employed pop comes to 0.5, one making a military good to 0.125, and to 0.0625
    // while that good is also short. An unemployed pop keeps the full 10, so it is taken long
    // before an employed one of similar size.
    float v = u * 0.1f;
    const int g = OutputGoodOf(*employer);
    if (g >= 0 && g < kGoodsCount) {
        if (UnitGoods[g]) v *= 0.25f;
        if (c.aiEconomy.goodsRequired.goods[g] > c.stock[g]) v *= 0.5f;
    }
    return v * 0.5f;
}

// The share grows by half a percent per factory level and 0.4 percent per year: 20 levels in 1861
// give 0.1 + 0.1 + 0.05 = 0.25. The cap of 0.6 applies to the sum.
float ClerkTargetShare(int factoryLevels, int year) {
    const float s = 0.005f * static_cast<float>(factoryLevels);
    const float g = s + 0.004f * static_cast<float>(year - 1836) + 0.05f;
    return std::fmin(g, 0.6f);
}

// An unemployed clerk counts ten times its size. Where the employer has fewer than three workers
// the answer is 0, which SChoice::Offer never accepts, so a small staff is not drained.
float CapitalistClerkValue(const CPop& pop) {
    if (!pop.employer) return pop.size * 10.0f;
    return pop.employer->GetWorkerCount() < 3 ? 0.0f : pop.size;
}

// Works in two passes: it first gathers the home states that qualify, then picks one pop in each
// and posts at most one conversion per state. A pop goes to clerks first; convertedPops remembers
// it, and on a later turn the same pop is preferred for the step to craftsmen.
void AIConvertToCraftsmenAndClerks(CCountry& c) {
    if (c.primitive || !Staggered(c, 15)) return;
    int levels = 0;
    for (int t = 20; t <= 49 && t < kBuildingCounterSlots; ++t)
        levels += c.buildingLevels[t];
    const float target = c.totalPopulation * ClerkTargetShare(levels, EconomyToday().year);

    std::vector<CState*> candidates;
    for (CState* state : c.states) {
        if (!state || state->IsColony()) continue;
        bool candidate = !state->convertedPops.IsEmpty();
        if (!candidate)
            for (const CProvince* p : *state)
                if (p && p->number == c.capital) candidate = true;
        if (!candidate && !state->factories.IsEmpty()) {
            // The running count is cut to a whole number at each factory, and an overstaffed one
            // lowers it: level 2 with 7 workers gives 3, and a level 1 with 6 workers after it
            // leaves 2.
            int free = 0;
            for (const CBuilding* f : state->factories)
                free = static_cast<int>(static_cast<float>(free) + f->level * 5.0f -
                                        static_cast<float>(f->GetWorkerCount()));
            candidate = free > 0;
        }
        if (!candidate && state->factories.IsEmpty() && state->unemployed <= 0.01f && state->CountPops() > 20.0f) {
            bool craftsmen = false;
            for (const CProvince* p : *state)
                for (const CPop* pop : p->pops)
                    if (pop->type == kCraftsmen) craftsmen = true;
            candidate = !craftsmen;
        }
        if (candidate) candidates.push_back(state);
    }
    if (candidates.empty() || levels == 0) return;

    for (CState* state : candidates) {
        SChoice choice;
        if (!state->factories.IsEmpty()) {
            for (CProvince* p : *state) {
                for (CPop* pop : p->pops) {
                    const int t = pop->type;
                    if (t == kClerks || t == kCraftsmen) {
                        // A clerk or craftsman is a source only when it is remembered. The huge
                        // value then keeps the pops walked after it from replacing it through
                        // Offer.
                        if (state->convertedPops.Find(pop)) {
                            choice.pop = pop;
                            choice.province = p;
                            choice.value = 100000000.0f;
                        }
                        continue;
                    }
                    if (!IsPopConversionPath(t, kClerks) && !IsPopConversionPath(t, kCraftsmen)) continue;
                    float u = pop->size;
                    // A weight of 0 rules these types out, since Offer takes only values above 0;
                    // clergymen and soldiers merely count for less.
                    if (t == kAristocrats || t == kOfficers || t == kCapitalists)
                        u *= 0.0f;
                    else if (t == kClergymen)
                        u *= 0.05f;
                    else if (t == kSoldiers)
                        u *= 0.5f;
                    choice.Offer(pop, p, EmployedPopValue(c, *pop, u));
                }
            }
        }
        if (!choice.pop) continue;
        CPop* pop = choice.pop;
        const CProvince& p = *choice.province;
        // With nothing remembered and the clerks below 40 percent of the target, the pop becomes
        // clerks: for a target of 1000, below 400. Otherwise it becomes craftsmen.
        if (!state->convertedPops.IsEmpty() || c.popSizeByType[kClerks] >= 0.4f * target) {
            if (c.CanConvertPop(*pop, kCraftsmen, p, true)) {
                AIEconomyTrace("CONVERT: %s converts a %s to craftsmen in %s.", c.GetName(), TypeName(pop->type),
                               p.GetName());
                c.PostConvertPop(pop, kCraftsmen, 1);
            }
        } else {
            AIEconomyTrace("CONVERT: %s converts a %s to clerks in %s.", c.GetName(), TypeName(pop->type),
                           p.GetName());
            if (c.CanConvertPop(*pop, kClerks, p, true)) {
                c.PostConvertPop(pop, kClerks, 1);
                state->convertedPops.AddTail(pop);
            }
        }
    }
}

namespace {

// The soldier pops of a province, in the order of its pops, kept with what
// they were read from: the pops list's change stamp and the count of its
// pops' type changes. While both stand the province holds the same pops in
// the same order with the same types, so the same ones are its soldiers;
// their sizes are read afresh. A province with more soldier pops than the
// record keeps has its pops walked.
struct SSoldierPops {
    static constexpr int kKept = 4;
    const CProvince* province = nullptr;
    std::uint64_t popsStamp = 0;
    std::uint32_t types = 0;
    int count = -1; // -1: not read yet
    CPop* pops[kKept] = {};
};
std::vector<SSoldierPops> g_SoldierPops; // by province id

// The record of the province (of id id), read again when its pops changed.
const SSoldierPops& SoldierPopsOf(CProvince& p, int id) {
    if (g_SoldierPops.size() != static_cast<size_t>(kProvinceLastId) + 1)
        g_SoldierPops.assign(static_cast<size_t>(kProvinceLastId) + 1, SSoldierPops{});
    SSoldierPops& e = g_SoldierPops[static_cast<size_t>(id)];
    const std::uint64_t stamp = p.pops.GetChangeStamp();
    if (e.count < 0 || e.province != &p || e.popsStamp != stamp || e.types != p.popTypeChanges) {
        e.province = &p;
        e.popsStamp = stamp;
        e.types = p.popTypeChanges;
        e.count = 0;
        for (CPop* pop : p.pops) {
            if (pop->type != kSoldiers) continue;
            if (e.count < SSoldierPops::kKept) e.pops[e.count] = pop;
            // The count runs on past the kept pops: six soldier pops leave four pointers and a
            // count of 6, which tells ForEachSoldierPop to walk the list instead.
            ++e.count;
        }
    }
    return e;
}

// Calls f with every soldier pop of the record's province, in the order of
// its pops.
template <class F> void ForEachSoldierPop(CProvince& p, const SSoldierPops& e, F&& f) {
    if (e.count <= SSoldierPops::kKept) {
        for (int k = 0; k < e.count; ++k)
            f(e.pops[k]);
        return;
    }
    for (CPop* pop : p.pops)
        if (pop->type == kSoldiers) f(pop);
}

} // namespace

// In peace, turns one soldier pop a call into labourers while soldiers make up at least 15 percent
// of the population. The pick has the highest product of the local good's price, its size and the
// state's factory count, so a province in a state without factories offers nothing.
void AIDemoteSoldiers(CCountry& c) {
    if (c.IsAtWar() || c.popSizeByType[kSoldiers] < 0.15f * c.totalPopulation) return;
    const CWorldMarket* market = GetWorldMarket();
    SChoice choice;
    int n = 0;
    for (int id : OwnedProvinceIds(c)) {
        CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding) continue;
        // A province without soldiers offers none: its values are not needed.
        const SSoldierPops& soldiers = SoldierPopsOf(*p, id);
        if (soldiers.count == 0) continue;
        const int g = OutputGoodOf(*p->resourceBuilding);
        const float price = market && g >= 0 && g < kGoodsCount ? market->price[g] : 0.0f;
        const float factories = p->state ? static_cast<float>(p->state->factories.GetCount()) : 0.0f;
        ForEachSoldierPop(*p, soldiers, [&](CPop* pop) {
            // Counts the pops Offer refuses too: n tells whether a second soldier pop exists, so
            // the last one found is never demoted.
            ++n;
            choice.Offer(pop, p, price * pop->size * factories);
        });
    }
    if (!choice.pop || n < 2) return;
    if (!c.CanConvertPop(*choice.pop, kLabourers, *choice.province, true)) return;
    AIEconomyTrace("%s demotes a soldier in %s.", c.GetName(), choice.province->GetName());
    c.PostConvertPop(choice.pop, kLabourers, 0);
}

// Asks for one new soldier pop when manpower covers at most two infantry units, the soldiers are
// below 1.5 times the limit h, and the army's estimated need d stays within h.
void AIRecruitSoldiers(CCountry& c) {
    const CUnitTypeRecord* infantry = WorldUnitModels().GetUnitModel(0, 0);
    const float m = infantry ? infantry->cost.manpower : 10.0f;
    if (c.manpower > 2.0f * m) return;
    const float q = m != 0.0f ? std::fmax(c.manpower / m, 0.0f) : 0.0f;
    int divisions = 0;
    for (const CUnit* u : c.units)
        if (!u->IsNavy()) divisions += u->DivisionCount();
    // One hundredth of the manpower behind the divisions standing, in reserve, in development and
    // still to be raised: 8 + 1 + 1 + 1 divisions at 10 each give 1.1.
    const float d = (static_cast<float>(divisions + c.reserveDivisions.GetCount() + c.developments.GetCount()) + q) *
                    m * 0.01f;
    const bool war = c.IsAtWar();
    // For a population of 1000 this is 25 in peace and 200 in war, so recruiting stops at 37.5 and
    // 300 soldiers.
    const float h = c.totalPopulation * (war ? 0.2f : 0.025f);
    if (c.popSizeByType[kSoldiers] >= 1.5f * h || d > h) return;
    if (!war && !Staggered(c, 10)) return;

    SChoice choice;
    for (int id : c.ownedProvinces) {
        CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding) continue;
        for (CPop* pop : p->pops) {
            const int t = pop->type;
            if (!IsPopConversionPath(t, kSoldiers)) continue;
            float u = pop->size;
            // Farmers and labourers are preferred by far: farmers of size 10 employed on an
            // ordinary good count 50 and, after the employment cut, 2.5, still ahead of unemployed
            // craftsmen of the same size at 2.
            if (t == kClerks)
                u *= 0.1f;
            else if (t == kCraftsmen)
                u *= 0.2f;
            else if (t == kFarmers || t == kLabourers)
                u *= 5.0f;
            choice.Offer(pop, p, EmployedPopValue(c, *pop, u));
        }
    }
    if (!choice.pop || !c.CanConvertPop(*choice.pop, kSoldiers, *choice.province, true)) return;
    AIEconomyTrace("%s converts a %s to soldier in %s.", c.GetName(), TypeName(choice.pop->type),
                   choice.province->GetName());
    c.PostConvertPop(choice.pop, kSoldiers, 0);
}

void AIConvertToCapitalists(CCountry& c) {
    if (c.primitive || c.popSizeByType[kCapitalists] >= 0.1f * c.totalPopulation) return;
    if (!Staggered(c, 15)) return;
    for (CState* state : c.states) {
        if (!state || state->IsColony()) continue;
        float b = 1.0f;
        for (const CProvince* p : *state) {
            if (p->capitalistSize > 0.01f) return;
            b += p->capitalistSize * c.capitalistBonus * 0.1f;
        }
        if (b >= 1.1f) continue;
        int workers = 0;
        for (const CBuilding* f : state->factories)
            workers += f->GetWorkerCount();
        if (b > static_cast<float>(workers) * 0.1f + 1.0f) continue;
        SChoice choice;
        if (!state->factories.IsEmpty())
            for (CProvince* p : *state)
                for (CPop* pop : p->pops)
                    if (pop->type == kClerks) choice.Offer(pop, p, CapitalistClerkValue(*pop));
        if (!choice.pop) continue;
        if (c.CanConvertPop(*choice.pop, kCapitalists, *choice.province, true)) {
            AIEconomyTrace("CONVERT: %s converts a %s to capitalist in %s.", c.GetName(),
                           TypeName(choice.pop->type), state->GetName());
            c.PostConvertPop(choice.pop, kCapitalists, 1);
        }
        // One state per call: the first with an eligible clerk ends the walk, whether or not its
        // conversion was allowed.
        return;
    }
}

// ---- Reforms

namespace {

// The world's reform of each kind: the plan's kinds list unemployment
// subsidies before health care.
int ReformOfKind(int kind) {
    // Kinds 8 and 9 are crossed against the world's numbering here and again in PostReformLevel;
    // both places must agree, or the reform scored would not be the one introduced.
    if (kind == 8) return kReformUnemploymentSubsidies;
    if (kind == 9) return kReformHealthCare;
    return kind;
}

int CurrentLevel(const CCountry& c, int kind) {
    switch (kind) {
    case 0: return c.votingRights;
    case 1: return c.pressRights;
    case 2: return c.politicalParties;
    case 3: return c.tradeUnions;
    case 4: return c.publicMeetings ? 1 : 0;
    case 5: return c.maximumWorkhours;
    case 6: return c.welfare[WELFARE_MINIMUM_WAGES];
    case 7: return c.welfare[WELFARE_SAFETY_REGULATIONS];
    case 8: return c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES];
    case 9: return c.welfare[WELFARE_HEALTH_CARE];
    case 10: return c.welfare[WELFARE_PENSION_FUNDS];
    default: return -1;
    }
}

} // namespace

const CReform* GetReformRecord(int kind, int level) {
    if (kind < 0 || kind >= kReformCount) return nullptr;
    return GetReformLevel(ReformOfKind(kind), level);
}

const CReform* GetCurrentReformRecord(const CCountry& c, int kind) {
    if (kind < 0 || kind >= kReformCount) return nullptr;
    return GetReformRecord(kind, CurrentLevel(c, kind));
}

// Scores one option and, if it beats reformPlanScore, writes it into the country's plan. The
// caller must reset the plan and its score first, since the comparison runs against whatever they
// hold.
void EvaluateReformOption(CCountry& c, int kind, int level, const float* weights) {
    const CReform* q = GetReformRecord(kind, level);
    const CReform* r = GetCurrentReformRecord(c, kind);
    if (!q || q == r) return;
    if (r && q->id < r->id) return;
    if (q->id < 0 || q->id >= kReformLevelCount || level < 0 || level >= 5) return;
    float x = 0.0f;
    for (int t = 0; t < kPopTypeCount; ++t)
        x -= ReformEffectsTable[q->id][t];
    // Effects that sum to -6 make x = 6: a monthly factor of 2 turns it into 3, no monthly factor
    // into 0.06. With weight 1 and a plurality of 0.53 the first scores 3 * 0.5 = 1.5.
    if (q->monthlyFactor != 0.0f)
        x /= q->monthlyFactor;
    else
        x *= 0.01f;
    const float score = x * weights[level] * (c.plurality - 0.03f);
    SAIEconomyState& s = c.aiEconomy;
    if (score > s.reformPlanScore) {
        s.reformPlan = q;
        s.reformPlanKind = kind;
        s.reformPlanLevel = level;
        s.reformPlanScore = score;
    }
}

void PostReformLevel(CCountry& c, int kind, int level) {
    switch (kind) {
    case 0: c.PostSetPoliticalReform0(level); break;
    case 1: c.PostSetPoliticalReform1(level); break;
    case 2: c.PostSetPoliticalReform2(level); break;
    case 3: c.PostSetPoliticalReform3(level); break;
    case 4: c.PostSetPoliticalReform4(level > 0 ? 1 : 0); break;
    case 5: c.PostSetSocialReform0(level); break;
    case 6: c.PostSetSocialReform1(level); break;
    case 7: c.PostSetSocialReform2(level); break;
    case 8: c.PostSetSocialReform4(level); break;
    case 9: c.PostSetSocialReform3(level); break;
    case 10: c.PostSetSocialReform5(level); break;
    default: break;
    }
}

void AIReforms(CCountry& c) {
    const CLedger* ledger = c.ledger;
    if (!ledger || !(ledger->GetYearIncome() * 0.25f > ledger->yearExpense[4])) return;
    SAIEconomyState& s = c.aiEconomy;
    if (s.reformPlan) {
        const float cost = s.reformPlan->OneTimeCost(c.GetIndex());
        // The cost is added to the required cash on each call that finds a plan waiting; a cost
        // that is not finite would spoil that sum.
        if (std::isfinite(cost)) s.goodsRequired.cash += cost;
        if (c.cash >= cost) {
            AIEconomyTrace("REFORMB: %s introduces reform (%d %d)\n", c.GetName(), s.reformPlanKind,
                           s.reformPlanLevel);
            PostReformLevel(c, s.reformPlanKind, s.reformPlanLevel);
            s.reformPlan = nullptr;
        }
        return;
    }
    if (!Staggered(c, 30) || c.primitive) return;
    s.reformPlan = nullptr;
    // The score must be back at 0 before EvaluateReformOption runs; an older, higher score would
    // shut out the new options.
    s.reformPlanScore = 0.0f;
    s.reformPlanKind = 0;
    s.reformPlanLevel = 0;
    float lower = 0.0f, upper = 0.0f;
    for (int t = 4; t <= 8; ++t)
        lower += c.militancyByType[t];
    for (int t = 0; t <= 3; ++t)
        upper += c.militancyByType[t];
    lower *= 0.2f;
    upper *= 0.25f;
    // Reform is planned when the lower types' average militancy is above 4 and either near the
    // upper's or at least 7: 5 against 6 passes since 6.25 >= 6, 7 against 10 passes by the second
    // test, 4 never does.
    if ((lower * 1.25f >= upper || lower >= 7.0f) && lower > 4.0f) {
        const SAIEconomyPrefs& prefs = AIPrefsFor(c);
        for (int kind = 0; kind < kReformCount; ++kind) {
            const int levels = kind == 0 || kind == 3 ? 4 : kind == 1 || kind == 2 ? 3 : kind == 4 ? 2 : 5;
            for (int level = 0; level < levels; ++level)
                EvaluateReformOption(c, kind, level, prefs.reformWeights[kind]);
        }
    }
    AIEconomyTrace("REFORMW: %s wants to do reform (%d %d)\n", c.GetName(), s.reformPlanKind, s.reformPlanLevel);
}

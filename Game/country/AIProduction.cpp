// The computer economy's production decisions and the player automation
// that shares them: factories frozen and reopened, workers released and
// assigned, convoys, leaders, research, resource-building expansion and the
// three construction focuses. Each decision posts a request; nothing here
// changes shared state directly.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Services.h"
#include "country/AIEconomy.h"
#include "country/AIEconomyStages.h"
#include "country/AIPrefsQuery.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/EconomyMisc.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopAccess.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceProject.h"
#include "world/State.h"
#include "world/Technology.h"
#include "world/WorldMarket.h"

namespace {

constexpr int kFirstFactoryType = 20;
constexpr int kLastFactoryType = 49;
constexpr int kMachinePartsFactory = 33;
constexpr int kGoodCoal = 13;
constexpr int kNoType = SAIEconomyState::kNoFactory;
constexpr int kWorkersPerLevel = 5;
// A divisor that is zero (no world production ratio, no world supply) is
// taken as this floor, so that every score stays finite.
constexpr float kDivisorFloor = 0.01f;

// a.IsAfter(b), compared here field by field: the resource buildings' walk
// asks it for every building with room.
bool Later(const CDate& a, const CDate& b) {
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
}

// Guards a divisor and does not round: 0.5 stays 0.5, while 0, a negative number and NaN all
// become 0.01.
float Floor(float divisor) {
    return std::isfinite(divisor) && divisor > kDivisorFloor ? divisor : kDivisorFloor;
}

bool ValidGood(int g) {
    return g >= 0 && g < CPrice::kGoods;
}

int OutputGoodOf(const CBuilding& b) {
    if (b.type >= 0 && b.type < kFirstFactoryType) {
        const CProvince* p = FindProvince(b.location);
        return p ? p->goods : 0;
    }
    return b.type >= 0 && b.type < kBuildingTypeCount ? FactoryOutputGood[b.type] : 0;
}

const char* BuildingName(int type) {
    const char* name = BuildingTypeName(type);
    return name ? name : "";
}

const char* ProvinceName(int id) {
    const CProvince* p = FindProvince(id);
    return p ? p->GetName() : "";
}

// -1 stands for no ruling party; it equals none of the policies tested here, so a caller that
// needs a party has to ask for one as well, as HandlePendingFactory does.
int EconomicPolicy(const CCountry& c) {
    const CParty* party = popsupport::RulingParty(c);
    return party ? party->economicPolicy : -1;
}

bool Staffed(const CBuilding& b) {
    return static_cast<float>(b.GetWorkerCount()) >= kWorkersPerLevel * b.level;
}

// The building of the type in the state, or null.
CBuilding* FindInState(const CState& state, int type) {
    for (CBuilding* b : state.factories)
        if (b->type == type) return b;
    return nullptr;
}

// One more level may be bought now (cash included).
bool MayExpand(const CCountry& c, const CBuilding& b) {
    if (b.level >= CBuilding::kMaxLevel || !c.CanUseBuilding(b)) return false;
    CPrice cost;
    GetBuildingExpansionCost(cost, b.type, c);
    return cost.IsAffordable(c, true);
}

// The building type producing a good: a factory type, or -1 when only
// resource buildings do.
int FactoryTypeProducing(int good) {
    for (int t = kFirstFactoryType; t <= kLastFactoryType; ++t)
        if (FactoryOutputGood[t] == good) return t;
    return -1;
}

float WorldSupply(int good) {
    const CWorldMarket* m = GetWorldMarket();
    return m && ValidGood(good) ? m->supply[good] : 0.0f;
}

float WorldDemand(int good) {
    const CWorldMarket* m = GetWorldMarket();
    return m && ValidGood(good) ? m->demand[good] : 0.0f;
}

float WorldPrice(int good) {
    const CWorldMarket* m = GetWorldMarket();
    return m && ValidGood(good) ? m->GetPrice(good) : 0.0f;
}

bool IsMilitaryGood(int g) {
    return ValidGood(g) && UnitGoods[g];
}

bool IsConstructionGood(int g) {
    return ValidGood(g) && ConstructionGoods[g];
}

} // namespace

// ---- Factories and workers

float FactoryLossTolerance(const CCountry& c, const CBuilding& b) {
    // The answer is the daily profit below which AIFreezeFactories closes the factory, so a more
    // negative number means more patience. A building without a valid good gets the plain -1.
    const SAIEconomyState& s = c.aiEconomy;
    const int g = OutputGoodOf(b);
    if (!ValidGood(g)) return -1.0f;
    float t = -1.0f;
    if (IsMilitaryGood(g)) t = -100.0f;
    if (IsConstructionGood(g)) t = -20.0f;
    const float output = s.goodsOutput.goods[g];
    // Patience is scaled by the factory's share of the country's output: 2 of 10 units of a
    // construction good give -20 * 0.2 = -4. A shortage doubles that to -8; needs of at most half
    // the output halve it to -2. With no output at all the share counts as 1.
    t *= output != 0.0f ? b.lastOutput / output : 1.0f;
    if (output < s.goodsRequired.goods[g])
        t *= 2.0f;
    else if (s.goodsRequired.goods[g] <= output * 0.5f)
        t *= 0.5f;
    return t;
}

// Goes through the factories on the country's stagger day. A frozen one reopens only at an
// estimated profit above 1, while a running one closes only below its loss tolerance, and the gap
// keeps a factory near break-even from switching back and forth.
void AIFreezeFactories(CCountry& c) {
    if (!IsStaggerDay(c)) return;
    SAIEconomyState& s = c.aiEconomy;
    for (CState* state : c.states) {
        if (state->IsEmpty()) continue;
        CProvince* first = state->GetFirstProvince();
        for (CBuilding* b : state->factories) {
            const int g = OutputGoodOf(*b);
            if (!ValidGood(g)) continue;
            const float t = FactoryLossTolerance(c, *b);
            if (b->frozen) {
                if (b->EstimateProfit(c, first) > 1.0f) {
                    c.PostReopenFactory(*b);
                    AIEconomyTrace("AUTO_FREEZE_0: %s unfreeze a %s in %s\n", c.GetName(), BuildingName(b->type),
                                   first ? first->GetName() : "");
                }
            } else if (b->GetDailyProfit() < t) {
                c.PostCloseFactory(*b);
                // Taken off at once, so the next factory of the same good is judged against what
                // remains: of two making 5 each, the second now holds the whole output instead of
                // half, and its share doubles.
                s.goodsOutput.goods[g] -= b->lastOutput;
                AIEconomyTrace("AUTO_FREEZE_1: %s freeze a %s in %s\n", c.GetName(), BuildingName(b->type),
                               first ? first->GetName() : "");
            }
        }
    }
}

void AIReleaseWorkers(CCountry& c) {
    if (!IsStaggerDay(c)) return;
    // Every machine applies the release: one request per worker. A request
    // can be carried out at once, taking the worker off the list, so the
    // workers are gathered before any is posted.
    std::vector<std::pair<const CBuilding*, const CPop*>> release;
    for (const CState* state : c.states) {
        if (state->factories.GetCount() <= 1) continue;
        for (const CBuilding* b : state->factories)
            for (const CPop* pop : b->workers) release.emplace_back(b, pop);
    }
    for (const auto& [b, pop] : release) c.PostRemoveFactoryWorkers(*b, pop);
}

void AutoAssignFactoryWorkers(CCountry& c) {
    const bool alone = !IsMultiplayerWithOthers();
    for (CState* state : c.states)
        if (state->unemployed > 0.0f) state->AssignWorkers(alone);
}

void AutoAssignRGOWorkers(CCountry& c) {
    // Every machine applies the additions: one request per worker.
    // A pop with an employer is never taken: while the pops answer for
    // themselves, the building is not asked about one.
    const bool ownEmployers = PopAccess().employer == &popaccess::Employer;
    // With the pops' own types as well, the building's answer is known
    // before the walk: it takes no pop while frozen, while it has no room
    // (room only shrinks as workers come), or while under construction
    // below level 2; otherwise only a pop of a type it accepts.
    const bool ownTypes = ownEmployers && PopAccess().type == &popaccess::Type;
    // The date CBuilding::IsUnderConstruction compares with, read once.
    const CDate* now = HookCurrentDate();
    const CDate today = now ? *now : CDate();
    for (int id : OwnedProvinceIds(c)) {
        CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding) continue;
        const CBuilding& b = *p->resourceBuilding;
        int workers = b.GetWorkerCount();
        const bool resource = ownTypes && !IsFactoryType(b.type);
        if (resource) {
            if (b.frozen || static_cast<float>(workers) >= kWorkersPerLevel * b.level) continue;
            const bool underConstruction = Later(b.completionDate, today);
            // The level under construction offers no room yet: level 3 then takes 10 workers, not
            // 15.
            const int room = static_cast<int>(b.level) - (underConstruction ? 1 : 0);
            if ((underConstruction && b.level < 2.0f) || workers >= kWorkersPerLevel * room) continue;
        }
        // The count only moves with a request, so the room is asked again
        // only after one.
        if (static_cast<float>(workers) >= kWorkersPerLevel * b.level) continue;
        // Besides slaves, a farm takes farmers and a mine labourers.
        const int worker = IsFarmType(b.type) ? kPopFarmers : kPopLabourers;
        // The province's kept counts tell when no such pop is free.
        if (resource && !HasPopWithoutEmployer(*p, (std::uint32_t{1} << kPopSlaves) |
                                                       (std::uint32_t{1} << worker)))
            continue;
        for (CPop* pop : p->pops) {
            if (ownEmployers && pop->employer) continue;
            if (resource && pop->type != kPopSlaves && pop->type != worker) continue;
            if (!b.CanEmploy(pop)) continue;
            c.PostAddFactoryWorkers(b, pop);
            // Counted here, because a posted request may be carried out at once or later; the loop
            // must stop at the limit in both cases.
            ++workers;
            if (static_cast<float>(workers) >= kWorkersPerLevel * b.level) break;
        }
    }
}

// ---- Convoys and leaders

void AutoBuildConvoys(CCountry& c) {
    int need = static_cast<int>(static_cast<float>(c.CountConvoyNeed()));
    // War adds five percent, rounded down, and one more: a need of 40 becomes 43.
    if (c.IsAtWar()) need = need * 105 / 100 + 1;
    const int have = static_cast<int>(c.clipperConvoys + c.steamerConvoys);
    const int e = need - have;
    if (e > 0) {
        // Clippers in stock go first and steamers fill the rest: lacking 5, with 3 clippers and 4
        // steamers in stock, it asks for 3 and 2. The stock's fraction is cut off, so only whole
        // convoys are asked for.
        const int a = std::min(e, static_cast<int>(c.stock[kGoodsClipperConvoy]));
        const int b = e - a > 0 ? std::min(e - a, static_cast<int>(c.stock[kGoodsSteamerConvoy])) : 0;
        if (a > 0 || b > 0) c.PostBuildConvoys(static_cast<float>(b), static_cast<float>(a));
    } else if (e < 0) {
        // A surplus is given back through the same command with negative counts, steamers before
        // clippers and never more than the country has.
        const int steamers = std::min(-e, static_cast<int>(c.steamerConvoys));
        const int clippers = std::min(-e - steamers, static_cast<int>(c.clipperConvoys));
        if (steamers > 0 || clippers > 0)
            c.PostBuildConvoys(-static_cast<float>(steamers), -static_cast<float>(clippers));
    }
}

// Requests leaders for the armies and fleets that would still lack one after the free leaders are
// shared out.
void AutoCreateLeaders(CCountry& c) {
    int armies = 0, fleets = 0;
    for (const CUnit* u : c.units) {
        if (u->DivisionCount() == 0 || u->assignedLeader) continue;
        if (u->IsNavy())
            ++fleets;
        else
            ++armies;
    }
    for (const CLeader* l : c.leaders) {
        // A leader with an effect total of -5 or worse does not count as free, just as
        // AutoAssignLeaders passes it over; otherwise a unit would wait for a leader it never
        // gets.
        if (!l || l->GetUnit() || !(l->EffectTotal() > -5.0f)) continue;
        if (l->kind == LEADER_ADMIRAL)
            --fleets;
        else
            --armies;
    }
    // A local purse: the requests may not have been carried out yet, so the loop itself subtracts
    // each cost and never asks for more than the country can pay.
    float leadership = c.leadership;
    const float cost = Economy().leader;
    while ((armies > 0 || fleets > 0) && leadership >= cost) {
        // The larger shortage is served first and a tie goes to the admiral: 2 armies and 1 fleet
        // give general, admiral, general. The larger count is above 0 whenever the loop runs, so a
        // surplus on one side never uses up leadership.
        const bool general = fleets < armies;
        c.PostNewLeaderRequest(general ? 1 : 0);
        leadership -= cost;
        if (general)
            --armies;
        else
            --fleets;
    }
}

void AutoAssignLeaders(CCountry& c) {
    std::vector<const CLeader*> taken;
    for (CUnit* u : c.units) {
        if (!u || u->owner != &c) continue;
        if (!u->assignedLeader && u->DivisionCount() > 0) {
            const int kind = u->IsNavy() ? LEADER_ADMIRAL : LEADER_GENERAL;
            for (const CLeader* l : c.leaders) {
                if (!l || l->GetUnit() || l->kind != kind || !(l->EffectTotal() > -5.0f)) continue;
                // A leader just requested may not show its unit yet, so the list keeps it from
                // being given to two units in one call.
                if (std::find(taken.begin(), taken.end(), l) != taken.end()) continue;
                taken.push_back(l);
                c.PostAssignLeader(u->GetId(), l->GetId());
                break;
            }
        } else if (u->assignedLeader && u->DivisionCount() == 0) {
            c.PostAssignLeader(u->GetId(), kNullId);
        }
    }
}

// ---- Research and resource buildings

void AIResearch(CCountry& c) {
    if (!c.researchProjects.IsEmpty()) return;
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    float divisor = 1.0f;
    float best = 0.0f;
    CTechnology* choice = nullptr;
    for (int category = 0; category < kTechCategoryCount; ++category) {
        if (category == 1 && c.homePorts < 1 && GameRandom() % 100 > 5) divisor = 100.0f;
        const CTechCategory* cat = GetTechCategory(category);
        if (!cat) continue;
        std::unique_ptr<CList<CTechnology*>> offered(CollectTechApps(*cat, c, false));
        if (!offered) continue;
        for (CTechnology* t : *offered) {
            if (!t) continue;
            const float r = static_cast<float>(GameRandom() % 5 + 1);
            bool listed = false;
            const float weight = prefs.TechWeight(t->GetId().id, listed);
            // The roll is 1 to 5. A listed weight of 1 lifts it to 101 to 105, ahead of an
            // unlisted technology at equal category weight; a weight of -1 drops it to -99 to -95,
            // behind the unlisted ones.
            const float e = listed ? r + 100.0f * weight : r;
            const float score = e * prefs.researchWeights[category] / divisor;
            // The first technology is taken whatever its score, so research still starts when
            // every score is 0 or negative.
            if (!choice || score > best) {
                best = score;
                choice = t;
            }
        }
    }
    if (!choice) return;
    c.PostStartResearch(choice->GetId(), 0);
    AIEconomyTrace("RESEARCH: %s starts researching %s\n", c.GetName(), choice->GetName());
}

// Alternates between two kinds of days. One day in fifteen, by the country's index, it lists the
// provinces worth expanding and returns; on the others it expands at most one from that list, the
// best it may expand and pay for.
void AIExpandRGO(CCountry& c) {
    if (c.primitive) return;
    SAIEconomyState& s = c.aiEconomy;
    const CDate today = EconomyToday();
    if (today.day % 15 == c.GetIndex() % 15) {
        s.rgoCandidates.clear();
        for (int id : c.ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->resourceBuilding || !Staffed(*p->resourceBuilding)) continue;
            int idle = 0;
            for (const CPop* pop : p->pops)
                if (pop && !pop->employer && p->resourceBuilding->AcceptsPopType(pop)) ++idle;
            // An amount of 20 and 3 idle pops score 20 * 3 * 0.05 = 3.
            if (idle > 0)
                s.rgoCandidates.push_back({id, static_cast<float>(p->amount) * static_cast<float>(idle) * 0.05f});
        }
        return;
    }
    int best = -1;
    for (int i = 0; i < static_cast<int>(s.rgoCandidates.size()); ++i) {
        const CProvince* p = FindProvince(s.rgoCandidates[i].province);
        // The list can be two weeks old, so the province, its owner and the means to pay are
        // checked afresh.
        if (!p || !p->resourceBuilding || p->owner != &c || !MayExpand(c, *p->resourceBuilding)) continue;
        if (best < 0 || s.rgoCandidates[i].score > s.rgoCandidates[best].score) best = i;
    }
    if (best < 0) return;
    const CProvince* p = FindProvince(s.rgoCandidates[best].province);
    c.PostExpandBuilding(*p->resourceBuilding);
    AIEconomyTrace("EXPANDRGO: %s expands their rgo in %s\n", c.GetName(), p->GetName());
    // Dropped so that one listing expands a province at most once. Entries not yet affordable stay
    // for the coming days.
    s.rgoCandidates.erase(s.rgoCandidates.begin() + best);
}

// ---- Factories

namespace {

// The pending factory may be started now: an expansion of the state's
// building of the type, or a new building, paid with cash.
bool CanStartPending(const CCountry& c, int type, int provinceId, CBuilding** existing) {
    const CProvince* p = FindProvince(provinceId);
    *existing = nullptr;
    if (!p || p->owner != &c || !p->state) return false;
    if (CBuilding* b = FindInState(*p->state, type)) {
        *existing = b;
        return MayExpand(c, *b);
    }
    return c.CanPlaceBuildingType(type, provinceId) && c.CanAffordBuilding(type, provinceId, true);
}

// Step 1: the pending factory. Answers whether a pending one was handled
// (started or kept).
bool HandlePendingFactory(CCountry& c) {
    SAIEconomyState& s = c.aiEconomy;
    if (s.pendingFactoryType == kNoType) return false;
    CBuilding* existing = nullptr;
    // True also while the factory cannot be started yet: the caller then makes no new choice and
    // the pending one stays.
    if (!CanStartPending(c, s.pendingFactoryType, s.pendingFactoryProvince, &existing)) return true;
    const int type = s.pendingFactoryType;
    if (type >= 0 && type < kBuildingTypeCount) Globals().buildingTotals[type] += 1.0f;
    if (s.economyMode == kFocusFactories) s.economyMode = kFocusNone;
    const char* where = ProvinceName(s.pendingFactoryProvince);
    if (existing) {
        c.PostExpandBuilding(*existing);
        AIEconomyTrace("FACTORYB: %s expands a %s in %s\n", c.GetName(), BuildingName(type), where);
    } else if (popsupport::RulingParty(c) && EconomicPolicy(c) != 1) {
        // Only a new building is bound by the party: without a ruling one, or under economic
        // policy 1, nothing is posted and the pending factory is dropped below. An expansion goes
        // out regardless.
        c.PostBuildFactory(type, s.pendingFactoryProvince, 0);
        AIEconomyTrace("FACTORYB: %s builds a %s in %s\n", c.GetName(), BuildingName(type), where);
    }
    s.pendingFactoryType = kNoType;
    s.pendingFactoryProvince = 0;
    return true;
}

// Rates a factory type by how well its inputs are supplied, how much its output is needed and
// priced, and how many the country already has or is building, with a small random share.
// AIBuildFactories picks the highest score.
float FactoryScore(const CCountry& c, const SAIEconomyPrefs& prefs, int type, const CPrice& need, const CPrice& surplus) {
    const SAIEconomyState& s = c.aiEconomy;
    const CGlobals& world = Globals();
    const float w = world.buildingTotals[type] + 1.0f;
    float sum = 0.0f;
    bool ok = true;
    const std::vector<FactoryInput>& inputs = FactoryInputList[type];
    for (const FactoryInput& in : inputs) {
        const int g = in.good;
        if (!ValidGood(g)) continue;
        // An output of 3 with a surplus of 1 adds 4, and the surplus another 20, so inputs the
        // country has to spare outweigh those it uses itself.
        sum += s.goodsOutput.goods[g] + surplus.goods[g];
        if (surplus.goods[g] > 0.0f) sum += 20.0f * surplus.goods[g];
        // A good the country hardly makes must come from the world. If supply there exceeds demand
        // by less than 0.3, a million is taken off, which in practice puts the type behind the
        // others.
        if (s.goodsOutput.goods[g] < 0.5f) {
            const float d = WorldSupply(g) - WorldDemand(g);
            sum += d;
            if (d < 0.3f) sum -= 1000000.0f;
        }
        // For a scarce input, asks whether its producers could feed one more factory of this type.
        // Ten producers at efficiency 1, with 2 units used per factory, serve 5; with five already
        // standing w is 6 and the test fails.
        if (world.productionRatio[g] < 0.5f) {
            const float amount = Floor(in.amount);
            const int u = FactoryTypeProducing(g);
            if (u >= 0) {
                if (world.buildingTotals[u] / amount * FactoryEfficiency[u] < w) ok = false;
            } else if (world.worldProduction[g] / amount < w) {
                ok = false;
            }
        }
    }
    if (!inputs.empty()) sum /= static_cast<float>(inputs.size());
    const int o = FactoryOutputGood[type];
    if (!ValidGood(o)) return -999999.0f;
    const float under = static_cast<float>(c.buildingsUnderConstruction[type]);
    const float price = WorldPrice(o);
    // The roll of 0 to 49 varies the choice between types of similar worth. Every three under
    // construction cancel one unit of need.
    const float base = static_cast<float>(GameRandom() % 50) + (need.goods[o] + 1.0f - under / 3.0f) * price + sum +
                       10.0f * need.goods[o];
    const float levels = static_cast<float>(c.buildingLevels[type]) + 1.0f;
    // A base of 300 with weight 1, levels = 2, one under construction, a supply of 10 and a ratio
    // of 1 gives 150 - 500 + 50 = -300: a single unfinished factory weighs heavily against the
    // type.
    float score = (base * prefs.factoryWeights[type] / levels - 500.0f * under + 500.0f / Floor(WorldSupply(o))) /
                  Floor(world.productionRatio[o]);
    // A positive score is raised until the levels catch up with the states: 6 states and levels =
    // 2 triple it.
    if (IsConstructionGood(o)) score *= static_cast<float>(c.states.GetCount()) / levels;
    if (!ok) score *= 0.0001f;
    return std::isfinite(score) ? score : -999999.0f;
}

bool HasOperating(const CCountry& c, int type) {
    for (const CState* state : c.states)
        for (const CBuilding* b : state->factories)
            if (b->type == type && b->IsOperating()) return true;
    return false;
}

} // namespace

// Keeps one factory pending at a time. A pending one comes first; only without one does it score
// the allowed types, look for a state and record the choice as pending, which the second pass then
// tries to start.
void AIBuildFactories(CCountry& c) {
    if (c.primitive) return;
    if (!(Globals().worldProduction[kGoodCoal] > 0.0f)) return;
    if (EconomicPolicy(c) == 0) return;
    SAIEconomyState& s = c.aiEconomy;
    // A new choice is followed at once by a second pass that starts it.
    for (int pass = 0; pass < 2; ++pass) {
        if (HandlePendingFactory(c)) {
            if (pass == 1) AIEconomyTrace("FACTORYW: Done\n");
            return;
        }
        if (pass == 1) return;
        int building = 0;
        for (int n : c.buildingsUnderConstruction)
            building += n;
        // With 4 states, 4 factories under construction still allow another and 5 do not.
        if (building > c.states.GetCount()) {
            AIEconomyTrace("FACTORYS: %s is already building %d factories, and will put new ones on hold.\n",
                           c.GetName(), building);
            if (s.economyMode == kFocusFactories) s.economyMode = kFocusNone;
            return;
        }
        CPrice need = s.goodsRequired;
        for (int t = 0; t < kPopTypeCount; ++t)
            need.MaxGoods(LifeNeeds[t]);
        const CPrice surplus = s.goodsOutput - s.goodsRequired;
        const SAIEconomyPrefs& prefs = AIPrefsFor(c);
        float best = -999999.0f;
        int choice = kNoType;
        for (int t = kFirstFactoryType; t <= kLastFactoryType; ++t) {
            if (!c.allowedBuildings[t]) continue;
            const float score = FactoryScore(c, prefs, t, need, surplus);
            if (score > best) {
                best = score;
                choice = t;
            }
        }
        // Replaces the best score: until a machine parts factory operates, that type comes first
        // wherever it is allowed.
        if (!HasOperating(c, kMachinePartsFactory) && c.allowedBuildings[kMachinePartsFactory])
            choice = kMachinePartsFactory;
        bool placed = false;
        if (choice != kNoType) {
            for (const CState* state : c.states) {
                float workers = 0.0f, capacity = 0.0f;
                int under = 0;
                for (const CBuilding* b : state->factories) {
                    workers += static_cast<float>(b->GetWorkerCount());
                    capacity += kWorkersPerLevel * b->level;
                    if (b->IsUnderConstruction()) ++under;
                }
                const float staffing = capacity > 0.0f ? workers / capacity : 0.0f;
                // The first state that passes and can take the type is used. Each factory under
                // construction claims 5 of the unemployed, so two of them need more than 10; a
                // state staffed above 75 percent passes without any. A state without factories has
                // a staffing of 0 and needs the unemployed.
                if (!(static_cast<float>(under * 5) < state->unemployed || staffing > 0.75f)) continue;
                const int first = state->GetFirstProvinceId();
                const CBuilding* own = FindInState(*state, choice);
                if (own && own->IsOperating()) {
                    AIEconomyTrace("FACTORYW: %s expands a %s in %s\n", c.GetName(), BuildingName(choice),
                                   ProvinceName(first));
                } else if (c.CanPlaceBuildingType(choice, first)) {
                    AIEconomyTrace("FACTORYW: %s wants a %s in %s\n", c.GetName(), BuildingName(choice),
                                   ProvinceName(first));
                } else {
                    continue;
                }
                s.pendingFactoryType = choice;
                s.pendingFactoryProvince = first;
                placed = true;
                break;
            }
        }
        if (!placed) {
            if (s.economyMode == kFocusFactories) s.economyMode = kFocusNone;
            s.skipModeRoll = true;
            AIEconomyTrace("FACTORYS: %s can't find any state in which to build a factory in.\n", c.GetName());
            return;
        }
    }
}

// ---- Railroads and forts

void AIBuildRailroads(CCountry& c, bool* posted, bool forced) {
    if (c.primitive) return;
    if (!forced) {
        if (c.relationTable && c.relationTable->IsInRealWar() && c.loan > 0.0f) return;
        if (popsupport::RulingParty(c) && EconomicPolicy(c) == 0) return;
    }
    SAIEconomyState& s = c.aiEconomy;
    // As with the factories, the first pass chooses and the second starts the choice in the same
    // call, or keeps the target for a later one.
    for (int pass = 0; pass < 2; ++pass) {
        if (s.railroadTarget != 0) {
            const int target = s.railroadTarget;
            if (!c.CanBuildRailroad(target, true, forced)) {
                const CProvince* p = FindProvince(target);
                if (!p || !p->owner) s.railroadTarget = 0;
                return;
            }
            s.railroadTarget = 0;
            AIEconomyTrace("RAILROADB: %s expands railroad in %s\n", c.GetName(), ProvinceName(target));
            if (forced && posted) *posted = true;
            c.PostBuildRailroad(target, 0, forced ? 1 : 0);
            // The focus lasts while an owned province outside the colonies is below the country's
            // railroad level; once none is, it ends.
            for (int id : c.ownedProvinces) {
                const CProvince* p = FindProvince(id);
                if (p && p->state && !p->state->IsColony() && p->railroadLevel < c.railroadLevel) return;
            }
            AIEconomyTrace("RAILROADS: %s switch to maybe do something else.\n", c.GetName());
            s.economyMode = kFocusNone;
            return;
        }
        if (pass == 1) return;
        // Without a railroad level nothing qualifies: the focus ends.
        if (c.railroadLevel <= 0) {
            s.economyMode = kFocusNone;
            return;
        }
        const SAIEconomyPrefs& prefs = AIPrefsFor(c);
        const CProvinceCluster* capital = c.GetCapitalCluster();
        const float coverage = c.GetConvoyCoverage(c.CountConvoyNeed());
        float best = 0.0f;
        int choice = 0;
        for (int id : c.ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->state || p->railroadLevel >= c.railroadLevel || p->project) continue;
            const CBuilding* rgo = p->resourceBuilding;
            // Level 2 with an amount of 20 gives 2, and 3 factories make it 5; in a colony that
            // falls to 1, and in the capital's cluster a home state's 5 becomes 50.
            float v = (rgo ? rgo->level : 0.0f) * static_cast<float>(p->amount) * 0.05f +
                      static_cast<float>(p->state->factories.GetCount());
            if (p->state->IsColony()) v *= 0.2f;
            v *= capital && p->cluster == capital ? 10.0f : coverage;
            v *= SAIEconomyPrefs::WeightIn(prefs.railroadProvinces, id, 1.0f);
            // Choice 0 means none yet, so the first province that qualifies is taken even when its
            // worth is 0.
            if (choice == 0 || v > best) {
                best = v;
                choice = id;
            }
        }
        if (choice == 0) {
            s.economyMode = kFocusNone;
            return;
        }
        s.railroadTarget = choice;
        AIEconomyTrace("RAILROADW: %s wants to expands railroad in %s\n", c.GetName(), ProvinceName(choice));
    }
}

// Does one step a call: a target waits until the fort can be started, and only with no target is a
// new province chosen, to be started by a later call.
void AIBuildForts(CCountry& c) {
    if (c.primitive) return;
    SAIEconomyState& s = c.aiEconomy;
    if (s.fortTarget != 0) {
        if (c.CanBuildInProvince(kProjectFort, s.fortTarget, true, false, false)) {
            c.PostBuildInProvince(kProjectFort, s.fortTarget, 0);
            AIEconomyTrace("FORTRESSB: %s builds a fort in %s\n", c.GetName(), ProvinceName(s.fortTarget));
            s.fortTarget = 0;
            s.economyMode = kFocusNone;
        }
        return;
    }
    const CDate today = EconomyToday();
    if (today.day % 10 == c.GetIndex() % 10 || c.fortLevel <= 0) return;
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    float best = 0.0f;
    int choice = 0;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || p->landFort >= c.fortLevel || p->project) continue;
        const float pops = static_cast<float>(p->GetPopCount());
        // 12 pops with no listed weight start at 7, and two neighbours owned by fortBorders
        // countries make it 19. Each neighbouring province counts, so one country can count
        // several times.
        float v = pops - 5.0f + SAIEconomyPrefs::WeightIn(prefs.fortProvinces, id, 0.0f);
        for (int i = 0; i < p->adjacencyCount; ++i) {
            const CProvince* n = FindProvince(p->adjacency[i].neighbour);
            if (!n || !n->owner) continue;
            const int owner = n->owner->GetIndex();
            if (std::find(prefs.fortBorders.begin(), prefs.fortBorders.end(), owner) != prefs.fortBorders.end())
                v += 6.0f;
        }
        // Above the plain pop part only if a weight or a border added to it: a province with 30
        // pops and neither stays at 25 and is passed over.
        if (v > pops - 5.0f && (choice == 0 || v > best)) {
            best = v;
            choice = id;
        }
    }
    if (choice == 0) {
        s.economyMode = kFocusNone;
        return;
    }
    s.fortTarget = choice;
    AIEconomyTrace("FORTRESSW: %s wants to expands fort in %s\n", c.GetName(), ProvinceName(choice));
}

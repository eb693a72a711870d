// The garrison plan: threats, needs, the spread inside each cluster and the
// shipping of surplus armies to clusters that lack divisions.
#include "ai/AIGarrisonPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "ai/AIArmy.h"
#include "ai/AICountryOps.h"
#include "country/AIEvaluations.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "ai/AITransport.h"
#include "core/Random.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/ClusterPath.h"
#include "world/Country.h"
#include "world/LandVersion.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"
#include "world/Terrain.h"

namespace {

constexpr int kRebelIndex = 296;
// One slot for each province id from 0 up, so the arrays of needs and garrisons are indexed by the
// id itself and slot 0 goes unused by real provinces.
constexpr int kNeedSlots = kProvinceLastId + 1;

// Rounds to the nearest whole number; with the default rounding mode a half goes to the even side,
// so 2.5 gives 2 and 3.5 gives 4. The two bounds are the largest floats that still fit an int, and
// results at or past them are pinned, since converting a float outside the range of int is
// undefined.
int Round(float x) {
    const float r = std::nearbyint(x);
    if (r >= 2147483520.0f) return 2147483647;
    if (r <= -2147483520.0f) return -2147483647;
    return static_cast<int>(r);
}

bool Moving(const CUnit& u) { return !u.path.IsEmpty(); }
// A battle does not make a unit busy here: an army fighting where it stands still counts as idle.
// Code that must leave fighting armies alone has to test battle as well.
bool Idle(const CUnit& u) { return !Moving(u) && !u.retreating; }

// Province 0 stands for no place on the map, so such a unit has no cluster and matches none of
// those the plan walks.
const CProvinceCluster* ClusterOf(const CUnit& u) {
    const CProvince* p = u.province ? FindProvince(u.province) : nullptr;
    return p ? p->cluster : nullptr;
}

// The plan sorts division types into two groups, 0 and 3 here and 1 and 2 below. A type in neither
// group never makes an army mixed.
bool IsFoot(int type) { return type == 0 || type == 3; }
bool IsHorse(int type) { return type == 1 || type == 2; }

bool AllFoot(const CUnit& u) {
    // An army without divisions is not taken for a foot army, or SplitMixedArmies could choose an
    // empty one as the place to merge into.
    if (u.divisions.IsEmpty()) return false;
    for (const CDivision* d : u.divisions)
        if (!IsFoot(d->type)) return false;
    return true;
}

bool AllHorse(const CUnit& u) { return !u.divisions.IsEmpty() && u.IsAllCavalry(); }

// The land masses: provinces other than sea and lake joined by their
// adjacency records, numbered anew whenever the records change. A land
// route never leaves its land mass, so two provinces on different masses
// need no search.
int LandMassOf(int province) {
    // The numbering is kept between calls and shared by all plans. It is rebuilt in full when
    // AdjacencyVersion has moved on, so a change to the records that leaves the version alone
    // would not be noticed.
    static std::vector<int> mass;
    static unsigned version = 0;
    static bool built = false;
    // -1 means no answer, while 0 marks water and the unused slot 0. LandRouteExists trusts only
    // numbers above 0 and leaves the other cases to the search.
    if (!ProvinceArrayExists() || province < 0 || province > kProvinceLastId) return -1;
    if (!built || version != AdjacencyVersion()) {
        mass.assign(kProvinceLastId + 1, 0);
        auto walkable = [](const CProvince& p) { return p.topology != kTopologyOcean && p.topology != kTopologyLake; };
        int next = 0;
        std::vector<int> stack;
        // A flood fill with its own stack in place of recursion: the first unnumbered land
        // province opens a new mass, and everything reachable from it takes the same number before
        // the walk goes on.
        for (int id = 1; id <= kProvinceLastId; ++id) {
            if (mass[id] || !walkable(*GetProvince(id))) continue;
            mass[id] = ++next;
            stack.assign(1, id);
            while (!stack.empty()) {
                const CProvince* p = GetProvince(stack.back());
                stack.pop_back();
                for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                    const int n = p->GetAdjacency(i).neighbour;
                    // The test of mass[n] keeps a province from being pushed twice, which is also
                    // what ends the fill, since adjacencies lead back to where they came from.
                    if (n < 1 || n > kProvinceLastId || mass[n] || !walkable(*GetProvince(n))) continue;
                    mass[n] = next;
                    stack.push_back(n);
                }
            }
        }
        version = AdjacencyVersion();
        built = true;
    }
    return mass[province];
}

// The cheap tests come first. Different masses prove that there is no route, but the same mass
// does not prove that there is one, so the path finder still has the last word for this unit.
bool LandRouteExists(const CUnit& u, int from, int to) {
    if (from == to) return true;
    const int a = LandMassOf(from), b = LandMassOf(to);
    if (a > 0 && b > 0 && a != b) return false;
    CSafeLandPathFinder finder;
    return finder.Search(&u, from, to);
}

const CAIGarrisonPrefs& Prefs(const CCountry* c) {
    // The defaults are static so that the reference returned for a country without preferences
    // stays valid after the call; Run keeps its address for the whole run.
    static const CAIGarrisonPrefs kDefaults;
    const CAIPrefs* prefs = c ? AiPrefsOf(*c) : nullptr;
    return prefs ? prefs->garrison : kDefaults;
}

// std::trunc without the library's general path for the contributions of
// neighbours, which are never negative: below 2^23 the conversion through
// int drops the same fraction; zero, larger values and NaN go to std::trunc.
float TruncNonNegative(float x) {
    return x > 0.0f && x < 8388608.0f ? static_cast<float>(static_cast<int>(x)) : std::trunc(x);
}

bool Contains(const std::vector<CUnit*>& v, const CUnit* u) { return std::find(v.begin(), v.end(), u) != v.end(); }

// std::stable_sort's order without its scratch buffer for the short lists a
// cluster has: an insertion sort is stable too, so for an order that is a
// strict weak ordering both give the same list. The NaN needs that would
// break that ordering (and any long list) go to std::stable_sort.
template <class T, class Less>
void StableSortSmall(std::vector<T>& v, Less less) {
    constexpr size_t kMostInserted = 32;
    bool ordered = v.size() <= kMostInserted;
    // The element type must have a float member named need, because it is searched for NaN before
    // the insertion sort is chosen.
    for (size_t i = 0; ordered && i < v.size(); ++i) ordered = !std::isnan(v[i].need);
    if (!ordered) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    for (size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        size_t j = i;
        // The shift stops at the first element that x does not strictly precede, so equal elements
        // keep their order. Using a less-or-equal comparison here would lose the stability.
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

} // namespace

// Stops at the first division that completes the pair. An empty army, or one whose divisions all
// fall in one group, is not mixed.
bool AIIsMixedArmy(const CUnit& army) {
    bool foot = false, horse = false;
    for (const CDivision* d : army.divisions) {
        foot = foot || IsFoot(d->type);
        horse = horse || IsHorse(d->type);
        if (foot && horse) return true;
    }
    return false;
}

// Working lists of Run, kept between runs so that their memory is reused. Their contents mean
// nothing from one run to the next: Run clears each list before filling it.
struct CAIGarrisonPlan::SRunLists {
    // A positive lack is the number of divisions the cluster is short of, a negative one the
    // number it can give away. Shipping raises the lack of the giving cluster towards 0.
    struct SLack {
        CProvinceCluster* cluster;
        int lack;
    };
    // The cluster is stored with the army because the lack to be charged is that of the place
    // where it was found to be spare.
    struct SSurplus {
        CUnit* army;
        CProvinceCluster* from;
    };
    // The garrison is a copy made when the need was worked out and serves only to order equal
    // needs; the spread reads the live count in m_Garrison.
    struct SNeedy {
        int province;
        float need;
        int garrison;
    };
    std::vector<CProvinceCluster*> gone, fronts, process;
    std::vector<SLack> lacks;
    std::vector<SSurplus> surplus;
    // A cluster's, from one cluster to the next.
    std::vector<CUnit*> armies;
    std::vector<const CDivision*> incoming;
    std::vector<SNeedy> needy;
    std::vector<CUnit*> sent;
    // One flag for each non-null province of the cluster, in the cluster's order. Whoever reads it
    // must skip null provinces in the same way, or the flags slip out of step.
    std::vector<unsigned char> colonial;
};

// A threat slot of -1 means that the country has no entry in m_Threats. m_Listed is all zero
// except while Run spreads the armies of one cluster.
CAIGarrisonPlan::CAIGarrisonPlan(CAIAgent* parent)
    : CAIPlan(parent), m_ThreatSlot(kCountryCount, -1), m_Need(kNeedSlots, 0.0f),
      m_Garrison(kNeedSlots, 0), m_Listed(kNeedSlots, 0.0f) {}

// Defined here because m_RunLists is a unique_ptr to SRunLists, which is complete only in this
// source file; deleting it needs the full type.
CAIGarrisonPlan::~CAIGarrisonPlan() = default;

CAIKing* CAIGarrisonPlan::King() const {
    return AIKingAbove(m_Parent);
}

// Gives the value stored by the last calculation and works nothing out. Run and ProvinceNeed
// refresh it, so it may lag behind the present state of the map.
float CAIGarrisonPlan::GetNeed(int province) const {
    return province >= 0 && province < kNeedSlots ? m_Need[province] : 0.0f;
}

// The count of the last run, lowered by Run as it orders divisions away; armies that move
// afterwards do not change it.
int CAIGarrisonPlan::GetGarrison(int province) const {
    return province >= 0 && province < kNeedSlots ? m_Garrison[province] : 0;
}

void CAIGarrisonPlan::Start() {
    CAIPlan::Start();
    m_Priority = 100.0f;
    // The random part varies the delay, so plans started at the same moment need not all run at
    // the same moment.
    AIPostTimer(this, 1 + GameRandom() % 3, 0);
}

void CAIGarrisonPlan::Tick(int) {
    if (m_Started && m_Owner && !HasHumanMilitaryControl(m_Owner)) Run();
    // The next timer is posted whether or not the plan ran. Without that, a spell of human
    // military control would end the plan's runs for good instead of pausing them.
    AIPostTimer(this, 4 + GameRandom() % 10, 0);
}

bool CAIGarrisonPlan::ReceiveArmy(CUnit* army) {
    if (!army) return false;
    // Remove tells whether the id was listed. Only an army that was really under way frees the
    // cluster it now stands in, so that Run may ship there again.
    if (m_ArmiesInTransit.Remove(army->GetId().id))
        if (const CProvince* p = FindProvince(army->province)) m_ClustersInTransit.Remove(p->cluster);
    TakeUnit(army);
    return true;
}

bool CAIGarrisonPlan::ReceiveFleet(CUnit* fleet) {
    TakeUnit(fleet);
    return true;
}

void CAIGarrisonPlan::TransportEnded(CAIAgent* child) {
    CAIPlan* plan = child ? child->AsPlan() : nullptr;
    // Only an ended transport of the same owner matters here; other kinds of children leave the
    // transit lists as they are.
    if (!plan || plan->GetPlanType() != AITransport::kPlanType || child->GetOwner() != m_Owner) return;
    CUnitList* armies = child->GetArmyList();
    if (!armies) return;
    const CProvince* target = plan->AsTargetPlan() ? FindProvince(plan->AsTargetPlan()->GetTarget()) : nullptr;
    for (CUnit* u : *armies) {
        if (!u) continue;
        // While a cluster is on this list Run sends it no surplus. The transport's target is freed
        // even when its armies ended up elsewhere; the cluster where a listed army now stands is
        // freed as well.
        if (target) m_ClustersInTransit.Remove(target->cluster);
        if (m_ArmiesInTransit.Remove(u->GetId().id))
            if (const CProvince* p = FindProvince(u->province)) m_ClustersInTransit.Remove(p->cluster);
    }
    // Ended children stay while the plan runs; those cancelled as the plan
    // is killed go with it.
    if (!m_Started && child->GetSupervisor() == this) RemoveChild(child);
}

void CAIGarrisonPlan::ForgetTransit(const CProvinceCluster* cluster) {
    // The pointer is only a key to look up and is not followed here, which lets Run pass clusters
    // that no longer belong to anyone. The cast merely matches the element type of the list.
    m_ClustersInTransit.Remove(const_cast<CProvinceCluster*>(cluster));
}

// At war the armies standing in the capital stay with the plan and the others go to the parent; at
// peace all are handed over. The transit lists are emptied in both cases, even without a parent.
void CAIGarrisonPlan::ReleaseArmies(bool atWar) {
    CAIAgent* king = m_Parent;
    if (atWar) {
        // The armies are gathered first because handing one over can take it out of m_Armies,
        // which must not change while it is being walked.
        std::vector<CUnit*> leaving;
        const int capital = m_Owner ? m_Owner->capital : 0;
        for (CUnit* u : m_Armies)
            if (u && u->province != capital) leaving.push_back(u);
        for (CUnit* u : leaving)
            if (king) king->ReceiveArmy(u);
    } else if (king) {
        GiveUnits(king, m_Armies);
    }
    m_ClustersInTransit.RemoveAll();
    m_ArmiesInTransit.RemoveAll();
}

// True when a land neighbour is controlled by a country at war with the owner. With requireUnits
// that neighbour must also hold at least one unit, of whatever kind or nationality.
bool CAIGarrisonPlan::BorderHasEnemy(int province, bool requireUnits) const {
    const CProvince* p = FindProvince(province);
    if (!p || !p->controller || !m_Owner) return false;
    for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
        const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
        if (!n || !n->IsLand() || !n->controller || n->controller == m_Owner) continue;
        const CRelationTable* t = n->controller->GetRelationTable();
        // The war flag is read from the neighbour's table with the owner's index, not from the
        // owner's own table.
        if (!t || !t->IsAtWarFlag(m_Owner->GetIndex())) continue;
        if (requireUnits && !(n->units && !n->units->IsEmpty())) continue;
        return true;
    }
    return false;
}

bool CAIGarrisonPlan::IsBorderGarrisoned(int country) const {
    return m_Owner && AIIsBorderGarrisoned(*m_Owner, country);
}

// Counts the provinces the owner controls that touch one controlled by the given country, and how
// many of those hold a unit. Three quarters suffice: 3 of 4 passes, 2 of 3 does not. Without a
// common border the answer is false.
bool AIIsBorderGarrisoned(const CCountry& owner, int country) {
    int bordering = 0, held = 0;
    for (int id : owner.controlledProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        bool borders = false;
        for (int k = 0; k < p->GetAdjacencyCount() && !borders; ++k) {
            const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour);
            borders = n && n->owner && n->controller && n->controller->GetIndex() == country;
        }
        if (!borders) continue;
        ++bordering;
        // Any unit standing there counts, whatever its owner and however few divisions it has.
        if (p->units && !p->units->IsEmpty()) ++held;
    }
    return bordering > 0 && static_cast<float>(held) / static_cast<float>(bordering) >= 0.75f;
}

// ---------------------------------------------------------------------------
// Threats and needs

float CAIGarrisonPlan::CountryThreat(int index) const {
    // The result grows with bad relations and relative strength, then takes additions from the
    // preferences. An unknown country, the owner itself or a plan without an owner gives 0.
    const CCountry* c = GetCountryByIndex(index);
    if (!c || !m_Owner || c == m_Owner) return 0.0f;
    const CCountry& own = *m_Owner;
    const CRelationTable* table = own.GetRelationTable();
    const CRelation* r = table ? table->Get(index) : nullptr;
    const float value = r ? r->GetValue() : 0.0f;
    // Turns relations into a base figure: a value of 200 gives 0, 0 gives 50 and -200 gives 100.
    // Without a relation record the value is taken as 0, hence 50.
    const int m = std::abs(static_cast<int>((value - 200.0f) * 0.25f));
    // Adding 100 to both scores damps the ratio between small countries and keeps a score of 0
    // from dividing by zero. With scores of 300 against 100 the ratio is 400 / 200 = 2.
    float ratio = (c->militaryScore + 100.0f) / (own.militaryScore + 100.0f);
    ratio = std::clamp(ratio, 0.15f, 4.0f);
    float t = ratio * static_cast<float>(m);
    if (c->IsGreatPower()) t *= 1.25f;
    if (c->primitive) t *= 0.5f;
    // The cap covers only the part that comes from relations and strength. What the preferences
    // add below comes on top, so the final threat can exceed 90.
    t = std::min(t, 90.0f);
    const CAIGarrisonPrefs& prefs = GarrisonPrefs();
    const bool allied = own.IsAlliedWith(index);
    if (!allied && c->borderNeighbours[own.GetIndex()]) t += static_cast<float>(prefs.claimThreat);
    if (!c->IsAI() && !allied) t += static_cast<float>(prefs.humanBorder);
    // An explicit priority works on the total so far: a value of 0 or less wipes the threat out, a
    // positive one is a lower bound. A threat of 30 with a priority of 60 becomes 60, a threat of
    // 75 stays 75.
    for (const CountryValue& v : prefs.countryPriorities) {
        if (v.country != index) continue;
        if (v.value <= 0) t = 0.0f;
        else t = std::max(t, static_cast<float>(v.value));
    }
    // Preferences may subtract as well as add, so the total is kept from going below 0.
    return std::max(t, 0.0f);
}

const CAIGarrisonPrefs& CAIGarrisonPlan::GarrisonPrefs() const {
    // During a run the pointer set by Run answers at once; at other times, as when the King asks
    // for an army, the preferences are looked up.
    return m_RunPrefs ? *m_RunPrefs : Prefs(m_Owner);
}

CAIGarrisonPlan::SThreat* CAIGarrisonPlan::FindThreat(int country) {
    if (country < 0 || country >= kCountryCount) return nullptr;
    const int slot = m_ThreatSlot[static_cast<size_t>(country)];
    // The pointer leads into m_Threats and holds only until BuildNeighbourThreats fills that list
    // again. A country that does not border the owner gives null.
    return slot >= 0 ? &m_Threats[static_cast<size_t>(slot)] : nullptr;
}

// Counts contacts, not provinces: one owned province touching two provinces of the same neighbour
// adds 2. Ownership decides on both sides, not control. The slots must all be -1 on entry, which
// BuildNeighbourThreats sees to.
void CAIGarrisonPlan::CountBorders() {
    m_Borders.clear();
    // The owner and the two versions record what the counts were made from; BuildNeighbourThreats
    // compares them to decide whether a recount is due.
    m_BordersOf = m_Owner;
    m_BordersOwners = ProvinceOwnerVersion();
    m_BordersAdjacency = AdjacencyVersion();
    if (!m_Owner) return;
    // The slots of the threats serve as the index of the counts meanwhile.
    for (int id : m_Owner->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
            if (!n || !n->owner || n->owner == m_Owner) continue;
            const int c = n->owner->GetIndex();
            const bool indexed = c >= 0 && c < kCountryCount;
            if (indexed && m_ThreatSlot[static_cast<size_t>(c)] >= 0) {
                ++m_Borders[static_cast<size_t>(m_ThreatSlot[static_cast<size_t>(c)])].borders;
                continue;
            }
            if (indexed) m_ThreatSlot[static_cast<size_t>(c)] = static_cast<int>(m_Borders.size());
            m_Borders.push_back({c, 1});
        }
    }
    // The slots go back to -1, since until now they pointed into m_Borders. Left as they are,
    // FindThreat would read them as places in m_Threats.
    for (const SBorderCount& b : m_Borders)
        if (b.country >= 0 && b.country < kCountryCount) m_ThreatSlot[static_cast<size_t>(b.country)] = -1;
}

void CAIGarrisonPlan::BuildNeighbourThreats() {
    // The old slots must be reset before the list is cleared, because the list is the only record
    // of which slots are in use.
    for (const SThreat& t : m_Threats)
        if (t.country >= 0 && t.country < kCountryCount)
            m_ThreatSlot[static_cast<size_t>(t.country)] = -1;
    m_Threats.clear();
    if (!m_Owner) return;
    // Border counts are reused as long as the owner, province ownership and the adjacency records
    // are unchanged, which spares most runs the walk over all owned provinces.
    if (m_BordersOf != m_Owner || m_BordersOwners != ProvinceOwnerVersion() ||
        m_BordersAdjacency != AdjacencyVersion())
        CountBorders();
    // The threats themselves follow relations and strengths: worked out
    // afresh at every run.
    for (const SBorderCount& b : m_Borders) {
        // The slot is taken before the push, when the size of the list is still the index the new
        // entry will get.
        if (b.country >= 0 && b.country < kCountryCount)
            m_ThreatSlot[static_cast<size_t>(b.country)] = static_cast<int>(m_Threats.size());
        // The visits start at 0 in every run; NeedAt counts them up across all provinces that
        // touch this country.
        m_Threats.push_back({b.country, CountryThreat(b.country), b.borders, 0});
    }
}

// Works the need out anew, inside or outside a run. It is not a plain query: NeedAt stores the
// result in m_Need and advances the visit counts of the neighbours.
float CAIGarrisonPlan::ProvinceNeed(int province) {
    CProvince* p = FindProvince(province);
    if (!p || !m_Owner) return 0.0f;
    return NeedAt(*p, province, p->IsColonialLandFor(m_Owner));
}

// Adds up the worth of the place itself (capital, priority, occupation) and the greatest danger
// among its neighbours. The caller must make sure that there is an owner and that the province id
// fits the slots.
float CAIGarrisonPlan::NeedAt(CProvince& at, int province, bool colonial) {
    CProvince* const p = &at;
    const CCountry& own = *m_Owner;
    CAIKing* king = m_RunPrefs ? m_RunKing : King();
    const CAIGarrisonPrefs& prefs = GarrisonPrefs();
    // A province inside one of the King's fronts during a war gets neither the neighbours' threat
    // nor the war target bonus, but keeps the parts for capital, priority and occupation.
    bool covered = false;
    if (m_RunPrefs) {
        if (m_RunAtWar)
            for (const SFrontCluster& f : m_RunFronts)
                if (f.cluster == p->cluster && f.front->ContainsProvince(province)) {
                    covered = true;
                    break;
                }
    } else if (own.IsAtWar() && king) {
        // Outside a run there is no prepared list of fronts, so the same question is put to the
        // King directly.
        for (CAIFront* f : king->GetFrontList())
            if (f && f->GetCluster() == p->cluster && f->ContainsProvince(province)) {
                covered = true;
                break;
            }
    }
    float need = own.capital == province ? static_cast<float>(prefs.capital) : 0.0f;
    // The first entry for the province counts; later ones for the same province are ignored.
    for (const ProvinceValue& v : prefs.provincePriorities)
        if (v.province == province) {
            need += static_cast<float>(v.value);
            break;
        }
    if (p->occupied > 0.0f) need += 400.0f;
    float largest = 0.0f;
    bool war = false;
    // Without a King the war target reads 0, which could equal a real country index; this flag
    // keeps that from counting as a match.
    const bool warTargets = king != nullptr;
    const int warTarget = king ? king->GetWarTarget() : 0;
    for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
        const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
        if (!n || !n->owner || n->owner == m_Owner) continue;
        const int c = n->owner->GetIndex();
        // The answer a run already has is read here; the rest ask.
        const unsigned char known =
            m_RunPrefs && c >= 0 && c < kCountryCount ? m_RunNoThreat[static_cast<size_t>(c)] : 0;
        // In the run's table 0 means not asked yet, 1 no threat and 2 a possible threat. Only a 0
        // leads to the call, which then fills the table.
        if (known == 1 || (known == 0 && AddsNoThreat(*n->owner))) continue;
        float contribution = 0.0f;
        if (SThreat* it = FindThreat(c)) {
            ++it->visits;
            // Every third visit to a neighbour with a threat below 50 counts double instead of
            // adding the border length. With a threat of 40 and 6 contacts the visits give 52, 52
            // and 80, so similar provinces along one border get different needs, and the order in
            // which provinces are asked matters.
            if (it->visits % 3 == 0 && it->threat < 50.0f) {
                contribution = it->threat * 2.0f;
                if (contribution >= 100.0f) contribution = 50.0f;
            } else {
                contribution = static_cast<float>(it->borders * 2) + it->threat;
            }
        }
        // The neighbours are not summed: only the greatest contribution is kept, cut to a whole
        // number. Contributions of 52 and 31.5 leave 52.
        largest = std::max(largest, TruncNonNegative(contribution));
        if (warTargets && warTarget == c) war = true;
    }
    if (!covered) {
        need += largest;
        if (war) need += static_cast<float>(prefs.warTarget);
    }
    // Colonial land needs nothing, whatever was added above, even for a capital or a priority. The
    // zero is still stored, so an older need does not linger.
    if (colonial) need = 0.0f;
    m_Need[province] = need;
    return need;
}

// Allies and satellites of the owner are no threat. During a run the first answer for a country is
// kept; outside one it is worked out at each call, as alliances may have changed. An owner must be
// set.
bool CAIGarrisonPlan::AddsNoThreat(const CCountry& country) {
    const int c = country.GetIndex();
    const auto decide = [&] {
        if (m_Owner->IsAlliedWith(c)) return true;
        const CRelationTable* theirs = country.GetRelationTable();
        return theirs && theirs->GetSatelliteMaster() == m_Owner->GetIndex();
    };
    if (!m_RunPrefs || c < 0 || c >= kCountryCount) return decide();
    unsigned char& known = m_RunNoThreat[static_cast<size_t>(c)];
    if (known == 0) known = decide() ? 1 : 2;
    return known == 1;
}

// Gathers what will soon strengthen the cluster: land divisions in reserve located there, and
// divisions of the King's moving armies bound for it. Armies that Run sent overland are in the
// King's hands, so a later run finds them here. Earlier contents of out are dropped.
int CAIGarrisonPlan::CollectIncomingDivisions(const CProvinceCluster* cluster,
                                              std::vector<const CDivision*>& out) const {
    out.clear();
    if (!m_Owner || !cluster) return 0;
    for (const CDivision* d : m_Owner->reserveDivisions) {
        const CProvince* p = d && d->IsLand() ? FindProvince(d->location) : nullptr;
        if (p && p->cluster == cluster) out.push_back(d);
    }
    if (CAIKing* king = King())
        for (const CUnit* u : *king->GetArmyList()) {
            if (!u || !Moving(*u)) continue;
            const CProvince* p = FindProvince(u->GetDestination());
            if (!p || p->cluster != cluster) continue;
            for (const CDivision* d : u->divisions) out.push_back(d);
        }
    return static_cast<int>(out.size());
}

void CAIGarrisonPlan::CollectArmiesAt(CUnitList& out, const CUnitList& source, int province, bool includeMoving,
                                      bool ownOnly) const {
    out.RemoveAll();
    // With includeMoving off and ownOnly on, source is ignored and the units in the province are
    // read directly, keeping this plan's idle armies. In the other cases source is filtered, and
    // ownOnly has no effect of its own.
    if (includeMoving || !ownOnly) {
        for (CUnit* u : source) {
            if (!u) continue;
            if (u->province == province && Idle(*u)) out.AddTail(u);
            else if (includeMoving && Moving(*u) && u->GetDestination() == province) out.AddTail(u);
        }
        return;
    }
    const CProvince* p = FindProvince(province);
    if (!p || !p->units) return;
    for (CUnit* u : *p->units)
        if (u && u->IsArmy() && u->agent == this && u->owner == m_Owner && Idle(*u)) out.AddTail(u);
}

// ---------------------------------------------------------------------------
// Armies made and split

CUnit* CAIGarrisonPlan::NewArmyAt(int province) {
    // Returns null without an owner, for an unknown province or when no army was made; callers
    // then go on with the army they have or stop.
    if (!m_Owner || !FindProvince(province)) return nullptr;
    CUnit* army = AIPostCreateArmy(*m_Owner, province);
    if (army) TakeUnit(army);
    return army;
}

// The result comes from comparing the division count before and after, so a refused move shows as
// false. Loops that call this rely on it to end.
bool CAIGarrisonPlan::MoveLastDivision(CUnit& from, CUnit& into) {
    if (from.divisions.IsEmpty() || !m_Owner) return false;
    const int before = from.DivisionCount();
    m_Owner->PostMoveDivisionToUnitOf(into, *from.divisions.Last()->value);
    return from.DivisionCount() < before;
}

// The type of an army's first division decides what stays; every division of another type leaves,
// not only those of the other group. An army of types 0, 1, 0, 3 keeps the two of type 0, and the
// 1 and the 3 go elsewhere.
void CAIGarrisonPlan::SplitMixedArmies(std::vector<CUnit*>& armies) {
    // The armies made here join the end of the list and are not walked.
    const size_t walked = armies.size();
    for (size_t i = 0; i < walked; ++i) {
        CUnit* a = armies[i];
        // Armies on the move, retreating, fighting, off the map or owned by another country are
        // left mixed.
        if (!a || a->province == 0 || !Idle(*a) || a->battle || a->owner != m_Owner) continue;
        CProvince* here = FindProvince(a->province);
        if (!here) continue;
        while (AIIsMixedArmy(*a) && a->DivisionCount() >= 2) {
            const int first = a->divisions.First()->value->type;
            // The divisions to move are listed first, since each move changes the list being read.
            std::vector<CDivision*> moving;
            for (CDivision* d : a->divisions)
                if (d->type != first) moving.push_back(d);
            bool moved = false;
            for (CDivision* d : moving) {
                CUnit* into = nullptr;
                // A division of type 2 never joins an army already there and gets a new one of its
                // own. The others look first for an idle army of their group in the same province.
                if (here->units && d->type != 2)
                    for (CUnit* u : *here->units) {
                        if (!u || u == a || !u->IsArmy() || u->owner != m_Owner || !Idle(*u) || u->battle) continue;
                        if ((IsFoot(d->type) && AllFoot(*u)) || (d->type == 1 && AllHorse(*u))) {
                            into = u;
                            break;
                        }
                    }
                if (!into) {
                    into = NewArmyAt(a->province);
                    if (!into) continue;
                    armies.push_back(into);
                }
                const int before = a->DivisionCount();
                m_Owner->PostMoveDivisionToUnitOf(*into, *d);
                if (a->DivisionCount() < before) moved = true;
            }
            // If no division could be moved the army is still mixed, and without this exit the
            // loop would never end.
            if (!moved) break;
        }
    }
}

// ---------------------------------------------------------------------------
// The run

void CAIGarrisonPlan::Run() {
    if (!m_Owner) return;
    CCountry& own = *m_Owner;
    CAIKing* king = King();
    const CAIGarrisonPrefs& prefs = Prefs(m_Owner);
    // The preferences, alliances, satellites and the King stand still while
    // the plan runs: each is looked up once.
    struct SRunScope {
        CAIGarrisonPlan& plan;
        // Sets what the helpers read during the run. A non-null m_RunPrefs is the sign by which
        // NeedAt, AddsNoThreat and GarrisonPrefs know that a run is on, so it must point to
        // something that outlives the run.
        SRunScope(CAIGarrisonPlan& p, const CAIGarrisonPrefs& prefs, CAIKing* king) : plan(p) {
            plan.m_RunPrefs = &prefs;
            plan.m_RunKing = king;
            plan.m_RunNoThreat.assign(kCountryCount, 0);
            plan.m_RunFronts.clear();
            // War counts here only with a King, because the covered test needs his fronts.
            plan.m_RunAtWar = plan.m_Owner->IsAtWar() && king;
            if (plan.m_RunAtWar)
                for (CAIFront* f : king->GetFrontList())
                    if (f) plan.m_RunFronts.push_back({f, f->GetCluster()});
        }
        // Clears the pointers however Run is left, so that calls between runs look everything up
        // afresh and do not use stale answers.
        ~SRunScope() {
            plan.m_RunPrefs = nullptr;
            plan.m_RunKing = nullptr;
        }
    } scope(*this, prefs, king);
    // Takes the working lists out of the plan for the length of the run and puts them back at its
    // end. Should Run be entered again meanwhile, it would find none and make its own, leaving the
    // outer run's lists untouched.
    struct SLease {
        std::unique_ptr<SRunLists>& home;
        std::unique_ptr<SRunLists> lists;
        explicit SLease(std::unique_ptr<SRunLists>& h) : home(h), lists(h ? std::move(h) : std::make_unique<SRunLists>()) {}
        ~SLease() { home = std::move(lists); }
    } lease(m_RunLists);
    SRunLists& lists = *lease.lists;
    using SLack = SRunLists::SLack;
    using SSurplus = SRunLists::SSurplus;
    using SNeedy = SRunLists::SNeedy;
    const bool atPeace = !own.IsAtWar();
    CProvinceCluster* capitalCluster = own.GetCapitalCluster();

    // Clusters that a change of control removed leave the transit list.
    {
        // Gathered first and removed afterwards, so the transit list does not change while it is
        // walked. Clusters of the rebel country are kept too, since the run below may process
        // them.
        std::vector<CProvinceCluster*>& gone = lists.gone;
        gone.clear();
        const CCountry* rebels = GetCountryByIndex(kRebelIndex);
        for (CProvinceCluster* k : m_ClustersInTransit)
            if (!own.clusters.Contains(k) && !(rebels && rebels->clusters.Contains(k))) gone.push_back(k);
        for (CProvinceCluster* k : gone) ForgetTransit(k);
    }

    // 1.
    BuildNeighbourThreats();

    // 2. Front clusters and the clusters to process.
    std::vector<CProvinceCluster*>& fronts = lists.fronts;
    std::vector<CProvinceCluster*>& process = lists.process;
    fronts.clear();
    process.clear();
    // A rebel cluster containing at least one province the owner still owns is treated as a front
    // and garrisoned. These come before the owner's clusters in the order of processing.
    if (const CCountry* rebels = GetCountryByIndex(kRebelIndex))
        for (CProvinceCluster* k : rebels->clusters) {
            bool ours = false;
            for (CProvince* p : k->provinces)
                if (p && p->owner == m_Owner) {
                    ours = true;
                    break;
                }
            if (ours) {
                fronts.push_back(k);
                process.push_back(k);
            }
        }
    // Stays true only while no front lies outside the capital cluster and, as checked in step 4,
    // no other cluster lacks divisions. Shipping then draws surplus armies home.
    bool homeOnly = true;
    for (CProvinceCluster* k : own.clusters) {
        // An empty cluster has no province to garrison or land in and is passed over.
        if (!k || k->provinces.IsEmpty()) continue;
        process.push_back(k);
        if (king)
            for (CAIFront* f : king->GetFrontList())
                if (f && f->GetCluster() == k) {
                    if (std::find(fronts.begin(), fronts.end(), k) == fronts.end()) fronts.push_back(k);
                    if (k != capitalCluster) homeOnly = false;
                    break;
                }
    }
    auto isFront = [&](const CProvinceCluster* k) { return std::find(fronts.begin(), fronts.end(), k) != fronts.end(); };
    const bool capitalIsFront = isFront(capitalCluster);

    std::vector<SLack>& lacks = lists.lacks;
    std::vector<SSurplus>& surplus = lists.surplus;
    lacks.clear();
    surplus.clear();

    // The occupied share walks the national provinces: worked out once, and
    // only when a cluster's abandoning turns on it.
    float occupiedShare = -1.0f;
    // A negative share marks it as not worked out yet, since a real fraction is never below 0.
    auto occupied = [&] {
        if (occupiedShare < 0.0f) occupiedShare = GetOccupiedFraction(own);
        return occupiedShare;
    };
    const CProvince* capitalProvince = FindProvince(own.capital);
    const bool capitalLost = !capitalProvince || capitalProvince->controller != m_Owner;

    // 3.
    std::vector<CUnit*>& armies = lists.armies;
    std::vector<const CDivision*>& incoming = lists.incoming;
    std::vector<SNeedy>& needy = lists.needy;
    std::vector<CUnit*>& sent = lists.sent;
    for (CProvinceCluster* K : process) {
        // a. Armies and incoming divisions.
        armies.clear();
        // The cluster's armies include those moving or fighting inside it; the steps below sort
        // these out where it matters. Armies commanded by another country are left alone.
        for (CUnit* u : m_Armies)
            if (u && !u->deleted && u->GetCommandingCountry() == m_Owner && ClusterOf(*u) == K) armies.push_back(u);
        const int incomingCount = CollectIncomingDivisions(K, incoming);
        auto divisionsOf = [](const std::vector<CUnit*>& v) {
            int n = 0;
            for (const CUnit* u : v) n += u->DivisionCount();
            return n;
        };
        // Taken before the split, which changes nothing in the sum: divisions only pass from one
        // army to another in the same province.
        int present = divisionsOf(armies) + incomingCount;

        // b.
        SplitMixedArmies(armies);

        // c. Needy provinces. The garrisons come from one walk of the
        // armies (per province id, the divisions of the plan's idle armies
        // there); working out the needs moves none.
        needy.clear();
        // One count for every plan, by stamp: a slot counts for this cluster
        // only when its stamp is this cluster's, so nothing is cleared after.
        static std::vector<int> idle(kNeedSlots, 0);
        static std::vector<unsigned> idleStamp(kNeedSlots, 0);
        static unsigned stamp = 0;
        // After the counter wraps round, old stamps could match new ones by chance. All are then
        // set to 0 and counting resumes at 1, so 0 never stands for a live count.
        if (++stamp == 0) {
            std::fill(idleStamp.begin(), idleStamp.end(), 0u);
            stamp = 1;
        }
        for (const CUnit* u : m_Armies)
            if (u && u->province >= 0 && u->province < kNeedSlots && Idle(*u)) {
                const auto slot = static_cast<size_t>(u->province);
                if (idleStamp[slot] != stamp) {
                    idleStamp[slot] = stamp;
                    idle[slot] = 0;
                }
                idle[slot] += u->DivisionCount();
            }
        // Whether each province of the cluster (in the cluster's order) is
        // colonial land for the owner: asked once for the needs and the
        // cluster's need below, which nothing in between changes.
        std::vector<unsigned char>& colonial = lists.colonial;
        colonial.clear();
        for (CProvince* p : K->provinces) {
            if (!p) continue;
            const bool colonialLand = p->IsColonialLandFor(m_Owner);
            colonial.push_back(colonialLand);
            // The province is looked up again by its number, and the flag already asked for is
            // reused only if that gives the same object.
            CProvince* at = FindProvince(p->number);
            const float need =
                at && m_Owner ? NeedAt(*at, p->number, at == p ? colonialLand : at->IsColonialLandFor(m_Owner)) : 0.0f;
            const auto slot = static_cast<size_t>(p->number);
            m_Garrison[p->number] = idleStamp[slot] == stamp ? idle[slot] : 0;
            // Needs that are below 1 once the fraction is dropped do not enter the list, so 0.9 is
            // as good as none.
            if (static_cast<int>(need) >= 1) needy.push_back({p->number, need, m_Garrison[p->number]});
        }
        // The greatest need comes first, and of equal needs the one with the smaller garrison. The
        // order matters twice: the tail is cut off below, and the spread serves the head first.
        StableSortSmall(needy, [](const SNeedy& a, const SNeedy& b) {
            if (a.need != b.need) return a.need > b.need;
            return a.garrison < b.garrison;
        });
        // Starting just above 0 keeps the divisions by total further down from dividing by zero;
        // it makes the shares add up to a hair less than 1.
        float total = 0.001f;
        for (const SNeedy& n : needy) total += n.need;
        // With no need anywhere, the first province that is not colonial stands in with a need of
        // 10, so the cluster's divisions have somewhere to gather. If all are colonial the list
        // stays empty.
        if (needy.empty()) {
            size_t listed = 0;
            for (CProvince* p : K->provinces) {
                if (!p) continue;
                if (!colonial[listed++]) {
                    m_Need[p->number] = 10.0f;
                    needy.push_back({p->number, 10.0f, m_Garrison[p->number]});
                    total += 10.0f;
                    break;
                }
            }
        }
        // No more provinces are kept than there are divisions, and the least needy go first. Needs
        // of 60, 30 and 10 with 2 divisions leave 60 and 30, and the total falls to 90, so the
        // shares become two thirds and one third.
        while (static_cast<int>(needy.size()) > present) {
            total -= needy.back().need;
            needy.pop_back();
        }

        // d. The cluster's need.
        int need = 0;
        size_t listed = 0;
        for (CProvince* p : K->provinces) {
            if (!p) continue;
            const bool colonialLand = colonial[listed++];
            // A province the owner controls asks for 1 division, or none if colonial; one held by
            // someone else asks for 2. Five held, one of them colonial, and two held by others
            // make 4 + 4 = 8.
            if (p->controller == m_Owner) {
                if (!colonialLand) need += 1;
            } else {
                need += 2;
            }
        }
        // The capital cluster's count is the one it stored last, in this
        // run when it came first.
        const bool mayAbandon = capitalLost ||
                                (capitalCluster && capitalCluster->garrisonDivisions == 0) ||
                                occupied() > 0.15f;
        bool abandoned = false;
        if (mayAbandon) {
            bool national = false;
            for (CProvince* p : K->provinces)
                if (p && p->IsListedByCountry(m_Owner) && !(p->state && p->state->IsColony())) {
                    national = true;
                    break;
                }
            // In such straits a cluster is kept only if it has a national province outside the
            // colonies and is also the capital's or a front.
            abandoned = !national || !(K == capitalCluster || isFront(K));
        }
        if (K == capitalCluster) {
            // The home cluster asks for at least 1 division; the peacetime cap is applied after
            // that and so has the last word.
            need = std::max(1, Round(static_cast<float>(need) * prefs.homeMultiplier));
            if (atPeace) need = std::min(need, prefs.homePeaceCap);
        } else {
            float factor = prefs.overseasMultiplier;
            // The first entry whose province lies in this cluster replaces the general overseas
            // factor.
            for (const ProvinceWeight& w : prefs.areaMultipliers) {
                const CProvince* p = FindProvince(w.province);
                if (p && p->cluster == K) {
                    factor = w.value;
                    break;
                }
            }
            // A front asks for its full need, whatever the multipliers say.
            if (isFront(K)) factor = 1.0f;
            need = Round(static_cast<float>(need) * factor);
            // A positive factor never rounds the need away, whereas a factor of 0 or less gives no
            // minimum. A need of 5 at 0.5 becomes 2, a need of 1 at 0.2 is lifted from 0 to 1.
            if (factor > 0.0f) need = std::max(need, 1);
            if (abandoned) need = 0;
        }

        // e. Clusters behind fronts. Each front the cluster is connected
        // with divides the need by 3, never below 1; at peace the need of
        // such a cluster becomes 1 below in any case. So the searches are
        // made only at war and while a division can still change the need.
        if (!fronts.empty() && !K->provinces.IsEmpty() && need > 1 && !atPeace && !isFront(K)) {
            // Whether the country's armies could go from the first province
            // to a front's (CCountry::AreProvincesConnected), from one walk
            // over the clusters for all the fronts.
            const CProvince* first = K->provinces.First()->value;
            CAccessPathCost access(&own);
            std::optional<CClusterReach> reach;
            auto connected = [&](const CProvince* other) {
                if (!first || !other || !first->cluster || !other->cluster) return false;
                if (first->cluster == other->cluster) return true;
                // The walk over the clusters is made at the first front that needs it and then
                // answers for the others.
                if (!reach) reach.emplace(first->cluster, access);
                return reach->Reaches(other->cluster);
            };
            for (CProvinceCluster* f : fronts) {
                if (need <= 1) break;
                const CProvince* other = f->provinces.IsEmpty() ? nullptr : f->provinces.First()->value;
                // Whole division applied once per connected front: a need of 10 becomes 3 after
                // one front and 1 after the second, where the loop ends.
                if (other && connected(other)) need = std::max(1, need / 3);
            }
        }
        if (need > 1 && atPeace && !fronts.empty() && !isFront(K)) need = 1;

        // f. The lack.
        int lack = need - present;
        if (!fronts.empty() && isFront(K) && !(abandoned && K != capitalCluster)) {
            if (king)
                for (CAIFront* f : king->GetFrontList())
                    if (f && f->GetCluster() == K) present += f->GetArmyList()->CountDivisions();
            int enemy = 0;
            // Counts the enemy divisions standing in neighbouring clusters of countries at war
            // with the owner, but only in provinces that touch one the owner controls.
            for (const CClusterLink* link : K->neighbours) {
                CProvinceCluster* other = link ? link->cluster : nullptr;
                const CCountry* them = other && other->AsLand() ? other->GetCountry() : nullptr;
                if (!them || !own.IsAtWarWith(them->GetIndex())) continue;
                for (const CProvince* q : other->provinces) {
                    if (!q || !q->units || !q->BordersControlledBy(m_Owner)) continue;
                    for (const CUnit* u : *q->units)
                        if (u && u->IsArmy() && u->owner && own.IsAtWarWith(u->owner->GetIndex()))
                            enemy += u->DivisionCount();
                }
            }
            // A front wants twice the enemy's strength if that is more than its plain lack. With
            // need 5, 3 divisions present, 4 more in the front and 6 enemies, the plain lack is 2,
            // and 12 - 7 = 5 wins.
            lack = std::max(lack, 2 * enemy - present);
            if (!capitalIsFront) lack = Round(static_cast<float>(lack) * prefs.warZoneOdds);
        }

        // g.
        K->garrisonLack = lack;
        K->garrisonNeed = need;
        K->garrisonDivisions = present;
        // Keeps the list from the greatest lack to the least, so shipping serves the neediest
        // first. A cluster with an equal lack goes behind those already there.
        auto at = std::find_if(lacks.begin(), lacks.end(), [lack](const SLack& l) { return l.lack < lack; });
        lacks.insert(at, {K, lack});

        // h. The spread inside the cluster.
        sent.clear();
        // The pool to share out holds the plan's own armies and the incoming divisions, but not
        // the King's front armies that may have been added to present.
        const float pool = static_cast<float>(incomingCount + divisionsOf(armies));
        // The needs of the listed provinces by id (0 for the others),
        // cleared again once the cluster is done.
        for (const SNeedy& n : needy) m_Listed[n.province] = n.need;
        auto needOf = [&](int province) -> float {
            return province > 0 && province < kNeedSlots ? m_Listed[province] : 0.0f;
        };
        for (const SNeedy& target : needy) {
            const CProvince* p = FindProvince(target.province);
            if (!p || p->IsColonialLandFor(m_Owner)) continue;
            const float share = target.need / total;
            // The divisions of the cluster's armies idle in p or bound for it.
            int atP = 0;
            for (const CUnit* u : armies)
                if (u && ((u->province == p->number && Idle(*u)) || (Moving(*u) && u->GetDestination() == p->number)))
                    atP += u->DivisionCount();
            int incomingHere = 0;
            for (const CDivision* d : incoming)
                if ((d->unit && d->unit->GetDestination() == p->number) || (!d->unit && d->location == p->number))
                    ++incomingHere;
            // The province's fair part of the pool less what is there or on its way. A pool of 12
            // and a share of one half give 6; with 2 there and 1 coming, 3 are still wanted.
            int want = Round(pool * share - static_cast<float>(atP) - static_cast<float>(incomingHere));
            // Each pass picks one army and puts it on the sent list, from which it is never picked
            // again, so the loop ends when the want is met or no candidate is left.
            while (want > 0) {
                CUnit* best = nullptr;
                float bestScore = 0.0f;
                int bestFair = 0;
                for (CUnit* u : armies) {
                    if (!u || u->deleted || Contains(sent, u) || !Idle(*u) || u->battle || u->province == 0 ||
                        u->province == p->number || u->divisions.IsEmpty())
                        continue;
                    const CProvince* q = FindProvince(u->province);
                    if (!q) continue;
                    const float qNeed = needOf(q->number);
                    const bool hasNeed = qNeed > 0.0f;
                    const int garrison = m_Garrison[q->number];
                    int fair = 0;
                    if (hasNeed) {
                        fair = Round(pool * qNeed / total);
                        // A listed province gives nothing if it has no more than its fair part or
                        // only one division. Above 3 divisions an excess of 1 is tolerated too: 5
                        // with a fair part of 4 stay, while 3 with a fair part of 2 may give one.
                        if (fair >= garrison || garrison == 1 || (garrison > 3 && fair + 1 >= garrison)) continue;
                        // With equal shares, moving a single division to a province that has
                        // exactly one fewer would only swap the two counts, and the next run could
                        // send it back.
                        if (u->DivisionCount() == 1 && qNeed / total == share && 1 + atP == garrison) continue;
                    }
                    // The lowest score wins, so armies leave the least needy provinces first, with
                    // terrain and distance weighed in.
                    float score = qNeed;
                    // Steers horse away from mountains and marshes and towards plains: rough
                    // ground at the target raises the score, while rough ground where the army
                    // stands lowers it and plains there raise it.
                    if (AllHorse(*u)) {
                        if (p->topology == kTopologyMountain || p->topology == kTopologyMarsh) score += 100.0f;
                        else if (p->topology == kTopologyHill) score += 25.0f;
                        else if (p->topology == kTopologyPlains) score -= 25.0f;
                        if (q->topology == kTopologyMarsh || q->topology == kTopologyMountain) score -= 100.0f;
                        else if (q->topology == kTopologyHill) score -= 25.0f;
                        else if (q->topology == kTopologyPlains) score += 25.0f;
                    }
                    if (!hasNeed) score -= 20.0f;
                    if (!q->IsColonialLandFor(m_Owner)) score -= 100.0f;
                    score += 10.0f * ProvinceDistance(q->number, p->number);
                    // Only a strictly lower score replaces the choice, so of equal armies the
                    // earlier in the list goes.
                    if (!best || score < bestScore) {
                        best = u;
                        bestScore = score;
                        bestFair = fair;
                    }
                }
                if (!best) break;
                const int from = best->province;
                int amount = want;
                // A listed province gives up only what exceeds its fair part, which the test above
                // has made at least 1. With a garrison of 5 and a fair part of 3, no more than 2
                // leave even if 4 are wanted.
                if (needOf(from) > 0.0f) amount = std::min(want, m_Garrison[from] - bestFair);
                CUnit* go = best;
                // A larger army is divided and only the wanted part goes, always leaving it at
                // least one division. If no new army can be made, the whole army goes.
                if (best->DivisionCount() > amount && best->DivisionCount() > 1 && best->owner == m_Owner) {
                    if (CUnit* split = NewArmyAt(from)) {
                        while (split->DivisionCount() < amount && best->DivisionCount() > 1)
                            if (!MoveLastDivision(*best, *split)) break;
                        // The new army must join the list so that later targets count it among the
                        // divisions bound for its goal. The remainder is not marked as sent and
                        // may be chosen again.
                        armies.push_back(split);
                        go = split;
                    }
                }
                sent.push_back(go);
                const int n = go->DivisionCount();
                if (n <= 0) break;
                want -= n;
                m_Garrison[from] -= n;
                if (AISendArmy(go, p->number, 0) == 0) ++AIOrderCounts().garrisonMoves;
            }
        }

        // Resets just the slots that were set, so the next cluster starts from zeros without
        // clearing the whole array.
        for (const SNeedy& n : needy) m_Listed[n.province] = 0.0f;

        // i. The surplus.
        if (lack < 0)
            for (CUnit* u : armies)
                if (u && !u->deleted && Idle(*u) && !u->battle && !Contains(sent, u) && u->province != 0)
                    surplus.push_back({u, K});
    }

    // 4.
    if (homeOnly)
        for (const SLack& l : lacks)
            if (l.cluster != capitalCluster && l.lack > 0) {
                homeOnly = false;
                break;
            }

    // 5. Shipping.
    auto lackOf = [&](const CProvinceCluster* k) -> SLack* {
        for (SLack& l : lacks)
            if (l.cluster == k) return &l;
        return nullptr;
    };
    for (SLack& T : lacks) {
        if (surplus.empty()) break;
        if (m_ClustersInTransit.Contains(T.cluster)) continue;
        // a.
        int wanted = T.lack;
        // With nothing to do elsewhere the capital cluster asks for at least 10 divisions, even if
        // its own need is met.
        if (homeOnly && T.cluster == capitalCluster) wanted = std::max(wanted, 10);
        // The walk goes on past clusters that want nothing, though the list is sorted, because the
        // capital cluster may come later with its raised demand.
        if (wanted < 1) continue;
        // b.
        const CProvince* landing = nullptr;
        // The first owned province with a usable port is preferred. Failing that, the last owned
        // province of the cluster serves, and it can be reached only by land.
        for (CProvince* p : T.cluster->provinces)
            if (p && p->owner == m_Owner && p->HasUsablePort()) {
                landing = p;
                break;
            }
        if (!landing)
            for (CProvince* p : T.cluster->provinces)
                if (p && p->owner == m_Owner) landing = p;
        if (!landing) continue;
        const CProvince* port = landing->HasUsablePort() ? landing : nullptr;
        bool shipped = false;
        // c. Surplus armies in order; a split-off part joins the end of the
        // list and goes in place of the army it came from.
        auto drop = [&](const CUnit* army) {
            // Removes the entry by army and does nothing if there is none, as for the pieces made
            // for a sea passage, which are never listed.
            auto it = std::find_if(surplus.begin(), surplus.end(), [army](const SSurplus& s) { return s.army == army; });
            if (it != surplus.end()) surplus.erase(it);
        };
        size_t i = 0;
        while (i < surplus.size() && wanted >= 1) {
            // The army is remembered apart from its entry because splitting adds to the list,
            // which can move its elements in memory.
            CUnit* const entry = surplus[i].army;
            CUnit* A = entry;
            CProvinceCluster* from = surplus[i].from;
            if (!A || A->deleted || ClusterOf(*A) == T.cluster) {
                ++i;
                continue;
            }
            SLack* source = lackOf(from);
            // Once the giving cluster has nothing left to spare, its remaining armies leave the
            // surplus for all later targets as well.
            if (!source || source->lack >= 0) {
                surplus.erase(surplus.begin() + static_cast<long>(i));
                continue;
            }
            // Limited by both sides: a source with a lack of -4 and a target wanting 6 make 4.
            const int amount = std::min(-source->lack, wanted);
            if (amount < A->DivisionCount() && A->DivisionCount() > 1 && A->owner == m_Owner) {
                if (CUnit* split = NewArmyAt(A->province)) {
                    while (split->DivisionCount() < amount && A->DivisionCount() > 1)
                        if (!MoveLastDivision(*A, *split)) break;
                    surplus.push_back({split, from});
                    A = split;
                }
            }
            bool stop = false;
            if (LandRouteExists(*A, A->province, landing->number)) {
                // d. Overland; the King holds the army on its way.
                if (AISendArmy(A, landing->number, 0) == 0) ++AIOrderCounts().garrisonOverland;
                // Only the army that really goes leaves the list; after a split that is the new
                // part, and the rest remains available.
                drop(A);
                wanted -= A->DivisionCount();
                source->lack += A->DivisionCount();
                if (king) king->TakeUnit(A);
            } else if (!port) {
                stop = true;
            } else {
                // e. By sea, in pieces of at most three divisions, the army
                // itself last.
                std::vector<CUnit*> pieces;
                // Fills one piece after another from the tail of the army. From 8 divisions the
                // first piece takes 3 and the second 2, which leaves 3 in the army itself. If an
                // army cannot be made or a move is refused, the rest travels undivided.
                while (A->DivisionCount() > 3) {
                    CUnit* last = pieces.empty() ? nullptr : pieces.back();
                    if (!last || last->DivisionCount() >= 3) {
                        last = NewArmyAt(A->province);
                        if (!last) break;
                        pieces.push_back(last);
                    }
                    if (!MoveLastDivision(*A, *last)) break;
                }
                pieces.push_back(A);
                for (CUnit* piece : pieces) {
                    // Count and id are read before the order is given, so the bookkeeping below
                    // does not depend on what the order does to the army.
                    const int n = piece->DivisionCount();
                    const int id = piece->GetId().id;
                    // A result other than 0 means the piece was not sent. The other pieces are
                    // still tried, but no further surplus army is offered to this cluster in this
                    // run.
                    if (AIMoveOrShip(piece, port->number) != 0) {
                        stop = true;
                        continue;
                    }
                    drop(piece);
                    ++AIOrderCounts().garrisonShipped;
                    // Ids are stored, not pointers; ReceiveArmy and TransportEnded use them to
                    // recognise the army when it comes back.
                    m_ArmiesInTransit.AddTail(id);
                    wanted -= n;
                    source->lack += n;
                    shipped = true;
                }
            }
            if (stop) break;
            // If the entry was removed, the next one has already moved into its place and i must
            // stay. It advances only when the same army is still there, as after a split.
            if (i < surplus.size() && surplus[i].army == entry) ++i;
        }
        // f.
        if (shipped && !m_ClustersInTransit.Contains(T.cluster)) m_ClustersInTransit.AddTail(T.cluster);
    }
}

// ---------------------------------------------------------------------------
// Armies for the King

CUnit* CAIGarrisonPlan::FindLeastNeededArmy(const CProvinceCluster* cluster, bool keepBorder) {
    // Picks the army of the cluster whose province has the lowest need, worked out afresh. Moving
    // and fighting armies are candidates too, and null comes back if none qualifies.
    CUnit* best = nullptr;
    float bestScore = 1000000.0f;
    std::vector<CUnit*> armies;
    for (CUnit* u : m_Armies)
        if (u && !u->deleted && ClusterOf(*u) == cluster) armies.push_back(u);
    for (CUnit* u : armies) {
        const CProvince* p = FindProvince(u->province);
        if (!p) continue;
        float score = ProvinceNeed(p->number);
        // A lent army counts as if its province needed 50 more, so the country's other armies tend
        // to go first.
        if (u->lentTo != kNotLent) score += 50.0f;
        if (keepBorder && p->controller) {
            bool threatened = false;
            for (int i = 0; i < p->GetAdjacencyCount() && !threatened; ++i) {
                const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
                // A border is threatened when a land neighbour is controlled by another country
                // whose threat is above 0, at war or not.
                threatened = n && n->IsLand() && n->controller && n->controller != m_Owner &&
                             CountryThreat(n->controller->GetIndex()) > 0.0f;
            }
            if (threatened) {
                bool other = false;
                if (p->units)
                    for (const CUnit* v : *p->units)
                        if (v && v != u) {
                            other = true;
                            break;
                        }
                // An army that is the only unit in such a province is passed over, so the border
                // does not fall empty. Any other unit there is enough to release it.
                if (!other) continue;
            }
        }
        if (score < bestScore) {
            best = u;
            bestScore = score;
        }
    }
    return best;
}

// Takes the best scored army of the target's own cluster, mostly by distance, and only then checks
// the way. If that one army has no acceptable route the answer is null; the next best is not
// tried.
CUnit* CAIGarrisonPlan::NearestAvailableArmy(int province, const CUnitList& excluded) {
    const CProvince* target = FindProvince(province);
    if (!target) return nullptr;
    CUnit* best = nullptr;
    float bestScore = 100000.0f;
    const int capital = m_Owner ? m_Owner->capital : 0;
    for (CUnit* u : m_Armies) {
        if (!u || u->deleted || u->battle || u->retreating || excluded.Contains(u)) continue;
        const CProvince* q = FindProvince(u->province);
        if (!q || q->cluster != target->cluster) continue;
        float score = ProvinceDistance(q->number, province);
        // The capital and provinces with a stored need above 200, such as occupied ones with their
        // 400, give up an army only if at least two idle units stand there, and then with a
        // penalty.
        if (GetNeed(q->number) > 200.0f || q->number == capital) {
            int idle = 0;
            if (q->units)
                for (const CUnit* v : *q->units)
                    if (v && Idle(*v)) ++idle;
            if (idle < 2) continue;
            score += 10.0f;
        }
        // Horse is favoured by 20 and lent armies are put back by 20, in the same measure as the
        // distance.
        if (AllHorse(*u)) score -= 20.0f;
        if (u->lentTo != kNotLent) score += 20.0f;
        // Equal scores replace the choice, so here the later army in the list wins, unlike in the
        // spread of Run.
        if (score <= bestScore) {
            best = u;
            bestScore = score;
        }
    }
    if (!best) return nullptr;
    const CProvince* at = FindProvince(best->province);
    // An army that stands on colonial land is returned without any check of the route.
    if (at && at->IsColonialLandFor(m_Owner)) return best;
    CSafeLandPathFinder finder;
    if (best->province != province) {
        if (!finder.Search(best, best->province, province)) return nullptr;
        // Must follow the search, since it judges the path that the finder has just found.
        if (finder.PathCrossesColonialLand(m_Owner)) return nullptr;
    }
    return best;
}

// Adds armies to out until n divisions are reached or no army is left, so the caller may get fewer
// than it asked for. Armies already in out are not chosen again, which also makes the loop move
// on.
void CAIGarrisonPlan::TakeDivisions(int n, int province, CUnitList& out) {
    while (n > 0) {
        CUnit* a = NearestAvailableArmy(province, out);
        if (!a) return;
        // Only the owner's own armies are split to the exact number; another country's army goes
        // whole, even if that gives more than was asked. With n = 5 and armies of 3 and 4, the
        // first goes whole and 2 are split from the second.
        if (n < a->DivisionCount() && a->owner == m_Owner) {
            CUnit* split = NewArmyAt(a->province);
            if (!split) return;
            while (n > 0 && a->DivisionCount() > 0)
                if (MoveLastDivision(*a, *split)) --n;
                else break;
            // The new army is handed over even if only part of the divisions could be moved into
            // it.
            out.AddTail(split);
            if (n > 0) return; // the moves were refused
        } else {
            out.AddTail(a);
            n -= a->DivisionCount();
        }
    }
}

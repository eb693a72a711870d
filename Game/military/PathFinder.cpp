#include "military/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "military/Army.h"
#include "military/Navy.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

// The search table of every province slot: parent, cost so far, open flag
// and the transport finder's sea mark (the estimate lies in gF).
struct SSearchNode {
    int parent = 0;
    float g = 0.0f;
    bool open = false;
    bool mark = false;
    // What the transport finder's mover-side tests said of entering the
    // province in the running search: 0 not asked yet, 1 yes, 2 no.
    unsigned char unitEntry = 0;
    // The cost of stepping into the province in the running search, over a
    // plain record [0] and over a crossing [1], for the finders whose cost
    // depends on nothing else; bit k of costKnown says step[k] is worked out.
    unsigned char costKnown = 0;
    float step[2] = {0.0f, 0.0f};
};

constexpr float kReached = 0.0001f;
// The open heap: province ids, index 0 unused.
constexpr int kHeapSlots = kProvinceLastId + 1;

SSearchNode gNodes[kProvinceSlots];
// The estimate of every province slot, apart from the rest of its table:
// the heap compares these alone, and they lie close together.
float gF[kProvinceSlots];
int gHeap[kHeapSlots];
int gHeapSize = 0;
// Every node a search touched, so that all of them are reset afterwards.
int gTouched[kProvinceSlots];
int gTouchedCount = 0;
bool gWasTouched[kProvinceSlots];
// True while a search runs; nothing in the world changes meanwhile.
bool gSearching = false;

inline SSearchNode& SearchOf(int id) { return gNodes[id]; }

// The id of a province record: its slot in the province array.
inline int IdOf(const CProvince& p) { return static_cast<int>(&p - GetProvinceAt(0)); }

void Touch(int id) {
    if (gWasTouched[id]) return;
    gWasTouched[id] = true;
    gTouched[gTouchedCount++] = id;
}

// The element on the move is held aside instead of swapped at every level:
// the same comparisons, the same places.
void HeapPush(int id) {
    const float f = gF[id];
    int i = ++gHeapSize;
    while (i > 1 && gF[gHeap[i / 2]] > f) {
        gHeap[i] = gHeap[i / 2];
        i /= 2;
    }
    gHeap[i] = id;
}

int HeapPop() {
    const int top = gHeap[1];
    const int last = gHeap[gHeapSize--];
    const float f = gF[last];
    int i = 1;
    while (2 * i <= gHeapSize) {
        int c = 2 * i;
        if (c + 1 <= gHeapSize && gF[gHeap[c + 1]] < gF[gHeap[c]]) ++c;
        if (gF[gHeap[c]] > f) break;
        gHeap[i] = gHeap[c];
        i = c;
    }
    gHeap[i] = last;
    return top;
}

void ClearSearch() {
    for (int k = 0; k < gTouchedCount; ++k) {
        const int id = gTouched[k];
        gNodes[id] = SSearchNode();
        gF[id] = 0.0f;
        gWasTouched[id] = false;
    }
    gTouchedCount = 0;
    gHeapSize = 0;
}

// The land mass of every province: the smallest id of its mass, 0 for
// water. Worked out over the whole map at once, and valid while the
// adjacency version and every province's water flag are what they were.
int gLandMass[kProvinceSlots];
bool gLandMassesKnown = false;
unsigned gLandMassVersion = 0;
unsigned gLandMassTopologyVersion = 0;
bool gLandMassWater[kProvinceSlots];

int MassRoot(int* mass, int id) {
    while (mass[id] != id) {
        mass[id] = mass[mass[id]];
        id = mass[id];
    }
    return id;
}

// Joins the masses of a and b; the smaller id stands for the mass, whatever
// the order of joining.
void JoinMasses(int* mass, int a, int b) {
    a = MassRoot(mass, a);
    b = MassRoot(mass, b);
    if (a < b)
        mass[b] = a;
    else if (b < a)
        mass[a] = b;
}

// Each province of a mass named by the mass's smallest id.
void NameMasses(int* mass) {
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (mass[id] != 0) mass[id] = MassRoot(mass, id);
}

void FindLandMasses() {
    for (int id = 0; id < kProvinceSlots; ++id) gLandMass[id] = 0;
    gLandMassVersion = AdjacencyVersion();
    gLandMassTopologyVersion = TopologyVersion();
    for (int id = 1; id <= kProvinceLastId; ++id) {
        gLandMassWater[id] = GetProvince(id)->IsWater();
        if (!gLandMassWater[id]) gLandMass[id] = id;
    }
    for (int id = 1; id <= kProvinceLastId; ++id) {
        if (gLandMass[id] == 0) continue;
        const CProvince* p = GetProvince(id);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const int n = p->GetAdjacency(k).neighbour;
            if (IsProvinceId(n) && gLandMass[n] != 0) JoinMasses(gLandMass, id, n);
        }
    }
    NameMasses(gLandMass);
    gLandMassesKnown = true;
}

// The masses still fit the map. While no topology was written since they
// were last found or checked, the water flags are what they were; after a
// write they are compared one by one (most writes leave land and water as
// they were).
bool LandMassesCurrent() {
    if (!gLandMassesKnown || gLandMassVersion != AdjacencyVersion()) return false;
    if (gLandMassTopologyVersion == TopologyVersion()) return true;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (gLandMassWater[id] != GetProvince(id)->IsWater()) return false;
    gLandMassTopologyVersion = TopologyVersion();
    return true;
}

bool IsSeaZone(const CProvince& p) { return p.topology == kTopologyOcean || p.topology == kTopologyLake; }

// The sea masses: the provinces joined by the steps a naval search may take
// (sea zone to sea zone, a port to its own sea zone, a sea zone to a port
// opening on it), whatever the mover, so that a search between two masses
// cannot succeed. Worked out over the whole map at once, and valid while the
// adjacency version and every province's sea-zone flag and port sea zone are
// what they were. Before the masses say two provinces are apart they are
// checked against the provinces, unless no topology and no port sea zone has
// been written since they last matched.
int gSeaMass[kProvinceSlots];
bool gSeaMassesKnown = false;
unsigned gSeaMassVersion = 0;
bool gSeaMassSea[kProvinceSlots];
int gSeaMassPort[kProvinceSlots];
unsigned gSeaMassTopology = 0;
unsigned gSeaMassPorts = 0;

bool NavalStep(const CProvince& from, int fromId, const CProvince& to, int toId) {
    if (IsSeaZone(from) && IsSeaZone(to)) return true;
    if (from.portSeaZone != 0 && from.portSeaZone == toId) return true;
    return IsSeaZone(from) && to.portSeaZone == fromId;
}

void FindSeaMasses() {
    gSeaMassVersion = AdjacencyVersion();
    gSeaMassTopology = TopologyVersion();
    gSeaMassPorts = PortSeaZoneVersion();
    gSeaMass[0] = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        gSeaMass[id] = id;
        gSeaMassSea[id] = IsSeaZone(*p);
        gSeaMassPort[id] = p->portSeaZone;
    }
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const int n = p->GetAdjacency(k).neighbour;
            if (IsProvinceId(n) && NavalStep(*p, id, *GetProvince(n), n)) JoinMasses(gSeaMass, id, n);
        }
    }
    NameMasses(gSeaMass);
    gSeaMassesKnown = true;
}

bool SeaMassesCurrent() {
    if (!gSeaMassesKnown || gSeaMassVersion != AdjacencyVersion()) return false;
    if (gSeaMassTopology == TopologyVersion() && gSeaMassPorts == PortSeaZoneVersion()) return true;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (gSeaMassSea[id] != IsSeaZone(*p) || gSeaMassPort[id] != p->portSeaZone) return false;
    }
    // Written back as they were: the masses still fit.
    gSeaMassTopology = TopologyVersion();
    gSeaMassPorts = PortSeaZoneVersion();
    return true;
}

// Whether a naval search could join the two provinces (ids in 1..2863).
bool OnOneSeaMass(int a, int b) {
    if (!gSeaMassesKnown || gSeaMassVersion != AdjacencyVersion()) FindSeaMasses();
    if (gSeaMass[a] == gSeaMass[b]) return true;
    // Apart: only masses that fit the map as it is may say so.
    if (!SeaMassesCurrent()) FindSeaMasses();
    return gSeaMass[a] == gSeaMass[b];
}

bool IsArmy(const CUnit* u) { return u && u->IsArmy(); }
bool IsFleet(const CUnit* u) { return u && u->IsNavy(); }

bool ControlledByEnemyOf(const CProvince& p, const CUnit* mover) {
    return mover && mover->owner && p.controller && AtWar(p.controller, mover->owner->GetIndex());
}

bool HasEnemyUnitFor(const CProvince& p, const CUnit* mover) {
    return mover && mover->owner && HasEnemyUnit(p, mover->owner->GetIndex());
}

// Whether the mover's own rules let it enter the province and no enemy unit
// stands there. While a search runs both depend on the province alone, so
// each province is asked once a search however often it is reached.
//
// What the army's own rules say of a province without a unit hostile to it
// depends only on the province's entry terms (CUnit::EntryTerms): the first
// answer for a key serves every province of the search with that key; the
// enemy units are asked of each province.
struct STermsAnswer {
    uint32_t key = 0;
    unsigned search = 0;
    bool yes = false;
};
constexpr int kTermsSlots = 512;
STermsAnswer gTermsAnswers[kTermsSlots];
// The running search's number, and its mover while it takes answers by
// terms (else null).
unsigned gTermsSearch = 0;
const CUnit* gTermsMover = nullptr;

void StartTermsAnswers(const CUnit* mover) {
    gTermsMover = mover;
    if (++gTermsSearch == 0) {
        for (STermsAnswer& a : gTermsAnswers) a = STermsAnswer();
        gTermsSearch = 1;
    }
}

// The same with the province's id, which the search already holds.
bool MoverMayEnter(const CUnit* mover, int id, const CProvince& p) {
    const auto decide = [&] {
        return !(mover && !mover->CanEnter(id)) && !HasEnemyUnitFor(p, mover);
    };
    if (!gSearching || id <= 0 || id >= kProvinceSlots) return decide();
    SSearchNode& n = SearchOf(id);
    if (n.unitEntry == 0) {
        Touch(id); // cleared with the search
        // Most provinces hold no unit: then no walk of their units finds a
        // hostile or an enemy one.
        const bool empty = HoldsNoUnit(p);
        uint32_t key = 0;
        if (gTermsMover && mover == gTermsMover)
            key = empty ? mover->EmptyProvinceEntryTerms(id) : mover->EntryTerms(id);
        if (key == 0) {
            n.unitEntry = (empty ? !(mover && !mover->CanEnter(id)) : decide()) ? 1 : 2;
        } else {
            STermsAnswer& a = gTermsAnswers[(key ^ (key >> 9)) % kTermsSlots];
            if (a.search != gTermsSearch || a.key != key) a = {key, gTermsSearch, mover->CanEnter(id)};
            n.unitEntry = a.yes && (empty || !HasEnemyUnitFor(p, mover)) ? 1 : 2;
        }
    }
    return n.unitEntry == 1;
}

bool MoverMayEnter(const CUnit* mover, const CProvince& p) {
    return MoverMayEnter(mover, IdOf(p), p);
}

// A fleet at war with the mover's owner stands in the sea zone the crossing
// record crosses with warships: more ships than transports.
bool CrossedSeaBlocked(const CUnit* mover, const SAdjacency& record) {
    const CProvince* sea = FindProvince(record.crossed);
    const CUnitList* units = sea ? ProvinceUnits(*sea) : nullptr;
    if (!units) return false;
    for (const CUnit* u : *units) {
        const CNavy* fleet = u->AsNavy();
        if (!fleet || !fleet->owner || fleet->retreating || fleet->divisions.IsEmpty()) continue;
        if (!AtWar(fleet->owner, mover->owner->GetIndex())) continue;
        if (fleet->CountTransports() < fleet->divisions.GetCount()) return true;
    }
    return false;
}

// The crossing is blocked for the mover (the test of every step a search
// weighs: most records are no crossings).
inline bool CrossingBlocked(const CUnit* mover, const SAdjacency& record) {
    return record.kind == kAdjacencyCrossing && mover && mover->owner && CrossedSeaBlocked(mover, record);
}

} // namespace

float TerrainCost(const CProvince& p) {
    return static_cast<float>((VegetationCost(p.vegetation) + TopologyCost(p.topology)) * 15.0);
}

float DistanceHeuristic(int x, int y, bool water, int goalX, int goalY) {
    float dx = static_cast<float>(x - goalX);
    if (dx > kMapWidth / 2) dx -= kMapWidth;
    if (dx < -kMapWidth / 2) dx += kMapWidth;
    const float dy = static_cast<float>(y - goalY);
    const float d = std::sqrt(dx * dx + dy * dy);
    return water ? d * 0.002f : d * 0.012f;
}

float DistanceHeuristic(const CProvince& node, const CProvince& goal) {
    return DistanceHeuristic(node.mapPoint.x, node.mapPoint.y, node.IsWater(), goal.mapPoint.x, goal.mapPoint.y);
}

bool OnOneLandMass(int a, int b) {
    if (!ProvinceArrayExists() || !IsProvinceId(a) || !IsProvinceId(b)) return false;
    if (!gLandMassesKnown || gLandMassVersion != AdjacencyVersion()) FindLandMasses();
    if (gLandMass[a] != 0 && gLandMass[a] == gLandMass[b]) return true;
    // Apart, or water: only masses that fit the map as it is may say so.
    if (!LandMassesCurrent()) FindLandMasses();
    return gLandMass[a] != 0 && gLandMass[a] == gLandMass[b];
}

void RefreshLandMasses() {
    if (ProvinceArrayExists() && !LandMassesCurrent()) FindLandMasses();
}

int LandMassOf(int id) {
    if (!ProvinceArrayExists() || !IsProvinceId(id)) return 0;
    if (!gLandMassesKnown || gLandMassVersion != AdjacencyVersion()) FindLandMasses();
    return gLandMass[id];
}

// ---- the search -------------------------------------------------------------------------------

const CProvince* CPathFinder::ParentOf(const CProvince& node) {
    const int id = IdOf(node);
    return id > 0 && id < kProvinceSlots ? FindProvince(SearchOf(id).parent) : nullptr;
}

bool CPathFinder::HasSeaMark(const CProvince& node) {
    const int id = IdOf(node);
    return id > 0 && id < kProvinceSlots && SearchOf(id).mark;
}

void CPathFinder::SetSeaMark(const CProvince& node) {
    const int id = IdOf(node);
    if (id > 0 && id < kProvinceSlots) SearchOf(id).mark = true;
}

namespace {

// The transport finder's rules (CanEnter, Visit, Heuristic) with the ids of
// the provinces, which the search holds already: its own operations and the
// search both call these.
bool TransportMayEnter(const CUnit* mover, int goalId, int currentId, const CProvince& current,
                       int neighbourId, const CProvince& neighbour, const SAdjacency& record) {
    if (neighbourId == 0 || neighbourId == SearchOf(currentId).parent) return false;
    if (CrossingBlocked(mover, record)) return false;
    if (neighbour.area == kAreaLake) return false;
    if (neighbourId == goalId) return true;
    const bool marked = currentId > 0 && currentId < kProvinceSlots && SearchOf(currentId).mark;
    if (current.IsLand() && marked && IsSeaZone(neighbour)) return false;
    return MoverMayEnter(mover, neighbourId, neighbour);
}

void TransportVisit(int id, const CProvince& node) {
    if (id <= 0 || id >= kProvinceSlots) return;
    const int parent = SearchOf(id).parent;
    if (IsSeaZone(node) || (IsProvinceId(parent) && SearchOf(parent).mark))
        SearchOf(id).mark = true;
}

float TransportHeuristic(const CUnit* mover, int id, const CProvince& node, const CProvince& goal) {
    const float d = DistanceHeuristic(node, goal);
    if (IsSeaZone(node)) return d * 0.6666667f;
    const bool marked = id > 0 && id < kProvinceSlots && SearchOf(id).mark;
    if (node.topology == kTopologyRiver || marked) return d;
    return ControlledByEnemyOf(node, mover) ? d * 5.0f : d * 0.1f;
}

// The search itself, for the finder class F: with F the base class its rules
// are the finder's virtual operations; with a final finder class they are
// that class's own, called directly.
template <class F>
bool ExploreWith(F& finder, const CUnit* mover, int startId, int goalId) {
    CProvince* start = GetProvince(startId);
    CProvince* goal = GetProvince(goalId);
    ClearSearch();
    Touch(startId);
    SearchOf(startId).parent = 0;
    finder.Visit(*start);
    SearchOf(startId).g = 0.0f;
    gF[startId] = finder.Heuristic(mover, *start, *goal);
    HeapPush(startId);
    SearchOf(startId).open = true;

    bool found = false;
    const bool costByNeighbour = finder.StepCostByNeighbour();
    // The answers by entry terms pay in the long searches of the transport
    // finder; a short search asks too few provinces of each key.
    constexpr bool kTransport = std::is_same_v<F, CTransportPathFinder>;
    StartTermsAnswers(kTransport ? mover : nullptr);
    gSearching = true;
    while (gHeapSize > 0) {
        const int id = HeapPop();
        SSearchNode& current = SearchOf(id);
        current.open = false;
        CProvince* node = GetProvince(id);
        if (finder.IsGoal(mover, *goal, *node)) {
            // The walk stops at the start, which never takes a parent of its own.
            for (int e = id; e != startId && e != 0; e = SearchOf(e).parent) finder.AddHead(GetProvince(e));
            found = true;
            break;
        }
        const SAdjacency* records = node->GetAdjacencyArray();
        const int count = node->GetAdjacencyCount();
        for (int k = 0; k < count; ++k) {
            const SAdjacency& record = records[k];
            const int n = record.neighbour;
            if (!IsProvinceId(n) || n == startId) continue;
            CProvince* next = GetProvince(n);
            // A neighbour already reached as cheaply is passed over before the
            // finder's own test, the dearer of the two; neither changes
            // anything, so the order leaves the search as it was.
            SSearchNode& nn = SearchOf(n);
            float step;
            if (costByNeighbour) {
                // Nothing the cost reads changes while the search runs.
                const int kind = record.kind == kAdjacencyCrossing ? 1 : 0;
                if (!(nn.costKnown & (1 << kind))) {
                    Touch(n); // cleared with the search
                    nn.step[kind] = finder.StepCost(mover, *node, *next, record);
                    nn.costKnown = static_cast<unsigned char>(nn.costKnown | (1 << kind));
                }
                step = nn.step[kind];
            } else {
                step = finder.StepCost(mover, *node, *next, record);
            }
            const float g = current.g + step;
            if (gF[n] > kReached && !(nn.g > g)) continue;
            if constexpr (kTransport) {
                if (!TransportMayEnter(mover, goalId, id, *node, n, *next, record)) continue;
            } else if (!finder.CanEnter(mover, *goal, *node, *next, record)) {
                continue;
            }
            Touch(n);
            nn.parent = id;
            if constexpr (kTransport)
                TransportVisit(n, *next);
            else
                finder.Visit(*next);
            nn.g = g;
            if constexpr (kTransport)
                gF[n] = g + TransportHeuristic(mover, n, *next, *goal);
            else
                gF[n] = g + finder.Heuristic(mover, *next, *goal);
            if (!nn.open) {
                HeapPush(n);
                nn.open = true;
            }
        }
    }
    gSearching = false;
    ClearSearch();
    return found;
}

} // namespace

bool CPathFinder::Search(const CUnit* mover, int startId, int goalId) {
    RemoveAll();
    CProvince* start = FindProvince(startId);
    CProvince* goal = FindProvince(goalId);
    if (!start || !goal || !CanStart(mover, *start, *goal) || CannotReach(*start, *goal)) return false;
    return Explore(mover, startId, goalId);
}

bool CPathFinder::Explore(const CUnit* mover, int startId, int goalId) {
    return ExploreWith(*this, mover, startId, goalId);
}

bool CPathFinder::CanStart(const CUnit*, const CProvince& start, const CProvince& goal) {
    return IdOf(start) != 0 && IdOf(goal) != 0 && IdOf(start) != IdOf(goal);
}

bool CPathFinder::CannotReach(const CProvince&, const CProvince&) { return false; }

bool CPathFinder::CanEnter(const CUnit* mover, const CProvince&, const CProvince& current, const CProvince& neighbour,
                           const SAdjacency& record) {
    if (IdOf(neighbour) == 0 || IdOf(neighbour) == SearchOf(IdOf(current)).parent) return false;
    return !CrossingBlocked(mover, record);
}

bool CPathFinder::IsGoal(const CUnit*, const CProvince& goal, const CProvince& node) {
    return IdOf(node) == IdOf(goal);
}

float CPathFinder::StepCost(const CUnit* mover, const CProvince&, const CProvince& neighbour,
                            const SAdjacency& record) {
    if (!mover) return 1.0f;
    float c = TerrainCost(neighbour);
    if (!neighbour.IsWater() && IsArmy(mover)) {
        if (record.kind == kAdjacencyCrossing) c *= 1.25f;
        c /= 1.0f + 0.5f * static_cast<float>(neighbour.railroadLevel);
    }
    return c < 1.0f ? 1.0f : c;
}

float CPathFinder::Heuristic(const CUnit*, const CProvince& node, const CProvince& goal) {
    return DistanceHeuristic(node, goal);
}

void CPathFinder::Visit(const CProvince&) {}

// ---- land ----------------------------------------------------------------------------------------

bool CLandPathFinder::CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) {
    if (!CPathFinder::CanStart(mover, start, goal)) return false;
    if (IsSeaZone(goal) && goal.shore) return true;
    if (goal.IsWater()) return false;
    return !mover || mover->CanEnter(IdOf(goal));
}

bool CLandPathFinder::CannotReach(const CProvince& start, const CProvince& goal) {
    // A shore sea zone may be the goal, and a start at sea steps ashore.
    if (start.IsWater() || goal.IsWater() || !IsProvinceId(IdOf(start)) || !IsProvinceId(IdOf(goal)))
        return false;
    return !OnOneLandMass(IdOf(start), IdOf(goal));
}

bool CLandPathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                               const CProvince& neighbour, const SAdjacency& record) {
    if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
    if (IdOf(neighbour) == IdOf(goal)) return true;
    if (neighbour.IsWater()) return false;
    return !mover || mover->CanEnter(IdOf(neighbour));
}

float CLandPathFinder::StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                                const SAdjacency& record) {
    float c = CPathFinder::StepCost(mover, current, neighbour, record);
    if (HasEnemyUnitFor(neighbour, mover)) c += 3.0f;
    return c;
}

bool CLandPathFinder::Explore(const CUnit* mover, int startId, int goalId) {
    const CProvince* start = GetProvince(startId);
    const SAdjacency* records = start->GetAdjacencyArray();
    for (int k = 0; k < start->GetAdjacencyCount(); ++k)
        if (records[k].neighbour == goalId && records[k].kind != kAdjacencyCrossing) {
            AddHead(GetProvince(goalId));
            return true;
        }
    return CPathFinder::Explore(mover, startId, goalId);
}

bool CLandPathFinder::PathCrossesColonialLand(const CCountry* country) const {
    for (const CProvince* p : *this)
        if (IsColonialLandFor(*p, country)) return true;
    return false;
}

bool CSafeLandPathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                                   const CProvince& neighbour, const SAdjacency& record) {
    if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
    if (IdOf(neighbour) == IdOf(goal)) return true;
    if (neighbour.IsWater()) return false;
    return MoverMayEnter(mover, neighbour);
}

// ---- naval -----------------------------------------------------------------------------------------

bool CNavalPathFinder::CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) {
    return CPathFinder::CanStart(mover, start, goal) && (!mover || mover->CanEnter(IdOf(goal)));
}

bool CNavalPathFinder::CannotReach(const CProvince& start, const CProvince& goal) {
    const int a = IdOf(start), b = IdOf(goal);
    return IsProvinceId(a) && IsProvinceId(b) && !OnOneSeaMass(a, b);
}

bool CNavalPathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                                const CProvince& neighbour, const SAdjacency& record) {
    if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
    if (current.HasUsablePort() && neighbour.HasUsablePort()) return false;
    if (mover && !mover->CanEnter(IdOf(neighbour))) return false;
    if (IsSeaZone(current) && IsSeaZone(neighbour)) return true;
    if (current.portSeaZone != 0 && current.portSeaZone == IdOf(neighbour)) return true;
    return IsSeaZone(current) && neighbour.portSeaZone == IdOf(current);
}

bool CSafeNavalPathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                                    const CProvince& neighbour, const SAdjacency& record) {
    if (!CNavalPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
    return IdOf(neighbour) == IdOf(goal) || !HasEnemyUnitFor(neighbour, mover);
}

// ---- transport -------------------------------------------------------------------------------------

bool CTransportPathFinder::CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) {
    if (!CPathFinder::CanStart(mover, start, goal) || !goal.IsLand()) return false;
    if (!mover || !mover->owner) return true;
    return mover->owner->CanEnterProvince(&goal, mover->IsNavy()) || !goal.controller ||
           AtWar(goal.controller, mover->owner->GetIndex());
}

bool CTransportPathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                                    const CProvince& neighbour, const SAdjacency& record) {
    return TransportMayEnter(mover, IdOf(goal), IdOf(current), current, IdOf(neighbour), neighbour,
                             record);
}

float CTransportPathFinder::StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                                     const SAdjacency& record) {
    float c = CPathFinder::StepCost(mover, current, neighbour, record);
    if (IsSeaZone(neighbour)) c *= 0.6666667f;
    if (ControlledByEnemyOf(neighbour, mover)) c *= 3.0f;
    return c;
}

float CTransportPathFinder::Heuristic(const CUnit* mover, const CProvince& node, const CProvince& goal) {
    return TransportHeuristic(mover, IdOf(node), node, goal);
}

void CTransportPathFinder::Visit(const CProvince& node) {
    TransportVisit(IdOf(node), node);
}

bool CTransportPathFinder::Explore(const CUnit* mover, int startId, int goalId) {
    return ExploreWith(*this, mover, startId, goalId);
}

// ---- naval distance --------------------------------------------------------------------------------

bool CNavalDistancePathFinder::CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) {
    if (!CPathFinder::CanStart(mover, start, goal)) return false;
    return goal.IsWater() || goal.portSeaZone != 0;
}

bool CNavalDistancePathFinder::CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                                        const CProvince& neighbour, const SAdjacency& record) {
    if (!CPathFinder::CanEnter(mover, goal, current, neighbour, record)) return false;
    if (neighbour.area == kAreaLake) return false;
    if (current.IsWater()) return neighbour.IsWater() || neighbour.portSeaZone != 0;
    return neighbour.IsWater();
}

float CNavalDistancePathFinder::StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                                         const SAdjacency& record) {
    return CPathFinder::StepCost(mover, current, neighbour, record) *
           ProvinceDistance(IdOf(current), IdOf(neighbour));
}

// ---- travel time -----------------------------------------------------------------------------------

int CPathFinder::LegTime(const CUnit* u, int fromId, int toId, const SAdjacency* record) {
    const CProvince* a = FindProvince(fromId);
    const CProvince* b = FindProvince(toId);
    if (!a || !b) return 1;
    if (IsFleet(u) && IsSeaZone(*a) != IsSeaZone(*b)) {
        const float s = u->Speed(toId);
        return s > 0.0f ? static_cast<int>(10.0f / s) : 1;
    }
    float c = TerrainCost(*b);
    const bool army = IsArmy(u);
    if (army && b->IsLand()) {
        if (record && record->kind == kAdjacencyCrossing) c *= 1.25f;
        c /= 1.0f + 0.5f * static_cast<float>(b->railroadLevel);
    }
    if (c < 1.0f) c = 1.0f;
    float divisor;
    if (army && a->IsWater() != b->IsWater()) {
        if (a->controller || GetCountryByIndex(a->claimant)) {
            const CProvince* port = nullptr;
            if (a->HasUsablePort() && a->controller)
                port = a;
            else if (b->HasUsablePort() && b->controller)
                port = b;
            if (port && u->owner && SameWarSide(u->owner, port->controller->GetIndex())) c *= 0.5f;
        }
        if (b->controller && u->owner && AtWar(b->controller, u->owner->GetIndex()))
            c *= 1.0f + 0.1f * static_cast<float>(u->DivisionCount());
        divisor = 4.0f;
    } else {
        divisor = u ? u->Speed(toId) : 1.0f;
    }
    if (divisor <= 0.0f) divisor = 1.0f;
    if (army && a->area == kAreaLake && b->IsLand() && ControlledByEnemyOf(*b, u))
        return static_cast<int>(c * 3.0f / divisor);
    return static_cast<int>(c / divisor);
}

int CPathFinder::TravelTime(const CUnit* mover, int from, int to) {
    const CProvince* a = FindProvince(from);
    if (!a) return 1;
    for (int k = 0; k < a->GetAdjacencyCount(); ++k)
        if (a->GetAdjacency(k).neighbour == to) return LegTime(mover, from, to, &a->GetAdjacency(k));
    if (!Search(mover, from, to)) return 1;
    int days = 0;
    int previous = from;
    for (const CProvince* p : *this) {
        const CProvince* prev = GetProvince(previous);
        const SAdjacency* record = nullptr;
        for (int k = 0; k < prev->GetAdjacencyCount(); ++k)
            if (prev->GetAdjacency(k).neighbour == IdOf(*p)) {
                record = &prev->GetAdjacency(k);
                break;
            }
        days += LegTime(mover, previous, IdOf(*p), record);
        previous = IdOf(*p);
    }
    return days;
}

// ---- naval distance search over a compact copy ----------------------------------------------------
//
// Mirrors CPathFinder::Search with the CNavalDistancePathFinder set and no
// mover: without a mover no crossing is blocked and every step costs the map
// distance, so what may be entered depends only on the two provinces and is
// decided once here; only the parent and start tests stay in the search.

namespace {
constexpr unsigned char kOpen = 1;
constexpr unsigned char kTouched = 2;
} // namespace

CNavalDistanceSearch::CNavalDistanceSearch()
    : m_Number(kProvinceSlots, 0), m_Nodes(kProvinceSlots), m_F(kProvinceSlots, 0.0f), m_G(kProvinceSlots, 0.0f), m_H(kProvinceSlots, 0.0f),
      m_Parent(kProvinceSlots, 0), m_Flags(kProvinceSlots, 0), m_Heap(kHeapSlots + 1), m_Reached(kProvinceSlots, 0) {
    // Slot 0 keeps number 0, which no step ever enters: a parent of 0 is
    // "none", as in the finder.
    auto enterable = [](const CProvince* p) {
        return p && p->area != kAreaLake && (p->IsWater() || p->portSeaZone != 0);
    };
    int next = 1;
    for (bool first : {true, false})
        for (int id = 1; id < kProvinceSlots; ++id)
            if (enterable(FindProvince(id)) == first) m_Number[static_cast<size_t>(id)] = next++;
    for (int id = 1; id < kProvinceSlots; ++id) m_Nodes[static_cast<size_t>(m_Number[static_cast<size_t>(id)])].id = id;
    // The edges in the order of the copy's numbers, each node's in the
    // order of its adjacency records.
    for (int number = 1; number < kProvinceSlots; ++number) {
        SNode& n = m_Nodes[static_cast<size_t>(number)];
        const int id = n.id;
        const CProvince* p = FindProvince(id);
        n.firstEdge = static_cast<int>(m_Edges.size());
        if (p) {
            n.x = p->mapPoint.x;
            n.y = p->mapPoint.y;
            n.water = p->IsWater();
            n.goalAllowed = p->IsWater() || p->portSeaZone != 0;
            for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
                const int to = p->GetAdjacency(k).neighbour;
                const CProvince* q = FindProvince(to);
                if (!q || q->area == kAreaLake) continue;
                const bool enter = p->IsWater() ? q->IsWater() || q->portSeaZone != 0 : q->IsWater();
                if (enter) m_Edges.push_back({m_Number[static_cast<size_t>(to)], 1.0f * ProvinceDistance(id, to)});
            }
        }
        n.endEdge = static_cast<int>(m_Edges.size());
    }
}

// The heap of the finder, with the element on the move held aside instead
// of swapped at every level: the same comparisons, the same places.
void CNavalDistanceSearch::Push(int n) {
    int* heap = m_Heap.data();
    const float* f = m_F.data();
    const float fn = f[n];
    int i = ++m_HeapSize;
    while (i > 1 && f[heap[i / 2]] > fn) {
        heap[i] = heap[i / 2];
        i /= 2;
    }
    heap[i] = n;
}

int CNavalDistanceSearch::Pop() {
    int* heap = m_Heap.data();
    const float* f = m_F.data();
    const int top = heap[1];
    const int last = heap[m_HeapSize--];
    const float fl = f[last];
    int i = 1;
    while (2 * i <= m_HeapSize) {
        int c = 2 * i;
        if (c + 1 <= m_HeapSize && f[heap[c + 1]] < f[heap[c]]) ++c;
        if (f[heap[c]] > fl) break;
        heap[i] = heap[c];
        i = c;
    }
    heap[i] = last;
    return top;
}

bool CNavalDistanceSearch::Search(int startId, int goalId, std::vector<int>& path) {
    path.clear();
    if (!IsProvinceId(startId) || !IsProvinceId(goalId) || startId == goalId) return false;
    const int start = m_Number[static_cast<size_t>(startId)];
    const int goal = m_Number[static_cast<size_t>(goalId)];
    if (!m_Nodes[static_cast<size_t>(goal)].goalAllowed) return false;
    const SNode* nodes = m_Nodes.data();
    const SEdge* edges = m_Edges.data();
    float* F = m_F.data();
    float* G = m_G.data();
    int* parent = m_Parent.data();
    unsigned char* flags = m_Flags.data();
    const SNode& target = nodes[goal];
    float* H = m_H.data();
    // The estimate of a node is worked out once, when the search first
    // touches it.
    auto touch = [&](int n) {
        if (!(flags[n] & kTouched)) {
            flags[n] |= kTouched;
            m_Touched.push_back(n);
            const SNode& node = nodes[n];
            H[n] = DistanceHeuristic(node.x, node.y, node.water, target.x, target.y);
        }
    };
    touch(start);
    parent[start] = 0;
    G[start] = 0.0f;
    F[start] = H[start];
    Push(start);
    flags[start] |= kOpen;

    bool found = false;
    while (m_HeapSize > 0) {
        const int n = Pop();
        flags[n] &= static_cast<unsigned char>(~kOpen);
        if (n == goal) {
            for (int e = n; e != start && e != 0; e = parent[e]) path.push_back(nodes[e].id);
            std::reverse(path.begin(), path.end());
            found = true;
            break;
        }
        const SNode& from = nodes[n];
        for (int k = from.firstEdge; k < from.endEdge; ++k) {
            const SEdge& edge = edges[k];
            const int m = edge.to;
            if (m == start || m == parent[n]) continue;
            const float g = G[n] + edge.cost;
            if (F[m] > kReached && !(G[m] > g)) continue;
            touch(m);
            parent[m] = n;
            G[m] = g;
            F[m] = g + H[m];
            if (!(flags[m] & kOpen)) {
                Push(m);
                flags[m] |= kOpen;
            }
        }
    }
    for (int n : m_Touched) {
        F[n] = 0.0f;
        G[n] = 0.0f;
        parent[n] = 0;
        flags[n] = 0;
    }
    m_Touched.clear();
    m_HeapSize = 0;
    return found;
}

void CNavalDistanceSearch::MarkReachable(int startId) {
    std::fill(m_Reached.begin(), m_Reached.end(), 0);
    if (!IsProvinceId(startId)) return;
    const int start = m_Number[static_cast<size_t>(startId)];
    m_Stack.assign(1, start);
    m_Reached[static_cast<size_t>(start)] = 1;
    while (!m_Stack.empty()) {
        const int n = m_Stack.back();
        m_Stack.pop_back();
        const SNode& node = m_Nodes[static_cast<size_t>(n)];
        for (int k = node.firstEdge; k < node.endEdge; ++k) {
            const int m = m_Edges[static_cast<size_t>(k)].to;
            if (!m_Reached[static_cast<size_t>(m)]) {
                m_Reached[static_cast<size_t>(m)] = 1;
                m_Stack.push_back(m);
            }
        }
    }
}

bool CNavalDistanceSearch::Reached(int goalId) const {
    return IsProvinceId(goalId) && m_Reached[static_cast<size_t>(m_Number[static_cast<size_t>(goalId)])] != 0;
}

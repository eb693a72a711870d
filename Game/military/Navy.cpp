/*
 * Carries out a fleet's voyage, its cargo of armies, its detection of other units and its retreat.
 * EnterProvince adds the leg to every ship's distanceAtSea, and a usable port sets it back to
 * zero; MaxRangeUsed and IsBeyondRange read that sum. AddCarriedArmy and RemoveCarriedArmy keep
 * the cargo list and the army's carrier pointer in step. FindRetreatProvince collects the
 * neighbours that CanRetreatTo accepts, then chooses among them by distance to a port.
 * EnterProvince, CancelAllMovement and HandleMessage do the naval part first and then hand over to
 * CUnit.
 */
#include "military/Navy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/UnitGraphics.h"
#include "military/UnitTypes.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

constexpr int kEventTimerTickLoop = 26;
constexpr int kMaxRetreatCandidates = 50;

// No root is taken, since callers only compare results: offsets 3 and 4 give 25. Anything added to
// a result must be in squared units too.
int64_t SquaredDistance(const SMapPoint& a, const SMapPoint& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// A neighbour of the province is owned by the country.
bool BesideLandOf(const CProvince& p, const CCountry* country) {
    if (!country) return false;
    for (int k = 0; k < p.GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(p.GetAdjacency(k).neighbour);
        if (n && n->owner == country) return true;
    }
    return false;
}

} // namespace

CNavy::CNavy(CCountry* o) {
    owner = o;
    kind = kKindNavy;
}

CNavy::~CNavy() {
    // Each army leaves the cargo as it is deleted.
    while (CListPosition<CUnit*> first = cargo.First()) {
        CUnit* army = first->value;
        delete army;
        cargo.Remove(army);
    }
}

int CNavy::HandleMessage(CZUEvent* message) {
    if (!message) return 0;
    switch (message->GetId()) {
    case kEventTimerTickLoop:
        // A fleet without ships drops the tick here, so CUnit never sees it; the two boarding
        // events set the flag and still go on to CUnit.
        if (divisions.IsEmpty()) return 0;
        break;
    case kEventUnloadOnArrival: remainOnBoard = false; break;
    case kEventRemainOnBoard: remainOnBoard = true; break;
    default: break;
    }
    return CUnit::HandleMessage(message);
}

int CNavy::CountTransports() const {
    int n = 0;
    for (const CDivision* d : divisions)
        if (d->type == UT_STEAMER_TRANSPORT || d->type == UT_CLIPPER_TRANSPORT) ++n;
    return n;
}

float CNavy::TransportCapacity() const {
    float sum = 0.0f;
    for (const CDivision* d : divisions) sum += d->transportCapability;
    return sum;
}

int CNavy::CountCarriedDivisions() const {
    int n = 0;
    for (const CUnit* a : cargo) n += a->DivisionCount();
    return n;
}

// Returns true in every case, also for null or an army already aboard. Room is not checked here,
// so a caller that cares must compare FreeRoom first.
bool CNavy::AddCarriedArmy(CArmy* army) {
    if (!army || cargo.Contains(army)) return true;
    cargo.AddTail(army);
    army->carrier = this;
    army->previousProvince = 0;
    // The army leaves its province's unit list before its province is zeroed below; from then on
    // it is reached through the cargo.
    if (CProvince* p = army->GetProvince()) p->RemoveUnit(army);
    army->ResetFlagSprite();
    army->province = 0;
    return true;
}

void CNavy::RemoveCarriedArmy(CArmy* army) {
    if (!army) return;
    // An army whose carrier is already another fleet keeps that link and is only struck from this
    // cargo. The army is not placed in any province here.
    if (army->carrier == this) {
        army->carrier = nullptr;
        army->previousProvince = 0;
    }
    cargo.Remove(army);
}

bool CNavy::CanUnloadInto(int id) const {
    const CProvince* p = FindProvince(id);
    if (!p || p->IsWater() || cargo.IsEmpty()) return false;
    const CProvince* here = GetProvince();
    if (!here || !here->IsNeighbour(id)) return false;
    // Land without a controller or under the owner's control is open. Otherwise the controller
    // must be an enemy or on the same war side, so neutral land is refused.
    if (!p->controller || p->controller == owner) return true;
    if (!owner) return false;
    if (AtWar(owner, p->controller->GetIndex())) return true;
    return SameWarSide(owner, p->controller->GetIndex());
}

bool CNavy::CanUnloadAnywhere() const {
    if (!IsCarryingTroops()) return false;
    const CProvince* here = GetProvince();
    if (!here) return false;
    for (int k = 0; k < here->GetAdjacencyCount(); ++k) {
        const int id = here->GetAdjacency(k).neighbour;
        const CProvince* p = FindProvince(id);
        if (p && p->IsLand() && CanUnloadInto(id)) return true;
    }
    return false;
}

float CNavy::MaxRangeUsed() const {
    float m = 0.0f;
    for (const CDivision* d : divisions) m = std::max(m, d->distanceAtSea);
    // Distances and ranges are kept in hundredths (EnterProvince multiplies each leg by 100), so a
    // stored 2500 is returned as 25.
    return m * 0.01f;
}

float CNavy::MinRange() const {
    // A fleet without ships keeps this start value and returns 1000.
    float m = 100000.0f;
    bool any = false;
    for (const CDivision* d : divisions) {
        m = any ? std::min(m, d->range) : d->range;
        any = true;
    }
    return m * 0.01f;
}

bool CNavy::IsBeyondRange() const {
    for (const CDivision* d : divisions)
        if (d->distanceAtSea > d->range) return true;
    return false;
}

bool CNavy::CanRetreatTo(int id) const {
    const CProvince* p = FindProvince(id);
    const CProvince* here = GetProvince();
    if (!p || !here || !here->IsNeighbour(id)) return false;
    if (p->topology == kTopologyOcean || p->topology == kTopologyLake) return true;
    // A port is accepted by its owner's war side, while sea and lake zones need only be
    // neighbours.
    return p->HasUsablePort() && p->owner && owner && SameWarSide(owner, p->owner->GetIndex());
}

float CNavy::AttritionIn(int id) const {
    const CProvince* p = FindProvince(id);
    if (!p || divisions.IsEmpty() || p->HasUsablePort() || BesideLandOf(*p, owner)) return 0.0f;
    // Away from a usable port and the owner's land, only a fleet with a path left to travel
    // suffers attrition.
    return path.IsEmpty() ? 0.0f : 0.01f;
}

std::string CNavy::AttritionText() const {
    const CProvince* p = GetProvince();
    if (p && p->HasUsablePort()) return CTextDb::GetText("NU_ATTRITION_I7");
    if (p && BesideLandOf(*p, owner)) return CTextDb::GetText("NU_ATTRITION_I8");
    // The line has room for the sea's kind after it, which no sea has a
    // text for.
    return CTextDb::GetText("NU_ATTRITION_I0");
}

std::string CNavy::AttritionDescription() const { return CTextDb::GetText("NU_ATTRITION_D"); }

CUnitList* CNavy::ContainingList() {
    CProvince* p = GetProvince();
    if (p && p->harbour) return &p->harbour->ships;
    return CUnit::ContainingList();
}

float CNavy::DailyUpkeep() const {
    float sum = 0.0f;
    for (const CDivision* d : divisions) sum += d->SupplyConsumption();
    // The ships' summed consumption is charged at one thirtieth a day: a sum of 60 at maintenance
    // 0.5 costs about 1. Without an owner the maintenance factor is 1.
    return sum * (owner ? owner->navalMaintenance : 1.0f) * 0.033333335f;
}

float CNavy::Speed(int) const {
    if (divisions.IsEmpty()) return 200.0f;
    float s = 0.0f;
    bool any = false;
    for (const CDivision* d : divisions) {
        // The slowest ship sets the pace. The flag lets the first ship replace the starting 0,
        // which would otherwise win every minimum.
        s = any ? std::min(s, d->Speed()) : d->Speed();
        any = true;
    }
    return s;
}

int CNavy::CounterPicture(int t) {
    if (t < 0) return 12;
    if (t >= 7 && t <= 12) return 2;
    if (t >= 16 && t <= 19) return t - 13;
    if (t >= 20 && t <= 24) return t - 12;
    return 1;
}

void CNavy::UpdateCounterGraphics() {
    CUnitGraphics* g = GraphicsIfMade();
    if (!g) return;
    const int last = divisions.IsEmpty() ? -1 : divisions.Last()->value->type;
    g->ShowCounter(GraphicsSet(), CounterPicture(last), 1, kUnitSpriteTypeNone, 1);
    g->strip.SetFrame(last < 0 ? 11 : std::clamp(last, 0, kCounterStripFrames - 1));
    CUnit::UpdateCounterGraphics();
}

void CNavy::RefreshCounter() {
    if (CUnitGraphics* g = GraphicsIfMade()) g->counter.GetMapSprite()->SetFrame(1);
    UpdateCounterGraphics();
}

int CNavy::CounterType() const {
    int warships = 0;
    for (const CDivision* d : divisions)
        if (d->type >= 4 && d->type <= 15) ++warships;
    // Half the ships are enough to count as a war fleet: 2 of 4 gives 4, while 1 of 3 gives 25.
    return !divisions.IsEmpty() && 2 * warships >= divisions.GetCount() ? 4 : 25;
}

bool CNavy::MayEngage(const CUnit& other) const {
    const CCountry* theirs = other.GetCommandingCountry();
    const CCountry* mine = GetCommandingCountry();
    return theirs && mine && AtWar(theirs, mine->GetIndex());
}

bool CNavy::Detects(const CUnit& other) {
    if (other.IsVisibleTo(owner)) return true;
    for (const CDivision* p : other.divisions) {
        if (!p->IsNaval()) continue;
        for (const CDivision* q : divisions) {
            if (!q->IsNaval()) continue;
            // Each pair of ships gets its own draw, with a chance in thousandths of detection
            // times visibility, at least 1. For example 5 times 4 gives 20, a chance of 2 percent.
            // The first success ends the search, so the number of random draws varies.
            const int a = std::max(1, static_cast<int>(std::nearbyint(q->detection * p->visibility)));
            if (GameRandom() % 1000 < a) return true;
        }
    }
    return false;
}

void CNavy::EnterProvince(int id) {
    CProvince* p = FindProvince(id);
    if (!p) return;
    if (p->IsLand() && !p->harbour) {
        NullLog("Error: Naval Unit #%d (%s) moved to a land province (%d) without a port!\n", GetId().id,
                owner ? owner->GetName() : "", id);
        return;
    }
    // Taken before CUnit::EnterProvince runs, because the leg below is measured from the province
    // being left.
    const int from = province;
    if (p->harbour) {
        port = id;
        // With path still to go the port is only a stop on the way, and the armies are not given
        // Embark.
        if (path.IsEmpty()) {
            for (CUnit* u : cargo.Walk())
                if (CArmy* a = u->AsArmy()) a->Embark(id, this);
        }
    }
    // A harbour alone does not reset the distance: if the port is not usable, the leg is added as
    // at sea.
    const bool usable = p->HasUsablePort();
    const float leg = ProvinceDistance(from, id) * 100.0f;
    for (CDivision* d : divisions) {
        if (usable)
            d->distanceAtSea = 0.0f;
        else
            d->distanceAtSea += leg;
    }
    CUnit::EnterProvince(id);
}

void CNavy::CancelAllMovement() {
    const CProvince* p = GetProvince();
    if (p && p->HasUsablePort())
        for (CUnit* u : cargo.Walk())
            if (CArmy* a = u->AsArmy()) a->Embark(province, this);
    CUnit::CancelAllMovement();
}

// Returns 0 when no retreat is possible or the simulation is not allowed to decide. The port
// chosen is only a direction to head for; the result is always a neighbour of the present
// province.
int CNavy::FindRetreatProvince() {
    if (!HookSimulationAllowed()) return 0;
    const CProvince* here = GetProvince();
    if (!here) return 0;
    std::vector<int> candidates;
    for (int k = 0; k < here->GetAdjacencyCount() && static_cast<int>(candidates.size()) < kMaxRetreatCandidates; ++k) {
        const int id = here->GetAdjacency(k).neighbour;
        if (CanRetreatTo(id)) candidates.push_back(id);
    }
    if (candidates.empty()) return 0;

    const CProvince* bestPort = nullptr;
    int64_t bestCost = 0;
    if (owner) {
        for (int id : owner->controlledProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->HasUsablePort()) continue;
            int64_t cost = SquaredDistance(here->mapPoint, p->harbourPosition);
            // The penalties are squared distances, so 1000000 equals 1000 map units. An own port
            // 500 away costs 250000 and beats a foreign-owned one 10 away, which costs 1000100.
            if (p->owner != owner) cost += 1000000;
            if (p->controller != owner) cost += 4000000;
            if (!bestPort || cost < bestCost) {
                bestPort = p;
                bestCost = cost;
            }
        }
    }
    // With no usable port to steer by, any legal neighbour will do.
    if (!bestPort) return candidates[GameRandom() % static_cast<int>(candidates.size())];
    int best = candidates.front();
    int64_t bestDistance = -1;
    for (int id : candidates) {
        const int64_t d = SquaredDistance(::GetProvince(id)->mapPoint, bestPort->harbourPosition);
        // A negative bestDistance means nothing is measured yet; on equal distances the earlier
        // candidate stays.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

// Province ownership and control: the countries' owned and controlled lists,
// changes of control with their blockade, war reach and cluster updates,
// sieges, blockades and units entering and leaving.
#include <algorithm>
#include <vector>

#include "core/EventClasses.h"
#include "world/LandVersion.h"
#include "core/MessageHooks.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

constexpr int kMsgProvinceChangeControl = 107;

CDate Today() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

CProvince* NeighbourAt(const CProvince& p, int i) {
    return FindProvince(p.GetAdjacency(i).neighbour);
}

// Message 107 to the country: its handler takes control of the province.
// It is queued, never carried out inside the caller: a siege lifted while a
// message runs (a peace that ends the fighting and then annexes the owner)
// would otherwise change control here in the middle of that message, while
// every other machine gets the change after the whole message, when the
// owner may be gone and the change is dropped. Queued, it is carried out and
// sent after the message on this machine too.
void PostControlChange(CCountry* to, int province) {
    if (!to || !HookSimulationAllowed()) return;
    QueueBroadcastEvent(new CValueEvent(kMsgProvinceChangeControl,
                                        CObjectId(kIdTypeCountry, to->GetIndex()), province));
}

// The province's owner is on K's side or at war with K.
bool OwnerInWarOf(const CProvince& p, const CCountry& k) {
    if (!p.owner) return false;
    const int o = p.owner->GetIndex();
    return k.IsOnSameWarSide(o) || k.IsAtWarWith(o);
}

bool WarRelevant(const CProvince& p, const CCountry& k) {
    return p.controller && OwnerInWarOf(p, k);
}

bool HeldFor(const CProvince& p, const CCountry& k) {
    return p.owner && p.controller && k.IsOnSameWarSide(p.owner->GetIndex()) &&
           k.IsOnSameWarSide(p.controller->GetIndex());
}

// Every marked province reachable from p through marked provinces loses its
// mark and gets the war reach.
void UnmarkRegion(CProvince& p, int reach) {
    std::vector<CProvince*> stack{&p};
    while (!stack.empty()) {
        CProvince* q = stack.back();
        stack.pop_back();
        for (int i = 0; i < q->GetAdjacencyCount(); ++i) {
            CProvince* n = NeighbourAt(*q, i);
            if (!n || !n->borderMark) continue;
            n->borderMark = 0;
            n->warReach = reach;
            stack.push_back(n);
        }
    }
}

void ForEachUnit(CUnitList* list, const std::function<void(CUnit*)>& f) {
    const CProvinceHooks& h = ProvinceHooks();
    if (list && h.forEachUnit) h.forEachUnit(list, f);
}

bool Flag(bool (*query)(const CUnit*), const CUnit* unit) {
    return query && query(unit);
}

// After a fleet came or went: the neighbours check their blockades; one whose
// flag changed updates its war reach for its controller.
void RecheckNeighbourBlockades(CProvince& p) {
    for (int i = 0; i < p.GetAdjacencyCount(); ++i) {
        CProvince* n = NeighbourAt(p, i);
        if (!n) continue;
        const uint8_t before = n->blockaded;
        n->DetectBlockade();
        if (n->blockaded != before) n->UpdateWarReach(n->controller);
    }
}

} // namespace

// ---- Owner and controller -------------------------------------------------------------

void CProvince::SetOwner(CCountry* country) {
    const CProvinceHooks& h = ProvinceHooks();
    CCountry* old = owner;
    if (old) old->ownedProvinces.Remove(number);
    if (!country) ChangeUnownedLandVersion();
    ChangeProvinceOwnerVersion();
    const bool firstOwner = !old && !resourceBuilding;
    owner = country;
    // A save holds the resource buildings it had; a scenario's first owners
    // make them.
    const bool saved = h.isSavedGame && h.isSavedGame();
    if (firstOwner && country && !saved) CreateResourceBuilding();
    if (resourceBuilding) resourceBuilding->owner = country;
    if (country && !country->ownedProvinces.Contains(number))
        country->ownedProvinces.AddTail(number);
}

void CProvince::SetController(CCountry* country) {
    if (controller) controller->controlledProvinces.Remove(number);
    if (!country) ChangeUnownedLandVersion();
    ChangeProvinceControllerVersion();
    controller = country;
    // A worker's productivity is for the controller of its province.
    for (CPop* pop : pops)
        if (pop->employer) pop->employer->NoteWorkerFactsChanged();
    if (country && !country->controlledProvinces.Contains(number))
        country->controlledProvinces.AddTail(number);
    // A province that somebody holds is no colonial claim any more. This
    // runs on every machine with the change, whether or not the province is
    // ever drawn.
    if (country) claim = kClaimNone;
}

void CProvince::CreateResourceBuilding() {
    // Goods 0 is no goods: nothing to gather.
    if (resourceBuilding || goods <= 0) return;
    int type = -1;
    for (int t = 0; t < kBuildingTypeCount && type < 0; ++t)
        if (FactoryOutputGood[t] == goods) type = t;
    if (type < 0) return;
    auto* building = new CBuilding();
    building->SetType(type);
    // The running counter that every machine advances alike and the
    // scenario header saves.
    building->SetId(NewBuildingId());
    building->location = number;
    building->owner = owner;
    resourceBuilding = building;
    const CProvinceHooks& h = ProvinceHooks();
    if (h.adjustWorkerClasses) h.adjustWorkerClasses(*this);
    int idle = 0;
    for (CPop* pop : pops)
        if (!pop->employer && pop->type >= 7 && pop->type <= 9) ++idle;
    const int level = idle / 5 + 1;
    building->SetLevel(static_cast<float>(level));
    for (CPop* pop : pops) {
        if (building->GetWorkerCount() >= CBuilding::kWorkersPerLevel * level) break;
        if (!pop->employer && building->CanEmploy(pop)) building->AddWorker(pop, nullptr);
    }
}

void CProvince::SetControllerAndUpdate(CCountry* country) {
    occupied = 0.0f;
    if (country == controller) return;
    CCountry* old = controller;
    if (old) control = Today();
    SetController(country);
    DetectBlockade();
    if (old) UpdateWarReach(old);
    UpdateWarReach(country);
    RebuildClustersOnControlChange(this, country, old);
}

// ---- Transfer -----------------------------------------------------------------------------

namespace {

ProvinceTransferNotice g_TransferNotice = nullptr;

constexpr int kFirstFactoryType = 20;
constexpr int kLastFactoryType = 49;
constexpr int kPopTypeLabourers = 8;
constexpr int kPopTypeSlaves = 9;

// The factory of that type in the state, or null.
CBuilding* FactoryOfType(CState* state, int type) {
    if (!state) return nullptr;
    for (CBuilding* f : state->factories)
        if (f->GetType() == type) return f;
    return nullptr;
}

} // namespace

void SetProvinceTransferNotice(ProvinceTransferNotice notice) {
    g_TransferNotice = notice;
}

void CProvince::TransferTo(CCountry* k) {
    CCountry* p = owner;
    if (k != p && p) revoltRisk = 0;
    const bool ownerHeld = p == controller;
    SetOwner(k);
    // Where the owner held it, control passes with it.
    if (ownerHeld) SetControllerAndUpdate(k);
    nationalism = k && k->nationalProvinces.Contains(number) ? CDate() : Today();
    if (g_TransferNotice) g_TransferNotice(p, this);

    CState* old = state;
    state = nullptr;
    if (k) k->CreateMissingStates();

    // The pops: factory workers lose their jobs; accepted cultures resent the
    // change; slaves are freed where the new owner keeps none.
    for (CPop* pop : pops) {
        CBuilding* employer = pop->employer;
        if (employer && employer->GetType() >= kFirstFactoryType &&
            employer->GetType() <= kLastFactoryType) {
            employer->RemoveWorker(pop, nullptr);
            pop->SetEmployer(nullptr);
        }
        if (!k) continue;
        if (k->cultures && k->cultures->Contains(pop->culture))
            pop->SetMilitancy(std::clamp(pop->militancy + 3.0f, 0.0f, 10.0f));
        if (pop->type == kPopTypeSlaves && k->popSizeByType[kPopTypeSlaves] < 0.001f)
            pop->SetType(kPopTypeLabourers);
    }

    bool colony = false;
    if (old && old != state) {
        colony = old->colony || (p && p->primitive);
        old->UpdateAverage();
        old->Remove(this);
        if (p && old->IsEmpty()) {
            p->states.Remove(old);
            // Its factories join the province's new state.
            while (auto n = old->factories.First()) {
                CBuilding* f = n->value;
                old->factories.RemoveNode(n);
                if (CBuilding* same = FactoryOfType(state, f->GetType())) {
                    same->SetLevel(same->level + f->level);
                    delete f;
                } else if (state) {
                    f->owner = k;
                    state->factories.AddTail(f);
                } else {
                    delete f;
                }
            }
            delete old;
        }
    }
    if (k && k->primitive) colony = false;
    if (state) {
        state->UpdateAverage();
        if (state->GetCount() == 1) state->colony = colony;
    }
}

CCountry* CProvince::ChooseNewController(CCountry* k) const {
    if (!owner) return nullptr;
    if (!k) return owner;
    CCountry* h = controller;
    CCountry* candidate = nullptr;
    for (int i = 0; i < adjacencyCount && !candidate; ++i) {
        const CProvince* n = NeighbourAt(*this, i);
        if (n && n->owner && n->controller == k) candidate = k;
    }
    if (!candidate) {
        // The ally of K at war with the holder that controls the most.
        int best = -1;
        for (int i = 0; i < adjacencyCount; ++i) {
            const CProvince* n = NeighbourAt(*this, i);
            if (!n || !n->owner || !n->controller) continue;
            CCountry* c = n->controller;
            if (!c->IsAlliedWith(k->GetIndex()) || !h || !c->IsAtWarWith(h->GetIndex())) continue;
            if (c->controlledProvinces.GetCount() > best) {
                best = c->controlledProvinces.GetCount();
                candidate = c;
            }
        }
        if (!candidate) candidate = k;
    }
    if (k == owner) candidate = k;
    if (k->IsAlliedWith(owner->GetIndex())) return owner;
    if (h && h->IsAtWarWith(k->GetIndex())) return candidate;
    return h;
}

// ---- Sieges -----------------------------------------------------------------------------

void CProvince::LiftSiege() {
    occupied = 0.0f;
    if (owner && owner != controller) PostControlChange(owner, number);
}

float CProvince::AddOccupation(float amount, CCountry* besieger) {
    occupied += amount;
    CCountry* b = ChooseNewController(besieger);
    CCountry* h = controller;
    if (amount > 0.0f && b && h && b->GetRelationTable()) {
        if (CWar* war = b->GetRelationTable()->FindWarWith(h->GetIndex())) war->SetDate(Today());
    }
    if (occupied >= 1.0f) {
        occupied = 0.0f;
        if (b != h) PostControlChange(b, number);
    }
    return occupied;
}

namespace {

// The siege step of a province with units: the hostile divisions' weight
// moves the occupation on, or takes claimed land without a holder.
void SiegeByUnits(CProvince& p, const CCountry& besieged) {
    // The walk's state is reached through one pointer, which the walk's
    // function holds without an allocation of its own.
    struct SSiege {
        CProvince& province;
        const CProvinceHooks& h;
        const CCountry& target;
        // The dominant culture counts only once a hostile division is found:
        // most provinces with units hold none.
        int dominant = -1;
        float sum = 0.0f;
        CCountry* besieger = nullptr;
        bool primitive = false;
        bool leader = false;
    } siege{p, ProvinceHooks(), besieged};
    const CProvinceHooks& h = siege.h;
    SSiege* const s = &siege;
    ForEachUnit(p.units, [s](CUnit* unit) {
        const CProvinceHooks& hooks = s->h;
        CCountry* owner = hooks.unitOwner ? hooks.unitOwner(unit) : nullptr;
        if (!owner || Flag(hooks.unitIsRetreating, unit) || Flag(hooks.unitIsMoving, unit)) return;
        if (!s->target.IsAtWarWith(owner->GetIndex())) return;
        s->primitive = owner->primitive;
        s->leader = Flag(hooks.unitHasLeader, unit);
        if (hooks.forEachDivision) {
            hooks.forEachDivision(unit, [s](const SSiegeDivision& d) {
                float v = d.strength * 0.02f;
                if (s->primitive)
                    v *= 0.5f;
                else if (s->leader)
                    v *= 1.25f;
                v *= d.organisation * 0.005f + 0.5f;
                if (d.partisan) v *= 1.0f / 3.0f;
                if (d.homeProvince == s->province.number) v *= 2.0f;
                if (s->dominant < 0) s->dominant = s->province.DominantCulture();
                if (d.culture == s->dominant) v *= 2.0f;
                s->sum += v;
            });
        }
        s->besieger = owner;
    });
    float sum = siege.sum;
    CCountry* const besieger = siege.besieger;
    if (p.landFort > 0) sum /= static_cast<float>(p.landFort);
    if (sum > 12.0f) sum = 12.0f;
    if (!besieger) {
        p.occupied = 0.0f;
        return;
    }
    if (p.controller) {
        p.AddOccupation(sum * 0.01f, besieger);
        return;
    }
    // Claimed land without a holder.
    if (besieger->GetIndex() == kCountryRebels) {
        CCountry* loser = GetCountryByIndex(p.claimant);
        if (loser && loser->IsLocalHuman() && h.nativesKill) h.nativesKill(*loser, p);
        p.SetClaimant(0);
        p.claim = kClaimNone;
        if (p.project && h.deleteProject) h.deleteProject(p.project);
        p.project = nullptr;
    } else if (!besieger->primitive) {
        p.SetClaimant(besieger->GetIndex());
    }
}

} // namespace

void CProvince::SiegeStepOnLand() {
    // Without units the step only clears an occupation.
    const bool withUnits = units && HasUnits();
    if (!withUnits && !(occupied > 0.0f)) return;
    CCountry* target = controller ? controller : GetCountryByIndex(claimant);
    if (!target || HasBattle()) return;
    // Most provinces never held a unit: without a list there is no walk.
    if (!withUnits) {
        if (occupied > 0.0f) occupied = 0.0f;
        return;
    }
    SiegeByUnits(*this, *target);
}

// ---- Blockades ---------------------------------------------------------------------------

void CProvince::DetectBlockade() {
    if (!harbour || !controller) {
        blockaded = 0;
        return;
    }
    const CProvinceHooks& h = ProvinceHooks();
    float strength = 0.0f;
    if (CProvince* sea = FindProvince(portSeaZone)) {
        const int holder = controller->GetIndex();
        ForEachUnit(sea->units, [&](CUnit* unit) {
            if (!Flag(h.unitIsFleet, unit) || Flag(h.unitInBattle, unit) ||
                Flag(h.unitIsRetreating, unit))
                return;
            CCountry* owner = h.unitOwner ? h.unitOwner(unit) : nullptr;
            if (!owner || !owner->IsAtWarWith(holder)) return;
            if (h.unitTotalStrength) strength += h.unitTotalStrength(unit);
        });
    }
    const uint8_t now = strength >= 1.0f ? 1 : 0;
    if (now != blockaded)
        NullLog("Blockade: Detected a change (%d) in prov %d!\n", now ? 1 : -1, number);
    blockaded = now;
    if (cluster) cluster->UpdateStats();
}

// ---- War reach ---------------------------------------------------------------------------

int CProvince::CountWarRegion(CCountry* k) {
    if (!k) return 0;
    // Depth first, in the order a recursive fill would take.
    struct Frame {
        CProvince* province;
        int next;
    };
    std::vector<Frame> stack;
    borderMark = 1;
    int held = HeldFor(*this, *k) ? 1 : 0;
    stack.push_back({this, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        CProvince* p = top.province;
        if (top.next >= p->adjacencyCount) {
            stack.pop_back();
            continue;
        }
        CProvince* n = NeighbourAt(*p, top.next++);
        if (!n || n->borderMark || !WarRelevant(*n, *k)) continue;
        n->borderMark = 1;
        if (HeldFor(*n, *k)) ++held;
        stack.push_back({n, 0}); // invalidates `top`
    }
    return held;
}

void CProvince::UpdateWarReach(CCountry* k) {
    if (!k || !controller) return;
    for (int i = 0; i < adjacencyCount; ++i) {
        CProvince* n = NeighbourAt(*this, i);
        if (n && WarRelevant(*n, *k)) n->warReach = -1;
    }
    const int h = HeldFor(*this, *k) ? 1 : 0;
    int total = 0;
    for (int i = 0; i < adjacencyCount; ++i) {
        CProvince* n = NeighbourAt(*this, i);
        if (!n || n->warReach != -1) continue;
        borderMark = 1;
        n->borderMark = 1;
        int e = HeldFor(*n, *k) ? 1 : 0;
        for (int j = 0; j < n->adjacencyCount; ++j) {
            CProvince* m = NeighbourAt(*n, j);
            if (m && !m->borderMark && WarRelevant(*m, *k)) e += m->CountWarRegion(k);
        }
        borderMark = 0;
        UnmarkRegion(*this, h + e);
        total += e;
    }
    warReach = WarRelevant(*this, *k) ? total : 0;
}

void RefreshOwnedProvinceFlags(CCountry* k) {
    if (!k) return;
    for (int id : k->controlledProvinces)
        if (CProvince* p = FindProvince(id)) p->warReach = 0;
    for (int id : k->ownedProvinces) {
        CProvince* p = FindProvince(id);
        if (p && p->controller == k && p->warReach == 0) p->UpdateWarReach(k);
    }
}

bool CProvince::HasWarContactWith(CCountry* k) const {
    if (number == 0 || !k) return false;
    if (topology == 5 || topology == 6) return true;
    auto contact = [k](const CProvince& p) {
        return p.warReach > 0 && p.controller && OwnerInWarOf(p, *k);
    };
    if (contact(*this)) return true;
    for (int i = 0; i < adjacencyCount; ++i) {
        const CProvince* n = NeighbourAt(*this, i);
        if (n && contact(*n)) return true;
    }
    return false;
}

// ---- Units entering and leaving ------------------------------------------------------------

void CProvince::AddUnit(CUnit* unit) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!unit || number == 0 || Flag(h.unitIsDeleting, unit)) return;
    if (units && h.listContains && h.listContains(units, unit)) return;
    const bool fleet = Flag(h.unitIsFleet, unit);
    if (fleet && harbour) {
        harbour->AddShip(unit);
    } else {
        if (!units && h.newUnitList) units = h.newUnitList();
        if (units && h.listAdd) h.listAdd(units, unit, Flag(h.unitIsLocalFirst, unit));
    }
    if (fleet && shore) RecheckNeighbourBlockades(*this);
}

int CProvince::RemoveUnit(CUnit* unit) {
    const CProvinceHooks& h = ProvinceHooks();
    if (number == 0 || !unit) return 0;
    const bool fleet = Flag(h.unitIsFleet, unit);
    bool removed = false;
    // A fleet leaves the harbour whether or not the port can still be used,
    // so that no fleet stays listed in a port it has left.
    if (fleet && harbour) removed = harbour->RemoveShip(unit);
    if (units && h.listRemove && h.listRemove(units, unit)) removed = true;
    if (fleet && shore) RecheckNeighbourBlockades(*this);
    return removed ? 1 : 0;
}

float CProvince::NationalismFactor() const {
    if (nationalism.IsZero()) return 0.0f;
    const int d = Today().DayCount() - nationalism.DayCount();
    if (d > 3600) return 0.0f;
    return 1.0f - static_cast<float>(d) / 3600.0f;
}

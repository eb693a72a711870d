// A country joining a coalition, and the ties of peacetime it breaks with a
// country it goes to war with.
#include <vector>

#include "core/EventClasses.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Message number for the event asking that a lent unit return to its owner.
constexpr int kMsgHandBackUnit = 116;
// How far into the past a guarantee's date is moved when the guarantee ends.
constexpr int kGuaranteeVoidYears = 10;

// Searches the standing alliances first and then both sides of each war, so the id may name either
// kind. A null id, or one found nowhere, gives nullptr.
CAlliance* FindCoalition(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    for (CAlliance* a : WorldAlliances())
        if (a->GetId() == id) return a;
    for (CWar* w : WorldWars()) {
        if (w->attackers && w->attackers->GetId() == id) return w->attackers;
        if (w->defenders && w->defenders->GetId() == id) return w->defenders;
    }
    return nullptr;
}

// Accepts a null record, so callers can pass the result of a relation lookup straight in.
void DropPeacetimeRecord(CRelation* r) {
    if (!r) return;
    r->militaryAccess = 0;
    CDate back = MilitaryToday();
    // With today in 1850 the guarantee is dated 1840.
    back.AddYears(-kGuaranteeVoidYears);
    r->guaranteed = back;
}

} // namespace

void CCountry::AddToAlliance(const CObjectId& alliance, int country, bool flag) {
    CAlliance* a = FindCoalition(alliance);
    // An unknown coalition, an invalid country or an existing member leaves everything as it was,
    // so a repeated call neither lists the country twice nor refreshes the windows.
    if (!a || !GetCountryByIndex(country) || a->members.Contains(country)) return;
    a->members.AddTail(country);
    // The flag governs only the recomputation of relations; the windows are refreshed either way.
    if (flag) RecomputeAllRelationFlags();
    RequestRefreshWindows();
}

// Works from this country's side against x. When x names no country, the steps that need the other
// country's data are skipped, but the treaty, alliance and own relation steps still run.
void CCountry::BreakPeacetimeTies(int x) {
    CCountry* other = GetCountryByIndex(x);
    // 1. Access and guarantees end both ways.
    if (relationTable) DropPeacetimeRecord(relationTable->Get(x));
    if (other && other->relationTable) DropPeacetimeRecord(other->relationTable->Get(m_Index));
    // 2. The first treaty between the two.
    for (auto pos = WorldTreaties().First(); pos; pos = CList<CTreaty*>::Next(pos)) {
        CTreaty* t = pos->value;
        if (t && t->IsBetween(m_Index, x)) {
            // The node leaves the list before the treaty is deleted, so the list never holds a
            // dead pointer. The loop must then stop, because its step would read the removed pos.
            WorldTreaties().RemoveNode(pos);
            delete t;
            break;
        }
    }
    // 3. An alliance holding both is left, asked where the simulation runs.
    if (HookSimulationAllowed()) {
        // The alliance list is not changed here; a request is posted for the first match and the
        // search ends.
        for (const CAlliance* a : WorldAlliances()) {
            if (a->members.Contains(m_Index) && a->members.Contains(x)) {
                PostDestroyAllianceRequest(a->GetId(), 1);
                break;
            }
        }
    }
    // 4. Units standing in the enemy's provinces lose heart; those the enemy
    // commands go back to their owner.
    if (other) {
        struct Held {
            CUnit* unit;
            bool lent;
        };
        // Units are gathered first and handled afterwards, so no event is raised while either unit
        // list is being walked.
        std::vector<Held> held;
        auto standsInEnemyLand = [&](const CUnit* u) {
            const CProvince* p = u ? FindProvince(u->province) : nullptr;
            return p && p->owner == other && u->divisions.GetCount() > 0;
        };
        // A unit in the other country's list that carries this country's owner index is one of
        // ours under its command.
        for (CUnit* u : other->units)
            if (u && u->OwnerIndex() == m_Index && standsInEnemyLand(u)) held.push_back({u, true});
        for (CUnit* u : units)
            if (standsInEnemyLand(u)) held.push_back({u, false});
        for (const Held& h : held) {
            // This country pays the prestige for lent units as well as its own: a unit of three
            // divisions costs 15.
            prestige -= 5.0f * float(h.unit->divisions.GetCount());
            for (CDivision* d : h.unit->divisions) {
                d->reliability -= 3.0f;
                d->elan = 0.0f;
            }
            // The losses above apply regardless of the hook; only the hand-back event depends on
            // it.
            if (h.lent && HookSimulationAllowed())
                RequestEvent(new CObjectIndexEvent(kMsgHandBackUnit, kUnitExecutorId, h.unit->GetId(),
                                                   m_Index));
        }
    }
    // 5. At war from here on.
    if (relationTable) {
        if (CRelation* r = relationTable->Get(x)) r->atWar = 1;
        relationTable->RecomputeWarFlags();
        // Only a master equal to x is cleared; a tie to a third country stays.
        if (relationTable->GetSatelliteMaster() == x) relationTable->SetSatelliteMaster(0);
        if (relationTable->GetDominionMaster() == x) relationTable->SetDominionMaster(0);
    }
    // x is used as a subscript here, so it is checked even if the steps above found no country for
    // it.
    if (IsCountryIndex(x)) militaryControlGiven[x] = false;
}

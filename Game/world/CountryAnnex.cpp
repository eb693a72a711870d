// One country absorbing another: provinces, claims, units, pools and
// diplomatic ties are settled and the annexed country leaves the game (or,
// when it is the local player's, the game ends). Annexation runs on every
// machine from the same message, so everything here is executed locally:
// nothing is sent on to the other machines, which run the same steps
// themselves.
#include <algorithm>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Development.h"
#include "world/Province.h"

namespace {

constexpr int kEventSwitchAllegiance = 154;
constexpr int kEventGameWinner = 75;

// Set for the length of an annexation. A nested Annex call returns at once while it is up, and
// IsAnnexationUnderWay reports it to other code.
bool g_Annexing = false;
// The two ids while pending messages are readdressed.
CObjectId g_AnnexedId;
CObjectId g_AnnexerId;

CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

// The event carries the unit's id at offset 20 and the leader flag at 28. It is executed before
// this returns, so the unit may already have left the list the caller took it from.
void SwitchAllegiance(int country, const CUnit& unit, uint8_t keepLeader) {
    auto* m = new CCatalogueEvent(kEventSwitchAllegiance, CObjectId(kIdTypeCountry, country), 0, 32);
    m->SetObjectId(20, unit.GetId());
    m->SetByte(28, keepLeader);
    m->SetSendFlag(false);
    m->SetExecuteFlag(true);
    ExecuteEvent(m);
}

// The first member other than `annexed` of the first alliance that holds
// it; 0 when there is none.
int FleetHeir(int annexed) {
    for (CAlliance* alliance : WorldAlliances()) {
        if (!alliance->IsMember(annexed)) continue;
        for (int member : alliance->members)
            if (member != annexed && GetCountryByIndex(member)) return member;
        return 0;
    }
    return 0;
}

// The unit leaves its province and its battle; it goes with its country.
void Withdraw(CUnit& unit) {
    if (CProvince* p = unit.GetProvince()) p->RemoveUnit(&unit);
    if (unit.battle) unit.OnCombatEnded(unit.battle);
    // The province is asked for afresh once the battle has ended, so a unit that has one at that
    // point is taken out of it too.
    if (CProvince* p = unit.GetProvince()) p->RemoveUnit(&unit);
}

// A message matches either by its recipient or by the object id stored straight after the event
// header, so orders sent elsewhere that name the annexed country first are caught as well.
bool NamesAnnexed(const CZUEvent& m) {
    return m.GetRecipient() == g_AnnexedId || m.GetObjectId(kEventHeaderSize) == g_AnnexedId;
}

} // namespace

bool IsAnnexationUnderWay() { return g_Annexing; }

// Here "this" is the annexing country and index the one absorbed. The order matters: provinces and
// units are settled while the old alliances and wars still stand, because both steps consult them;
// ties are cut next, and the country is retired last, when no province points at it any more.
void CCountry::Annex(int index, bool inheritance) {
    if (index == kCountryRebels || g_Annexing) return;
    if (CountryServices().forgetCountry) CountryServices().forgetCountry(index);
    if (CountryServices().removeFromScenario) CountryServices().removeFromScenario(index);

    CCountry* a = GetCountryByIndex(index);
    bool wasAnnexed = false;
    if (a) {
        // Counted before any transfer, since prestige and badboy both use the original size.
        // Taking a country with 4 provinces gives 120 prestige, or 20 if it is primitive, and 4
        // badboy.
        const int owned = a->ownedProvinces.GetCount();
        prestige += static_cast<float>(owned) * (a->primitive ? 5.0f : 30.0f);
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvince* p = FindProvince(id);
            if (p && p->claimant == index) p->SetClaimant(m_Index);
        }
        // Worked out now because civilWarPartner is cleared further down, while units, reserves
        // and pools still depend on the answer. Either side naming the other is enough.
        const bool civilWar = civilWarPartner == index || a->civilWarPartner == m_Index;
        g_Annexing = true;

        // Units of A that other countries command return to A's command.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i))
                for (CUnit* u : c->units)
                    if (u->owner == a) u->lentTo = kCountryMin;

        badboy += static_cast<float>(owned);

        // The ids are copied first, as the transfers below change the ownership that the list
        // records.
        std::vector<int> provinces;
        for (int id : a->ownedProvinces) provinces.push_back(id);
        for (int id : provinces) {
            CProvince* p = FindProvince(id);
            if (!p || p->owner != a) continue;
            CCountry* k = p->controller;
            // A province that the annexed country still controls is meant for the annexer; an
            // occupied one is meant for its occupier. Without inheritance, the first ally that
            // counts it as a national province takes precedence over both.
            CCountry* holder = k == a ? this : k;
            if (!inheritance) {
                for (int ally : *BuildAlliesList()) {
                    CCountry* c = GetCountryByIndex(ally);
                    if (c && c->nationalProvinces.Contains(id)) {
                        holder = c;
                        break;
                    }
                }
            }
            // Ownership follows control. With no real controller the annexer takes the province,
            // and an occupier outside the annexer's alliances keeps what it holds. Where an ally
            // or the annexed country itself is in control, both control and ownership go to the
            // holder chosen above.
            if (!k || !IsRealCountry(k->GetIndex())) {
                p->TransferTo(this);
            } else if (k != a && !IsAlliedWith(k->GetIndex())) {
                p->TransferTo(k);
            } else if (k->IsAlliedWith(m_Index)) {
                p->SetControllerAndUpdate(holder);
                p->TransferTo(holder);
            } else if (k == a) {
                p->SetControllerAndUpdate(holder);
                // Changing the controller may already have moved the ownership, so the owner is
                // tested again before a transfer.
                if (p->owner == a) p->TransferTo(holder);
            }
            CCountry* now = p->controller;
            // This moves control alone, away from a third country that the annexer is not at war
            // with. The sweep near the end passes on the ownership.
            if (p->owner == a && now && now != this && now != a && IsRealCountry(now->GetIndex()) &&
                m_Index != kCountryRebels && !IsAtWarWith(now->GetIndex()))
                p->SetControllerAndUpdate(this);
            if (inheritance && p->owner == this) {
                const CDate today = Today();
                // Inherited provinces get a nationalism date three years back: on 5 March 1850 it
                // becomes 5 March 1847.
                p->nationalism = CDate(today.day, today.month, static_cast<int16_t>(today.year - 3));
            }
        }

        // Foreign provinces that the annexed country occupied go back under their owners' control.
        // This runs after the ownership pass, so the owners read here are the new ones.
        std::vector<int> controlled;
        for (int id : a->controlledProvinces) controlled.push_back(id);
        for (int id : controlled)
            if (CProvince* p = FindProvince(id); p && p->controller == a) p->SetControllerAndUpdate(p->owner);

        // The winner of a civil war takes over the other side's capital as its own seat.
        if (civilWarPartner == index) {
            civilWarPartner = 0;
            capital = a->capital;
            operationalCentre = a->capital;
        }

        a->StopComputerPlay();
        // Must come before the unit loop: it spares leaders that a unit holds, and the loop then
        // deletes those itself, so no leader is deleted twice.
        RetireLeaders(*a);

        // A copy again, because a change of allegiance takes effect at once and can alter the
        // list.
        std::vector<CUnit*> units;
        for (CUnit* u : a->units) units.push_back(u);
        for (CUnit* u : units) {
            if (CLeader* leader = u->assignedLeader) {
                u->assignedLeader = nullptr;
                // A battle that the unit fights in must not keep it as a
                // side's leader.
                if (IsLiveCombat(u->battle)) u->battle->LeaderLeft(leader);
                delete leader;
            }
            if (civilWar || inheritance) {
                SwitchAllegiance(m_Index, *u, 1);
                NullLog("Allegiance changed at annexation... (civil war or inheritance)\n");
                continue;
            }
            // The heir has to be found before the requests to end the alliances go out below. Land
            // units, and fleets without an heir, are withdrawn from the map instead of changing
            // sides.
            const int heir = u->IsNavy() ? FleetHeir(index) : 0;
            if (heir)
                SwitchAllegiance(heir, *u, 0);
            else
                Withdraw(*u);
        }

        // Reserves, developments and pools pass over just in these two cases. Objects are pointed
        // at their new country and linked there before the old lists are emptied, so the retiring
        // country keeps no hold on them.
        if (civilWar || inheritance) {
            for (CDivision* d : a->reserveDivisions) {
                d->owner = this;
                reserveDivisions.AddTail(d);
            }
            a->reserveDivisions.RemoveAll();
            for (CDevelopment* d : a->developments) {
                d->country = this;
                developments.AddTail(d);
            }
            a->developments.RemoveAll();
            AddManpower(a->manpower);
            AddLeadership(a->leadership);
        }

        for (CLeader* leader : leaders) leader->SetCountry(this);
        std::vector<CObjectId> leftAlliances;
        for (CAlliance* alliance : WorldAlliances()) {
            if (alliance->IsMember(index))
                leftAlliances.push_back(alliance->GetId());
            else if (alliance->exception == index)
                alliance->exception = 0;
        }
        // A request goes to the host: only the machine that runs the
        // simulation posts it, not every machine that annexes. It is posted
        // after the walk, since there it is carried out at once and takes
        // the alliance out of the list.
        if (HookSimulationAllowed() && CountryServices().postDestroyAlliance)
            for (const CObjectId& id : leftAlliances) CountryServices().postDestroyAlliance(*this, id, 1);
        // Old treaties go before the wars are wound up: the peace treaties made below also name
        // the annexed country and would match this test if it ran later. Removal waits until the
        // walk is over.
        std::vector<CTreaty*> treaties;
        for (CTreaty* t : WorldTreaties())
            if (t->firstCountry == index || t->secondCountry == index) treaties.push_back(t);
        for (CTreaty* t : treaties) {
            WorldTreaties().Remove(t);
            delete t;
        }
        std::vector<CWar*> endedWars;
        for (CWar* war : WorldWars()) {
            for (CAlliance* side : {war->attackers, war->defenders}) {
                CAlliance* other = side == war->attackers ? war->defenders : war->attackers;
                if (!side || !side->members.Contains(index)) continue;
                // The country leaves its side and gets peace with each existing member of the
                // other side. The war goes on while both sides have members: of three attackers,
                // two fight on; a lone attacker's exit ends it.
                side->members.Remove(index);
                if (other)
                    for (int member : other->members)
                        if (GetCountryByIndex(member)) CreatePeaceTreaty(member, index);
            }
            if ((war->attackers && war->attackers->members.IsEmpty()) ||
                (war->defenders && war->defenders->members.IsEmpty()))
                endedWars.push_back(war);
        }
        for (CWar* war : endedWars) {
            WorldWars().Remove(war);
            delete war;
        }

        const bool annexedIsLocal = GetControllerKind(index) == CONTROLLER_LOCAL_HUMAN;
        // Pending messages that name the country lose their recipient, so none is delivered to a
        // country about to be retired. For the local player's country the game ends instead and
        // the queue is left alone.
        if (!annexedIsLocal) {
            g_AnnexedId = CObjectId(kIdTypeCountry, index);
            g_AnnexerId = CObjectId(kIdTypeCountry, m_Index);
            GetScheduler().ForEachPending([](CZUEvent* m) {
                if (NamesAnnexed(*m)) m->SetRecipient(kNullId);
            });
            g_AnnexedId = kNullId;
            g_AnnexerId = kNullId;
        }
        // Other countries may still refer to the annexed one as satellite or dominion master, or
        // hold a guarantee dated in their relation with it; these are cleared before the index
        // falls out of use.
        for (int i = 0; i < kCountryCount; ++i) {
            CCountry* c = GetCountryByIndex(i);
            CRelationTable* table = c ? c->GetRelationTable() : nullptr;
            if (!table) continue;
            if (table->GetSatelliteMaster() == index) table->SetSatelliteMaster(0);
            if (table->GetDominionMaster() == index) table->SetDominionMaster(0);
            if (CRelation* r = table->Get(index)) r->guaranteed = CDate();
        }
        a->dead = true;

        if (annexedIsLocal) {
            auto* winner = new CCatalogueEvent(kEventGameWinner, kGameId, 0, 24);
            // The winner event carries the annexer's index. On this path wasAnnexed stays false,
            // so the country is marked dead but not retired.
            winner->SetInt(20, m_Index);
            winner->SetSendFlag(false);
            winner->SetExecuteFlag(true);
            ExecuteEvent(winner);
        } else {
            // Walks all province ids instead of the country's own lists, so whatever the earlier
            // passes left behind is handed over before RetireCountry runs.
            for (int id = 1; id <= kProvinceLastId; ++id) {
                CProvince* p = FindProvince(id);
                if (!p) continue;
                if (p->owner == a) p->TransferTo(this);
                if (p->controller == a) p->SetControllerAndUpdate(this);
            }
            wasAnnexed = true;
        }
    }

    if (wasAnnexed) RetireCountry(a);
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i); c && c != this) c->UpdateControlledProvinces();
    g_Annexing = false;
    // Skipped when the country was given its own index, or is no longer the one registered under
    // its index.
    if (index != m_Index && GetCountryByIndex(m_Index) == this) {
        UpdateNeighbourStats();
        RecomputeAllRelationFlags();
    }
}

void CCountry::RetireLeaders(CCountry& a) {
    // Leaders still to arrive, and leaders in service that no unit holds,
    // go with their country. A leader a unit holds is the unit's.
    std::vector<CLeader*> doomed;
    // A leader can be in both the table and the service list, so the second walk adds just those
    // not yet collected. Both lists are emptied before the first delete and never hold a dead
    // pointer.
    if (a.leaderTable) {
        for (CLeader* l : *a.leaderTable) doomed.push_back(l);
        a.leaderTable->RemoveAll();
    }
    for (CLeader* l : a.leaders)
        if (std::find(doomed.begin(), doomed.end(), l) == doomed.end()) doomed.push_back(l);
    a.leaders.RemoveAll();
    for (CLeader* l : doomed) {
        if (CUnit* u = l->GetUnit()) {
            // After this the unit's assignedLeader is what still leads to the leader, so whoever
            // settles the unit must also settle him.
            if (u->assignedLeader == l) continue;
        }
        delete l;
    }
}

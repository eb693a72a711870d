// The battle sides and the daily round: experience, modifiers, firing, fort
// damage, losses, feints, withdrawals, retreats, leader deaths and the end.
// Everything that decides runs on the machine that runs the simulation; the
// other machines apply the messages it broadcasts.
#include <algorithm>
#include <vector>

#include "core/CommandEvents.h"
#include "core/List.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/EconomyMisc.h"
#include "world/Province.h"

namespace {


// A copy of the division pointers, so that DailyLosses can walk them while disbanding takes
// divisions out of the unit's own list.
std::vector<CDivision*> Divisions(const CUnit& unit) {
    std::vector<CDivision*> out;
    for (CDivision* d : unit.divisions) out.push_back(d);
    return out;
}

// Hands the march to the unit executor at {2, 3}. It is executed on this machine straight away and
// not sent to the others.
void PostMarchTo(CUnit& unit, int province) {
    auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, kUnitExecutorHostN));
    m->SetObjectId(20, unit.GetId());
    m->SetU16(28, static_cast<uint16_t>(province));
    m->SetU16(30, 1);
    m->SetExecuteFlag(true);
    m->SetSendFlag(false);
    ExecuteEvent(m);
}

} // namespace

// ---- the side ---------------------------------------------------------------------------------

CCombatSide::CCombatSide(CCombat* b, bool attacker) : battle(b), isAttacker(attacker) {}

CCombatSide::~CCombatSide() = default;

// Needs both sides in place. While the battle's constructor is still running its side pointers are
// not all set, so a side must not call this from its own constructor.
CCombatSide& CCombatSide::GetOpponent() { return battle->attacker == this ? *battle->defender : *battle->attacker; }

void CCombatSide::PrepareRound(CCombatSide& opponent) {
    for (CUnit* u : units) ComputeModifiers(*u, opponent);
}

void CCombatSide::JoinUnit(CUnit& unit, bool attacker) {
    // The first unit to join provides the side's leader, and later ones do not replace him. A unit
    // that joins a side already retreating as a whole is set to retreat too.
    if (attacker == isAttacker) {
        const int owner = unit.OwnerIndex();
        if (owner >= 0 && !countries.Contains(owner)) countries.AddTail(owner);
        if (!leader) SetLeader(unit.GetLeader());
        // This total only grows; leaving units are not subtracted. If 5 and 3 divisions join and
        // the 3 leave, it stays 8 against 5 present, which is how CheckDecisiveResult finds the
        // losses.
        joinedDivisions += unit.DivisionCount();
        units.AddTail(&unit);
        unit.OnCombatStarted(battle, isAttacker ? 1 : 0);
        if (retreating) unit.SetRetreating();
    }
    PrepareRound(GetOpponent());
}

void CCombatSide::SetLeader(CLeader* l) { leader = l; }

CCountry* CCombatSide::LeaderCountry() const { return leader ? leader->GetCountry() : nullptr; }

bool CCombatSide::RemoveUnit(CUnit& unit, int flag) {
    if (!units.Remove(&unit)) return false;
    if (flag == 0) {
        unit.OnCombatEnded(battle);
    } else if (unit.battle == battle) {
        // It has left this battle all the same: it must not keep pointing at
        // a battle that is deleted without it.
        unit.battle = nullptr;
        unit.battleSide = 0;
    }
    // Losing its last unit is what marks a side withdrawn here, and with it the battle as due to
    // end. Otherwise, if the leader left with the unit, the first remaining unit's leader takes
    // over.
    if (units.IsEmpty()) {
        withdrawn = true;
        SetLeader(nullptr);
    } else if (leader == unit.GetLeader()) {
        SetLeader(units.First()->value->GetLeader());
    }
    return true;
}

// Does the list and leader work of RemoveUnit without calling the unit, which is being destroyed.
// The default leader is checked too, since he is part of the unit and goes with it.
void CCombatSide::ForgetUnit(CUnit& unit) {
    if (!units.Remove(&unit)) return;
    if (units.IsEmpty()) {
        withdrawn = true;
        SetLeader(nullptr);
    } else if (leader == unit.GetLeader() || leader == &unit.defaultLeader) {
        SetLeader(units.First()->value->GetLeader());
    }
}

void CCombatSide::DeleteUnit(CUnit& unit) {
    if (unit.deleted || !unit.owner) return;
    unit.owner->DeleteUnit(unit.GetId());
}

void CCombatSide::LeaderLeft(const CLeader* l) {
    if (!l || leader != l) return;
    CUnit* first = units.IsEmpty() ? nullptr : units.First()->value;
    CLeader* next = first ? first->GetLeader() : nullptr;
    // The first unit may still name the departing leader as its own; its default leader is then
    // used, so the side does not take back the one it has to let go.
    if (next == l) next = &first->defaultLeader;
    SetLeader(next);
}

void CCombatSide::RemoveAllUnits() {
    if (!HookSimulationAllowed()) return;
    // Each removal may change the list, so the loop runs over a copy and skips units that have
    // meanwhile left.
    for (CUnit* u : Snapshot(units))
        if (units.Contains(u)) PostRemoveUnit(*u);
}

void CCombatSide::PostRemoveUnit(CUnit& unit) {
    // The order matters: message 32 finds the unit by its id, so it has to go out before 31 has
    // the unit deleted.
    if (auto post = CombatSeams().postRemoveUnitFromCombats) post(*battle, unit, isAttacker);
    BroadcastEvent(new CCombatUnitEvent(kEventCombatDeleteUnit, battle->GetId(), battle->GetId(), unit.GetId(),
                                        isAttacker ? 1 : 0));
}

void CCombatSide::OnBattleEnd() {
    SetLeader(nullptr);
    // The list is emptied before the units are told, so whatever they do in reply cannot disturb
    // the loop. The outcome is read from the withdrawn flags and does not depend on the units. On
    // the winning side, units with a path left go on marching.
    const std::vector<CUnit*> left = Snapshot(units);
    units.RemoveAll();
    const bool won = !withdrawn && GetOpponent().withdrawn;
    for (CUnit* u : left) {
        u->OnCombatEnded(battle);
        if (HookSimulationAllowed() && won && !u->path.IsEmpty())
            if (auto resume = CombatSeams().resumeMove) resume(*u);
    }
}

void CCombatSide::RebuildCountries() {
    if (!HookSimulationAllowed()) return;
    countries.RemoveAll();
    for (const CUnit* u : units) {
        const int owner = u->OwnerIndex();
        if (owner >= 0 && !countries.Contains(owner)) countries.AddTail(owner);
    }
}

bool CCombatSide::Withdraw(CUnit* unit, int province) {
    if (!HookSimulationAllowed()) return false;
    // RunRound raises the count before anything can withdraw, so in the first round it is 1 and
    // the request is refused; from the second round on it goes through.
    if (battle->round < battle->MinimumWithdrawalRound()) return false;
    auto* m = new CCatalogueEvent(kEventCombatRetreat, battle->GetId());
    m->SetObjectId(20, unit ? unit->GetId() : kNullId);
    m->SetInt(28, province);
    m->SetByte(32, isAttacker ? 1 : 0);
    BroadcastEvent(m);
    return true;
}

// Runs on every machine that gets message 36. For a single unit just that unit is marked; the
// side's own flag is set when the whole side goes, and then also catches units that join later.
void CCombatSide::SetRetreat(CUnit* unit, int province) {
    retreatProvince = province;
    if (unit) {
        unit->SetRetreating();
        return;
    }
    retreating = true;
    for (CUnit* u : units)
        if (!u->retreating) u->SetRetreating();
}

void CCombatSide::Retreat(CUnit* unit) {
    std::vector<CUnit*> leaving = unit ? std::vector<CUnit*>{unit} : Snapshot(units);
    for (CUnit* u : leaving) {
        if (!units.Contains(u)) continue;
        // The ordered province is tried first, then one the unit finds for itself. A unit with
        // neither, or with target 0, is destroyed. One that can go is taken out of the battles
        // before it is sent marching.
        int target = retreatProvince;
        bool accepted = u->CanRetreatTo(target);
        if (!accepted) {
            const int other = u->FindRetreatProvince();
            if (u->CanRetreatTo(other)) {
                target = other;
                accepted = true;
            }
        }
        if (accepted && target != 0) {
            if (auto post = CombatSeams().postRemoveUnitFromCombats) post(*battle, *u, isAttacker);
            PostMarchTo(*u, target);
        } else {
            NullLog("%s: Unit #%d finds no way out and is destroyed\n", battle->GetName(), u->GetId().id);
            PostRemoveUnit(*u);
        }
    }
    // A request for the whole side counts as a withdrawal at once, even if units are still listed;
    // a single unit's retreat does so when it was the last.
    if (!unit || units.IsEmpty()) withdrawn = true;
}

float CCombatSide::AverageElan() const { return units.AverageElan(); }
float CCombatSide::TotalStrength() const { return units.SumTotalStrength(); }
int CCombatSide::PresentDivisions() const { return units.SumDivisionCount(); }

// ---- the round ----------------------------------------------------------------------------------

void CCombatSide::DailyRecovery() {
    for (CUnit* u : units) {
        float r = Economy().experience;
        if (u->IsNavy()) r *= 3.0f;
        // The yearly-looking base rate is scaled by the leader's bonus in percent and divided by
        // thirty. With experience 3 and a bonus of 20, a land unit gets 0.12 and a navy 0.36; a
        // division at organisation 50 then gains 0.06 or 0.18.
        r = r * (1.0f + u->GetLeader()->GetExperienceBonus() * 0.01f) * 0.033333335f;
        for (CDivision* d : u->divisions) d->experience += d->EffectiveOrganisation() * r * 0.01f;
    }
}

void CCombatSide::LeaderDeathCheck() {
    if (!leader || leader->personality == 0) return;
    // Two draws must both succeed: 0 to 4 out of 1000, then 86 to 99 out of 100. That is 0.5
    // percent times 14 percent, about 7 in 100000 per check. Leaders with personality 0 are
    // exempt.
    if (GameRandom() % 1000 >= 5) return;
    if (GameRandom() % 100 <= 85) return;
    auto* m = new CObjectIdEvent(kEventKillLeader, battle->GetId());
    m->SetObjectId(20, leader->GetId());
    BroadcastEvent(m);
}

void CCombatSide::DailyLosses() {
    CCombatSide& opponent = GetOpponent();
    const CCountry* enemyCountry = opponent.LeaderCountry();
    const int enemy = enemyCountry ? enemyCountry->GetIndex() : 0;
    for (CUnit* u : Snapshot(units)) {
        if (!units.Contains(u)) continue;
        for (CDivision* d : Divisions(*u)) {
            // The pending losses gathered by the firing are applied and then cleared, so that the
            // next round starts from zero. PostFortDamage reads them and therefore has to run
            // before this.
            d->ApplyLosses(enemy);
            d->pendingStrengthLoss = 0.0f;
            d->pendingElanLoss = 0.0f;
            d->defenceUses = 0;
            if (d->strength < 0.1f && d->owner) d->owner->PostDisbandDivision(*d, 0);
        }
        if (u->divisions.IsEmpty()) {
            PostRemoveUnit(*u);
            continue;
        }
        if (u->task == 2 && isAttacker) {
            // A feint: one day of fighting, then back where it came from.
            if (auto post = CombatSeams().postRemoveUnitFromCombats) post(*battle, *u, isAttacker);
            u->task = 1;
            u->taskProvince = u->previousProvince;
            u->SetRetreating();
            PostMarchTo(*u, u->previousProvince);
        }
    }
    // Both tests can hold on one day and send message 36 twice. The second does no harm, because
    // CCombat::Retreat stops when the side is already retreating. Once the opponent has withdrawn,
    // neither is sent.
    if (TotalStrength() < 1.0f && !opponent.withdrawn) Withdraw(nullptr, 0);
    if (AverageElan() < 5.0f && !opponent.withdrawn) Withdraw(nullptr, 0);
}

void CCombat::LeaderDeathChecks() {
    attacker->LeaderDeathCheck();
    defender->LeaderDeathCheck();
}

void CCombat::PostFortDamage() {
    if (!province) return;
    float lost = 0.0f;
    for (const CUnit* u : defender->Units())
        for (const CDivision* d : u->divisions) lost += d->pendingStrengthLoss;
    if (lost <= 0.0f) return;
    const int d = static_cast<int>(lost * 0.1f);
    // A fort loses at most one level a round, and none it does not have. Defender losses of 25
    // give 2, cut to 1: with land level 3 and coastal level 0 the message carries 1 and 0. Losses
    // below 10 do no damage.
    const int land = std::min({d, 1, province->GetLandFortLevel()});
    const int coastal = std::min({d, 1, province->GetCoastalFortLevel()});
    if (land <= 0 && coastal <= 0) return;
    auto* m = new CCatalogueEvent(kEventFortressDamage, CObjectId(kIdTypeProvince, provinceId));
    m->SetInt(20, land);
    m->SetInt(24, coastal);
    QueueBroadcastEvent(m);
}

void CCombat::RunRound() {
    PrepareRound();
    ++round;
    if (round >= 5) LeaderDeathChecks();
    // Both sides fire before either takes its losses, so the attacker gains nothing from being
    // handled first.
    attacker->SelectTargets(*defender);
    defender->SelectTargets(*attacker);
    PostFortDamage();
    attacker->DailyLosses();
    defender->DailyLosses();
    if (!AnyWithdrawn()) {
        // The attackers are asked first, and a single unit answering 1 takes the whole side out;
        // the defenders are then not asked. For a defender any answer other than 0 is enough.
        if (auto ask = CombatSeams().askRetreat) {
            bool attackerLeaves = false;
            for (CUnit* u : Snapshot(attacker->Units()))
                if (ask(*u, *this) == 1) {
                    attackerLeaves = true;
                    break;
                }
            if (attackerLeaves) {
                attacker->Withdraw(nullptr, provinceId);
            } else {
                bool defenderLeaves = false;
                for (CUnit* u : Snapshot(defender->Units()))
                    if (ask(*u, *this) != 0) {
                        defenderLeaves = true;
                        break;
                    }
                if (defenderLeaves) defender->Withdraw(nullptr, provinceId);
            }
        }
    }
    if (AnyWithdrawn())
        EndBattle();
    else
        ScheduleNextRound();
}

void CCombat::Retreat(CUnit* unit, int province, bool isAttacker) {
    CCombatSide& s = Side(isAttacker);
    CCombatSide& o = s.GetOpponent();
    // Read before SetRetreat, which may set this very flag. All machines mark the retreat, but
    // just the one that runs the simulation moves units, and not if this side was already leaving
    // or the other side is retreating.
    const bool wasRetreating = s.retreating;
    s.SetRetreat(unit, province);
    if (!HookSimulationAllowed() || wasRetreating || o.retreating) return;
    s.Retreat(unit);
}

/*
 * Keeps a group of fleets at or beside one target province. Start posts the first timer, and each
 * tick either cancels the plan or sends idle fleets towards the target and posts the next timer.
 * Kill hands the fleets back to the supervisor.
 */
#include "ai/AIBlockadePlan.h"

#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIKing.h"
#include "core/Random.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/Province.h"

// Null when neither the parent's King nor the supervisor yields an Admiral, so callers check the
// result.
CAIAdmiral* CAIBlockadePlan::Admiral() const {
    if (auto* king = dynamic_cast<CAIKing*>(m_Parent); king && king->GetAdmiral()) return king->GetAdmiral();
    return dynamic_cast<CAIAdmiral*>(m_Supervisor);
}

void CAIBlockadePlan::Start() {
    // The first delay is 2 to 8; later ones, set in Tick, are 2 to 7.
    AIPostTimer(this, 2 + GameRandom() % 7, 0);
    CAITargetPlan::Start();
    AIRegisterAgent(this, 11, true);
}

void CAIBlockadePlan::Kill() {
    std::vector<CUnit*> fleets;
    for (CUnit* f : m_Fleets)
        if (f) fleets.push_back(f);
    for (CUnit* f : fleets)
        if (m_Supervisor && !f->deleted) m_Supervisor->ReceiveFleet(f);
    AIUnregisterAgent(this, 11);
    CAITargetPlan::Kill();
}

bool CAIBlockadePlan::ReceiveFleet(CUnit* fleet) {
    TakeUnit(fleet);
    return true;
}

void CAIBlockadePlan::OnFleetBattleStarted(CUnit* fleet) {
    // The notice can concern a fleet of another agent, so only this plan's own fleets count.
    if (!fleet || fleet->agent != this) return;
    if (CAIAdmiral* admiral = Admiral()) admiral->ScrambleToDefend(fleet->province);
}

void CAIBlockadePlan::Station() {
    CAIAdmiral* admiral = Admiral();
    const CProvince* target = FindProvince(m_Target);
    std::vector<CUnit*> fleets;
    for (CUnit* f : m_Fleets)
        if (f) fleets.push_back(f);
    for (CUnit* f : fleets) {
        if (f->deleted || !f->path.IsEmpty() || f->battle) continue;
        // One fleet going after an enemy ends stationing for this tick; the remaining fleets wait
        // for the next.
        if (admiral && (admiral->TackleAdjacentEnemy(f) || admiral->ApproachNearbyEnemy(f))) return;
        const CProvince* here = FindProvince(f->province);
        bool besideTarget = false;
        if (here && here->IsWater() && target)
            for (int k = 0; k < target->adjacencyCount; ++k)
                if (target->adjacency[k].neighbour == here->number) besideTarget = true;
        if (besideTarget) continue;
        if (f->province != m_Target) MoveUnitTo(f, m_Target, 0);
    }
}

void CAIBlockadePlan::Tick(int) {
    CNavalStepScope scope;
    if (m_Fleets.IsEmpty()) {
        Cancel();
        return;
    }
    const CProvince* target = FindProvince(m_Target);
    const bool exposed = !target || !target->HasUsablePort() ||
                         (target->controller && m_Owner && m_Owner->IsAtWarWith(target->controller->GetIndex()));
    // A worn or out-of-range fleet ends the plan only when the target offers no usable port or its
    // controller is at war with the owner.
    if (exposed)
        for (const CUnit* f : m_Fleets) {
            const CNavy* n = f ? f->AsNavy() : nullptr;
            if (n && (n->IsBeyondRange() || CAIAdmiral::IsFleetWorn(*n))) {
                Cancel();
                return;
            }
        }
    if (CAIAdmiral* admiral = Admiral()) admiral->SwitchDefendedProvince(*this);
    Station();
    AIPostTimer(this, 2 + GameRandom() % 6, 0);
}

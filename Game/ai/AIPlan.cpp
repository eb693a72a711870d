/*
 * Gives plans their shared behaviour: a plan belongs to a tree, and the plan at the root holds the
 * claims on units and the deciding priority for the whole tree. Attach settles who the root is,
 * and claim calls made on a lower plan afterwards go on to that root. Target plans add a province
 * to aim at and log when they start, finish, are cancelled or are killed, before passing the step
 * on to the class beneath.
 */
#include "ai/AIPlan.h"

#include "core/Utilities.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// The index is the plan type: a name inserted in the middle would give the types after it the
// wrong name, and a list shorter than kPlanTypeCount would end in null pointers.
const char* const kPlanNames[kPlanTypeCount] = {
    "_CAI_PLAN_GATHERARMIES_", "_CAI_PLAN_GATHERFLEETS_", "_CAI_PLAN_LANDATTACK_", "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_", "_CAI_PLAN_MOVEFLEET_", "_CAI_PLAN_TRANSPORT_", "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_", "_CAI_PLAN_LANDCOMBAT_", "_CAI_PLAN_NAVALCOMBAT_", "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_", "_CAI_PLAN_NAVALDEFEND_", "_CAI_PLAN_BREAKBLOCKADE_", "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_", "_CAI_PLAN_GARRISON_", "_CAI_PLAN_BOOST_STABILITY_", "_CAI_PLAN_BOOST_TRADE_",
    "_CAI_PLAN_BOOST_PRODUCTION_", "_CAI_PLAN_BOOST_LANDTECH_", "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_SEND_COLONIST_", "_CAI_PLAN_SEND_MERCHANT_", "_CAI_PLAN_SEND_TRADER_",
    "_CAI_PLAN_BUILD_MANUFACTORY_", "_CAI_PLAN_DECLARE_WAR_", "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_", "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_", "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_", "_CAI_PLAN_EXCHANGE_DISCOVERIES_", "_CAI_PLAN_REFUSE_TRADE_",
    "_CAI_PLAN_ALLOW_TRADE_", "_CAI_PLAN_ASK_FOR_LOAN_", "_CAI_PLAN_ASK_REFUSE_TRADE_",
    "_CAI_PLAN_ASK_OFFER_PEACE_", "_CAI_PLAN_ASK_LEAVE_NATION_", "_CAI_PLAN_ASK_DECLARE_WAR_",
    "_CAI_PLAN_INVITE_ALLIANCE_", "_CAI_PLAN_JOIN_ALLIANCE_", "_CAI_PLAN_LEAVE_ALLIANCE_",
    "_CAI_PLAN_BAN_ALLIANCE_", "_CAI_PLAN_ASK_LEAVE_AREA_", "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_", "_CAI_PLAN_OFFER_PEACE_", "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_", "_CAI_PLAN_EXPLORE_PROVINCE_", "_CAI_PLAN_GENOCIDE_",
    "_CAI_PLAN_BUILD_BAILIFF_", "_CAI_PLAN_BUILD_CITYRIGHTS_", "_CAI_PLAN_BUILD_COURTHOUSE_",
    "_CAI_PLAN_BUILD_FORTRESS_", "_CAI_PLAN_BUILD_BARRACK_", "_CAI_PLAN_BUILD_SHIPYARD_",
    "_CAI_PLAN_MISSIONARY_", "_CAI_PLAN_INSULT_", "_CAI_PLAN_CLAIM_THRONE_", "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_", "_CAI_PLAN_MILITARY_ACCESS_", "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_", "_CAI_PLAN_GUARANTEE_", "_CAI_PLAN_WARNING_"};

// An empty string stands in for a missing owner, since the log formats take it as %s, which must
// not get a null pointer.
const char* OwnerName(const CAIAgent& agent) { return agent.GetOwner() ? agent.GetOwner()->GetName() : ""; }

const char* ProvinceName(int id) {
    const CProvince* p = FindProvince(id);
    return p ? p->GetName() : "";
}

} // namespace

const char* GetPlanName(int type) {
    return type >= 0 && type < kPlanTypeCount ? kPlanNames[type] : "_CAI_PLAN_UNDEFINED_";
}

// ---------------------------------------------------------------------------
// CAIPlan

CAIPlan::CAIPlan(CAIAgent* parent) : CAISubAgent(parent), m_Root(this) {}

// A plan is its own root from construction on, so m_Root is not null even before this call. A
// supervisor that is null or no plan makes it its own root again. The root is stored here, not
// looked up later.
void CAIPlan::Attach(CAIAgent* supervisor) {
    CAIPlan* plan = supervisor ? supervisor->AsPlan() : nullptr;
    m_Root = plan ? plan->GetRootPlan() : this;
    CAIAgent::Attach(supervisor);
}

void CAIPlan::PostKill() {
    if (m_Parent) m_Parent->ForgetRequester(this);
    CAIAgent::PostKill();
}

void CAIPlan::Start() {
    m_StartDate = GetCurrentDate();
    CAIAgent::Start();
}

CUnit* CAIPlan::AcceptUnit(CUnit* unit) {
    if (!unit) return nullptr;
    return unit->IsArmy() ? AcceptArmy(unit) : AcceptFleet(unit);
}

// The child goes first, so that Cancel no longer finds it among the children. A plan not yet
// started just loses the child.
void CAIPlan::OnChildCancelled(CAIAgent* child) {
    RemoveChild(child);
    if (m_Started) Cancel();
}

// The root uses the agent's own version, which is what ends the forwarding.
bool CAIPlan::ClaimUnit(CUnit* unit) {
    return m_Root == this ? CAIAgent::ClaimUnit(unit) : m_Root->ClaimUnit(unit);
}

// Called on a lower plan, this drops the claims of the whole tree, not just those the plan asked
// for itself.
void CAIPlan::ReleaseClaims() {
    if (m_Root == this) CAIAgent::ReleaseClaims();
    else m_Root->ReleaseClaims();
}

bool CAIPlan::HasClaimed(CUnit* unit) {
    return m_Root == this ? CAIAgent::HasClaimed(unit) : m_Root->HasClaimed(unit);
}

void CAIPlan::RemoveClaim(CUnit* unit) {
    if (m_Root == this) CAIAgent::RemoveClaim(unit);
    else m_Root->RemoveClaim(unit);
}

void CAIPlan::AddClaim(CUnit* unit) {
    if (m_Root == this) CAIAgent::AddClaim(unit);
    else m_Root->AddClaim(unit);
}

// The test is strict: two plans with equal root priorities, or in the same tree, both answer 0.0.
float CAIPlan::HigherPriorityThan(const CAIPlan& other) const {
    return other.GetRootPriority() < GetRootPriority() ? 1.0f : 0.0f;
}

// ---------------------------------------------------------------------------
// CAITargetPlan

void CAITargetPlan::PostKill() {
    NullLog("Post Kill for #%d (%s)!", GetId().id, GetAgentName());
    CAIPlan::PostKill();
}

void CAITargetPlan::Start() {
    NullLog("%s has started Plan #%d (%s) for the province %s. (Prio %.2f)", OwnerName(*this), GetId().id,
            GetAgentName(), ProvinceName(m_Target), static_cast<double>(GetRootPriority()));
    CAIPlan::Start();
}

void CAITargetPlan::Finish() {
    NullLog("%s has finished Plan #%d (%s) for the province %s.", OwnerName(*this), GetId().id, GetAgentName(),
            ProvinceName(m_Target));
    CAIAgent::Finish();
}

void CAITargetPlan::Cancel() {
    NullLog("%s has canceled Plan #%d (%s) for the province %s.", OwnerName(*this), GetId().id, GetAgentName(),
            ProvinceName(m_Target));
    CAIAgent::Cancel();
}

CAITargetPlan* CAITargetPlan::CreatePlan(CAIAgent*) {
    NullLog("No virtual constructor for %s!", GetAgentName());
    return nullptr;
}

// The reset comes first, so the priority of an earlier target does not carry over. The cluster is
// ignored here.
void CAITargetPlan::SetTarget(int province, CProvinceCluster*) {
    ResetPriority();
    m_Target = province;
}

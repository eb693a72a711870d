// The country's diplomacy commands (each builds one message; most go by
// request to the diplomacy executor) and the war-state operations the peace
// and war handlers share.
#include <vector>

#include "core/CommandEvents.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Turns a country's diplomatic decisions into events and carries out the war changes that follow a
// peace. A posting method packs the countries, ids and terms into an event, which in most cases
// goes to kDiplomacyExecutorId, so the call itself changes no relation. PostDiplomaticRequest is
// the general entry: it routes war, alliance and access types to their own methods and sends the
// rest as event 117. MakeSeparatePeace and LeaveWarAgainst act at once instead: they write
// treaties, settle occupied provinces through ReturnOrTransfer, notify agents and then take the
// country off its side. The numbers below are the message ids these events carry.
enum : int {
    kMsgCreateAlliance = 170,
    kMsgCallToArms = 178,
    kMsgDestroyAlliance = 185,
    kMsgAcceptAlliance = 186,
    kMsgInviteAlliance = 188,
    kMsgDeclineInvitation = 190,
    kMsgDeclineJoin = 191,
    kMsgAcceptPeace = 192,
    kMsgDeclinePeace = 193,
    kMsgPeaceOffer = 194,
    kMsgSetupWar = 195,
    kMsgDishonorAlliance = 196,
    kMsgHonorAlliance = 197,
    kMsgDishonorGuarantee = 198,
    kMsgHonorGuarantee = 199,
    kMsgAskAccess = 222,
    kMsgGrantAccess = 223,
    kMsgDeclineAccess = 224,
    kMsgCancelAccess = 225,
    kMsgRevokeAccess = 226,
    kMsgGuarantee = 229,
    kMsgRelease = 237,
};

// Falls back to the world's start date while the hook gives no date, so a new alliance still gets
// a start date.
CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : GetWorldStartDate();
}

CObjectId CountryId(int index) {
    return CObjectId(kIdTypeCountry, index);
}

// Null when no war in the world list has this id; PostCallToArms and PostPeaceOffer then send
// nothing.
CWar* FindWar(const CObjectId& id) {
    for (CWar* w : WorldWars())
        if (w->GetId() == id) return w;
    return nullptr;
}

// The first alliance in world order that holds both countries. With a equal to b, the first
// alliance of that one country matches.
CAlliance* SharedAlliance(int a, int b) {
    for (CAlliance* alliance : WorldAlliances())
        if (alliance->members.Contains(a) && alliance->members.Contains(b)) return alliance;
    return nullptr;
}

// The received 117 as an answer: its sender, target, items and values.
CDiplomaticActionEvent* TradeAnswer(const CZUEvent& offer, int answer) {
    // Copying the whole offer keeps the offering country as sender and the asked country as
    // target, so the answer is matched by its answer field and not by swapped roles.
    SDiplomaticAction a = CDiplomaticActionEvent(offer, offer.GetPayloadSize()).GetAction();
    a.action = DIP_TRADE;
    a.answer = answer;
    // Cleared so that no result value from the offer travels back with the answer.
    a.result = 0;
    return new CDiplomaticActionEvent(117, kDiplomacyExecutorId, a);
}

// The received call to arms with this country as the answering ally.
CHonorEvent* HonourAnswer(const CZUEvent& call, int id, int own) {
    // The payload is decoded again from the raw call; the member field is then replaced by the
    // answering country, while alliance, side, war, enemy and caller go back as they came.
    const CHonorEvent c(call, call.GetPayloadSize());
    return new CHonorEvent(id, kDiplomacyExecutorId, own, c.GetAlliance(), c.GetSide(), c.GetWar(),
                           c.GetEnemy(), c.GetCaller());
}

// A missing side counts as 0, which PostPeaceOffer treats like a side of one.
int MemberCount(const CAlliance* side) {
    return side ? side->members.GetCount() : 0;
}

// Walks the owner's provinces and acts on those the occupier controls: with transfer they pass to
// the occupier, without it control goes back to the owner.
void ReturnOrTransfer(int owner, int occupier, bool transfer) {
    CCountry* ownerCountry = GetCountryByIndex(owner);
    CCountry* occupierCountry = GetCountryByIndex(occupier);
    // An owner that carries annexationMark keeps its provinces as they are, in both modes.
    if (!ownerCountry || !occupierCountry || ownerCountry->annexationMark) return;
    // The ids are copied first because TransferTo works on provinces of the very list being read;
    // the loop must not depend on that list staying unchanged.
    std::vector<int> ids;
    for (int id : ownerCountry->ownedProvinces) ids.push_back(id);
    for (int id : ids) {
        CProvince* p = FindProvince(id);
        // Owner and controller are tested again for each province, since an earlier step of this
        // loop may have changed them. Provinces held by a third country are left alone.
        if (!p || p->owner != ownerCountry || p->controller != occupierCountry) continue;
        if (transfer)
            p->TransferTo(occupierCountry);
        else
            p->SetControllerAndUpdate(ownerCountry);
    }
}

} // namespace

// --- agent notices ------------------------------------------------------------------------

void NotifyAgentProvinceControl(CAgentNotices& agent, int a, int b) {
    // This wrapper and the four after it give each agent method the same plain function shape, so
    // NotifyAgents can pass any of them as its adapter.
    agent.OnProvinceControl(a, b);
}
void NotifyAgentPeace(CAgentNotices& agent, int a, int b) {
    agent.OnPeace(a, b);
}
void NotifyAgentWar(CAgentNotices& agent, int a, int b) {
    agent.OnWar(a, b);
}
void NotifyAgentAlliance(CAgentNotices& agent, int a, int b) {
    agent.OnAlliance(a, b);
}
void NotifyAgentLeader(CAgentNotices& agent, int a, int b) {
    agent.OnLeader(a, b);
}

// One walk shared by the whole program and returned by reference, so that other code can install
// it. It starts empty.
AgentWalk& AgentWalkSeam() {
    static AgentWalk walk;
    return walk;
}

// Does nothing until a walk is installed. The walk receives the kind and the adapter and decides
// which agents to call; a and b are passed through unchanged.
void NotifyAgents(int kind, AgentAdapter adapter, int a, int b) {
    if (AgentWalkSeam()) AgentWalkSeam()(kind, adapter, a, b);
}

// --- diplomatic actions ---------------------------------------------------------------------

void CCountry::PostDiplomaticRequest(int type, int answer, int target, uint8_t defensive,
                                     int exception, int extra) {
    // The types with their own message return from inside the switch, so answer and extra have no
    // effect on them. The defensive flag and the exception matter to the alliance types alone.
    switch (type) {
    case DIP_DECLARE_WAR:
    case DIP_DECLARE_COLONIAL_WAR:
        PostDeclareWarRequest(target, type == DIP_DECLARE_COLONIAL_WAR ? 1 : 0);
        return;
    // Both directions end in a new alliance with an invitation to the target. Nothing is sent when
    // the two already share an alliance.
    case DIP_BRING_TO_ALLIANCE:
    case DIP_JOIN_ALLIANCE:
        if (!SharedAlliance(m_Index, target)) PostCreateAlliance(target, defensive, exception);
        return;
    case DIP_LEAVE_ALLIANCE:
        // Asks to end the first alliance shared with the target. Without a shared alliance the
        // request is dropped silently.
        if (CAlliance* shared = SharedAlliance(m_Index, target))
            PostDestroyAllianceRequest(shared->GetId(), 1);
        return;
    case DIP_ASK_FOR_MILITARY_ACCESS:
        PostAskMilitaryAccess(target);
        return;
    case DIP_ASK_FOR_NAVAL_ACCESS:
        PostAskNavalAccess(target);
        return;
    default:
        break;
    }
    // Fields not set here, such as the trade items, keep the defaults of SDiplomaticAction.
    SDiplomaticAction a;
    a.action = type;
    a.answer = answer;
    a.sender = m_Index;
    a.target = target;
    a.extra = extra;
    QueueRequestEvent(new CDiplomaticActionEvent(117, kDiplomacyExecutorId, a));
}

void CCountry::PostAcceptMilitaryControl(int target) {
    // An answer goes out under the action code of the demand itself; the answer value is what
    // tells it from a new demand. The four methods below work the same way.
    PostDiplomaticRequest(DIP_ASSUME_MILITARY_CONTROL, DIP_ANSWER_ACCEPTED, target, 0, 0, 0);
}
void CCountry::PostAcceptStopColonising(int target, int extra) {
    PostDiplomaticRequest(DIP_DEMAND_STOP_COLONIALISM, DIP_ANSWER_ACCEPTED, target, 0, 0, extra);
}
void CCountry::PostRefuseStopColonising(int target, int extra) {
    // The extra value of the demand has to be handed back, since the event holds nothing else that
    // links the two.
    PostDiplomaticRequest(DIP_DEMAND_STOP_COLONIALISM, DIP_ANSWER_REFUSED, target, 0, 0, extra);
}
void CCountry::PostAcceptExclusionAct(int target, int extra) {
    PostDiplomaticRequest(DIP_EXCLUSION_ACT, DIP_ANSWER_ACCEPTED, target, 0, 0, extra);
}
void CCountry::PostRefuseExclusionAct(int target, int extra) {
    PostDiplomaticRequest(DIP_EXCLUSION_ACT, DIP_ANSWER_REFUSED, target, 0, 0, extra);
}

void CCountry::PostTradeOffer(int target, float money, int value2, const int32_t (&items)[6][5]) {
    SDiplomaticAction a;
    a.action = DIP_TRADE;
    a.sender = m_Index;
    a.target = target;
    // The loop bounds come from SDiplomaticAction while the parameter is fixed at 6 lists of 5, so
    // the two sizes must be changed together.
    for (int list = 0; list < SDiplomaticAction::kItemLists; ++list)
        for (int slot = 0; slot < SDiplomaticAction::kItemsPerList; ++slot)
            a.items[size_t(list)][size_t(slot)] = items[list][slot];
    a.money = money;
    a.value2 = value2;
    QueueRequestEvent(new CDiplomaticActionEvent(117, kDiplomacyExecutorId, a));
}

void CCountry::PostAcceptTradeOffer(const CZUEvent& offer) {
    QueueRequestEvent(TradeAnswer(offer, DIP_ANSWER_ACCEPTED));
}
void CCountry::PostRefuseTradeOffer(const CZUEvent& offer) {
    QueueRequestEvent(TradeAnswer(offer, DIP_ANSWER_REFUSED));
}

// --- access, guarantees, release ---------------------------------------------------------------

void CCountry::PostAskMilitaryAccess(int target) {
    // In the access events the value after m_Index is 0 for military and 1 for naval access; it is
    // the sole difference within each pair of methods below.
    RequestEvent(new CAccessEvent(kMsgAskAccess, kDiplomacyExecutorId, target, m_Index, 0, 1));
}
void CCountry::PostAskNavalAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgAskAccess, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostGrantMilitaryAccess(int target) {
    // The answering country still puts itself second, so target is the country that asked.
    RequestEvent(new CAccessEvent(kMsgGrantAccess, kDiplomacyExecutorId, target, m_Index, 0, 1));
}
void CCountry::PostGrantNavalAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgGrantAccess, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostDeclineMilitaryAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgDeclineAccess, kDiplomacyExecutorId, target, m_Index, 0, 1));
}
void CCountry::PostDeclineNavalAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgDeclineAccess, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostCancelMilitaryAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgCancelAccess, kDiplomacyExecutorId, target, m_Index, 0, 1));
}
void CCountry::PostCancelNavalAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgCancelAccess, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostRevokeMilitaryAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgRevokeAccess, kDiplomacyExecutorId, target, m_Index, 0, 1));
}
void CCountry::PostRevokeNavalAccess(int target) {
    RequestEvent(new CAccessEvent(kMsgRevokeAccess, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostGuaranteeIndependence(int target) {
    RequestEvent(new CAccessEvent(kMsgGuarantee, kDiplomacyExecutorId, target, m_Index, 1, 1));
}
void CCountry::PostReleaseNation(int nation, uint8_t units, uint8_t overlord) {
    // The two number fields that hold access kind and 1 in the methods above carry the units and
    // overlord choices here.
    RequestEvent(new CAccessEvent(kMsgRelease, kDiplomacyExecutorId, nation, m_Index, units, overlord));
}

// --- alliances ------------------------------------------------------------------------------------

void CCountry::PostCreateAlliance(int partner, uint8_t defensive, int exception) {
    // A country cannot ally with itself; without this test it would found an alliance and invite
    // itself.
    if (partner == m_Index) return;
    const CObjectId alliance = NewObjectId();
    const CDate start = Today();
    // The alliance is announced with this country as its first member before the invitation goes
    // out, because the invitation refers to it by id. Both events carry the same id, start date
    // and terms.
    BroadcastEvent(new CAllianceEvent(kMsgCreateAlliance, GetId(), m_Index, alliance, m_Index, start,
                                      defensive, exception));
    RequestEvent(new CAllianceEvent(kMsgInviteAlliance, kDiplomacyExecutorId, partner, alliance,
                                    m_Index, start, defensive, exception));
}

void CCountry::PostDestroyAllianceRequest(const CObjectId& alliance, uint8_t flag) {
    RequestEvent(new CAllianceRequestEvent(kMsgDestroyAlliance, kDiplomacyExecutorId, 0, alliance,
                                           m_Index, flag));
}

void CCountry::PostAcceptAllianceInvitation(const CObjectId& alliance, int inviter) {
    RequestEvent(new CAllianceRequestEvent(kMsgAcceptAlliance, kDiplomacyExecutorId, inviter, alliance,
                                           m_Index, 0));
}

void CCountry::PostDeclineAllianceInvitation(const CObjectId& alliance, int inviter) {
    RequestEvent(new CAllianceRequestEvent(kMsgDeclineInvitation, kDiplomacyExecutorId, inviter,
                                           alliance, m_Index, 0));
}

// Sends the message of an accepted invitation with the places swapped: there the answering country
// comes last, here the asking country does, so the last field names the newcomer in both.
void CCountry::PostAcceptJoinRequest(const CObjectId& alliance, int asking) {
    RequestEvent(new CAllianceRequestEvent(kMsgAcceptAlliance, kDiplomacyExecutorId, m_Index, alliance,
                                           asking, 0));
}

// Unlike the acceptance above, the answering country stays in the last place and the asking one
// comes first.
void CCountry::PostDeclineJoinRequest(const CObjectId& alliance, int asking) {
    RequestEvent(new CAllianceRequestEvent(kMsgDeclineJoin, kDiplomacyExecutorId, asking, alliance,
                                           m_Index, 0));
}

void CCountry::PostAcceptAnnexation(int offering) {
    RequestEvent(new CAnnexationEvent(183, kDiplomacyExecutorId, offering, m_Index, 0));
}

void CCountry::PostDeclineAnnexation(int offering) {
    RequestEvent(new CAnnexationEvent(184, kDiplomacyExecutorId, offering, m_Index, 0));
}

// --- war ----------------------------------------------------------------------------------------------

void CCountry::PostCallToArms(int enemy, const CObjectId& side, const CObjectId& warId) {
    CWar* war = FindWar(warId);
    if (!war) return;
    // A missing attacker side counts as not attacking.
    const bool attacker = war->attackers && war->attackers->members.Contains(m_Index);
    for (CAlliance* alliance : WorldAlliances()) {
        if (!alliance->members.Contains(m_Index)) continue;
        // A defensive alliance is not called into a war this country fights as attacker, and an
        // alliance whose exception is the enemy is not called against it.
        if ((alliance->defensive && attacker) || alliance->exception == enemy) continue;
        for (int member : alliance->members) {
            if (member == m_Index) continue;
            // A member without a relation table or record counts as not at war with the enemy and
            // can still be called.
            const CRelationTable* table = RelationTableOf(member);
            const CRelation* record = table ? table->Get(enemy) : nullptr;
            if ((record && record->atWar) || war->IsParticipant(member)) continue;
            // One call per alliance: a member that shares two fitting alliances with this country
            // gets two, each with its own alliance id.
            QueueBroadcastEvent(new CHonorEvent(kMsgCallToArms, CountryId(member), member,
                                                alliance->GetId(), side, warId, enemy, m_Index));
        }
    }
}

void CCountry::PostHonorAlliance(const CZUEvent& call) {
    RequestEvent(HonourAnswer(call, kMsgHonorAlliance, m_Index));
}
void CCountry::PostDishonorAlliance(const CZUEvent& call) {
    RequestEvent(HonourAnswer(call, kMsgDishonorAlliance, m_Index));
}
void CCountry::PostHonorGuarantee(const CZUEvent& call) {
    RequestEvent(HonourAnswer(call, kMsgHonorGuarantee, m_Index));
}
void CCountry::PostDishonorGuarantee(const CZUEvent& call) {
    RequestEvent(HonourAnswer(call, kMsgDishonorGuarantee, m_Index));
}

namespace {

// The three ids are null; the request names just the two countries and the colonial flag.
CZUEvent* DeclareWarRequest(int attacker, int target, uint8_t colonial) {
    return new CWarEvent(kMsgSetupWar, kDiplomacyExecutorId, kNullId, kNullId, kNullId, attacker, target, colonial);
}

} // namespace

void CCountry::PostDeclareWarRequest(int target, uint8_t colonial) {
    RequestEvent(DeclareWarRequest(m_Index, target, colonial));
}

// Takes the attacker as an argument, so the request need not be for the country it is called on.
void CCountry::QueueDeclareWarRequest(int attacker, int target, uint8_t colonial) {
    QueueRequestEvent(DeclareWarRequest(attacker, target, colonial));
}

// --- peace -------------------------------------------------------------------------------------------

void CCountry::PostPeaceOffer(const SPeaceOfferRecord& offer, const SPeaceOfferPair* pairs,
                              int count) {
    CWar* war = FindWar(offer.war);
    if (!war) return;
    const bool computer = GetControllerKind(m_Index) == CONTROLLER_COMPUTER;
    std::vector<SPeaceOfferPair> kept;
    for (int i = 0; pairs && i < count; ++i) {
        const CProvince* p = FindProvince(pairs[i].province);
        const CCountry* controller = p ? p->controller : nullptr;
        // A computer country's offer keeps a pair when the province is controlled by its owner, or
        // by the country the pair names as owner. Unknown provinces drop out. Other controllers
        // have their pairs kept unchecked.
        const bool keep = !computer || (p && controller == p->owner) ||
                          (controller && controller->GetIndex() == pairs[i].owner);
        if (keep) kept.push_back(pairs[i]);
    }
    SPeaceOfferRecord rec = offer;
    // The sender fields are overwritten, so whatever the caller left in them has no effect, and
    // each posting gets a fresh offer id.
    rec.country = m_Index;
    rec.from = m_Index;
    rec.offer = NewObjectId();
    const CAlliance* own = war->SideOf(m_Index);
    const CAlliance* other = war->SideOf(rec.to);
    // A side of one cannot make a separate peace, so the flag is cleared. The leader tests must
    // come after this, as they may set it again.
    if (MemberCount(own) <= 1) rec.separateFrom = 0;
    if (MemberCount(other) <= 1) rec.separateTo = 0;
    // Whoever does not lead a side can speak for itself alone. If country 7 offers from a side of
    // three led by 5, separateFrom becomes 1; if 5 offers, the caller's choice stands.
    if (own && own->GetLeader() != m_Index) rec.separateFrom = 1;
    if (other && other->GetLeader() != rec.to) rec.separateTo = 1;
    RequestEvent(new CPeaceOfferEvent(kMsgPeaceOffer, kDiplomacyExecutorId, rec, kept));
}

void CCountry::PostAcceptPeace(int offering, const CObjectId& offer) {
    RequestEvent(new CPeaceAnswerEvent(kMsgAcceptPeace, kDiplomacyExecutorId, offering, offer, m_Index));
}

void CCountry::PostDeclinePeace(int offering, const CObjectId& offer) {
    RequestEvent(new CPeaceAnswerEvent(kMsgDeclinePeace, kDiplomacyExecutorId, offering, offer,
                                       m_Index));
}

// --- war-state operations ------------------------------------------------------------------------

void CCountry::ReturnOccupiedProvinces(int occupier, int owner) {
    // The argument order differs from TransferOccupiedProvinces: occupier first here, owner first
    // there. Both are plain ints, so a mix-up compiles.
    ReturnOrTransfer(owner, occupier, false);
}

void CCountry::TransferOccupiedProvinces(int owner, int occupier) {
    ReturnOrTransfer(owner, occupier, true);
}

void CCountry::MakeSeparatePeace(CAlliance* leavingSide, int leaving, CAlliance* opposing) {
    if (!opposing) return;
    // Finds the point table on the opposing side's end of its war; it stays null when no war has
    // that side.
    CParticipantTable* table = nullptr;
    for (CWar* war : WorldWars()) {
        if (war->attackers == opposing) table = &war->attackerPoints;
        if (war->defenders == opposing) table = &war->defenderPoints;
    }
    // Copied so that the treaties and province changes below cannot disturb the loop.
    std::vector<int> members;
    for (int m : opposing->members) members.push_back(m);
    for (int m : members) {
        // Peace is written in both directions, and occupied provinces are then returned both ways.
        CreatePeaceTreaty(leaving, m);
        CreatePeaceTreaty(m, leaving);
        if (table && IsCountryIndex(leaving)) table->records[leaving].points[leaving] = 0;
        ReturnOccupiedProvinces(m, leaving);
        ReturnOccupiedProvinces(leaving, m);
        NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, leaving, m);
    }
    // With no side to leave, the treaties and returned provinces stand and nobody is removed.
    if (!leavingSide) return;
    const bool led = leavingSide->GetLeader() == leaving;
    // The war is kept even if this empties the side; LeaveWarAgainst, in contrast, deletes it.
    leavingSide->members.Remove(leaving);
    if (led) leavingSide->ChooseLeader();
}

// The country passed in plays no part: the answer is the same for all.
bool CCountry::IsSimulationAllowedFor(const CCountry*) const {
    return HookSimulationAllowed();
}

void CCountry::LeaveWarAgainst(int other, int returnOccupied, int cedeOccupied) {
    std::vector<int> involved = {m_Index, other};
    CWar* war = relationTable ? relationTable->FindWarWith(other) : nullptr;
    // Nothing has been changed up to here, so a missing war or side makes the call a no-op.
    if (!war || !war->attackers || !war->defenders) return;
    // A country not among the attackers is taken to be a defender.
    CAlliance* own = war->attackers->members.Contains(m_Index) ? war->attackers : war->defenders;
    CAlliance* enemy = own == war->attackers ? war->defenders : war->attackers;
    std::vector<int> members;
    for (int m : enemy->members) members.push_back(m);
    for (int m : members) {
        CreatePeaceTreaty(m_Index, m);
        CreatePeaceTreaty(m, m_Index);
        // Ceding wins over returning. This country gives back what it holds of m, while m becomes
        // owner of what it holds of this country. With both flags 0, occupations stay as they are.
        if (cedeOccupied) {
            ReturnOccupiedProvinces(m_Index, m);
            TransferOccupiedProvinces(m_Index, m);
        } else if (returnOccupied) {
            ReturnOccupiedProvinces(m_Index, m);
            ReturnOccupiedProvinces(m, m_Index);
        }
        NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, m_Index, m);
        involved.push_back(m);
    }
    const bool led = own->GetLeader() == m_Index;
    own->members.Remove(m_Index);
    if (led) own->ChooseLeader();
    // The last member to leave ends the war. It is taken out of the world list before deletion, so
    // the list keeps no dangling pointer.
    if (own->members.GetCount() == 0) {
        WorldWars().Remove(war);
        delete war;
    }
    // Runs after all provinces have changed hands, so the controlled lists are rebuilt from the
    // final state. The list may hold the same country twice.
    for (int c : involved)
        if (CCountry* country = GetCountryByIndex(c)) country->UpdateControlledProvinces();
}

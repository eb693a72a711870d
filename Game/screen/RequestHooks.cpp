// The player country's handlers of the requests other countries send it:
// each becomes a request popup in which the human answers; the answer goes
// to the host as a country command.
#include <string>

#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/War.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "screen/RequestPopups.h"
#include "world/Province.h"

namespace {

constexpr int kKindLeaderDies = 119;
// CheckRequestMessage tests these three actions by their bare numbers, so a change here has to be
// made there too.
constexpr int kActionStopColonising = 20;
constexpr int kActionTrade = 21;
constexpr int kActionExclusionAct = 22;

// The request is well formed; a malformed one is logged.
bool Checked(const CZUEvent* message, int player) {
    if (!message) return false;
    std::string why;
    if (CheckRequestMessage(*message, player, &why)) return true;
    // The reason is the text CheckRequestMessage left in why; a null message is refused without a
    // line, as it has no id to log.
    NetLogLine("request " + std::to_string(message->GetId()) + " dropped: " + why);
    return false;
}

} // namespace

int CPlayerCountry::ExecuteDiplomaticAction(CZUEvent* message) {
    // The base class acts first and its answer is returned on every path; the popup only comes on
    // top.
    const int answer = CCountry::ExecuteDiplomaticAction(message);
    if (!Checked(message, GetIndex())) return answer;
    const SDiplomaticAction a = CDiplomaticActionEvent(*message, message->GetPayloadSize()).GetAction();
    // Actions with a non-zero answer pass the check with their sender and lists untested, so no
    // popup may be built from one.
    if (a.answer != 0) return answer;
    switch (a.action) {
    case kActionStopColonising: new CColonialStopPopup(this, a.sender, a.extra); break;
    // The popup takes the whole message because it sends a copy of it back with the answer.
    case kActionTrade: new CTradeDealPopup(this, *message); break;
    case kActionExclusionAct: new CNoticePopup(this, a.sender, a.extra); break;
    default: break;
    }
    return answer;
}

int CPlayerCountry::OnAskMilitaryAccess(CZUEvent* message) {
    // The check admits only 0 and 1 as the naval flag. The base handler runs afterwards even when
    // the request was dropped.
    if (Checked(message, GetIndex())) {
        const int asking = message->GetInt(CAccessEvent::kActorOffset);
        if (message->GetByte(CAccessEvent::kNavalOffset) != 0)
            new CNavalAccessPopup(this, asking);
        else
            new CMilitaryAccessPopup(this, asking);
    }
    return CCountry::OnAskMilitaryAccess(message);
}

int CPlayerCountry::OnAnnexOffer(CZUEvent* message) {
    if (Checked(message, GetIndex()))
        new CAnnexOfferPopup(this, message->GetInt(CAnnexationEvent::kOtherOffset));
    return kEventTaken;
}

int CPlayerCountry::OnOfferPeace(CZUEvent* message) {
    // Unlike the other handlers that call the base class, this one does so before the popup is
    // made, and for a malformed message too.
    CCountry::OnOfferPeace(message);
    if (!Checked(message, GetIndex())) return kEventTaken;
    const int offering = message->GetInt(CPeaceAnswerEvent::kOffererOffset);
    const CObjectId offer = message->GetObjectId(CPeaceAnswerEvent::kOfferOffset);
    // A player that controls no province is not asked: the peace is accepted on the spot.
    if (controlledProvinces.GetCount() > 0)
        new CPeaceOfferPopup(this, offering, offer);
    else
        PostAcceptPeace(offering, offer);
    return kEventTaken;
}

int CPlayerCountry::OnInviteToAlliance(CZUEvent* message) {
    if (Checked(message, GetIndex()))
        new CInvitePopup(this, message->GetInt(CAllianceEvent::kFounderOffset),
                         message->GetObjectId(CAllianceEvent::kAllianceOffset));
    return CCountry::OnInviteToAlliance(message);
}

int CPlayerCountry::OnAskToJoinAlliance(CZUEvent* message) {
    // The asking country is the second of the event's countries, the one CheckRequestMessage has
    // compared with the player.
    if (Checked(message, GetIndex()))
        new CJoinRequestPopup(this, message->GetInt(CAllianceRequestEvent::kSecondOffset),
                              message->GetObjectId(CAllianceRequestEvent::kAllianceOffset));
    return CCountry::OnAskToJoinAlliance(message);
}

namespace {
SHonourCall CallOf(const CZUEvent& message) {
    const CHonorEvent e(message, message.GetPayloadSize());
    // The ally is left out: the check has made sure that it is the player, and the popup fills it
    // in again when it answers.
    return {e.GetAlliance(), e.GetSide(), e.GetWar(), e.GetEnemy(), e.GetCaller()};
}
} // namespace

int CPlayerCountry::OnRequestHonorAlliance(CZUEvent* message) {
    if (Checked(message, GetIndex())) new CHonorAlliancePopup(this, CallOf(*message));
    // The alliance's list of the asked is kept alike on every machine, where
    // the other machines see this country as any other.
    CCountry::OnRequestHonorAlliance(message);
    return kEventTaken;
}

int CPlayerCountry::OnRequestHonorGuarantee(CZUEvent* message) {
    // The popup is all that happens here; the base handler is not called, in contrast to the call
    // of an alliance.
    if (Checked(message, GetIndex())) new CHonorGuaranteePopup(this, CallOf(*message));
    return kEventTaken;
}

int CPlayerCountry::OnKillLeader(CZUEvent* message) {
    if (message) {
        // Leader, unit and province are read before the base handler gets the message. A leader of
        // another country or without a unit brings up no notice, and an unknown province only
        // leaves its name empty.
        const CLeader* leader = CLeader::FindById(message->GetObjectId(20));
        const CUnit* unit = leader && leader->GetCountry() == this ? leader->GetUnit() : nullptr;
        if (unit) {
            const CProvince* where = FindProvince(unit->province);
            ShowGameMessage3i(kKindLeaderDies, GetIndex(), std::string(), leader->GetName(),
                              where ? where->GetName() : std::string(), unit->province);
        }
    }
    return CCountry::OnKillLeader(message);
}

void CPlayerCountry::OnCallToArms(int enemy, CWar* war, CAlliance* side) {
    const int me = GetIndex();
    // The popup needs a living enemy other than the player and ids of both war and side, so a call
    // that lacks one of them is logged and dropped.
    if (!war || !side || enemy == me || !IsCountryIndex(enemy) || !GetCountryByIndex(enemy)) {
        NetLogLine("call to arms dropped: enemy " + std::to_string(enemy));
        return;
    }
    // Without a list of attackers the player counts as defending.
    const bool attacks = war->attackers && war->attackers->members.Contains(me);
    bool ask = false;
    for (const CAlliance* alliance : WorldAlliances()) {
        if (!alliance || !alliance->members.Contains(me)) continue;
        // A defensive alliance gives no reason to ask when the player's own side attacks.
        if (alliance->defensive && attacks) continue;
        bool joined = false;
        for (int member : alliance->members)
            if (member != me && war->IsParticipant(member)) joined = true;
        // One alliance with nobody else in the war is enough. If player 5 is in {5, 8} and {5, 12}
        // and only 8 fights, the second alliance makes the game ask.
        if (!joined) ask = true;
    }
    // One popup serves all alliances; it gathers the names of the allies itself through
    // CallToArmsAllies.
    if (ask) new CCallToArmsPopup(this, enemy, war->GetId(), side->GetId(), attacks);
}

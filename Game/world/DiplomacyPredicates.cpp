// The rules of diplomacy and domestic politics as questions: whether a
// country may send a diplomatic action, declare war, offer peace, call an
// election, ban a party or move convoys. The diplomacy window, the computer
// opponents and the host executors all ask these; none draws a random
// number or changes anything.
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/AcceptanceChance.h"
#include "world/Country.h"
#include "world/Globals.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// Answers what a country may do, and at what price or chance, by reading its own fields, its
// relation records and the world lists of wars, alliances and treaties. CanDoDiplomaticAction
// checks the costs first and then picks the rule for the action, often together with
// IsDiplomacyCooldownOver, which also rejects invalid targets. Peace passes from CanOfferPeace
// through CanNegotiatePeace to IsPeaceBlocked, which looks for offers already open. The small
// helpers at the top let a missing relation table or record count as no war and no overlord, so
// the rules need few null checks.
enum Government : int {
    GOV_DEMOCRACY = 0,
    GOV_CONSTITUTIONAL_MONARCHY = 1,
    GOV_MONARCHY = 2,
    GOV_PRESIDENTIAL_DICTATORSHIP = 3,
    GOV_PROLETARIAN_DICTATORSHIP = 4,
};
constexpr int kPartySystemOneParty = 2;
constexpr int kTruceDays = 1800;
constexpr int kCampaignMonths = 9;

// Today: the game clock's date, else the world's start date.
CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : GetWorldStartDate();
}

// Null both without a relation table and without a record for the target; the war rules refuse on
// null, while RecordAtWar reads it as peace.
const CRelation* RecordOf(const CCountry& c, int target) {
    return c.relationTable ? c.relationTable->Get(target) : nullptr;
}

bool RecordAtWar(const CCountry& c, int target) {
    const CRelation* r = RecordOf(c, target);
    return r && r->atWar;
}

bool AtWarWithAnybody(const CCountry& c) {
    return c.relationTable && c.relationTable->IsAtWar();
}

bool InRunningWar(const CCountry& c) {
    return c.relationTable && c.relationTable->IsInRealWar();
}

// 0 stands for no master, here and in DominionMaster.
int SatelliteMaster(const CCountry& c) {
    return c.relationTable ? c.relationTable->GetSatelliteMaster() : 0;
}

int DominionMaster(const CCountry& c) {
    return c.relationTable ? c.relationTable->GetDominionMaster() : 0;
}

// t has a satellite or dominion overlord that is not `me`.
bool SubjectOfAnother(int me, int t) {
    const CCountry* target = GetCountryByIndex(t);
    if (!target) return false;
    // With me = 7, a target whose master is 7 gives false and one whose master is 9 gives true. A
    // target without any master gives false.
    const int s = SatelliteMaster(*target);
    const int d = DominionMaster(*target);
    return (s != 0 && s != me) || (d != 0 && d != me);
}

bool OwnsCoastalProvince(const CCountry& c) {
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->coastal) return true;
    }
    return false;
}

int CountList(const CObjectIdList& list) {
    return list.GetCount();
}

// Land wins when both flags are set; with neither, the overall military score counts.
float ScoreOf(const CCountry& c, bool land, bool naval) {
    if (land) return c.landScore;
    if (naval) return c.navalScore;
    return c.militaryScore;
}

// The list holding c alone.
struct Only {
    // Lets a single country be passed where a list is expected. The list lives in a temporary that
    // lasts until the end of the full expression, so the reference is good for the call but must
    // not be kept.
    explicit Only(int c) { list.AddTail(c); }
    operator const CList<int>&() const { return list; }
    CList<int> list;
};

// A missing side yields one shared empty list, so the returned reference stays valid.
const CList<int>& MembersOf(const CAlliance* side) {
    static const CList<int> none;
    return side ? side->members : none;
}

} // namespace

// --- Elections and parties -------------------------------------------------------

bool CCountry::IsElectionCampaign() const {
    CDate since;
    Today().Difference(since, lastCampaignStart);
    // Leftover days are ignored. 0 years and 8 months give 8, still a campaign; 1 year and 0
    // months give 12, which is over.
    return since.year * CDate::kMonthsPerYear + since.month < kCampaignMonths;
}

// Both dictatorships hold no elections, whatever the voting rights are.
bool CCountry::HoldsElections() const {
    return votingRights != 0 && (government == GOV_DEMOCRACY ||
                                 government == GOV_CONSTITUTIONAL_MONARCHY ||
                                 government == GOV_MONARCHY);
}

bool CCountry::CanCallElection() const {
    return !IsElectionCampaign() && HoldsElections();
}

// In a democracy the ruling party cannot be appointed at all.
bool CCountry::CanAppointRulingParty(const CObjectId& party) const {
    return government != GOV_DEMOCRACY && party.id != rulingParty.id;
}

bool CCountry::CanBanParty(const CObjectId& party) const {
    if (party == rulingParty || bannedParties.Contains(party)) return false;
    // The dormant list must outnumber the banned one by at least three before another ban: 5
    // dormant and 2 banned allow it, 5 and 3 do not.
    return CountList(dormantParties) - CountList(bannedParties) > 2 && politicalParties == 1 &&
           executiveDesignation != 0 && partySystem != kPartySystemOneParty;
}

bool CCountry::CanUnbanParty(const CObjectId& party) const {
    return bannedParties.Contains(party) && partySystem != kPartySystemOneParty;
}

// --- Diplomatic actions ----------------------------------------------------------

bool CCountry::IsDiplomacyCooldownOver(int t) const {
    // Rejects no country, the rebels, this country itself and a country that does not exist. Many
    // rules here rely on this as their validity test, and it must run before t indexes
    // diplomaticDates.
    if (t == kCountryNone || t == kCountryRebels || t == m_Index || !GetCountryByIndex(t))
        return false;
    // The stored date itself already counts as over.
    return diplomaticDates[t].DayCount() <= Today().DayCount();
}

bool CCountry::CanDoDiplomaticAction(int a, int t) const {
    const CCountry* target = GetCountryByIndex(t);
    if (!target) return false;
    // Exactly enough influence passes, and so does exactly enough cash below. Without a relation
    // table the cash test is skipped.
    if (float(DiplomaticActionDiplomatCost(a, DIP_ANSWER_REQUEST)) > influence) return false;
    if (relationTable &&
        DiplomaticActionCashCost(*relationTable, a, DIP_ANSWER_REQUEST, target) > cash)
        return false;
    const bool open = IsDiplomacyCooldownOver(t); // t valid and the cool-down over
    const bool subject = SubjectOfAnother(m_Index, t);
    switch (a) {
    case DIP_DECLARE_WAR:
        return CanDeclareWar(t, false);
    case DIP_BRING_TO_ALLIANCE:
        return !subject && CanInviteToAlliance(t) && !IsAlliedWith(t) && open;
    // Asking to join has no overlord test, unlike inviting, so a target subject to another country
    // can still be asked.
    case DIP_JOIN_ALLIANCE:
        return !IsAlliedWith(t) && open;
    case DIP_LEAVE_ALLIANCE:
        // An existing alliance with t cannot be left while this country is in any war, even one
        // that does not involve t.
        if (FindAllianceWith(t) && AtWarWithAnybody(*this)) return false;
        return open;
    case DIP_ASK_FOR_MILITARY_ACCESS:
    case DIP_DEMAND_STOP_COLONIALISM:
    case DIP_TRADE:
        return !subject && open;
    case DIP_ASK_FOR_NAVAL_ACCESS:
        return !subject && OwnsCoastalProvince(*target) && open;
    case DIP_ASSUME_MILITARY_CONTROL:
        // Control is refused if either country already has the control flag for the other.
        return IsAlliedWith(t) && !HasControlFlag(t) && !target->HasControlFlag(m_Index) && open;
    // Neither this action nor annexation waits for the cool-down.
    case DIP_SEND_EXPEDITIONARY_FORCE:
        return IsNotAtWarWith(t);
    case DIP_ANNEX_NATION:
        return CanAnnexNation(t);
    case DIP_UNUSED:
        return true;
    case DIP_SUE_FOR_PEACE:
        return RecordAtWar(*this, t) && open;
    case DIP_DECLARE_COLONIAL_WAR:
        return CanDeclareColonialWar(t, false);
    case DIP_INFLUENCE_NATION:
    case DIP_CANCEL_MILITARY_ACCESS:
    case DIP_REVOKE_MILITARY_ACCESS:
    case DIP_CANCEL_NAVAL_ACCESS:
    case DIP_REVOKE_NAVAL_ACCESS:
    case DIP_GUARANTEE_INDEPENDENCE:
    case DIP_MAKE_SATELLITE:
    case DIP_MAKE_DOMINION:
    case DIP_EXCLUSION_ACT:
        return open;
    // An action code without a rule passes once the costs are covered.
    default:
        return true;
    }
}

// --- War -----------------------------------------------------------------------------

bool CCountry::CanDeclareWar(int t, bool ignore) const {
    // With ignore set, shared war side, military access, a running war, the cool-down and the
    // target's existence are not held against the war. The bars on primitives, overlords, allies
    // and wars already begun or pending still hold.
    if (t == kCountryNone || t == kCountryRebels || primitive) return false;
    const CCountry* target = GetCountryByIndex(t);
    if (target && target->primitive) return false;
    const CRelation* r = RecordOf(*this, t);
    if (!ignore && r && (r->sameWarSide || r->militaryAccess)) return false;
    const int satellite = SatelliteMaster(*this);
    const int dominion = DominionMaster(*this);
    // A subject may attack its own overlord and nobody else. With two different masters, one as
    // satellite and one as dominion, no target passes both tests.
    if (satellite != 0 && t != satellite) return false;
    if (dominion != 0 && t != dominion) return false;
    // Without a relation record no war can be declared, even with ignore set.
    if (t == m_Index || !r || r->atWar) return false;
    if (!ignore && InRunningWar(*this)) return false;
    if (r->warPending || r->sameAlliance) return false;
    if (ignore) return true;
    return target && IsDiplomacyCooldownOver(t);
}

bool CCountry::CanDeclareColonialWar(int t, bool ignore) const {
    if (t == kCountryNone || t == kCountryRebels || t == m_Index) return false;
    const CRelation* r = RecordOf(*this, t);
    if (!r) return false;
    if (!ignore && r->sameWarSide) return false;
    const int satellite = SatelliteMaster(*this);
    const int dominion = DominionMaster(*this);
    if (satellite != 0 && t != satellite) return false;
    if (dominion != 0 && t != dominion) return false;
    // A primitive country can reach just its border neighbours and its overlords.
    if (primitive && !borderNeighbours[t] && t != satellite && t != dominion) return false;
    if (r->sameAlliance) return false;
    if (!ignore && InRunningWar(*this)) return false;
    if (r->atWar || r->warPending) return false;
    const CCountry* target = GetCountryByIndex(t);
    const bool targetPrimitive = target && target->primitive;
    // One of the two must be primitive, or both must have a colonial state. Two non-primitive
    // countries of which one has no colony are refused.
    if (!targetPrimitive && !primitive &&
        !(target && target->HasColonialState() && HasColonialState()))
        return false;
    if (ignore) return true;
    return target && IsDiplomacyCooldownOver(t);
}

// --- Alliances -------------------------------------------------------------------------

bool CCountry::CanInviteToAlliance(int t) const {
    // The cool-down test also rules out invalid targets. A satellite cannot invite anybody.
    return !RecordAtWar(*this, t) && IsDiplomacyCooldownOver(t) && !FindAllianceWith(t) &&
           !IsSatellite();
}

bool CCountry::CanInviteToAllianceStrict(int t) const {
    return CanInviteToAlliance(t) && !IsAlliedWith(t);
}

bool CCountry::CanJoinAlliance(const CAlliance* alliance) const {
    // Only an alliance that still has a single member is open: with two members it is refused,
    // before the leader is looked at.
    if (!alliance || alliance->members.GetCount() > 1 || alliance->members.Contains(m_Index))
        return false;
    const int leader = alliance->GetLeader();
    if (!IsCountryIndex(leader) || !GetCountryByIndex(leader)) return false;
    for (int member : alliance->members)
        if (RecordAtWar(*this, member)) return false;
    return true;
}

bool CCountry::CanLeaveAlliance(const CAlliance* alliance) const {
    return alliance && !AtWarWithAnybody(*this) && alliance->members.Contains(m_Index);
}

// False without a common alliance, and also when the other country leads it.
bool CCountry::IsAllianceLeader(int c) const {
    const CAlliance* a = FindAllianceWith(c);
    return a && a->GetLeader() == m_Index;
}

float CCountry::SumAllianceStrength(int excluded, bool skipDefensive, bool land,
                                    bool naval) const {
    float sum = ScoreOf(*this, land, naval);
    for (const CAlliance* a : WorldAlliances()) {
        if (!a->members.Contains(m_Index)) continue;
        // An excluded value of 0 switches the exception test off. Otherwise alliances that make an
        // exception for that country add nothing, since they would not fight it.
        if ((skipDefensive && a->defensive) || (excluded != 0 && a->exception == excluded))
            continue;
        for (int member : a->members) {
            // The own score is already in the sum. A partner found in two counted alliances is
            // added once for each.
            if (member == m_Index) continue;
            if (const CCountry* c = GetCountryByIndex(member)) sum += ScoreOf(*c, land, naval);
        }
    }
    return sum;
}

// --- Annexation, neighbours and truce ---------------------------------------------------

bool CCountry::CanAnnexNation(int t) const {
    const CCountry* target = GetCountryByIndex(t);
    if (!target || !RecordAtWar(*this, t)) return false;
    int held = 0;
    for (int id : target->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        // Colonies and provinces without a state neither protect the target nor count towards the
        // limit.
        if (!p || !p->state || p->state->IsColony()) continue;
        // One home province still under the target's control is enough to prevent annexation.
        if (p->controller == target) return false;
        // The count runs up as provinces pass: a target with 3 home provinces can be annexed, the
        // fourth stops it. A primitive target has no such limit.
        if (++held > 3 && !target->primitive) return false;
    }
    const CProvince* capitalProvince = FindProvince(target->capital);
    // The other provinces may be held by anybody but the target; the capital must be held by this
    // very country, so an ally's occupation does not do.
    return capitalProvince && capitalProvince->controller == this;
}

bool CCountry::IsNeighbourAtPeace(int t) const {
    const CCountry* target = GetCountryByIndex(t);
    if (!target || t == kCountryRebels || t == m_Index || t == kCountryNone) return false;
    // It is the target that must be free of wars, not this country. The target must also belong to
    // some alliance.
    return !AtWarWithAnybody(*target) && borderNeighbours[t] &&
           target->relationTable && target->relationTable->IsInAnyAlliance() &&
           IsDiplomacyCooldownOver(t);
}

bool CCountry::IsNotAtWarWith(int t) const {
    return !RecordAtWar(*this, t);
}

bool CCountry::IsWithinTruce(int index) const {
    if (index == m_Index || !IsCountryIndex(index)) return false;
    // Day 1800 after the stored war date is still within the truce, day 1801 is not. The index
    // test above guards the array access.
    return Today().DayCount() - warDates[index].DayCount() <= kTruceDays;
}

// --- Peace ------------------------------------------------------------------------------

bool CCountry::CanOfferPeace(int t) const {
    if (t == kCountryNone || !RecordAtWar(*this, t) || !relationTable) return false;
    const CWar* war = relationTable->FindWarWith(t);
    if (!war) return false;
    const CAlliance* other = war->SideOf(t);
    // This country's side is found as the one opposite t.
    const CAlliance* own = war->OtherSide(t);
    return CanNegotiatePeace(m_Index, t, own, other, war->GetId());
}

bool CCountry::CanNegotiatePeace(int a, int t, const CAlliance* own, const CAlliance* other,
                                 const CObjectId& war) const {
    if (IsPeaceBlocked(a, t, own, other, war)) return false;
    // A target of 0 means the whole enemy side, whose leader then stands for it in the cool-down
    // test: with a side led by 12, the date for 12 decides.
    const int target = t != 0 ? t : (other ? other->GetLeader() : 0);
    return GetCountryByIndex(target) && IsDiplomacyCooldownOver(target);
}

// True means blocked. An a or t of 0 stands for the whole side, another value for that one
// country. The searches cover offers between sides, between a country and a side, and between
// single members.
bool CCountry::IsPeaceBlocked(int a, int t, const CAlliance* own, const CAlliance* other,
                              const CObjectId& war) const {
    const CList<int>& ownMembers = MembersOf(own);
    const CList<int>& otherMembers = MembersOf(other);
    if (a == 0) {
        // Only the leader can speak for the whole side.
        if (!own || own->GetLeader() != m_Index) return true;
        // An offer to everybody collides with any open offer in this war between the two sides,
        // whether made by sides or by single members.
        if (t == 0)
            return PeaceOfferExistsBetween(own, other, war) ||
                   PeaceOfferExistsBetweenSets(otherMembers, own, war) ||
                   PeaceOfferExistsBetweenSets(ownMembers, other, war) ||
                   PeaceOfferExistsBetweenLists(ownMembers, otherMembers, war);
        return PeaceOfferExistsBetweenSets(Only(t), own, war) ||
               PeaceOfferExistsBetween(own, other, war) ||
               PeaceOfferExistsBetweenSets(ownMembers, other, war) ||
               PeaceOfferExistsBetweenLists(ownMembers, otherMembers, war);
    }
    // A country can negotiate for itself but not for another member.
    if (a != m_Index) return true;
    if (t == 0)
        return PeaceOfferExistsBetweenSets(Only(a), other, war) ||
               PeaceOfferExistsBetween(own, other, war) ||
               PeaceOfferExistsBetweenSets(otherMembers, own, war) ||
               PeaceOfferExistsBetweenSets(ownMembers, other, war) ||
               PeaceOfferExistsBetweenLists(ownMembers, otherMembers, war);
    // Between two single countries the member search is limited to this pair, so an offer between
    // two other members does not stand in the way.
    return PeaceOfferExistsBetweenLists(Only(a), Only(t), war) ||
           PeaceOfferExistsBetweenSets(Only(t), own, war) ||
           PeaceOfferExistsBetween(own, other, war);
}

bool CCountry::IsInGreatWar() const {
    if (!AtWarWithAnybody(*this)) return false;
    for (const CWar* w : WorldWars())
        if (w->IsGreatWar() && w->IsParticipant(m_Index)) return true;
    return false;
}

bool CCountry::HasColonialState() const {
    for (const CState* s : states)
        if (s && s->IsColony()) return true;
    return false;
}

float CCountry::GetWarPrestigeCost(int t) const {
    // A peace treaty between the two makes the cost the full 100, whatever their prestige.
    for (const CTreaty* treaty : WorldTreaties())
        if (treaty && treaty->kind == TREATY_PEACE && treaty->IsBetween(m_Index, t)) return 100.0f;
    const CCountry* target = GetCountryByIndex(t);
    if (!target) return 100.0f;
    const float below = target->prestige + 100.0f;
    // Prestige 50 against 200 gives 150 / 300 * 50 = 25, or 12.5 if the target is a great power or
    // primitive. A target at -100 or below would make the divisor zero or negative, so the cost
    // starts at 100 instead.
    float cost = below > 0.0f ? (prestige + 100.0f) / below * 50.0f : 100.0f;
    if (target->IsGreatPower() || target->primitive) cost *= 0.5f;
    // Keeps the cost within 1 to 100.
    return cost < 1.0f ? 1.0f : cost > 100.0f ? 100.0f : cost;
}

// --- Release of nations ---------------------------------------------------------------

void CCountry::ListReleasableNations(CIndexList& out) const {
    const CDate today = Today();
    for (int n = 0; n < kCountryCount; ++n) {
        // A nation that already exists cannot be released.
        if (GetCountryByIndex(n)) continue;
        const CCountryTag& tagRecord = GetCountryTagRecord(n);
        // Both dates are exclusive: on the day of releaseStart or releaseEnd the nation is not
        // offered.
        if (!tagRecord.releasable || today.DayCount() <= tagRecord.releaseStart.DayCount() ||
            today.DayCount() >= tagRecord.releaseEnd.DayCount())
            continue;
        for (int id : tagRecord.releaseProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || p->owner != this || !p->controller) continue;
            // One province owned by this country is enough, if it or the rebels control it;
            // occupation by another country does not count.
            if (p->controller == this || p->controller->GetIndex() == kCountryRebels) {
                out.AddTail(n);
                // Leaving the loop at the first fitting province keeps the nation from being
                // listed twice. The list is added to, not cleared.
                break;
            }
        }
    }
}

bool CCountry::CanReleaseNation() const {
    CIndexList list;
    ListReleasableNations(list);
    return list.GetCount() > 0;
}

// --- Values ------------------------------------------------------------------------------

float CCountry::GetAcceptanceChance(int t) const {
    // A peace treaty between the two settles the matter at 100 before any other factor is read.
    for (const CTreaty* treaty : WorldTreaties())
        if (treaty->kind == TREATY_PEACE && treaty->IsBetween(m_Index, t)) return 100.0f;
    return AcceptanceChanceWithoutPeaceTreaty(*this, t);
}

float AcceptanceChanceWithoutPeaceTreaty(const CCountry& c, int t) {
    const float prestige = c.prestige;
    const int government = c.government;
    const CCountry* target = GetCountryByIndex(t);
    // A missing target gives the lowest chance, where GetWarPrestigeCost gives its highest cost.
    if (!target) return 1.0f;
    // Prestige 100 against 300 gives 200 / 400 * 50 = 25. A great power as target halves it to
    // 12.5, two democracies raise that to 18.75, and a revanchist claim halves it again to 9.375.
    float p = (prestige + 100.0f) / (target->prestige + 100.0f) * 50.0f;
    const bool great = target->IsGreatPower();
    if (great || target->primitive) p *= 0.5f;
    switch (government) {
    case GOV_DEMOCRACY:
        // A democracy facing a constitutional monarchy gets no change; other governments lower the
        // chance.
        if (target->government == GOV_DEMOCRACY)
            p *= 1.5f;
        else if (target->government != GOV_CONSTITUTIONAL_MONARCHY)
            p *= 0.9f;
        break;
    case GOV_MONARCHY:
        p *= 0.8f;
        break;
    case GOV_PROLETARIAN_DICTATORSHIP:
        p *= 0.9f;
        break;
    // Constitutional monarchies and presidential dictatorships keep the plain value.
    default:
        break;
    }
    if (c.revanchism && great) {
        // Applies to great powers alone, and once: the loop ends at the first national province
        // the target owns.
        for (int id : c.nationalProvinces) {
            const CProvince* province = FindProvince(id);
            if (province && province->owner == target) {
                p *= 0.5f;
                break;
            }
        }
    }
    // The limits come last, so the factors above multiply the unclamped value.
    if (p < 1.0f) return 1.0f;
    return p > 100.0f ? 100.0f : p;
}

float CCountry::ValueScaledForAI() const {
    // A computer country feels a fifth of its badboy value: 10 counts as 2.
    return GetControllerKind(m_Index) == CONTROLLER_COMPUTER ? badboy * 0.2f : badboy;
}

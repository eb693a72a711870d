// The handlers of alliances founded, joined, left, broken and declined, of
// the offers that keep a young alliance alive, of annexations accepted and
// declined, and of a leader's death.
#include <vector>

#include "core/CommandEvents.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/MilitaryServices.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"

using namespace warpeace;

namespace {

// These action numbers go to SpendDiplomat and PayCashCost. Inviting and asking to join cost a
// diplomat and cash; leaving, which also covers breaking an alliance up, costs a diplomat only.
constexpr int kActionInvite = 1;
constexpr int kActionAskToJoin = 2;
constexpr int kActionLeave = 3;
constexpr int kAgentKindAllianceJoined = 22;
constexpr int kAgentKindAllianceLeft = 23;
constexpr int kExpiryYearsWithOverlord = 100;

// Dereferences the message at once, so a caller must have ruled out null first.
CAllianceRequestEvent Request(CZUEvent* m) {
    return CAllianceRequestEvent(*m, m->GetPayloadSize());
}

// The two are overlord and subject of each other.
bool Subjects(int a, int b) {
    // The bond is read from the subject's own relation table, as satellite or dominion, which is
    // why the pair is asked in both orders. A country without a table counts as having no master.
    auto masterOf = [](int x, int y) {
        const CRelationTable* t = RelationTableOf(x);
        return t && (t->GetSatelliteMaster() == y || t->GetDominionMaster() == y);
    };
    return masterOf(a, b) || masterOf(b, a);
}

// 126: a leader of the recipient dies.
int OnKillLeader(CCountry& c, CZUEvent* m) {
    if (!m) return 0;
    CLeader* leader = CLeader::FindById(m->GetObjectId(20));
    // StepFleetsAndLeaders can list one leader twice in a day, once through his unit and once
    // through the country's leaders, so a second message may find nobody left to kill. A leader of
    // another country is left alone.
    if (!leader || leader->GetCountry() != &c) return 0;
    if (CUnit* unit = leader->GetUnit()) {
        // The unit may by now have someone else assigned; then its leader and battle stay
        // untouched and only the dying leader's own link is cleared.
        if (unit->assignedLeader == leader) {
            unit->assignedLeader = nullptr;
            // Whatever killed it, a battle no longer holds it as a leader.
            if (IsLiveCombat(unit->battle)) unit->battle->LeaderLeft(leader);
            if (unit->agent && WarPeaceSeams().leaderGone) WarPeaceSeams().leaderGone(unit->agent);
        }
        leader->SetUnit(nullptr);
    }
    // Both lists let go of the leader before the delete, so neither is left with a dangling
    // pointer.
    if (c.leaderTable) c.leaderTable->Remove(leader);
    c.leaders.Remove(leader);
    delete leader;
    return 0;
}

// 201: the annexer A takes N in.
int OnExecSetAnnexation(CCountry& a, CZUEvent* m) {
    if (!m) return 3;
    const CAnnexationEvent e(*m, m->GetPayloadSize());
    const int ai = a.GetIndex();
    const int ni = e.GetAnswering();
    CCountry* n = Country(ni);
    if (!n || n == &a) return 3;
    if (a.IsLocalHuman())
        Show("ANNEXACCEPT", ni, {Name(n), Name(n)}, Capital(*n));
    else
        Show("ANNEXACCEPTOTHER", ai, {Name(&a), Name(&a), Name(n)}, Capital(*n));
    // This walk runs before Annex, so each country's opinion of N and its borders are read as they
    // stood before the annexation.
    for (int x = 0; x < kCountryCount; ++x) {
        CCountry* cx = Country(x);
        if (!cx || !cx->relationTable) continue;
        const CRelation* r = cx->relationTable->Get(ni);
        const float v = r ? r->GetValue() : 0.0f;
        // The bands exclude their lower bound: exactly 50 costs nothing, 120 costs 50 and 151
        // costs 100. The border penalty below comes on top, so a country at 120 that borders N
        // loses 90 in all. One bordering both N and A pays only the 40 for N.
        if (v > 150.0f)
            AddRelation(ai, x, -100.0f);
        else if (v > 100.0f)
            AddRelation(ai, x, -50.0f);
        else if (v > 50.0f)
            AddRelation(ai, x, -25.0f);
        if (cx->borderNeighbours[ni])
            AddRelation(ai, x, -40.0f);
        else if (cx->borderNeighbours[ai])
            AddRelation(ai, x, -25.0f);
    }
    a.Annex(ni, e.GetFlag() != 0);
    NotifyMapChanged();
    RequestRefreshWindows();
    return 3;
}

// 202: D declined the annexation A asked for.
int OnExecDeclineAnnexation(CCountry& a, CZUEvent* m) {
    if (!m) return 3;
    const CAnnexationEvent e(*m, m->GetPayloadSize());
    const int d = e.GetAnswering();
    CCountry* cd = Country(d);
    if (a.IsLocalHuman() && cd) Show("ANNEXREJECT", d, {Name(cd), Name(cd)}, Capital(*cd));
    if (cd && cd != &a) AddRelation(a.GetIndex(), d, -50.0f);
    return 3;
}

// 171 and 172: an offer of the alliance opened or closed.
int OnAllianceAddOffer(CCountry&, CZUEvent* m) {
    // An unknown alliance id leaves every count as it is; the same holds for the closing offer
    // below.
    if (CAlliance* a = m ? FindAlliance(Request(m).GetAlliance()) : nullptr) a->openRequests += 1;
    return 3;
}

int OnAllianceSubOffer(CCountry&, CZUEvent* m) {
    if (CAlliance* a = m ? FindAlliance(Request(m).GetAlliance()) : nullptr) a->openRequests -= 1;
    return 3;
}

// 206 and 207: the offer reached R; S pays for it.
void ChargeOffer(CCountry& r, CZUEvent* m, int type) {
    const int s = Request(m).GetSecond();
    CCountry* cs = Country(s);
    if (!cs) return;
    // The pending mark lies in S's record about R, not in R's about S. A missing table or record
    // does not spare S the payment.
    if (CRelation* rec = cs->relationTable ? cs->relationTable->Get(r.GetIndex()) : nullptr)
        rec->allianceRequestPending = 0;
    SpendDiplomat(*cs, type);
    PayCashCost(*cs, type, r.GetIndex());
}

int OnInviteToAlliance(CCountry& r, CZUEvent* m) {
    if (!m) return 3;
    // The invitation carries the founder at 32 in the founding record.
    const CAllianceEvent e(*m, m->GetPayloadSize());
    // Here the payer is read as the founder, where ChargeOffer reads the second country of a
    // request; the steps after that are the same.
    CCountry* s = Country(e.GetFounder());
    if (!s) return 3;
    if (CRelation* rec = s->relationTable ? s->relationTable->Get(r.GetIndex()) : nullptr)
        rec->allianceRequestPending = 0;
    SpendDiplomat(*s, kActionInvite);
    PayCashCost(*s, kActionInvite, r.GetIndex());
    return 3;
}

int OnAskToJoinAlliance(CCountry& r, CZUEvent* m) {
    if (m) ChargeOffer(r, m, kActionAskToJoin);
    return 3;
}

// 204: J joins the alliance of the founder F.
int OnExecJoinAlliance(CCountry& f, CZUEvent* m) {
    if (!m) return 3;
    const CAllianceRequestEvent e = Request(m);
    const int fi = f.GetIndex();
    const int j = e.GetSecond();
    // J is added before anything is counted or worded, since the member count and both texts below
    // must already include J.
    f.AddToAlliance(e.GetAlliance(), j, true);
    CAlliance* alliance = FindAlliance(e.GetAlliance());
    if (!alliance) return 3;
    // Either the message's flag or an overlord bond between J and F moves the expiry to 100 years
    // from today. Otherwise the date stays as it was.
    if (e.GetFlag() != 0 || Subjects(j, fi)) {
        CDate expiry = MilitaryToday();
        expiry.AddYears(kExpiryYearsWithOverlord);
        alliance->SetExpiryDate(expiry);
    }
    const std::string text1 = MemberText(alliance, fi, j);
    const std::string text2 = MemberText(alliance, j, -1);
    if (f.IsLocalHuman()) {
        // Two members means F and J alone, so the notice names only J. From the third member on it
        // carries the member text too.
        if (alliance->members.GetCount() == 2)
            Show("MILALLACCEPT", j, {Name(j), Name(j)}, Capital(f));
        else
            Show("MILALLINVACCEPT", j, {Name(j), Name(j), text1}, Capital(f));
    } else {
        Show("MILLALLINVACCEPTOTHER", fi, {Name(j), Name(j), text2}, Capital(f));
    }
    if (Country(j)) AddRelation(fi, j, 20.0f);
    NotifyAgents(kAgentKindAllianceJoined, &NotifyAgentAlliance, fi, j);
    RequestRefreshWindows();
    NotifyMapChanged();
    return 3;
}

// 205: L leaves the alliance.
int OnExecLeaveAlliance(CCountry& l, CZUEvent* m) {
    if (!m) return 3;
    const CAllianceRequestEvent e = Request(m);
    const int li = l.GetIndex();
    CAlliance* alliance = FindAlliance(e.GetAlliance());
    if (alliance) {
        // Asked before the removal, while L is still a member; the answer decides whether a new
        // leader is chosen.
        const bool led = alliance->GetLeader() == li;
        alliance->members.Remove(li);
        if (alliance->members.GetCount() > 0) {
            if (led) alliance->ChooseLeader();
            Show("MILALLBREAK", li, {Name(&l), Name(&l), MemberText(alliance, -1, -1)}, Capital(l));
            // Comes after ChooseLeader, so the leader is the one member left behind. When two or
            // more remain, no relation suffers.
            if (alliance->members.GetCount() == 1) AddRelation(li, alliance->GetLeader(), -100.0f);
        }
        l.AddPrestige(-10.0f);
        SpendDiplomat(l, kActionLeave);
    }
    RecomputeAllRelationFlags();
    RequestRefreshWindows();
    NotifyAgents(kAgentKindAllianceLeft, &NotifyAgentAlliance, li, alliance ? alliance->GetLeader() : 0);
    NotifyMapChanged();
    return 3;
}

// 203: R breaks the alliance up.
int OnExecDestroyAlliance(CCountry& r, CZUEvent* m) {
    if (!m) return 3;
    const CAllianceRequestEvent e = Request(m);
    const int ri = r.GetIndex();
    CAlliance* alliance = FindAlliance(e.GetAlliance());
    // Ends as the last member in list order other than R, or 0 if there is none. It is read here
    // because the alliance is deleted further down.
    int partner = 0;
    if (alliance)
        for (int member : alliance->members)
            if (member != ri) partner = member;
    // The flag decides only whether R pays in relations, prestige and a diplomat; the alliance is
    // dissolved either way.
    if (e.GetFlag() != 0) {
        if (partner != 0 && Country(partner)) AddRelation(ri, partner, -50.0f);
        r.AddPrestige(-10.0f);
        SpendDiplomat(r, kActionLeave);
    }
    if (alliance) {
        // Leaves the world list before the delete, and the relation flags are recomputed only once
        // it is gone.
        WorldAlliances().Remove(alliance);
        delete alliance;
    }
    NotifyMapChanged();
    RecomputeAllRelationFlags();
    return 3;
}

// 208: the invited country S declined the recipient's offer.
int OnExecDeclineAllianceOffer(CCountry& r, CZUEvent* m) {
    if (!m) return 3;
    const int s = Request(m).GetSecond();
    if (Country(s) && s != r.GetIndex()) AddRelation(r.GetIndex(), s, -10.0f);
    if (r.IsLocalHuman()) Show("MILALLREJECT", s, {Name(s), Name(s)}, Capital(r));
    return 3;
}

// 209: the alliance's leader S declined the recipient's request to join.
int OnExecDeclineAllianceJoin(CCountry& r, CZUEvent* m) {
    // Unlike a declined invitation, a declined request to join changes no relation.
    if (!m) return 3;
    const int s = Request(m).GetSecond();
    if (r.IsLocalHuman()) Show("MILALLREJECT", r.GetIndex(), {Name(s), Name(s)}, Capital(r));
    return 3;
}

} // namespace

// 170: the founder F opens a new alliance with itself as its only member.
int OnCreateAlliance(CCountry& f, CZUEvent* m) {
    if (!m) return 3;
    const CAllianceEvent e(*m, m->GetPayloadSize());
    const CObjectId id = e.GetAlliance();
    // A null id, or one that a coalition already bears, founds nothing, so a repeated message
    // makes no second alliance.
    if (id.IsNull() || FindCoalition(id)) return 3;
    auto* alliance = new CAlliance();
    alliance->Init();
    alliance->SetId(id);
    alliance->warSide = 0;
    alliance->defensive = e.GetDefensive();
    // An exception that is no valid country index is stored as 0.
    alliance->exception = IsCountryIndex(e.GetException()) ? e.GetException() : 0;
    // Listed before the founder is added, because AddToAlliance is given the id and not the
    // pointer.
    WorldAlliances().AddTail(alliance);
    f.AddToAlliance(id, f.GetIndex(), true);
    // The founding itself counts as one open offer; messages 171 and 172 move the count from
    // there.
    alliance->openRequests += 1;
    return 3;
}

void InstallAllianceHandlers() {
    // Slots do not follow the message numbers by a fixed offset: 201 sits in 64, 203 in 70 and 170
    // in 80. A new handler's slot cannot be worked out from its neighbours.
    CountryHandler* slot = CountryHandlers().slot;
    slot[64] = &OnExecSetAnnexation;
    slot[65] = &OnExecDeclineAnnexation;
    slot[70] = &OnExecDestroyAlliance;
    slot[71] = &OnExecJoinAlliance;
    slot[72] = &OnExecLeaveAlliance;
    slot[73] = &OnInviteToAlliance;
    slot[74] = &OnAskToJoinAlliance;
    slot[75] = &OnExecDeclineAllianceOffer;
    slot[77] = &OnExecDeclineAllianceJoin;
    slot[78] = &OnAllianceAddOffer;
    slot[79] = &OnAllianceSubOffer;
    slot[80] = &OnCreateAlliance;
    slot[104] = &OnKillLeader;
}

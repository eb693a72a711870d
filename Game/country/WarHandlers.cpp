// The handlers of wars set up, declared, joined, left and split, and of the
// calls for help that allies and guarantors honour or not.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Globals.h"

using namespace warpeace;

namespace {

constexpr int kActionDeclareWar = 0;
constexpr int kAgentKindWar = 16;
constexpr int kSoundDeclaration = 12;
constexpr int kTruceInfamy = 5;
constexpr int kInfamy = 1;
constexpr int kInsults = 4;
constexpr int kGuaranteeVoidYears = 10;
enum : int {
    kMsgWeDeclare = 176,
    kMsgTheyDeclare = 177,
    kMsgHonorGuarantee = 179,
    kMsgJoinWar = 180,
};

CRelation* Record(int owner, int other) {
    CRelationTable* t = RelationTableOf(owner);
    return t ? t->Get(other) : nullptr;
}

bool RunByComputer(int index) {
    return Country(index) && GetControllerKind(index) == CONTROLLER_COMPUTER;
}

void ConsiderMobilisation(CCountry& c) {
    if (HookSimulationAllowed() && RunByComputer(c.GetIndex()) && WarPeaceSeams().considerMobilisation)
        WarPeaceSeams().considerMobilisation(c);
}

// Works in one direction only: a loses b as its master, while a link in which a is the master of b
// stays. OnJoinWar therefore calls it twice with the countries exchanged.
void DropSubjectLink(int a, int b) {
    if (CRelationTable* t = RelationTableOf(a)) {
        if (t->GetSatelliteMaster() == b) t->SetSatelliteMaster(0);
        if (t->GetDominionMaster() == b) t->SetDominionMaster(0);
    }
}

// The insult of a declaration shown to the player it is made against. It is
// drawn from a generator of this machine alone: the shared one must take the
// same draws on every machine, and only the declared-on player's draws here.
int InsultNumber() {
    static uint32_t state = 0x2545F491u;
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so the number comes from bit 16 upwards;
    // the remainder 0 to 3 plus 1 gives 1 to 4, the endings of the MESS_BADWORDS keys.
    return int((state >> 16) % kInsults) + 1;
}

// Gives the side the wanted id only if that is not null and no alliance or war side carries it
// already; otherwise the side keeps the id it has after Init. Callers must therefore read the id
// back from the side instead of relying on the one they passed.
CAlliance* NewSide(const CObjectId& id) {
    auto* side = new CAlliance();
    side->Init();
    if (!id.IsNull() && !FindCoalition(id)) side->SetId(id);
    side->warSide = 1;
    return side;
}

CHonorEvent Honour(CZUEvent* m) {
    return CHonorEvent(*m, m->GetPayloadSize());
}

void JoinWarHere(int country, const CObjectId& war, const CObjectId& side, int enemy) {
    ExecuteEvent(new CWarEvent(kMsgJoinWar, CountryId(country), war, side, kNullId, country, enemy, 0));
}

// 176: the attacker A's part of its own declaration.
int OnWeDeclareWar(CCountry& a, CZUEvent* m) {
    if (!m) return 3;
    const CWarEvent e(*m, m->GetPayloadSize());
    const int ai = a.GetIndex();
    const int d = e.GetEnemy();
    CCountry* cd = Country(d);
    CWar* war = FindWar(e.GetWar());
    SpendDiplomat(a, kActionDeclareWar);
    PayCashCost(a, kActionDeclareWar, d);
    if (cd) AddRelation(ai, d, -100.0f);
    DropSubjectLink(ai, d);
    if (CRelation* r = Record(ai, d)) r->warPending = 0;
    // The running war's own flag counts; the flag in the message is used only when the war cannot
    // be found.
    const bool colonial = war ? war->colonial != 0 : e.GetColonial() != 0;
    // In a colonial war only a primitive attacker pays infamy. With badboy at 2, a declaration
    // brings it to 3, or to 7 within a truce; a primitive target adds nothing unless the attacker
    // is primitive too.
    if (!colonial || a.primitive) {
        float add = a.IsWithinTruce(d) ? float(kTruceInfamy) : float(kInfamy);
        if (cd && cd->primitive && !a.primitive) add = 0.0f;
        a.badboy = std::max(0.0f, a.badboy + add);
    }
    if (war) {
        if (!war->calledToArms.Contains(ai)) war->calledToArms.AddTail(ai);
        if (!colonial) a.OnCallToArms(d, war, war->attackers);
    }
    RequestRefreshWindows();
    NotifyMapChanged();
    a.BreakPeacetimeTies(d);
    ConsiderMobilisation(a);
    return 3;
}

// 177: the defender D learns of the declaration.
int OnTheyDeclareWar(CCountry& d, CZUEvent* m) {
    if (!m) return 3;
    const CWarEvent e(*m, m->GetPayloadSize());
    const int di = d.GetIndex();
    const int ai = e.GetCountry();
    CCountry* ca = Country(ai);
    CWar* war = FindWar(e.GetWar());
    bool colonial = e.GetColonial() != 0;
    std::string members;
    std::string second;
    if (war) {
        colonial = war->colonial != 0;
        if (!war->calledToArms.Contains(di)) war->calledToArms.AddTail(di);
        // Without a side in the message only the texts are gathered: no ties are broken, no call
        // to arms is made and neither map nor agents are told. The subject link and the guarantors
        // below are handled in both cases.
        if (e.GetSide().IsNull()) {
            members = MemberText(war->SideOf(ai), -1, -1);
            second = Name(&d);
        } else {
            d.BreakPeacetimeTies(ai);
            if (CRelation* r = Record(di, ai)) r->warPending = 0;
            if (!colonial || d.primitive) d.OnCallToArms(ai, war, war->defenders);
            RequestRefreshWindows();
            NotifyMapChanged();
            NotifyAgents(kAgentKindWar, &NotifyAgentWar, ai, di);
            d.UpdateControlledProvinces();
            if (ca) ca->UpdateControlledProvinces();
            members = MemberText(war->attackers, -1, -1);
            second = MemberText(war->defenders, -1, -1);
        }
        DropSubjectLink(di, ai);
        const CObjectId defenders = war->defenders ? war->defenders->GetId() : kNullId;
        // Each existing country other than the two is asked if it has a recent guarantee for the
        // defender and is not yet at war with it. r is non-null only when t is, so t may be used
        // once r has been tested.
        for (int g = 0; g < kCountryCount; ++g) {
            if (g == ai || g == di || !Country(g)) continue;
            const CRelationTable* t = RelationTableOf(g);
            const CRelation* r = t ? t->Get(di) : nullptr;
            if (!r || r->atWar || !t->IsGuaranteeRecent(di)) continue;
            ExecuteEvent(new CHonorEvent(kMsgHonorGuarantee, CountryId(g), g, kNullId, defenders,
                                         war->GetId(), ai, di));
        }
    }
    if (!ca) return 3;
    if (d.IsLocalHuman()) {
        const std::string insult = CTextDb::GetText(("MESS_BADWORDS" + std::to_string(InsultNumber())).c_str());
        Show(colonial ? "DECLCWAR" : "DECLWAR", ai, {insult, members}, Capital(*ca));
        PlayCountrySound(kSoundDeclaration);
    } else {
        Show(colonial ? "DECLCWAROTHER" : "DECLWAROTHER", ai, {Name(ca), members, second}, Capital(*ca));
    }
    ConsiderMobilisation(d);
    return 3;
}

// 180: J joins a side of a running war.
int OnJoinWar(CCountry& j, CZUEvent* m) {
    if (!m) return 3;
    const CWarEvent e(*m, m->GetPayloadSize());
    const int ji = j.GetIndex();
    // The join happens first and even if the war is not found; the numbered steps below need the
    // war and a side that is one of its two.
    j.AddToAlliance(e.GetSide(), ji, true);
    CWar* war = FindWar(e.GetWar());
    CAlliance* side = FindCoalition(e.GetSide());
    if (war && side && (side == war->attackers || side == war->defenders)) {
        CAlliance* opposing = side == war->attackers ? war->defenders : war->attackers;
        CParticipantTable& table = side == war->attackers ? war->attackerPoints : war->defenderPoints;
        // a. A better-ranked joiner leads the side.
        const CCountry* leader = Country(side->GetLeader());
        // The lower rank number is the better one: a joiner ranked 3 goes to the head of a side
        // led by a country ranked 7, and an equal rank changes nothing.
        if (leader && leader != &j && j.GetTotalRank() < leader->GetTotalRank()) {
            side->members.Remove(ji);
            side->members.AddHead(ji);
        }
        // b.-c.
        Show("JOINWAROTHER", ji,
             {Name(&j), Name(&j), MemberText(side, ji, -1), MemberText(opposing, ji, -1)}, Capital(j));
        // d.
        if (IsCountryIndex(ji)) {
            // Clears both the joiner's own row and the entry for it in each row of the table, so
            // no points from an earlier part in the war count again.
            ClearCountryByteTable(table.records[ji]);
            for (CParticipantRecord& r : table.records) r.points[ji] = 0;
        }
        // e.
        std::vector<int> enemies;
        // Taken as a copy because the calls in the loop reach into alliances and ties, and the
        // loop must not depend on the list staying as it is.
        if (opposing)
            for (int x : opposing->members) enemies.push_back(x);
        for (int x : enemies) {
            CCountry* cx = Country(x);
            // The joiner now fights a partner in an alliance. Only the simulation posts the
            // dishonour, and the break after the first shared alliance keeps it to one request per
            // enemy.
            if (HookSimulationAllowed() && ShareAlliance(ji, x, false)) {
                for (const CAlliance* a : WorldAlliances()) {
                    if (!a->members.Contains(ji) || !a->members.Contains(x)) continue;
                    const CHonorEvent call(178, CountryId(ji), ji, a->GetId(), side->GetId(), war->GetId(), x, x);
                    j.PostDishonorAlliance(call);
                    break;
                }
            }
            if (cx) cx->BreakPeacetimeTies(ji);
            j.BreakPeacetimeTies(x);
            DropSubjectLink(ji, x);
            DropSubjectLink(x, ji);
            NotifyAgents(kAgentKindWar, &NotifyAgentWar, x, ji);
        }
        // f.
        bool defensive = false;
        std::vector<int> friends;
        for (int x : side->members) friends.push_back(x);
        for (int x : friends) {
            // The joiner itself is left out: compared with itself, it would seem to share any
            // defensive alliance it belongs to. One such alliance with a fellow member is enough
            // to leave out the call to arms below.
            if (x != ji && ShareAlliance(ji, x, true)) defensive = true;
            if (CCountry* cx = Country(x)) cx->UpdateControlledProvinces();
        }
        // g.
        if (!war->calledToArms.Contains(ji)) war->calledToArms.AddTail(ji);
        // h.
        if (opposing && opposing->members.GetCount() > 0 && !defensive)
            j.OnCallToArms(opposing->GetLeader(), war, side);
    }
    RequestRefreshWindows();
    NotifyMapChanged();
    Globals().UpdateGreatWarFlags();
    ConsiderMobilisation(j);
    return 3;
}

// 173: L makes peace with the other side and leaves its own.
int OnLeaveWar(CCountry& l, CZUEvent* m) {
    if (!m) return 3;
    const int li = l.GetIndex();
    CWar* war = FindWar(m->GetObjectId(20));
    if (!war || !war->attackers || !war->defenders) return 3;
    CAlliance* own = war->defenders->members.Contains(li)   ? war->defenders
                     : war->attackers->members.Contains(li) ? war->attackers
                                                             : nullptr;
    if (!own) return 3;
    CAlliance* other = own == war->defenders ? war->attackers : war->defenders;
    std::vector<int> enemies;
    for (int x : other->members) enemies.push_back(x);
    for (int x : enemies) {
        CreatePeaceTreaty(li, x);
        CreatePeaceTreaty(x, li);
    }
    // The last member takes its side with it and the war is over: it leaves the world's list
    // before it is deleted, so the list does not keep a dead pointer, and nothing reads war
    // afterwards. With more members only the leaver goes.
    if (own->members.GetCount() == 1) {
        WorldWars().Remove(war);
        delete war;
    } else {
        own->members.Remove(li);
    }
    return 3;
}

// Copies the old war's points of a against b into the new record, capped.
void CopyScore(CParticipantTable& to, int a, int b, const CParticipantTable& from) {
    if (!IsCountryIndex(a) || !IsCountryIndex(b)) return;
    CWar::SetScore(to.records[a], b, from.records[a].points[b]);
}

// Makes a war of one attacker against the given defenders and adds it to the world's list. An id
// already in use by a war is replaced by the null id. Each table passed in must be the one that
// holds the points of that party in the old war: attackerFrom is read by the attacker's row,
// defenderFrom by the rows of the defenders.
CWar* SplitOff(const CObjectId& id, const CObjectId& attackerSide, const CObjectId& defenderSide,
               int attacker, const std::vector<int>& defenders, const CParticipantTable& attackerFrom,
               const CParticipantTable& defenderFrom) {
    auto* w = new CWar(FindWar(id) ? kNullId : id);
    w->attackers = NewSide(attackerSide);
    w->defenders = NewSide(defenderSide);
    w->attackerPoints.side = w->attackers;
    w->defenderPoints.side = w->defenders;
    w->attackers->members.AddTail(attacker);
    for (int d : defenders) {
        w->defenders->members.AddTail(d);
        CopyScore(w->attackerPoints, attacker, d, attackerFrom);
        CopyScore(w->defenderPoints, d, attacker, defenderFrom);
    }
    WorldWars().AddTail(w);
    return w;
}

// 175: two countries of a war make peace; the war goes on as two wars.
int OnSplitWar(CCountry&, CZUEvent* m) {
    if (!m) return 3;
    const CWarSplitEvent e(*m, m->GetPayloadSize());
    CWar* war = FindWar(e.GetWar());
    int p = e.GetCountryA();
    int q = e.GetCountryB();
    if (war && war->attackers && war->defenders) {
        // The message may name the two in either order; after this p is the attacker if either of
        // them is one. The next test still has to find both on opposite sides.
        if (!war->attackers->members.Contains(p)) std::swap(p, q);
        if (war->attackers->members.Contains(p) && war->defenders->members.Contains(q)) {
            if (Country(p) && Country(q)) {
                CreatePeaceTreaty(p, q);
                CreatePeaceTreaty(q, p);
                NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, p, q);
            }
            for (auto [side, leaving] : {std::pair{war->attackers, p}, std::pair{war->defenders, q}}) {
                // Read before the removal, since afterwards the side can no longer tell whether
                // the leaver led it.
                const bool led = side->GetLeader() == leaving;
                side->members.Remove(leaving);
                if (led) side->ChooseLeader();
            }
            // The lists are taken after both have left. If 1 and 2 fight 5 and 6, and 1 makes
            // peace with 5, the old war keeps 2 against 6, the first new one is 1 against 6 and
            // the second 5 against 2.
            std::vector<int> defenders, attackers;
            for (int x : war->defenders->members) defenders.push_back(x);
            for (int x : war->attackers->members) attackers.push_back(x);
            SplitOff(e.GetNewId(0), e.GetNewId(2), e.GetNewId(3), p, defenders, war->attackerPoints,
                     war->defenderPoints);
            // The country that defended in the old war attacks here, so the two tables change
            // places: its points lie in defenderPoints.
            SplitOff(e.GetNewId(1), e.GetNewId(4), e.GetNewId(5), q, attackers, war->defenderPoints,
                     war->attackerPoints);
        }
    }
    RecomputeAllRelationFlags();
    RequestRefreshWindows();
    return 3;
}

// 178: H is asked to honour the alliance.
int OnRequestHonorAlliance(CCountry& h, CZUEvent* m) {
    if (!m) return 3;
    // secondList holds the members that were asked and have not answered; the handlers of 215 and
    // 214 take the country out again.
    if (CAlliance* a = FindAlliance(Honour(m).GetAlliance()))
        if (!a->secondList.Contains(h.GetIndex())) a->secondList.AddTail(h.GetIndex());
    return 3;
}

// 215: H honours the alliance and joins the caller's side.
int OnExecHonorAlliance(CCountry& h, CZUEvent* m) {
    if (!m) return 3;
    const CHonorEvent e = Honour(m);
    const int hi = h.GetIndex();
    if (CRelation* r = Record(hi, e.GetEnemy())) r->warPending = 0;
    if (Country(e.GetCaller()) && e.GetCaller() != hi) AddRelation(hi, e.GetCaller(), 15.0f);
    JoinWarHere(hi, e.GetWar(), e.GetSide(), e.GetEnemy());
    NotifyMapChanged();
    if (CAlliance* a = FindAlliance(e.GetAlliance())) a->secondList.Remove(hi);
    return 3;
}

// 214: H leaves the caller alone and the alliance with it.
int OnExecDishonorAlliance(CCountry& h, CZUEvent* m) {
    if (!m) return 3;
    const CHonorEvent e = Honour(m);
    const int hi = h.GetIndex();
    const int k = e.GetCaller();
    CAlliance* a = FindAlliance(e.GetAlliance());
    if (a) {
        a->secondList.Remove(hi);
        const std::string members = MemberText(a, hi, -1);
        // Three readers get three texts: the player who refuses, a player whose country is in the
        // alliance, and others. A local index below 0 counts among the others.
        const int local = LocalPlayerIndex();
        if (h.IsLocalHuman())
            Show("WEMILALLDISHONOR", hi, {"", members}, Capital(h));
        else if (local >= 0 && a->members.Contains(local))
            Show("MILALLDISHONOR", hi, {Name(&h), Name(&h), members}, Capital(h));
        else
            Show("MILALLDISHONOROTHER", hi, {Name(&h), Name(&h), members}, Capital(h));
    }
    if (Country(k) && k != hi) AddRelation(hi, k, -50.0f);
    // These steps run on each machine, but only the simulation posts the request, or the alliance
    // would be asked to dissolve several times.
    if (a && HookSimulationAllowed()) h.PostDestroyAllianceRequest(a->GetId(), 1);
    h.AddPrestige(-10.0f);
    NotifyMapChanged();
    return 3;
}

// 217: the guarantor G joins the guaranteed country's side.
int OnExecHonorGuarantee(CCountry& g, CZUEvent* m) {
    if (!m) return 3;
    const CHonorEvent e = Honour(m);
    JoinWarHere(g.GetIndex(), e.GetWar(), e.GetSide(), e.GetEnemy());
    NotifyMapChanged();
    if (Country(e.GetCaller()) && e.GetCaller() != g.GetIndex()) AddRelation(g.GetIndex(), e.GetCaller(), 25.0f);
    return 3;
}

// 216: the guarantor G stays out; its guarantee is void.
int OnExecDishonorGuarantee(CCountry& g, CZUEvent* m) {
    if (!m) return 3;
    const CHonorEvent e = Honour(m);
    const int gi = g.GetIndex();
    const int k = e.GetCaller();
    if (g.IsLocalHuman())
        Show("WEGUARANDISHONOR", gi, {"", Name(k)}, Capital(g));
    else
        Show(IsLocalPlayer(k) ? "GUARANDISHONOR" : "GUARANDISHONOROTHER", gi, {Name(&g), Name(&g), Name(k)},
             Capital(g));
    // The guarantee is not erased but dated ten years back, so that it no longer passes as recent.
    if (CRelation* r = Record(gi, k)) {
        CDate back = MilitaryToday();
        back.AddYears(-kGuaranteeVoidYears);
        r->guaranteed = back;
    }
    if (Country(k) && k != gi) AddRelation(gi, k, -200.0f);
    g.AddPrestige(-10.0f);
    NotifyMapChanged();
    return 3;
}

} // namespace

// 213: the attacker A sets up the war the host accepted.
int OnExecSetupWar(CCountry& a, CZUEvent* m) {
    if (!m) return 3;
    const CWarEvent e(*m, m->GetPayloadSize());
    const int ai = a.GetIndex();
    const int di = e.GetEnemy();
    if (!Country(di) || di == ai) return 3;
    a.AddPrestige(-a.GetAcceptanceChance(di));
    // A colonial war already running between the two becomes an ordinary one: no second war is
    // made, and the attacker gets the call to arms that a colonial declaration leaves out.
    if (CWar* running = WarBetween(ai, di); running && running->colonial) {
        running->colonial = 0;
        a.OnCallToArms(di, running, running->SideOf(ai));
        return 3;
    }
    // A null id or one that a war already has makes no war, so a repeated message does not double
    // it.
    if (e.GetWar().IsNull() || FindWar(e.GetWar())) return 3;
    auto* war = new CWar(e.GetWar());
    war->colonial = e.GetColonial() != 0 ? 1 : 0;
    // Listed before the sides are made: FindCoalition searches the wars in this list, so the
    // second NewSide also sees the first side's id, and FindWar in the two declaration handlers
    // finds the war.
    WorldWars().AddTail(war);
    war->attackers = NewSide(e.GetSide());
    war->defenders = NewSide(e.GetOtherSide());
    war->attackerPoints.side = war->attackers;
    war->defenderPoints.side = war->defenders;
    // Both sides are new and empty, so each add that happens puts its
    // country into that side: the flags are recomputed once, after both.
    a.AddToAlliance(war->attackers->GetId(), ai, false);
    a.AddToAlliance(war->defenders->GetId(), di, false);
    if (war->attackers->members.Contains(ai) || war->defenders->members.Contains(di)) RecomputeAllRelationFlags();
    war->startDate = MilitaryToday();
    war->lastBattleDate = war->startDate;
    for (CParticipantRecord& r : war->attackerPoints.records) ClearCountryByteTable(r);
    for (CParticipantRecord& r : war->defenderPoints.records) ClearCountryByteTable(r);
    const CObjectId warId = war->GetId();
    const CObjectId attackers = war->attackers->GetId();
    const CObjectId defenders = war->defenders->GetId();
    ExecuteEvent(new CWarEvent(kMsgWeDeclare, CountryId(ai), warId, attackers, defenders, ai, di, war->colonial));
    ExecuteEvent(new CWarEvent(kMsgTheyDeclare, CountryId(di), warId, attackers, defenders, ai, di, war->colonial));
    Globals().UpdateGreatWarFlags();
    return 3;
}

void InstallWarHandlers() {
    // The slot numbers do not follow the message numbers: 213 sits at 81, ahead of 176 at 82. The
    // handlers have one signature, so the compiler cannot catch a wrong slot.
    CountryHandler* slot = CountryHandlers().slot;
    slot[81] = &OnExecSetupWar;
    slot[82] = &OnWeDeclareWar;
    slot[83] = &OnTheyDeclareWar;
    slot[84] = &OnJoinWar;
    slot[85] = &OnLeaveWar;
    slot[86] = &OnSplitWar;
    slot[88] = &OnRequestHonorAlliance;
    slot[89] = &OnExecDishonorAlliance;
    slot[90] = &OnExecHonorAlliance;
    slot[92] = &OnExecDishonorGuarantee;
    slot[93] = &OnExecHonorGuarantee;
}

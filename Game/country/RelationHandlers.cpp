/*
 * Applies messages addressed to a country that change its ties to others: access, guarantees,
 * relation values, vassal status, white peace, a broken rebellion and a move to another index.
 * InstallRelationHandlers puts the handlers in the shared slot table; each gets the recipient
 * country and the message and answers kEventTaken even when it changes nothing. The access
 * handlers share ReadAccess and RecordOf, and a flag sits in one country's record of the other, so
 * direction matters. OnChangeTag moves the country first, then rewrites the old index in wars,
 * treaties, provinces, relations and pending messages.
 */
#include "country/RelationHandlers.h"
#include "world/FlagSprite.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/List.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/HostStateChecker.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Unit.h"
#include "military/War.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/CountryAiPrefs.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountrySetup.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"

using namespace warpeace;

namespace {



constexpr int kField = kEventHeaderSize;
constexpr int kMsgRequestDisband = 60;
// Ceiling for both militancy and consciousness once a rebellion ends: 8 becomes 5, while 3 stays
// 3.
constexpr float kBrokenCap = 5.0f;
constexpr int kLastProvinceSlot = 2863;

// Selects the cost in SpendDiplomat and PayCashCost. All four actions use up a diplomat; only
// asking and guaranteeing also cost cash.
enum DiplomaticActionType : int {
    kActionAskAccess = 5,
    kActionCancelAccess = 6,
    kActionRevokeAccess = 7,
    kActionGuarantee = 13,
};

// Country c's own record of country x, or null when c or its table is absent. The record is
// one-sided: x's record of c is a separate object in x's table.
CRelation* RecordOf(CCountry* c, int x) {
    return c && c->relationTable ? c->relationTable->Get(x) : nullptr;
}

// ---- 253, 254, 261 (93 is among the effect handlers) ---------------------------------

int OnAddNationalProvince(CCountry& c, CZUEvent* m) {
    const int id = m->GetInt(kField);
    if (IsProvinceId(id) && !c.nationalProvinces.Contains(id)) c.nationalProvinces.AddTail(id);
    return kEventTaken;
}

int OnRemoveNationalProvince(CCountry& c, CZUEvent* m) {
    const int id = m->GetInt(kField);
    // Loops until Remove finds nothing more, so repeated entries go too and an absent id ends it
    // at once.
    while (c.nationalProvinces.Remove(id)) {
    }
    return kEventTaken;
}

int OnChangeRelation(CCountry& c, CZUEvent* m) {
    ChangeRelationBothWays(c, m->GetInt(32), m->GetFloat(kField));
    return kEventTaken;
}

// ---- 231..236: access and guarantees ------------------------------------------------------

struct SAccess {
    // The recipient of the message, on whose behalf the handler runs.
    int a;
    // The acting country named in the message: it asked, answered, cancelled, revoked or
    // guaranteed. The index is unchecked here, so handlers test Country(e.b) or a record before
    // using it.
    int b;
    bool naval;
};

SAccess ReadAccess(const CCountry& c, const CZUEvent* m) {
    return {c.GetIndex(), m->GetInt(CAccessEvent::kActorOffset), m->GetByte(CAccessEvent::kNavalOffset) != 0};
}

// Only charges the asking country b. No access flag changes until a grant arrives in
// OnAccessGranted.
int OnAskMilitaryAccess(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    CCountry* b = Country(e.b);
    if (!b) return kEventTaken;
    SpendDiplomat(*b, kActionAskAccess);
    PayCashCost(*b, kActionAskAccess, e.a);
    return kEventTaken;
}

int OnAccessGranted(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    // The country that enjoys the access holds the flag, in its own record of the country that
    // granted it. Here the recipient asked, so the record is c's record of b.
    CRelation* r = RecordOf(&c, e.b);
    if (!Country(e.b) || !r) return kEventTaken;
    if (e.naval)
        r->navalAccess = 1;
    else
        r->militaryAccess = 1;
    const std::string nb = Name(e.b);
    // The recipient's player gets the "US" text and bystanders get the "OTHER" text. The player of
    // country b is shown nothing, having taken the decision.
    if (IsLocalPlayer(e.a))
        Show(e.naval ? "ACCNAVUS" : "ACCMILUS", e.b, {nb, nb}, "");
    else if (!IsLocalPlayer(e.b))
        Show(e.naval ? "ACCNAVOTHER" : "ACCMILOTHER", e.b, {nb, nb, Name(e.a)}, "");
    return kEventTaken;
}

// A refusal changes no record and costs nothing; it only informs the player who asked.
int OnAccessDeclined(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    if (!Country(e.b)) return kEventTaken;
    const std::string nb = Name(e.b);
    if (IsLocalPlayer(e.a)) Show(e.naval ? "DECNAVUS" : "DECMILUS", e.b, {nb, nb}, "");
    return kEventTaken;
}

int OnAccessCancelled(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    CCountry* b = Country(e.b);
    // Here b gives up access it enjoyed itself, so the flag is in b's record of the recipient, the
    // reverse of a grant.
    CRelation* r = RecordOf(b, e.a);
    // RecordOf answers null for a null b, so this one test also covers the use of *b at the end.
    if (!r) return kEventTaken;
    if (e.naval)
        r->navalAccess = 0;
    else
        r->militaryAccess = 0;
    const std::string nb = Name(e.b);
    if (IsLocalPlayer(e.a))
        Show(e.naval ? "CANCNAVUS" : "CANCMILUS", e.b, {nb, nb}, "");
    else if (!IsLocalPlayer(e.b))
        Show(e.naval ? "CANAVOTHE" : "CANMILOTHE", e.b, {nb, nb, Name(e.a)}, "");
    SpendDiplomat(*b, kActionCancelAccess);
    return kEventTaken;
}

int OnAccessRevoked(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    CCountry* b = Country(e.b);
    // Here b withdraws what it once granted, so the flag to clear is the recipient's record of b,
    // the same one OnAccessGranted set.
    CRelation* r = RecordOf(&c, e.b);
    if (!b || !r) return kEventTaken;
    if (e.naval)
        r->navalAccess = 0;
    else
        r->militaryAccess = 0;
    if (IsLocalPlayer(e.a))
        Show(e.naval ? "REVNAVUS" : "REVMILUS", e.b, {"", Name(e.b)}, "");
    else if (!IsLocalPlayer(e.b))
        Show(e.naval ? "REVNAVOTHER" : "REVMILOTHER", e.b, {"", Name(e.b), Name(e.a)}, "");
    SpendDiplomat(*b, kActionRevokeAccess);
    return kEventTaken;
}

int OnGuaranteeIndependence(CCountry& c, CZUEvent* m) {
    const SAccess e = ReadAccess(c, m);
    CCountry* b = Country(e.b);
    // The guarantee is kept in the guarantor's record of the protected country. With no current
    // date the record stays as it was, but the diplomat and the cash are still spent.
    CRelation* r = RecordOf(b, e.a);
    if (!r) return kEventTaken;
    if (const CDate* today = HookCurrentDate()) r->guaranteed = *today;
    const std::string nb = Name(e.b);
    if (IsLocalPlayer(e.a)) Show("GUARATOUS", e.b, {nb, nb}, "");
    SpendDiplomat(*b, kActionGuarantee);
    PayCashCost(*b, kActionGuarantee, e.a);
    return kEventTaken;
}

// ---- 265: white peace ---------------------------------------------------------------------

int OnWhitePeace(CCountry& c, CZUEvent* m) {
    CWar* war = FindWar(m->GetObjectId(kField));
    if (!war || !war->attackers || !war->defenders) return kEventTaken;
    const int local = LocalPlayerIndex();
    CAlliance* s1 = war->attackers;
    CAlliance* s2 = war->defenders;
    // The local player's side is named first in the text. If the player is in neither alliance,
    // the attackers come first.
    const bool swapped = s2->members.Contains(local);
    CAlliance* first = swapped ? s2 : s1;
    CAlliance* second = swapped ? s1 : s2;
    const bool involved = s1->members.Contains(local) || s2->members.Contains(local);
    // The text is built before the war is taken apart, while both alliances can still be read.
    Show(involved ? "WHITEPEACEUS" : "WHITEPEACEOTHER", c.GetIndex(),
         {"", MemberText(first, -1, -1), MemberText(second, -1, -1)}, "");
    std::vector<int> noted;
    // Copies of both sides, so that the pair walk does not depend on the member lists staying
    // unchanged while treaties are made and provinces handed back.
    const auto m1 = Snapshot(s1->members);
    const auto m2 = Snapshot(s2->members);
    for (int i : m2)
        for (int j : m1) {
            // Each pair is handled in both directions: two attackers against three defenders give
            // 6 pairs, 12 treaties and 12 calls to return provinces.
            CreatePeaceTreaty(i, j);
            CreatePeaceTreaty(j, i);
            CCountry::ReturnOccupiedProvinces(i, j);
            CCountry::ReturnOccupiedProvinces(j, i);
            NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, i, j);
            // Collects each country once, though it turns up in several pairs, so its controlled
            // provinces are updated a single time below.
            for (int k : {i, j})
                if (std::find(noted.begin(), noted.end(), k) == noted.end()) noted.push_back(k);
        }
    // The war leaves the world list before it is deleted, so the list keeps no pointer to freed
    // memory. The relation flags are recomputed only afterwards, when this war no longer counts.
    WorldWars().Remove(war);
    delete war;
    RecomputeAllRelationFlags();
    for (int k : noted)
        if (CCountry* x = Country(k)) x->UpdateControlledProvinces();
    return kEventTaken;
}

// ---- 219: the rebellion is over -----------------------------------------------------------

int OnCountryBroken(CCountry& c, CZUEvent*) {
    CCountry* rebels = GetCountryByIndex(kCountryRebels);
    const bool simulation = HookSimulationAllowed();
    // A copy, since changing a province's controller inside the walk must not disturb the list
    // being walked.
    const auto owned = Snapshot(c.ownedProvinces);
    for (int id : owned) {
        CProvince* p = FindProvince(id);
        if (!p) continue;
        if (p->controller && p->controller->GetIndex() == kCountryRebels) p->SetControllerAndUpdate(&c);
        for (CPop* pop : p->pops) {
            if (!pop) continue;
            pop->SetMilitancy(std::min<float>(pop->militancy, kBrokenCap));
            pop->SetConsciousness(std::min<float>(pop->consciousness, kBrokenCap));
            // The rising is over: every machine forgets the raised units here.
            pop->SetRaisedUnit(kNullId);
        }
        // The controller and pop changes above are made wherever the message is applied. Only the
        // machine allowed to simulate goes on to ask for the removal of the units.
        if (!simulation || !rebels) continue;
        // The rebels' units are gathered first and acted on afterwards, so the removals cannot
        // change the province's units in the middle of ForEachUnitOf.
        std::vector<CUnit*> standing;
        ForEachUnitOf(*p, [&](CUnit* u) {
            if (u && !u->deleted && u->owner == rebels) standing.push_back(u);
        });
        for (CUnit* u : standing) {
            // A unit in battle is withdrawn through its side of the combat; any other unit gets a
            // disband request.
            if (u->battle) {
                if (CCombatSide* side = u->battle->SideOf(*u)) side->PostRemoveUnit(*u);
            } else {
                BroadcastEvent(new CUnitFlagEvent(kMsgRequestDisband, CObjectId(2, -1), u->GetId(), 1));
            }
        }
    }
    // Index 0 means no master, so the country leaves the rebellion as neither satellite nor
    // dominion.
    if (c.relationTable) {
        c.relationTable->SetSatelliteMaster(0);
        c.relationTable->SetDominionMaster(0);
    }
    if (simulation) CHostStateChecker::CheckCombat(&c);
    return kEventTaken;
}

// ---- 435..438: satellites and dominions ---------------------------------------------------

int OnEndSatelliteStatus(CCountry& c, CZUEvent* m) {
    // Serves two messages: 435 ends satellite status, the other ends dominion status. Either way
    // all military control the country had given is withdrawn, not just that of the former master.
    if (c.relationTable) {
        if (m->GetId() == 435)
            c.relationTable->SetSatelliteMaster(0);
        else
            c.relationTable->SetDominionMaster(0);
    }
    std::fill(std::begin(c.militaryControlGiven), std::end(c.militaryControlGiven), false);
    return kEventTaken;
}

// The same end of ties seen from the master: the recipient is the master and the message names the
// vassal. Only the control given to this master is withdrawn; entries for other countries stay.
int OnReleaseVassal(CCountry& c, CZUEvent* m) {
    CCountry* x = Country(m->GetInt(kField));
    if (!x) return kEventTaken;
    if (x->relationTable) {
        if (m->GetId() == 437)
            x->relationTable->SetSatelliteMaster(0);
        else
            x->relationTable->SetDominionMaster(0);
    }
    x->militaryControlGiven[c.GetIndex()] = false;
    return kEventTaken;
}

// ---- 238: a new index and tag ---------------------------------------------------------

void ReplaceInList(CList<int>& list, int from, int to, bool inPlace) {
    // In place, the new index takes the old one's position: {3, 7, 9} with 7 changed to 12 gives
    // {3, 12, 9}. Otherwise the old index is removed wherever it occurs and the new one is
    // appended unless already there.
    if (!list.Contains(from)) return;
    if (inPlace) {
        const auto values = Snapshot(list);
        list.RemoveAll();
        for (int v : values) list.AddTail(v == from ? to : v);
        return;
    }
    while (list.Remove(from)) {
    }
    if (!list.Contains(to)) list.AddTail(to);
}

// Moves a member of one side to its new index. The first member counts as the leader and keeps
// that place: in {5, 8, 9}, changing 5 to 12 gives {12, 8, 9}, while changing 8 to 12 gives {5, 9,
// 12}. A side without the country is left alone.
void MoveWarSide(CWar& war, CAlliance* side, int from, int to) {
    if (!side || !side->members.Contains(from)) return;
    const bool leads = !side->members.IsEmpty() && *side->members.begin() == from;
    std::vector<int> rest;
    for (int v : side->members)
        if (v != from && v != to) rest.push_back(v);
    side->members.RemoveAll();
    if (leads) side->members.AddTail(to);
    for (int v : rest) side->members.AddTail(v);
    if (!leads) side->members.AddTail(to);
    // Points and losses are stored by country index, so the new index must take over the old one's
    // entries or the country would lose its record in this war.
    CopyCountryByteTable(war.attackerPoints, to, from);
    CopyCountryByteTable(war.defenderPoints, to, from);
    war.losses[to] = war.losses[from];
}

// Gives the country the parties of index n and picks the ruling party closest to the old one. If
// there was no ruling party, or n has no parties, the ruling party stays as it was.
void TakeParties(CCountry& c, int n) {
    const CParty* reference = c.rulingPartyObject;
    c.dormantParties.RemoveAll();
    c.bannedParties.RemoveAll();
    c.wokenParties.RemoveAll();
    c.sleptParties.RemoveAll();
    c.doubleVotingParties.RemoveAll();
    // Read before the loop, because rulingPartyObject is replaced during it while each candidate
    // must be compared with the original ideology.
    const int refIdeology = reference ? reference->ideology : -1;
    int best = -1;
    for (CParty* party : GetPartyList()) {
        if (!party || party->country != n) continue;
        c.dormantParties.AddTail(party->GetId());
        if (!reference) continue;
        // Ideology outweighs availability: an unavailable party of the same ideology scores 100
        // and beats an available partner's 11. Starting from -1 lets even a score of 0 win, and on
        // a tie the earlier party in the list stays.
        int score = party->IsAvailable() ? 1 : 0;
        if (party->ideology == refIdeology)
            score += 100;
        else if (IsPartnerIdeology(party->ideology, refIdeology))
            score += 10;
        if (score > best) {
            best = score;
            c.rulingParty = party->GetId();
            c.rulingPartyObject = party;
            c.ClampBudgetSliders();
        }
    }
}

int OnChangeTag(CCountry& c, CZUEvent* m) {
    const int o = c.GetIndex();
    const int n = m->GetInt(kField);
    // Only a free slot of a real country can take the country.
    if (n == o || !IsCountryIndex(n) || GetCountryByIndex(n)) return kEventTaken;
    // Everything after this relies on the old index saved in o. If the move fails, nothing else
    // has been touched yet.
    if (!c.MoveToIndex(n)) return kEventTaken;
    c.SetTagAndCounter(GetCountryTagById(n));
    c.SetName(GetCountryNameById(n).c_str());
    SetFlagSprite(c);
    for (CUnit* u : c.units)
        if (u) u->SetOwner(&c);
    c.OnFlagChanged();
    // The two controller kinds are swapped, so whoever ran the country at the old index still runs
    // it at the new one.
    const int kindO = GetControllerKind(o);
    SetControllerKind(o, GetControllerKind(n));
    SetControllerKind(n, kindO);
    for (CPeaceOffer* offer : WorldPeaceOffers()) {
        if (offer->from == o) offer->from = n;
        if (offer->to == o) offer->to = n;
    }
    for (CTreaty* t : WorldTreaties()) {
        if (t->firstCountry == o) t->firstCountry = n;
        if (t->secondCountry == o) t->secondCountry = n;
    }
    // Replaced in place, because the order of an alliance's members carries meaning, as
    // MoveWarSide shows for the leader.
    for (CAlliance* a : WorldAlliances()) ReplaceInList(a->members, o, n, true);
    TakeParties(c, n);
    for (int id = 0; id <= kLastProvinceSlot; ++id) {
        CProvince* p = GetProvince(id);
        if (p->claimant == o) p->SetClaimant(n);
    }
    for (CWar* w : WorldWars()) {
        MoveWarSide(*w, w->attackers, o, n);
        MoveWarSide(*w, w->defenders, o, n);
    }
    for (int k = 0; k < kCountryCount; ++k) {
        CCountry* other = GetCountryByIndex(k);
        if (!other || other == &c || !other->relationTable) continue;
        CRelationTable& t = *other->relationTable;
        // The others' opinion of the country moves from their record of the old index to that of
        // the new. The index is set again after the copy so that the record still names its own
        // slot.
        if (CRelation* to = t.Get(n))
            if (const CRelation* from = t.Get(o)) {
                to->CopyFrom(*from);
                to->countryIndex = n;
            }
        if (t.GetSatelliteMaster() == o) t.SetSatelliteMaster(n);
        if (t.GetDominionMaster() == o) t.SetDominionMaster(n);
    }
    // The session's player slots, the year-end report and the scenario's
    // selectable nations follow the move.
    if (CountryServices().countryIndexMoved) CountryServices().countryIndexMoved(o, n);
    ScenarioHeader().MoveNation(n, o);
    GetScheduler().ForEachPending([o, n](CZUEvent* pending) {
        if (pending) ReaddressPendingMessage(*pending, o, n);
    });
    // Leaders can hang on a unit, in the leader table or in the leaders list, so all three are
    // walked to attach them to the country again.
    for (CUnit* u : c.units)
        if (u && u->assignedLeader) u->assignedLeader->SetCountry(&c);
    if (c.leaderTable)
        for (CLeader* l : *c.leaderTable)
            if (l) l->SetCountry(&c);
    for (CLeader* l : c.leaders)
        if (l) l->SetCountry(&c);
    const CCountrySetup& setup = Globals().GetRevoltSetup(n);
    if (!setup.aiFile.empty()) LoadAiFile(c, setup.aiFile.c_str());
    const CCountryTag& record = GetCountryTagRecord(n);
    // National provinces are replaced only when the message asks for it and the new tag lists
    // some; otherwise the country keeps those it had.
    if (m->GetByte(24) && !record.releaseProvinces.empty()) {
        c.nationalProvinces.RemoveAll();
        for (int id : record.releaseProvinces)
            if (IsProvinceId(id)) c.nationalProvinces.AddTail(id);
    }
    // The new tag's leaders join the table.
    c.ReadLeadersFile();
    RecomputeAllRelationFlags();
    return kEventTaken;
}

// The country fields of the pending messages, by message id.
struct SFieldRow {
    int first;
    int last;
    std::vector<int> offsets;
};

// Built on first use and then kept. Offsets are byte positions in the message, and since the
// lookup stops at the first matching row, an id must stand in one row with all its offsets.
const std::vector<SFieldRow>& FieldRows() {
    static const std::vector<SFieldRow> rows = [] {
        std::vector<SFieldRow> r;
        auto ids = [&r](std::initializer_list<int> list, std::vector<int> offsets) {
            for (int id : list) r.push_back({id, id, offsets});
        };
        auto range = [&r](int a, int b, std::vector<int> offsets) { r.push_back({a, b, offsets}); };
        ids({21, 229, 145}, {20, 24});
        range(222, 226, {20, 24});
        range(231, 237, {20, 24});
        range(182, 184, {20, 24});
        range(200, 202, {20, 24});
        ids({141, 165, 218, 280, 281, 284, 333, 433}, {24});
        range(428, 431, {24});
        ids({75, 118, 121, 124, 125, 136, 137, 153, 181, 192, 193, 210, 211, 228, 238, 264, 291, 295, 296, 334,
             392, 393, 404, 414, 415},
            {20});
        range(162, 164, {20});
        range(360, 363, {20});
        ids({91, 92, 116, 134, 135, 394}, {28});
        ids({106, 114}, {32});
        // A country's due event (its next random event, a dated event
        // waiting for it) names the country as 114 does. Left on the old
        // index it would fire for an empty slot, and with it the country's
        // chain of random events would end.
        ids({144}, {32});
        ids({117, 174, 260, 261, 388}, {28, 32});
        ids({170, 206}, {20, 32, 52});
        ids({171, 172}, {20, 32});
        range(185, 191, {20, 32});
        range(203, 205, {20, 32});
        range(207, 209, {20, 32});
        ids({175}, {76, 80});
        ids({176, 177, 180, 195, 213}, {44, 48});
        ids({178, 196, 197, 214, 215}, {20, 48, 52});
        ids({194, 212}, {20, 40, 44});
        ids({283}, {88});
        return r;
    }();
    return rows;
}

} // namespace

void ChangeRelationBothWays(CCountry& c, int x, float delta) {
    CCountry* other = Country(x);
    CRelation* mine = RecordOf(&c, x);
    if (!other || !mine) return;
    mine->SetValue(mine->GetValue() + delta);
    // The other side is set to this side's new value, not moved by delta itself. With 50 here and
    // 30 there, a delta of 10 leaves both at 60; reading the value back also passes on the
    // clamping.
    if (CRelation* theirs = RecordOf(other, c.GetIndex())) theirs->SetValue(mine->GetValue());
}

void ReaddressPendingMessage(CZUEvent& message, int from, int to) {
    const CObjectId old(kIdTypeCountry, from);
    // The recipient is changed for a message of any id, even one that has no row in the table.
    if (message.GetRecipient() == old) message.SetRecipient(CObjectId(kIdTypeCountry, to));
    const int id = message.GetId();
    const int size = message.GetPayloadSize();
    auto fix = [&](int offset) {
        // A field is rewritten only if it lies wholly inside the payload and holds the old index,
        // so other countries named there are untouched.
        if (offset + 4 <= size && message.GetInt(offset) == from) message.SetInt(offset, to);
    };
    // These ids carry a list of variable length: a count at 24, then one integer per entry from 28
    // on. With a count of 3 but a payload of 36 bytes, only the entries at 28 and 32 are visited.
    if (id >= 109 && id <= 112) {
        const int count = message.GetU16(24);
        for (int k = 0; k < count && 28 + 4 * k + 4 <= size; ++k) fix(28 + 4 * k);
        return;
    }
    for (const SFieldRow& row : FieldRows())
        if (id >= row.first && id <= row.last) {
            for (int offset : row.offsets) fix(offset);
            return;
        }
}

void InstallRelationHandlers() {
    // Slots are numbered apart from message ids: slots 46 and 47 share one handler, as do 48 and
    // 49, and that handler tells its two messages apart by id.
    CountryHandler* slot = CountryHandlers().slot;
    slot[38] = &OnCountryBroken;
    slot[45] = &OnChangeTag;
    slot[46] = &OnEndSatelliteStatus;
    slot[47] = &OnEndSatelliteStatus;
    slot[48] = &OnReleaseVassal;
    slot[49] = &OnReleaseVassal;
    slot[57] = &OnAskMilitaryAccess;
    slot[58] = &OnAccessGranted;
    slot[59] = &OnAccessDeclined;
    slot[60] = &OnAccessCancelled;
    slot[61] = &OnAccessRevoked;
    slot[62] = &OnGuaranteeIndependence;
    slot[87] = &OnWhitePeace;
    slot[141] = &OnAddNationalProvince;
    slot[142] = &OnRemoveNationalProvince;
    slot[145] = &OnChangeRelation;
}

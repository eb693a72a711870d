// A diplomatic action carried out on every machine (message 117): influence,
// military control, annexation, satellites and dominions, colonial demands,
// trades, exclusion acts and war indemnities; the peace and neutrality
// effects of events; a technology application gained.
#include "country/DiplomaticActions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/HostStateChecker.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

constexpr int kIncomeDiplomacy = 7;
constexpr int kExpenseDiplomacy = 12;
// These are message numbers, not handler slots. 108 and 405 are handed to ExecuteEvent while a
// trade is carried out; 170 and 204 are broadcast from the simulation's machine only.
constexpr int kMsgOwnerChange = 108;
constexpr int kMsgGainTechApplication = 405;
constexpr int kMsgCreateAlliance = 170;
constexpr int kMsgJoinAlliance = 204;
constexpr int kNoticePeaceAccept = 28;
constexpr int kNoticePeaceAcceptOther = 51;
// A notice of the message kind of a name: the name leads the text, and the
// show call takes the kind of that name.
constexpr int kNoticeNamed = kNamedNotice;

// Indexed by the result of an influence action, 0 to 5. Influence clamps to that range before the
// lookup, so the number of keys and the clamp must change together.
const char* const kResultKeys[] = {"SUCC_HARDLY", "SUCC_BARELY", "SUCC_OK",
                                   "SUCC_GOOD",   "SUCC_VGOOD",  "SUCC_EXTREMELY"};

// Turns an index taken from a message into a country. An index out of range gives null instead of
// a bad lookup, so callers test the pointer and not the number.
CCountry* Country(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

std::string Name(const CCountry* c) {
    return c ? c->GetName() : std::string();
}

std::string Capital(const CCountry& c) {
    const CProvince* p = FindProvince(c.capital);
    return p ? p->GetName() : std::string();
}

// A message of the named kind for country x with the texts in order.
void Show(const char* kind, const CCountry& x, std::initializer_list<std::string> texts,
          const CCountry& at) {
    // Joins the texts with bars behind the kind: "TAMCU" with an empty text and "France" becomes
    // "TAMCU||France". The empty text still takes up a field, so dropping it would shift the later
    // ones.
    std::string text = kind;
    for (const std::string& t : texts) text += "|" + t;
    ShowCountryNotice(kNoticeNamed, x.GetIndex(), text, Capital(at));
}

// Relation a-b += x on a's record, copied to b's record toward a.
void AddRelation(CCountry& a, CCountry& b, float x) {
    // The sum starts from a's record, so the order of the arguments matters when the two records
    // differ. b's record receives the value read back from a's, not its own sum, which leaves both
    // equal afterwards. Without a record on a's side nothing changes.
    CRelation* ab = a.relationTable ? a.relationTable->Get(b.GetIndex()) : nullptr;
    CRelation* ba = b.relationTable ? b.relationTable->Get(a.GetIndex()) : nullptr;
    if (!ab) return;
    ab->SetValue(ab->GetValue() + x);
    if (ba) ba->SetValue(ab->GetValue());
}

void AddFrustration(CCountry& a, CCountry& b, float x) {
    // Works as AddRelation does: a's record is the base and b's is overwritten with the outcome.
    CRelation* ab = a.relationTable ? a.relationTable->Get(b.GetIndex()) : nullptr;
    CRelation* ba = b.relationTable ? b.relationTable->Get(a.GetIndex()) : nullptr;
    if (!ab) return;
    ab->SetFrustration(ab->GetFrustration() + x);
    if (ba) ba->SetFrustration(ab->GetFrustration());
}

void SpendDiplomat(CCountry& x, int type, int answer) {
    // Influence stays within 0 and 10. A cost above what is left takes it to 0 and leaves no debt:
    // 0.5 less a cost of 1 ends at 0.
    x.influence = std::clamp(x.influence - float(DiplomaticActionDiplomatCost(type, answer)), 0.0f,
                             10.0f);
}

void PayCashCost(CCountry& x, int type, int answer, const CCountry& other) {
    // The price depends on the payer's relation table; a payer without one is charged 0.
    const float cost =
        x.relationTable ? DiplomaticActionCashCost(*x.relationTable, type, answer, &other) : 0.0f;
    x.AddExpense(kExpenseDiplomacy, cost);
}

void NewTreaty(int kind, int first, int second, int continent) {
    // The world's treaty list keeps this pointer, so it must not be deleted here. Which country
    // stands first differs between callers.
    auto* treaty = new CTreaty();
    treaty->Init(kind);
    treaty->firstCountry = first;
    treaty->secondCountry = second;
    treaty->continent = continent;
    WorldTreaties().AddTail(treaty);
}

std::string ContinentText(int c) {
    // Builds a text key and not a readable name: continent 3 gives "CONTINENT_3".
    return "CONTINENT_" + std::to_string(c);
}

// --- the types ------------------------------------------------------------------------------

void Influence(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    // The clamped result sets both the gain in relation and the text: 0 gives +10, 3 gives +40, 5
    // gives +60. The gain is worked out from the target's record toward the sender.
    const int r = std::clamp(a.result, 0, 5);
    AddRelation(t, s, float(10 * r + 10));
    SpendDiplomat(s, a.action, a.answer);
    PayCashCost(s, a.action, a.answer, t);
    const std::string result = CTextDb::GetText(kResultKeys[r]);
    // Which text appears depends on who plays at this machine. Changes to the state must stay
    // outside such branches, or the machines would drift apart.
    if (s.IsLocalHuman())
        Show("WEINFL", t, {Name(&t), result, Name(&t)}, t);
    else if (t.IsLocalHuman())
        Show("INFLUS", s, {Name(&s), result, Name(&s)}, s);
    else
        Show("THEYINFL", t, {"", Name(&t), result, Name(&s)}, t);
}

// The answer selects the case: 2 accepts, 1 refuses, 3 ends an existing control. For 2 and 1 the
// target t pays the diplomat and the cash, for 3 the sender s does. Other answers change nothing.
void MilitaryControl(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    const int me = t.GetIndex();
    switch (a.answer) {
    case 2:
        // The flag is kept in the sender's array under the target's index; ending the control must
        // clear that same entry.
        s.militaryControlGiven[me] = true;
        if (t.IsLocalHuman())
            Show("TAMCU", s, {"", Name(&s)}, t);
        else if (s.IsLocalHuman())
            Show("WAMC", t, {"", Name(&t)}, t);
        else
            Show("TAMC", t, {"", Name(&s), Name(&t)}, t);
        AddRelation(t, s, 20.0f);
        SpendDiplomat(t, a.action, a.answer);
        PayCashCost(t, a.action, a.answer, s);
        break;
    case 1:
        if (t.IsLocalHuman())
            Show("TDMCU", s, {"", Name(&s)}, t);
        else if (s.IsLocalHuman())
            Show("WDMC", t, {"", Name(&t)}, t);
        else
            Show("TDMC", t, {"", Name(&s), Name(&t)}, t);
        AddFrustration(t, s, 5.0f);
        AddRelation(t, s, -20.0f);
        SpendDiplomat(t, a.action, a.answer);
        PayCashCost(t, a.action, a.answer, s);
        break;
    case 3:
        // Clears both directions, so it does not matter which of the two countries asks for the
        // end.
        s.militaryControlGiven[me] = false;
        t.militaryControlGiven[s.GetIndex()] = false;
        AddRelation(t, s, -20.0f);
        SpendDiplomat(s, a.action, a.answer);
        PayCashCost(s, a.action, a.answer, t);
        if (t.IsLocalHuman())
            Show("TCMCU", s, {"", Name(&s)}, t);
        else if (s.IsLocalHuman())
            Show("WCMC", t, {"", Name(&t)}, t);
        else
            Show("TCMC", t, {"", Name(&s), Name(&t)}, t);
        break;
    default:
        break;
    }
}

// The notice comes first, while the target still has its name and capital to show. The target then
// leaves its war with the sender before it is absorbed.
void Annex(CCountry& s, CCountry& t) {
    if (s.IsLocalHuman())
        Show("ANNEXACCEPT", t, {Name(&t), Name(&t)}, t);
    else
        Show("ANNEXACCEPTOTHER", s, {Name(&s), Name(&s), Name(&t)}, t);
    t.LeaveWarAgainst(s.GetIndex(), 0, 0);
    s.UpdateNeighbourStats();
    s.Annex(t.GetIndex(), false);
    RecomputeAllRelationFlags();
}

void MakeSubject(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    // One function serves both actions. Whatever is not a satellite is treated as a dominion, so a
    // further kind of subject would need its own case here.
    const bool satellite = a.action == DIP_MAKE_SATELLITE;
    const int si = s.GetIndex();
    const int ti = t.GetIndex();
    // A satellite made by force hands back the overlord's national land.
    if (satellite && a.result == 0) {
        // The ids are copied first so that the loop does not walk the country's list while
        // provinces change hands. The subject's capital is left out of the transfer and stays with
        // it.
        std::vector<int> ids;
        for (int id : s.nationalProvinces) ids.push_back(id);
        for (int id : ids) {
            CProvince* p = FindProvince(id);
            if (p && p->owner == &t && id != t.capital) p->TransferTo(&s);
        }
    }
    // Military control and access toward and from the subject end.
    for (int i = 0; i < kCountryCount; ++i) {
        // This sweep includes the overlord, so it has to run before the overlord is given access
        // below; the other way round that access would be wiped at once.
        t.militaryControlGiven[i] = false;
        if (CRelation* r = t.relationTable ? t.relationTable->Get(i) : nullptr) r->militaryAccess = 0;
        if (CCountry* x = GetCountryByIndex(i)) {
            if (CRelation* r = x->relationTable ? x->relationTable->Get(ti) : nullptr)
                r->militaryAccess = 0;
            x->militaryControlGiven[ti] = false;
        }
    }
    // The overlord's access and the overlord itself.
    if (CRelation* r = s.relationTable ? s.relationTable->Get(ti) : nullptr) r->militaryAccess = 1;
    if (t.relationTable) {
        // One field gets the overlord's index and the other 0, so a former satellite that becomes
        // a dominion does not keep two masters.
        t.relationTable->SetSatelliteMaster(satellite ? si : 0);
        t.relationTable->SetDominionMaster(satellite ? 0 : si);
    }
    // The subject may not own its capital at this point, for instance when it is occupied by
    // another owner; a new one is then chosen.
    const CProvince* capital = FindProvince(t.capital);
    if (!capital || capital->owner != &t) t.UpdateCapital();
    t.LeaveWarAgainst(si, 1, 0);
    if (t.IsLocalHuman())
        Show(satellite ? "SATELLITEUS" : "DOMINIONUS", s, {"", Name(&s)}, s);
    else if (!s.IsLocalHuman())
        Show(satellite ? "SATELLITE" : "DOMINION", t, {"", Name(&s), Name(&t)}, t);
    // Peace with every third country at war with the subject; what they
    // occupy of it is theirs.
    for (int i = 0; i < kCountryCount; ++i) {
        // Skips the subject itself, the overlord, whose war was ended above, and indexes without a
        // country.
        if (i == ti || i == si || !GetCountryByIndex(i)) continue;
        if (t.relationTable && t.relationTable->FindWarWith(i)) t.LeaveWarAgainst(i, 0, 1);
    }
    AddRelation(t, s, 400.0f);
    // What only the machine of the simulation sends comes last: between two
    // days it is carried out here at once, inside this message, while every
    // other machine carries it out after the whole of this message. Sent
    // before the relation above, the subject's leaving an alliance with its
    // overlord (a cost of relation) and the new alliance would be lost in
    // the top of the relation here and not there.
    if (HookSimulationAllowed()) {
        // The subject leaves its alliances; the requests leave only from
        // here, so that the host gets each once.
        std::vector<CObjectId> alliances;
        // The ids are gathered before any request leaves, because a request may be carried out at
        // once and change the list being walked.
        for (const CAlliance* alliance : WorldAlliances())
            if (alliance->members.Contains(ti)) alliances.push_back(alliance->GetId());
        for (const CObjectId& id : alliances) t.PostDestroyAllianceRequest(id, 1);
        // The alliance of the two.
        const CObjectId alliance = NewObjectId();
        // The new id is drawn once, here, and travels in both messages, so the machines agree on
        // it. The alliance must be created with the subject in it before the overlord's join can
        // refer to it.
        BroadcastEvent(new CAllianceEvent(kMsgCreateAlliance, t.GetId(), ti, alliance, ti,
                                          MilitaryTodayOrStart(), satellite ? 1 : 0, 0));
        BroadcastEvent(
            new CAllianceRequestEvent(kMsgJoinAlliance, t.GetId(), ti, alliance, si, 0));
        // Comes after the join, when the two already share an alliance.
        BringIntoWar(ti, si);
    }
    RequestRefreshWindows();
}

void StopColonising(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    const std::string c = ContinentText(a.extra);
    // Here s makes the demand and t answers: 2 accepts, 1 refuses, and other values do nothing.
    // The answering country pays in both cases, and both lower the relation, by 30 and by 15.
    if (a.answer == 2) {
        if (s.IsLocalHuman())
            Show("WACS", t, {Name(&t), c, Name(&t)}, t);
        else if (t.IsLocalHuman())
            Show("TACSU", s, {Name(&s), c, Name(&s)}, s);
        else
            Show("TACS", s, {Name(&s), Name(&t), c, Name(&s)}, s);
        AddRelation(s, t, -30.0f);
        SpendDiplomat(t, a.action, a.answer);
        PayCashCost(t, a.action, a.answer, s);
        // The country that gives up colonising is stored first and the demanding one second, the
        // reverse of the order in TreatyAnswer.
        NewTreaty(TREATY_COLONY_STOP, t.GetIndex(), s.GetIndex(), a.extra);
    } else if (a.answer == 1) {
        if (s.IsLocalHuman())
            Show("WDCS", t, {Name(&t), c, Name(&t)}, t);
        else if (t.IsLocalHuman())
            Show("TDCSU", s, {Name(&s), c, Name(&s)}, s);
        else
            Show("TDCS", s, {Name(&s), Name(&t), c, Name(&s)}, s);
        AddRelation(s, t, -15.0f);
        SpendDiplomat(t, a.action, a.answer);
        PayCashCost(t, a.action, a.answer, s);
    }
}

void TradeItems(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    // Counts what the sender receives from lists 1, 3 and 5. Together with techCount, the
    // technologies it gives away, this decides the loss of prestige at the end. Money does not
    // count.
    int senderCount = 0;
    int techCount = 0;
    // Even lists (0, 2, 4) go to the receiver t, odd ones (1, 3, 5) to the sender s. A value of 0
    // or less marks an empty slot, and filled slots need not be adjacent.
    for (int i = 0; i < SDiplomaticAction::kItemsPerList; ++i) {
        const size_t slot = size_t(i);
        if (a.items[0][slot] > 0)
            ExecuteEvent(new CValueEvent(kMsgOwnerChange, t.GetId(), a.items[0][slot]));
        if (a.items[1][slot] > 0) {
            ExecuteEvent(new CValueEvent(kMsgOwnerChange, s.GetId(), a.items[1][slot]));
            ++senderCount;
        }
        if (a.items[4][slot] > 0) {
            ++techCount;
            ExecuteEvent(new CValueEvent(kMsgGainTechApplication, t.GetId(), a.items[4][slot]));
        }
        if (a.items[5][slot] > 0) {
            const int id = a.items[5][slot];
            ++senderCount;
            if (const CTechnology* tech = FindTechnology(CObjectId(kIdTypeTechnology, id))) {
                // The factor pairs the id range with the national value: id 2500 with value 1, or
                // id 3500 with value 0, gives 0.9, and the opposite pairings give the full 1.0.
                const float f = (id < 3000 && t.nationalValue == 1) || (id >= 3000 && t.nationalValue == 0)
                                    ? 0.9f
                                    : 1.0f;
                s.researchPoints -= f * t.researchModifiers[RESEARCH_COST_APP] * tech->cost;
            }
            ExecuteEvent(new CValueEvent(kMsgGainTechApplication, s.GetId(), id));
        }
        if (a.items[2][slot] > 0)
            if (CProvince* p = FindProvince(a.items[2][slot])) p->SetClaimant(t.GetIndex());
        if (a.items[3][slot] > 0) {
            ++senderCount;
            if (CProvince* p = FindProvince(a.items[3][slot])) p->SetClaimant(s.GetIndex());
        }
    }
    // Each technology given beyond the number of items received costs the sender 10 prestige:
    // three given for one item is (1 - 3) * 10 = -20. An even or better exchange changes nothing.
    if (senderCount < techCount) s.AddPrestige(float((senderCount - techCount) * 10));
}

void Trade(CCountry& s, CCountry& t, const SDiplomaticAction& a) {
    if (a.answer == 2) {
        if (t.IsLocalHuman())
            Show("TADDU", s, {"", Name(&s)}, t);
        else if (s.IsLocalHuman())
            Show("WADD", t, {"", Name(&t)}, t);
        else
            Show("TADD", t, {"", Name(&s), Name(&t)}, t);
        SpendDiplomat(s, a.action, a.answer);
        PayCashCost(s, a.action, a.answer, t);
        // The sign gives the direction. 50 moves 50 from sender to receiver; -50 moves 50 the
        // other way, negated so that both bookings are positive. Zero takes the second branch and
        // books nothing of value.
        if (a.money > 0.0f) {
            t.AddIncome(kIncomeDiplomacy, a.money);
            s.AddExpense(kExpenseDiplomacy, a.money);
        } else {
            s.AddIncome(kIncomeDiplomacy, -a.money);
            t.AddExpense(kExpenseDiplomacy, -a.money);
        }
        AddRelation(t, s, 15.0f);
        TradeItems(s, t, a);
    } else if (a.answer == 1) {
        // The sender pays for the diplomat even when the offer is refused, and loses a point of
        // prestige as well.
        SpendDiplomat(s, a.action, a.answer);
        PayCashCost(s, a.action, a.answer, t);
        if (s.IsLocalHuman())
            Show("TDDDU", t, {"", Name(&t)}, t);
        else if (t.IsLocalHuman())
            Show("WDDD", s, {"", Name(&s)}, t);
        else
            Show("TDDD", t, {"", Name(&s), Name(&t)}, t);
        AddFrustration(t, s, 1.0f);
        AddRelation(t, s, -20.0f);
        s.AddPrestige(-1.0f);
    }
}

// Shared by exclusion acts and war indemnities. Only acceptance creates a treaty, with the sender
// as first country; both answers lower the relation. No notice is shown and no cost is charged
// here.
void TreatyAnswer(CCountry& s, CCountry& t, const SDiplomaticAction& a, int kind, int continent) {
    if (a.answer == 2) {
        AddRelation(t, s, -30.0f);
        NewTreaty(kind, s.GetIndex(), t.GetIndex(), continent);
    } else if (a.answer == 1) {
        AddFrustration(t, s, 5.0f);
        AddRelation(t, s, -15.0f);
    }
}

} // namespace

// Without a current date from the hook this falls back to a default CDate, so callers need no
// check of their own.
CDate MilitaryTodayOrStart() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

int ExecuteDiplomaticAction(CCountry& t, CZUEvent* message) {
    if (!message) return 3;
    const SDiplomaticAction a = CDiplomaticActionEvent(*message, message->GetPayloadSize()).GetAction();
    CCountry* s = Country(a.sender);
    // An unknown sender, or a country acting on itself, skips the action, but the refresh after
    // the switch still runs.
    if (s && s != &t) {
        switch (a.action) {
        case DIP_INFLUENCE_NATION: Influence(*s, t, a); break;
        case DIP_ASSUME_MILITARY_CONTROL: MilitaryControl(*s, t, a); break;
        // Returns at once because Annex has already recomputed the relation flags; the steps below
        // would otherwise work on a country that was just absorbed.
        case DIP_ANNEX_NATION: Annex(*s, t); return 3;
        case DIP_MAKE_SATELLITE:
        case DIP_MAKE_DOMINION: MakeSubject(*s, t, a); break;
        case DIP_DEMAND_STOP_COLONIALISM: StopColonising(*s, t, a); break;
        case DIP_TRADE: Trade(*s, t, a); break;
        case DIP_EXCLUSION_ACT: TreatyAnswer(*s, t, a, TREATY_EXCLUSION_ACT, a.extra); break;
        case 23: TreatyAnswer(*s, t, a, TREATY_WAR_INDEMNITIES, 0); break;
        default: break;
        }
    }
    // Runs after the action, since wars, masters and owners may have changed and the flags and
    // neighbour figures are derived from such state.
    RecomputeAllRelationFlags();
    t.UpdateNeighbourStats();
    if (s) s->UpdateNeighbourStats();
    if (t.IsLocalHuman() || (s && s->IsLocalHuman())) RequestRefreshWindows();
    return 3;
}

int OnPeaceEffect(CCountry& c, CZUEvent* message) {
    if (!message || !c.relationTable) return 3;
    // The payload holds the enemy's index at offset 20 and, at 24, a byte that limits the peace to
    // this country alone.
    const int x = message->GetInt(20);
    const bool onlyThis = message->GetByte(24) != 0;
    CCountry* other = Country(x);
    CWar* war = c.relationTable->FindWarWith(x);
    if (!war || !other || !war->attackers || !war->defenders) return 3;
    if (c.IsLocalHuman())
        ShowCountryNotice(kNoticePeaceAccept, c.GetIndex(), Name(other), Capital(c));
    else
        ShowCountryNotice(kNoticePeaceAcceptOther, c.GetIndex(),
                          Name(other) + "|" + Name(&c) + "|" + CTextDb::GetText("PEACETERM_QUO"),
                          Capital(c));
    // If c is not among the attackers it is taken to be a defender; FindWarWith has already found
    // its war.
    CAlliance* side = war->attackers->members.Contains(c.GetIndex()) ? war->attackers : war->defenders;
    // Works on a copy, walked from back to front, because leaving the war can change the member
    // list. Neither the war nor the side is touched once the first member has left.
    std::vector<int> members;
    for (int m : side->members) members.push_back(m);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (onlyThis && *it != c.GetIndex()) continue;
        CCountry* m = Country(*it);
        if (!m) continue;
        m->LeaveWarAgainst(x, 1, 0);
        m->UpdateNeighbourStats();
        if (CCountry* xc = Country(x)) xc->UpdateNeighbourStats();
    }
    return 3;
}

int OnNeutralityEffect(CCountry& c, CZUEvent*) {
    // Only the machine of the simulation asks to leave the alliances, so each request is sent
    // once. The loop below changes state directly and therefore runs on every machine.
    if (HookSimulationAllowed()) {
        std::vector<CObjectId> alliances;
        for (const CAlliance* alliance : WorldAlliances())
            if (alliance->members.Contains(c.GetIndex())) alliances.push_back(alliance->GetId());
        for (const CObjectId& id : alliances) c.PostDestroyAllianceRequest(id, 1);
    }
    for (int k = 0; k < kCountryCount; ++k) {
        if (CCountry* other = GetCountryByIndex(k))
            if (other->relationTable && other->relationTable->GetSatelliteMaster() == c.GetIndex())
                other->relationTable->SetSatelliteMaster(0);
        if (CRelation* r = c.relationTable ? c.relationTable->Get(k) : nullptr) r->militaryAccess = 0;
    }
    return 3;
}

int OnGainTechApplication(CCountry& c, CZUEvent* message) {
    if (!message) return 3;
    const CObjectId id(kIdTypeTechnology, message->GetInt(20));
    CTechnology* tech = FindTechnology(id);
    // A technology that is unknown, deactivated or already held is ignored, so a repeated message
    // neither applies the effects twice nor adds a second entry.
    if (!tech || c.deactivated.Contains(id) || c.techApps.Contains(id)) return 3;
    // Effects are applied only where the simulation runs, while the entry in the list below is
    // made on every machine.
    if (HookSimulationAllowed()) tech->ApplyEffects(c);
    c.techApps.AddTail(id);
    for (auto pos = c.researchProjects.First(); pos;) {
        // The next position is read first because the current node may be removed. The list holds
        // plain pointers, so the project itself is deleted separately.
        auto next = CList<CTechProject*>::Next(pos);
        CTechProject* project = pos->value;
        if (project && project->technology == tech) {
            c.researchProjects.RemoveNode(pos);
            delete project;
        }
        pos = next;
    }
    return 3;
}

void InstallDiplomacy() {
    // The slot is not the message number: the diplomatic action is message 117 but sits in slot
    // 43, and slot 204 has nothing to do with the join message 204 above.
    CountryHandler* slot = CountryHandlers().slot;
    slot[43] = &ExecuteDiplomaticAction;
    slot[169] = &OnGainTechApplication;
    slot[204] = &OnNeutralityEffect;
    slot[215] = &OnPeaceEffect;
    // The value is narrowed to one byte on its way to the request, so only 0 to 255 arrive
    // unchanged.
    CountryServices().postDestroyAlliance = [](CCountry& c, const CObjectId& alliance, int value) {
        c.PostDestroyAllianceRequest(alliance, uint8_t(value));
    };
}

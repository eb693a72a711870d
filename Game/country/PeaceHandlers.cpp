// The handlers of a peace offer's life: made (212), put to a country (181),
// refused (211) and accepted (210), where the last acceptance carries out
// its terms and ends or splits the war.
#include <algorithm>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Province.h"

using namespace warpeace;

namespace {

constexpr int kActionPeace = 18;
constexpr int kSoundPeace = 30;
constexpr int kLastProvinceId = 2863;
enum : int { kMsgSettlement = 174, kMsgDiplomaticAction = 117 };
// These index the terms array of the offer record, counting from 0 for annexation to 7 for
// disarmament. The order is therefore part of the message layout: a term inserted in the middle
// would shift the ones after it.
enum : size_t {
    kTermAnnex,
    kTermExclusionAct,
    kTermColonyStop,
    kTermSatellite,
    kTermIndemnities,
    kTermAccess,
    kTermHumiliate,
    kTermDisarm
};

// Linear search by id. A null id gives nullptr without a search, and callers take nullptr to mean
// that there is no such offer; handler 212 relies on that to detect duplicates.
CPeaceOffer* FindOffer(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    for (CPeaceOffer* o : WorldPeaceOffers())
        if (o->GetId() == id) return o;
    return nullptr;
}

// The offer leaves the world list before it is freed, and the relation flags are recomputed only
// after that, so they no longer count it. The caller's pointer is dead on return.
void DeleteOffer(CPeaceOffer* o) {
    WorldPeaceOffers().Remove(o);
    delete o;
    RecomputeAllRelationFlags();
}

std::string Text(const char* key) {
    return CTextDb::GetText(key);
}

// Continent 3, for example, looks up the key CONTINENT_3.
std::string ContinentName(int continent) {
    return Text(("CONTINENT_" + std::to_string(continent)).c_str());
}

// 212: the offer is made on every machine.
int OnExecCreatePeaceOffer(CCountry&, CZUEvent* m) {
    if (!m) return 3;
    const CPeaceOfferEvent e(*m, m->GetPayloadSize());
    const SPeaceOfferRecord rec = e.GetRecord();
    // A record without an id, with an id already in the list, or with a country out of range is
    // ignored, so a repeated message does not create a second offer.
    if (rec.offer.IsNull() || FindOffer(rec.offer) || !IsCountryIndex(rec.from) || !IsCountryIndex(rec.to))
        return 3;
    // The pairs that arrived, each province and country in range.
    const int room = std::max(0, (m->GetPayloadSize() - CPeaceOfferEvent::kPairsOffset) / 8);
    // The pair count in the message is capped by the room in the payload, at 8 bytes a pair, and
    // by the fixed maximum. A message that claims 40 pairs but carries 24 bytes of them is read as
    // 3; the max with 0 above covers a payload that ends before the pairs begin.
    const int n = std::min({e.GetPairCount(), room, kPeaceOfferMaxProvinces});
    auto* o = new CPeaceOffer();
    o->SetId(rec.offer);
    o->war = rec.war;
    o->from = rec.from;
    o->to = rec.to;
    o->type = rec.type;
    o->separateFrom = rec.separateFrom;
    o->separateTo = rec.separateTo;
    o->demanding = rec.demanding;
    for (int i = 0; i < n; ++i) {
        const SPeaceOfferPair pair = e.GetPair(i);
        // A bad pair is skipped before either vector grows, so provinces[i] and newOwners[i] keep
        // describing the same transfer.
        if (pair.province < 1 || pair.province > kLastProvinceId || !IsCountryIndex(pair.owner)) continue;
        o->provinces.push_back(pair.province);
        o->newOwners.push_back(pair.owner);
    }
    o->years = rec.years;
    o->value = rec.value;
    o->computedValue = rec.cost;
    o->continent = rec.continent;
    o->annexation = rec.terms[kTermAnnex];
    o->exclusionAct = rec.terms[kTermExclusionAct];
    o->colonyStop = rec.terms[kTermColonyStop];
    o->satellite = rec.terms[kTermSatellite];
    o->indemnities = rec.terms[kTermIndemnities];
    o->access = rec.terms[kTermAccess];
    o->humiliate = rec.terms[kTermHumiliate];
    o->disarm = rec.terms[kTermDisarm];
    WorldPeaceOffers().AddTail(o);
    RecomputeAllRelationFlags();
    return 3;
}

// 181: the offer is put to the recipient.
int OnOfferPeace(CCountry& asked, CZUEvent* m) {
    if (!m) return 3;
    const CPeaceAnswerEvent e(*m, m->GetPayloadSize());
    if (CCountry* o = Country(e.GetOfferer())) {
        SpendDiplomat(*o, kActionPeace);
        PayCashCost(*o, kActionPeace, asked.GetIndex());
    }
    if (CPeaceOffer* offer = FindOffer(e.GetOffer())) offer->asked += 1;
    return 3;
}

// 211: an asked country refused.
int OnExecDeclinePeace(CCountry& f, CZUEvent* m) {
    if (!m) return 3;
    const CPeaceAnswerEvent e(*m, m->GetPayloadSize());
    CPeaceOffer* o = FindOffer(e.GetOffer());
    if (!o) return 3;
    // Only a local human playing f sees the notice. It names o->to as the country that refused and
    // passes that country's capital, or an empty string if the country does not exist.
    if (f.IsLocalHuman()) {
        const CCountry* to = Country(o->to);
        Show("PEACEREJECT", o->to, {Name(o->to), Name(o->to)}, to ? Capital(*to) : std::string());
    }
    o->refused += 1;
    // The offer stays until the answers are complete. With 3 asked, 1 acceptance and 2 refusals
    // make 3, and it is dropped without any term being carried out.
    if (o->accepted + o->refused >= o->asked) DeleteOffer(o);
    return 3;
}

// What the last acceptance works with: the sides, who gives and who
// receives, and everybody concerned.
struct SSettlement {
    CWar* war = nullptr;
    CAlliance* fromSide = nullptr;
    CAlliance* toSide = nullptr;
    CAlliance* giving = nullptr;
    CAlliance* receiving = nullptr;
    // Set when one country settles on its own instead of its whole side; g or r is then that
    // country and not the side's leader.
    bool givingSeparate = false;
    bool receivingSeparate = false;
    int g = 0; // the giving country
    int r = 0; // the receiving country
    std::vector<int> involved;
};

// Must run before the provinces change hands, because it reads their present owners. Annexation
// replaces the whole text; otherwise the provinces come first, or the status quo line if there are
// none, and the other terms are appended.
std::string TermsText(const CPeaceOffer& o, const SSettlement& s) {
    const std::string g = Name(s.g);
    const std::string r = Name(s.r);
    if (o.annexation) return FormatText(Text("PEACETERM_ANNEX"), g.c_str());
    std::string text;
    if (o.provinces.empty()) {
        text = Text("PEACETERM_QUO");
    } else {
        const int giverLeader = s.giving ? s.giving->GetLeader() : 0;
        // Walks backwards so that the index tells which separator follows. Three provinces come
        // out as the third, a comma, the second, an ampersand, the first and a full stop. The test
        // before the decrement keeps the unsigned index from wrapping below 0.
        for (size_t i = o.provinces.size(); i-- > 0;) {
            const CProvince* p = FindProvince(o.provinces[i]);
            if (!p) continue;
            std::string place = p->GetName();
            // In a settlement for the whole side, a province that belongs to someone other than
            // the giving leader also shows its owner's name.
            if (p->owner && p->owner->GetIndex() != giverLeader && !s.givingSeparate)
                place = FormatText("%s (%s)", place.c_str(), p->owner->GetName());
            // A new owner of 0 stands for the offer's receiving party; HandOverProvinces applies
            // the same rule, so the text and the transfer agree.
            const int owner = o.newOwners[i] != 0 ? o.newOwners[i] : o.ReceivingParty();
            text += FormatText(Text("PEACETERM_PROV"), place.c_str(), Name(owner).c_str());
            text += i == 1 ? " & " : i > 1 ? ", " : ". ";
        }
    }
    if (o.access) text += FormatText(Text("PEACETERM_ACCESS"), g.c_str(), r.c_str());
    if (o.satellite) text += FormatText(Text("PEACETERM_SATELLITE"), g.c_str(), r.c_str());
    if (o.exclusionAct)
        text += FormatText(Text("PEACETERM_EXCLUSION_ACT"), g.c_str(), ContinentName(o.continent).c_str());
    if (o.colonyStop)
        text += FormatText(Text("PEACETERM_COLONY_STOP"), g.c_str(), ContinentName(o.continent).c_str());
    if (o.humiliate) text += FormatText(Text("PEACETERM_HUMILIATE"), g.c_str(), 300);
    if (o.indemnities) text += FormatText(Text("PEACETERM_INDEMNITIES"), g.c_str(), r.c_str(), 3);
    if (o.disarm) text += FormatText(Text("PEACETERM_DISARM"), g.c_str(), r.c_str());
    return text;
}

void ClampBadboy(CCountry& c) {
    c.badboy = std::max(0.0f, c.badboy);
}

// h: the provinces change hands.
void HandOverProvinces(const CPeaceOffer& o, const SSettlement& s) {
    const int leader = s.receiving ? s.receiving->GetLeader() : 0;
    std::vector<int> receivers;
    if (s.receiving)
        for (int x : s.receiving->members) receivers.push_back(x);
    for (size_t i = 0; i < o.provinces.size(); ++i) {
        CProvince* p = FindProvince(o.provinces[i]);
        if (!p) continue;
        const int n = o.newOwners[i] != 0 ? o.newOwners[i] : o.ReceivingParty();
        CCountry* cn = Country(n);
        CCountry* cq = p->owner;
        const int q = cq ? cq->GetIndex() : 0;
        // Applied per province, so three provinces taken from the same owner bring three changes
        // of -25 between the two countries.
        if (cq && cn && cq != cn) AddRelation(q, n, -25.0f);
        // Allies resent a leader who keeps the land, and the one who is given it is grateful. With
        // members L, A and B and leader L, a province for L costs L 10 with both A and B; a
        // province for A gives A and L +50, and B and L -5.
        if (n == leader) {
            for (int x : receivers)
                if (x != leader) AddRelation(x, leader, -10.0f);
        } else {
            AddRelation(n, leader, 50.0f);
            for (int x : receivers)
                if (x != leader && x != n) AddRelation(x, leader, -5.0f);
        }
        // The taker pays no badboy for one of its own national provinces, nor when a country that
        // is not primitive takes land from a primitive one that is no great power. Otherwise it
        // pays 1, or 2 if it is among the war's attackers.
        if (cn && !cn->nationalProvinces.Contains(p->number) &&
            !(cq && cq->primitive && !cq->IsGreatPower() && !cn->primitive)) {
            cn->badboy += 1.0f;
            if (s.war && s.war->attackers && s.war->attackers->members.Contains(n)) cn->badboy += 1.0f;
            ClampBadboy(*cn);
        }
        if (cq) {
            // The old owner's badboy falls by 1 whether or not the taker was charged, and stops at
            // 0.
            cq->badboy -= 1.0f;
            ClampBadboy(*cq);
        }
        if (cn) p->TransferTo(cn);
    }
}

// k: the terms that travel as diplomatic actions, posted where the
// simulation runs. A term the giving side accepts is sent by the receiving
// country; in an offer that does not demand, the offering country is on the
// giving side and would otherwise name itself or its own ally.
void PostTerms(const CPeaceOffer& o, const SSettlement& s) {
    CCountry* g = Country(s.g);
    // Only the machine running the simulation posts; the events are broadcast, so posting from
    // each machine would repeat the terms.
    if (!HookSimulationAllowed() || !g) return;
    const int sender = o.demanding ? o.from : s.r;
    auto post = [&](int action, int result, int extra) {
        SDiplomaticAction a;
        a.action = action;
        a.answer = 2;
        a.sender = sender;
        a.target = s.g;
        a.result = result;
        a.extra = extra;
        QueueBroadcastEvent(new CDiplomaticActionEvent(kMsgDiplomaticAction, CountryId(s.g), a));
    };
    if (o.satellite) post(DIP_MAKE_SATELLITE, 0, 0);
    if (o.colonyStop) post(DIP_DEMAND_STOP_COLONIALISM, 1, o.continent);
    if (o.exclusionAct) post(DIP_EXCLUSION_ACT, 1, o.continent);
    if (o.indemnities) post(23, 1, 0);
    if (o.disarm) {
        std::vector<const CUnit*> units;
        // The units are copied first, so the requests are not posted while walking the country's
        // own unit list.
        for (const CUnit* u : g->units) units.push_back(u);
        for (const CUnit* u : units) g->PostDisbandUnit(*u);
    }
}

// Returns a copy of the member indexes, empty for a null side, so that EndFighting's loops do not
// depend on the alliance lists staying unchanged while peace is made.
std::vector<int> Members(const CAlliance* side) {
    std::vector<int> out;
    if (side)
        for (int x : side->members) out.push_back(x);
    return out;
}

// l: the fighting ends, for both sides, for one country of a side, or for
// two countries that split the war.
void EndFighting(const CPeaceOffer& o, SSettlement& s) {
    if (o.separateFrom && o.separateTo) {
        // The pair is put in attacker, defender order, whichever of them made the offer, because
        // the treaty event takes them in that order.
        const bool fromAttacks = s.war->attackers->members.Contains(o.from);
        const int a = fromAttacks ? o.from : o.to;
        const int d = fromAttacks ? o.to : o.from;
        CCountry::ReturnOccupiedProvinces(a, d);
        CCountry::ReturnOccupiedProvinces(d, a);
        CreatePeaceTreaty(a, d);
        CreatePeaceTreaty(d, a);
        if (HookSimulationAllowed())
            ExecuteEvent(new CPeaceTreatyEvent(kMsgSettlement, kDiplomacyExecutorId, s.war->GetId(), a, d));
        NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, d, a);
        return;
    }
    if (s.givingSeparate) {
        CCountry::MakeSeparatePeace(s.giving, s.g, s.receiving);
        return;
    }
    if (s.receivingSeparate) {
        CCountry::MakeSeparatePeace(s.receiving, s.r, s.giving);
        return;
    }
    // Every giver makes peace with every receiver, in both directions: 2 givers and 3 receivers
    // make 6 pairs and 12 treaties.
    for (int x : Members(s.giving)) {
        for (int y : Members(s.receiving)) {
            CreatePeaceTreaty(x, y);
            CreatePeaceTreaty(y, x);
            CCountry::ReturnOccupiedProvinces(x, y);
            CCountry::ReturnOccupiedProvinces(y, x);
            NotifyAgents(kAgentKindPeace, &NotifyAgentPeace, x, y);
        }
    }
    // The war leaves the world list before it is freed, and the pointer is cleared because the
    // caller still holds the settlement.
    WorldWars().Remove(s.war);
    delete s.war;
    s.war = nullptr;
}

// 210: an asked country accepted; the last acceptance makes the peace.
int ExecuteAcceptPeace(CCountry& f, CZUEvent* m) {
    if (!m) return 3;
    const CPeaceAnswerEvent e(*m, m->GetPayloadSize());
    const CCountry* local = Country(LocalPlayerIndex());
    // Noted before anything changes, so the end of the handler can tell whether this peace took
    // the local player out of war.
    const bool localAtWar = local && local->IsAtWar();
    CPeaceOffer* o = FindOffer(e.GetOffer());
    if (!o) return 3;
    o->accepted += 1;
    // All the countries asked have to accept. With 2 asked, 1 acceptance and 1 refusal complete
    // the answers but not the agreement, and the offer is dropped.
    if (o->accepted < o->asked) {
        if (o->accepted + o->refused >= o->asked) DeleteOffer(o);
        return 3;
    }
    SSettlement s;
    s.war = f.relationTable ? f.relationTable->FindWarWith(o->to) : nullptr;
    if (s.war && s.war->attackers && s.war->defenders) {
        CWar& w = *s.war;
        CAlliance* own = w.SideOf(o->from);
        // A side with a single member has nobody to leave behind, so its separate flag is cleared.
        // A war of one against one thus ends as a whole even if the offer was marked separate.
        if (!own || own->members.GetCount() <= 1) o->separateFrom = 0;
        CAlliance* opposite = w.OtherSide(o->from);
        if (!opposite || opposite->members.GetCount() <= 1) o->separateTo = 0;
        auto sideOf = [&](int c) -> CAlliance* {
            return w.attackers->members.Contains(c) ? w.attackers
                   : w.defenders->members.Contains(c) ? w.defenders
                                                      : nullptr;
        };
        s.fromSide = sideOf(o->from);
        s.toSide = sideOf(o->to);
        // If either party is no longer in this war, the offer is dropped and none of its terms
        // apply.
        if (!s.fromSide || !s.toSide) {
            DeleteOffer(o);
            return 3;
        }
        auto addInvolved = [&](int c, bool separate, const CAlliance* side) {
            if (separate)
                s.involved.push_back(c);
            else
                for (int x : side->members) s.involved.push_back(x);
        };
        addInvolved(o->from, o->separateFrom, s.fromSide);
        addInvolved(o->to, o->separateTo, s.toSide);
        // A demanding offer makes the offering side the receiver; otherwise the offering side is
        // the one that gives. The separate flags swap in the same way.
        s.giving = o->demanding ? s.toSide : s.fromSide;
        s.receiving = o->demanding ? s.fromSide : s.toSide;
        s.givingSeparate = o->demanding ? o->separateTo != 0 : o->separateFrom != 0;
        s.receivingSeparate = o->demanding ? o->separateFrom != 0 : o->separateTo != 0;
        // Say country 5 demands from country 9 with only separateTo set: the giver is 9 itself,
        // and the receiver is the leader of 5's side.
        s.g = s.givingSeparate ? (o->demanding ? o->to : o->from) : s.giving->GetLeader();
        s.r = s.receivingSeparate ? (o->demanding ? o->from : o->to) : s.receiving->GetLeader();
        // e. Messages.
        const CCountry* to = Country(o->to);
        const std::string at = to ? Capital(*to) : std::string();
        if (f.IsLocalHuman())
            Show("PEACEACCEPT", o->to, {Name(o->to), Name(o->to), Name(o->to)}, at);
        else
            Show("PEACEACCEPTOTHER", o->to, {Name(o->to), Name(o->to), Name(o->from), TermsText(*o, s)}, at);
        // f.
        if (o->annexation)
            if (CCountry* annexed = Country(o->to)) annexed->annexationMark = true;
        // g. Prestige and exhaustion.
        CCountry* cr = Country(s.r);
        CCountry* cg = Country(s.g);
        // Both values are worked out before prestige, provinces or the war are touched.
        const float gain = cr ? o->Evaluate(s.r) : 0.0f;
        const float loss = cg ? o->Evaluate(s.g) : 0.0f;
        if (cr) {
            cr->AddPrestigeModified(gain, false, false, false);
            // The winner sheds the smaller of its gain and a third of its exhaustion. At
            // exhaustion 6, a gain of 5 takes off 2 and leaves 4, while a gain of 1 leaves 5.
            cr->warExhaustion =
                std::clamp(cr->warExhaustion - std::min(gain, cr->warExhaustion / 3.0f), 0.0f, 10.0f);
        }
        if (cg) cg->AddPrestige(loss);
        // h.-j.
        HandOverProvinces(*o, s);
        if (cr && cg && !cr->defeated.Contains(s.g)) cr->defeated.AddTail(s.g);
        if (o->access)
            if (CRelation* rec = cr && cr->relationTable ? cr->relationTable->Get(s.g) : nullptr)
                rec->militaryAccess = 1;
        // k. A disarmed country demobilises on every machine; the disband
        // requests go from where the simulation runs.
        if (o->disarm && cg) cg->mobilization = 0;
        PostTerms(*o, s);
        // l.
        EndFighting(*o, s);
    }
    // Annexation waits until the fighting has ended. It also runs when no war was found, and the
    // comparison keeps f from annexing itself.
    if (o->annexation) {
        CCountry* annexed = Country(o->to);
        if (annexed && annexed != &f) f.Annex(o->to, false);
    }
    // The offer is freed here, so its terms must be read above this line.
    DeleteOffer(o);
    NotifyMapChanged();
    RecomputeAllRelationFlags();
    // The indexes are looked up again because a country involved may be gone by now, for instance
    // after annexation.
    for (int c : s.involved)
        if (CCountry* country = Country(c)) country->UpdateControlledProvinces();
    RequestRefreshWindows();
    if (localAtWar && local && !local->IsAtWar()) PlayCountrySound(kSoundPeace);
    return 3;
}

} // namespace

// The slots belong to the messages in this order: 181, 210, 211, 212. Handler and slot have to
// stay paired, since each handler reads the payload as its own event type.
void InstallPeaceHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[66] = &OnOfferPeace;
    slot[67] = &ExecuteAcceptPeace;
    slot[68] = &OnExecDeclinePeace;
    slot[69] = &OnExecCreatePeaceOffer;
}

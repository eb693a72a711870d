/*
 * Turns diplomatic requests into the messages that carry them out, on the machine where the
 * simulation is allowed to run. OnMessage sorts a request by its id; the handler then checks who
 * sent it and whether the game state permits it, and broadcasts or queues an execute message,
 * usually under another id. Offers that need an answer are remembered in one shared record, and a
 * later answer from a player is matched against it, so accepting or declining works only for
 * something that was really passed on. CreateDiplomacyExecutor has to run before requests arrive,
 * and it and DeleteDiplomacyExecutor both empty that record.
 */
#include "country/DiplomacyExecutor.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandEvents.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/RequestChecks.h"
#include "country/HostStateChecker.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

constexpr int kDiplomacyExecutor = 9;
constexpr int kSendDateDays = 7;
// Upper bound for province ids in trade items and in the pairs of a peace offer.
constexpr int kLastProvinceId = 2863;
constexpr int kLastContinent = 5;

enum : int {
    kMsgSendDate = 153,
    kMsgSwitchAllegiance = 154,
    kMsgCreateCountry = 145,
    kMsgControlChange = 107,
    kMsgAllianceAddOffer = 171,
    kMsgAllianceSubOffer = 172,
    kMsgOfferPeace = 181,
};

// --- what the host passed on, so that an answer names a real offer ----------------

struct STradeOffer {
    // The whole content of an offer is kept, not just the fact that there was one, so that
    // SameOffer can reject an answer whose terms were altered.
    std::array<std::array<int32_t, SDiplomaticAction::kItemsPerList>, SDiplomaticAction::kItemLists>
        items{};
    float money = 0.0f;
    int32_t value2 = 0;
};

// An object id as an ordered key.
int64_t Key(const CObjectId& id) {
    // The type fills the upper 32 bits and the id the lower: type 4 with id 7 gives 4 x 2^32 + 7 =
    // 17179869191. Casting the id to unsigned keeps a negative one from spreading its sign over
    // the type.
    return (int64_t(id.type) << 32) | uint32_t(id.id);
}

// The trade map keeps one offer per ordered pair of countries, so a new offer replaces the older
// one. The sets make repeated invitations or requests count once.
struct SPending {
    std::map<std::pair<int, int>, STradeOffer> trades; // (offerer, receiver)
    std::set<std::pair<int64_t, int>> invitations;     // (alliance, invited)
    std::set<std::pair<int64_t, int>> joinRequests;    // (alliance, asker)
    std::map<int64_t, int> peaceOffers;                // offer -> the country it was made to
    void Clear() {
        trades.clear();
        invitations.clear();
        joinRequests.clear();
        peaceOffers.clear();
    }
};

SPending& Pending() {
    static SPending pending;
    return pending;
}

// --- who may ask -------------------------------------------------------------------

// --- lookups and posting ---------------------------------------------------------------

CCountry* Country(int index) {
    // The range is checked before the lookup. Null therefore means either a bad index or a country
    // that does not exist at present; ReleaseNation relies on the second meaning.
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

CObjectId CountryId(int index) {
    return CObjectId(kIdTypeCountry, index);
}

// Null when the alliance is no longer in the world list, which makes the requests that name it
// lapse.
CAlliance* FindAlliance(const CObjectId& id) {
    for (CAlliance* a : WorldAlliances())
        if (a->GetId() == id) return a;
    return nullptr;
}

CWar* FindWar(const CObjectId& id) {
    for (CWar* w : WorldWars())
        if (w->GetId() == id) return w;
    return nullptr;
}

// Relations are kept per direction: this is the owner's record about the other country. Null when
// there is no table or no record, so callers test it.
CRelation* RecordOf(int owner, int other) {
    CRelationTable* table = RelationTableOf(owner);
    return table ? table->Get(other) : nullptr;
}

// Falls back on the start date of the world when no clock is hooked up.
CDate SendDate() {
    const CDate* now = HookCurrentDate();
    CDate date = now ? *now : GetWorldStartDate();
    date.AddDays(kSendDateDays);
    return date;
}

CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : GetWorldStartDate();
}

// Send date C->X: C sends nothing further to X for 7 days (queued).
void QueueSendDate(int c, int x) {
    QueueBroadcastEvent(new CSendDateEvent(kMsgSendDate, CountryId(c), x, SendDate()));
}

// The execute message of a request under another id and recipient, fields
// unchanged.
CCatalogueEvent* Copy(const CZUEvent& request, int id, const CObjectId& to) {
    const int size = request.GetPayloadSize();
    auto* copy = new CCatalogueEvent(id, to, 0, size);
    // Copies the smaller of the two sizes and leaves out the header, because the new message has
    // its own id and recipient there. A request without a payload copies nothing.
    const int n = std::min(size, copy->GetPayloadCapacity()) - kEventHeaderSize;
    if (n > 0 && request.GetPayload())
        std::memcpy(copy->GetPayload() + kEventHeaderSize, request.GetPayload() + kEventHeaderSize,
                    size_t(n));
    return copy;
}

// --- 117: a diplomatic action ---------------------------------------------------------------

bool HasAnswer(int type) {
    return type == DIP_ASSUME_MILITARY_CONTROL || type == DIP_DEMAND_STOP_COLONIALISM ||
           type == DIP_TRADE || type == DIP_EXCLUSION_ACT;
}

bool SameOffer(const STradeOffer& offer, const SDiplomaticAction& a) {
    // The money is compared exactly, so an answer has to repeat the offered value unchanged.
    return offer.items == a.items && offer.money == a.money && offer.value2 == a.value2;
}

// Items of a trade: province ids 1..2863 or empty, known technologies.
bool TradeItemsValid(const SDiplomaticAction& a) {
    // Infinity and NaN would pass ordinary comparisons in odd ways, so they are refused before the
    // items are read.
    if (!std::isfinite(a.money)) return false;
    for (int list = 0; list < SDiplomaticAction::kItemLists; ++list)
        for (int v : a.items[size_t(list)]) {
            if (v <= 0) continue;
            // Lists 0 to 3 hold provinces and those from 4 on hold technologies; values of 0 or
            // below are empty slots.
            if (list < 4) {
                if (v > kLastProvinceId || !FindProvince(v)) return false;
            } else if (!FindTechnology(CObjectId(kIdTypeTechnology, v))) {
                return false;
            }
        }
    return true;
}

// Every province still belongs to its giver and every technology is known
// by its giver: provinces of list 0 and technologies of list 4 come from
// the sender, those of lists 1 and 5 from the target.
bool TradeStillHolds(const SDiplomaticAction& a) {
    // Asked again when a trade is accepted, because provinces may have changed hands since the
    // offer was made.
    const CCountry* sender = Country(a.sender);
    const CCountry* target = Country(a.target);
    if (!sender || !target) return false;
    for (int slot = 0; slot < SDiplomaticAction::kItemsPerList; ++slot) {
        const int give = a.items[0][size_t(slot)];
        const int take = a.items[1][size_t(slot)];
        if (give > 0 && (!FindProvince(give) || FindProvince(give)->owner != sender)) return false;
        if (take > 0 && (!FindProvince(take) || FindProvince(take)->owner != target)) return false;
        const int techOut = a.items[4][size_t(slot)];
        const int techIn = a.items[5][size_t(slot)];
        if (techOut > 0 &&
            !sender->techApps.Contains(CObjectId(kIdTypeTechnology, techOut)))
            return false;
        if (techIn > 0 && !target->techApps.Contains(CObjectId(kIdTypeTechnology, techIn)))
            return false;
    }
    return true;
}

// The chance in percent that influencing succeeds, rounded half to even.
int InfluenceChance(const CCountry& s, int target) {
    // With a badboy of 3 and 21 controlled provinces this is 2 - 1 + 3 = 4, and a shared border
    // raises it to 14. The division is between integers, so 20 provinces count as 2. A high badboy
    // can push the result below zero, and then influencing cannot succeed.
    float chance = 2.0f - s.badboy * 0.33333334f +
                   float(s.controlledProvinces.GetCount() / 7);
    if (IsCountryIndex(target) && s.borderShares[target] > 0.0f) chance += 10.0f;
    return int(std::nearbyint(chance));
}

// Handles both requests and answers of message 117. The checks run from cheap to costly:
// countries, speaker, ranges, predicates, then the remembered offer. The send date and the execute
// message go out after all of them have passed.
void Action(CZUEvent& m) {
    const SDiplomaticAction a = CDiplomaticActionEvent(m, m.GetPayloadSize()).GetAction();
    CCountry* sender = Country(a.sender);
    CCountry* target = Country(a.target);
    if (!sender || !target) return;
    // In the answer to a trade the sender field still names the offerer, so it is the target who
    // must be speaking.
    const bool tradeAnswer = a.action == DIP_TRADE &&
                             (a.answer == DIP_ANSWER_REFUSED || a.answer == DIP_ANSWER_ACCEPTED);
    if (!SpeaksFor(m, tradeAnswer ? a.target : a.sender)) return;
    if (a.action < 0 || a.action > 23 || a.answer < 0 || a.answer > 3) {
        RefuseRequest(m, "an action no command posts");
        return;
    }
    // For these two actions the extra field carries a continent; for the others its range is not
    // checked here.
    if ((a.action == DIP_DEMAND_STOP_COLONIALISM || a.action == DIP_EXCLUSION_ACT) &&
        (a.extra < 0 || a.extra > kLastContinent)) {
        RefuseRequest(m, "a continent out of range");
        return;
    }
    if (a.action == DIP_TRADE && !TradeItemsValid(a)) {
        RefuseRequest(m, "a trade item out of range");
        return;
    }
    if (!RequestFromSimulation(m)) {
        // The executors ask the predicates again; answers only where the
        // action has them.
        if (a.answer == DIP_ANSWER_REQUEST) {
            if (!sender->CanDoDiplomaticAction(a.action, a.target)) {
                RefuseRequest(m, "an action its country may not take");
                return;
            }
        } else if (!HasAnswer(a.action)) {
            RefuseRequest(m, "an answer to an action without one");
            return;
        }
    }
    if (tradeAnswer) {
        // An answer must match the stored offer in both countries and all terms. Without a match,
        // PeerMayUse lets the simulation's own answer through and turns away a player's.
        auto it = Pending().trades.find({a.sender, a.target});
        const bool known = it != Pending().trades.end() && SameOffer(it->second, a);
        if (!known && !PeerMayUse(m, false, "an answer to a trade never offered")) return;
        // The offer is used up by a refusal, and also by an acceptance that then fails because the
        // goods have changed hands.
        if (known) Pending().trades.erase(it);
        if (a.answer == DIP_ANSWER_ACCEPTED && !TradeStillHolds(a)) return;
    }

    // A result from 1 to 4, sent along for actions other than trades. Drawing it here gives all
    // receivers the same outcome.
    int r = GameRandom() % 4 + 1;
    if (a.action == DIP_INFLUENCE_NATION) {
        const int chance = InfluenceChance(*sender, a.target);
        const int d = GameRandom() % 100;
        // Draws run from 0 to 99 and those up to the chance succeed, so a chance of 4 succeeds on
        // five draws in a hundred. A result of 0 marks the failure.
        if (d > chance) r = 0;
    }
    QueueSendDate(a.sender, a.target);

    auto* execute = new CDiplomaticActionEvent(117, CountryId(a.target));
    execute->SetInt(CDiplomaticActionEvent::kActionOffset, a.action);
    execute->SetInt(CDiplomaticActionEvent::kAnswerOffset, a.answer);
    execute->SetInt(CDiplomaticActionEvent::kSenderOffset, a.sender);
    execute->SetInt(CDiplomaticActionEvent::kTargetOffset, a.target);
    // A trade fills the message with items, money and the second value; the other actions carry
    // the result and the extra field instead.
    if (a.action == DIP_TRADE) {
        for (int list = 0; list < SDiplomaticAction::kItemLists; ++list)
            for (int slot = 0; slot < SDiplomaticAction::kItemsPerList; ++slot)
                execute->SetInt(CDiplomaticActionEvent::ItemOffset(list, slot),
                                a.items[size_t(list)][size_t(slot)]);
        execute->SetFloat(CDiplomaticActionEvent::kMoneyOffset, a.money);
        execute->SetInt(CDiplomaticActionEvent::kValue2Offset, a.value2);
        // Remembered before the broadcast, so that the offer is already known when an answer
        // arrives.
        if (a.answer == DIP_ANSWER_REQUEST)
            Pending().trades[{a.sender, a.target}] = STradeOffer{a.items, a.money, a.value2};
    } else {
        execute->SetInt(CDiplomaticActionEvent::kResultOffset, r);
        execute->SetInt(CDiplomaticActionEvent::kExtraOffset, a.extra);
    }
    BroadcastEvent(execute);
}

// --- 174: a peace settlement, only from the simulation's own peace ----------------------------

void PeaceSettlement(CZUEvent& m) {
    if (!PeerMayUse(m, false, "a settlement only the simulation posts")) return;
    const CPeaceTreatyEvent e(m, m.GetPayloadSize());
    CWar* war = FindWar(e.GetWar());
    if (!war || !war->attackers || !war->defenders) return;
    // The two countries must still stand on opposite sides of this war, or there is nothing to
    // split between them.
    if (!war->attackers->members.Contains(e.GetAttacker()) ||
        !war->defenders->members.Contains(e.GetDefender()))
        return;
    // The new ids are made here and travel in the message, so that the receivers do not make up
    // their own.
    std::array<CObjectId, CWarSplitEvent::kNewIdCount> ids;
    for (CObjectId& id : ids) id = NewObjectId();
    BroadcastEvent(new CWarSplitEvent(175, CountryId(e.GetAttacker()), war->GetId(), ids,
                                      e.GetAttacker(), e.GetDefender()));
}

// --- 182-184: annexation offers -------------------------------------------------------------

void Annexation(CZUEvent& m) {
    const CAnnexationEvent e(m, m.GetPayloadSize());
    const int a = e.GetOther();
    const int b = e.GetAnswering();
    CCountry* ca = Country(a);
    if (!ca || !Country(b)) return;
    // 182 comes from the country at a, while 183 and 184 are spoken by the one at b.
    if (!SpeaksFor(m, m.GetId() == 182 ? a : b)) return;
    // 182 and 183 need the two to be neighbours at peace; 184 goes through without that test.
    if (m.GetId() != 184 && !ca->IsNeighbourAtPeace(b)) return;
    // 182 becomes 200 and goes to b; 183 becomes 201 and 184 becomes 202, both going back to a.
    const int id = m.GetId() == 182 ? 200 : m.GetId() == 183 ? 201 : 202;
    BroadcastEvent(new CAnnexationEvent(id, CountryId(m.GetId() == 182 ? b : a), a, b, 0));
}

// --- 185-191: alliances ---------------------------------------------------------------------

// The execute messages of the alliance rows: {country at 20; alliance; the
// country named at 32; flag, 0 but where a request's flag travels on}.
CAllianceRequestEvent* AllianceExec(int id, int to, const CObjectId& alliance, int second,
                                    uint8_t flag = 0) {
    return new CAllianceRequestEvent(id, CountryId(to), to, alliance, second, flag);
}

// The meaning of the two countries changes with the id, so each case first settles which of them
// must be speaking. The alliance must still exist for all of them.
void AllianceRequest(CZUEvent& m) {
    const CAllianceRequestEvent e(m, m.GetPayloadSize());
    const int first = e.GetFirst();
    const int second = e.GetSecond();
    CAlliance* alliance = FindAlliance(e.GetAlliance());
    if (!alliance) return;
    const int leader = alliance->GetLeader();
    auto& pending = Pending();
    switch (m.GetId()) {
    case 185: { // leave (dissolve for the leaver) {alliance; own Y at 32; flag}
        if (!SpeaksFor(m, second) || alliance->members.GetCount() == 0 || !Country(leader)) return;
        if (!Country(second)) return;
        QueueSendDate(second, leader);
        // The flag says whether the leaver pays for breaking the alliance
        // (relation, prestige, a diplomat); it goes on to the breaking
        // country's handler, or no leave would ever cost anything.
        Country(leader)->PostSetSendDate(
            AllianceExec(203, second, alliance->GetId(), second, e.GetFlag()), leader);
        break;
    }
    case 186: { // accept {X; alliance; Y}: an invitation accepted by Y or a join granted by X
        CCountry* y = Country(second);
        if (!y) return;
        // The simulation's own accepts need no pending entry. For a player, the country he plays
        // is looked up through the hook; without the hook it is -1.
        if (!RequestFromSimulation(m)) {
            const CMessageHooks& hooks = MessageHooks();
            const int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(m.GetSenderPlayer()) : -1;
            // Two different speakers may accept: the invited country for itself, or the alliance's
            // leader for a country that asked to join. Each needs its own kind of pending entry.
            const bool invited = own == second && pending.invitations.count({Key(alliance->GetId()), second});
            const bool granted = own == first && first == leader &&
                                 pending.joinRequests.count({Key(alliance->GetId()), second});
            if (!invited && !granted) {
                RefuseRequest(m, own == first || own == second ? "an answer to nothing passed on"
                                                        : "speaks for another country");
                return;
            }
        }
        if (alliance->members.GetCount() == 0 || !y->CanJoinAlliance(alliance)) return;
        // Both entries go, since a country that has joined can have neither an invitation nor a
        // request open for this alliance.
        pending.invitations.erase({Key(alliance->GetId()), second});
        pending.joinRequests.erase({Key(alliance->GetId()), second});
        // The join goes out first, then the open offer is withdrawn, and the new member is brought
        // into the war last, once the alliance includes it.
        BroadcastEvent(AllianceExec(204, first, alliance->GetId(), second));
        BroadcastEvent(AllianceExec(kMsgAllianceSubOffer, first, alliance->GetId(), second));
        BringIntoWar(second, first);
        break;
    }
    case 187: { // leave {alliance; Y}
        if (!SpeaksFor(m, second)) return;
        CCountry* y = Country(second);
        // Unlike 185, this way out needs at least two members and the country's own permission
        // check.
        if (alliance->members.GetCount() < 2 || !Country(leader) || !y ||
            !y->CanLeaveAlliance(alliance))
            return;
        Country(leader)->PostSetSendDate(AllianceExec(205, second, alliance->GetId(), second),
                                         leader);
        QueueSendDate(second, leader);
        break;
    }
    case 189: { // ask to join {X at 20; alliance}
        CCountry* x = Country(first);
        if (!x || !SpeaksFor(m, first) || alliance->members.GetCount() < 1) return;
        if (!x->CanJoinAlliance(alliance)) return;
        // Marks the asker's record about the leader, so the request shows as open there.
        if (CRelation* r = RecordOf(first, leader)) r->allianceRequestPending = 1;
        // Stored so that a later grant (186) or decline (191) from the leader can be matched to
        // this request.
        pending.joinRequests.insert({Key(alliance->GetId()), first});
        x->PostSetSendDate(AllianceExec(207, leader, alliance->GetId(), first), leader);
        BroadcastEvent(AllianceExec(kMsgAllianceAddOffer, first, alliance->GetId(), first));
        QueueSendDate(first, leader);
        break;
    }
    case 190: { // decline an invitation {X inviter; alliance; Y own}
        CCountry* y = Country(second);
        if (!y || !SpeaksFor(m, second)) return;
        const bool known = pending.invitations.count({Key(alliance->GetId()), second}) != 0;
        if (!PeerMayUse(m, known, "an answer to nothing passed on")) return;
        if (alliance->members.GetCount() == 0 || !y->CanJoinAlliance(alliance)) return;
        pending.invitations.erase({Key(alliance->GetId()), second});
        BroadcastEvent(AllianceExec(208, first, alliance->GetId(), second));
        BroadcastEvent(AllianceExec(kMsgAllianceSubOffer, first, alliance->GetId(), second));
        break;
    }
    // The roles are turned round compared with 190: the first country is the asker, and the second
    // is the one declining, who for a player must be the alliance's leader.
    case 191: { // decline a join request {X asker; alliance; own at 32}
        if (!SpeaksFor(m, second)) return;
        const bool known = pending.joinRequests.count({Key(alliance->GetId()), first}) != 0;
        if (!PeerMayUse(m, known && second == leader, "an answer to nothing passed on")) return;
        if (alliance->members.GetCount() < 1) return;
        pending.joinRequests.erase({Key(alliance->GetId()), first});
        BroadcastEvent(AllianceExec(209, first, alliance->GetId(), leader));
        BroadcastEvent(AllianceExec(kMsgAllianceSubOffer, first, alliance->GetId(), first));
        break;
    }
    default:
        break;
    }
}

void InviteToAlliance(CZUEvent& m) {
    const CAllianceEvent e(m, m.GetPayloadSize());
    const int x = e.GetInvited();
    const int y = e.GetFounder();
    CAlliance* alliance = FindAlliance(e.GetAlliance());
    CCountry* invited = Country(x);
    CCountry* founder = Country(y);
    if (!alliance || !invited || !founder || !SpeaksFor(m, y)) return;
    // A player may invite only into an alliance to which his country belongs.
    if (!PeerMayUse(m, alliance->members.Contains(y), "an alliance its country is not in")) return;
    // Read before anything is sent, so the messages below cannot alter the test. With fewer than
    // two members the offer is withdrawn at the end, whether or not an invitation went out.
    const bool small = alliance->members.GetCount() < 2;
    if (alliance->members.GetCount() >= 1 && invited->CanJoinAlliance(alliance)) {
        if (CRelation* r = RecordOf(y, x)) r->allianceRequestPending = 1;
        // Keyed by alliance and invited country, which is what 186 and 190 look up when the
        // invitation is answered.
        Pending().invitations.insert({Key(alliance->GetId()), x});
        auto* exec = new CAllianceEvent(206, CountryId(x), x, alliance->GetId(), y, Today(),
                                        e.GetDefensive(), e.GetException());
        founder->PostSetSendDate(exec, x);
        BroadcastEvent(AllianceExec(kMsgAllianceAddOffer, x, alliance->GetId(), y));
    }
    if (small) BroadcastEvent(AllianceExec(kMsgAllianceSubOffer, x, alliance->GetId(), y));
}

// --- 192-194: peace ----------------------------------------------------------------------------

void PeaceAnswer(CZUEvent& m) {
    const CPeaceAnswerEvent e(m, m.GetPayloadSize());
    const int o = e.GetOfferer();
    const int r = e.GetAnswering();
    if (!Country(o) || !SpeaksFor(m, r)) return;
    auto it = Pending().peaceOffers.find(Key(e.GetOffer()));
    // An offer may be answered only by the country it was made to, even if another one knows its
    // id.
    const bool known = it != Pending().peaceOffers.end() && it->second == r;
    if (!PeerMayUse(m, known, "an answer to an offer not made to its country")) return;
    const CRelation* record = RecordOf(o, r);
    // An answer has no effect once the offerer's record no longer shows a war with the answering
    // country; the stored offer is then left in place.
    if (!record || !record->atWar) return;
    if (known) Pending().peaceOffers.erase(it);
    // 192 goes back to the offerer as 210 and 193 as 211.
    BroadcastEvent(new CPeaceAnswerEvent(m.GetId() == 192 ? 210 : 211, CountryId(o), o,
                                         e.GetOffer(), r));
}

// A missing side counts as empty, so callers need no null test.
int SideCount(const CAlliance* side) {
    return side ? side->members.GetCount() : 0;
}

void CreatePeaceOffer(CZUEvent& m) {
    const CPeaceOfferEvent e(m, m.GetPayloadSize());
    // A copy, because the two separate flags may be changed before it is sent on.
    SPeaceOfferRecord rec = e.GetRecord();
    if (!Country(rec.from) || !Country(rec.to) || !SpeaksFor(m, rec.from)) return;
    if (!PeerMayUse(m, rec.country == rec.from, "an offer made in another country's name")) return;
    CWar* war = FindWar(rec.war);
    if (!war) return;
    const int n = e.GetPairCount();
    std::vector<SPeaceOfferPair> pairs;
    pairs.reserve(size_t(n));
    // The pairs are all checked before anything is sent, so one bad province or owner refuses the
    // offer as a whole.
    for (int i = 0; i < n; ++i) {
        const SPeaceOfferPair p = e.GetPair(i);
        if (p.province < 1 || p.province > kLastProvinceId || !IsCountryIndex(p.owner)) {
            RefuseRequest(m, "a province or country out of range");
            return;
        }
        pairs.push_back(p);
    }
    // A side of one country has no allies to make peace apart from, so its separate flag is
    // cleared. With two or more members the flag stays as requested.
    if (SideCount(war->SideOf(rec.from)) <= 1) rec.separateFrom = 0;
    if (SideCount(war->OtherSide(rec.from)) <= 1) rec.separateTo = 0;
    BroadcastEvent(new CPeaceOfferEvent(212, CountryId(rec.from), rec, pairs));
    // PeaceAnswer looks the offer up by this key and compares the recipient. The recipient's own
    // notice is queued afterwards.
    Pending().peaceOffers[Key(rec.offer)] = rec.to;
    auto* offer = new CPeaceAnswerEvent(kMsgOfferPeace, CountryId(rec.to), rec.from, rec.offer, 0);
    QueueBroadcastEvent(offer);
    QueueSendDate(rec.from, rec.to);
}

// --- 195-199: war and calls to honour ------------------------------------------------------------

void SetupWar(CZUEvent& m) {
    const CWarEvent e(m, m.GetPayloadSize());
    const int a = e.GetCountry();
    const int enemy = e.GetEnemy();
    CCountry* attacker = Country(a);
    if (!attacker || !SpeaksFor(m, a)) return;
    const bool colonial = e.GetColonial() != 0;
    // Colonial and ordinary wars have separate permission checks; a failed one drops the request
    // silently.
    if (colonial ? !attacker->CanDeclareColonialWar(enemy, false)
                 : !attacker->CanDeclareWar(enemy, false))
        return;
    // Marks the war as on its way before the declaration is carried out.
    if (CRelation* r = RecordOf(a, enemy)) r->warPending = 1;
    // Three new objects are needed: the war and its two sides. Their ids travel in the message, as
    // in PeaceSettlement.
    const CObjectId war = NewObjectId();
    const CObjectId side = NewObjectId();
    const CObjectId other = NewObjectId();
    attacker->PostSetSendDate(
        new CWarEvent(213, CountryId(a), war, side, other, a, enemy, colonial ? 1 : 0), enemy);
}

void Honour(CZUEvent& m) {
    const CHonorEvent e(m, m.GetPayloadSize());
    const int f = e.GetAlly();
    if (!Country(f) || !SpeaksFor(m, f)) return;
    CRelation* r = RecordOf(f, e.GetEnemy());
    // A country already fighting this enemy has nothing left to honour.
    if (!r || r->atWar) return;
    r->warPending = 1;
    // The execute ids lie 18 above the requests: 196 becomes 214 and 199 becomes 217. The payload
    // goes along unchanged.
    BroadcastEvent(Copy(m, m.GetId() + 18, CountryId(f)));
}

// --- 222-229: access and guarantees ----------------------------------------------------------------

void Access(CZUEvent& m) {
    const CAccessEvent e(m, m.GetPayloadSize());
    const int a = e.GetTarget();
    const int b = e.GetActor();
    if (!Country(a) || !IsCountryIndex(b) || !SpeaksFor(m, b)) return;
    const int id = m.GetId();
    // 229 is always naval and becomes 236, outside the rule of adding 9 that turns 222 into 231
    // and 226 into 235.
    const uint8_t naval = id == 229 ? 1 : e.GetNaval();
    BroadcastEvent(new CAccessEvent(id == 229 ? 236 : id + 9, CountryId(a), a, b, naval, 1));
    // The other ids, 223 and 224, do not start the waiting time between the two countries.
    if (id == 222 || id == 225 || id == 226 || id == 229) QueueSendDate(b, a);
}

// --- 237: releasing a nation ---------------------------------------------------------------------

// The divisions of the released nation's culture that serve in the
// releasing country's units elsewhere go to the nation, each in a unit of
// its own made where it stands. An army aboard a fleet stands nowhere and
// keeps its divisions.
void SplitOffNationals(CCountry& releasing, int n) {
    const int culture = GetCountryByIndex(n)->GetPrimaryCulture();
    struct Leaving {
        CObjectId division;
        int province;
        bool naval;
    };
    // The posts below create units and move divisions, so the divisions are gathered before the
    // unit list can change.
    std::vector<Leaving> leaving;
    for (const CUnit* u : releasing.units) {
        if (!u || u->owner != &releasing || u->province == 0) continue;
        for (const CDivision* d : u->divisions)
            if (d && d->culture == culture) leaving.push_back({d->GetId(), u->province, d->IsNaval()});
    }
    for (const Leaving& l : leaving) {
        const CObjectId unit = NewObjectId();
        if (l.naval)
            releasing.PostCreateFleet(unit, l.province);
        else
            releasing.PostCreateArmy(unit, l.province);
        // The order is fixed: the unit must exist before the division can move into it, and must
        // hold the division before it changes country.
        releasing.PostMoveDivisionToUnit(unit, l.division);
        BroadcastEvent(new CUnitFlagEvent(kMsgSwitchAllegiance, CountryId(n), unit, 1));
    }
}

// Creates the nation from those of its release provinces that the releasing country owns, hands
// over control and, if asked, the units there, and may bind the nation to its former owner. Later
// steps read what the earlier broadcasts have changed.
void ReleaseNation(CZUEvent& m) {
    const CAccessEvent e(m, m.GetPayloadSize());
    const int n = e.GetTarget();
    const int q = e.GetActor();
    // The access message is reused here: its naval field says whether units go along, and its flag
    // whether the nation stays a subject.
    const bool units = e.GetNaval() != 0;
    const bool overlord = e.GetFlag() != 0;
    CCountry* releasing = Country(q);
    // The nation must not exist yet, hence the test that its lookup gives null.
    if (!releasing || !IsRealCountry(n) || Country(n) || !SpeaksFor(m, q)) return;
    std::vector<int32_t> provinces;
    for (int id : GetCountryTagRecord(n).releaseProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->owner == releasing && p->controller) provinces.push_back(id);
    }
    if (provinces.empty()) return;
    BroadcastEvent(new CCreateCountryEvent(kMsgCreateCountry, CountryId(q), n, q, provinces, 0,
                                           overlord ? 1 : 0));
    // The broadcast above must already have taken effect, because the nation's culture and capital
    // are read below. If the nation still is not there, the rest is skipped.
    CCountry* nation = Country(n);
    if (!nation) return;
    for (int id : provinces) {
        BroadcastEvent(new CValueEvent(kMsgControlChange, CountryId(n), id));
        if (!units) continue;
        // Ids are collected rather than pointers, since the broadcasts below may change the units
        // standing in the province; each unit is looked up again when needed.
        std::vector<CObjectId> standing;
        ForEachUnitOf(*FindProvince(id), [&](CUnit* u) {
            if (u && u->owner == releasing) standing.push_back(u->GetId());
        });
        for (const CObjectId& unit : standing) {
            if (GetControllerKind(q) != CONTROLLER_COMPUTER)
                if (CUnit* u = releasing->FindUnitById(unit)) releasing->OnUnitDropped(u);
            BroadcastEvent(new CUnitFlagEvent(kMsgSwitchAllegiance, CountryId(n), unit, 1));
        }
    }
    // With the same culture on both sides, SplitOffNationals would carry off the releasing
    // country's own main divisions, so it is skipped.
    if (nation->GetPrimaryCulture() != releasing->GetPrimaryCulture()) SplitOffNationals(*releasing, n);
    if (overlord) {
        const CProvince* capital = FindProvince(nation->capital);
        // A nation whose capital lies in a colonial state becomes a dominion, any other a
        // satellite. A capital that cannot be found counts as not colonial.
        const bool colony = capital && capital->state && capital->state->IsColony();
        auto* action = new CDiplomaticActionEvent(117, CountryId(n));
        action->SetInt(CDiplomaticActionEvent::kActionOffset,
                       colony ? DIP_MAKE_DOMINION : DIP_MAKE_SATELLITE);
        // Sent as already accepted and with a result of 1, straight to the nation and without
        // passing through Action, as there is no one to ask.
        action->SetInt(CDiplomaticActionEvent::kAnswerOffset, DIP_ANSWER_ACCEPTED);
        action->SetInt(CDiplomaticActionEvent::kSenderOffset, q);
        action->SetInt(CDiplomaticActionEvent::kTargetOffset, n);
        action->SetInt(CDiplomaticActionEvent::kResultOffset, 1);
        BroadcastEvent(action);
    }
}

// --- 388: a technology given -----------------------------------------------------------------------

void GiveTechnology(CZUEvent& m) {
    const CGainTechnologyEvent e(m, m.GetPayloadSize());
    const int s = e.GetGiver();
    const int t = e.GetInt(CGainTechnologyEvent::kReceiverOffset);
    CCountry* giver = Country(s);
    if (!giver || !Country(t) || !SpeaksFor(m, s)) return;
    // A player can give away only what his country itself has.
    if (!PeerMayUse(m, giver->techApps.Contains(e.GetTechnology()),
                    "a technology its country does not know"))
        return;
    // The id stays 388; what changes is the recipient, which is now the receiving country.
    BroadcastEvent(Copy(m, 388, CountryId(t)));
    QueueSendDate(s, t);
}

} // namespace

int CDiplomacyExecutor::OnMessage(CZUEvent* message) {
    // Where the simulation is not allowed to run, requests are ignored, so a request is carried
    // out by one machine and not by several.
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    switch (m.GetId()) {
    case 117: Action(m); break;
    case 174: PeaceSettlement(m); break;
    case 182:
    case 183:
    case 184: Annexation(m); break;
    case 185:
    case 186:
    case 187:
    case 189:
    case 190:
    case 191: AllianceRequest(m); break;
    case 188: InviteToAlliance(m); break;
    case 192:
    case 193: PeaceAnswer(m); break;
    case 194: CreatePeaceOffer(m); break;
    case 195: SetupWar(m); break;
    case 196:
    case 197:
    case 198:
    case 199: Honour(m); break;
    case 222:
    case 223:
    case 224:
    case 225:
    case 226:
    case 229: Access(m); break;
    case 237: ReleaseNation(m); break;
    case 388: GiveTechnology(m); break;
    default: break;
    }
    return 0;
}

void CreateDiplomacyExecutor() {
    // Clears what an earlier game may have left, so that its offers cannot be answered in the new
    // one.
    Pending().Clear();
    SetHostExecutor(kDiplomacyExecutor, &CDiplomacyExecutor::OnMessage);
}

void DeleteDiplomacyExecutor() {
    // The handler is taken out first, so that no request can add to the record after it has been
    // emptied.
    SetHostExecutor(kDiplomacyExecutor, nullptr);
    Pending().Clear();
}

// Counts open trades, invitations, join requests and peace offers together; it is 0 right after
// creation or deletion.
int DiplomacyExecutorPendingCount() {
    const SPending& p = Pending();
    return int(p.trades.size() + p.invitations.size() + p.joinRequests.size() +
               p.peaceOffers.size());
}

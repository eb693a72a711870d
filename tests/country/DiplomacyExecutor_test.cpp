// The diplomacy executor on the host: what each request posts, the result
// draw, send dates, the marks it sets, and the requests from peers that it
// refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "country/DiplomacyExecutor.h"
#include "country/HostDispatcher.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/Relation.h"
#include "military/War.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "DiplomacyFixture.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryTag.h"
#include "world/CultureSet.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

using country_test::DiplomacyWorldTest;

// The host is player 0 with country 1, and the only client is player 1 with country 2. Countries
// 3, 4 and 5 belong to no player, so the tests use them as senders and targets that neither
// machine plays.
constexpr int kHostPlayer = 0;
constexpr int kClientPlayer = 1;
constexpr int kHostCountry = 1;
constexpr int kClientCountry = 2;
const CObjectId kExecutor{2, 9};

// One message that left the host, as the wire carries it.
struct Sent {
    int id = 0;
    CObjectId to;
    std::vector<uint8_t> bytes; // the payload from offset 0
    // Reads four bytes through memcpy, because an offset need not be aligned for an int. An offset
    // outside the payload gives 0, so a test that expects 0 also passes when the payload is too
    // short.
    int Int(int offset) const {
        int32_t v = 0;
        if (offset >= 0 && size_t(offset + 4) <= bytes.size()) std::memcpy(&v, &bytes[size_t(offset)], 4);
        return v;
    }
    // A negative offset turns into a huge size_t, fails the bound and gives 0 like one past the
    // end.
    uint8_t Byte(int offset) const {
        return size_t(offset) < bytes.size() ? bytes[size_t(offset)] : 0;
    }
};

// Replaces the network by hooks: Deliver feeds in a request, the executor's answers go out through
// sendWire, and each is copied into sent in the order it left. Tests then compare the ids,
// recipients and payload fields found there. Lines written to the net log are gathered in log,
// which shows the refusals of requests from a peer.
class DiplomacyExecutorTest : public DiplomacyWorldTest {
protected:
    void SetUp() override {
        BuildWorld({.influence = 10.0f, .cash = 100000.0f, .seed = 1});
        CMessageHooks& hooks = MessageHooks();
        hooks.isSimulationPlayer = [](int player) { return player == kHostPlayer; };
        hooks.countryOfPlayer = [](int player) {
            return player == kHostPlayer ? kHostCountry : player == kClientPlayer ? kClientCountry : -1;
        };
        hooks.netLog = [this](const std::string& line) { log.push_back(line); };
        hooks.sendWire = [this](const CWireEvent& wire) {
            Sent s;
            s.id = wire.GetId();
            s.to = wire.GetRecipient();
            const int n = wire.GetPayloadSize();
            // The payload is copied because the wire event is only lent to the hook for the length
            // of the call, while the tests read it later.
            s.bytes.assign(wire.GetPayload(), wire.GetPayload() + n);
            sent.push_back(std::move(s));
        };
    }
    void TearDown() override {
        DiplomacyWorldTest::TearDown();
        // The tag records are global and outlive the world, so release provinces set by a test are
        // cleared here.
        for (int n : {7, 8}) GetCountryTagRecord(n).ResetDefinitions();
    }

    // Delivers a request as the host gets it: from this machine (player -1)
    // or from a player's machine; then runs the queued messages.
    void Deliver(CZUEvent* request, int player = -1) {
        // Without a player number the sender is left unset, which is how a request made on this
        // machine looks.
        if (player >= 0) request->SetSenderPlayer(player);
        RequestEvent(request);
        // Running one message can queue others, so this goes on until none is left. The flush
        // comes last so that whatever those messages posted reaches sendWire too.
        while (GetScheduler().RunOne()) {
        }
        GetScheduler().FlushOutgoing();
    }

    std::vector<int> SentIds() const {
        std::vector<int> ids;
        for (const Sent& s : sent) ids.push_back(s.id);
        return ids;
    }
    // Gives the first message with the id, or null if there is none. The pointer leads into sent,
    // so it is no longer valid once sent is cleared or grows.
    const Sent* Find(int id) const {
        for (const Sent& s : sent)
            if (s.id == id) return &s;
        return nullptr;
    }

    // The event is allocated here and not kept. Deliver passes it on to RequestEvent; a test that
    // calls the executor directly has to own it itself.
    static CDiplomaticActionEvent* ActionRequest(int action, int answer, int sender, int target,
                                                 int extra = 0) {
        SDiplomaticAction a;
        a.action = action;
        a.answer = answer;
        a.sender = sender;
        a.target = target;
        a.extra = extra;
        return new CDiplomaticActionEvent(117, kExecutor, a);
    }

    // The list of members may be empty, which one of the invitation tests needs. The id has to be
    // assigned because requests name the alliance by it.
    static CAlliance* AddAlliance(std::initializer_list<int> members) {
        auto* a = new CAlliance();
        a->Init();
        a->AssignNewId();
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
        return a;
    }

    static CWar* AddWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* w = new CWar();
        w->AssignNewId();
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        // Each side of a war is an alliance of its own, marked as a war side and apart from any
        // alliance made by AddAlliance, even when they share a member.
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->AssignNewId();
            side->warSide = 1;
        }
        for (int a : attackers) w->attackers->members.AddTail(a);
        for (int d : defenders) w->defenders->members.AddTail(d);
        WorldWars().AddTail(w);
        // The flags are worked out again only once the war is in the world's list, since nothing
        // else here tells the relation tables about it. Countries without a table are skipped.
        RecomputeAllRelationFlags();
        for (int c = 0; c < kCountryCount; ++c)
            if (CRelationTable* t = RelationTableOf(c)) t->RecomputeWarFlags();
        return w;
    }

    // A seed whose second draw mod 100 is d (the first is the result draw).
    static uint32_t SeedForInfluenceDraw(int d) {
        // Tries seeds from 1 upwards until the second draw fits. The search itself leaves the
        // generator two draws on, so the caller must seed it again with the result before
        // delivering.
        for (uint32_t seed = 1;; ++seed) {
            SeedGameRandom(seed);
            GameRandom();
            if (GameRandom() % 100 == d) return seed;
        }
    }

    std::vector<Sent> sent;
    std::vector<std::string> log;
};

// --- 117 --------------------------------------------------------------------------------------

TEST_F(DiplomacyExecutorTest, AnActionGetsADrawnResultASendDateAndGoesToItsTarget) {
    Deliver(ActionRequest(DIP_GUARANTEE_INDEPENDENCE, 0, 3, 4));
    ASSERT_EQ(SentIds(), (std::vector<int>{117, 153}));
    const Sent& action = sent[0];
    // The second number of the recipient id is the country: the action goes to the target, 4,
    // while the send date below goes to the sender, 3, and names 4 at offset 20.
    EXPECT_EQ(action.to, CObjectId(3, 4));
    // The result is drawn at random, so only its range is checked, not a fixed value.
    EXPECT_GE(action.Int(36), 1);
    EXPECT_LE(action.Int(36), 4);
    const Sent& date = sent[1];
    EXPECT_EQ(date.to, CObjectId(3, 3));
    EXPECT_EQ(date.Int(20), 4);
}

TEST_F(DiplomacyExecutorTest, InfluenceChance) {
    CCountry& s = *GetCountryByIndex(3);
    s.badboy = 9.0f; // chance 2 - 3 = -1
    // With a chance below zero even a draw of 0 has to fail, so the lowest, a middle and the
    // highest draw are tried.
    for (int d : {0, 50, 99}) {
        sent.clear();
        SeedGameRandom(SeedForInfluenceDraw(d));
        Deliver(ActionRequest(DIP_INFLUENCE_NATION, 0, 3, 4));
        ASSERT_NE(Find(117), nullptr);
        EXPECT_EQ(Find(117)->Int(36), 0) << d;
    }
    // 70 controlled provinces and a common border: 2 - 3 + 10 + 10 = 19.
    for (int p = 1; p <= 70; ++p) s.controlledProvinces.AddTail(p);
    s.borderShares[4] = 0.25f;
    // The chance is 19, and the cases sit on its edge: a draw of 19 still succeeds and 20 fails,
    // so the draw may be equal to the chance.
    struct Case {
        int d;
        bool succeeds;
    } cases[] = {{19, true}, {20, false}, {0, true}};
    for (const Case& c : cases) {
        sent.clear();
        // The generator is seeded again before each delivery, because delivering uses up draws of
        // its own.
        SeedGameRandom(SeedForInfluenceDraw(c.d));
        Deliver(ActionRequest(DIP_INFLUENCE_NATION, 0, 3, 4));
        ASSERT_NE(Find(117), nullptr);
        EXPECT_EQ(Find(117)->Int(36) != 0, c.succeeds) << c.d;
    }
}

TEST_F(DiplomacyExecutorTest, ATradeCarriesItsItemsAndNoResult) {
    SDiplomaticAction a;
    a.action = DIP_TRADE;
    a.sender = 3;
    a.target = 4;
    a.items[2][0] = 12; // a claim
    a.money = 55.0f;
    a.value2 = 7;
    Deliver(new CDiplomaticActionEvent(117, kExecutor, a));
    const Sent* t = Find(117);
    ASSERT_NE(t, nullptr);
    // A trade waits for the other country's answer, so unlike the guarantee above it leaves with
    // result 0.
    EXPECT_EQ(t->Int(36), 0);
    EXPECT_EQ(t->Int(CDiplomaticActionEvent::ItemOffset(2, 0)), 12);
    float money = 0;
    // The money travels as the raw bytes of a float, so it is copied out as such; Int would give
    // its bit pattern.
    std::memcpy(&money, &t->bytes[164], 4);
    EXPECT_EQ(money, 55.0f);
    EXPECT_EQ(t->Int(168), 7);
    // The offer stays on the executor's pending list, against which a later acceptance is checked.
    EXPECT_EQ(DiplomacyExecutorPendingCount(), 1);
}

TEST_F(DiplomacyExecutorTest, ARefusedRequestPostsNothing) {
    Deliver(ActionRequest(DIP_TRADE, 0, 3, 9)); // no such country
    Deliver(ActionRequest(DIP_TRADE, 0, 9, 3));
    EXPECT_TRUE(sent.empty());
    // A refusal must leave no trace in the sender either: the date for country 9 is still the
    // default one.
    EXPECT_EQ(GetCountryByIndex(3)->diplomaticDates[9], CDate());
    // Leaving an alliance of one member.
    CAlliance* alone = AddAlliance({3});
    Deliver(new CAllianceRequestEvent(187, kExecutor, 0, alone->GetId(), 3, 0));
    EXPECT_TRUE(sent.empty());
}

// --- alliances ------------------------------------------------------------------------------------

TEST_F(DiplomacyExecutorTest, InvitationIntoAOneMemberAllianceAddsAndRemovesTheOffer) {
    CAlliance* founded = AddAlliance({3});
    Deliver(new CAllianceEvent(188, kExecutor, 4, founded->GetId(), 3, today, 0, 0));
    EXPECT_EQ(SentIds(), (std::vector<int>{153, 206, 171, 172}));
    EXPECT_EQ(Find(206)->to, CObjectId(3, 4));
    // The mark is set on the inviting country's relation to the invited one, not the other way
    // round.
    EXPECT_EQ(RelationTableOf(3)->Get(4)->allianceRequestPending, 1);

    sent.clear();
    CAlliance* empty = AddAlliance({});
    Deliver(new CAllianceEvent(188, kExecutor, 4, empty->GetId(), 3, today, 0, 0));
    // With no member in the alliance no invitation reaches country 4 and no send date is posted;
    // only 172 goes out.
    EXPECT_EQ(SentIds(), (std::vector<int>{172}));
}

TEST_F(DiplomacyExecutorTest, JoiningAnAllianceBringsTheNewMemberIntoTheWar) {
    CAlliance* founded = AddAlliance({3});
    // Country 3 is both in the alliance and on the attacking side, and this is what draws the
    // joining country 4 into the war against 5.
    AddWar({3}, {5});
    Deliver(new CAllianceRequestEvent(186, kExecutor, 3, founded->GetId(), 4, 0));
    EXPECT_EQ(SentIds(), (std::vector<int>{204, 172, 180}));
    EXPECT_EQ(Find(180)->to, CObjectId(3, 4));
    EXPECT_EQ(Find(180)->Int(48), 5); // the opposing side's leader
}

TEST_F(DiplomacyExecutorTest, BreakingAnAllianceCarriesTheLeaversFlagToItsHandler) {
    // With the flag the leaver pays for the break; without it, it does not.
    for (uint8_t flag : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(flag));
        sent.clear();
        // Each round gets an alliance of its own, so the second does not depend on what the first
        // break left behind.
        CAlliance* alliance = AddAlliance({3, 4});
        Deliver(new CAllianceRequestEvent(185, kExecutor, 0, alliance->GetId(), 4, flag));
        const Sent* broken = Find(203);
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->to, CObjectId(3, 4));
        // Offset 32 names the leaver, and the byte at 36 must be the flag exactly as it was
        // requested.
        EXPECT_EQ(broken->Int(32), 4);
        EXPECT_EQ(broken->Byte(36), flag);
    }
}

// --- peace and war ------------------------------------------------------------------------------

TEST_F(DiplomacyExecutorTest, APeaceOfferBetweenTwoSingleCountriesClearsBothSideFlags) {
    CWar* war = AddWar({3}, {4});
    SPeaceOfferRecord rec;
    rec.country = 3;
    // The test picks the id of the offer itself, so that the answer further down can name the same
    // offer.
    rec.offer = CObjectId(4, 77);
    rec.war = war->GetId();
    rec.from = 3;
    rec.to = 4;
    // Both flags go in as 1 so that the zero bytes at 56 and 57 show that the executor cleared
    // them. With one country on each side neither can make a separate peace.
    rec.separateFrom = 1;
    rec.separateTo = 1;
    const SPeaceOfferPair pairs[] = {{15, 3}};
    Deliver(new CPeaceOfferEvent(194, kExecutor, rec, pairs));
    EXPECT_EQ(SentIds(), (std::vector<int>{212, 181, 153}));
    const Sent& offer = *Find(212);
    EXPECT_EQ(offer.Byte(56), 0);
    EXPECT_EQ(offer.Byte(57), 0);
    EXPECT_EQ(offer.Int(88), 15);
    EXPECT_EQ(Find(181)->to, CObjectId(3, 4));

    // Only the country it was made to answers it.
    sent.clear();
    Deliver(new CPeaceAnswerEvent(192, kExecutor, 3, rec.offer, 4));
    EXPECT_EQ(SentIds(), (std::vector<int>{210}));
}

TEST_F(DiplomacyExecutorTest, AWarDeclarationMarksThePendingWar) {
    Deliver(new CWarEvent(195, kExecutor, kNullId, kNullId, kNullId, 3, 4, 0));
    EXPECT_EQ(SentIds(), (std::vector<int>{153, 213}));
    // The mark is set on the host as soon as the declaration is posted, and while it stands the
    // same declaration is refused without even a send date.
    EXPECT_EQ(RelationTableOf(3)->Get(4)->warPending, 1);
    // A second declaration meanwhile is refused.
    sent.clear();
    Deliver(new CWarEvent(195, kExecutor, kNullId, kNullId, kNullId, 3, 4, 0));
    EXPECT_TRUE(sent.empty());
}

TEST_F(DiplomacyExecutorTest, AccessRequestsBecomeTheirExecuteMessages) {
    // The pairs are written out because no single offset links them: 222 becomes 231 and 226
    // becomes 235, each 9 higher, but 229 becomes 236, only 7 higher.
    struct Case {
        int request, execute;
        bool sendDate;
    } cases[] = {{222, 231, true}, {223, 232, false}, {224, 233, false},
                 {225, 234, true}, {226, 235, true},  {229, 236, true}};
    for (const Case& c : cases) {
        sent.clear();
        Deliver(new CAccessEvent(c.request, kExecutor, 4, 3, 0, 1));
        ASSERT_FALSE(sent.empty()) << c.request;
        EXPECT_EQ(sent[0].id, c.execute);
        EXPECT_EQ(sent[0].to, CObjectId(3, 4));
        // The execute message comes first, and a second message, the send date, follows only for
        // the requests marked so.
        EXPECT_EQ(sent.size(), c.sendDate ? 2u : 1u) << c.request;
    }
}

// --- releases --------------------------------------------------------------------------------------

TEST_F(DiplomacyExecutorTest, ReleasingNeedsANewNationAndItsProvinces) {
    CCountryTag& seven = GetCountryTagRecord(7);
    seven.releaseProvinces = {40, 41};
    Deliver(new CAccessEvent(237, kExecutor, 7, 3, 0, 0)); // owns none of them
    EXPECT_TRUE(sent.empty());
    // Owning one of the two release provinces is enough. Only the one really owned, 40, is then
    // listed in the message, at offset 36.
    FindProvince(40)->owner = GetCountryByIndex(3);
    FindProvince(40)->controller = GetCountryByIndex(3);
    Deliver(new CAccessEvent(237, kExecutor, 5, 3, 0, 0)); // exists
    EXPECT_TRUE(sent.empty());
    Deliver(new CAccessEvent(237, kExecutor, 7, 3, 0, 0));
    ASSERT_EQ(SentIds(), (std::vector<int>{145}));
    EXPECT_EQ(sent[0].Int(20), 7);
    EXPECT_EQ(sent[0].Int(24), 3);
    EXPECT_EQ(sent[0].Int(36), 40);
}

TEST_F(DiplomacyExecutorTest, ReleasingSendsTheNationsDivisionsServingElsewhereInUnitsOfTheirOwn) {
    // The release has to be carried out here and not just posted, because the checks below look at
    // who owns the units afterwards.
    InstallCommandHandlers();
    CCountry& q = C(3);
    q.cultures->Add(15); // the nation has no culture of its own set up: its primary is 0
    CCountry* other = &C(4);
    GetCountryTagRecord(7).releaseProvinces = {40};
    // Each province has its part: 40 goes to the new nation, 41 is where the armies stand, and 42
    // holds the harbour for the fleet.
    for (int id : {40, 41, 42}) {
        CProvince* p = FindProvince(id);
        p->SetOwner(&q);
        p->SetController(&q);
    }
    // Puts a division of the given culture into the unit and returns its id, not a pointer, so
    // that it can be looked up afresh after the release.
    auto division = [&](CUnit& unit, CDivision* d, int culture) {
        d->owner = &q;
        d->culture = culture;
        d->AssignNewId();
        unit.AddDivision(d);
        return d->GetId();
    };
    CArmy* army = q.CreateArmy(41, "A", today, nullptr, nullptr);
    const CObjectId national = division(*army, new CLandDivision, 0);
    // This one has the releasing country's accepted culture and sits in the same army as the
    // national one, so the release has to split the army.
    const CObjectId own = division(*army, new CLandDivision, 15);
    // A harbour of its own for the fleet, and for the nation's new one.
    struct Port {
        CProvince* at;
        // The harbour is removed in a destructor because a failed ASSERT returns from the test at
        // once and would skip any cleaning up written at its end.
        ~Port() {
            delete at->harbour;
            at->harbour = nullptr;
        }
    } port{FindProvince(42)};
    port.at->harbour = new CHarbourSprite(2, 0);
    CNavy* fleet = q.CreateNavy(42, "F", today, nullptr, nullptr);
    ASSERT_NE(fleet, nullptr);
    const CObjectId ship = division(*fleet, new CNavalDivision, 0);
    // This army is made at province 0 and not in one of the provinces set up above. Its division
    // has the nation's culture and still has to stay with the releasing country.
    CArmy* aboard = q.CreateArmy(0, "B", today, nullptr, nullptr);
    const CObjectId carried = division(*aboard, new CLandDivision, 0);
    // Another country's unit is not the releasing country's to give.
    CArmy* foreign = other->CreateArmy(41, "C", today, nullptr, nullptr);
    auto* theirs = new CLandDivision;
    theirs->owner = other;
    theirs->culture = 0;
    theirs->AssignNewId();
    foreign->AddDivision(theirs);

    Deliver(new CAccessEvent(237, kExecutor, 7, 3, 0, 0));
    CCountry* nation = GetCountryByIndex(7);
    ASSERT_NE(nation, nullptr);
    // Goes by the owner of the unit and not by the division's own owner field. A division that is
    // gone or in no unit gives null, so the comparison fails instead of crashing.
    auto ownerOf = [](const CObjectId& id) {
        const auto* d = dynamic_cast<const CDivision*>(CIdTable::FindById(id));
        const CUnit* u = d ? d->unit : nullptr;
        return u ? u->owner : nullptr;
    };
    EXPECT_EQ(ownerOf(national), nation);
    EXPECT_EQ(ownerOf(ship), nation);
    EXPECT_EQ(ownerOf(own), &q);
    EXPECT_EQ(ownerOf(carried), &q);
    EXPECT_EQ(ownerOf(theirs->GetId()), other);
    // Each leaves in a unit of its own, where it stood.
    const auto* moved = dynamic_cast<const CDivision*>(CIdTable::FindById(national));
    ASSERT_NE(moved->unit, army);
    EXPECT_EQ(moved->unit->province, 41);
    EXPECT_EQ(moved->unit->DivisionCount(), 1);
    // The army had two divisions, and only the one of the nation's culture has left it.
    EXPECT_EQ(army->DivisionCount(), 1);

    // No unit may outlive its country.
    DeleteAllUnits();
}

// --- requests from a peer --------------------------------------------------------------------------

TEST_F(DiplomacyExecutorTest, APeerSpeaksOnlyForItsOwnCountry) {
    // Annexing a third country without a war.
    Deliver(ActionRequest(DIP_ANNEX_NATION, 0, kClientCountry, 4), kClientPlayer);
    // Annexing in the name of another country.
    Deliver(ActionRequest(DIP_ANNEX_NATION, 0, 3, 4), kClientPlayer);
    // Access granted in the host's name.
    Deliver(new CAccessEvent(223, kExecutor, 4, kHostCountry, 0, 1), kClientPlayer);
    // An answer to an action that has none.
    Deliver(ActionRequest(DIP_GUARANTEE_INDEPENDENCE, 2, kClientCountry, 4), kClientPlayer);
    // A continent outside 0..5.
    Deliver(ActionRequest(DIP_DEMAND_STOP_COLONIALISM, 0, kClientCountry, 4, 6), kClientPlayer);
    EXPECT_TRUE(sent.empty());
    // Each of the five refused requests writes one line to the net log, so the count also shows
    // that none was dropped silently.
    EXPECT_EQ(log.size(), 5u);
    // Its own access request goes through.
    Deliver(new CAccessEvent(222, kExecutor, 4, kClientCountry, 0, 1), kClientPlayer);
    EXPECT_EQ(SentIds(), (std::vector<int>{231, 153}));
    // The host's own player speaks for anybody.
    sent.clear();
    Deliver(new CAccessEvent(223, kExecutor, 4, 5, 0, 1), kHostPlayer);
    EXPECT_EQ(SentIds(), (std::vector<int>{232}));
}

TEST_F(DiplomacyExecutorTest, AForgedTradeAcceptanceIsDropped) {
    CProvince* third = FindProvince(50);
    // The trade is sent by country 4 but promises a province of country 5, and no such offer was
    // passed on before.
    third->owner = GetCountryByIndex(5);
    CProvince* own = FindProvince(51);
    own->owner = GetCountryByIndex(4);
    SDiplomaticAction a;
    a.action = DIP_TRADE;
    a.answer = DIP_ANSWER_ACCEPTED;
    a.sender = 4;
    a.target = kClientCountry;
    a.items[0][0] = 50; // a third country's province to the client
    Deliver(new CDiplomaticActionEvent(117, kExecutor, a), kClientPlayer);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(log.size(), 1u);

    // An offer really passed on may be accepted, while its items still
    // belong to their givers.
    a.answer = DIP_ANSWER_REQUEST;
    a.items[0][0] = 51;
    // The offer is first delivered from this machine, which puts it on the pending list. Without
    // that there would be nothing for the client to accept.
    Deliver(new CDiplomaticActionEvent(117, kExecutor, a));
    sent.clear();
    a.answer = DIP_ANSWER_ACCEPTED;
    // The acceptance must match the pending offer in its terms. Dropping this one leaves the offer
    // pending, which is why the correct acceptance below still goes through.
    a.money = 1000.0f; // not what was offered
    Deliver(new CDiplomaticActionEvent(117, kExecutor, a), kClientPlayer);
    EXPECT_TRUE(sent.empty());
    a.money = 0.0f;
    Deliver(new CDiplomaticActionEvent(117, kExecutor, a), kClientPlayer);
    EXPECT_EQ(SentIds(), (std::vector<int>{117, 153}));
    // Once accepted, the offer is taken off the pending list.
    EXPECT_EQ(DiplomacyExecutorPendingCount(), 0);
}

TEST_F(DiplomacyExecutorTest, OnlyTheSimulationPostsASettlement) {
    CWar* war = AddWar({3}, {4});
    // The sides are right here, 3 attacking and 4 defending, so it is the sender alone that gets
    // the request refused. The same request from this machine passes below.
    Deliver(new CPeaceTreatyEvent(174, kExecutor, war->GetId(), 3, 4), kClientPlayer);
    EXPECT_TRUE(sent.empty());
    Deliver(new CPeaceTreatyEvent(174, kExecutor, war->GetId(), 4, 3));
    EXPECT_TRUE(sent.empty()); // the sides the wrong way round
    Deliver(new CPeaceTreatyEvent(174, kExecutor, war->GetId(), 3, 4));
    ASSERT_EQ(SentIds(), (std::vector<int>{175}));
    EXPECT_EQ(sent[0].Int(76), 3);
    EXPECT_EQ(sent[0].Int(80), 4);
}

TEST_F(DiplomacyExecutorTest, NothingWhereTheSimulationDoesNotRun) {
    MessageHooks().isSimulationAllowed = [] { return false; };
    // The request goes straight to OnMessage and not through Deliver, so the test keeps ownership
    // and frees it.
    std::unique_ptr<CZUEvent> request(ActionRequest(DIP_TRADE, 0, 3, 4));
    EXPECT_EQ(CDiplomacyExecutor::OnMessage(request.get()), 0);
    // Without the flush a message that was posted by mistake would stay queued, and the check
    // below would pass all the same.
    GetScheduler().FlushOutgoing();
    EXPECT_TRUE(sent.empty());
}

} // namespace

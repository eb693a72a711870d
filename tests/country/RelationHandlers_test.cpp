// Relation changes, access and guarantees, white peace, the end of a
// rebellion, vassal ties and the move of a country to another index.
#include "RevoltFixture.h"

#include <algorithm>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/Parser.h"
#include "country/RelationHandlers.h"
#include "military/Alliance.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "gfx/MapSprite.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/FlagSprite.h"

namespace {

using namespace revolt_test;

// Copies the list in order, so a test can compare all of it, positions included, with one vector.
std::vector<int> Members(const CList<int>& list) {
    std::vector<int> v;
    for (int x : list) v.push_back(x);
    return v;
}

CObjectId Cid(int i) {
    return CObjectId(kIdTypeCountry, i);
}

class RelationHandlersTest : public RevoltFixture {
protected:
    void SetUp() override {
        RevoltFixture::SetUp();
        // The base SetUp resets the country handlers, so these must be installed after it.
        InstallRelationHandlers();
    }
    // Country a's record toward b. The record is directional: Rel(1, 2) and Rel(2, 1) are separate
    // objects, and a handler may change one without the other.
    static CRelation& Rel(int a, int b) { return *RelationTableOf(a)->Get(b); }
    static void Send(CZUEvent* m) { ExecuteEvent(m); }
    // Builds a war by hand, without a declaration event. Members join each side in the order
    // given, which matters to the tests that check who leads.
    static CWar* AddWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* w = new CWar();
        w->AssignNewId();
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->AssignNewId();
            side->warSide = 1;
        }
        for (int a : attackers) w->attackers->members.AddTail(a);
        for (int d : defenders) w->defenders->members.AddTail(d);
        WorldWars().AddTail(w);
        // The atWar flags in the relation tables are derived from the list of wars, so they are
        // recomputed only once the war and its members are in place.
        RecomputeAllRelationFlags();
        return w;
    }
    bool Notice(const char* key) const { return shown.Shown(key); }
};

TEST_F(RelationHandlersTest, RelationChangesAreClampedAndSharedByBothSides) {
    // Each direction is set by hand because SetValue writes one record only.
    Rel(1, 2).SetValue(180.0f);
    Rel(2, 1).SetValue(180.0f);
    auto* m = new CCatalogueEvent(261, Cid(1));
    // The change sits at offset 20 and the other country at 32; the recipient is the first
    // country. 180 + 50 would be 230, so both records stop at 200.
    m->SetFloat(20, 50.0f);
    m->SetInt(32, 2);
    Send(m);
    EXPECT_EQ(Rel(1, 2).GetValue(), 200.0f);
    EXPECT_EQ(Rel(2, 1).GetValue(), 200.0f);
    // The lower bound works the same way: 200 - 450 would be -250 and becomes -200.
    ChangeRelationBothWays(C(2), 1, -450.0f);
    EXPECT_EQ(Rel(1, 2).GetValue(), -200.0f);
    EXPECT_EQ(Rel(2, 1).GetValue(), -200.0f);
    // A country that does not exist changes nothing.
    ChangeRelationBothWays(C(2), 9, 20.0f);
    EXPECT_EQ(Rel(2, 9).GetValue(), 0.0f);
}

TEST_F(RelationHandlersTest, AskingForAccessNeverDrivesInfluenceBelowZero) {
    C(2).influence = 0.5f;
    // Guards the premise of the test: with a cost of at least 1, an unclamped subtraction from 0.5
    // would end at -0.5 or less.
    ASSERT_GE(DiplomaticActionDiplomatCost(5, 0), 1);
    // The fourth argument is the country that asks, and it is the one that pays; the recipient,
    // country 1, is the one being asked.
    Send(new CAccessEvent(231, Cid(1), 1, 2, 0, 1));
    EXPECT_EQ(C(2).influence, 0.0f);
}

TEST_F(RelationHandlersTest, AccessFlagsChangeInTheRecordEachMessageNames) {
    // The fifth argument picks the kind of access: 0 is military, 1 is naval. 232 writes into the
    // recipient's record toward the other country.
    Send(new CAccessEvent(232, Cid(1), 1, 2, 0, 1));
    EXPECT_EQ(Rel(1, 2).militaryAccess, 1);
    Send(new CAccessEvent(232, Cid(1), 1, 2, 1, 1));
    EXPECT_EQ(Rel(1, 2).navalAccess, 1);
    // 233 changes no flag.
    Send(new CAccessEvent(233, Cid(1), 1, 2, 0, 1));
    EXPECT_EQ(Rel(1, 2).militaryAccess, 1);
    // 234: the canceller's record toward the recipient.
    Rel(2, 1).militaryAccess = 1;
    // Both directions hold the flag at this point, so the two checks show that only country 2's
    // record is cleared and country 1's stays.
    Send(new CAccessEvent(234, Cid(1), 1, 2, 0, 1));
    EXPECT_EQ(Rel(2, 1).militaryAccess, 0);
    EXPECT_EQ(Rel(1, 2).militaryAccess, 1);
    // 235: the recipient's record toward the revoker.
    Send(new CAccessEvent(235, Cid(1), 1, 2, 1, 1));
    EXPECT_EQ(Rel(1, 2).navalAccess, 0);
    EXPECT_EQ(Rel(1, 2).militaryAccess, 1);
    // 236: the guarantor's record carries today.
    Send(new CAccessEvent(236, Cid(1), 1, 2, 0, 1));
    EXPECT_EQ(Rel(2, 1).guaranteed, today);
}

TEST_F(RelationHandlersTest, WhitePeaceTellsThePlayerWhetherItTookPartAndEndsTheWar) {
    // Country 3 is the local player and defends in the first war only, so the two peaces must give
    // different notices.
    SetControllerKind(3, CONTROLLER_LOCAL_HUMAN);
    CWar* war = AddWar({1}, {2, 3});
    // This message carries no war id, so the handler finds no war and must leave the list alone.
    Send(new CCatalogueEvent(265, Cid(1)));
    EXPECT_EQ(WorldWars().GetCount(), 1); // the null war: nothing
    auto* m = new CCatalogueEvent(265, Cid(1));
    m->SetObjectId(20, war->GetId());
    Send(m);
    EXPECT_TRUE(Notice("WHITEPEACEUS"));
    EXPECT_TRUE(WorldWars().IsEmpty());
    // Ending the war must also refresh the derived flags, not just remove the war from the list.
    EXPECT_FALSE(Rel(1, 2).atWar);
    // Forgets the first notice, so that the next check can only be met by the second peace.
    shown.clear();
    CWar* other = AddWar({1}, {2});
    auto* m2 = new CCatalogueEvent(265, Cid(1));
    m2->SetObjectId(20, other->GetId());
    Send(m2);
    EXPECT_TRUE(Notice("WHITEPEACEOTHER"));
}

TEST_F(RelationHandlersTest, ABrokenRebellionGivesTheProvincesBackAndCalmsTheirPops) {
    CProvince* p = Province(10, &C(1), &Rebels());
    // Owned by country 1 but held by country 2, not by the rebels, so the end of the rebellion
    // must not hand it back.
    CProvince* kept = Province(11, &C(1), &C(2));
    // Militancy 9 and consciousness 8 both come down to 5, while the quiet pop's 3 and 4 stay: 5
    // is a ceiling, not a value given to everyone.
    CPop* angry = AddPop(p, 7, 0.5f, 9.0f);
    angry->SetConsciousness(8.0f);
    CPop* quiet = AddPop(p, 7, 0.5f, 3.0f);
    quiet->SetConsciousness(4.0f);
    angry->SetRaisedUnit(CObjectId(5297, 8));
    // The broken country's tie to its master must be gone after the message as well.
    RelationTableOf(1)->SetSatelliteMaster(3);
    Send(new CSimpleEvent(219, Cid(1)));
    EXPECT_TRUE(angry->rebelUnit.IsNull());
    EXPECT_EQ(p->controller, &C(1));
    EXPECT_EQ(kept->controller, &C(2));
    EXPECT_EQ(angry->militancy, 5.0f);
    EXPECT_EQ(angry->consciousness, 5.0f);
    EXPECT_EQ(quiet->militancy, 3.0f);
    EXPECT_EQ(quiet->consciousness, 4.0f);
    EXPECT_EQ(RelationTableOf(1)->GetSatelliteMaster(), 0);
}

// (The manpower message 93 is among the effect handlers and tested there.)
TEST_F(RelationHandlersTest, NationalProvinces) {
    // The second 12 and the 0 are not added, which leaves 12 and 13. As a number is listed once, a
    // single removal below is enough to clear it.
    for (int id : {12, 12, 0, 13}) Send(new CValueEvent(253, Cid(1), id));
    EXPECT_EQ(C(1).nationalProvinces.GetCount(), 2);
    Send(new CValueEvent(254, Cid(1), 12));
    EXPECT_FALSE(C(1).nationalProvinces.Contains(12));
}

TEST_F(RelationHandlersTest, VassalTiesEnd) {
    // The tie is stored in the vassal's table and names the master. The matching control flag also
    // lies with the vassal, indexed by the master.
    RelationTableOf(2)->SetSatelliteMaster(1);
    RelationTableOf(3)->SetDominionMaster(1);
    C(2).militaryControlGiven[1] = true;
    // 437 and 438 go to the master and carry the vassal as their value: 437 ends a satellite tie,
    // 438 a dominion tie.
    Send(new CValueEvent(437, Cid(1), 2));
    EXPECT_EQ(RelationTableOf(2)->GetSatelliteMaster(), 0);
    EXPECT_FALSE(C(2).militaryControlGiven[1]);
    Send(new CValueEvent(438, Cid(1), 3));
    EXPECT_EQ(RelationTableOf(3)->GetDominionMaster(), 0);
    RelationTableOf(4)->SetSatelliteMaster(1);
    // Control is given to country 3, which is not the master. 435 goes to the vassal itself and
    // clears this flag too, not just the one for its master.
    C(4).militaryControlGiven[3] = true;
    Send(new CSimpleEvent(435, Cid(4)));
    EXPECT_EQ(RelationTableOf(4)->GetSatelliteMaster(), 0);
    EXPECT_FALSE(C(4).militaryControlGiven[3]);
}

// ---- 238 ---------------------------------------------------------------------------------

CZUEvent* ChangeTag(int country, int to, uint8_t flag = 0) {
    // The recipient is the country that moves; the new index is at offset 20 and the flag byte at
    // 24.
    auto* m = new CCatalogueEvent(238, Cid(country));
    m->SetInt(20, to);
    m->SetByte(24, flag);
    return m;
}

TEST_F(RelationHandlersTest, ACountryAtWarKeepsItsWarAndItsLeadUnderTheNewIndex) {
    // Country 1 stands first in one war and second in the other, so the test can see that the new
    // index takes over the exact place in each list.
    CWar* led = AddWar({1, 3}, {2});
    CWar* joined = AddWar({4, 1}, {3});
    // Points are kept in rows by country index, so the row itself has to move from 1 to 7.
    led->attackerPoints.records[1].points[2] = 40;
    Rel(2, 1).SetValue(-80.0f);
    // With no owner or controller, this province is in no country's list; its claim can be found
    // only by looking at the provinces themselves.
    CProvince* claimed = Province(20, nullptr, nullptr);
    claimed->SetClaimant(1);
    Send(ChangeTag(1, 7));
    ASSERT_EQ(GetCountryByIndex(1), nullptr);
    CCountry* moved = GetCountryByIndex(7);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetIndex(), 7);
    EXPECT_EQ(moved->GetId(), Cid(7));
    const std::vector<int> led1 = Members(led->attackers->members);
    EXPECT_EQ(led1, (std::vector<int>{7, 3}));
    const std::vector<int> joined1 = Members(joined->attackers->members);
    EXPECT_EQ(joined1, (std::vector<int>{4, 7}));
    EXPECT_EQ(led->attackerPoints.records[7].points[2], 40);
    EXPECT_EQ(Rel(2, 7).GetValue(), -80.0f);
    // A record repeats the index it stands for, and that copy must agree with its new slot.
    EXPECT_EQ(Rel(2, 7).countryIndex, 7);
    EXPECT_EQ(claimed->claimant, 7);
    EXPECT_TRUE(RelationTableOf(7)->IsAtWarFlag(2));
    // Its shield is the new tag's.
    ASSERT_NE(moved->flagSpritePair, nullptr);
    EXPECT_EQ(moved->flagSpritePair->first->GetImage()->cacheName, GetShieldBitmapName(7));
}

// What lies outside the world model follows too: the session's players and
// the year-end report (through the country services), and the scenario's
// selectable nation of the old slot.
TEST_F(RelationHandlersTest, TheScenarioNationAndThePlayersFollowTheNewIndex) {
    std::vector<std::pair<int, int>> moves;
    // The callback holds a reference to a local vector, so it is removed before the test ends.
    CountryServices().countryIndexMoved = [&moves](int from, int to) { moves.emplace_back(from, to); };
    auto* header = new CScenarioInfo;
    // The text starts inside the header's block, hence one closing brace more than it opens.
    const std::string body = std::string(GetCountryTagById(1)) + " = { desc = \"one\" } }";
    CParser parser("header.txt", body.data(), body.size());
    ASSERT_EQ(header->Read(parser), 0);
    ReplaceScenarioHeader(header);
    ASSERT_TRUE(ScenarioHeader().HasNation(1));
    Send(ChangeTag(1, 7));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 7}}));
    EXPECT_FALSE(ScenarioHeader().HasNation(1));
    ASSERT_TRUE(ScenarioHeader().HasNation(7));
    EXPECT_EQ(ScenarioHeader().GetNation(7)->description, "one");
    // A refused change moves nobody.
    Send(ChangeTag(7, 2));
    EXPECT_EQ(moves.size(), 1u);
    CountryServices().countryIndexMoved = nullptr;
    DeleteScenarioHeader();
}

TEST_F(RelationHandlersTest, ATagChangeOntoAnOccupiedOrInvalidSlotIsRefused) {
    // 2 belongs to another country and 1 is the country's own slot, which counts as occupied too;
    // the other values must be refused without touching the country.
    for (int to : {2, 1, -1, 297, 5000}) {
        Send(ChangeTag(1, to));
        EXPECT_EQ(GetCountryByIndex(1), &C(1)) << to;
        EXPECT_EQ(C(1).GetIndex(), 1) << to;
    }
    EXPECT_EQ(GetCountryByIndex(2)->GetIndex(), 2);
}

TEST_F(RelationHandlersTest, WaitingMessagesFollowTheCountryToItsNewIndex) {
    // The pointer is kept to show that the same object moves to slot 9, rather than a new one
    // being made there.
    CCountry* c = &C(1);
    // The two messages name country 1 in different places: this one in its payload at offset 24,
    // the next as its recipient.
    QueueEvent(new CAccessEvent(231, Cid(2), 2, 1, 0, 1));
    QueueEvent(new CValueEvent(93, Cid(1), 5));
    Send(ChangeTag(1, 9));
    ASSERT_EQ(GetCountryByIndex(9), c);
    std::vector<CZUEvent*> pending;
    GetScheduler().ForEachPending([&](CZUEvent* m) { pending.push_back(m); });
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->GetInt(20), 2);
    EXPECT_EQ(pending[0]->GetInt(24), 9);
    EXPECT_EQ(pending[1]->GetRecipient(), Cid(9));
}

// The dated heap is walked too: a relation change due later, and the
// country's next random event, which names it as the event messages do.
TEST_F(RelationHandlersTest, DatedMessagesAndDueEventsFollowTheCountryToItsNewIndex) {
    const CDate later(1, 6, 1837);
    auto dueEvent = [](int country) {
        // The session receives this message, so the country appears only as an object id at offset
        // 28; changing recipients alone would miss it.
        auto* m = new CCatalogueEvent(144, kSessionReceiverExecId, 0, 40);
        m->SetObjectId(20, CObjectId(kIdTypeEvent, 5001));
        m->SetObjectId(28, Cid(country));
        return m;
    };
    auto* relation = new CCatalogueEvent(261, Cid(1), 0, 36);
    relation->SetInt(32, 3);
    ScheduleEvent(relation, later);
    ScheduleEvent(dueEvent(1), later);
    ScheduleEvent(dueEvent(2), later);
    // All three must still be waiting when the index changes, or the checks below would prove
    // nothing.
    ASSERT_EQ(GetScheduler().GetHeapCount(), 3);
    Send(ChangeTag(1, 9));
    std::vector<CObjectId> recipients, eventCountries;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == 261) recipients.push_back(m->GetRecipient());
        if (m->GetId() == 144) eventCountries.push_back(m->GetObjectId(28));
    });
    EXPECT_EQ(recipients, (std::vector<CObjectId>{Cid(9)}));
    ASSERT_EQ(eventCountries.size(), 2u);
    // Only the moved country's event changes; another country's stays.
    EXPECT_EQ(std::count(eventCountries.begin(), eventCountries.end(), Cid(9)), 1);
    EXPECT_EQ(std::count(eventCountries.begin(), eventCountries.end(), Cid(2)), 1);
    EXPECT_EQ(std::count(eventCountries.begin(), eventCountries.end(), Cid(1)), 0);
}

TEST(ReaddressPendingMessage, ListedFieldsChangeAndCountedListsStayInsideTheMessage) {
    CPayloadEvent relation(261, CObjectId(kIdTypeCountry, 4), 36);
    // For 261 the recipient and the numbers at 28 and 32 are countries. Offset 20 holds the same 4
    // but must stay, since fields are chosen by message id and offset, not by value.
    relation.SetInt(28, 4);
    relation.SetInt(32, 4);
    relation.SetInt(20, 4); // the delta's bytes are not a country
    ReaddressPendingMessage(relation, 4, 8);
    EXPECT_EQ(relation.GetRecipient(), CObjectId(kIdTypeCountry, 8));
    EXPECT_EQ(relation.GetInt(28), 8);
    EXPECT_EQ(relation.GetInt(32), 8);
    EXPECT_EQ(relation.GetInt(20), 4);

    // A count of 50 in a message with room for two: only those two change.
    CPayloadEvent list(110, CObjectId(kIdTypeCountry, 1), 36);
    // The count is at 24 and the entries start at 28, so 36 bytes hold (36 - 28) / 4 = 2 of them.
    // The walk must stop at the payload's end, whatever the count says.
    list.SetU16(24, 50);
    list.SetInt(28, 4);
    list.SetInt(32, 4);
    ReaddressPendingMessage(list, 4, 8);
    EXPECT_EQ(list.GetInt(28), 8);
    EXPECT_EQ(list.GetInt(32), 8);
    EXPECT_EQ(list.GetPayloadSize(), 36);

    // No country fields are listed for 300, so a matching number in its payload is left as it is.
    CPayloadEvent unlisted(300, CObjectId(kIdTypeCountry, 2), 28);
    unlisted.SetInt(20, 4);
    ReaddressPendingMessage(unlisted, 4, 8);
    EXPECT_EQ(unlisted.GetInt(20), 4);
}

} // namespace

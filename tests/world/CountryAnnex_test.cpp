// One country annexing another: provinces, units, leaders, pools, ties and
// pending messages, and the annexed country leaving the game safely.
#include "military/UnitFixture.h"

#include "core/OwningList.h"
#include "military/Alliance.h"
#include "military/Leader.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "support/ShownMessages.h"
#include "world/CountryServices.h"

#include <vector>

namespace {

// An id the countries do not claim (the game end), so the broadcast goes on.
constexpr int kUnclaimedId = 74;

// A country that annexes itself when it is offered that message and then
// goes on with its own handler, as a country that finds itself without
// provinces in its day step would.
struct SelfAnnexingCountry : CCountry {
    using CCountry::CCountry;
    // Counts the moment the memory is really given back, which is later than the moment the
    // country leaves the game; the last test of these tells the two apart.
    ~SelfAnnexingCountry() override { ++destroyed; }
    int HandleEvent(CZUEvent* m) override {
        if (m->GetId() != kUnclaimedId) return CCountry::HandleEvent(m);
        // The country retires while its own member function is still running, so the lines below
        // hold only as long as Annex() leaves the freeing to a later step.
        Annex(GetIndex(), false);
        seenAfter = tag; // still this country's own memory
        ++offered;
        // Not taking the message lets the broadcast move on to the next country, so every
        // self-annexing country gets its turn.
        return kEventNotTaken;
    }
    std::string seenAfter;
    // The counters are shared by all instances and outlive a single test, so a test must set them
    // to zero before it uses them.
    static inline int destroyed = 0;
    static inline int offered = 0;
};

// Marks one direction only: x's record of y. A mutual tie takes a second call with the arguments
// swapped.
void SetSide(CCountry* x, CCountry* y) {
    x->GetRelationTable()->Get(y->GetIndex())->sameWarSide = 1;
}

// Gives each test the same cast: country 5 is annexed, 6 annexes and 7 looks on, with provinces 1
// to 8 and ocean province 20. A test hands out provinces, units and ties, calls Annex() on b,
// checks what changed at once, and then calls Run() to let the deferred work happen.
class CountryAnnexTest : public UnitWorldTest {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        UnitWorldTest::SetUp();
        shown.clear();
        // A fresh service table drops hooks left by an earlier test. Those hooks capture that
        // test's locals by reference and must not be called after it has ended.
        CountryServices() = SCountryServices();
        for (int id = 1; id <= 8; ++id) Prov(id);
        Prov(20, kTopologyOcean);
        a = Country(5);    // annexed
        b = Country(6);    // annexer
        c = Country(7);    // a third country
        // High enough not to cut the manpower sum of 10 + 30 = 40 that the inheritance test
        // expects.
        b->manpowerCap = 1e6f;
    }
    // Moves the units of the remaining countries to the inherited list first, then frees retired
    // countries, then resets the hooks, and only at the end lets the base class take the world
    // down.
    void TearDown() override {
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* k = GetCountryByIndex(i)) {
                // Units made through CreateArmy() and CreateNavy() may not be in the inherited
                // list yet. The search keeps a unit that is already there from being entered
                // twice.
                for (CUnit* u : k->units)
                    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
                k->units.RemoveAll();
            }
        // A test that stops at a failed ASSERT never reaches its Run(), so retired countries can
        // still be waiting here.
        FreeRetiredCountries();
        CountryServices() = SCountryServices();
        // Takes back the factory registered by the self-annexing test, which would otherwise go on
        // building such countries for later tests.
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        UnitWorldTest::TearDown();
    }
    // Owner and controller are set together, so the province does not count as occupied. Tests
    // that need an occupier change the controller afterwards.
    void Give(int id, CCountry* k) {
        GetProvince(id)->SetOwner(k);
        GetProvince(id)->SetController(k);
    }
    CArmy* Army(CCountry* k, int province) {
        return k->CreateArmy(province, "army", today, nullptr, nullptr);
    }
    CNavy* Fleet(CCountry* k, int province) {
        return k->CreateNavy(province, "fleet", today, nullptr, nullptr);
    }
    // Puts the alliance in the world's list and nowhere else. The members' relation records are
    // not marked, so whatever the annexation does about it comes from that list.
    static CAlliance* Alliance(std::initializer_list<int> members) {
        auto* al = new CAlliance;
        al->Init();
        al->AssignNewId();
        for (int m : members) al->members.AddTail(m);
        WorldAlliances().AddTail(al);
        return al;
    }
    // Carries out the scheduler's due work. After an annexation this is the point where the
    // retired country is freed: the retired count goes from 1 to 0.
    static int Run() { return GetScheduler().RunDue(); }
    CCountry* a = nullptr;
    CCountry* b = nullptr;
    CCountry* c = nullptr;
};

TEST_F(CountryAnnexTest, AnnexingTheRebelsChangesNothing) {
    CCountry* rebels = Country(kCountryRebels);
    // Gives the rebels something to lose, so the unchanged owner shows that the call was refused
    // and not that there was nothing to take.
    Give(1, rebels);
    b->Annex(kCountryRebels, false);
    EXPECT_EQ(GetCountryByIndex(kCountryRebels), rebels);
    EXPECT_EQ(GetProvince(1)->owner, rebels);
    EXPECT_EQ(b->prestige, 0.0f);
    EXPECT_EQ(b->badboy, 0.0f);
}

// Four provinces bring 20 prestige from a primitive country and 120 from any other, while badboy
// is 4 both times, so the primitive flag bears on prestige alone.
TEST_F(CountryAnnexTest, PrestigeAndInfamyByProvinces) {
    struct Case {
        bool primitive;
        float prestige;
    };
    for (const Case& k : std::vector<Case>{{true, 20.0f}, {false, 120.0f}}) {
        SCOPED_TRACE(k.primitive);
        // The first pass removes country 5 from the game, so the second needs a new one. The
        // fixture's pointer a is stale by then, which is why the loop keeps its own.
        CCountry* annexed = Country(5);
        annexed->primitive = k.primitive;
        for (int id : {1, 2, 3, 4}) Give(id, annexed);
        b->prestige = 0.0f;
        b->badboy = 0.0f;
        b->Annex(5, false);
        EXPECT_FLOAT_EQ(b->prestige, k.prestige);
        EXPECT_FLOAT_EQ(b->badboy, 4.0f);
        EXPECT_EQ(GetCountryByIndex(5), nullptr);
        for (int id : {1, 2, 3, 4}) {
            EXPECT_EQ(GetProvince(id)->owner, b) << id;
            EXPECT_EQ(GetProvince(id)->controller, b) << id;
        }
        Run();
        // The annexer is used again in the next pass, so the provinces go back to having no owner
        // before they are handed to the new country 5.
        for (int id : {1, 2, 3, 4}) GetProvince(id)->TransferTo(nullptr);
    }
}

// Four provinces of one country go three ways: 1 and 4 to the annexer, 2 to the country
// controlling it, and 3 to the ally that lists it as national, although the ally does not control
// it.
TEST_F(CountryAnnexTest, ProvincesGoToOccupiersAndToAlliesHoldingThemAsNational) {
    for (int id : {1, 2, 3, 4}) Give(id, a);
    a->capital = 1;
    CCountry* ally = Country(8);
    SetSide(b, ally);
    SetSide(ally, b);
    // 2 is occupied by a third country not allied with the annexer.
    GetProvince(2)->SetController(c);
    // 3 is national to the annexer's ally.
    ally->nationalProvinces.AddTail(3);
    // The annexed country does not own province 5 but only claims it. The claim passes to country
    // 6 without any change of owner.
    GetProvince(5)->claimant = 5;
    b->Annex(5, false);
    EXPECT_EQ(GetProvince(1)->owner, b);
    EXPECT_EQ(GetProvince(2)->owner, c);
    EXPECT_EQ(GetProvince(2)->controller, c);
    EXPECT_EQ(GetProvince(3)->owner, ally);
    EXPECT_EQ(GetProvince(3)->controller, ally);
    EXPECT_EQ(GetProvince(4)->owner, b);
    EXPECT_EQ(GetProvince(5)->claimant, 6);
    Run();
}

TEST_F(CountryAnnexTest, ConquestHandsFleetsToAnAllyAndDeletesArmiesWithTheCountry) {
    Give(1, a);
    // This alliance is what makes country 7 the receiver of the fleet; without an ally the
    // expected owner below would not hold.
    Alliance({5, 7});
    CArmy* army = Army(a, 1);
    // Copied while the army exists, because after Run() the pointer may no longer be followed and
    // only a lookup by id can show that the army is gone.
    const CObjectId armyId = army->GetId();
    CNavy* fleet = Fleet(a, 20);
    CLeader* general = new CLeader;
    general->SetId(CObjectId(4712, 90));
    a->leaderTable->AddTail(general);
    // Work left over from creating the units is done first, so the counts taken next change
    // through the annexation alone.
    Run();
    const int liveUnits = LiveUnitCount();
    const int liveLeaders = CLeader::LiveCount();
    const int outgoing = GetScheduler().GetOutgoingCount();

    b->Annex(5, false);
    EXPECT_EQ(fleet->owner, c);
    EXPECT_TRUE(c->units.Contains(fleet));
    // The army is off the map as soon as Annex() returns, though its memory goes only with the
    // country. The province's unit list may be null, so that is tested before the search.
    EXPECT_FALSE(GetProvince(1)->units && GetProvince(1)->units->Contains(army));
    EXPECT_EQ(CLeader::LiveCount(), liveLeaders - 1);
    // Every machine annexes: nothing is sent on for the others to run again.
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), outgoing);
    EXPECT_EQ(RetiredCountryCount(), 1);
    Run();
    EXPECT_EQ(RetiredCountryCount(), 0);
    EXPECT_EQ(LiveUnitCount(), liveUnits - 1); // the army went with its country
    EXPECT_EQ(CIdTable::FindById(armyId), nullptr);
}

// The second argument of Annex() separates inheritance from conquest. With true, the army stays
// alive and changes owner like the fleet, and the pools are added up: 10 + 30 manpower and 1 + 4
// leadership.
TEST_F(CountryAnnexTest, InheritanceHandsUnitsAndPoolsOver) {
    Give(1, a);
    Give(2, a);
    CArmy* army = Army(a, 1);
    CNavy* fleet = Fleet(a, 20);
    a->manpower = 30.0f;
    a->leadership = 4.0f;
    b->manpower = 10.0f;
    b->leadership = 1.0f;
    CLeader* general = new CLeader;
    general->SetId(CObjectId(4712, 91));
    army->AssignLeaderById(general->GetId());
    Run();
    b->Annex(5, true);
    EXPECT_EQ(army->owner, b);
    EXPECT_EQ(fleet->owner, b);
    EXPECT_TRUE(b->units.Contains(army));
    EXPECT_TRUE(b->units.Contains(fleet));
    EXPECT_EQ(army->assignedLeader, nullptr);
    EXPECT_FLOAT_EQ(b->manpower, 40.0f);
    EXPECT_FLOAT_EQ(b->leadership, 5.0f);
    EXPECT_EQ(GetProvince(1)->owner, b);
    // Inherited land is dated three years back from today instead of starting at today's date.
    EXPECT_EQ(GetProvince(1)->nationalism, CDate(today.day, today.month, today.year - 3));
    const int live = LiveUnitCount();
    Run();
    // Freeing the old country must not take the handed-over units along. In the conquest test the
    // same step lowers the count by one.
    EXPECT_EQ(LiveUnitCount(), live);
}

TEST_F(CountryAnnexTest, TiesToTheAnnexedCountryAreSettled) {
    Give(1, a);
    CAlliance* exception = Alliance({6, 7});
    exception->exception = 5;
    std::vector<CObjectId> dissolved;
    // This hook only notes the id and leaves the alliance in the world's list, so withA can still
    // be read after the annexation.
    CountryServices().postDestroyAlliance = [&](CCountry&, const CObjectId& id, int) { dissolved.push_back(id); };
    CAlliance* withA = Alliance({5, 7});
    auto* treaty = new CTreaty; // generic, between 7 and 5
    treaty->Init(TREATY_GENERIC);
    treaty->firstCountry = 7;
    treaty->secondCountry = 5;
    WorldTreaties().AddTail(treaty);
    auto* war = new CWar;
    war->attackers = new CAlliance;
    war->defenders = new CAlliance;
    // The two sides of the war are alliance objects as well, but they are not in the world's
    // alliance list, so only withA is expected among the dissolved.
    war->attackers->warSide = war->defenders->warSide = 1;
    war->attackers->members.AddTail(5);
    war->defenders->members.AddTail(7);
    WorldWars().AddTail(war);
    c->GetRelationTable()->SetSatelliteMaster(5);
    c->GetRelationTable()->Get(5)->guaranteed = today;

    b->Annex(5, false);
    EXPECT_EQ(exception->exception, 0);
    EXPECT_EQ(dissolved, std::vector<CObjectId>{withA->GetId()});
    EXPECT_TRUE(WorldWars().IsEmpty());
    // The treaty naming it is gone; the war's other side made peace with it.
    std::vector<int> kinds;
    for (CTreaty* t : WorldTreaties())
        if (t->IsBetween(7, 5)) kinds.push_back(t->kind);
    EXPECT_EQ(kinds, std::vector<int>{TREATY_PEACE});
    EXPECT_EQ(c->GetRelationTable()->GetSatelliteMaster(), 0);
    EXPECT_EQ(c->GetRelationTable()->Get(5)->guaranteed, CDate());
    Run();
}

// Where the simulation runs, the request to leave is carried out at once and
// takes the alliance out of the world's list while the annexation goes on.
TEST_F(CountryAnnexTest, AllianceRequestsCarriedOutAtOnceLeaveTheRestSettled) {
    CAlliance* first = Alliance({5, 7});
    CAlliance* second = Alliance({6, 5});
    // Placed behind the two alliances that vanish, so its exception is cleared only if the walk
    // survives the removals and still reaches the end of the list.
    CAlliance* exception = Alliance({6, 7});
    exception->exception = 5;
    // The ids are copied beforehand because the hook below deletes the alliances they belong to.
    const std::vector<CObjectId> members{first->GetId(), second->GetId()};
    std::vector<CObjectId> dissolved;
    CountryServices().postDestroyAlliance = [&](CCountry&, const CObjectId& id, int) {
        dissolved.push_back(id);
        for (CAlliance* alliance : WorldAlliances())
            if (alliance->GetId() == id) {
                // The alliance is unlinked before it is deleted, and the loop is left at once
                // because its position stood on the removed entry.
                WorldAlliances().Remove(alliance);
                delete alliance;
                break;
            }
    };
    b->Annex(5, false);
    // Each alliance is asked for once and in list order, even though the first is already gone
    // when the second is reached.
    EXPECT_EQ(dissolved, members);
    EXPECT_EQ(exception->exception, 0);
    ASSERT_EQ(WorldAlliances().GetCount(), 1);
    Run();
}

TEST_F(CountryAnnexTest, AClientPostsNoAllianceRequest) {
    // Without the right to simulate, the same alliance that leads to a request elsewhere must lead
    // to none.
    MessageHooks().isSimulationAllowed = [] { return false; };
    Alliance({5, 7});
    int posted = 0;
    CountryServices().postDestroyAlliance = [&](CCountry&, const CObjectId&, int) { ++posted; };
    b->Annex(5, false);
    EXPECT_EQ(posted, 0);
    Run();
}

TEST_F(CountryAnnexTest, PendingMessagesToTheAnnexedCountryGoNowhere) {
    auto* toA = new CCatalogueEvent(261, CObjectId(kIdTypeCountry, 5));
    // Addressed to country 7, but the object id stored under 20 is country 5. Naming the annexed
    // country is enough for the message to lose its recipient.
    auto* namingA = new CCatalogueEvent(158, CObjectId(kIdTypeCountry, 7), 0, 28);
    namingA->SetObjectId(20, CObjectId(kIdTypeCountry, 5));
    auto* toC = new CCatalogueEvent(261, CObjectId(kIdTypeCountry, 7));
    ScheduleEvent(toA, CDate(0, 3, 1850));
    ScheduleEvent(namingA, CDate(0, 4, 1850));
    QueueEvent(toC);
    b->Annex(5, false);
    // Read before Run(), since a queued message may not outlive its delivery. The two messages
    // concerning country 5 have lost their recipient, while the one for country 7 keeps its own.
    EXPECT_EQ(toA->GetRecipient(), kNullId);
    EXPECT_EQ(namingA->GetRecipient(), kNullId);
    EXPECT_EQ(toC->GetRecipient(), CObjectId(kIdTypeCountry, 7));
    Run();
}

TEST_F(CountryAnnexTest, TheLocalPlayersCountryEndsTheGameAndStays) {
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    Give(1, a);
    auto* pending = new CCatalogueEvent(261, CObjectId(kIdTypeCountry, 5));
    QueueEvent(pending);
    std::vector<int> winners;
    // Stands in for the player's country and records the number carried by message 75, which is
    // the annexer's index, here 6.
    MessageHooks().playerCountry = [&](CZUEvent* m) {
        if (m->GetId() == 75) winners.push_back(m->GetInt(20));
        return kEventTaken;
    };
    b->Annex(5, false);
    EXPECT_EQ(winners, std::vector<int>{6});
    // The player's country is marked dead but neither leaves the country table nor retires, and
    // its waiting message stays addressed to it.
    EXPECT_EQ(GetCountryByIndex(5), a);
    EXPECT_TRUE(a->dead);
    EXPECT_EQ(RetiredCountryCount(), 0);
    EXPECT_EQ(pending->GetRecipient(), CObjectId(kIdTypeCountry, 5));
    Run();
}

TEST_F(CountryAnnexTest, ACountryLeavingInsideAWalkOfTheCountryListIsFreedLater) {
    SelfAnnexingCountry::destroyed = 0;
    SelfAnnexingCountry::offered = 0;
    // Must come before the Create() calls so that they build this type, on which the cast further
    // down depends. Countries 5, 6 and 7 were made in SetUp() and are therefore not counted.
    RegisterCountryFactory(CountryClass::Computer, [](int i) -> CCountry* { return new SelfAnnexingCountry(i); });
    CCountry* first = CCountry::Create(40);
    CCountry::Create(41);
    CCountry::Create(42);
    auto* m = new CCatalogueEvent(kUnclaimedId, CObjectId(kIdTypeCountry, -1));
    // Zero means that no country took the message, so the walk went through the whole list
    // although countries were leaving it on the way.
    EXPECT_EQ(GetCountryReceiverList().Broadcast(m), 0);
    delete m;
    // Every one was offered the message and each left the game...
    EXPECT_EQ(SelfAnnexingCountry::offered, 3);
    // Reading first here is valid only because the country has retired but has not been freed.
    EXPECT_EQ(static_cast<SelfAnnexingCountry*>(first)->seenAfter, first->GetTag());
    for (int i : {40, 41, 42}) EXPECT_EQ(GetCountryByIndex(i), nullptr);
    EXPECT_FALSE(GetCountryReceiverList().Contains(first));
    // ...but is freed only once the walk and the handlers are done.
    EXPECT_EQ(SelfAnnexingCountry::destroyed, 0);
    Run();
    EXPECT_EQ(SelfAnnexingCountry::destroyed, 3);
}

} // namespace

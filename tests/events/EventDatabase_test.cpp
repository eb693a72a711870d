// The event database and the game events on the trigger tests' small world:
// filing and scheduling, the random chains, the invention roll, firing and
// choosing, the checks of the fire and choice messages, the replay and the
// descriptions of effect commands.
#include "TriggerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/EventClasses.h"
#include "core/Random.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "country/RelationHandlers.h"
#include "country/WarPeace.h"
#include "events/CommandRules.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "military/UnitTypes.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Party.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// Event statements written as text go into the database through ReadEvents, and their results are
// read back from two places: the fire messages waiting in the scheduler, through DueMessages, and
// the fields of the events and countries. a is country 2 and b is country 3. The database, the
// scheduler, the hooks and the random generator are reached through global calls, so a test
// empties the queue or seeds the generator just before the step it measures, and puts back the
// hooks it has set.
class EventDatabaseTest : public TriggerTest {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        TriggerTest::SetUp();
        db = GetEventDatabase();
        a = Named(2, "Alpha");
        b = Named(3, "Beta");
        // Drops whatever was shown while the world was being set up, so that a check for
        // shown.empty() speaks only of the test's own steps.
        shown.clear();
    }
    void TearDown() override {
        // The text database is one shared instance. Texts a test inserts, such as EVENTNAME42,
        // would otherwise still be found by the next test.
        CTextDb::Unload();
        TriggerTest::TearDown();
    }

    // Reads event statements; the text is kept for the test's lifetime.
    void ReadEvents(const std::string& text) {
        // Each text has its own allocation, so a later call that makes the vector grow does not
        // move the characters the parser was pointed at.
        texts.push_back(std::make_unique<std::string>(text));
        const std::string& kept = *texts.back();
        CParser parser("events.txt", kept.data(), kept.size());
        db->ReadFrom(parser);
    }
    // The due messages 144 waiting for the database: {event, country, days from today}.
    struct Due {
        int event, country, days;
    };
    std::vector<Due> DueMessages() const {
        std::vector<Due> out;
        // Days are counted from the fixture's today, so a message due tomorrow has days 1. The
        // country is the id carried in the message, which is -1 for an event that names no
        // country.
        for (CZUEvent* m : Pending(kEventFireMessage))
            out.push_back({m->GetObjectId(kEventIdOffset).id, m->GetObjectId(kEventCountryOffset).id,
                           m->GetDueDate().DayCount() - today.DayCount()});
        return out;
    }
    // Reseeds the shared generator and uses up one draw. A caller that wants the code under test
    // to see this same draw must seed again with the same value afterwards.
    static int FirstDraw(uint32_t seed) {
        SeedGameRandom(seed);
        return GameRandom();
    }
    // A seed whose first draw mod m is r.
    static uint32_t SeedFor(int m, int r) {
        // The search has no upper end, so r must lie in 0 to m - 1; with any other r it would
        // never return. It leaves the generator one draw past the seed it found, which is why
        // callers pass the result to SeedGameRandom again.
        for (uint32_t s = 1;; ++s)
            if (FirstDraw(s) % m == r) return s;
    }
    // Gives away the ids first to first + count - 1. With first 100 and count 5 these are
    // provinces 100 to 104.
    void OwnProvinces(CCountry& c, int first, int count) {
        for (int id = first; id < first + count; ++id) Prov(id).SetOwner(&c);
    }

    CEventDatabase* db = nullptr;
    CCountry* a = nullptr;
    CCountry* b = nullptr;
};

TEST_F(EventDatabaseTest, DatedEventsAreScheduledUntilTheirEndDate) {
    // today is 1850-01-01 (day 0, month 0).
    ReadEvents("event = { id = 1 country = ENG date = { year = 1849 } }"  // past, no window: never
               "event = { id = 2 country = ENG date = { year = 1850 } }"  // today: never
               "event = { id = 3 country = ENG date = { year = 1851 } }"  // a year ahead
               "event = { id = 4 country = ENG date = { year = 1849 } deathdate = { year = 1852 } }"
               "event = { id = 5 date = { year = 1851 } }");              // no country: the local player
    const std::vector<Due> due = DueMessages();
    ASSERT_EQ(due.size(), 3u);
    std::map<int, Due> byId;
    // Keyed by event id, so the checks below do not depend on the order in which the scheduler
    // holds the messages.
    for (const Due& d : due) byId[d.event] = d;
    EXPECT_EQ(byId.count(1) + byId.count(2), 0u);
    // The game's year has 360 days: from the first day of 1850 to the first day of 1851 is 360,
    // not 365.
    EXPECT_EQ(byId[3].days, 360);
    EXPECT_EQ(byId[4].days, 1); // tomorrow
    EXPECT_EQ(byId[5].country, -1);
}

TEST_F(EventDatabaseTest, AFileIsReadOnceAGame) {
    // A save names included files beside their includer; loading it must not
    // file their events twice.
    halbrent::test::TempDir dir;
    dir.write("Events/more.txt", "event = { id = 41 random = yes } event = { id = 42 random = yes }");
    const std::string path = (dir / "Events/more.txt").string();
    db->Read(path);
    ASSERT_EQ(db->GetEvents().size(), 2u);
    // The second read repeats the path exactly, and the third differs only in the case of its E
    // letters. Both must be recognised as the file already read, leaving two events and one name
    // in the list, in the spelling first used.
    std::string other = path;
    std::replace(other.begin(), other.end(), 'E', 'e');
    db->Read(path);
    db->Read(other);
    EXPECT_EQ(db->GetEvents().size(), 2u);
    EXPECT_EQ(db->GetFileNames(), std::vector<std::string>{path});
}

TEST_F(EventDatabaseTest, HappenedDatedEventsAreNotScheduledAgain) {
    // The history must hold the event before the text is read, because reading is what schedules
    // dated events. The same date without the history entry gives a message 360 days ahead, as the
    // scheduling test above shows.
    db->GetHistoryList().Append(CObjectId(kIdTypeEvent, 3));
    ReadEvents("event = { id = 3 country = ENG date = { year = 1851 } }");
    EXPECT_TRUE(DueMessages().empty());
}

TEST_F(EventDatabaseTest, AFailingDatedEventIsRetriedUntilItsDeathDate) {
    ReadEvents("event = { id = 7 country = ENG offset = 4 date = { year = 1849 } "
               "deathdate = { year = 1851 } trigger = { exists = FRA } }"
               "event = { id = 8 country = ENG date = { year = 1849 month = december day = 29 } "
               "trigger = { exists = FRA } }");
    // Reading has already queued event 7, whose date is past but whose death date is ahead. The
    // queue is emptied so that what is found afterwards comes from OnDueEvent alone.
    GetScheduler().Clear();
    for (int id : {7, 8}) {
        CCatalogueEvent m(kEventFireMessage, kSessionReceiverExecId);
        m.SetObjectId(kEventIdOffset, CObjectId(kIdTypeEvent, id));
        m.SetObjectId(kEventCountryOffset, a->GetId());
        db->OnDueEvent(&m);
    }
    const std::vector<Due> due = DueMessages();
    ASSERT_EQ(due.size(), 1u); // 8 has no death date: dropped at its first failure
    EXPECT_EQ(due[0].event, 7);
    EXPECT_EQ(due[0].days, 5); // offset + 1
}

TEST_F(EventDatabaseTest, RandomDueDatesFollowTheProvinceCount) {
    ReadEvents("event = { id = 30 random = yes }");
    struct Case {
        int provinces, low, high;
    };
    // Between 5 and 20 provinces the wait becomes shorter; from 20 to 25 it stays the same, so
    // owning more provinces stops helping at 20 or earlier.
    for (const Case& c : {Case{5, 450, 948}, Case{20, 150, 348}, Case{25, 150, 348}}) {
        SCOPED_TRACE(c.provinces);
        OwnProvinces(*a, 100, c.provinces);
        int low = 1 << 30, high = 0;
        for (uint32_t seed = 1; seed < 400; ++seed) {
            // One call queues one message. Without clearing, the messages of earlier seeds would
            // pile up and the count of one would fail at the second seed.
            GetScheduler().Clear();
            SeedGameRandom(seed);
            db->ScheduleRandomEvent(a->GetIndex());
            const std::vector<Due> due = DueMessages();
            ASSERT_EQ(due.size(), 1u);
            low = std::min(low, due[0].days);
            high = std::max(high, due[0].days);
        }
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // The bounds alone would also accept a constant date. For 5 provinces the dates found must
        // span more than 249 days, for 20 or 25 more than 99, which shows that the draw really
        // moves them.
        EXPECT_GT(high - low, (c.high - c.low) / 2);
        // The provinces go back to nobody, so the next case's count does not depend on the order
        // or size of the cases before it.
        for (int id = 100; id < 100 + c.provinces; ++id) Prov(id).SetOwner(nullptr);
    }
}

TEST_F(EventDatabaseTest, RandomChainsNeedATableAndEndAfterAHundredPicks) {
    db->ScheduleRandomEvent(a->GetIndex()); // empty table
    EXPECT_TRUE(DueMessages().empty());
    ReadEvents("event = { id = 31 random = yes trigger = { exists = FRA } }");
    SeedGameRandom(5);
    // The only event in the table has a trigger that fails here, so every pick is rejected and the
    // chain can end only by its limit.
    db->ScheduleRandomEvent(a->GetIndex());
    EXPECT_TRUE(DueMessages().empty());
    // 101 picks were drawn and the chain ended.
    SeedGameRandom(5);
    // Equal generator states mean an equal number of draws: each rejected pick costs one draw, the
    // chain gives up after the 101st, and no further draw is made for a date. A change in the
    // number of draws would shift every later random result of a seeded game.
    for (int i = 0; i < 101; ++i) GameRandom();
    const uint32_t expected = GetGameRandomState();
    SeedGameRandom(5);
    db->ScheduleRandomEvent(a->GetIndex());
    EXPECT_EQ(GetGameRandomState(), expected);
}

TEST_F(EventDatabaseTest, TheInventionRollWinsOnElevenOfFiveThousandDraws) {
    ReadEvents("event = { id = 1500 invention = yes }");
    // w = 1 + 9 (pops) + 0 (100 inventions known) + 0 = 10.
    a->literacy = 0.0f;
    a->prestige = 0.0f;
    a->popSizeByType[4] = 9.0f;
    // These ids belong to no event read here; the entries serve only to bring the number of known
    // inventions to 100, which makes that part of w zero.
    for (int i = 0; i < 100; ++i) a->inventions.AddTail(CObjectId(kIdTypeEvent, 2000 + i));
    for (int r : {0, 10, 11}) {
        SCOPED_TRACE(r);
        // A win marks the event as happened and files it with the country. Both are undone before
        // each draw, or the win at r = 0 would keep r = 10 from winning. With w = 10 the draws 0
        // to 10 win, eleven in all, and 11 is the first to lose.
        FindGameEvent(1500)->happened = false;
        a->inventions.Remove(CObjectId(kIdTypeEvent, 1500));
        SeedGameRandom(SeedFor(5000, r));
        db->RollInvention(a->GetIndex());
        EXPECT_EQ(a->inventions.Contains(CObjectId(kIdTypeEvent, 1500)), r <= 10);
    }
}

TEST_F(EventDatabaseTest, AnInventionAboveAThousandIsChosenBeforeScoredOnes) {
    ReadEvents("event = { id = 101 invention = yes date = { year = 1800 } }"
               "event = { id = 1001 invention = yes date = { year = 1840 } }");
    a->prestige = 500.0f; // w = 1 + 0 + 25 + 50
    // w is 76 here, so a draw of 3 wins the roll and only the choice between the two inventions is
    // left open. One roll gives one invention: 1001 is added and 101 is not.
    SeedGameRandom(SeedFor(5000, 3));
    db->RollInvention(a->GetIndex());
    EXPECT_TRUE(a->inventions.Contains(CObjectId(kIdTypeEvent, 1001)));
    EXPECT_FALSE(a->inventions.Contains(CObjectId(kIdTypeEvent, 101)));
}

// The lookup the invention roll makes for each invention: a game event, one
// of a class made from it, and no other object filed under an event id.
TEST_F(EventDatabaseTest, FindGameEventAnswersGameEventsOnly) {
    struct CDerivedEvent : CGameEvent {
        int extra = 0;
    };
    struct COtherObject : CTypedIdentified {};
    CGameEvent plain;
    plain.SetEventId(7001);
    CDerivedEvent derived;
    derived.SetEventId(7002);
    COtherObject other;
    // This object has the id type of an event without being one. The lookup must therefore check
    // the class of what it finds and not just the id; 7003 answers null just as 7004 does, which
    // nothing was filed under.
    other.SetId(CObjectId(kIdTypeEvent, 7003));
    const struct {
        int id;
        CGameEvent* expected;
    } cases[] = {
        {7001, &plain},
        {7002, &derived},
        {7003, nullptr},
        {7004, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGameEvent(c.id), c.expected) << c.id;
}

TEST_F(EventDatabaseTest, SleepingEventsNeverFireAndDoNotCountAsOccurred) {
    ReadEvents("event = { id = 40 country = ENG date = { year = 1851 } }"
               "event = { id = 41 action_a = { command = { type = sleepevent which = 40 } } }");
    FindGameEvent(41)->currentCountry = a;
    // The sleepevent command is carried out at once on this machine, with no message to wait for,
    // so the flag can be checked on the next line.
    ApplyLocalCommands(FindGameEvent(41)->actions[0], *a);
    EXPECT_TRUE(FindGameEvent(40)->sleeping);
    EXPECT_FALSE(db->HasEventOccurred(40));
    EXPECT_FALSE(Holds("event = 40", a));
    CCatalogueEvent m(kEventFireMessage, kSessionReceiverExecId);
    m.SetObjectId(kEventIdOffset, CObjectId(kIdTypeEvent, 40));
    m.SetObjectId(kEventCountryOffset, a->GetId());
    // Event 40 was queued for 1851 when it was read. With that message gone, an empty queue at the
    // end shows that the due event was dropped and not put off to a later day.
    GetScheduler().Clear();
    db->OnDueEvent(&m);
    EXPECT_FALSE(FindGameEvent(40)->happened);
    EXPECT_TRUE(DueMessages().empty());
}

TEST_F(EventDatabaseTest, TextsFallBackToTheEventsKeys) {
    CTextDb::Instance().Insert("EVENTNAME42", new std::string("The Name"));
    CTextDb::Instance().Insert("EVENTDESC42", new std::string("Dear %t, news"));
    CTextDb::Instance().Insert("EVENTACT42B", new std::string("Second"));
    GameEventHooks().formOfAddress = [] { return std::string("Sire"); };
    // The first action brings its own name and the second has none, so only the second falls back
    // to the key made from the event id and the action letter. The %t in the description is filled
    // from the form of address hook.
    ReadEvents("event = { id = 42 action_a = { name = \"Own\" } }");
    CGameEvent& e = *FindGameEvent(42);
    e.PrepareTexts();
    EXPECT_EQ(std::string(e.GetName()), "The Name");
    EXPECT_EQ(e.GetDescription(), "Dear Sire, news");
    EXPECT_EQ(e.GetActionText(0), "Own");
    EXPECT_EQ(e.GetActionText(1), "Second");
    ResetGameEventHooks();
}

TEST_F(EventDatabaseTest, AnAiEventOfTheLocalPlayerTakesAWithoutWindowOrLogLine) {
    SetControllerKind(a->GetIndex(), CONTROLLER_LOCAL_HUMAN);
    bool opened = false;
    GameEventHooks().openWindow = [&](CGameEvent&) { opened = true; };
    ReadEvents("event = { id = 43 name = AI_EVENT action_a = { command = { type = treasury value = 5 } } "
               "action_b = { command = { type = treasury value = 7 } } }");
    CGameEvent& e = *FindGameEvent(43);
    db->ForceEvent(a->GetIndex(), 43);
    EXPECT_TRUE(e.happened);
    EXPECT_FALSE(opened);
    // Forcing the event leaves it marked as happened with a choice still queued. Delivering the
    // queued message carries out the choice, which clears both the mark and the list of awaited
    // choices.
    GetScheduler().RunDue(); // the queued choice
    EXPECT_FALSE(e.happened);
    EXPECT_TRUE(e.pendingChoices.empty());
    EXPECT_TRUE(shown.empty());
    SetControllerKind(a->GetIndex(), CONTROLLER_COMPUTER);
    // The window hook holds a reference to the local variable opened, so it must be gone before
    // this function returns.
    ResetGameEventHooks();
}

TEST_F(EventDatabaseTest, TheComputersChoiceFollowsTheChances) {
    struct Case {
        const char* name;
        int chances[4];
        bool filled[4];
        // draw -> choice, over the draw's range
        int (*expected)(int draw);
        int range;
    };
    // The chances are laid end to end and the draw falls into one of them: with 50/30/20/0 a draw
    // of 79 gives the second choice and 80 the third. An empty list does not lose its share. With
    // 10/0/0/0 the draws 10 to 99 give the empty fourth, and in the last case 85 to 89 still give
    // the empty second.
    const Case cases[] = {
        {"A 0, the rest empty", {0, 0, 0, 0}, {true, false, false, false}, [](int) { return 0; }, 85},
        {"50/30/20/0", {50, 30, 20, 0}, {true, true, true, false},
         [](int r) { return r < 50 ? 0 : r < 80 ? 1 : 2; }, 100},
        {"10/0/0/0 picks an empty D", {10, 0, 0, 0}, {true, false, false, false},
         [](int r) { return r < 10 ? 0 : 3; }, 100},
        {"A 0 with C filled keeps B's range", {0, 0, 0, 0}, {true, false, true, false},
         [](int e) { return e < 85 ? 0 : e < 90 ? 1 : 2; }, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameEvent e;
        for (int i = 0; i < 4; ++i) {
            e.actions[i].SetAiChance(c.chances[i]);
            // A default command is enough to make the list count as filled; its content plays no
            // part in the choice.
            if (c.filled[i]) e.actions[i].Append(std::make_unique<CCommand>());
        }
        for (uint32_t seed = 1; seed < 300; ++seed) {
            const int draw = FirstDraw(seed) % c.range;
            // FirstDraw has already used up the draw, so the generator is seeded again to let
            // ComputerChoice meet the same number that the expected choice was worked out from.
            SeedGameRandom(seed);
            EXPECT_EQ(e.ComputerChoice(), c.expected(draw)) << "draw " << draw;
            EXPECT_EQ(GetGameRandomState(), (SeedGameRandom(seed), GameRandom(), GetGameRandomState()));
        }
    }
}

TEST_F(EventDatabaseTest, NothingFiresForTheRebels) {
    // Nobody chooses for the rebels' pseudo-country: a firing for it would
    // keep its event from every other country for ever.
    CCountry* rebels = Named(kCountryRebels, "Rebels");
    SetControllerKind(kCountryRebels, CONTROLLER_REBELS);
    Prov(9).SetOwner(rebels);
    ReadEvents("event = { id = 60 random = yes }"
               "event = { id = 61 province = 9 date = { year = 1851 } deathdate = { year = 1853 } }"
               "event = { id = 62 invention = yes date = { year = 1800 } }"
               "event = { id = 63 campaign = yes }");
    GetScheduler().Clear();
    db->ScheduleRandomEvent(kCountryRebels);
    EXPECT_TRUE(DueMessages().empty());
    a->prestige = 500.0f;
    for (uint32_t seed = 1; seed < 50; ++seed) {
        SeedGameRandom(seed);
        db->RollInvention(kCountryRebels);
        db->FireCampaignEvent(kCountryRebels);
    }
    db->ForceEvent(kCountryRebels, 60);
    db->TryFireEvent(kCountryRebels, 60);
    // Event 61 is left out because it takes another road: it is dated and tied to a province, and
    // is delivered as a due message further down.
    for (int id : {60, 62, 63}) {
        EXPECT_FALSE(FindGameEvent(id)->happened) << id;
        EXPECT_TRUE(FindGameEvent(id)->pendingChoices.empty()) << id;
    }
    EXPECT_TRUE(rebels->inventions.IsEmpty());
    // The dated event of a province the rebels hold waits for an owner.
    CCatalogueEvent m(kEventFireMessage, kSessionReceiverExecId);
    m.SetObjectId(kEventIdOffset, CObjectId(kIdTypeEvent, 61));
    // The message names a, but the event is tied to province 9, so the owner of that province
    // decides. As long as the rebels hold it the event does not fire, and since its death date in
    // 1853 is still ahead it is queued again for the next day.
    m.SetObjectId(kEventCountryOffset, a->GetId());
    db->OnDueEvent(&m);
    EXPECT_FALSE(FindGameEvent(61)->happened);
    const std::vector<Due> due = DueMessages();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].event, 61);
    EXPECT_EQ(due[0].days, 1);
    Prov(9).SetOwner(nullptr);
    SetControllerKind(kCountryRebels, CONTROLLER_COMPUTER);
}

TEST_F(EventDatabaseTest, ACampaignWithoutHomeProvincesUsesTheCapital) {
    ReadEvents("event = { id = 6001 campaign = yes }");
    a->capital = 77;
    CProvince& colony = Prov(12);
    colony.SetOwner(a);
    CState state;
    // The country's only province lies in a colonial state, so there is no home province to pick
    // and the campaign takes the capital's id, 77.
    state.colony = true;
    colony.state = &state;
    db->FireCampaignEvent(a->GetIndex());
    EXPECT_EQ(FindGameEvent(6001)->campaignProvince, 77);
    // The state is a local variable, so the province must let go of it before it is destroyed.
    colony.state = nullptr;
}

TEST_F(EventDatabaseTest, TheChoiceMessageIsCheckedBeforeAnythingChanges) {
    ReadEvents("event = { id = 44 action_a = { command = { type = treasury value = 5 } } }");
    CGameEvent& e = *FindGameEvent(44);
    SetControllerKind(a->GetIndex(), CONTROLLER_REMOTE_HUMAN); // nobody chooses here
    db->ForceEvent(a->GetIndex(), 44);
    ASSERT_TRUE(e.happened);
    struct Case {
        const char* name;
        int country, choice;
        bool taken;
    };
    // The order of the cases matters. The refused messages come first and must leave the awaited
    // choice in place for the fifth case. That one uses it up, so the sixth, with the same
    // content, finds no choice awaited. Choice 1 is accepted although the event fills only its
    // first action.
    for (const Case& c : {Case{"choice 4", 2, 4, false}, Case{"choice -1", 2, -1, false},
                          Case{"another country", 3, 0, false}, Case{"country 297", 297, 0, false},
                          Case{"the awaited choice", 2, 1, true}, Case{"the same choice twice", 2, 1, false}}) {
        SCOPED_TRACE(c.name);
        // A choice that is taken clears this mark, so it is set again before each case; afterwards
        // it shows whether the message was accepted.
        e.happened = true;
        CCatalogueEvent m(kEventChoiceMessage, e.GetId());
        m.SetObjectId(kEventIdOffset, e.GetId());
        m.SetObjectId(kEventCountryOffset, CObjectId(kIdTypeCountry, c.country));
        m.SetInt(kEventValueOffset, c.choice);
        e.HandleEvent(&m);
        EXPECT_EQ(e.happened, !c.taken);
    }
    SetControllerKind(a->GetIndex(), CONTROLLER_COMPUTER);
}

// An event forced again for a country before its choice awaits a choice for
// each firing: the player's two answers are both carried out, and the
// computer chooses for both firings; a third answer is refused.
TEST_F(EventDatabaseTest, AnEventFiredAgainBeforeItsChoiceAwaitsAChoiceForEachFiring) {
    ReadEvents("event = { id = 46 action_a = { command = { type = treasury value = 5 } } }");
    CGameEvent& e = *FindGameEvent(46);
    int chosen = 0;
    GameEventHooks().chosen = [&chosen](const CGameEvent&, const CCountry&, int) { ++chosen; };
    // Hands the choice straight to the event without the scheduler, as an answer from the
    // country's player would arrive.
    const auto choose = [&e, this] {
        CCatalogueEvent m(kEventChoiceMessage, e.GetId());
        m.SetObjectId(kEventIdOffset, e.GetId());
        m.SetObjectId(kEventCountryOffset, a->GetId());
        m.SetInt(kEventValueOffset, 0);
        e.HandleEvent(&m);
    };
    SetControllerKind(a->GetIndex(), CONTROLLER_REMOTE_HUMAN); // nobody chooses here
    db->ForceEvent(a->GetIndex(), 46);
    db->ForceEvent(a->GetIndex(), 46);
    // The list holds one entry for each firing, not one for each country, so country 2 stands in
    // it twice. Each accepted answer takes out one entry.
    EXPECT_EQ(e.pendingChoices, (std::vector<int>{a->GetIndex(), a->GetIndex()}));
    for (int answer = 1; answer <= 3; ++answer) {
        SCOPED_TRACE(answer);
        choose();
        EXPECT_EQ(chosen, std::min(answer, 2));
        EXPECT_EQ(e.pendingChoices.size(), size_t(answer < 2 ? 1 : 0));
    }

    chosen = 0;
    SetControllerKind(a->GetIndex(), CONTROLLER_COMPUTER);
    db->ForceEvent(a->GetIndex(), 46);
    db->ForceEvent(a->GetIndex(), 46);
    GetScheduler().RunDue(); // the queued choices
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(e.pendingChoices.empty());
    EXPECT_FALSE(e.happened);
    ResetGameEventHooks();
}

TEST_F(EventDatabaseTest, TheDueMarkTravelsWithTheFireMessage) {
    ReadEvents("event = { id = 45 country = ENG date = { year = 1851 } }");
    // A client carries out the host's fire message of a due firing.
    MessageHooks().isSimulationAllowed = [] { return false; };
    CCatalogueEvent m(kEventFireMessage, CObjectId(kIdTypeEvent, 45));
    m.SetObjectId(kEventIdOffset, CObjectId(kIdTypeEvent, 45));
    // The mark tells the event that this firing was a due one and belongs in the history. The
    // client never ran the due check itself, so it can learn this only from the message.
    m.SetI16(kEventMarkOffset, EVENT_MARK_HISTORY);
    m.SetObjectId(kEventCountryOffset, a->GetId());
    m.SetInt(kEventValueOffset, 99);
    FindGameEvent(45)->HandleEvent(&m);
    EXPECT_TRUE(db->HasEventOccurred(45));
    // The hook is global; left in place, it would keep later tests from running the simulation.
    MessageHooks().isSimulationAllowed = nullptr;
}

TEST_F(EventDatabaseTest, UnknownKeysAndFullTablesStopWithAReport) {
    // The counter is a running total, so only its growth during this read means anything.
    const int errors = GetCriticalErrorCount();
    ReadEvents("event = { id = 50 random = yes bogus = 3 } event = { id = 51 random = yes }");
    EXPECT_GT(GetCriticalErrorCount(), errors);
    // Event 50 is filed with the keys read before the unknown one, while event 51 behind it is
    // never reached.
    EXPECT_EQ(db->GetRandomTable().size(), 1u); // the rest of the file is not read
    ReadEvents("event = { id = 52 trigger = { exists = ENG } name = \"" + std::string(300, 'n') + "\" }");
    // A name of 300 characters is cut to 255 instead of being refused.
    EXPECT_EQ(std::string(FindGameEvent(52)->GetName()).size(), 255u);
}

// ---- replay -------------------------------------------------------------

TEST_F(EventDatabaseTest, ReplayChangesOnlyTheReplayedTypesAndSendsNothing) {
    CCommandList list;
    texts.push_back(std::make_unique<std::string>(
        "command = { type = treasury value = 50 } command = { type = tech_prestige value = 5 } "
        "command = { type = tax_eff value = 10 } command = { type = tax_eff value = 10 } }"));
    // The list reader starts inside an opened block and stops at its closing brace, which is why
    // the text ends with a brace that has no partner.
    CParser parser("list.txt", texts.back()->data(), texts.back()->size());
    ASSERT_EQ(list.Read(parser), 0);
    InstallCommandHandlers();
    const float cash = a->cash;
    const float tax = a->taxEff;
    PostCommandList(list, *a);
    GetScheduler().RunDue();
    EXPECT_EQ(a->cash, cash);
    // A tax_eff value of 10 stands for 0.1, and the two commands add up to 0.2. The cash stays as
    // it was because treasury is not among the replayed types.
    EXPECT_NEAR(a->taxEff, tax + 0.2f, 1e-5f);
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), 0);
    ResetCountryHandlers();
}

TEST_F(EventDatabaseTest, ReplayLeavesWarsAloneAndAppliesRelationsAndIdeologiesHereOnly) {
    auto* party = new CParty;
    party->SetTypeAndId(kIdTypeParty, 77);
    party->ideology = 1;
    party->economicPolicy = 2;
    GetPartyList().AddTail(party);
    CCountry* c = Named(12, "Gamma");
    CRelation* ac = a->GetRelationTable()->Get(12);
    CRelation* ab = a->GetRelationTable()->Get(b->GetIndex());
    ASSERT_TRUE(ac && ab);
    ab->atWar = 0;
    // b has been made a's satellite and its relation with a is the one watched for the command
    // with which = -2. The relation with country 12 is named directly and must move by 30 on both
    // sides.
    b->GetRelationTable()->SetSatelliteMaster(a->GetIndex());
    const float before = ac->GetValue();
    const float other = ab->GetValue();
    CCommandList list;
    texts.push_back(std::make_unique<std::string>(
        "command = { type = war which = 12 } command = { type = relation which = 12 value = 30 } "
        "command = { type = relation which = -2 value = 50 } "
        "command = { type = set_party_ideology which = 77 value = 4 } }"));
    CParser parser("list.txt", texts.back()->data(), texts.back()->size());
    ASSERT_EQ(list.Read(parser), 0);
    // The executor's own operations and the war handlers, as in a game.
    InstallCommandExecution();
    InstallCommandHandlers();
    InstallRelationHandlers();
    InstallWarHandlers();
    std::vector<int> sent;
    // Whoever receives a posting owns the message, so the watcher deletes it after noting its id.
    // It is set after the installs above, so that they cannot replace it.
    CommandPosting().broadcast = [&](CZUEvent* m) {
        sent.push_back(m->GetId());
        delete m;
    };
    CommandPosting().queueBroadcast = CommandPosting().broadcast;
    PostCommandList(list, *a);
    GetScheduler().RunDue();
    EXPECT_TRUE(sent.empty()); // nothing goes out through the executor's postings
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), 0);
    EXPECT_NEAR(ac->GetValue(), before + 30.0f, 1e-4f);
    EXPECT_NEAR(c->GetRelationTable()->Get(a->GetIndex())->GetValue(), before + 30.0f, 1e-4f);
    EXPECT_EQ(ab->GetValue(), other); // the group form is not expanded
    EXPECT_FALSE(ac->atWar);
    // The war command must leave no trace at all: neither a war nor one waiting to begin.
    EXPECT_EQ(ac->warPending, 0);
    EXPECT_EQ(party->ideology, 4);
    // The party started with two different values, so this shows that only the ideology was
    // overwritten.
    EXPECT_EQ(party->economicPolicy, 2);
    // The watcher holds a reference to the local list sent and must not outlive it.
    CommandPosting() = SCommandPosting();
    b->GetRelationTable()->SetSatelliteMaster(0);
    ResetCountryHandlers();
    ResetEffectHooks();
    ClearParties();
}

TEST_F(EventDatabaseTest, AnInheritedInventionRunsItsFirstActionListForTheCountry) {
    ReadEvents("event = { id = 1600 invention = yes"
               " action_a = { command = { type = tax_eff value = 10 } }"
               " action_b = { command = { type = tax_eff value = 40 } } }");
    InstallCommandExecution();
    InstallCommandHandlers();
    struct Case {
        CObjectId id;
        float gain;
    };
    // The first case gains 0.1, from the value 10 of the first action and not the 40 of the
    // second. An id without an event does nothing, and neither does number 1600 as a technology,
    // so the type of the id counts as well as its number.
    for (const Case& k : {Case{CObjectId(kIdTypeEvent, 1600), 0.1f}, Case{CObjectId(kIdTypeEvent, 1601), 0.0f},
                          Case{CObjectId(kIdTypeTechnology, 1600), 0.0f}}) {
        SCOPED_TRACE(k.id.id);
        // Read anew for each case, because the first one leaves its 0.1 in place for the others.
        const float tax = a->taxEff;
        const float other = b->taxEff;
        RunInheritedInvention(k.id, *a);
        GetScheduler().RunDue();
        EXPECT_NEAR(a->taxEff, tax + k.gain, 1e-5f);
        EXPECT_EQ(b->taxEff, other);
    }
    ResetCountryHandlers();
    ResetEffectHooks();
}

// ---- descriptions ---------------------------------------------------------

TEST_F(EventDatabaseTest, CommandsAreDescribedFromTheirKeys) {
    const char* const keys[][2] = {
        {"EE_CASH", "cash %s%d"},          {"EE_TAX_EFF", "tax %s%d"},
        {"EE_RELATION", "rel %s %s%d"},    {"EE_REL_GPS", "the great powers"},
        {"EE_MAX_ORG", "org"},             {"TE_NOW", "now"},
        {"EE_NO_EFFECT", "nothing"},       {"EE_TECH_PRESTIGE", "%d %s %n extra"},
    };
    for (const auto& k : keys) CTextDb::Instance().Insert(k[0], new std::string(k[1]));
    struct Case {
        const char* command;
        std::string expected;
    };
    // The number is shown whole: 0.4 becomes 0, and a zero carries no plus sign. Some commands
    // describe themselves as an empty text, and one without a description gives a fixed sentence.
    // In the last case only the %d is filled and the other marks stay as plain characters, so a
    // text is not used as a format string.
    const Case cases[] = {
        {"type = treasury value = 0.4", "cash 0"},
        {"type = treasury value = 3", "cash +3"},
        {"type = tax_eff value = 0.4", "tax 0"},
        {"type = relation which = -3 value = 5", "rel the great powers +5"},
        {"type = setflag which = x", ""},
        {"type = flagname which = fascist", ""},
        {"type = new_model which = infantry value = 2", "A Not-yet described Event Command"},
        {"type = tech_prestige value = 4", "4 %s %n extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        texts.push_back(std::make_unique<std::string>(std::string(c.command) + " }"));
        CParser parser("cmd.txt", texts.back()->data(), texts.back()->size());
        CCommand command;
        ASSERT_EQ(command.ParseCommandLine(parser), 0);
        EXPECT_EQ(DescribeCommand(command), c.expected);
    }

    // A unit-model stat on a division extra: the extra's short name, the
    // sign, the number with its percent sign and the when text.
    CTextDb::Instance().Insert("TE_ON_UPGRADE", new std::string("on upgrade"));
    // The short name and the keyword in the command below are both made from extra number 1; they
    // must agree for the name Eng to appear.
    CTextDb::Instance().Insert(ExtraTypeTextKey("SNAME_", 1).c_str(), new std::string("Eng"));
    for (const char* when : {"now", "on_upgrade"}) {
        SCOPED_TRACE(when);
        texts.push_back(std::make_unique<std::string>(std::string("type = max_organization which = ") +
                                                      DivisionExtraKeyword(1) + " value = 10 when = " + when +
                                                      " }"));
        CParser parser("cmd.txt", texts.back()->data(), texts.back()->size());
        CCommand command;
        ASSERT_EQ(command.ParseCommandLine(parser), 0);
        // Had the keyword not been read as a division extra, the description would take another
        // form, so the check stops here first.
        ASSERT_TRUE(command.IsExtra());
        EXPECT_EQ(DescribeCommand(command),
                  std::string("Eng: org +10(%) ") + (std::string(when) == "now" ? "now" : "on upgrade"));
    }
}

} // namespace

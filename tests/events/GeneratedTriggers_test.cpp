// The triggers of the generated event files on the full-size world: every
// one reads without a report, evaluates alike twice from one seed, and every
// keyword that can hold both holds and fails somewhere. Local and global
// flags, and the event history and sleeping lists, survive a save.
#include "session/SessionTestSupport.h"

#include <map>
#include <set>

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "core/Random.h"
#include "core/Seams.h"
#include "events/ConsoleLog.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "session/EventDatabaseHooks.h"
#include "world/CommandList.h"
#include "events/Trigger.h"
#include "world/FlagTable.h"
#include "world/Globals.h"

using namespace session_test;

namespace {

struct ReadEvent {
    int id = 0;
    std::unique_ptr<CAndTrigger> trigger;
};

// The scenario's event files (each includes its own).
const char* const kEventFiles[] = {"db\\events\\events.txt", "db\\events\\campaigns.txt"};

// The event blocks of an event file and the files it includes, as the event
// database will read them: each "trigger" block through the trigger reader.
void ReadEventFile(const std::string& path, std::vector<ReadEvent>& out, int depth) {
    ASSERT_LT(depth, 4);
    CParser p(path.c_str(), "r");
    ASSERT_TRUE(p.IsOpen()) << path;
    p.ReadToEnd([&]() -> int {
        if (p.Lhs().kind == KW_include) {
            ReadEventFile(p.Rhs().Text(), out, depth + 1);
            return 0;
        }
        if (p.Lhs().kind != KW_event || !p.RhsIsBlock()) return p.RhsIsBlock() ? p.SkipBlock() : 0;
        ReadEvent e;
        const int answer = p.ReadBlock([&]() -> int {
            if (p.Lhs().kind == KW_id) {
                e.id = p.Rhs().GetInt();
            } else if (p.Lhs().kind == KW_trigger && p.RhsIsBlock()) {
                int read = 0;
                e.trigger = ReadTrigger(p, e.id, &read);
                return read;
            } else if (p.RhsIsBlock()) {
                return p.SkipBlock();
            }
            return 0;
        });
        EXPECT_NE(e.trigger, nullptr) << "event " << e.id;
        if (e.trigger) out.push_back(std::move(e));
        return answer;
    });
}

std::vector<CCountry*> ExistingCountries() {
    std::vector<CCountry*> out;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) out.push_back(c);
    return out;
}

std::string FlagsText(const CFlagTable& table) {
    std::string s;
    table.ForEach([&](const FlagEntry& e) { s += e.name + "=" + std::to_string(e.value) + " "; });
    return s;
}

class GeneratedTriggersTest : public SessionTest {
protected:
    GeneratedTriggersTest() : SessionTest(halbrent::test::sampleWorld()) {}
    void SetUp() override {
        SessionTest::SetUp();
        ClearConsoleLines();
        // The game's event database holds the history the `event` condition asks.
        InstallEventDatabase();
    }
    void TearDown() override {
        ClearConsoleLines();
        SessionTest::TearDown();
        DeleteEventDatabase();
        ResetEventDatabaseHooks();
        ResetEffectHooks();
        Seams().executeEvent = nullptr;
    }

    std::vector<ReadEvent> ReadAllEvents() {
        std::vector<ReadEvent> events;
        for (const char* file : kEventFiles)
            ReadEventFile(file, events, 0);
        return events;
    }

    struct Pass {
        std::vector<char> answers;
        uint64_t lines = 0, hash = 0;
        std::string flags;
    };
    static Pass Evaluate(const std::vector<ReadEvent>& events,
                         const std::vector<CCountry*>& countries) {
        Pass pass;
        SeedGameRandom(1836);
        ClearConsoleLines();
        for (const ReadEvent& e : events)
            for (CCountry* c : countries)
                pass.answers.push_back(e.trigger->Evaluate(*c));
        pass.lines = ConsoleLineCount();
        pass.hash = ConsoleLinesHash();
        pass.flags = FlagsText(*Globals().GetGlobalFlags());
        for (CCountry* c : countries)
            pass.flags += "|" + FlagsText(AiPrefsOf(*c)->GetFlags());
        return pass;
    }

    std::string Save(const std::string& name) {
        CGame* game = GetGame();
        game->SetPath(name.c_str());
        game->RequestSave();
        game->ProcessPendingSaveLoad();
        EXPECT_TRUE(game->LastSaveSucceeded());
        return folder.dir.read(name);
    }
    void Load(const std::string& name) {
        CGame* game = GetGame();
        game->SetPath(name.c_str());
        game->RequestLoad();
        game->ProcessPendingSaveLoad();
    }
};

TEST_F(GeneratedTriggersTest, EveryTriggerReadsAndEvaluatesAlikeFromOneSeed) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    // The scores and rankings as the game start makes them.
    UpdateCountryRankings();
    const int errors = GetCriticalErrorCount();
    const std::vector<ReadEvent> events = ReadAllEvents();
    EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();
    EXPECT_GE(events.size(), 900u);
    const std::vector<CCountry*> countries = ExistingCountries();
    ASSERT_GT(countries.size(), 150u);

    // Twice from the same seed and the same flag tables.
    const CFlagTable globalBefore = *Globals().GetGlobalFlags();
    std::vector<CFlagTable> localBefore;
    for (CCountry* c : countries)
        localBefore.push_back(AiPrefsOf(*c)->GetFlags());
    const Pass first = Evaluate(events, countries);
    *Globals().GetGlobalFlags() = globalBefore;
    for (size_t i = 0; i < countries.size(); ++i)
        AiPrefsOf(*countries[i])->GetFlags() = localBefore[i];
    const Pass second = Evaluate(events, countries);
    EXPECT_TRUE(first.answers == second.answers);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.flags, second.flags);
    EXPECT_GT(first.lines, 0u);
    size_t held = 0;
    for (char a : first.answers)
        held += a != 0;
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, first.answers.size());

    // Every leaf of every trigger for every country: each keyword appears,
    // and each that can hold both holds and fails somewhere.
    std::map<int, std::pair<int, int>> tally; // keyword -> (holds, fails)
    std::set<int> nestedIn;                   // composites used below the root
    for (const ReadEvent& e : events) {
        for (int i = 0; i < e.trigger->GetCount(); ++i) {
            e.trigger->GetChild(i)->ForEachNode([&](const CTrigger& node) {
                const int k = node.GetKeyword();
                if (k == KW_and || k == KW_or || k == KW_not) {
                    nestedIn.insert(k);
                    return;
                }
                auto& t = tally[k];
                for (CCountry* c : countries)
                    (const_cast<CTrigger&>(node).Evaluate(*c) ? t.first : t.second)++;
            });
        }
    }
    EXPECT_EQ(nestedIn, (std::set<int>{KW_and, KW_or, KW_not}));
    const std::set<int> never = {KW_police_budget, KW_major, KW_leader_loyalty};
    for (int k : TriggerKeywords()) {
        if (k == KW_and || k == KW_or || k == KW_not) continue;
        SCOPED_TRACE(KeywordText(k));
        ASSERT_TRUE(tally.count(k));
        if (never.count(k)) {
            EXPECT_EQ(tally[k].first, 0);
        } else {
            EXPECT_GT(tally[k].first, 0);
            EXPECT_GT(tally[k].second, 0);
        }
    }
}

TEST_F(GeneratedTriggersTest, LocalAndGlobalFlagsSurviveASave) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    const std::vector<CCountry*> countries = ExistingCountries();
    ASSERT_GT(countries.size(), 10u);
    Globals().GetGlobalFlags()->Set("world_peace", 3);
    Globals().GetGlobalFlags()->IsAtLeast("world_tested", 1);
    AiPrefsOf(*countries[3])->GetFlags().Set("home_unrest", -7);
    AiPrefsOf(*countries[9])->GetFlags().Add("Home_Unrest", 32767);
    AiPrefsOf(*countries[9])->GetFlags().Add("home_unrest", 1);
    const int index3 = countries[3]->GetIndex(), index4 = countries[4]->GetIndex(),
              index9 = countries[9]->GetIndex();
    Save("flags.zug");
    Globals().GetGlobalFlags()->Set("world_peace", 0);
    Load("flags.zug");
    const CFlagTable& world = *Globals().GetGlobalFlags();
    ASSERT_NE(world.Find("world_peace"), nullptr);
    EXPECT_EQ(world.Find("world_peace")->value, 3);
    // A flag at 0 (here one that a test made) is not saved; it reads as 0.
    EXPECT_EQ(world.Find("world_tested"), nullptr);
    EXPECT_FALSE(Globals().GetGlobalFlags()->IsAtLeast("world_tested", 1));
    const CFlagTable& home3 = AiPrefsOf(*GetCountryByIndex(index3))->GetFlags();
    ASSERT_NE(home3.Find("home_unrest"), nullptr);
    EXPECT_EQ(home3.Find("home_unrest")->value, -7);
    const CFlagTable& home9 = AiPrefsOf(*GetCountryByIndex(index9))->GetFlags();
    ASSERT_NE(home9.Find("HOME_UNREST"), nullptr);
    EXPECT_EQ(home9.Find("home_unrest")->value, -32768);
    // A country whose flags nobody set keeps only those its preference
    // files gave it.
    EXPECT_EQ(AiPrefsOf(*GetCountryByIndex(index4))->GetFlags().Find("home_unrest"), nullptr);
}

// The due fire messages waiting for an event.
int DueFirings(int eventId) {
    int n = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == kEventFireMessage && m->GetObjectId(kEventIdOffset) == CObjectId(kIdTypeEvent, eventId))
            ++n;
    });
    return n;
}

TEST_F(GeneratedTriggersTest, HistoryAndSleepingListsSurviveASaveAndHappenedDatedEventsStayDone) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    CEventDatabase* db = GetEventDatabase();
    ASSERT_NE(db, nullptr);
    // Two dated events still waiting for their day, and one to put to sleep.
    std::vector<int> dated;
    int sleeper = 0;
    for (const auto& e : db->GetEvents()) {
        const bool isDated = !e->random && !e->invention && !e->campaign;
        if (isDated && !e->persistent && e->country > 0 && DueFirings(e->GetEventId()) == 1 && dated.size() < 2)
            dated.push_back(e->GetEventId());
        else if (e->random && sleeper == 0)
            sleeper = e->GetEventId();
    }
    ASSERT_EQ(dated.size(), 2u);
    ASSERT_NE(sleeper, 0);
    const int happened = dated[0], waiting = dated[1];
    db->MarkEventHappened(*FindGameEvent(happened));
    db->GetSleepingList().Append(CObjectId(kIdTypeEvent, sleeper));
    db->GetHistoryList().Append(CObjectId(kIdTypeEvent, sleeper));
    const int history = db->GetHistoryList().GetCount();
    Save("events.zug");

    Load("events.zug");
    db = GetEventDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetHistoryList().GetCount(), history);
    EXPECT_TRUE(db->GetHistoryList().Contains(CObjectId(kIdTypeEvent, happened)));
    EXPECT_TRUE(db->GetSleepingList().Contains(CObjectId(kIdTypeEvent, sleeper)));
    EXPECT_TRUE(db->HasEventOccurred(happened));
    EXPECT_FALSE(db->HasEventOccurred(sleeper));
    // The happened event is not scheduled again; the other one is.
    EXPECT_EQ(DueFirings(happened), 0);
    EXPECT_EQ(DueFirings(waiting), 1);
}

} // namespace

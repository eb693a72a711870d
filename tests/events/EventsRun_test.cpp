// Three game years of the full-size generated world with every country run
// by the computer, headless, twice from one seed: the scenario's event files
// are read, dated, random, invention and campaign events fire for many
// countries, every firing gets its choice the same day and its chosen list
// takes effect, no choice is left pending, and the two runs fire alike and
// end in the same save. One test: the long runs are made once.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/MessageHooks.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"

namespace {

enum Kind { kDated, kRandom, kInvention, kCampaign, kKinds };
const char* const kKindNames[kKinds] = {"dated", "random", "invention", "campaign"};

Kind KindOf(const CGameEvent& e) {
    return e.random ? kRandom : e.invention ? kInvention : e.campaign ? kCampaign : kDated;
}

// What the events did in one run, as this machine carried it out.
struct SEventTrace {
    std::vector<std::string>
        lines; // "fire event country" and "choose event country choice", in order
    std::set<int> countries[kKinds];
    long fires[kKinds] = {};
    long choices = 0;
    long pendingAtDayEnd = 0; // firings still waiting for their choice when a day ended
    int history = 0;
    int databaseEvents = 0;
};

class EventsRun : public ::testing::Test {
protected:
    void TearDown() override {
        ResetGameEventHooks();
        UninstallProgramHooks();
        ResetMessageHooks();
    }

    SEventTrace Run(long days) {
        SEventTrace trace;
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 1836;
        options.days = days;
        options.allComputer = true;
        options.report = nullptr;
        options.saveAtEnd = "events.zug";
        options.afterLoad = [&trace] {
            GameEventHooks().fired = [&trace](const CGameEvent& e, const CCountry& c) {
                const Kind kind = KindOf(e);
                ++trace.fires[kind];
                trace.countries[kind].insert(c.GetIndex());
                trace.lines.push_back("fire " + std::to_string(e.GetEventId()) + " " +
                                      std::to_string(c.GetIndex()));
            };
            GameEventHooks().chosen = [&trace](const CGameEvent& e, const CCountry& c, int choice) {
                ++trace.choices;
                trace.lines.push_back("choose " + std::to_string(e.GetEventId()) + " " +
                                      std::to_string(c.GetIndex()) + " " + std::to_string(choice));
            };
        };
        options.afterDay = [&trace] {
            CEventDatabase* db = GetEventDatabase();
            if (!db) return;
            for (const auto& e : db->GetEvents())
                trace.pendingAtDayEnd += static_cast<long>(e->pendingChoices.size());
            trace.history = db->GetHistoryList().GetCount();
            trace.databaseEvents = static_cast<int>(db->GetEvents().size());
        };
        SHeadlessRunResult result;
        EXPECT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_EQ(result.days, days);
        ResetGameEventHooks();
        ResetMessageHooks();
        return trace;
    }

    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// The firings without a choice after them, for the failure message.
std::string Unanswered(const SEventTrace& trace) {
    std::map<std::string, int> open;
    for (const std::string& line : trace.lines) {
        if (line.rfind("fire ", 0) == 0) {
            ++open[line.substr(5)];
        } else {
            const std::string key = line.substr(7, line.rfind(' ') - 7);
            if (--open[key] == 0) open.erase(key);
        }
    }
    std::string out;
    for (const auto& [key, n] : open)
        out += "event and country " + key + ": " + std::to_string(n) + " without a choice\n";
    return out;
}

// Disabled among the discovered cases: it runs as a test of its own with a
// longer time limit (tests/CMakeLists.txt).
TEST_F(EventsRun, DISABLED_ThreeYearsFireEveryKindAndRepeat) {
    constexpr long kDays = 3 * 360;
    const SEventTrace first = Run(kDays);
    if (HasFailure()) return;
    const std::string firstSave = folder.dir.read("events.zug");
    for (int k = 0; k < kKinds; ++k)
        std::printf("%s events: %ld firings for %zu countries\n", kKindNames[k], first.fires[k],
                    first.countries[k].size());
    std::printf("choices %ld, history %d, events read %d\n", first.choices, first.history,
                first.databaseEvents);

    EXPECT_GE(first.databaseEvents, 1000);
    // Dated, random, invention and campaign events fire for many countries.
    EXPECT_GE(first.countries[kDated].size(), 5u);
    EXPECT_GE(first.countries[kRandom].size(), 50u);
    EXPECT_GE(first.countries[kInvention].size(), 50u);
    EXPECT_GE(first.countries[kCampaign].size(), 20u);
    EXPECT_GT(first.history, 0);
    // Every firing got its choice on its day, and none is left waiting.
    long fires = 0;
    for (long f : first.fires)
        fires += f;
    EXPECT_EQ(first.choices, fires) << Unanswered(first);
    EXPECT_EQ(first.pendingAtDayEnd, 0) << Unanswered(first);

    // The same run again: the same firings, the same choices, the same save.
    const SEventTrace second = Run(kDays);
    EXPECT_TRUE(first.lines == second.lines) << "two runs from one seed fire differently";
    EXPECT_TRUE(folder.dir.read("events.zug") == firstSave)
        << "two runs from one seed end in different saves";
}

} // namespace

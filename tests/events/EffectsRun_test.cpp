// Every action list of the generated event files fired for a spread of the
// full-size world's countries, and every technology's effects applied to
// them, in a running headless game: each list resolved, checked and
// executed as one firing, its messages delivered by the game's own handlers
// over the next days, each one that goes to a country or to the game reaching
// a handler. Without them the game ends elsewhere; twice from one seed with
// them it ends in the same save.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "session/SessionTestSupport.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Technology.h"

namespace {

struct SActionList {
    int eventId = 0;
    std::unique_ptr<CCommandList> list;
};

// The action blocks of an event file and the files it includes, each read
// by the command list reader.
void ReadActionFile(const std::string& path, std::vector<SActionList>& out, int depth) {
    if (depth > 3) return;
    CParser p(path.c_str(), "r");
    if (!p.IsOpen()) return;
    p.ReadToEnd([&]() -> int {
        if (p.Lhs().kind == KW_include) {
            ReadActionFile(p.Rhs().Text(), out, depth + 1);
            return 0;
        }
        if (p.Lhs().kind != KW_event || !p.RhsIsBlock()) return p.RhsIsBlock() ? p.SkipBlock() : 0;
        int id = 0;
        return p.ReadBlock([&]() -> int {
            const int key = p.Lhs().kind;
            if (key == KW_id) id = p.Rhs().GetInt();
            if (key >= KW_action_a && key <= KW_action_d && p.RhsIsBlock()) {
                auto list = std::make_unique<CCommandList>();
                const int answer = list->Read(p);
                out.push_back({id, std::move(list)});
                return answer;
            }
            return p.RhsIsBlock() ? p.SkipBlock() : 0;
        });
    });
}

// What the firings did: the ids the lists posted to countries and to the
// running game, and the ids that reached a handler of the country simulation
// or the world state.
struct SFirings {
    long lists = 0, executed = 0, technologies = 0, messages = 0;
    std::set<int> posted;
    std::set<int> reached;
};

// The country simulation's handlers, watched: each installed slot notes the
// id of every message that reaches it and then runs as before.
std::array<CountryHandler, kCountrySlotCount> g_Unwatched{};
std::set<int>* g_Reached = nullptr;
EventReceiver g_UnwatchedWorldState;

template <size_t Slot> int Watched(CCountry& country, CZUEvent* m) {
    if (g_Reached) g_Reached->insert(m->GetId());
    return g_Unwatched[Slot](country, m);
}
template <size_t... Slots>
constexpr std::array<CountryHandler, sizeof...(Slots)> MakeWatched(std::index_sequence<Slots...>) {
    return {&Watched<Slots>...};
}
constexpr auto kWatched = MakeWatched(std::make_index_sequence<kCountrySlotCount>{});

void WatchHandlers(std::set<int>& reached) {
    SCountryHandlers& h = CountryHandlers();
    for (int s = 0; s < kCountrySlotCount; ++s) {
        g_Unwatched[s] = h.slot[s];
        if (h.slot[s]) h.slot[s] = kWatched[s];
    }
    g_Reached = &reached;
    CMessageHooks& hooks = MessageHooks();
    g_UnwatchedWorldState = hooks.worldState;
    // The world state answers "not taken" for what it handles too: what it
    // is offered counts.
    hooks.worldState = [&reached](CZUEvent* m) {
        if (g_UnwatchedWorldState) reached.insert(m->GetId());
        return g_UnwatchedWorldState ? g_UnwatchedWorldState(m) : 0;
    };
}
void UnwatchHandlers() {
    SCountryHandlers& h = CountryHandlers();
    for (int s = 0; s < kCountrySlotCount; ++s)
        if (h.slot[s] == kWatched[s]) h.slot[s] = g_Unwatched[s];
    if (g_Reached) MessageHooks().worldState = g_UnwatchedWorldState;
    g_UnwatchedWorldState = nullptr;
    g_Reached = nullptr;
}

// On the first game day: every list for every twentieth country, in turn,
// and every technology's effects for every fortieth.
void FireEverything(SFirings& out) {
    std::vector<SActionList> lists;
    for (const char* file :
         {"db\\events\\events.txt", "db\\events\\campaigns.txt", "db\\events\\inventions.txt"})
        ReadActionFile(file, lists, 0);
    std::vector<CCountry*> countries;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) countries.push_back(c);
    if (countries.empty()) return;
    // The executor's postings, counted on their way.
    SCommandPosting& posting = CommandPosting();
    const SCommandPosting kept = posting;
    using Plain = std::function<void(CZUEvent*)>;
    auto counted = [&out](const Plain& post, const Plain& plain) {
        return [&out, post, plain](CZUEvent* m) {
            ++out.messages;
            if (m->GetRecipient().type == kIdTypeCountry || m->GetRecipient() == kGameId)
                out.posted.insert(m->GetId());
            if (post)
                post(m);
            else
                plain(m);
        };
    };
    posting.queueBroadcast =
        counted(kept.queueBroadcast, [](CZUEvent* m) { QueueBroadcastEvent(m); });
    posting.broadcast = counted(kept.broadcast, [](CZUEvent* m) { BroadcastEvent(m); });
    for (size_t k = 0; k < lists.size(); ++k) {
        const SActionList& action = lists[k];
        CCountry& country = *countries[(k * 20 + k / countries.size()) % countries.size()];
        SCommandFiring firing;
        firing.eventId = action.eventId;
        CCommandList copy(*action.list);
        ResolveArguments(copy, firing, country);
        ++out.lists;
        if (!IsValid(copy, firing, country)) continue;
        ++out.executed;
        Execute(copy, country, nullptr);
        ApplyLocalCommands(copy, country);
    }
    size_t n = 0;
    for (int cat = 0; cat < kTechCategoryCount; ++cat) {
        CTechCategory* category = GetTechCategory(cat);
        if (!category) continue;
        for (CTechArea& area : category->areas)
            for (CTechnology* tech : area.applications) {
                tech->ApplyEffects(*countries[(n * 40) % countries.size()]);
                ++n;
                ++out.technologies;
            }
    }
    posting = kept;
}

class EffectsRun : public ::testing::Test {
protected:
    void TearDown() override {
        UninstallProgramHooks();
        ResetMessageHooks();
    }

    SFirings Run(const char* game, long days, const std::string& save, bool fire) {
        SFirings firings;
        SHeadlessRunOptions options;
        options.game = game;
        options.seed = 1836;
        options.days = days;
        options.allComputer = true;
        options.noComputerMilitary = true;
        options.report = nullptr;
        options.saveAtEnd = save;
        long day = 0;
        options.afterDay = [&] {
            ++day;
            if (fire && day == 1) {
                WatchHandlers(firings.reached);
                FireEverything(firings);
            }
            if (fire && day == days) UnwatchHandlers();
        };
        SHeadlessRunResult result;
        EXPECT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_TRUE(result.saved);
        UnwatchHandlers();
        UninstallProgramHooks();
        ResetMessageHooks();
        return firings;
    }

    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// The save without the line that names its own option file.
std::string WithoutOptionFile(std::string save) {
    const size_t at = save.find("optionfile = ");
    if (at != std::string::npos) save.erase(at, save.find('\n', at) - at);
    return save;
}

// The lines of two saves that differ, the first few with their numbers;
// empty when the saves are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t from = 0;
        while (from < text.size()) {
            size_t to = text.find_first_of("\r\n", from);
            if (to == std::string::npos) to = text.size();
            out.push_back(text.substr(from, to - from));
            from = text.find_first_not_of("\r\n", to);
            if (from == std::string::npos) break;
        }
        return out;
    };
    const std::vector<std::string> la = lines(a), lb = lines(b);
    std::string report;
    int shown = 0;
    long differing = 0;
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>";
        const std::string y = i < lb.size() ? lb[i] : "<none>";
        if (x == y) continue;
        ++differing;
        if (shown++ < 12) report += "line " + std::to_string(i + 1) + ": " + x + " | " + y + "\n";
    }
    if (differing) report += std::to_string(differing) + " lines differ\n";
    return report;
}

// The lines of a save that hold a key, in their order.
std::string LinesWith(const std::string& save, const char* key) {
    std::string out;
    size_t from = 0;
    while (from < save.size()) {
        size_t to = save.find('\n', from);
        if (to == std::string::npos) to = save.size();
        const std::string line = save.substr(from, to - from);
        if (line.find(key) != std::string::npos) out += line + "\n";
        from = to + 1;
    }
    return out;
}

TEST_F(EffectsRun, EveryActionListAndTechnologyTakesEffectAlike) {
    const SFirings first = Run("scenarios/1836", 5, "fired.zug", true);
    if (HasFailure()) return;
    std::printf("%ld lists fired, %ld executed, %ld technologies applied, %ld messages\n",
                first.lists, first.executed, first.technologies, first.messages);
    EXPECT_GE(first.lists, 4000);
    EXPECT_GT(first.executed, first.lists / 2);
    EXPECT_GT(first.technologies, 50);
    EXPECT_GT(first.messages, first.executed);
    // Every message the lists posted to a country or to the game reached a
    // handler, but for those without a receiver and those that the country
    // answers with an operation of its own (154, 458), outside the handler
    // table. (Messages to provinces and events have no table to watch.)
    const std::set<int> receiverless = {243, 244, 275, 389, 390, 354};
    const std::set<int> ownOperation = {154, 458};
    EXPECT_GE(first.posted.size(), 120u);
    for (int id : first.posted) {
        if (receiverless.count(id) || ownOperation.count(id)) continue;
        EXPECT_TRUE(first.reached.count(id)) << "message " << id << " reached no handler";
    }
    const std::string fired = folder.dir.read("fired.zug");
    // Without the firings the world ends elsewhere: they took effect.
    Run("scenarios/1836", 5, "plain.zug", false);
    EXPECT_TRUE(WithoutOptionFile(folder.dir.read("plain.zug")) != WithoutOptionFile(fired))
        << "the firings changed nothing";

    // The same firings from the same seed: the same save.
    const SFirings second = Run("scenarios/1836", 5, "again.zug", true);
    EXPECT_EQ(second.messages, first.messages);
    EXPECT_TRUE(WithoutOptionFile(folder.dir.read("again.zug")) == WithoutOptionFile(fired))
        << "two runs from one seed differ";

    // The fired save loaded, started and saved again at once: its relations
    // and life ratings are those it was saved with.
    Run("fired", 0, "reloaded.zug", false);
    const std::string reloaded = folder.dir.read("reloaded.zug");
    for (const char* key : {"relation = ", "life_sustainability"})
        EXPECT_EQ(FirstDifference(LinesWith(reloaded, key), LinesWith(fired, key)), "")
            << key << " lines of a save loaded and saved again differ";
}

} // namespace

// Effect command firings on the full-size generated game: one firing takes
// the firing's own copy of an action list of the generated event files,
// resolves its arguments for a country (ResolveArguments), checks and prunes
// it (IsValid) and applies it (Execute), in firings per second
// (items_per_second). The lists and countries are taken in turn over every
// action list and every country of the game. The messages a firing builds are
// counted and dropped, so that the world stays as it was between firings:
// their delivery is measured by the dispatch benchmarks. A second run also
// applies the local types (flags, AI files) as every machine does.
// The sample world is taken from HALBRENT_WORLD, else from the build tree's
// generated world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "ai/AIPrefs.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "events/ConsoleLog.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

struct ActionList {
    int eventId = 0;
    std::unique_ptr<CCommandList> list;
};

// The full game started from the generated scenario, with the action lists
// of its event files read.
class FiringWorld {
public:
    FiringWorld() : folder_("command_firings") {
        CTextDb::Load(0);
        CreateProvinceArray();
        if (!LoadProvinces()) return;
        InstallSessionServices();
        InstallAiPrefs();
        CreateRunningGame("scenarios\\1836.zug", 1);
        UpdateCountryRankings();
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) countries.push_back(c);
        for (const char* file : {"db\\events\\events.txt", "db\\events\\campaigns.txt"})
            ReadFile(file, 0);
        for (const ActionList& a : lists) commands += a.list->GetCommandCount();
        ok_ = !countries.empty() && !lists.empty();
    }
    ~FiringWorld() {
        lists.clear();
        DeleteRunningGame();
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_; }

    std::vector<CCountry*> countries;
    std::vector<ActionList> lists;
    int64_t commands = 0;

private:
    void ReadFile(const std::string& path, int depth) {
        if (depth > 3) return;
        CParser p(path.c_str(), "r");
        if (!p.IsOpen()) return;
        p.ReadToEnd([&]() -> int {
            if (p.Lhs().kind == KW_include) {
                ReadFile(p.Rhs().Text(), depth + 1);
                return 0;
            }
            if (p.Lhs().kind != KW_event || !p.RhsIsBlock())
                return p.RhsIsBlock() ? p.SkipBlock() : 0;
            int id = 0;
            return p.ReadBlock([&]() -> int {
                const int key = p.Lhs().kind;
                if (key == KW_id) id = p.Rhs().GetInt();
                if (key >= KW_action_a && key <= KW_action_d && p.RhsIsBlock()) {
                    auto list = std::make_unique<CCommandList>();
                    const int answer = list->Read(p);
                    lists.push_back({id, std::move(list)});
                    return answer;
                }
                return p.RhsIsBlock() ? p.SkipBlock() : 0;
            });
        });
    }

    BenchFolder folder_;
    bool ok_ = false;
};

FiringWorld& World() {
    static FiringWorld world;
    return world;
}

void Run(benchmark::State& state, bool local) {
    if (!World().ok()) {
        state.SkipWithError("the generated game or its event files did not load");
        return;
    }
    int64_t messages = 0;
    auto drop = [&messages](CZUEvent* m) {
        ++messages;
        delete m;
    };
    CommandPosting().queueBroadcast = drop;
    CommandPosting().broadcast = drop;
    CommandPosting().scheduleBroadcast = [&messages](CZUEvent* m, const CDate&) {
        ++messages;
        delete m;
    };
    SeedGameRandom(1836);
    ResetLastPick();
    const auto& lists = World().lists;
    const auto& countries = World().countries;
    const size_t listCount = lists.size();
    const size_t countryCount = countries.size();
    size_t k = 0;
    int64_t kept = 0;
    for (auto _ : state) {
        // Every list meets every country over listCount * countryCount firings.
        const ActionList& action = lists[k % listCount];
        CCountry& country = *countries[(k / listCount + k * 7) % countryCount];
        ++k;
        SCommandFiring firing;
        firing.eventId = action.eventId;
        CCommandList copy = *action.list;
        ResolveArguments(copy, firing, country);
        IsValid(copy, firing, country);
        kept += copy.GetCommandCount();
        Execute(copy, country, nullptr);
        if (local) ApplyLocalCommands(copy, country);
    }
    ClearConsoleLines();
    CommandPosting() = SCommandPosting();
    benchmark::DoNotOptimize(kept);
    state.SetItemsProcessed(state.iterations());
    state.counters["lists"] = static_cast<double>(listCount);
    state.counters["countries"] = static_cast<double>(countryCount);
    state.counters["commands_per_list"] =
        static_cast<double>(World().commands) / static_cast<double>(listCount);
    state.counters["kept_per_firing"] =
        benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
    state.counters["messages_per_firing"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}

void BM_Firings(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_Firings)->Unit(benchmark::kMicrosecond);

void BM_FiringsWithLocalTypes(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FiringsWithLocalTypes)->Unit(benchmark::kMicrosecond);

} // namespace

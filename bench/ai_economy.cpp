// The computer economy of every country of the full-size generated
// scenario, all of them computer-run: one world day of the goods records,
// the mode and the whole computer economy, then the requests it posted.
// Further benchmarks time the heavy stages alone, and one times every stage
// inside the world day and prints each stage's share of it. Reports world
// days per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AICountry.h"
#include "ai/AIEconomyPrefs.h"
#include "ai/AIPrefs.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "country/AIEconomy.h"
#include "country/AIEconomyStages.h"
#include "country/CountrySimulation.h"
#include "country/HostRoad.h"
#include "app/HeadlessRun.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Process-wide game state held for one object's lifetime: the constructor installs the services,
// hooks and computer opponents before it creates the game, and the destructor takes the game down
// before what it ran on. Two of these alive together would share the same globals, which is why
// the benchmarks reach a single one through Game().
class ComputerGame {
public:
    ComputerGame() : folder_("aieconomy", BenchFolder::NavalTable::Copy) {
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
        InstallAiPrefs();
        InstallAIEconomyPrefs();
        InstallHostRoad();
        InstallCountrySimulation();
        InstallAIEconomy();
        MessageHooks().countries = [](CZUEvent* m) { return GetCountryReceiverList().Broadcast(m); };
        // Every country computer-run, without the computer's military.
        NoComputerMilitary() = true;
        InstallComputerOpponents();
        // Returning here still leaves a fully constructed object, so the destructor runs and
        // undoes the installs above; ok() then answers false and countries_ stays empty.
        if (!ok_) return;
        CreateRunningGame("scenarios\\1836.zug", 1);
        // Seeding after the game is created gives the start and the benchmarked days the same
        // random sequence on each run, whatever loading drew.
        SeedGameRandom(20261215);
        GetScheduler().RunDue();
        // The list is filled only after the due events have run, and skips empty slots and
        // countries that are not computer-run.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c->IsAI()) countries_.push_back(c);
    }
    ~ComputerGame() {
        DeleteRunningGame();
        RemoveComputerOpponents();
        NoComputerMilitary() = false;
        UninstallSessionServices();
        UninstallAIEconomyPrefs();
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_ && !countries_.empty(); }
    const std::vector<CCountry*>& countries() const { return countries_; }

private:
    // Declared first so that the game folder is set before the constructor body loads from it, and
    // is removed only after the destructor body has finished.
    BenchFolder folder_;
    bool ok_ = false;
    std::vector<CCountry*> countries_;
};

// Built on the first call, so a run filtered to other benchmarks doesn't pay for loading; later
// calls share the same game, with whatever state earlier benchmarks left in it.
ComputerGame& Game() {
    static ComputerGame game;
    return game;
}

// Times one pass of `stage` over the computer countries per iteration. The game isn't reset
// between iterations, so each pass works on the state the previous one left.
template <class F> void RunStage(benchmark::State& state, F stage) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    for (auto _ : state) {
        for (CCountry* c : Game().countries())
            stage(*c);
        // Runs the events the stage made due inside the timed loop, so they neither pile up over
        // the iterations nor go uncounted.
        GetScheduler().RunDue();
    }
    state.counters["countries"] = static_cast<double>(Game().countries().size());
    // The 1.0 is multiplied by the iteration count and divided by the time: 500 iterations in 2
    // seconds report 250 days/s.
    state.counters["days/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ComputerEconomyDay(benchmark::State& state) {
    RunStage(state, [](CCountry& c) {
        ComputeGoodsNeeds(c);
        ChooseAIMode(c);
        RunComputerEconomy(c);
    });
}
BENCHMARK(BM_ComputerEconomyDay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ComputeGoodsNeeds(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { ComputeGoodsNeeds(c); });
}
BENCHMARK(BM_ComputeGoodsNeeds)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_IsOutpacedByRival(benchmark::State& state) {
    // The answer is otherwise unused, and DoNotOptimize keeps the compiler from dropping its
    // computation.
    RunStage(state, [](CCountry& c) { benchmark::DoNotOptimize(IsOutpacedByRival(c)); });
}
BENCHMARK(BM_IsOutpacedByRival)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIPlanForceMix(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIPlanForceMix(c); });
}
BENCHMARK(BM_AIPlanForceMix)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIBuildFactories(benchmark::State& state) {
    RunStage(state, [](CCountry& c) {
        // Cleared before each call so that a type left pending by an earlier pass can't change
        // what this one does.
        c.aiEconomy.pendingFactoryType = SAIEconomyState::kNoFactory;
        AIBuildFactories(c);
    });
}
BENCHMARK(BM_AIBuildFactories)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIResearch(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIResearch(c); });
}
BENCHMARK(BM_AIResearch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIColonise(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIColonise(c); });
}
BENCHMARK(BM_AIColonise)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIPickRival(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIPickRival(c); });
}
BENCHMARK(BM_AIPickRival)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Five steps timed as one figure, run in this order for one country before the next is begun.
void BM_WorkersAndConvoys(benchmark::State& state) {
    RunStage(state, [](CCountry& c) {
        AIFreezeFactories(c);
        AIReleaseWorkers(c);
        AutoAssignRGOWorkers(c);
        AutoAssignFactoryWorkers(c);
        AutoBuildConvoys(c);
    });
}
BENCHMARK(BM_WorkersAndConvoys)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The time of each stage of the computer economy as it enters them, the
// goods records and the mode included (the clock's own cost is inside the
// figures, alike for each stage).
using StageClock = std::chrono::steady_clock;
struct SStageTimes {
    std::map<std::string, double> seconds;
    std::string stage;
    StageClock::time_point since;
    // Closes the stage in progress and opens `next`; null closes without opening. Enter("a") at 0
    // ms, Enter("b") at 3 ms and Enter(nullptr) at 5 ms give a 3 ms and b 2 ms, and a stage
    // entered again adds to its earlier sum.
    void Enter(const char* next) {
        const StageClock::time_point now = StageClock::now();
        if (!stage.empty()) seconds[stage] += std::chrono::duration<double>(now - since).count();
        stage = next ? next : "";
        // A second clock reading keeps the map and string work above out of the next stage's time.
        since = StageClock::now();
    }
};
// The observer lambda captures nothing, so it finds the running benchmark's times through this
// pointer.
SStageTimes* g_StageTimes = nullptr;

// The headless run of the whole world, every country computer-run without
// the computer's military, as the command runs it. It starts and ends a
// program of its own, so it runs after the benchmarks above.
void BM_ComputerEconomyStageShares(benchmark::State& state) {
    SStageTimes times;
    g_StageTimes = &times;
    SetAIEconomyStageObserver([](const char* stage) { g_StageTimes->Enter(stage); });
    double seconds = 0.0, days = 0.0;
    for (auto _ : state) {
        BenchFolder folder("aieconomy-stages", BenchFolder::NavalTable::Copy);
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 20261215;
        options.days = BenchDays();
        options.allComputer = true;
        options.noComputerMilitary = true;
        options.report = nullptr;
        SHeadlessRunResult result;
        if (RunHeadlessGame(options, &result) != 0 || !result.loaded) {
            state.SkipWithError("the generated scenario did not load");
            // Leaves the loop rather than the function, so the observer is still removed below.
            break;
        }
        ResetMessageHooks();
        state.SetIterationTime(result.seconds);
        seconds += result.seconds;
        days += static_cast<double>(result.days);
    }
    // `times` is a local, so the observer must be gone before the function returns, or a later
    // stage would write through a dangling pointer.
    SetAIEconomyStageObserver(nullptr);
    g_StageTimes = nullptr;
    double total = 0.0;
    // Seconds come first in the pair for sorting by cost, since the map is ordered by stage name.
    std::vector<std::pair<double, std::string>> shares;
    for (const auto& [stage, s] : times.seconds) {
        total += s;
        shares.emplace_back(s, stage);
    }
    // Guards the divisions below when the run failed or no stage was observed.
    if (total <= 0.0 || seconds <= 0.0) return;
    state.counters["game_days_per_second"] = days / seconds;
    std::sort(shares.begin(), shares.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::printf("computer economy: %.1f %% of the run (%.0f game days per second)\n", 100.0 * total / seconds,
                days / seconds);
    // With 2 s of stages in a 10 s run, a stage of 0.5 s prints 25 % of the economy and 5 % of the
    // run.
    for (const auto& [s, stage] : shares)
        std::printf("  %-36s %5.1f %% of the computer economy, %5.1f %% of the run\n", stage.c_str(),
                    100.0 * s / total, 100.0 * s / seconds);
}
BENCHMARK(BM_ComputerEconomyStageShares)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

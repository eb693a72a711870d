// The computer economy of every country of the full-size generated
// scenario, all of them computer-run: one world day of the goods records,
// the mode and the whole computer economy, then the requests it posted.
// Further benchmarks time the heavy stages alone, to show their shares.
// Reports world days per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchFolder.h"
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
#include "country/CountrySimulation.h"
#include "country/HostRoad.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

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
        if (!ok_) return;
        CreateRunningGame("scenarios\\1836.zug", 1);
        SeedGameRandom(20261215);
        GetScheduler().RunDue();
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c->IsAI()) countries_.push_back(c);
    }
    ~ComputerGame() {
        DeleteRunningGame();
        UninstallSessionServices();
        UninstallAIEconomyPrefs();
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_ && !countries_.empty(); }
    const std::vector<CCountry*>& countries() const { return countries_; }

private:
    BenchFolder folder_;
    bool ok_ = false;
    std::vector<CCountry*> countries_;
};

ComputerGame& Game() {
    static ComputerGame game;
    return game;
}

template <class F> void RunStage(benchmark::State& state, F stage) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    for (auto _ : state) {
        for (CCountry* c : Game().countries())
            stage(*c);
        GetScheduler().RunDue();
    }
    state.counters["countries"] = static_cast<double>(Game().countries().size());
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
    RunStage(state, [](CCountry& c) { benchmark::DoNotOptimize(IsOutpacedByRival(c)); });
}
BENCHMARK(BM_IsOutpacedByRival)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIPlanForceMix(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIPlanForceMix(c); });
}
BENCHMARK(BM_AIPlanForceMix)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIBuildFactories(benchmark::State& state) {
    RunStage(state, [](CCountry& c) {
        c.aiEconomy.pendingFactoryType = SAIEconomyState::kNoFactory;
        AIBuildFactories(c);
    });
}
BENCHMARK(BM_AIBuildFactories)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AIResearch(benchmark::State& state) {
    RunStage(state, [](CCountry& c) { AIResearch(c); });
}
BENCHMARK(BM_AIResearch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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

} // namespace

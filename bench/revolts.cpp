// The daily revolt step of every country of the full-size generated scenario
// (reported as world days per second), the re-addressing of a scheduler that
// holds 100,000 waiting messages when a country changes its index, and the
// mobilisation of the largest country (its messages executed here).
// The sample world is taken from HALBRENT_WORLD, else from the build tree's
// generated world.
#include <benchmark/benchmark.h>

#include <vector>

#include "StartedGame.h"
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"
#include "country/CountrySimulation.h"
#include "country/HostDispatcher.h"
#include "country/PopEffectHandlers.h"
#include "country/ProvinceEffectHandlers.h"
#include "country/RelationHandlers.h"
#include "country/Revolts.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// The revolt step, and the road a mobilisation's messages take: the
// country executor passes the pop conversions on to their handlers.
void InstallRevoltsAndReserves() {
    InstallRevolts();
    InstallEffectHandlers();
    InstallForceHandlers();
    InstallPopConversionHandlers();
    InstallProvinceEffectHandlers();
    CreateHostDispatcher();
    CreateCountryExecutor();
}

StartedGame& Game() {
    static StartedGame game("revolts", 20261215, &InstallRevoltsAndReserves);
    return game;
}

void BM_DailyRevoltStepOfEveryCountry(benchmark::State& state) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    for (auto _ : state) {
        for (CCountry* c : Game().countries()) DailyRevoltStep(*c);
        GetScheduler().RunDue();
    }
    state.counters["world_days_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DailyRevoltStepOfEveryCountry)->Unit(benchmark::kMicrosecond);

void BM_ReaddressHundredThousandMessages(benchmark::State& state) {
    std::vector<CZUEvent*> messages;
    const int ids[] = {231, 261, 93, 175, 110, 300, 213};
    for (int k = 0; k < 100000; ++k) {
        auto* m = new CPayloadEvent(ids[k % 7], CObjectId(kIdTypeCountry, k % 50), 96);
        m->SetInt(20, k % 50);
        m->SetInt(24, k % 50);
        m->SetU16(24, 4);
        messages.push_back(m);
    }
    int from = 3, to = 200;
    for (auto _ : state) {
        for (CZUEvent* m : messages) ReaddressPendingMessage(*m, from, to);
        std::swap(from, to);
    }
    for (CZUEvent* m : messages) delete m;
    state.counters["messages_per_s"] =
        benchmark::Counter(double(state.iterations()) * 100000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReaddressHundredThousandMessages)->Unit(benchmark::kMillisecond);

// The largest country raises hundreds of reserves in one day: its
// mobilisation posts a division (100), a pop conversion (333) and manpower
// (93) for each pop it draws on, and all of them run before the round ends.
// Between rounds (untimed) the country demobilises and gets its reserves
// back.
void BM_MobiliseTheLargestCountry(benchmark::State& state) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    CCountry* largest = nullptr;
    for (CCountry* c : Game().countries())
        if (c->GetIndex() > 0 && c->GetIndex() < kCountryRebels &&
            (!largest || c->ownedProvinces.GetCount() > largest->ownedProvinces.GetCount()))
            largest = c;
    CCountry& c = *largest;
    const int reserves = int(state.range(0));
    int64_t raised = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.mobilization = reserves;
        state.ResumeTiming();
        ExecuteEvent(new CCountryFlagEvent(362, c.OwnId(), c.GetIndex(), 1));
        GetScheduler().RunDue();
        state.PauseTiming();
        raised += c.reserveDivisions.GetCount();
        ExecuteEvent(new CCountryFlagEvent(363, c.OwnId(), c.GetIndex(), 1));
        GetScheduler().RunDue();
        state.ResumeTiming();
    }
    state.counters["reserves_per_round"] =
        benchmark::Counter(double(raised) / double(state.iterations()));
    state.counters["reserves_per_s"] =
        benchmark::Counter(double(raised), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MobiliseTheLargestCountry)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

// The year-end report book of a game the local human plays, on the full-size
// generated world, headless, as the program runs it: building the book's
// 27 pages and taking one yearly sample for every graph line, as a game
// start does; and showing the population page of the largest country (its
// rows built from every pop of its provinces and sorted), as the player
// paging through the book does. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "report/EyrTable.h"
#include "report/EyrWindow.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Runs the program on the world with the local human playing the country
// and calls measure once the game screen has been shown for a few frames.
double RunMeasured(int country, const std::function<double()>& measure) {
    BenchFolder folder("report");
    SStartupOptions options;
    options.headless = true;
    options.frames = 12;
    options.gameFile = "scenarios/1836";
    options.localCountry = country;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == 10 && GetPlayerCountry() && GetEyrWindow()) rate = measure();
    };
    GameMain(options);
    return rate;
}

template <class F> double Rate(int n, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return n / took.count();
}

void Report(benchmark::State& state, const char* what, double rate) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    std::printf("%s: %.1f\n", what, rate);
}

// The country with the most pops in its provinces (read from the scenario
// before the run, in a run of its own).
int LargestCountry() {
    int best = 5;
    RunMeasured(5, [&] {
        size_t most = 0;
        for (int i = 1; i < kCountryCount - 1; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            size_t pops = 0;
            for (int id : c->ownedProvinces)
                if (IsProvinceId(id)) pops += static_cast<size_t>(GetProvince(id)->GetPopCount());
            if (pops > most) {
                most = pops;
                best = i;
            }
        }
        return 1.0;
    });
    return best;
}

void BM_BuildPagesAndRefreshAll(benchmark::State& state) {
    for (auto _ : state) {
        const double rate = RunMeasured(5, [] {
            return Rate(200, [] {
                CEyrWindow book;
                book.BuildPages();
                book.RefreshAll();
            });
        });
        Report(state, "books_per_second", rate);
    }
}
BENCHMARK(BM_BuildPagesAndRefreshAll)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PopulationPageOfTheLargestCountry(benchmark::State& state) {
    for (auto _ : state) {
        const int country = LargestCountry();
        int rows = 0;
        const double rate = RunMeasured(country, [&] {
            auto* page = dynamic_cast<CEyrTablePage*>(GetEyrWindow()->PageAt(5));
            if (!page) return 0.0;
            page->Activate();
            rows = page->rows->GetCount();
            page->Deactivate();
            return Rate(100, [page] {
                page->Activate();
                page->Deactivate();
            });
        });
        state.counters["rows"] = rows;
        state.counters["country"] = country;
        Report(state, "population_pages_per_second", rate);
    }
}
BENCHMARK(BM_PopulationPageOfTheLargestCountry)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

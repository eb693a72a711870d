// The game screen of a game the local human plays, on the full-size
// generated world at 1280 x 1024, headless, as the program runs it (its
// start-up, the scenario handed over by name, the player's country made by
// the country factory): a whole frame of the display list (map from a valid
// view, the interface root's frames and buttons, the top bar, the window
// panel, the minimap, 1000 units on the map: armies are added to the
// provinces in view until so many stand there) redrawn and presented; the same
// with the map invalidated every frame (as on the month message); and the
// loop-tick message through the router, the interface root and the player
// country; and the whole frame again with a full message log (100 entries)
// and three message boxes open over the map. Each prints its rate by the
// clock (with the least it should reach where one is set) and, for the
// first three, by the process's CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

#include "GameScreenRun.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

constexpr int kLoopTick = 26;
constexpr int kUnitsInView = 1000;

int VisibleUnits() {
    int n = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (u && IsProvinceInView(u->province)) ++n;
    return n;
}

// Armies of two divisions for the owners of the land provinces in view (each
// in a province its owner controls), one province after the other, until
// kUnitsInView units stand in view. The countries delete them at the end.
void FillViewWithArmies() {
    std::vector<int> inView;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (const CProvince* p = FindProvince(id);
            p && IsProvinceInView(id) && !p->IsWater() && p->owner && p->owner == p->controller)
            inView.push_back(id);
    if (inView.empty()) return;
    const CDate date = *GetGameClock()->GetDate();
    for (int k = 0, n = VisibleUnits(); n < kUnitsInView; ++k, ++n) {
        const int id = inView[static_cast<size_t>(k) % inView.size()];
        CArmy* army = GetProvince(id)->owner->CreateArmy(id, "Bench", date, nullptr, nullptr);
        for (int d = 0; d < 2; ++d) {
            auto* division = new CLandDivision;
            division->type = d;
            army->AddDivision(division);
        }
    }
}

// Runs the program on the world and calls measure once the game screen has
// been shown for a few frames, with kUnitsInView units in view.
double RunMeasured(const std::function<double()>& measure) {
    return RunOnGameScreen({"screen", 5, 12, 10, true}, [&] {
        if (CGfxAccess::GetScreenWidth() != 1280) return 0.0;
        FillViewWithArmies();
        return measure();
    });
}

// Rates of step a second over n calls: by the clock, and by the CPU time of
// the process (its threads together). The machine is shared, so the first
// also counts the time the program waits for a core; the second is what a
// frame or tick costs.
struct SRates {
    double wall = 0.0, cpu = 0.0;
};
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <class F> SRates Rates(int n, F&& step) {
    SRates rates;
    const double cpu0 = ProcessCpuSeconds();
    rates.wall = Rate(n, step);
    const double cpu = ProcessCpuSeconds() - cpu0;
    rates.cpu = cpu > 0.0 ? n / cpu : 0.0;
    return rates;
}

// Runs one measurement of n steps on the game screen and reports both rates.
template <class F>
void Measure(benchmark::State& state, const char* what, double floor, int n, F&& step) {
    for (auto _ : state) {
        int units = 0;
        SRates rates;
        RunMeasured([&] {
            units = VisibleUnits();
            rates = Rates(n, step);
            return rates.wall;
        });
        state.counters["units_in_view"] = units;
        if (units < kUnitsInView) {
            state.SkipWithError("fewer units in view than measured for");
            return;
        }
        Report(state, what, rates.wall, floor);
        Report(state, (std::string(what) + "_of_cpu").c_str(), rates.cpu);
    }
}

void BM_GameScreenFrame(benchmark::State& state) {
    Measure(state, "frames_per_second", 200, 500, [] {
        g_pLayerList->DrawAll();
        CGfxAccess::Present();
    });
}
BENCHMARK(BM_GameScreenFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The log's hundred entries (two of them lines long enough to wrap) and
// three boxes (plain, province and window) over the map.
void BM_GameScreenFrameWithMessages(benchmark::State& state) {
    for (auto _ : state) {
        size_t entries = 0, boxes = 0;
        const double fps = RunMeasured([&] {
            CMessageLog* log = GetMessageLog();
            if (!log) return 0.0;
            for (int i = 0; log->GetCount() < CMessageLog::kKeptEntries; ++i) {
                std::string line = "1 January 1836 : message " + std::to_string(i);
                if (i % 50 == 0)
                    for (int k = 0; k < 30; ++k)
                        line += " and a longer text";
                log->AddEntry(new CMessageLogEntry(line), 12);
            }
            entries = log->GetCount();
            const std::string text = "Header;The first line of the message;and its second line";
            new CMessageBoxPlain(5, 12, text, "OK");
            new CMessageBoxProvince(5, 5, text, "OK", "Go to", 100);
            new CMessageBoxWindow(5, 9, text, "OK", "Open", 11);
            boxes = 3;
            return Rate(500, [] {
                g_pLayerList->DrawAll();
                CGfxAccess::Present();
            });
        });
        state.counters["log_entries"] = static_cast<double>(entries);
        state.counters["boxes"] = static_cast<double>(boxes);
        Report(state, "frames_per_second_with_messages", fps);
    }
}
BENCHMARK(BM_GameScreenFrameWithMessages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameScreenFrameMapInvalid(benchmark::State& state) {
    Measure(state, "frames_per_second_map_invalid", 100, 200, [] {
        InvalidateMap();
        g_pLayerList->DrawAll();
        CGfxAccess::Present();
    });
}
BENCHMARK(BM_GameScreenFrameMapInvalid)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoopTick(benchmark::State& state) {
    Measure(state, "loop_ticks_per_second", 2000, 20000,
            [] { ExecuteEvent(new CSimpleEvent(kLoopTick, kGameId)); });
}
BENCHMARK(BM_LoopTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

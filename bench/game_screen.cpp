// The game screen of a game the local human plays, on the full-size
// generated world at 1280 x 1024, headless, as the program runs it (its
// start-up, the scenario handed over by name, the player's country made by
// the country factory): a whole frame of the display list (map from a valid
// view, the interface root's frames and buttons, the top bar, the window
// panel, the minimap, the units on the map) redrawn and presented; the same
// with the map invalidated every frame (as on the month message); and the
// loop-tick message through the router, the interface root and the player
// country; and the whole frame again with a full message log (100 entries)
// and three message boxes open over the map. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "GameScreenRun.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"

namespace {

constexpr int kLoopTick = 26;

// Runs the program on the world and calls measure once the game screen has
// been shown for a few frames.
double RunMeasured(const std::function<double()>& measure) {
    return RunOnGameScreen({"screen", 5, 12, 10, true},
                           [&] { return CGfxAccess::GetScreenWidth() == 1280 ? measure() : 0.0; });
}

int VisibleUnits() {
    int n = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (u && IsProvinceInView(u->province)) ++n;
    return n;
}

void BM_GameScreenFrame(benchmark::State& state) {
    for (auto _ : state) {
        int units = 0;
        const double fps = RunMeasured([&] {
            units = VisibleUnits();
            return Rate(500, [] {
                g_pLayerList->DrawAll();
                CGfxAccess::Present();
            });
        });
        state.counters["units_in_view"] = units;
        Report(state, "frames_per_second", fps);
    }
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
    for (auto _ : state) {
        const double fps = RunMeasured([] {
            return Rate(200, [] {
                InvalidateMap();
                g_pLayerList->DrawAll();
                CGfxAccess::Present();
            });
        });
        Report(state, "frames_per_second_map_invalid", fps);
    }
}
BENCHMARK(BM_GameScreenFrameMapInvalid)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoopTick(benchmark::State& state) {
    for (auto _ : state) {
        const double ticks = RunMeasured([] {
            return Rate(20000, [] { ExecuteEvent(new CSimpleEvent(kLoopTick, kGameId)); });
        });
        Report(state, "loop_ticks_per_second", ticks);
    }
}
BENCHMARK(BM_LoopTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

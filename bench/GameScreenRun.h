// The generated scenario started headless with a local player, for the
// benchmarks of what the player's screens do: the measurement runs inside
// the program's own loop once the game screen has come up, and its rate is
// reported beside the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "screen/PlayerCountry.h"

struct SGameScreenRun {
    const char* folder = "screen"; // names the benchmark's fresh game folder
    int country = 5;               // the local player's country
    int frames = 12;               // passes of the main loop the run lasts
    int atPass = 10;               // the pass after which `measure` runs
    bool wideScreen = false;       // a 1280 x 1024 screen from the settings file
};

// Runs the game; `measure` runs once, after pass `atPass`, when the player's
// country exists. Its answer, or 0 when it did not run.
inline double RunOnGameScreen(const SGameScreenRun& run, const std::function<double()>& measure) {
    BenchFolder folder(run.folder);
    if (run.wideScreen) {
        std::filesystem::remove(folder.path() / "settings.cfg");
        std::ofstream(folder.path() / "settings.cfg", std::ios::binary)
            << "0\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_ON\"\r\n\"localhost\"\r\n";
    }
    SStartupOptions options;
    options.headless = true;
    options.frames = run.frames;
    options.gameFile = "scenarios/1836";
    options.localCountry = run.country;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == run.atPass && GetPlayerCountry()) rate = measure();
    };
    GameMain(options);
    return rate;
}

// Calls of `step` a second over n calls.
template <class F> double Rate(int n, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return n / took.count();
}

// The rate as the benchmark's counter and on standard output, with the
// least the benchmark asks for when floor is not negative; a rate of 0 or
// below marks the benchmark failed.
inline void Report(benchmark::State& state, const char* what, double rate, double floor = -1.0) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    if (floor >= 0.0)
        std::printf("%s: %.1f (at least %.0f)\n", what, rate, floor);
    else
        std::printf("%s: %.1f\n", what, rate);
}

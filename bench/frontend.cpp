// The single-player screen's scenario list filled from a folder of 50 copies
// of the full-size scenario, each header read for its caption (fills a
// second; the screen asks for at least 10).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "frontend/FrontEndScreen.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

struct ScenarioFolder {
    fs::path dir;
    ScenarioFolder() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("halbrent-bench-frontend-" + std::to_string(rd()));
        fs::create_directories(dir / "scenarios");
        const fs::path scenario = fs::path(HALBRENT_SAMPLE_WORLD_DIR) / "scenarios" / "1836.zug";
        for (int i = 0; i < 50; ++i)
            fs::copy_file(scenario, dir / "scenarios" / ("copy" + std::to_string(i) + ".zug"));
        platform::setGameFolder(dir);
    }
    ~ScenarioFolder() {
        platform::setGameFolder({});
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_FillScenarioList(benchmark::State& state) {
    ScenarioFolder folder;
    for (auto _ : state) {
        CFEFileList list(202, 220);
        if (!list.FillFromFolder("scenarios", "zug", true) || list.Count() != 50) {
            state.SkipWithError("the list did not fill");
            break;
        }
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["fills_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillScenarioList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Exporting the full-size generated game: the scenario of the sample world
// loaded once, then one whole export per iteration (conversion tables read,
// every country and province converted, the file written and renamed). The
// figure is exports per second; the export runs while the game waits, so it
// should stay well above one a second.
#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "ai/AIPrefs.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "exporter/Exporter.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Province.h"

namespace {

// The full sample game loaded in a benchmark folder; the export goes to the
// folder's own root, never into the world.
class LoadedGame {
public:
    LoadedGame() : folder_("export") {
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
        InstallAiPrefs();
        if (ok_) {
            CreateRunningGame("scenarios\\1836.zug", 7);
            ok_ = GetGame() != nullptr;
        }
    }
    ~LoadedGame() {
        DeleteRunningGame();
        UninstallSessionServices();
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_; }

private:
    BenchFolder folder_;
    bool ok_ = false;
};

void BM_ExportFullGame(benchmark::State& state) {
    static LoadedGame folder;
    if (!folder.ok()) {
        state.SkipWithError("the full sample game did not load");
        return;
    }
    for (auto _ : state) {
        CExporter exporter("bench-export.zug", 7);
        if (!exporter.Succeeded()) state.SkipWithError("the export failed");
        benchmark::DoNotOptimize(exporter.GetCountryRecords().size());
    }
    state.counters["exports/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportFullGame)->Unit(benchmark::kMillisecond);

} // namespace

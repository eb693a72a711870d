// Loading and saving the full-size generated scenario: a whole game start
// (rule data, province table, the scenario file, ownership repair) and a
// whole save, in milliseconds each. The sample world is taken from
// HALBRENT_WORLD, else from the build tree's generated world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchFolder.h"
#include "core/IdTable.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Province.h"

namespace fs = std::filesystem;

namespace {

// The sample world's province table loaded in a folder of its own; the
// naval distance table is left out, so the start writes its own.
class BenchWorld {
public:
    BenchWorld() : folder_("session", BenchFolder::NavalTable::Leave) {
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
    }
    ~BenchWorld() {
        DeleteRunningGame();
        UninstallSessionServices();
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_; }
    std::string save() const { return (folder_.path() / "bench-save.zug").string(); }

private:
    BenchFolder folder_;
    bool ok_ = false;
};

BenchWorld& Folder() {
    static BenchWorld folder;
    return folder;
}

void BM_LoadFullScenario(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("the sample world's province table did not load");
        return;
    }
    for (auto _ : state) {
        CreateRunningGame("scenarios\\1836.zug", 1);
        state.PauseTiming();
        DeleteRunningGame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFullScenario)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveFullScenario(benchmark::State& state) {
    if (!Folder().ok()) {
        state.SkipWithError("the sample world's province table did not load");
        return;
    }
    CreateRunningGame("scenarios\\1836.zug", 1);
    const std::string path = Folder().save();
    std::error_code ec;
    for (auto _ : state) {
        if (!SaveGameToFile(path)) state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path, ec));
    DeleteRunningGame();
}
BENCHMARK(BM_SaveFullScenario)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

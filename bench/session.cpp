// Loading and saving the full-size generated scenario: a whole game start
// (rule data, province table, the scenario file, ownership repair) and a
// whole save, in milliseconds each. The sample world is taken from
// HALBRENT_WORLD, else from the build tree's generated world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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

// A game folder that links the sample world's files, so that the naval
// distance table the start writes stays out of the sample world.
class BenchFolder {
public:
    BenchFolder() {
        const char* env = std::getenv("HALBRENT_WORLD");
        const fs::path world = env ? fs::path(env) : fs::path(HALBRENT_SAMPLE_WORLD_DIR);
        std::error_code ec;
        std::random_device rd;
        dir_ = fs::temp_directory_path(ec) / ("halbrent-bench-session-" + std::to_string(rd()));
        fs::create_directories(dir_ / "map", ec);
        for (const auto& entry : fs::directory_iterator(world, ec)) {
            const fs::path name = entry.path().filename();
            if (name == "map") {
                for (const auto& f : fs::directory_iterator(entry.path(), ec))
                    if (f.path().filename() != "navaldist.tbl")
                        fs::create_symlink(f.path(), dir_ / "map" / f.path().filename(), ec);
            } else {
                fs::create_symlink(entry.path(), dir_ / name, ec);
            }
        }
        platform::setGameFolder(dir_);
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
    }
    ~BenchFolder() {
        DeleteRunningGame();
        UninstallSessionServices();
        UnloadMap();
        CTextDb::Unload();
        platform::setGameFolder({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }
    std::string save() const { return (dir_ / "bench-save.zug").string(); }

private:
    fs::path dir_;
    bool ok_ = false;
};

BenchFolder& Folder() {
    static BenchFolder folder;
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

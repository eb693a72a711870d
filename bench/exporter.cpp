// Exporting the full-size generated game: the scenario of the sample world
// loaded once, then one whole export per iteration (conversion tables read,
// every country and province converted, the file written and renamed). The
// figure is exports per second; the export runs while the game waits, so it
// should stay well above one a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "ai/AIPrefs.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "exporter/Exporter.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Province.h"

namespace fs = std::filesystem;

namespace {

// A game folder that links the world's files; the export goes to the
// folder's own root, never into the world.
class BenchFolder {
public:
    BenchFolder() {
        const char* env = std::getenv("HALBRENT_WORLD");
        const fs::path world = env ? fs::path(env) : fs::path(HALBRENT_SAMPLE_WORLD_DIR);
        std::error_code ec;
        std::random_device rd;
        dir_ = fs::temp_directory_path(ec) / ("halbrent-bench-export-" + std::to_string(rd()));
        fs::create_directories(dir_ / "map", ec);
        for (const auto& entry : fs::directory_iterator(world, ec)) {
            const fs::path name = entry.path().filename();
            if (name == "map") {
                for (const auto& f : fs::directory_iterator(entry.path(), ec))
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
        InstallAiPrefs();
        if (ok_) {
            CreateRunningGame("scenarios\\1836.zug", 7);
            ok_ = GetGame() != nullptr;
        }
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

private:
    fs::path dir_;
    bool ok_ = false;
};

void BM_ExportFullGame(benchmark::State& state) {
    static BenchFolder folder;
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

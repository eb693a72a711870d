// The world map: generating the full-size map model, loading the generated
// map files and the province table, and rebuilding the naval distances.
// Loads the generated world from $HALBRENT_WORLD (default: ./world, the
// build tree's sample world when run from the build folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "WorldMap.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/NavalDistance.h"
#include "world/Province.h"

namespace fs = std::filesystem;

namespace {

// A scratch game folder whose map files link to the generated world's, so
// the naval cache is written there and not into the sample world.
fs::path ScratchWorld() {
    const char* env = std::getenv("HALBRENT_WORLD");
    const fs::path world = fs::absolute(env ? env : "world");
    const fs::path scratch = fs::temp_directory_path() / "halbrent-bench-map";
    fs::remove_all(scratch);
    for (const char* dir : {"map", "db"}) {
        fs::create_directories(scratch / dir);
        for (const auto& e : fs::directory_iterator(world / dir))
            if (e.path().filename() != "navaldist.tbl") fs::create_symlink(e.path(), scratch / dir / e.path().filename());
    }
    return scratch;
}

void BM_GenerateWorldMap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(worldgen::GenerateWorldMap(1835));
}
BENCHMARK(BM_GenerateWorldMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMapWithNavalCache(benchmark::State& state) {
    const fs::path scratch = ScratchWorld();
    platform::setGameFolder(scratch);
    LoadMap(); // writes the naval cache once
    UnloadMap();
    for (auto _ : state) {
        if (!LoadMap()) state.SkipWithError("the map did not load");
        UnloadMap();
    }
    fs::remove_all(scratch);
}
BENCHMARK(BM_LoadMapWithNavalCache)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NavalDistanceRebuild(benchmark::State& state) {
    const fs::path scratch = ScratchWorld();
    platform::setGameFolder(scratch);
    if (!LoadMap()) state.SkipWithError("the map did not load");
    for (auto _ : state) {
        fs::remove(scratch / "map" / "navaldist.tbl");
        ClearNavalDistances();
        LoadNavalDistances();
    }
    state.counters["naval provinces"] = GetNavalIndexCount();
    UnloadMap();
    fs::remove_all(scratch);
}
BENCHMARK(BM_NavalDistanceRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Province path searches across the full generated map: army moves with the
// land finder, armies shipped over the sea with the transport finder, fleet
// moves with the naval finder and the naval distance finder without a
// mover, each between a fixed list of random pairs.
// Loads the generated world from $HALBRENT_WORLD (default: ./world, the
// build tree's sample world when run from the build folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/Random.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/NavalDistance.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace fs = std::filesystem;

namespace {

// The map loaded once into a scratch folder (the naval table is not built:
// its own benchmark lives in world_map).
struct LoadedMap {
    LoadedMap() {
        const char* env = std::getenv("HALBRENT_WORLD");
        const fs::path world = fs::absolute(env ? env : "world");
        scratch = fs::temp_directory_path() / "halbrent-bench-paths";
        fs::remove_all(scratch);
        for (const char* dir : {"map", "db"}) {
            fs::create_directories(scratch / dir);
            for (const auto& e : fs::directory_iterator(world / dir))
                if (e.path().filename() != "navaldist.tbl")
                    fs::create_symlink(e.path(), scratch / dir / e.path().filename());
        }
        platform::setGameFolder(scratch);
        SetNavalPathSearch([](int, int, std::vector<int>&) { return false; });
        ok = LoadMap();
        SetNavalPathSearch(nullptr);
        LoadTerrainTables();
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->IsLand() && p->GetAdjacencyCount() > 0) land.push_back(id);
            if (p->topology == kTopologyOcean && p->GetAdjacencyCount() > 0) sea.push_back(id);
        }
    }
    ~LoadedMap() {
        UnloadMap();
        platform::setGameFolder({});
        fs::remove_all(scratch);
    }
    // count pairs drawn from the list with the program's generator.
    std::vector<std::pair<int, int>> Pairs(const std::vector<int>& from, int count) const {
        std::vector<std::pair<int, int>> out;
        SeedGameRandom(1835);
        if (from.size() < 2) return out;
        const int n = static_cast<int>(from.size());
        for (int i = 0; i < count; ++i) out.emplace_back(from[GameRandom() * 7 % n], from[GameRandom() * 13 % n]);
        return out;
    }
    fs::path scratch;
    bool ok = false;
    std::vector<int> land, sea;
};

LoadedMap& Map() {
    static LoadedMap map;
    return map;
}

// Searches from each pair's first province to its second, again and again,
// with their rate, the share found and the found paths' length.
template <class Finder>
void TimeSearches(benchmark::State& state, Finder& finder, const CUnit* mover,
                  const std::vector<std::pair<int, int>>& pairs) {
    long searches = 0, found = 0, steps = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            if (finder.Search(mover, a, b)) {
                ++found;
                steps += finder.GetCount();
            }
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(searches ? searches : 1);
    state.counters["path length"] = static_cast<double>(steps) / static_cast<double>(found ? found : 1);
}

template <class Finder> void RunSearches(benchmark::State& state, const CUnit* mover, const std::vector<int>& ids) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    Finder finder;
    TimeSearches(state, finder, mover, map.Pairs(ids, 200));
}

void BM_LandArmySearch(benchmark::State& state) {
    CArmy army;
    auto* d = new CLandDivision;
    d->speed = 4.0f;
    army.AddDivision(d);
    RunSearches<CLandPathFinder>(state, &army, Map().land);
}
BENCHMARK(BM_LandArmySearch)->Unit(benchmark::kMillisecond);

// The same army between pairs of land provinces on one land mass, and
// between pairs on different masses (which fail at once); the second pair
// of figures is the land finder that explores all it can reach before it
// fails, as it did before the land masses.
class ExploringLandPathFinder : public CLandPathFinder {
public:
    bool CannotReach(const CProvince&, const CProvince&) override { return false; }
};

// Times one land army's searches between the given pairs with Finder.
template <class Finder> void TimeLandSearches(benchmark::State& state, const std::vector<std::pair<int, int>>& pairs) {
    CArmy army;
    auto* d = new CLandDivision;
    d->speed = 4.0f;
    army.AddDivision(d);
    Finder finder;
    long searches = 0, found = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            found += finder.Search(&army, a, b) ? 1 : 0;
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(searches ? searches : 1);
}

template <class Finder> void RunLandPairs(benchmark::State& state, bool joined) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [a, b] : map.Pairs(map.land, 2000))
        if (OnOneLandMass(a, b) == joined && pairs.size() < 100) pairs.emplace_back(a, b);
    TimeLandSearches<Finder>(state, pairs);
}

void BM_LandArmySearchOneMass(benchmark::State& state) { RunLandPairs<CLandPathFinder>(state, true); }
BENCHMARK(BM_LandArmySearchOneMass)->Unit(benchmark::kMillisecond);
void BM_LandArmySearchTwoMasses(benchmark::State& state) { RunLandPairs<CLandPathFinder>(state, false); }
BENCHMARK(BM_LandArmySearchTwoMasses)->Unit(benchmark::kMillisecond);
void BM_LandArmySearchTwoMassesExploring(benchmark::State& state) {
    RunLandPairs<ExploringLandPathFinder>(state, false);
}
BENCHMARK(BM_LandArmySearchTwoMassesExploring)->Unit(benchmark::kMillisecond);

// The same army from a province to a land neighbour (the marches of move
// orders, one leg at a time), and the same pairs with the land finder that
// always searches, as it did before a neighbour over a plain record was
// the path at once.
class SearchingLandPathFinder : public CLandPathFinder {
public:
    bool Explore(const CUnit* mover, int start, int goal) override { return CPathFinder::Explore(mover, start, goal); }
};

template <class Finder> void RunNeighbourPairs(benchmark::State& state) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [a, unused] : map.Pairs(map.land, 200)) {
        (void)unused;
        const CProvince* p = GetProvince(a);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k)
            if (const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour); n && n->IsLand()) {
                pairs.emplace_back(a, p->GetAdjacency(k).neighbour);
                break;
            }
    }
    TimeLandSearches<Finder>(state, pairs);
}

void BM_LandArmySearchToNeighbour(benchmark::State& state) { RunNeighbourPairs<CLandPathFinder>(state); }
BENCHMARK(BM_LandArmySearchToNeighbour)->Unit(benchmark::kMicrosecond);
void BM_LandArmySearchToNeighbourSearching(benchmark::State& state) {
    RunNeighbourPairs<SearchingLandPathFinder>(state);
}
BENCHMARK(BM_LandArmySearchToNeighbourSearching)->Unit(benchmark::kMicrosecond);

void BM_NavalFleetSearch(benchmark::State& state) {
    CNavy fleet;
    auto* d = new CNavalDivision;
    d->speed = 8.0f;
    fleet.AddDivision(d);
    RunSearches<CNavalPathFinder>(state, &fleet, Map().sea);
}
BENCHMARK(BM_NavalFleetSearch)->Unit(benchmark::kMillisecond);

// An army shipped between land provinces of different land masses with the
// transport finder (the computer's transport plans): land legs to a coast,
// a sea voyage, landing. The army has no owner, so no province is barred to
// it and no unit is hostile; the search walks as far as the owned army's.
void BM_TransportArmySearch(benchmark::State& state) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [a, b] : map.Pairs(map.land, 2000))
        if (!OnOneLandMass(a, b) && pairs.size() < 50) pairs.emplace_back(a, b);
    CArmy army;
    auto* d = new CLandDivision;
    d->speed = 4.0f;
    army.AddDivision(d);
    CTransportPathFinder finder;
    TimeSearches(state, finder, &army, pairs);
}
BENCHMARK(BM_TransportArmySearch)->Unit(benchmark::kMillisecond);

void BM_NavalDistanceSearch(benchmark::State& state) {
    RunSearches<CNavalDistancePathFinder>(state, nullptr, Map().sea);
}
BENCHMARK(BM_NavalDistanceSearch)->Unit(benchmark::kMillisecond);

// The copy of the naval distance finder that the table's rebuild runs, over
// the same pairs.
void BM_NavalDistanceCompactSearch(benchmark::State& state) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    const auto pairs = map.Pairs(map.sea, 200);
    CNavalDistanceSearch finder;
    std::vector<int> path;
    long searches = 0, found = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            found += finder.Search(a, b, path) ? 1 : 0;
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(searches ? searches : 1);
}
BENCHMARK(BM_NavalDistanceCompactSearch)->Unit(benchmark::kMillisecond);

} // namespace

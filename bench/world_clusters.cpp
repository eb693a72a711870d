// Province clusters on the full-size generated map: building them, a hundred
// changes of control (each splitting or welding clusters), and cluster paths
// across the map. Loads the generated world from $HALBRENT_WORLD (default:
// ./world, the build tree's sample world when run from the build folder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/ClusterPath.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace fs = std::filesystem;

namespace {

// Countries take the indices 1 to 60; setup creates none at 0, and the random pick of a new holder
// below adds 1 for the same reason.
constexpr int kCountries = 60;

uint32_t g_Seed = 1;
// Advances the shared seed and takes 15 of its upper bits, so the result lies in 0 to n - 1 and n
// must be positive. From seed 1 the state becomes 2745024, whose upper half is 41, so Draw(60)
// gives 41. Setting the seed again replays the same series.
int Draw(int n) {
    g_Seed = g_Seed * 214013u + 2531011u;
    return static_cast<int>((g_Seed >> 16) & 0x7FFF) % n;
}

// The map of the generated world with its land dealt out to 60 countries in
// connected blocks grown from scattered seeds (as a scenario's countries
// hold contiguous land).
bool SetUpWorld() {
    const char* env = std::getenv("HALBRENT_WORLD");
    platform::setGameFolder(fs::absolute(env ? env : "world"));
    if (!LoadMap()) return false;
    g_Seed = 1;
    std::vector<CCountry*> countries;
    for (int i = 1; i <= kCountries; ++i)
        countries.push_back(CCountry::Create(i));
    std::vector<int> frontier;
    for (CCountry* c : countries) {
        // A country whose 100 draws all hit water or held land gets no seed province and stays
        // landless.
        for (int tries = 0; tries < 100; ++tries) {
            CProvince* p = GetProvince(1 + Draw(kProvinceLastId));
            if (p->IsLand() && !p->controller) {
                p->SetOwner(c);
                p->SetController(c);
                frontier.push_back(p->GetNumber());
                break;
            }
        }
    }
    // Breadth-first growth: the vector lengthens while it is walked, hence the index instead of
    // iterators. A province gets its controller before it is queued, so it enters only once, and
    // the countries spread in turns. Land that no seed can reach over land stays without a
    // controller.
    for (size_t i = 0; i < frontier.size(); ++i) {
        CProvince* p = GetProvince(frontier[i]);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            CProvince* q = FindProvince(p->GetAdjacency(k).neighbour);
            if (!q || !q->IsLand() || q->controller) continue;
            q->SetOwner(p->controller);
            q->SetController(p->controller);
            frontier.push_back(q->GetNumber());
        }
    }
    return true;
}

// Clusters go first, while the countries whose lists hold them still exist, and the provinces are
// cleared before the map is unloaded.
void TearDownWorld() {
    FreeProvinceClusters();
    for (int id = 1; id <= kProvinceLastId; ++id)
        GetProvince(id)->ClearDynamic();
    DestroyAllCountries();
    UnloadMap();
}

int CountClusters() {
    int n = SeaClusters().GetCount() + LakeClusters().GetCount();
    // Covers every country slot, not just the 60 in use, so empty slots are skipped.
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) n += c->clusters.GetCount();
    return n;
}

void BM_BuildClusters(benchmark::State& state) {
    if (!SetUpWorld()) {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state) {
        // Freeing is part of the measured time. The last pass leaves its clusters standing for the
        // count below.
        FreeProvinceClusters();
        BuildProvinceClusters();
    }
    state.counters["clusters"] = CountClusters();
    TearDownWorld();
}
BENCHMARK(BM_BuildClusters)->Unit(benchmark::kMillisecond)->Iterations(10);

// A hundred changes of control: each a land province passing to the holder
// of one of its neighbours (welding) or to nobody (splitting).
void BM_HundredControlChanges(benchmark::State& state) {
    if (!SetUpWorld()) {
        state.SkipWithError("the map did not load");
        return;
    }
    std::vector<int> land;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (GetProvince(id)->controller) land.push_back(id);
    int changes = 0;
    for (auto _ : state) {
        // Rebuilding stays outside the timing. Control is not dealt out again, so a later
        // iteration starts from the holders the previous one left.
        state.PauseTiming();
        FreeProvinceClusters();
        BuildProvinceClusters();
        g_Seed = 7;
        state.ResumeTiming();
        for (int n = 0; n < 100; ++n) {
            CProvince* p =
                GetProvince(land[static_cast<size_t>(Draw(static_cast<int>(land.size())))]);
            CCountry* to = nullptr;
            // Two draws in three take the neighbour's controller, which is null for water or
            // unheld land.
            if (Draw(3) != 0 && p->GetAdjacencyCount() > 0) {
                CProvince* q =
                    FindProvince(p->GetAdjacency(Draw(p->GetAdjacencyCount())).neighbour);
                to = q ? q->controller : nullptr;
            }
            // Without a holder so far, half the cases go to a random country, which need not be
            // adjacent; the rest leave the province to nobody.
            if (!to && Draw(2) == 0) to = GetCountryByIndex(1 + Draw(kCountries));
            // The old holder must be read before SetController overwrites it, as the rebuild needs
            // both. The two may be equal, and that still counts as a change.
            CCountry* old = p->controller;
            p->SetController(to);
            RebuildClustersOnControlChange(p, to, old);
            ++changes;
        }
    }
    state.counters["changes/s"] = benchmark::Counter(changes, benchmark::Counter::kIsRate);
    state.counters["clusters"] = CountClusters();
    TearDownWorld();
}
BENCHMARK(BM_HundredControlChanges)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every cluster may be entered at the cost of 1.
class UnitCost : public CPathCost {
public:
    float Cost(CProvinceCluster*) override { return 1.0f; }
};

void BM_ClusterPaths(benchmark::State& state) {
    if (!SetUpWorld()) {
        state.SkipWithError("the map did not load");
        return;
    }
    BuildProvinceClusters();
    std::vector<CProvinceCluster*> clusters;
    // Only clusters held by countries serve as endpoints, not those of the sea and lake lists. The
    // pointers stay valid because nothing rebuilds clusters during the loop.
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CProvinceCluster* k : c->clusters)
                clusters.push_back(k);
    UnitCost cost;
    g_Seed = 11;
    int64_t searches = 0;
    int64_t found = 0;
    for (auto _ : state) {
        CProvinceCluster* from =
            clusters[static_cast<size_t>(Draw(static_cast<int>(clusters.size())))];
        CProvinceCluster* to =
            clusters[static_cast<size_t>(Draw(static_cast<int>(clusters.size())))];
        // A fresh list for each search keeps one result from running into the next. Both ends may
        // be the same cluster.
        CList<CProvinceCluster*> path;
        found += FindClusterPath(from, to, cost, path) ? 1 : 0;
        benchmark::DoNotOptimize(path.GetCount());
        ++searches;
    }
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    // A plain total, not a rate: it grows with the iteration count and is to be read against the
    // number of searches.
    state.counters["found"] = static_cast<double>(found);
    TearDownWorld();
}
BENCHMARK(BM_ClusterPaths)->Unit(benchmark::kMicrosecond);

} // namespace

// Armies marching across the full generated map through the host's unit
// executor: move orders (with their path searches) per second, and the legs
// of 2,000 armies marching at once for 60 game days (each leg: the arrival
// message, the next leg's dates and arrival, the entry broadcast with its
// network copy) per second.
// Loads the generated world from $HALBRENT_WORLD (default: ./world, the
// build tree's sample world when run from the build folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/UnitExecutor.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/PathFinder.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/NavalDistance.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArmies = 2000;
constexpr int kDays = 60;
CDate g_Today(0, 0, 1836);
long g_Arrivals = 0;

// The unit executor, counting the legs that arrive.
int CountingExecutor(CZUEvent* m) {
    if (m && m->GetId() == 56) ++g_Arrivals;
    return CUnitExecutor::OnMessage(m);
}

// The map loaded once into a scratch folder, with the host's dispatcher and
// unit executor.
struct LoadedMap {
    LoadedMap() {
        const char* env = std::getenv("HALBRENT_WORLD");
        const fs::path world = fs::absolute(env ? env : "world");
        scratch = fs::temp_directory_path() / "halbrent-bench-unit-moves";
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
        }
        ResetObjectIds(kNullId, 0);
        MessageHooks().currentDate = [] { return &g_Today; };
        MessageHooks().isSessionJoined = [] { return true; };
        MessageHooks().sendWire = [this](const CWireEvent&) { ++sent; };
        CreateHostDispatcher();
        CreateUnitExecutor();
        SetHostExecutor(3, &CountingExecutor);
    }
    ~LoadedMap() {
        DeleteUnitExecutor();
        DeleteHostDispatcher();
        GetScheduler().Reset();
        ResetMessageHooks();
        UnloadMap();
        platform::setGameFolder({});
        fs::remove_all(scratch);
    }
    int RandomLand() const { return land[size_t(GameRandom() * 7 % int(land.size()))]; }
    // A target on the army's land mass, other than where it stands.
    int TargetFor(int from) const {
        for (int tries = 0; tries < 50; ++tries) {
            const int to = RandomLand();
            if (to != from && OnOneLandMass(from, to)) return to;
        }
        return from;
    }
    fs::path scratch;
    bool ok = false;
    std::vector<int> land;
    long sent = 0;
};

LoadedMap& Map() {
    static LoadedMap map;
    return map;
}

std::vector<CArmy*> MakeArmies(LoadedMap& map) {
    SeedGameRandom(1836);
    std::vector<CArmy*> armies;
    for (int i = 0; i < kArmies; ++i) {
        auto* a = new CArmy;
        a->AssignNewId();
        auto* d = new CLandDivision;
        d->speed = 4.0f;
        a->AddDivision(d);
        a->EnterProvince(map.RandomLand());
        a->SetIdle();
        armies.push_back(a);
    }
    return armies;
}

void Discard(std::vector<CArmy*>& armies) {
    GetScheduler().Clear();
    GetScheduler().FlushOutgoing();
    for (CArmy* a : armies) delete a;
    armies.clear();
}

void Order(LoadedMap& map, CArmy& a) {
    CUnitExecutor::AddDestination(&a, map.TargetFor(a.province), true, CDate());
}

void BM_MoveOrders(benchmark::State& state) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    std::vector<CArmy*> armies = MakeArmies(map);
    long orders = 0, moving = 0;
    for (auto _ : state) {
        for (CArmy* a : armies) {
            Order(map, *a);
            ++orders;
        }
        state.PauseTiming();
        for (CArmy* a : armies) {
            moving += a->path.IsEmpty() ? 0 : 1;
            a->CancelAllMovement();
        }
        GetScheduler().Clear();
        GetScheduler().FlushOutgoing();
        state.ResumeTiming();
    }
    Discard(armies);
    state.counters["orders/s"] = benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kIsRate);
    state.counters["with a path"] = static_cast<double>(moving) / static_cast<double>(orders ? orders : 1);
}
BENCHMARK(BM_MoveOrders)->Unit(benchmark::kMillisecond);

void BM_Marches(benchmark::State& state) {
    LoadedMap& map = Map();
    if (!map.ok) {
        state.SkipWithError("the map did not load");
        return;
    }
    long legs = 0, sent = 0, iterations = 0;
    for (auto _ : state) {
        ++iterations;
        state.PauseTiming();
        std::vector<CArmy*> armies = MakeArmies(map);
        for (CArmy* a : armies) Order(map, *a);
        GetScheduler().FlushOutgoing();
        map.sent = 0;
        const long arrivalsBefore = g_Arrivals;
        state.ResumeTiming();
        for (int day = 0; day < kDays; ++day) {
            g_Today.AddDays(1);
            GetScheduler().RunDue();
            GetScheduler().FlushOutgoing();
            state.PauseTiming();
            // Armies at their goal march on to a new one (not timed: the
            // orders have their own figure).
            for (CArmy* a : armies)
                if (a->path.IsEmpty()) Order(map, *a);
            GetScheduler().FlushOutgoing();
            state.ResumeTiming();
        }
        state.PauseTiming();
        legs += g_Arrivals - arrivalsBefore;
        sent += map.sent;
        Discard(armies);
        state.ResumeTiming();
    }
    state.counters["legs/s"] = benchmark::Counter(static_cast<double>(legs), benchmark::Counter::kIsRate);
    state.counters["legs in 60 days"] = static_cast<double>(legs) / static_cast<double>(iterations ? iterations : 1);
    state.counters["copies sent/leg"] = static_cast<double>(sent) / static_cast<double>(legs ? legs : 1);
}
BENCHMARK(BM_Marches)->Unit(benchmark::kMillisecond);

} // namespace

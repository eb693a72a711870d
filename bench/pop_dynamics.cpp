// A month of pop dynamics and migration on the full-size generated world:
// the map and the scenario's pop table of $HALBRENT_WORLD (default ./world,
// the build tree's sample world when run from the build folder), the land
// dealt out to 120 countries in connected blocks, each with a ruling party
// and a capital. One iteration is 30 day steps and one month step of every
// province: worker classes, tax pressure, assimilation, merging, internal
// migration and emigration by the day's schedule, then growth, splitting
// and capitalist investment. Reports pops and provinces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Date.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopFile.h"
#include "world/PopNeeds.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace fs = std::filesystem;

namespace {

// Times the pop simulation by sending every province its day and month messages on a world built
// in memory. SetUpWorld loads the map, creates the countries, spreads their land and then fills in
// the pops. The benchmark loop drives the provinces, and TearDownWorld undoes the setup on both
// the success and the failure path. The date, the random seed and the party list are shared by
// these functions. The date hook hands out the address of the shared date, so a change made in the
// loop is seen at once.
constexpr int kCountries = 120;
CDate g_Today(0, 0, 1850);

uint32_t g_Seed = 1;
// Steps a linear congruential generator, whose unsigned overflow wraps, and reduces 15 of its bits
// to 0..n-1; n must be positive. From seed 1 the state becomes 2745024, the shifted value is 41,
// and Draw(100) returns 41.
int Draw(int n) {
    g_Seed = g_Seed * 214013u + 2531011u;
    return static_cast<int>((g_Seed >> 16) & 0x7FFF) % n;
}

// Owns the parties; countries hold only raw pointers to them, so this list has to outlive the
// countries.
std::vector<std::unique_ptr<CParty>> g_Parties;

bool SetUpWorld() {
    const char* env = std::getenv("HALBRENT_WORLD");
    platform::setGameFolder(fs::absolute(env ? env : "world"));
    MessageHooks().currentDate = [] { return &g_Today; };
    if (!LoadMap()) return false;
    LoadPopNeeds();
    // Restarting the seed gives each setup the same sequence of draws.
    g_Seed = 1;
    std::vector<CCountry*> countries;
    for (int i = 1; i <= kCountries; ++i) {
        CCountry* c = CCountry::Create(i);
        auto party = std::make_unique<CParty>();
        party->ideology = i % 7;
        party->economicPolicy = i % 3 == 0 ? kPolicyInterventionism : kPolicyLaissezFaire;
        party->citizenshipPolicy = kPolicySlavery + i % 4;
        party->religiousPolicy = i % 2 ? kPolicyMoralism : kPolicyPluralism;
        c->rulingPartyObject = party.get();
        c->plurality = 0.3f;
        c->minorityEmigration = 0.5f;
        if (i % 4 == 0) SetControllerKind(i, CONTROLLER_LOCAL_HUMAN);
        g_Parties.push_back(std::move(party));
        countries.push_back(c);
    }
    std::vector<int> frontier;
    for (CCountry* c : countries) {
        // A country that finds no free land in 100 draws stays without provinces and gets no
        // capital here.
        for (int tries = 0; tries < 100; ++tries) {
            CProvince* p = GetProvince(1 + Draw(kProvinceLastId));
            if (p->IsLand() && !p->owner) {
                p->SetOwner(c);
                p->SetController(c);
                c->capital = p->GetNumber();
                frontier.push_back(p->GetNumber());
                break;
            }
        }
    }
    // Breadth-first spread from all capitals at once. The loop uses an index because push_back can
    // move the vector's storage, and it runs on over the entries it adds. Ownership is set before
    // queueing, so a province enters the queue only once.
    for (size_t i = 0; i < frontier.size(); ++i) {
        CProvince* p = GetProvince(frontier[i]);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            CProvince* q = FindProvince(p->GetAdjacency(k).neighbour);
            if (!q || !q->IsLand() || q->owner) continue;
            q->SetOwner(p->owner);
            q->SetController(p->owner);
            frontier.push_back(q->GetNumber());
        }
    }
    if (LoadPopFile("db\\pops.csv") == 0) return false;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (!p->owner || p->pops.IsEmpty()) continue;
        const int culture = p->pops.First()->value->culture;
        if (!p->owner->cultures->Contains(culture)) p->owner->cultures->Add(culture);
        // Some discontent, so that people move.
        int n = 0;
        for (CPop* pop : p->pops) {
            // The values depend only on the id and the pop's position. The first pop of province
            // 12 gets militancy 1, life satisfaction 0.4 and everyday satisfaction 0.6.
            pop->SetMilitancy(static_cast<float>((id + n) % 11));
            pop->lifeSatisfaction = static_cast<float>((id * 7 + n) % 10) * 0.1f;
            pop->everydaySatisfaction = static_cast<float>((id * 3 + n) % 10) * 0.1f;
            ++n;
        }
    }
    BuildProvinceClusters();
    return true;
}

void TearDownWorld() {
    FreeProvinceClusters();
    for (int id = 1; id <= kProvinceLastId; ++id) GetProvince(id)->ClearDynamic();
    DestroyAllCountries();
    UnloadMap();
    g_Parties.clear();
    ResetPlayerAssignments();
    ResetMessageHooks();
}

int CountPops() {
    int n = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) n += GetProvince(id)->GetPopCount();
    return n;
}

void BM_MonthOfPopDynamics(benchmark::State& state) {
    if (!SetUpWorld()) {
        state.SkipWithError("the world did not load");
        TearDownWorld();
        return;
    }
    const int popsBefore = CountPops();
    int moves = 0;
    // The world carries over between iterations, so each one simulates the month after the last.
    for (auto _ : state) {
        for (int day = 0; day < 30; ++day) {
            g_Today.day = day;
            for (int id = 1; id <= kProvinceLastId; ++id) {
                CProvince* p = GetProvince(id);
                CCatalogueEvent message(23, CObjectId(kIdTypeProvince, id), 0, 48);
                p->HandleMessage(&message);
                if (p->migrationTarget != 0) ++moves;
                // Cleared after counting, so a target is not counted again on the next day.
                p->migrationTarget = 0;
            }
        }
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CCatalogueEvent message(24, CObjectId(kIdTypeProvince, id), 0, 48);
            GetProvince(id)->HandleMessage(&message);
        }
        g_Today.AddMonths(1);
        // The day loop leaves the day at 29.
        g_Today.day = 0;
    }
    state.counters["pops before"] = popsBefore;
    state.counters["pops after"] = CountPops();
    state.counters["moves/month"] =
        benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
    TearDownWorld();
}
// A fixed count keeps the number of simulated months, and with it the final pop count, independent
// of the machine's speed.
BENCHMARK(BM_MonthOfPopDynamics)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

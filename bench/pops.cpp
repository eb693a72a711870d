// The daily step of every pop of the generated world: the pops of the
// scenario's pop table (db\pops.csv of $HALBRENT_WORLD, default ./world, the
// build tree's sample world when run from the build folder) live in the
// provinces of 194 countries, which own their provinces in turns; each
// benchmark iteration is one game day for every pop. Reports pops per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Date.h"
#include "core/MessageHooks.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Pop.h"
#include "world/PopFile.h"
#include "world/PopNeeds.h"
#include "world/Province.h"

namespace {

CDate g_Today(0, 0, 1836);

void BM_PopDailyStep(benchmark::State& state) {
    const char* env = std::getenv("HALBRENT_WORLD");
    platform::setGameFolder(std::filesystem::absolute(env ? env : "world"));
    MessageHooks().currentDate = [] { return &g_Today; };
    LoadPopNeeds();
    CreateProvinceArray();
    const int pops = LoadPopFile("db\\pops.csv");
    if (pops == 0) {
        state.SkipWithError("the world has no pop table");
        DestroyProvinceArray();
        return;
    }

    // Countries 1..194, each accepting the cultures of the first of its
    // provinces; every fourth country is run by a human.
    std::vector<std::unique_ptr<CCountry>> countries;
    for (int i = 1; i <= 194; ++i) {
        countries.push_back(std::make_unique<CCountry>(i));
        countries.back()->plurality = 0.5f;
        countries.back()->warExhaustion = static_cast<float>(i % 5);
        if (i % 4 == 0) SetControllerKind(i, CONTROLLER_LOCAL_HUMAN);
    }
    std::vector<CProvince*> inhabited;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (p->pops.IsEmpty()) continue;
        CCountry* owner = countries[static_cast<size_t>(id % 194)].get();
        p->owner = p->controller = owner;
        const int culture = p->pops.First()->value->culture;
        if (!owner->cultures->Contains(culture)) owner->cultures->Add(culture);
        inhabited.push_back(p);
    }

    float weighted = 0, military = 0, soldiers = 0, officers = 0, research = 0;
    for (auto _ : state) {
        for (CProvince* p : inhabited)
            for (CPop* pop : p->pops)
                pop->AddDailyContributions(*p->owner, p, weighted, military, soldiers, officers, research);
        g_Today.AddDays(1);
    }
    benchmark::DoNotOptimize(research);
    state.counters["pops"] = pops;
    state.counters["pops/s"] =
        benchmark::Counter(static_cast<double>(pops), benchmark::Counter::kIsIterationInvariantRate);

    for (CProvince* p : inhabited) p->owner = p->controller = nullptr;
    DestroyProvinceArray();
    countries.clear();
    ResetPlayerAssignments();
    ResetMessageHooks();
}
BENCHMARK(BM_PopDailyStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

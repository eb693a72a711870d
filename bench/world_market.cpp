// One world-market day on the generated world: the pops of the scenario's
// pop table (db\pops.csv of $HALBRENT_WORLD, default ./world) live in the
// provinces of 194 countries, which own their provinces in turns, hold
// stocks of every good and keep reserves of some; the base prices and the
// needs come from the world's files. Each iteration is one full market day.
// Reports pops per second.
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
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Pop.h"
#include "world/PopFile.h"
#include "world/PopNeeds.h"
#include "world/Province.h"
#include "world/Rankings.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

namespace {

CDate g_Today(0, 0, 1836);

void BM_WorldMarketDay(benchmark::State& state) {
    const char* env = std::getenv("HALBRENT_WORLD");
    platform::setGameFolder(std::filesystem::absolute(env ? env : "world"));
    MessageHooks().currentDate = [] { return &g_Today; };
    LoadEconomyMisc();
    LoadPopNeeds();
    CreateProvinceArray();
    const int pops = LoadPopFile("db\\pops.csv");
    if (pops == 0) {
        state.SkipWithError("the world has no pop table");
        DestroyProvinceArray();
        return;
    }

    std::vector<CCountry*> countries;
    for (int i = 1; i <= 194; ++i) {
        if (i % 4 == 0) SetControllerKind(i, CONTROLLER_LOCAL_HUMAN);
        CCountry* c = CCountry::Create(i);
        c->techCategoryFactor = 1.0f;
        c->tariff = static_cast<float>(i % 5 - 2) * 0.1f;
        c->primitive = i % 7 == 0;
        c->homePorts = i % 3;
        for (int g = 1; g < kGoodsCount; ++g) {
            c->stock[g] = static_cast<float>((i * 37 + g * 11) % 2000);
            if ((i + g) % 3 == 0) c->tradeDeal->sell[g] = false;
        }
        countries.push_back(c);
    }
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (p->pops.IsEmpty()) continue;
        CCountry* owner = countries[static_cast<size_t>(id % 194)];
        p->owner = p->controller = owner;
        owner->ownedProvinces.AddTail(id);
        if (owner->capital == 0) owner->capital = id;
        for (CPop* pop : p->pops) {
            if (!owner->cultures->Contains(pop->culture)) owner->cultures->Add(pop->culture);
            owner->popSizeByType[pop->type] += pop->size;
            owner->effectiveSizeByType[pop->type] += pop->size;
            pop->SetCash(static_cast<float>(pop->GetIdNumber() % 300));
        }
    }
    for (int i = 0; i < 194; ++i)
        countries[static_cast<size_t>(i)]->prestige = static_cast<float>((i * 53) % 194);
    BuildCountryRankings();

    auto market = std::make_unique<CWorldMarket>();
    for (auto _ : state) {
        market->RunDay();
        g_Today.AddDays(1);
    }
    benchmark::DoNotOptimize(market->stock[1]);
    state.counters["pops"] = pops;
    state.counters["pops/s"] =
        benchmark::Counter(static_cast<double>(pops), benchmark::Counter::kIsIterationInvariantRate);

    market.reset();
    DestroyAllCountries();
    DestroyProvinceArray();
    ClearCountryRankings();
    ResetPlayerAssignments();
    ResetMessageHooks();
}
BENCHMARK(BM_WorldMarketDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

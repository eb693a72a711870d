// Division names for a country that already has 1,000 divisions of one type
// and no pool names left (every candidate of the numbered pattern is checked
// against the names in use), and the unit-type effect with when 0, which
// walks the units of all 297 countries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/UnitNames.h"

namespace {

constexpr int kCountries = 297;

const bool g_WorldFolder = (platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR), true);

void BM_MakeDivisionNameAfterThousand(benchmark::State& state) {
    CCountry country(40);
    for (int i = 0; i < 1000; ++i) {
        auto* d = new CLandDivision;
        d->type = 0;
        d->SetName(MakeDivisionName(country, 0, 0).c_str());
        country.reserveDivisions.AddTail(d);
    }
    for (auto _ : state) benchmark::DoNotOptimize(MakeDivisionName(country, 0, 0));
    state.SetItemsProcessed(state.iterations());
    for (CDivision* d : country.reserveDivisions.Walk()) {
        country.reserveDivisions.Remove(d);
        delete d;
    }
}
BENCHMARK(BM_MakeDivisionNameAfterThousand)->Unit(benchmark::kMicrosecond);

// Every country has 20 armies of 5 divisions (29,700 divisions in all).
void BM_DivisionTypeEffectOverTheWorld(benchmark::State& state) {
    ResetCountryHandlers();
    InstallEffectUnitHandlers();
    std::vector<CCountry*> countries;
    for (int i = 0; i < kCountries; ++i) countries.push_back(CCountry::Create(i));
    for (CCountry* c : countries) {
        if (!c) continue;
        for (int u = 0; u < 20; ++u) {
            auto* army = new CArmy(c);
            army->owner = c;
            for (int k = 0; k < 5; ++k) {
                auto* d = new CLandDivision;
                d->type = k % 4;
                army->AddDivision(d);
            }
            c->units.AddTail(army);
        }
    }
    CCountry* target = countries[40];
    CCatalogueEvent m(417, CObjectId(3, 40), 0, 40);
    m.SetFloat(20, 0.01f);
    m.SetInt(24, 0);
    m.SetInt(28, 1);
    m.SetInt(32, 2);
    for (auto _ : state) benchmark::DoNotOptimize(target->HandleEvent(&m));
    state.SetItemsProcessed(state.iterations());
    DestroyAllCountries();
    ResetCountryHandlers();
}
BENCHMARK(BM_DivisionTypeEffectOverTheWorld)->Unit(benchmark::kMicrosecond);

} // namespace

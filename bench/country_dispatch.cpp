// The country dispatcher: a time message offered to every country of a full
// game (297 countries) over the game's country list, one message through the
// dispatch table of one country, and a message no operation claims through
// the fallback of a country with 50 armies.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/OwningList.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"

namespace {

constexpr int kFullGameCountries = 297;

// The countries read their pictures from the generated world.
const bool g_WorldFolder = (platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR), true);

int CountDay(CCountry&, CZUEvent*) {
    return kEventNotTaken;
}

void BM_DayOverEveryCountry(benchmark::State& state) {
    ResetCountryHandlers();
    CountryHandlers().slot[114] = &CountDay; // the day step, doing nothing
    COwningList& list = GetCountryReceiverList();
    std::vector<CCountry*> countries;
    for (int i = 0; i < kFullGameCountries; ++i) {
        countries.push_back(new CCountry(i));
        list.AddTail(countries.back());
    }
    CCatalogueEvent day(23, kGameId);
    for (auto _ : state) benchmark::DoNotOptimize(list.Broadcast(&day));
    state.SetItemsProcessed(state.iterations() * kFullGameCountries);
    for (CCountry* c : countries) delete c;
    ResetCountryHandlers();
}
BENCHMARK(BM_DayOverEveryCountry);

void BM_TableDispatch(benchmark::State& state) {
    ResetCountryHandlers();
    CCountry country(40);
    const int ids[] = {300, 162, 228, 380, 417, 261, 231, 176};
    std::vector<std::unique_ptr<CCatalogueEvent>> messages;
    for (int id : ids) messages.push_back(std::make_unique<CCatalogueEvent>(id, CObjectId(3, 40)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(country.HandleEvent(messages[i].get()));
        i = (i + 1) % messages.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableDispatch);

// Message 74 (the game end) has no row: every army is offered it, then the
// relation table.
void BM_UnitFallbackOf50Armies(benchmark::State& state) {
    ResetCountryHandlers();
    CCountry country(40);
    for (int i = 0; i < 50; ++i) country.units.AddTail(new CArmy(&country));
    CCatalogueEvent end(74, CObjectId(3, 40));
    for (auto _ : state) benchmark::DoNotOptimize(country.HandleEvent(&end));
    state.SetItemsProcessed(state.iterations());
    for (CUnit* u : country.units) delete u;
    country.units.RemoveAll();
}
BENCHMARK(BM_UnitFallbackOf50Armies);

} // namespace

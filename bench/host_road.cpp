// Request round trips on one machine: a country's command builds the request,
// the host dispatcher hands it to the country executor, which checks it and
// broadcasts the execute message, which the country's handler stores.
#include <benchmark/benchmark.h>

#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "country/CommandHandlers.h"
#include "country/CountryExecutor.h"
#include "country/HostDispatcher.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"

namespace {

const bool g_WorldFolder = (platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR), true);

void BM_TaxRequestRoundTrip(benchmark::State& state) {
    ResetMessageHooks();
    ResetCountryHandlers();
    InstallCommandHandlers();
    CreateHostDispatcher();
    CreateCountryExecutor();
    CCountry* country = CCountry::Create(7);
    float rate = 0.0f;
    for (auto _ : state) {
        rate = rate > 0.9f ? 0.0f : rate + 0.01f;
        country->PostSetTaxRates(rate, rate, rate);
        benchmark::DoNotOptimize(country->richTax);
        GetScheduler().Reset(); // the outgoing copies a session would send
    }
    state.SetItemsProcessed(state.iterations());
    DestroyAllCountries();
    DeleteCountryExecutor();
    DeleteHostDispatcher();
    ResetCountryHandlers();
}
BENCHMARK(BM_TaxRequestRoundTrip);

} // namespace

// Diplomacy at full scale: the action predicate over every action type and
// every ordered pair of 295 countries (as the computer foreign minister asks
// it), and requests through the diplomacy executor on the host.
#include <benchmark/benchmark.h>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/DiplomacyExecutor.h"
#include "country/HostDispatcher.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"

namespace {

// The comma expression sets the game folder while the file's globals are initialised, ahead of the
// benchmarks; the bool only gives that call a place to run.
const bool g_WorldFolder = (platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR), true);
constexpr int kLast = 295;

// Every real country and a few alliances among them.
void MakeCountries() {
    // The library may call a benchmark function several times to settle its iteration count, so
    // each call starts from reset hooks, handlers and ids.
    ResetMessageHooks();
    ResetCountryHandlers();
    ResetObjectIds(kNullId, 0);
    for (int c = 1; c <= kLast; ++c) {
        CCountry* country = CCountry::Create(c);
        country->influence = 5.0f;
        country->cash = 1000.0f;
    }
    // Starts run 1, 11, 21 up to 291, each taking three countries in a row (1, 2, 3, then 11, 12,
    // 13), which makes 30 alliances with no shared member.
    for (int c = 1; c + 3 <= kLast; c += 10) {
        auto* a = new CAlliance();
        a->Init();
        a->AssignNewId();
        for (int m = c; m < c + 3; ++m) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
    }
    // Comes last, once the countries and alliances it draws on are in place.
    RecomputeAllRelationFlags();
}

void Teardown() {
    ClearWorldDiplomacy();
    DestroyAllCountries();
    ResetMessageHooks();
    ClearIdTable();
}

void BM_CanDoDiplomaticAction(benchmark::State& state) {
    MakeCountries();
    int64_t evaluations = 0;
    for (auto _ : state) {
        int allowed = 0;
        for (int a = 1; a <= kLast; ++a) {
            const CCountry* asker = GetCountryByIndex(a);
            for (int t = 1; t <= kLast; ++t)
                for (int type = 0; type < kDiplomaticActionCount; ++type)
                    allowed += asker->CanDoDiplomaticAction(type, t) ? 1 : 0;
        }
        // Uses the sum, so that the compiler cannot drop the predicate calls as dead code.
        benchmark::DoNotOptimize(allowed);
        // A country paired with itself is asked too, hence kLast * kLast, or 87,025 pairs for each
        // action type.
        evaluations += int64_t(kLast) * kLast * kDiplomaticActionCount;
    }
    state.SetItemsProcessed(evaluations);
    Teardown();
}
BENCHMARK(BM_CanDoDiplomaticAction)->Unit(benchmark::kMillisecond);

void BM_DiplomacyExecutorRequests(benchmark::State& state) {
    MakeCountries();
    CMessageHooks& hooks = MessageHooks();
    // Must follow MakeCountries, which resets the hooks.
    hooks.isSimulationAllowed = [] { return true; };
    CreateHostDispatcher();
    CreateDiplomacyExecutor();
    int i = 0;
    for (auto _ : state) {
        const int s = 1 + i % kLast;
        // The step of 7 shares no factor with 295, so targets also run through every country: i =
        // 0 gives sender 1 and target 4, i = 1 gives 2 and 11.
        const int t = 1 + (i * 7 + 3) % kLast;
        ++i;
        SDiplomaticAction a;
        a.action = DIP_INFLUENCE_NATION;
        a.sender = s;
        a.target = t;
        RequestEvent(new CDiplomaticActionEvent(117, kDiplomacyExecutorId, a));
        RequestEvent(new CAccessEvent(222, kDiplomacyExecutorId, t, s, 0, 1));
        GetScheduler().Reset(); // the send dates and the copies a session would send
    }
    // Each iteration posts two requests.
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    // Taken down in the reverse order of creation, before Teardown destroys the countries.
    DeleteDiplomacyExecutor();
    DeleteHostDispatcher();
    Teardown();
}
BENCHMARK(BM_DiplomacyExecutorRequests);

} // namespace

// Trigger evaluation on the full-size generated game: every condition of the
// generated event files for every country, by family, in evaluations per
// second (items_per_second). The whole-map scans (claim_buildings,
// colonialnation), the pop scans (pop_majority, minorities) and every other
// condition are measured apart, and the whole triggers as events use them.
// The sample world is taken from HALBRENT_WORLD, else from the build tree's
// generated world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BenchFolder.h"
#include "ai/AIPrefs.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "events/ConsoleLog.h"
#include "events/Trigger.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Rankings.h"


namespace {

// The full game started from the generated scenario, with the triggers of
// its event files read.
class TriggerWorld {
public:
    TriggerWorld() : folder_("triggers") {
        CTextDb::Load(0);
        CreateProvinceArray();
        if (!LoadProvinces()) return;
        InstallSessionServices();
        InstallAiPrefs();
        CreateRunningGame("scenarios\\1836.zug", 1);
        UpdateCountryRankings();
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) countries.push_back(c);
        for (const char* file :
             {"db\\events\\events.txt", "db\\events\\inventions.txt", "db\\events\\campaigns.txt"})
            ReadFile(file);
        ok_ = !countries.empty() && !triggers.empty();
    }
    ~TriggerWorld() {
        triggers.clear();
        DeleteRunningGame();
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_; }

    // The leaves of every trigger whose keyword passes the test.
    template <class F> std::vector<CTrigger*> Leaves(F&& wanted) const {
        std::vector<CTrigger*> out;
        for (const auto& t : triggers)
            t->ForEachNode([&](const CTrigger& node) {
                const int k = node.GetKeyword();
                if (k != KW_and && k != KW_or && k != KW_not && wanted(k))
                    out.push_back(const_cast<CTrigger*>(&node));
            });
        return out;
    }

    std::vector<CCountry*> countries;
    std::vector<std::unique_ptr<CAndTrigger>> triggers;

private:
    void ReadFile(const char* path) {
        CParser p(path, "r");
        p.ReadToEnd([&]() -> int {
            if (p.Lhs().kind != KW_event || !p.RhsIsBlock())
                return p.RhsIsBlock() ? p.SkipBlock() : 0;
            int id = 0;
            return p.ReadBlock([&]() -> int {
                if (p.Lhs().kind == KW_id) id = p.Rhs().GetInt();
                if (p.Lhs().kind == KW_trigger && p.RhsIsBlock()) {
                    int answer = 0;
                    triggers.push_back(ReadTrigger(p, id, &answer));
                    return answer;
                }
                return p.RhsIsBlock() ? p.SkipBlock() : 0;
            });
        });
    }

    BenchFolder folder_;
    bool ok_ = false;
};

TriggerWorld& World() {
    static TriggerWorld world;
    return world;
}

bool IsMapScan(int k) {
    return k == KW_claim_buildings || k == KW_colonialnation;
}
bool IsPopScan(int k) {
    return k == KW_pop_majority || k == KW_minorities;
}

void Run(benchmark::State& state, const std::vector<CTrigger*>& leaves) {
    if (!World().ok()) {
        state.SkipWithError("the generated game or its event files did not load");
        return;
    }
    SeedGameRandom(1836);
    int held = 0;
    for (auto _ : state) {
        for (CTrigger* leaf : leaves)
            for (CCountry* c : World().countries)
                held += leaf->Evaluate(*c);
        ClearConsoleLines();
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(leaves.size() * World().countries.size()));
    state.counters["leaves"] = static_cast<double>(leaves.size());
}

void BM_MapScans(benchmark::State& state) {
    Run(state, World().Leaves(IsMapScan));
}
BENCHMARK(BM_MapScans)->Unit(benchmark::kMillisecond);

void BM_PopScans(benchmark::State& state) {
    Run(state, World().Leaves(IsPopScan));
}
BENCHMARK(BM_PopScans)->Unit(benchmark::kMillisecond);

void BM_OtherConditions(benchmark::State& state) {
    Run(state, World().Leaves([](int k) { return !IsMapScan(k) && !IsPopScan(k); }));
}
BENCHMARK(BM_OtherConditions)->Unit(benchmark::kMillisecond);

// Each keyword of the other family on its own, to find a slow one.
void BM_Keyword(benchmark::State& state) {
    const int keyword = static_cast<int>(state.range(0));
    state.SetLabel(KeywordText(keyword));
    Run(state, World().Leaves([keyword](int k) { return k == keyword; }));
}
BENCHMARK(BM_Keyword)->Unit(benchmark::kMicrosecond)->Apply([](benchmark::internal::Benchmark* b) {
    for (int k : TriggerKeywords())
        if (k != KW_and && k != KW_or && k != KW_not) b->Arg(k);
});

// The longest scan: `colonialnation = player` for every country whose
// capital lies in Europe, with no human claimant anywhere (the whole map is
// walked each time).
void BM_ColonialNationWholeMap(benchmark::State& state) {
    if (!World().ok()) {
        state.SkipWithError("the generated game or its event files did not load");
        return;
    }
    const std::string text = "colonialnation = player }";
    CParser parser("bench", text.data(), text.size());
    std::unique_ptr<CAndTrigger> root = ReadTrigger(parser, 0);
    std::vector<CCountry*> european;
    for (CCountry* c : World().countries) {
        const CProvince* capital = FindProvince(c->capital);
        if (capital && capital->continent == 2 && !c->primitive) european.push_back(c);
    }
    int held = 0;
    for (auto _ : state)
        for (CCountry* c : european)
            held += root->Evaluate(*c);
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(european.size()));
    state.counters["countries"] = static_cast<double>(european.size());
}
BENCHMARK(BM_ColonialNationWholeMap)->Unit(benchmark::kMicrosecond);

// Whole triggers as the events evaluate them (short-circuit included).
void BM_WholeTriggers(benchmark::State& state) {
    if (!World().ok()) {
        state.SkipWithError("the generated game or its event files did not load");
        return;
    }
    SeedGameRandom(1836);
    int held = 0;
    for (auto _ : state) {
        for (const auto& t : World().triggers)
            for (CCountry* c : World().countries)
                held += t->Evaluate(*c);
        ClearConsoleLines();
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(World().triggers.size() *
                                                                      World().countries.size()));
}
BENCHMARK(BM_WholeTriggers)->Unit(benchmark::kMillisecond);

} // namespace

// The unit window and the land battle window on the full-size generated
// world, headless, for the country with the largest army as the local human
// plays it: a draw plus one event (the loop tick) of the unit window on that
// army, and of the land battle window on a battle between it and the largest
// army of another country, set up in its province. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// The largest army of a country (or of any but `except`), or null.
CUnit* LargestArmy(int country, int except) {
    CUnit* best = nullptr;
    for (int i = 0; i < kCountryCount; ++i) {
        if ((country >= 0 && i != country) || i == except) continue;
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (u && u->IsArmy() && !u->deleted && (!best || u->DivisionCount() > best->DivisionCount())) best = u;
    }
    return best;
}

int LargestArmyOwner() {
    static int owner = -2;
    if (owner != -2) return owner;
    BenchFolder folder("military_windows_probe");
    SStartupOptions options;
    options.headless = true;
    options.frames = 4;
    options.gameFile = "scenarios/1836";
    options.afterPass = [&] {
        if (owner != -2) return;
        CUnit* army = LargestArmy(-1, 0);
        owner = army ? army->OwnerIndex() : -1;
        std::printf("the largest army: %d divisions of country %d\n", army ? army->DivisionCount() : 0, owner);
    };
    GameMain(options);
    return owner;
}

double RunMeasured(const std::function<double(CPlayerCountry&)>& measure) {
    const int country = LargestArmyOwner();
    if (country < 0) return 0.0;
    BenchFolder folder("military_windows");
    SStartupOptions options;
    options.headless = true;
    options.frames = 8;
    options.gameFile = "scenarios/1836";
    options.localCountry = country;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == 6 && GetPlayerCountry()) rate = measure(*GetPlayerCountry());
    };
    GameMain(options);
    return rate;
}

template <class F> double Rate(int n, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return n / took.count();
}

void Report(benchmark::State& state, const char* what, double rate, double floor) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    std::printf("%s: %.0f (at least %.0f)\n", what, rate, floor);
}

// Draw plus one loop tick of the window, n times.
double DrawAndTick(CPlayerCountry& pc, int window, int n) {
    pc.OpenWindow(window, true);
    CPanelWindow* w = pc.GetWindow(window);
    return Rate(n, [&] {
        w->Draw(0);
        CCatalogueEvent tick(26, kGameId);
        w->HandleEvent(&tick);
    });
}

void BM_UnitWindow(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "unit_window_draw_event_per_second", RunMeasured([](CPlayerCountry& pc) {
                   CUnit* army = LargestArmy(pc.GetIndex(), -1);
                   if (!army) return 0.0;
                   std::printf("the army: %d divisions\n", army->DivisionCount());
                   pc.Selection().DeselectAll();
                   pc.Selection().Select(army);
                   return DrawAndTick(pc, 8, 3000);
               }),
               600);
}
BENCHMARK(BM_UnitWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LandBattleWindow(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "land_battle_window_draw_event_per_second", RunMeasured([](CPlayerCountry& pc) {
                   CUnit* army = LargestArmy(pc.GetIndex(), -1);
                   CUnit* enemy = LargestArmy(-1, pc.GetIndex());
                   CProvince* p = army ? army->GetProvince() : nullptr;
                   if (!army || !enemy || !p) return 0.0;
                   // A battle of the two largest armies, seven modifiers on.
                   CLandCombat battle(*p, CObjectId(4712, 990001));
                   battle.attacker->Units().AddTail(army);
                   battle.defender->Units().AddTail(enemy);
                   battle.attacker->SetLeader(army->GetLeader());
                   battle.defender->SetLeader(enemy->GetLeader());
                   battle.modifierFlags = 0x7F;
                   army->battle = &battle;
                   std::printf("the battle: %d against %d divisions\n", army->DivisionCount(),
                               enemy->DivisionCount());
                   pc.Selection().DeselectAll();
                   pc.Selection().Select(army);
                   const double rate = DrawAndTick(pc, 3, 3000);
                   pc.OpenWindow(0, true);
                   army->battle = nullptr;
                   battle.attacker->Units().RemoveAll();
                   battle.defender->Units().RemoveAll();
                   return rate;
               }),
               600);
}
BENCHMARK(BM_LandBattleWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

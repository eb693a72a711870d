// Battle rounds on the host: 100 land battles of 10 to 200 divisions a side
// and 20 naval battles of 50 ships a side fought at once, one round each per
// iteration (modifiers, firing, fort damage and the losses with their
// division-loss messages and network copies). Prints division-rounds per
// second.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/HostStateChecker.h"
#include "country/UnitExecutor.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

constexpr int kLandBattles = 100;
constexpr int kNavalBattles = 20;
constexpr int kShipsASide = 50;
CDate g_Today(0, 0, 1850);
long g_Sent = 0;

// The cast gives both branches of the conditional one common pointer type, since the two division
// classes don't convert to each other.
CDivision* MakeDivision(CCountry* owner, bool naval, int type) {
    CDivision* d = naval ? static_cast<CDivision*>(new CNavalDivision) : new CLandDivision;
    d->owner = owner;
    d->type = type;
    // Sturdy enough that nobody withdraws or is disbanded while measured.
    d->strength = 1e7f;
    d->elan = 1e7f;
    d->organisation = 30.0f;
    d->defense = 3.0f;
    d->shockAttack = 2.0f;
    d->fireAttack = 3.0f;
    d->gunAttack = 3.0f;
    d->torpedoAttack = 1.0f;
    // Fleets that always find each other.
    d->detection = 400.0f;
    d->visibility = 3.0f;
    d->AssignNewId();
    return d;
}

CUnit* MakeUnit(CCountry* owner, int province, int divisions, bool naval) {
    CUnit* u = naval ? static_cast<CUnit*>(new CNavy(owner)) : new CArmy(owner);
    u->AssignNewId();
    // Naval types run upwards from 4 with the index, so a full unit of 10 ships holds types 4 to
    // 13; land divisions are all type 0.
    for (int i = 0; i < divisions; ++i) u->AddDivision(MakeDivision(owner, naval, naval ? 4 + i % 20 : 0));
    u->SetOwner(owner);
    u->development = false;
    u->province = province;
    GetProvince(province)->AddUnit(u);
    return u;
}

// The constructor builds the whole world and starts the battles, and the destructor tears it down,
// so the timed loop holds neither.
struct Battles {
    Battles() {
        ResetObjectIds(kNullId, 0);
        CreateProvinceArray();
        MessageHooks().currentDate = [] { return &g_Today; };
        MessageHooks().isSessionJoined = [] { return true; };
        MessageHooks().sendWire = [](const CWireEvent&) { ++g_Sent; };
        CreateHostDispatcher();
        CreateHostStateChecker();
        CreateUnitExecutor();
        a = CCountry::Create(1);
        b = CCountry::Create(2);
        // War is set in both countries' tables, one entry for each direction.
        a->GetRelationTable()->Get(2)->atWar = 1;
        b->GetRelationTable()->Get(1)->atWar = 1;
        SeedGameRandom(1);
        for (int i = 0; i < kLandBattles + kNavalBattles; ++i) {
            // Every battle gets a province of its own: 1 to 100 for land, 101 to 120 for naval.
            const int id = i + 1;
            CProvince& p = *GetProvince(id);
            p.number = id;
            const bool naval = i >= kLandBattles;
            p.topology = naval ? 5 : 3;
            // Land sizes rise in integer steps: i = 0 gives 10, i = 50 gives 10 + 9500 / 99 = 105,
            // i = 99 gives 200.
            const int size = naval ? kShipsASide : 10 + (i * 190) / (kLandBattles - 1);
            std::vector<CUnit*> attackers;
            // Each side is split into units of at most 10 divisions, the last taking the
            // remainder: 105 makes ten units of 10 and one of 5. This side is placed first, so it
            // already stands in the province when the other's arrival is checked.
            for (int left = size; left > 0; left -= 10) units.push_back(MakeUnit(b, id, left < 10 ? left : 10, naval));
            for (int left = size; left > 0; left -= 10) {
                units.push_back(MakeUnit(a, id, left < 10 ? left : 10, naval));
                attackers.push_back(units.back());
            }
            divisionsPerRound += 2 * size;
            // One arrival check, for the first attacking unit, has to start the battle; the
            // pointer read from that unit stays null if it did not.
            CHostStateChecker::CheckUnitArrival(*attackers.front(), id);
            battles.push_back(attackers.front()->battle);
        }
        GetScheduler().Reset();
    }
    ~Battles() {
        GetScheduler().Reset();
        DeleteAllUnits();
        DeleteUnitExecutor();
        DeleteHostStateChecker();
        DeleteHostDispatcher();
        DestroyProvinceArray();
        DestroyAllCountries();
        ClearIdTable();
        ResetMessageHooks();
    }
    CCountry* a = nullptr;
    CCountry* b = nullptr;
    std::vector<CUnit*> units;
    std::vector<CCombat*> battles;
    long divisionsPerRound = 0;
};

void BM_BattleRounds(benchmark::State& state) {
    Battles world;
    // Skipping with an error before the loop keeps its body from running, so a null battle is
    // never dereferenced there.
    for (CCombat* c : world.battles)
        if (!c) state.SkipWithError("a battle did not start");
    long rounds = 0;
    for (auto _ : state) {
        // The same battles carry on from one iteration to the next, which is why the divisions
        // need such large strength and elan.
        for (CCombat* c : world.battles) c->RunRound();
        // Flushing is part of the measured cost, while the reset that follows is kept off the
        // clock.
        GetScheduler().FlushOutgoing();
        state.PauseTiming();
        GetScheduler().Reset();
        state.ResumeTiming();
        ++rounds;
    }
    // The rate counter divides the total by the measured time; both sides' divisions count in each
    // round.
    state.counters["division_rounds_per_s"] =
        benchmark::Counter(static_cast<double>(rounds * world.divisionsPerRound), benchmark::Counter::kIsRate);
    state.counters["division_rounds_per_iteration"] = static_cast<double>(world.divisionsPerRound);
}
BENCHMARK(BM_BattleRounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

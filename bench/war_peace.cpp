// A war at full scale: declared, joined by two allies on each side and ended
// by a peace offer with provinces and terms, with every rebuild of the
// relation flags that the handlers make across the 295 countries.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/DiplomaticActions.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

const bool g_WorldFolder = (platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR), true);
constexpr int kLast = 295;
CDate g_Today(0, 0, 1850);

void MakeWorld() {
    ResetMessageHooks();
    ResetCountryHandlers();
    ResetObjectIds(kNullId, 0);
    CreateProvinceArray();
    InstallDiplomacy();
    InstallWarAndPeaceHandlers();
    MessageHooks().currentDate = [] { return static_cast<const CDate*>(&g_Today); };
    MessageHooks().isSimulationAllowed = [] { return true; };
    for (int c = 1; c <= kLast; ++c) {
        CCountry* country = CCountry::Create(c);
        country->influence = 5.0f;
        country->cash = 1000.0f;
    }
    // Alliances of three among the countries, as the relation flags meet them.
    for (int c = 1; c + 3 <= kLast; c += 10) {
        auto* a = new CAlliance();
        a->Init();
        a->AssignNewId();
        for (int m = c; m < c + 3; ++m) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
    }
    RecomputeAllRelationFlags();
}

void Teardown() {
    GetScheduler().Reset();
    // The provinces handed over formed clusters of their controllers; they
    // go with the map, as at a game's end, before the next run builds anew.
    FreeProvinceClusters();
    ClearWorldDiplomacy();
    DestroyAllCountries();
    DestroyProvinceArray();
    ResetCountryHandlers();
    ResetMessageHooks();
    ClearIdTable();
}

CObjectId Cid(int c) {
    return CObjectId(kIdTypeCountry, c);
}

void BM_WarJoinedAndEndedByPeace(benchmark::State& state) {
    MakeWorld();
    int round = 0;
    for (auto _ : state) {
        // Four countries a side out of the ones no alliance holds.
        const int base = 4 + 10 * (round % 29);
        ++round;
        const int a = base, d = base + 1;
        const CObjectId war = NewObjectId();
        const CObjectId att = NewObjectId();
        const CObjectId def = NewObjectId();
        ExecuteEvent(new CWarEvent(213, Cid(a), war, att, def, a, d, 0));
        for (int ally : {base + 2, base + 4}) ExecuteEvent(new CWarEvent(180, Cid(ally), war, att, kNullId, ally, d, 0));
        for (int ally : {base + 3, base + 5}) ExecuteEvent(new CWarEvent(180, Cid(ally), war, def, kNullId, ally, a, 0));
        // Two of the defender's provinces and a few terms, asked of it.
        for (int id : {base * 2, base * 2 + 1}) {
            CProvince* p = GetProvince(id);
            p->number = id;
            p->TransferTo(GetCountryByIndex(d));
            p->SetControllerAndUpdate(GetCountryByIndex(a));
        }
        SPeaceOfferRecord rec;
        rec.country = a;
        rec.offer = NewObjectId();
        rec.war = war;
        rec.from = a;
        rec.to = d;
        rec.demanding = 1;
        rec.terms = {0, 0, 0, 0, 1, 1, 0, 0};
        const std::vector<SPeaceOfferPair> pairs = {{base * 2, 0}, {base * 2 + 1, a}};
        ExecuteEvent(new CPeaceOfferEvent(212, Cid(a), rec, pairs));
        ExecuteEvent(new CPeaceAnswerEvent(181, Cid(d), a, rec.offer, 0));
        ExecuteEvent(new CPeaceAnswerEvent(210, Cid(a), a, rec.offer, d));
        if (WorldWars().GetCount() != 0) state.SkipWithError("the peace left the war");
        GetScheduler().Reset(); // the term messages a session would send
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    Teardown();
}
BENCHMARK(BM_WarJoinedAndEndedByPeace)->Unit(benchmark::kMillisecond);

} // namespace

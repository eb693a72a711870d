// Feeds arbitrary bytes to the trigger reader as the body of a trigger block
// and evaluates the tree it builds for every country of a small world: no
// crash, hang or sanitizer report, whatever the ids, tags and nesting.
#include "FuzzFolder.h"
#include "ai/AIPrefs.h"
#include "core/Parser.h"
#include "events/ConsoleLog.h"
#include "events/Trigger.h"
#include "military/Relation.h"
#include "events/EventDatabase.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/FlagTable.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/Province.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Five countries on eight provinces of two areas: pops, a claim, a colony
// claimant, one war and one alliance, history and sleeping events.
std::vector<CCountry*> MakeWorld() {
    static fuzz::RunFolder folder("trigger_reader");
    CreateProvinceArray();
    InstallAiPrefs();
    Globals().CreateGlobalFlags();
    std::vector<CCountry*> countries;
    for (int index : {1, 2, 3, 195, kCountryRebels})
        countries.push_back(CCountry::Create(index));
    for (int id = 1; id <= 8; ++id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->topology = id == 8 ? 5 : 3;
        p->area = id <= 4 ? 1 : 2;
        p->continent = id % 3;
        AreaProvinces(p->area).AddTail(p);
        if (id <= 5) {
            CCountry* owner = countries[static_cast<size_t>(id % 3)];
            p->SetOwner(owner);
            p->SetController(id == 2 ? countries[4] : owner);
            owner->nationalProvinces.AddTail(id);
            auto* pop = new CPop(id % 10);
            pop->SetCulture(id);
            pop->religion = id % 4;
            pop->SetSize(0.5f * static_cast<float>(id));
            pop->SetMilitancy(static_cast<float>(id));
            p->pops.AddTail(pop);
        }
    }
    GetProvince(6)->claimant = 1;
    GetProvince(7)->claim = kClaimFort;
    countries[0]->capital = 2;
    countries[1]->capital = 1;
    countries[0]->cultures->Add(1);
    countries[0]->GetRelationTable()->Get(2)->atWar = 1;
    countries[1]->GetRelationTable()->Get(3)->sameAlliance = 1;
    countries[2]->GetRelationTable()->SetSatelliteMaster(1);
    countries[0]->eventChances.AddTail(new CEventChance{0, 50.0f});
    CreateEventDatabase();
    GetEventDatabase()->GetHistoryList().Append(CObjectId(7, 1));
    GetEventDatabase()->GetSleepingList().Append(CObjectId(7, 2));
    return countries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<CCountry*> countries = MakeWorld();
    {
        CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
        std::unique_ptr<CAndTrigger> root = ReadTrigger(parser, 0);
        for (CCountry* c : countries)
            root->Evaluate(*c);
    }
    // Evaluation may add flags and console lines; the next input starts
    // without them.
    Globals().GetGlobalFlags()->Clear();
    for (CCountry* c : countries)
        AiPrefsOf(*c)->GetFlags().Clear();
    ClearConsoleLines();
    return 0;
}

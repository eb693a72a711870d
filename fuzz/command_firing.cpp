// Feeds arbitrary bytes to the command list reader as the body of an event
// action, then, for every country of a small world, resolves the placeholder
// arguments of the firing's own copy and checks and prunes it, as a random
// event, a plain event and a campaign event would: no crash, hang or
// sanitizer report, whatever the types, ids, tags and numbers. The list as
// read is never changed by a firing.
#include "FuzzFolder.h"
#include "ai/AIPrefs.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "events/CommandRules.h"
#include "events/ConsoleLog.h"
#include "military/Relation.h"
#include "world/CommandList.h"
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
// claimant, one war, one alliance and a satellite.
std::vector<CCountry*> MakeWorld() {
    static fuzz::RunFolder folder("command_firing");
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
    return countries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<CCountry*> countries = MakeWorld();
    // Each input draws from the same generator state, so a finding replays.
    SeedGameRandom(static_cast<uint32_t>(size));
    ResetLastPick();
    CCommandList read;
    {
        CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
        read.Read(parser);
    }
    const int commands = read.GetCommandCount();
    for (CCountry* c : countries) {
        for (int kind = 0; kind < 3; ++kind) {
            SCommandFiring firing;
            firing.eventId = 1;
            firing.random = kind == 0;
            firing.campaign = kind == 2;
            firing.campaignProvince = kind == 2 ? 3 : 0;
            firing.eventCountry = kind == 1 ? countries[1] : nullptr;
            CCommandList copy = read;
            ResolveArguments(copy, firing, *c);
            IsValid(copy, firing, *c);
            for (int i = 0; i < copy.GetCommandCount(); ++i)
                IsCommandValid(copy.GetCommand(i), firing, *c);
            if (copy.GetCommandCount() > commands) __builtin_trap();
        }
    }
    if (read.GetCommandCount() != commands) __builtin_trap();
    // Checking may write console lines; the next input starts without them.
    ClearConsoleLines();
    return 0;
}

// Feeds arbitrary bytes to the event database as an event file (includes
// refused) on a small world, then lets every country roll its inventions,
// start its random chain and try a campaign event: no crash, hang or
// sanitizer report, whatever the keys, ids, dates and nesting.
#include "FuzzFolder.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "events/ConsoleLog.h"
#include "events/EventDatabase.h"
#include "world/Country.h"
#include "world/FlagTable.h"
#include "world/Globals.h"
#include "world/Province.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<CCountry*> MakeWorld() {
    static fuzz::RunFolder folder("event_file");
    CreateProvinceArray();
    Globals().CreateGlobalFlags();
    std::vector<CCountry*> countries;
    for (int index : {1, 2, 3})
        countries.push_back(CCountry::Create(index));
    for (int id = 1; id <= 6; ++id) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetOwner(countries[static_cast<size_t>(id % 3)]);
        p->SetController(countries[static_cast<size_t>(id % 3)]);
    }
    countries[0]->capital = 1;
    return countries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<CCountry*> countries = MakeWorld();
    CreateEventDatabase();
    CEventDatabase& db = *GetEventDatabase();
    db.SetIncludesAllowed(false);
    {
        CParser parser("fuzz", reinterpret_cast<const char*>(data), size);
        db.ReadFrom(parser);
    }
    for (CCountry* c : countries) {
        db.RollInvention(c->GetIndex());
        db.ScheduleRandomEvent(c->GetIndex());
        db.FireCampaignEvent(c->GetIndex());
    }
    DeleteEventDatabase();
    GetScheduler().Clear();
    Globals().GetGlobalFlags()->Clear();
    ClearConsoleLines();
    return 0;
}

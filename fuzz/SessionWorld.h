// The program state the save and scenario readers work on, made for one fuzz
// input as a game start makes it and torn down after it as a game's teardown
// does, so that no input sees what an earlier one left: the provinces reset,
// the object id table, the world market and flags, the technologies, the
// session's readers and services, no country yet. The files the start reads
// (unit models, technologies) are small ones written once per run into the
// run's folder.
#pragma once

#include <vector>

#include "FuzzFolder.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "gfx/Palette.h"
#include "military/DiplomacyLists.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "session/Game.h"
#include "session/SessionStandIns.h"
#include "session/WorldState.h"
#include "world/Country.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Province.h"
#include "world/Rankings.h"
#include "world/Reform.h"
#include "world/Technology.h"

namespace fuzz {

// Writes the start's files into the run's folder and reads the unit models
// (kept for the whole run, as the world's data are). Answers true.
inline bool PrepareSessionFiles(const RunFolder& folder) {
    folder.write("db\\units\\infantry.txt",
                 "model = { cost = { cash = 100.000 manpower = 1.000 } buildtime = 60 maxspeed = 3.000 "
                 "defense = 2.000 defaultorganisation = 30.000 }\n"
                 "model = { buildtime = 70 maxspeed = 3.500 defense = 2.500 }\n");
    folder.write("db\\units\\frigate.txt",
                 "model = { cost = { cash = 120.000 } buildtime = 180 maxspeed = 8.000 "
                 "gun_attack = 4.800 range = 500.000 }\n");
    const char* const categories[] = {"army", "navy", "commerce", "culture", "industry"};
    for (int c = 0; c < 5; ++c) {
        const std::string id = std::to_string(1000 + 1000 * c);
        folder.write(std::string("db\\tech\\") + categories[c] + "_tech.txt",
                     "technology = { id = " + id + " category = " + categories[c] +
                         " area = { id = " + std::to_string(1100 + 1000 * c) +
                         " application = { id = " + std::to_string(1101 + 1000 * c) +
                         " cost = 800 time = 180 } application = { id = " +
                         std::to_string(1102 + 1000 * c) + " cost = 900 time = 200 } } }\n");
    }
    // The other unit types' files are missing: reported once, their lists empty.
    WorldUnitModels().Load();
    return true;
}

class SessionWorld {
public:
    SessionWorld() {
        // The province array stays for the whole run (a fresh one for every
        // input costs more than the read itself); the teardown of the input
        // before left every province reset.
        if (!ProvinceArrayExists()) {
            CreateProvinceArray();
            ResetProvinces();
        }
        ResetPlayerAssignments();
        InstallSessionServices();
        Globals().CreateGlobalFlags();
        ResetObjectIds(CObjectId(), 0);
        LoadTechFiles();
        Globals().CreateWorldMarket();
        ClearReforms();
    }
    ~SessionWorld() {
        // Every unit goes first, with its divisions and leader, while the
        // countries it points at still exist.
        DeleteAllUnits();
        for (int slot = 0; slot < kProvinceSlots; ++slot) GetProvince(slot)->ClearDynamic();
        GetScheduler().Clear();
        ResetSessionWorld();
        ClearWorldDiplomacy();
        ClearReforms();
        ClearParties();
        DestroyAllCountries();
        Globals().DestroyGlobalFlags();
        FreeTechFiles();
        ClearIdTable();
        UninstallSessionServices();
        ResetInterfaceStandIn();
        ClearCountryRankings();
        ResetProvinces();
        FreeAllPalettes();
        ResetMessageHooks();
    }
    SessionWorld(const SessionWorld&) = delete;
    SessionWorld& operator=(const SessionWorld&) = delete;

private:
    static void ResetProvinces() {
        for (int slot = 0; slot < kProvinceSlots; ++slot) {
            CProvince* p = GetProvince(slot);
            p->ResetFields();
            p->number = slot;
        }
    }
};

} // namespace fuzz

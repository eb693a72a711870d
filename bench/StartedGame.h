// The generated scenario loaded and started in a game folder that links the
// sample world's files (with a copy of its naval distance table, which a
// start may rewrite), for the benchmarks of the countries' days.
#pragma once

#include <cstdint>
#include <vector>

#include "BenchFolder.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "country/CountrySimulation.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

class StartedGame {
public:
    // install: what the benchmark adds to the country simulation (may be
    // null), before the game starts.
    StartedGame(const char* folder, uint32_t seed, void (*install)()) : folder_(folder, BenchFolder::NavalTable::Copy) {
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
        InstallCountrySimulation();
        if (install) install();
        MessageHooks().countries = [](CZUEvent* m) { return GetCountryReceiverList().Broadcast(m); };
        if (!ok_) return;
        CreateRunningGame("scenarios\\1836.zug", 1);
        SeedGameRandom(seed);
        GetScheduler().RunDue(); // the game start
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) countries_.push_back(c);
    }
    ~StartedGame() {
        DeleteRunningGame();
        UninstallSessionServices();
        UnloadMap();
        CTextDb::Unload();
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    bool ok() const { return ok_ && !countries_.empty(); }
    const std::vector<CCountry*>& countries() const { return countries_; }

private:
    BenchFolder folder_;
    bool ok_ = false;
    std::vector<CCountry*> countries_;
};

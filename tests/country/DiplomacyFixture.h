// A small world for the diplomacy tests: computer-run countries 1 to N with
// influence and cash, the host's dispatcher and the diplomacy executor, on
// the first of January 1850, with the small sample world's data.
#pragma once

#include <gtest/gtest.h>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "country/DiplomacyExecutor.h"
#include "country/HostDispatcher.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "platform/Files.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Rankings.h"

namespace country_test {

class DiplomacyWorldTest : public ::testing::Test {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    struct SWorld {
        int countries = 6;
        float influence = 5.0f;
        float cash = 10000.0f;
        uint32_t seed = 3;
    };

    // Builds the world; the test's own handlers and hooks go on top.
    void BuildWorld(const SWorld& w) {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetMessageHooks();
        ResetCountryHandlers();
        ResetObjectIds(kNullId, 0);
        CreateProvinceArray();
        CreateHostDispatcher();
        CreateDiplomacyExecutor();
        for (int c = 1; c <= w.countries; ++c) {
            SetControllerKind(c, CONTROLLER_COMPUTER);
            CCountry* country = CCountry::Create(c);
            country->influence = w.influence;
            country->cash = w.cash;
        }
        today = CDate(0, 0, 1850);
        s_Today = &today;
        CMessageHooks& hooks = MessageHooks();
        hooks.currentDate = [] { return static_cast<const CDate*>(s_Today); };
        hooks.isSimulationAllowed = [] { return true; };
        hooks.isSessionJoined = [] { return true; };
        shown.clear();
        SeedGameRandom(w.seed);
    }

    void TearDown() override {
        GetScheduler().Reset();
        ClearWorldDiplomacy();
        DeleteDiplomacyExecutor();
        DeleteHostDispatcher();
        FreeProvinceClusters();
        DestroyAllCountries();
        DestroyProvinceArray();
        CountryServices().postDestroyAlliance = nullptr;
        ClearCountryRankings();
        ResetCountryHandlers();
        ResetMessageHooks();
        ClearIdTable();
        platform::setGameFolder({});
    }

    static CCountry& C(int i) { return *GetCountryByIndex(i); }
    static CRelation& Rel(int a, int b) { return *RelationTableOf(a)->Get(b); }

    static inline CDate* s_Today = nullptr;
    CDate today;
};

} // namespace country_test

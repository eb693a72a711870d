// The armies and fleets of a running game: the generated scenario's forces
// are loaded into their countries and come back unchanged from a save, and
// they go with the game that made them.
#include "SessionTestSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "core/EventClasses.h"
#include "app/ProgramHooks.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitWorld.h"
#include "world/Harbour.h"
#include "world/UnitNames.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

struct Forces {
    // One entry per unit of the country's list: navy flag, province,
    // divisions, armies aboard (fleets) or carrier flag (armies).
    std::vector<std::vector<int>> units;
    int reserve = 0;
    bool operator==(const Forces&) const = default;
};

std::map<int, Forces> Snapshot() {
    std::map<int, Forces> out;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || (c->units.IsEmpty() && c->reserveDivisions.IsEmpty())) continue;
        Forces& f = out[i];
        f.reserve = c->reserveDivisions.GetCount();
        for (const CUnit* u : c->units) {
            const CArmy* army = u->AsArmy();
            const CNavy* fleet = u->AsNavy();
            f.units.push_back({u->IsNavy() ? 1 : 0, u->province, u->DivisionCount(),
                               fleet ? fleet->cargo.GetCount() : (army && army->carrier ? 1 : 0)});
        }
    }
    return out;
}

TEST_F(SessionTest, ScenarioForcesLoadAndSurviveASave) {
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    const std::map<int, Forces> scenario = Snapshot();
    ASSERT_GE(scenario.size(), 20u);
    int fleets = 0, carried = 0;
    for (const auto& [index, f] : scenario) {
        SCOPED_TRACE(index);
        for (const std::vector<int>& u : f.units) {
            EXPECT_GT(u[2], 0); // every unit has its divisions
            if (u[0] == 1) {
                ++fleets;
                EXPECT_GT(u[1], 0); // a fleet stands in a province
            } else if (u[3] == 1) {
                ++carried;
                EXPECT_EQ(u[1], 0); // an army aboard stands nowhere
            } else {
                EXPECT_GT(u[1], 0);
            }
        }
    }
    EXPECT_GT(fleets, 0);
    EXPECT_GT(carried, 0);

    game->SetPath("forces.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(game->LastSaveSucceeded());
    EXPECT_EQ(Snapshot(), scenario);
    const std::string saved = folder.dir.read("forces.zug");
    EXPECT_NE(saved.find("navalunit"), std::string::npos);
    EXPECT_NE(saved.find("landunit"), std::string::npos);
    DeleteRunningGame();
}

// The units standing in the provinces (harbours included) and the countries
// of the running game.
struct UnitCensus {
    int standing = 0;
    int strangers = 0; // owned by no country of the game or missing from its owner's list
};

UnitCensus TakeCensus() {
    std::set<const CCountry*> countries;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i)) countries.insert(c);
    UnitCensus census;
    for (int id = 0; id <= kProvinceLastId; ++id)
        ForEachUnitIn(*GetProvince(id), [&](CUnit* u) {
            ++census.standing;
            if (!countries.count(u->owner) || !u->owner->units.Contains(u)) ++census.strangers;
        });
    return census;
}

// The ids of the units in the countries' lists.
std::set<std::pair<int, int>> ListedUnits() {
    std::set<std::pair<int, int>> ids;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i))
            for (const CUnit* u : c->units) ids.insert({u->GetId().type, u->GetId().id});
    return ids;
}

// A new start after a teardown, and a save loaded into the running game: the
// old game's armies and fleets are deleted with it (a province keeps none
// whose owner is gone), the new game holds exactly its own, and the days
// that follow (sieges read every unit's owner) run on them alone.
TEST_F(SessionTest, UnitsGoWithTheirGame) {
    InstallProgramHooks();
    ASSERT_TRUE(CGameClock::Start(1000));
    MessageHooks().mapWindow = OfferToEveryProvince;
    for (const bool fromSave : {false, true}) {
        SCOPED_TRACE(fromSave ? "save loaded into the running game" : "new start after a teardown");
        CGame* game = StartGame(kScenario);
        ASSERT_NE(game, nullptr);
        const int units = LiveUnitCount();
        const std::set<std::pair<int, int>> before = ListedUnits();
        EXPECT_EQ(int(before.size()), units);
        const UnitCensus first = TakeCensus();
        ASSERT_GT(units, 20);
        ASSERT_GT(first.standing, 20);
        EXPECT_EQ(first.strangers, 0);
        if (fromSave) {
            game->SetPath("units.zug");
            game->RequestSave();
            game->RequestLoad();
            game->ProcessPendingSaveLoad();
            ASSERT_TRUE(game->LastSaveSucceeded());
        } else {
            DeleteRunningGame();
            EXPECT_EQ(LiveUnitCount(), 0);
            EXPECT_EQ(TakeCensus().standing, 0);
            game = StartGame(kScenario);
            ASSERT_NE(game, nullptr);
        }
        const UnitCensus second = TakeCensus();
        EXPECT_EQ(second.strangers, 0);
        // Every live unit is one of the new game's countries'.
        EXPECT_EQ(LiveUnitCount(), int(ListedUnits().size()));
        if (fromSave) {
            // A loaded game starts at once, and the computer countries may
            // raise armies as they start: the saved units all come back.
            const std::set<std::pair<int, int>> after = ListedUnits();
            for (const auto& id : before) EXPECT_TRUE(after.count(id)) << id.first << "," << id.second;
        } else {
            EXPECT_EQ(LiveUnitCount(), units);
            EXPECT_EQ(second.standing, first.standing);
        }

        GetScheduler().RunDue(); // the game start
        for (int days = 0; days < 20; days += CGameClock::kMaxDaysPerUpdate) {
            ExecuteEvent(new CValueEvent(269, kSessionReceiverId, CGameClock::kMaxDaysPerUpdate));
            GetScheduler().RunDue();
        }
        EXPECT_EQ(TakeCensus().strangers, 0);
        // A name given whose rename is still queued belongs to this game.
        CUnit* named = nullptr;
        for (int i = 0; i < kCountryCount && !named; ++i)
            if (const CCountry* c = GetCountryByIndex(i))
                for (CUnit* u : c->units)
                    if (u && !u->deleted) {
                        named = u;
                        break;
                    }
        ASSERT_NE(named, nullptr);
        MakeUnitName(*named);
        EXPECT_GE(PendingUnitNameCount(), 1);
        DeleteRunningGame();
        EXPECT_EQ(LiveUnitCount(), 0);
        EXPECT_EQ(TakeCensus().standing, 0);
        EXPECT_EQ(PendingUnitNameCount(), 0);
    }
    StopGameClock();
}

} // namespace

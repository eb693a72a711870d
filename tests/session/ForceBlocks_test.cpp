// The armies and fleets of a running game: the generated scenario's forces
// are loaded into their countries and come back unchanged from a save.
#include "SessionTestSupport.h"

#include <map>
#include <string>
#include <vector>

#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"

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

} // namespace

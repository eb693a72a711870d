// A battle saved in the middle goes on after the save is loaded: the "combat"
// entry brings back the battle with its id and both sides' units, and the
// host fights its rounds again from the next day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramHooks.h"
#include "core/Scheduler.h"
#include "country/HostStateChecker.h"
#include "military/Army.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"
#include "military/Relation.h"
#include "session/SessionTestSupport.h"
#include "world/CountryHandlers.h"

namespace {

using session_test::SessionTest;

// The clock that the test drives itself. The currentDate hook hands out its address, so advancing
// this variable is what moves the game's day; it has to outlive the lambda, which captures
// nothing.
CDate g_Today;

class BattleSave : public SessionTest {
protected:
    void TearDown() override {
        SessionTest::TearDown();
        ResetCountryHandlers();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }
    // The date moves first and the scheduler runs afterwards, so whatever falls due on the new day
    // is carried out on that day. After RunDays(2) the clock stands two days on and both days have
    // been run.
    static void RunDays(int n) {
        for (int i = 0; i < n; ++i) {
            g_Today.AddDays(1);
            GetScheduler().RunDue();
        }
    }
    // An army of a country on each side of the scenario's war.
    static std::vector<CArmy*> TwoArmies() {
        // The list starts empty for each war and gains at most one army per side, so a size of 2
        // means that both sides gave one. The attackers' army then stands first and the defenders'
        // second; a war with a missing side is passed over.
        std::vector<CArmy*> out;
        for (CWar* war : WorldWars()) {
            out.clear();
            for (CAlliance* side : {war->attackers, war->defenders}) {
                if (!side) continue;
                for (int member : side->members) {
                    CCountry* c = GetCountryByIndex(member);
                    CArmy* found = nullptr;
                    if (c)
                        for (CUnit* u : c->units)
                            if (CArmy* a = u->AsArmy(); a && a->province && !a->divisions.IsEmpty() && !found)
                                found = a;
                    if (found) {
                        out.push_back(found);
                        break;
                    }
                }
            }
            if (out.size() == 2) return out;
        }
        return {};
    }
    // Ids can be compared across a load, while pointers taken before it say nothing about the
    // units that the save brings back.
    static std::vector<CObjectId> Ids(const CCombatSide& side) {
        std::vector<CObjectId> out;
        for (const CUnit* u : side.Units()) out.push_back(u->GetId());
        return out;
    }
};

TEST_F(BattleSave, ABattleSavedInTheMiddleGoesOnAfterLoading) {
    InstallProgramHooks();
    CGame* game = StartGame("scenarios\\1836.zug");
    ASSERT_NE(game, nullptr);
    ReleaseClock();
    const CDate* start = HookCurrentDate();
    // The date is copied before the hook is replaced, because from then on the hook answers with
    // g_Today itself.
    g_Today = start ? *start : GetStartDate();
    MessageHooks().currentDate = [] { return &g_Today; };
    GetScheduler().RunDue();

    std::vector<CArmy*> armies = TwoArmies();
    ASSERT_EQ(armies.size(), 2u);
    // The roles in the battle come from who arrives, not from the side in the war: the army of the
    // war's attackers waits here and the other one marches in.
    CArmy* defender = armies[0];
    CArmy* attacker = armies[1];
    ASSERT_TRUE(attacker->IsHostileTo(*defender));
    // The attacker stands in the defender's province.
    const int where = defender->province;
    // The move is done by hand, so the province lists and the unit's own fields must be kept in
    // step. The old province is noted in previousProvince before it is overwritten.
    attacker->GetProvince()->RemoveUnit(attacker);
    attacker->previousProvince = attacker->province;
    attacker->province = where;
    GetProvince(where)->AddUnit(attacker);
    CHostStateChecker::CheckUnitArrival(*attacker, where);
    CCombat* battle = attacker->battle;
    ASSERT_NE(battle, nullptr);
    const CObjectId id = battle->GetId();
    const std::vector<CObjectId> attackers = Ids(*battle->attacker);
    const std::vector<CObjectId> defenders = Ids(*battle->defender);
    RunDays(2);
    // The battle may end and be deleted while the days run, so it is looked up again by id instead
    // of using the old pointer.
    battle = FindCombat(id);
    ASSERT_NE(battle, nullptr) << "the battle ended before the save";
    EXPECT_EQ(battle->round, 2);

    game->SetPath("battle.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ReleaseClock();
    ASSERT_TRUE(game->LastSaveSucceeded());
    MessageHooks().currentDate = [] { return &g_Today; };
    EXPECT_NE(folder.dir.read("battle.zug").find("\ncombat = "), std::string::npos);

    battle = FindCombat(id);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->provinceId, where);
    EXPECT_EQ(Ids(*battle->attacker), attackers);
    EXPECT_EQ(Ids(*battle->defender), defenders);
    // The host fights on from the next day.
    RunDays(1);
    battle = FindCombat(id);
    ASSERT_NE(battle, nullptr);
    // The count was 2 at the save and is 1 after one more day: a loaded battle counts its rounds
    // from 0 again and does not go on to 3.
    EXPECT_EQ(battle->round, 1);
}

} // namespace

// The computer opponents in a headless run of the generated world: every
// computer country is made with its King, the Kings start and wake, and the
// end of the game deletes every agent and empties the registry. Without the
// computer military no agent is made. Nothing of a game is left for the next.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "support/GameProcesses.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/RandomLeaders.h"
#include "world/UnitNames.h"

namespace {

int g_Computer = 0;
int g_WithKing = 0;

void CountKings(const CGame&) {
    g_Computer = g_WithKing = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || GetControllerKind(i) != 0) continue;
        ++g_Computer;
        const auto* ai = dynamic_cast<const CAICountry*>(c);
        if (ai && ai->HasKing()) ++g_WithKing;
    }
}

// A headless run of the generated 1836 scenario that saves "run.zug" at its
// end; true when it loaded and ran every day.
bool RunGame(SHeadlessRunOptions options, uint32_t seed, long days) {
    options.game = "scenarios/1836";
    options.seed = seed;
    options.days = days;
    options.saveAtEnd = "run.zug";
    options.report = nullptr;
    SHeadlessRunResult result;
    return RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
}

class ComputerOpponents : public ::testing::Test {
protected:
    void TearDown() override {
        NoComputerMilitary() = false;
        UninstallProgramHooks();
    }
    bool Run(long days) {
        SetGameLoadedObserver(&CountKings);
        return RunGame({}, 99, days);
    }
    session_test::LinkedGameFolder folder;
};

TEST_F(ComputerOpponents, EveryComputerCountryHasItsKingUntilTheEnd) {
    ASSERT_TRUE(Run(60));
    EXPECT_GT(g_Computer, 10);
    EXPECT_EQ(g_WithKing, g_Computer);
    EXPECT_EQ(AILiveAgentCount(), 0);
    for (int kind = 0; kind < kAiKindCount; ++kind) EXPECT_EQ(AIRegisteredCount(kind), 0) << kind;

    NoComputerMilitary() = true;
    ASSERT_TRUE(Run(10));
    EXPECT_EQ(g_WithKing, 0);
    EXPECT_EQ(AILiveAgentCount(), 0);
}

// A game leaves nothing of itself in the program: the full world played
// after a game of the small world, whose data files name other leaders and
// units and whose computer countries had no military, ends as it does when
// it runs first. The name pools hold what this game's files hold.
TEST(ComputerOpponentsInTurn, AGameEndsTheSameAfterAnotherOfOtherData) {
    struct SRun {
        std::string save;
        std::vector<int> pools; // leader and unit name pools of the first countries
    };
    const auto run = [](const std::filesystem::path& world, long days, bool military) {
        session_test::LinkedGameFolder folder{world};
        SRun r;
        SHeadlessRunOptions options;
        options.noComputerMilitary = !military;
        options.afterLoad = [&r] {
            for (int c = 0; c < 8; ++c) {
                r.pools.push_back(LeaderNamePoolCount(c));
                r.pools.push_back(UnitNamePoolCount(c, 0));
            }
        };
        const bool ok = RunGame(options, 4141, days);
        UninstallProgramHooks();
        EXPECT_TRUE(ok);
        r.save = folder.dir.read("run.zug");
        return r;
    };
    const SRun first = run(halbrent::test::sampleWorld(), 10, true);
    const SRun small = run(halbrent::test::sampleWorldSmall(), 5, false);
    const SRun again = run(halbrent::test::sampleWorld(), 10, true);
    ASSERT_GT(first.save.size(), 10000u);
    EXPECT_NE(first.pools, small.pools); // the two worlds' files differ
    EXPECT_EQ(first.pools, again.pools);
    EXPECT_TRUE(first.save == again.save);
}


// The same game as the second of a process and as the only game of a fresh
// program (`Halbrent --days`) ends in the same save: the game before it, of
// the small world's data, another seed and without the computer military,
// left nothing behind.
TEST(ComputerOpponentsInTurn, ASecondGameSavesAsAFreshProgramDoes) {
    constexpr uint32_t kSeed = 4242;
    constexpr long kDays = 10;
    halbrent::test::GameProcess fresh("fresh", halbrent::test::sampleWorld());
    ASSERT_TRUE(fresh.start(HALBRENT_PROGRAM, {"--game", "scenarios/1836", "--days", std::to_string(kDays),
                                               "--seed", std::to_string(kSeed), "--save-at-end", "run.zug"}));

    {
        session_test::LinkedGameFolder small;
        SHeadlessRunOptions before;
        before.noComputerMilitary = true;
        const bool ranBefore = RunGame(before, 17, 5);
        UninstallProgramHooks();
        ASSERT_TRUE(ranBefore);
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
    const bool ran = RunGame({}, kSeed, kDays);
    UninstallProgramHooks();
    ASSERT_TRUE(ran);
    const std::string second = folder.dir.read("run.zug");

    ASSERT_EQ(fresh.wait(), 0) << fresh.dump();
    std::ifstream in(fresh.folder() / "run.zug", std::ios::binary);
    const std::string alone{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(alone.size(), 10000u) << fresh.dump();
    // The same file name: a save records its own.
    EXPECT_EQ(second.size(), alone.size());
    EXPECT_TRUE(second == alone);
}

} // namespace

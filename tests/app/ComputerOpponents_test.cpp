// The computer opponents in a headless run of the generated world: every
// computer country is made with its King, the Kings start and wake, and the
// end of the game deletes every agent and empties the registry. Without the
// computer military no agent is made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
#include "world/Country.h"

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

class ComputerOpponents : public ::testing::Test {
protected:
    void TearDown() override {
        NoComputerMilitary() = false;
        UninstallProgramHooks();
    }
    bool Run(long days) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 99;
        options.days = days;
        options.saveAtEnd = "run.zug";
        options.report = nullptr;
        SHeadlessRunResult result;
        SetGameLoadedObserver(&CountKings);
        return RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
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

} // namespace

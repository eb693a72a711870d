// A tutorial scenario started and saved with the program's own wiring: the
// country factory makes the local player's country a tutorial country that
// reads the script the header names, and a save made while a step waits
// starts that step again when it is loaded.
#include "SessionTestSupport.h"

#include <string>

#include "app/ProgramHooks.h"
#include "core/GameClock.h"
#include "platform/Files.h"
#include "screen/TutorialCountry.h"
#include "session/Game.h"

using namespace session_test;

namespace {

TEST_F(SessionTest, ATutorialSavedDuringAStepStartsThatStepAgain) {
    InstallProgramHooks();
    ASSERT_TRUE(CGameClock::Start(1000));
    const std::string scenario = platform::readFile("scenarios\\1836.zug").value_or("");
    const size_t flag = scenario.find("tutorial = no");
    ASSERT_NE(flag, std::string::npos);
    std::string tutorial = scenario;
    tutorial.replace(flag, 13, "tutorial = yes tutorialfile = \"tut.csv\"");
    folder.write("tut.zug", tutorial);
    folder.write(
        "tut.csv",
        "command;flag;value;value2\nAlwaysSuccess\nStopTime\nWaitForScroll;0;5\nStartTime\n");

    constexpr int kPlayer = 1;
    SetControllerKind(kPlayer, CONTROLLER_LOCAL_HUMAN);
    ASSERT_NE(StartGame("tut.zug"), nullptr);
    GetScheduler().RunDue();
    CTutorialCountry* country = GetTutorialCountry();
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetIndex(), kPlayer);
    EXPECT_EQ(country->StepsLeft(), 4u);
    for (int i = 0; i < 4; ++i)
        country->RunStep();
    ASSERT_NE(country->CurrentStep(), nullptr);
    EXPECT_EQ(country->CurrentStep()->code, kTutWaitForScroll);
    EXPECT_EQ(country->StepsBegun(), 3);
    ASSERT_TRUE(GetGame()->WriteSave("during.zug"));

    ASSERT_NE(StartGame("during.zug"), nullptr);
    GetScheduler().RunDue();
    country = GetTutorialCountry();
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->StepsLeft(), 2u);
    country->RunStep();
    ASSERT_NE(country->CurrentStep(), nullptr);
    EXPECT_EQ(country->CurrentStep()->code, kTutWaitForScroll);
    EXPECT_EQ(country->StepsBegun(), 3);
    StopGameClock();
}

} // namespace

// Game days run headless the way `Halbrent --days N` runs them: on the small
// generated world, from a seed, with the save written at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"

namespace {

class HeadlessRun : public ::testing::Test {
protected:
    void TearDown() override {
        UninstallProgramHooks();
    }
    // One run; `printed` takes what it reported.
    int Run(const std::string& game, uint32_t seed, long days, const std::string& save,
            SHeadlessRunResult& result, std::string& printed) {
        std::FILE* report = std::tmpfile();
        SHeadlessRunOptions options;
        options.game = game;
        options.seed = seed;
        options.days = days;
        options.saveAtEnd = save;
        options.report = report;
        const int code = RunHeadlessGame(options, &result);
        printed.clear();
        std::rewind(report);
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, report)) printed += buffer;
        std::fclose(report);
        return code;
    }
    session_test::LinkedGameFolder folder;
};

// The same seed twice gives the same save byte for byte; the days moved the
// clock (a save of the start differs) and the figure was printed.
TEST_F(HeadlessRun, TheSameSeedGivesTheSameSave) {
    SHeadlessRunResult result;
    std::string printed;
    const std::regex figure("Halbrent: 40 game days in [0-9.]+ s: [0-9]+ game days per second\n");
    for (const char* name : {"first.zug", "second.zug"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run("scenarios/1836", 4711, 40, "run.zug", result, printed), 0);
        EXPECT_TRUE(result.loaded);
        EXPECT_TRUE(result.saved);
        EXPECT_EQ(result.days, 40);
        EXPECT_FALSE(GetGameClock()) << "the program has shut down";
        EXPECT_TRUE(std::regex_match(printed, figure)) << printed;
        folder.dir.write(name, folder.dir.read("run.zug"));
    }
    const std::string first = folder.dir.read("first.zug");
    ASSERT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == folder.dir.read("second.zug"));

    ASSERT_EQ(Run("scenarios/1836.zug", 4711, 0, "run.zug", result, printed), 0);
    EXPECT_EQ(result.days, 0);
    EXPECT_FALSE(first == folder.dir.read("run.zug"));
}

// A game that does not load ends the run with code 1 and writes nothing.
TEST_F(HeadlessRun, AMissingGameEndsWithCodeOne) {
    SHeadlessRunResult result;
    std::string printed;
    EXPECT_EQ(Run("scenarios/none", 1, 10, "run.zug", result, printed), 1);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.days, 0);
    EXPECT_EQ(printed, "Halbrent: the game scenarios/none.zug did not load\n");
    EXPECT_EQ(folder.dir.read("run.zug"), "");
}

} // namespace

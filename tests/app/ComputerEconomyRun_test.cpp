// Two game years of the full-size generated world with every country run by
// the computer, headless: every computer country runs its economy every day
// and every number the save holds stays finite. The decisions taken are
// printed. One test: the long run is made once.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "ai/AIEconomyPrefs.h"
#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "country/AIEconomy.h"
#include "country/CountrySimulation.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/ProvinceHooks.h"

namespace {

std::map<std::string, long>* g_Counts = nullptr;

void CountLine(const char* line) {
    if (!g_Counts) return;
    const std::string text(line);
    const size_t colon = text.find(':');
    std::string key = colon == std::string::npos ? text.substr(0, text.find('\n')) : text.substr(0, colon);
    if (key == "FACTORYB" || key == "FACTORYW") key += text.find(" expands ") != std::string::npos ? " expands" : "";
    ++(*g_Counts)[key];
}

class ComputerEconomyRun : public ::testing::Test {
protected:
    void TearDown() override {
        g_Counts = nullptr;
        SetAIEconomyTraceSink(nullptr);
        UninstallProgramHooks();
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

TEST_F(ComputerEconomyRun, TwoYearsOfTheFullWorldBuildAndResearch) {
    std::map<std::string, long> counts;
    g_Counts = &counts;
    SetAIEconomyTraceSink(&CountLine);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 1836;
    options.days = 720;
    options.saveAtEnd = "twoyears.zug";
    options.report = nullptr;
    SHeadlessRunResult result;
    ASSERT_EQ(RunHeadlessGame(options, &result), 0);
    EXPECT_EQ(result.days, 720);
    for (const auto& [key, n] : counts)
        std::printf("%s: %ld\n", key.c_str(), n);
    // Every computer country ran its economy every day, in its order.
    EXPECT_GT(counts["Auto AI Stuff Starts"], 720 * 100);
    EXPECT_EQ(counts["Auto AI Stuff Starts"], counts["Auto AI Stuff Ends"]);
    // Factories were looked for.
    EXPECT_GT(counts["FACTORYW"] + counts["FACTORYW expands"] + counts["FACTORYS"], 0);
    // Every number written is finite.
    const std::string save = folder.dir.read("twoyears.zug");
    ASSERT_GT(save.size(), 10000u);
    // A word of its own: the names of infantry regiments ("8th INF.
    // Regulars") are no number.
    const std::regex notFinite("[=\\s{-](nan|inf|infinity)(?=[\\s}]|$)", std::regex::icase);
    EXPECT_FALSE(std::regex_search(save, notFinite));
}

} // namespace

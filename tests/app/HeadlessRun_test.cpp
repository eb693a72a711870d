// Game days run headless the way `Halbrent --days N` runs them: on the small
// generated world, from a seed, with the save written at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "core/Services.h"
#include "military/Navy.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceIcons.h"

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

// The event log takes every firing (with what it resolved) and every choice
// of the run in order, on the day it came, and nothing else; each firing is
// answered the same day. A
// log that cannot be written ends the run before anything is loaded.
TEST_F(HeadlessRun, TheEventLogTakesEveryFiringAndChoice) {
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 99;
    options.days = 60;
    options.allComputer = true;
    options.report = nullptr;
    options.eventLog = (folder.dir / "events.txt").string();
    SHeadlessRunResult result;
    ASSERT_EQ(RunHeadlessGame(options, &result), 0);
    EXPECT_EQ(result.days, 60);

    std::ifstream in(options.eventLog);
    ASSERT_TRUE(in.is_open());
    // A firing with its kind, province, owner and campaign province, and the
    // commands of its four actions as resolved.
    const std::regex fire("day ([0-9]+) fire ([0-9]+) ([0-9]+) (dated|random|invention|campaign) at -?[0-9]+ "
                          "owner -?[0-9]+ campaign [0-9]+ A:( -?[0-9]+\\([^ ]*\\))* B:( -?[0-9]+\\([^ ]*\\))* "
                          "C:( -?[0-9]+\\([^ ]*\\))* D:( -?[0-9]+\\([^ ]*\\))*");
    const std::regex choose("day ([0-9]+) choose ([0-9]+) ([0-9]+) [0-3]");
    std::map<std::string, std::string> open; // event and country -> day of the firing
    int fires = 0;
    long lastDay = 0;
    for (std::string buffer; std::getline(in, buffer);) {
        std::smatch m;
        const bool isFire = std::regex_match(buffer, m, fire);
        ASSERT_TRUE(isFire || std::regex_match(buffer, m, choose)) << buffer;
        const long day = std::stol(m[1].str());
        EXPECT_GE(day, lastDay) << buffer;
        EXPECT_LE(day, 60) << buffer;
        lastDay = day;
        const std::string key = m[2].str() + " " + m[3].str();
        if (isFire) {
            ++fires;
            EXPECT_EQ(open.count(key), 0u) << "fired twice before its choice: " << buffer;
            open[key] = m[1].str();
        } else {
            ASSERT_EQ(open.count(key), 1u) << "a choice without its firing: " << buffer;
            EXPECT_EQ(open[key], m[1].str()) << "answered on another day: " << buffer;
            open.erase(key);
        }
    }
    EXPECT_GT(fires, 0);
    EXPECT_TRUE(open.empty());

    options.eventLog = (folder.dir / "none" / "events.txt").string();
    EXPECT_EQ(RunHeadlessGame(options, &result), 1);
    EXPECT_FALSE(result.loaded);
}

// Nothing is drawn in a headless run and its animation clock never runs, so
// a destroyed unit leaves no fading figure there (it would never fade, and a
// long run's would pile up); the switch is given back at the run's end.
TEST_F(HeadlessRun, ADestroyedUnitLeavesNoFadingFigure) {
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 5;
    options.days = 2;
    options.report = nullptr;
    bool left = true;
    int layersAfterLoad = -1;
    options.afterLoad = [&] {
        CCountry owner(5);
        CNavy fleet(&owner);
        fleet.province = 1;
        ASSERT_NE(FindProvince(1), nullptr);
        ASSERT_NE(g_pLayerList, nullptr);
        layersAfterLoad = g_pLayerList->GetCount();
        left = LeaveFadingMarker(fleet) != nullptr;
        EXPECT_EQ(g_pLayerList->GetCount(), layersAfterLoad);
    };
    ASSERT_EQ(RunHeadlessGame(options, nullptr), 0);
    EXPECT_GE(layersAfterLoad, 0);
    EXPECT_FALSE(left);
    ASSERT_TRUE(ProvinceIconHooks().unitEffectsOff);
    EXPECT_FALSE(ProvinceIconHooks().unitEffectsOff()) << "the switch was not given back";
}

// No peer receives anything in a headless run, so a broadcast of its days
// leaves no network copy; after the run copies are made again.
TEST_F(HeadlessRun, ABroadcastOfTheRunMakesNoNetworkCopy) {
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 5;
    options.days = 2;
    options.report = nullptr;
    std::vector<int> copies;
    options.afterDay = [&copies] {
        BroadcastEvent(new CValueEvent(63, CObjectId(4712, 77), 0)); // nobody home
        copies.push_back(GetScheduler().GetOutgoingCount());
    };
    ASSERT_EQ(RunHeadlessGame(options, nullptr), 0);
    EXPECT_EQ(copies, (std::vector<int>{0, 0}));

    const int before = GetScheduler().GetOutgoingCount();
    BroadcastEvent(new CValueEvent(63, CObjectId(4712, 77), 0));
    EXPECT_EQ(GetScheduler().GetOutgoingCount(), before + 1) << "the switch was not given back";
    GetScheduler().Reset();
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

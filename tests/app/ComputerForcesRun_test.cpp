// The computer's forces on the full-size generated world, headless, every
// country computer-run: the Kings, production agents, reinforcers and
// transport plans order, deploy, reinforce, mobilise, scrap and carry armies
// by sea over two game years, and print what they did. Two runs of a year
// from one seed end in identical saves. One test each: the long runs are
// made once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"

namespace {

class ComputerForcesRun : public ::testing::Test {
protected:
    void TearDown() override {
        UninstallProgramHooks();
    }
    bool Run(long days, const std::string& save) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 1836;
        options.days = days;
        options.saveAtEnd = save;
        options.report = nullptr;
        SHeadlessRunResult result;
        return RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

TEST_F(ComputerForcesRun, TwoYearsOfTheComputersForces) {
    AIOrderCounts() = SAIOrderCounts{};
    ASSERT_TRUE(Run(720, "forces.zug"));
    const SAIOrderCounts n = AIOrderCounts();
    std::printf("build orders (280): %ld\n", n.buildOrders);
    std::printf("deployments into units (281): %ld\n", n.deployedIntoUnits);
    std::printf("deployments to the pool (284): %ld\n", n.deployedToPool);
    std::printf("reinforcements (105): %ld\n", n.reinforcements);
    std::printf("mobilisations (362): %ld\n", n.mobilisations);
    std::printf("reserves added (360): %ld\n", n.reserves);
    std::printf("obsolete ships scrapped (102): %ld\n", n.shipsScrapped);
    std::printf("idle fleets without a port disbanded (60): %ld\n", n.fleetsDisbanded);
    std::printf("expeditionary forces (116): %ld\n", n.expeditions);
    std::printf("transports started: %ld, finished: %ld, cancelled: %ld\n", n.transportsStarted,
                n.transportsFinished, n.transportsCancelled);
    std::printf("garrison moves inside clusters: %ld\n", n.garrisonMoves);
    std::printf("garrison surplus sent overland: %ld, shipped in pieces: %ld\n", n.garrisonOverland,
                n.garrisonShipped);
    std::printf("armies sent to contested fort claims: %ld (by transport: %ld)\n", n.coverSent, n.coverShipped);
    std::printf("ready pool divisions put into garrison armies: %ld\n", n.redeployedDivisions);
    // Divisions worn down are brought back and finished units deployed. (New
    // divisions wait for the goods their price holds: no computer country of
    // the generated world stocks them yet.)
    EXPECT_GT(n.deployedIntoUnits + n.deployedToPool, 0);
    EXPECT_GT(n.reinforcements, 0);
    // The garrisons spread over the needy provinces and the contested fort
    // claims of the generated world get their armies.
    EXPECT_GT(n.garrisonMoves, 0);
    EXPECT_GT(n.coverSent, 0);
    EXPECT_EQ(AILiveAgentCount(), 0);
}

TEST_F(ComputerForcesRun, OneSeedOneSave) {
    // The same save name both times: the save records its own name.
    ASSERT_TRUE(Run(365, "year.zug"));
    const std::string first = folder.dir.read("year.zug");
    ASSERT_TRUE(Run(365, "year.zug"));
    const std::string second = folder.dir.read("year.zug");
    ASSERT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == second);
}

} // namespace

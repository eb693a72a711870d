// Battle sound patterns stepped tick by tick, playing through the effects
// device and the headless recorder.
#include "gfx/PatternPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameClock.h"
#include "core/Random.h"
#include "core/Services.h"
#include "gfx/DirectSound.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

namespace {

// Writes the low bytes of v, lowest first, as WAV headers need: Le(1000, 4) gives E8 03 00 00.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Builds a complete PCM file in memory: one channel, 1000 samples a second, 8 bits each, so the 50
// samples last 50 ms. The RIFF size counts everything after itself, here 86 bytes.
std::string Wave() {
    const std::string fmt = Le(1, 2) + Le(1, 2) + Le(1000, 4) + Le(1000, 4) + Le(1, 2) + Le(8, 2);
    const std::string pcm(50, '\x90');
    const std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(uint32_t(pcm.size()), 4) + pcm;
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

// Listener() is handed over as a plain function pointer and cannot carry state of its own, so the
// tests move the listener through these globals.
int g_ListenerX = 0, g_ListenerY = 0;
bool Listener(int& x, int& y) {
    x = g_ListenerX;
    y = g_ListenerY;
    return true;
}

class PatternTest : public ::testing::Test {
protected:
    // The wave files must exist before the device loads them into slots 0 to 11, and the device
    // must be in g_pSoundDevice before a pattern plays. The log is cleared last so that it holds
    // only what the test causes.
    void SetUp() override {
        platform::Options options;
        options.headless = true;
        platform::init(options);
        platform::setGameFolder(dir.path());
        for (int n = 0; n < 12; ++n) dir.write("sfx/wave/s" + std::to_string(n) + ".wav", Wave());
        g_pSoundDevice = device = new CDirectSound;
        for (int n = 0; n < 12; ++n)
            ASSERT_TRUE(device->Load(n, "sfx\\wave\\s" + std::to_string(n) + ".wav", true));
        g_ListenerX = g_ListenerY = 0;
        CPatternPlayer::SetListenerSource(&Listener);
        platform::headless::clearSoundLog();
    }
    // Patterns leave the global player before the device they play on is deleted. Resetting the
    // gates also takes away the step hook that the clock's timer would call.
    void TearDown() override {
        PatternPlayer().Clear();
        CPatternPlayer::SetListenerSource(nullptr);
        ResetClockGates();
        delete device;
        g_pSoundDevice = nullptr;
        platform::setGameFolder({});
        platform::shutdown();
    }
    // The ticks (1-based) at which a sound started during `ticks` updates.
    std::vector<int> PlayTicks(CPatternPlayer& player, int ticks) {
        std::vector<int> at;
        for (int t = 1; t <= ticks; ++t) {
            // Clearing before each update ties every logged play to tick t; two plays in one tick
            // would list t twice.
            platform::headless::clearSoundLog();
            player.Update();
            for (const auto& c : platform::headless::soundLog())
                if (c.what == "play") at.push_back(t);
        }
        return at;
    }
    halbrent::test::TempDir dir;
    CDirectSound* device = nullptr;
};

TEST_F(PatternTest, LandBattleSoundsFollowTheDelaysOfItsProgram) {
    CPatternPlayer player;
    player.Add(new CSoundPattern(LandBattlePattern, 4, 100, 100));
    // Delays 18, 17, 16 steps of 4 ticks: 72, 68 and 64 ticks apart.
    const std::vector<int> at = PlayTicks(player, 1 + 72 + 68 + 64);
    EXPECT_EQ(at, (std::vector<int>{1, 73, 141, 205}));
}

// The expected levels follow 192 minus an eighth of the distance, never below 0: 800 away gives
// 192 - 100 = 92, 1528 gives 1, and 1536 is the first silent distance.
TEST_F(PatternTest, LevelFallsWithDistanceAndFarBattlesAreSilent) {
    struct Case {
        int x, y;
        int level;
        bool heard;
    } cases[] = {
        {0, 0, 192, true},       {800, 0, 92, true},   {0, 1528, 1, true},
        {1536, 0, 0, false},     {2000, 0, 0, false},  {-1400, -1400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CPatternPlayer player;
        auto* pattern = new CSoundPattern(LandBattlePattern, 4, 5000 + c.x, 3000 + c.y);
        g_ListenerX = 5000;
        g_ListenerY = 3000;
        player.Add(pattern);
        // 200 ticks cover the steps at 1, 73 and 141 but not the one at 205, which is why the step
        // index below is 3 for silent battles too.
        const std::vector<int> at = PlayTicks(player, 200);
        EXPECT_EQ(pattern->GetLevel(), c.level);
        EXPECT_EQ(at.empty(), !c.heard);
        EXPECT_EQ(pattern->GetStepIndex(), 3); // the program steps on either way
    }
}

TEST_F(PatternTest, PanIsComputedButPlaysCentred) {
    CPatternPlayer player;
    auto* pattern = new CSoundPattern(MajorShipPattern, 4, 300, 0);
    player.Add(pattern);
    player.Update();
    EXPECT_EQ(pattern->GetPan(), 192);
    // Without this flag the test would pass on a log that holds no pan entry at all.
    bool played = false;
    for (const auto& c : platform::headless::soundLog())
        if (c.what == "pan") {
            played = true;
            EXPECT_EQ(c.value, 128);
        }
    EXPECT_TRUE(played);
}

TEST_F(PatternTest, ListAddRemoveAndEndedPrograms) {
    CPatternPlayer player;
    auto* pattern = new CSoundPattern(MinorShipPattern, 4, 0, 0);
    player.Add(pattern);
    player.Add(pattern);
    EXPECT_EQ(player.Count(), 1);
    // Adding the pattern twice listed it once, so a single Remove() empties the list. The pattern
    // then belongs to the caller, hence the delete below.
    player.Remove(pattern);
    EXPECT_EQ(player.Count(), 0);
    EXPECT_TRUE(PlayTicks(player, 10).empty());
    delete pattern;

    // A program that ends: played once, then removed by the player.
    static const PatternStep kOnce[] = {
        {PatternStep::kPlay, 2, 0, {7, 7, 7}, 128, 128, 3},
        {PatternStep::kWait, 3, 0, {0, 0, 0}, 128, 128, 0},
        {PatternStep::kEnd, 0, 0, {0, 0, 0}, 128, 128, 0},
    };
    // With -1, -1 the pattern has no position. The play step at tick 1 waits 2, the wait step at
    // tick 3 waits 3, and the end step comes at tick 6.
    player.Add(new CSoundPattern(kOnce, 1, -1, -1));
    EXPECT_EQ(PlayTicks(player, 4), std::vector<int>{1});
    player.Update();
    EXPECT_EQ(player.Count(), 1);
    player.Update(); // the wait of 3 is over: the end step
    EXPECT_EQ(player.Count(), 0);

    // A program that jumps in a circle without waiting ends instead of
    // holding the timer thread.
    static const PatternStep kCircle[] = {{PatternStep::kJump, 0, 0, {0, 0, 0}, 128, 128, 0}};
    player.Add(new CSoundPattern(kCircle, 1, -1, -1));
    player.Update();
    EXPECT_EQ(player.Count(), 0);
}

// Step 0 has level 0 and passes silently at tick 1; five ticks later step 1 plays at tick 6. The
// jump at tick 11 leads back to step 0, so the next sound would come at tick 16, after the last
// tick checked. Three equal sound numbers in step 1 make the choice among them certain.
TEST_F(PatternTest, WithoutPositionTheStepsLevelDecides) {
    static const PatternStep kQuiet[] = {
        {PatternStep::kPlay, 5, 0, {1, 2, 3}, 0, 128, 3},
        {PatternStep::kPlay, 5, 0, {4, 4, 4}, 128, 40, 0},
        {PatternStep::kJump, 0, 0, {0, 0, 0}, 0, 128, 0},
    };
    CPatternPlayer player;
    auto* pattern = new CSoundPattern(kQuiet, 1, -1, -1);
    g_ListenerX = 99999; // far away: no matter without position
    player.Add(pattern);
    EXPECT_EQ(PlayTicks(player, 6), std::vector<int>{6});
    EXPECT_EQ(pattern->GetLastSound(), 4);
    EXPECT_EQ(pattern->GetPan(), 40);
    EXPECT_TRUE(PlayTicks(player, 6).empty()); // back at the silent step
}

// Choosing sounds must not advance the game's generator, or the state of the sound would change
// the course of a game.
TEST_F(PatternTest, StepsDrawFromTheirOwnGenerator) {
    SeedGameRandom(77);
    const uint32_t state = GetGameRandomState();
    CPatternPlayer player;
    player.Add(new CSoundPattern(LandBattlePattern, 1, 0, 0));
    PlayTicks(player, 2000);
    EXPECT_EQ(GetGameRandomState(), state);
}

TEST_F(PatternTest, TheClocksTimerStepsTheGlobalPlayer) {
    platform::setVirtualTime(true);
    ASSERT_TRUE(CGameClock::Start(15));
    PatternPlayer().Add(new CSoundPattern(LandBattlePattern, 4, 0, 0));
    EXPECT_NE(ClockGates().patternStep.load(), nullptr);
    platform::headless::clearSoundLog();
    // The same program as above sounds at ticks 1 and 73, so 73 ticks give two plays; the third
    // would need 141.
    platform::advanceVirtualTime(73);
    int plays = 0;
    for (const auto& c : platform::headless::soundLog()) plays += c.what == "play";
    EXPECT_EQ(plays, 2);
    StopGameClock();
    platform::setVirtualTime(false);
}

TEST_F(PatternTest, TheTimerThreadAndTheMainThreadShareDeviceAndList) {
    // The real timer thread steps the patterns while this thread adds,
    // removes, stops and sets volumes; every pattern that comes out of the
    // list is this thread's to delete.
    platform::setVirtualTime(false);
    ASSERT_TRUE(CGameClock::Start(1));
    for (int round = 0; round < 200; ++round) {
        auto* pattern = new CSoundPattern(round % 2 ? LandBattlePattern : MinorShipPattern, 1, 0, 0);
        PatternPlayer().Add(pattern);
        for (int n = 0; n < 12; ++n) {
            device->SetVolume(n, 5000 + round);
            if (round % 7 == 0) device->Stop(n);
        }
        device->PlayOneOf3(0, 1, 2);
        // The timer thread steps whatever is in the list, so the pattern has to be out of it
        // before the delete.
        PatternPlayer().Remove(pattern);
        EXPECT_FALSE(PatternPlayer().Contains(pattern));
        delete pattern;
    }
    // Stopping the clock ends the stepping from the other thread before the list is counted and
    // the fixture takes the device down.
    StopGameClock();
    EXPECT_EQ(PatternPlayer().Count(), 0);
}

} // namespace

// The music player through the headless music stream.
#include "gfx/MusicPlayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GameClock.h"
#include "core/Services.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

namespace {

// Returns the paths in the order they were opened. The log keeps growing until clearSoundLog(), so
// a test that asks about a single step clears it first.
std::vector<std::string> Opened() {
    std::vector<std::string> paths;
    for (const auto& c : platform::headless::soundLog())
        if (c.what == "music open") paths.push_back(c.path);
    return paths;
}

// Starts from 1, a value no test here expects, so a player that never set a volume cannot pass for
// one at full volume, which is 0.
int LastMusicVolume() {
    int v = 1;
    for (const auto& c : platform::headless::soundLog())
        if (c.what == "music volume") v = c.value;
    return v;
}

// Two dots anywhere rule a name out: "fine..name" has no separator and climbs nowhere, yet is
// dropped.
TEST(Playlist, ReadsPlainNamesOfThreeCharactersOrMore) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"CR LF", "march\r\nwaltz\r\n", {"march", "waltz"}},
        {"LF and CR", "one\ntwo\rthree", {"one", "two", "three"}},
        {"short lines skipped", "ab\n\nabc\n", {"abc"}},
        {"separators and climbing skipped",
         "..\\..\\secret\nsub/track\nc:track\nfine..name\nok_track\n", {"ok_track"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadPlaylist(c.text), c.names);
    }
}

// From 5 up the expected values follow (option - 100) * 20, so 50 gives -1000. Option 4 would give
// -1920 by that rule but counts as silence, -10000.
TEST(MusicVolume, OptionToHundredthsOfDecibel) {
    const int cases[][2] = {{0, -10000}, {4, -10000}, {5, -1900}, {50, -1000}, {100, 0}};
    for (const auto& c : cases) EXPECT_EQ(CMusicPlayer::VolumeOf(c[0]), c[1]) << c[0];
}

class MusicTest : public ::testing::Test {
protected:
    // The player reads its lists when it is created, so the playlist and tracks are written first.
    // The first-track state is reset because it is not tied to a player object, and the log is
    // cleared last so each test starts with an empty one.
    void SetUp() override {
        platform::Options options;
        options.headless = true;
        platform::init(options);
        platform::setGameFolder(dir.path());
        dir.write("music/music.txt", "first\r\nsecond\r\nthird\r\n");
        for (const char* t : {"first", "second", "third"}) dir.write(std::string("music/") + t + ".mp3", "x");
        CMusicPlayer::ResetFirstTrack();
        platform::headless::clearSoundLog();
    }
    // The player goes first, while the platform it plays through is still up.
    void TearDown() override {
        DestroyMusicPlayer();
        platform::setGameFolder({});
        platform::shutdown();
    }
    halbrent::test::TempDir dir;
};

TEST_F(MusicTest, TheFirstLineFirstThenRandomTracks) {
    CreateMusicPlayer("music", false, 100);
    ASSERT_NE(MusicPlayer(), nullptr);
    EXPECT_EQ(Opened(), std::vector<std::string>{"music\\first.mp3"});
    EXPECT_EQ(LastMusicVolume(), 0);
    MusicPlayer()->Update(); // still playing: nothing new
    EXPECT_EQ(Opened().size(), 1u);

    std::set<std::string> later;
    // With an even draw among three names, the chance that a given one is missing after 60 rounds
    // is (2/3)^60, about 3 in 10^11.
    for (int i = 0; i < 60; ++i) {
        platform::headless::clearSoundLog();
        // Ending the track is what lets the next update open another; the log then holds exactly
        // that one open.
        platform::headless::finishMusic();
        UpdateMusicPlayer();
        ASSERT_EQ(Opened().size(), 1u) << i;
        later.insert(MusicPlayer()->CurrentTrack());
    }
    EXPECT_EQ(later.size(), 3u);
    // A new player reads the lists again; playlists 1 to 3 stay empty.
    CreateMusicPlayer("music", false, 100);
    EXPECT_EQ(MusicPlayer()->Playlist(0).size(), 3u);
    // Index 4 is what PlaylistIndex() gives while a game runs, so it must offer the same names as
    // the front end's list 0.
    EXPECT_EQ(MusicPlayer()->Playlist(4), MusicPlayer()->Playlist(0));
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(MusicPlayer()->Playlist(i).empty());
}

TEST_F(MusicTest, VolumeOptionAndSwitchedOff) {
    CreateMusicPlayer("music", false, 4);
    EXPECT_EQ(LastMusicVolume(), -10000);
    MusicPlayer()->SetMusicVolume(5);
    EXPECT_EQ(LastMusicVolume(), -1900);
    // Drops the open made by the first player, so anything found below comes from the switched-off
    // one.
    platform::headless::clearSoundLog();
    CreateMusicPlayer("music", true, 100);
    UpdateMusicPlayer();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(MusicTest, AMissingTrackIsSkippedAndTriedAgain) {
    dir.write("music/music.txt", "gone\n");
    CreateMusicPlayer("music", false, 100);
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(MusicPlayer()->GetState(), CMediaStream::kStopped);
    // The playlist is not read again here: the update retries the name it already holds.
    dir.write("music/gone.mp3", "x");
    UpdateMusicPlayer();
    EXPECT_EQ(Opened(), std::vector<std::string>{"music\\gone.mp3"});
}

TEST_F(MusicTest, AMissingPlaylistPlaysNothing) {
    CreateMusicPlayer("elsewhere", false, 100);
    UpdateMusicPlayer();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(MusicTest, TheSampleWorldPlaylistReads) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CreateMusicPlayer("music", false, 100);
    EXPECT_EQ(MusicPlayer()->Playlist(0).size(), 3u);
    EXPECT_EQ(MusicPlayer()->Playlist(0)[0], "Halbrent_Theme");
}

TEST_F(MusicTest, PlaylistByGameYear) {
    EXPECT_EQ(CMusicPlayer::PlaylistIndex(), 0); // front end
    platform::setVirtualTime(true);
    // GetGameClock() is used below to set the date, so the clock has to run before the loop.
    ASSERT_TRUE(CGameClock::Start(15));
    g_pGame = new CRunningGame;
    for (int year : {1835, 1900, 1937}) {
        GetGameClock()->SetDate(CDate(0, 0, year));
        EXPECT_EQ(CMusicPlayer::PlaylistIndex(), 4) << year;
    }
    delete g_pGame;
    g_pGame = nullptr;
    EXPECT_EQ(CMusicPlayer::PlaylistIndex(), 0);
    StopGameClock();
    platform::setVirtualTime(false);
}

} // namespace

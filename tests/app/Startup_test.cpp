// Start-up pieces: settings.cfg and music.ini as the game reads them, the
// sound effects with the WAV reader, and the day step of the session
// receiver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/SessionReceiver.h"
#include "core/ZUEvent.h"
#include "gfx/DirectSound.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

namespace {

using halbrent::test::TempDir;

// Seven CR LF lines as the settings program writes them.
std::string Settings(const std::string& width, const std::string& music, const std::string& host,
                     const std::string& first = "0") {
    // The Y line stays at 768 whatever width is passed, yet the 1280 cases below expect a height
    // of 1024, so the height has to follow from the width and not from this line.
    return first + "\r\n0\r\n0\r\n\"SCREEN_SIZE_X " + width + "\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"" +
           music + "\"\r\n\"" + host + "\"\r\n";
}

// The settings and the game folder outlive a single test, so both are set up before and put back
// after. The folder is released in TearDown, while dir still exists, because members are destroyed
// later.
class StartupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir.path());
        ResetStartupSettings();
    }
    void TearDown() override {
        ResetStartupSettings();
        platform::setGameFolder({});
    }
    TempDir dir;
};

TEST_F(StartupFiles, SettingsGiveScreenSizeMusicAndLobbyHost) {
    // A width of 1280 gives 1280 x 1024; 1600 falls back to 1024 x 768. In the long first line
    // case, the 400 characters must be consumed as one line, or their tail would count as the next
    // line and push width, music and host out of place.
    struct Case {
        const char* name;
        std::string file; // "" : no file
        int width, height;
        bool musicOff;
        std::string host;
    } cases[] = {
        {"no file", "", 1024, 768, false, kDefaultLobbyHost},
        {"defaults written", Settings("1024", "MUSIC_ON", "lobby.example"), 1024, 768, false,
         "lobby.example"},
        {"large screen, music off", Settings("1280", "MUSIC_OFF", "h"), 1280, 1024, true, "h"},
        {"other width", Settings("1600", "MUSIC_ON", "x"), 1024, 768, false, "x"},
        {"empty host keeps the default", Settings("1280", "MUSIC_ON", ""), 1280, 1024, false,
         kDefaultLobbyHost},
        {"short lines keep the defaults", "0\r\n0\r\n0\r\n\"SC\"\r\n\"S\"\r\n\"MU\"\r\n", 1024, 768,
         false, kDefaultLobbyHost},
        {"a line past 255 characters is cut, the rest stays in place",
         Settings("1280", "MUSIC_OFF", std::string(300, 'h')), 1280, 1024, true,
         std::string(253, 'h')}, // the quote and 254 characters, less the last
        {"a long first line does not shift the others",
         Settings("1280", "MUSIC_OFF", "far", std::string(400, '7')), 1280, 1024, true, "far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing or short lines leave a setting as it was, so without this reset the 1280 of one
        // case could survive into the short-line case that follows it.
        ResetStartupSettings();
        platform::removeFile("settings.cfg");
        // An empty string means that the file is absent, not that it has no content; the removal
        // above keeps the previous case's file from being read instead.
        if (!c.file.empty()) dir.write("settings.cfg", c.file);
        ReadSettingsFile("settings.cfg");
        const SStartupSettings& s = StartupSettings();
        EXPECT_EQ(s.screenWidth, c.width);
        EXPECT_EQ(s.screenHeight, c.height);
        EXPECT_EQ(s.musicOff, c.musicOff);
        EXPECT_EQ(s.lobbyHost, c.host);
        // None of the files carries a port, so the same default is expected throughout.
        EXPECT_EQ(s.lobbyPort, 33943);
    }
}

// The folder is what follows the six characters "dir = " on line two. "short" has five characters
// and a file ending after its first line has nothing there, so both keep "music", as does a
// missing file.
TEST_F(StartupFiles, MusicFolderComesFromTheSecondLine) {
    struct Case {
        std::string file;
        std::string folder;
    } cases[] = {
        {"", "music"},
        {"[music]\r\ndir = tunes\r\n", "tunes"},
        {"[music]\r\nshort\r\n", "music"},
        {"[music]\r\n", "music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetStartupSettings();
        platform::removeFile("music.ini");
        if (!c.file.empty()) dir.write("music.ini", c.file);
        ReadMusicIni("music.ini");
        EXPECT_EQ(StartupSettings().musicFolder, c.folder);
    }
}

TEST_F(StartupFiles, TheSampleWorldSettingsRead) {
    // Replaces the temporary folder chosen by SetUp, since the readers look up these bare names in
    // the game folder. TearDown clears it again.
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    ReadSettingsFile("settings.cfg");
    ReadMusicIni("music.ini");
    EXPECT_EQ(StartupSettings().screenWidth, 1024);
    EXPECT_EQ(StartupSettings().lobbyHost, "localhost");
    EXPECT_EQ(StartupSettings().musicFolder, "music");
}

// Writes the low byte first, as RIFF numbers are stored: Le(22050, 4) is 0x5622 and gives 22 56 00
// 00. Keep bytes at 4 or less, because shifting a 32-bit value by 32 or more is undefined.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A dataSize of -1 writes the true length; another value goes into the data chunk's size field
// while the RIFF size still matches the real bytes. With 100 bytes of 16-bit mono, the block size
// is 2, the byte rate 44100 and the RIFF size 4 + 24 + 108 = 136.
std::string Wave(int format, int channels, int bits, const std::string& pcm, int dataSize = -1) {
    std::string fmt = Le(static_cast<uint32_t>(format), 2) + Le(static_cast<uint32_t>(channels), 2) +
                      Le(22050, 4) + Le(22050u * static_cast<uint32_t>(channels * bits / 8), 4) +
                      Le(static_cast<uint32_t>(channels * bits / 8), 2) + Le(static_cast<uint32_t>(bits), 2);
    std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" +
                       Le(static_cast<uint32_t>(dataSize < 0 ? pcm.size() : size_t(dataSize)), 4) + pcm;
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// A RIFF file of the given chunks.
std::string Riff(const std::string& chunks) {
    // The extra 4 counts the "WAVE" tag, which belongs to the RIFF size; the "RIFF" tag and the
    // size field do not.
    return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}
// Chunks start on even offsets, so an odd body gets a zero byte that its size field leaves out:
// "abc" has size 3 but takes 4 bytes. Passing pad as false omits that byte.
std::string Chunk(const char* id, const std::string& body, bool pad = true) {
    return id + Le(static_cast<uint32_t>(body.size()), 4) + body +
           std::string(pad && body.size() % 2 ? 1 : 0, '\0');
}

TEST(WaveReader, AcceptsPcmAndRefusesDamagedFiles) {
    const std::string pcm(100, '\x10');
    // Mono 16-bit at 22050 Hz: the 14-byte record has no bits field (they
    // come from the block size 2), the 16-byte one has.
    const std::string fmt14 = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2);
    const std::string fmt16 = fmt14 + Le(16, 2);
    // A broken chunk after good format and data still refuses the file, so the reader has to walk
    // to the end. Sizes near 0xFFFFFFFF would wrap if added to an offset in 32 bits and then seem
    // to fit. The 30-byte cut ends 10 bytes into the format record.
    struct Case {
        const char* name;
        std::string file;
        bool ok;
    } cases[] = {
        {"16-bit mono", Wave(1, 1, 16, pcm), true},
        {"8-bit stereo", Wave(1, 2, 8, pcm), true},
        {"not PCM", Wave(3, 1, 16, pcm), false},
        {"data chunk runs past the end", Wave(1, 1, 16, pcm, 5000), false},
        {"no data", Wave(1, 1, 16, ""), false},
        {"cut short", Wave(1, 1, 16, pcm).substr(0, 30), false},
        {"not RIFF", "RIFX" + Wave(1, 1, 16, pcm).substr(4), false},
        {"empty", "", false},
        {"14-byte format record", Riff(Chunk("fmt ", fmt14) + Chunk("data", pcm)), true},
        {"format record of 13 bytes", Riff(Chunk("fmt ", fmt14.substr(0, 13)) + Chunk("data", pcm)),
         false},
        {"padded odd chunk before the data",
         Riff(Chunk("fmt ", fmt16) + Chunk("LIST", "abc") + Chunk("data", pcm)), true},
        {"odd last chunk without its pad byte",
         Riff(Chunk("fmt ", fmt16) + Chunk("data", pcm) + Chunk("LIST", "abc", false)), true},
        {"no data chunk", Riff(Chunk("fmt ", fmt16) + Chunk("LIST", "abcd")), false},
        {"no format chunk", Riff(Chunk("data", pcm)), false},
        {"other chunk runs past the end",
         Riff(Chunk("fmt ", fmt16) + Chunk("data", pcm) + "LIST" + Le(0xFFFFFFF0u, 4) + "ab"), false},
        {"format chunk runs past the end", Riff("fmt " + Le(0xFFFFFFFFu, 4) + fmt16), false},
        {"header only", Riff(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WaveFormat format;
        std::string data;
        EXPECT_EQ(ParseWave(c.file, format, data), c.ok);
        if (c.ok) {
            // Equality also shows that neither the bytes of a LIST chunk nor a pad byte end up in
            // the samples.
            EXPECT_EQ(data, pcm);
        }
    }
}

TEST(SoundEffects, TheSampleWorldEffectsLoadIntoTheirSlots) {
    platform::Options options;
    options.headless = true;
    platform::init(options);
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    platform::headless::clearSoundLog();
    {
        // The inner block destroys the device before platform::shutdown runs below.
        CDirectSound device;
        for (int number = 0; number < kSoundEffectCount; ++number)
            EXPECT_TRUE(device.Load(number, std::string("sfx\\wave\\") + kSoundEffectFiles[number],
                                    number < kOverlappingEffects))
                << kSoundEffectFiles[number];
        EXPECT_EQ(device.SlotsInUse(), kSoundEffectCount);
        // A load that fails must not take up a slot, so the count below is unchanged.
        EXPECT_FALSE(device.Load(kSoundEffectCount, "sfx\\wave\\missing.wav", false));
        EXPECT_EQ(device.SlotsInUse(), kSoundEffectCount);

        int voices = 0;
        for (const auto& call : platform::headless::soundLog()) voices += call.what == "voice";
        // An overlapping effect gets kCopies voices so that it can sound over itself; the others
        // get one.
        EXPECT_EQ(voices, kOverlappingEffects * CDirectSound::kCopies +
                              (kSoundEffectCount - kOverlappingEffects));

        platform::headless::clearSoundLog();
        // 88 lies 12 below 100, and the voices are expected to receive -1200. The log was cleared
        // first so that volume calls made while loading are not counted.
        device.SetMasterVolume(88);
        int volumes = 0;
        for (const auto& call : platform::headless::soundLog())
            if (call.what == "volume") {
                ++volumes;
                EXPECT_EQ(call.value, -1200);
            }
        EXPECT_EQ(volumes, voices);

        platform::headless::clearSoundLog();
        device.PlaySound(31);
        device.PlaySound(200); // never loaded: nothing
        // Calling back() on an empty log is undefined, so the test stops here if nothing was
        // recorded.
        ASSERT_FALSE(platform::headless::soundLog().empty());
        EXPECT_EQ(platform::headless::soundLog().back().what, "play");
    }
    platform::setGameFolder({});
    platform::shutdown();
}

TEST(SessionReceiver, AdvanceDaysMovesTheClockAndAnnouncesEachDay) {
    platform::setVirtualTime(true);
    ResetMessageHooks();
    GetScheduler().Reset();
    ASSERT_TRUE(CGameClock::Start(15));
    CreateSessionReceiver();
    std::vector<CDate> days;
    // The hook holds days by reference, so it has to be removed before this function returns;
    // ResetMessageHooks at the end does that.
    MessageHooks().frontEnd = [&](CZUEvent* m) {
        if (m->GetId() == 23) days.push_back(m->GetDate(20));
        return 0;
    };
    // Days and months count from 0 and a month has 30 days: three steps from day 28 of month 0
    // give day 29, then day 0 and day 1 of month 1. The starting date itself is not announced.
    GetGameClock()->SetDate(CDate(28, 0, 1840));
    struct Case {
        int value;
        std::vector<CDate> days;
    } cases[] = {
        {3, {{29, 0, 1840}, {0, 1, 1840}, {1, 1, 1840}}},
        {0, {}},
        {11, {}}, // more than the clock ever posts: dropped
        {-5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        days.clear();
        // Copies the date, because GetDate returns a pointer and the clock may move behind it.
        const CDate before = *GetGameClock()->GetDate();
        // The announcements must have reached the hook by the time this call returns, as days is
        // compared straight afterwards.
        ExecuteEvent(new CValueEvent(269, kSessionReceiverId, c.value));
        EXPECT_EQ(days, c.days);
        if (c.days.empty()) {
            EXPECT_EQ(*GetGameClock()->GetDate(), before);
        }
    }
    // The clock is set running first, so that finding it stopped afterwards can be put down to
    // event 264.
    GetGameClock()->SetRunning(true);
    ExecuteEvent(new CSimpleEvent(264, kSessionReceiverId));
    EXPECT_FALSE(GetGameClock()->IsRunning());

    // Takes things down in the reverse order of the set-up: receiver, clock, hooks, then virtual
    // time.
    DeleteSessionReceiver();
    StopGameClock();
    ResetMessageHooks();
    platform::setVirtualTime(false);
}

} // namespace

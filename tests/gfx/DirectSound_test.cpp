// The sound effects device through the headless recorder.
#include "gfx/DirectSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/Random.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "support/TestSupport.h"

namespace {

// Puts the low byte first, the order a wave file stores numbers in: Le(1000, 4) gives E8 03 00 00.
// `bytes` may be at most 4, since shifting a 32-bit value by 32 or more is undefined.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// 8-bit mono at 1000 Hz: `ms` milliseconds of samples.
std::string Wave(int ms) {
    // These six fields add up to the 16 bytes that the chunk size below announces. One byte per
    // sample at 1000 samples a second makes the byte count equal to the length in milliseconds.
    const std::string fmt = Le(1, 2) + Le(1, 2) + Le(1000, 4) + Le(1000, 4) + Le(1, 2) + Le(8, 2);
    const std::string pcm(static_cast<size_t>(ms), '\x90');
    const std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(uint32_t(pcm.size()), 4) + pcm;
    // The RIFF size counts everything after itself: for Wave(100) that is 8 + 4 + 16 + 4 + 4 + 100
    // = 136, in a file of 144 bytes. A data chunk of odd length would need a pad byte, which is
    // not added here, so keep `ms` even.
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

using Calls = std::vector<platform::headless::SoundCall>;

// Returns copies in the order they were logged, so a result stays usable after clearSoundLog().
Calls Log(const std::string& what) {
    Calls out;
    for (const auto& c : platform::headless::soundLog())
        if (c.what == what) out.push_back(c);
    return out;
}

// Gives each test its own game folder with two good waves and a broken one, a headless platform,
// and a list of the message boxes shown.
class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Options options;
        options.headless = true;
        platform::init(options);
        platform::setGameFolder(dir.path());
        dir.write("sfx/wave/a.wav", Wave(100));
        dir.write("sfx/wave/b.wav", Wave(200));
        // Has both signatures but neither a format nor a data chunk behind them, so the file
        // exists and still cannot be loaded.
        dir.write("sfx/wave/bad.wav", "RIFF....WAVE");
        boxes.clear();
        // The handler captures `this`, so TearDown must replace it before the fixture is
        // destroyed.
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.caption + "|" + r.text);
            return platform::BoxAnswer::Ok;
        });
        // Whether the no-sound box was shown is remembered across devices, so it is reset here to
        // keep the tests independent of their order.
        CDirectSound::ResetNoSoundBox();
        platform::headless::clearSoundLog();
    }
    // Runs even when an ASSERT ends a test early, so output switched off by one test comes back
    // for the next.
    void TearDown() override {
        platform::headless::setSoundAvailable(true);
        platform::setMessageBoxHandler({});
        platform::setGameFolder({});
        platform::shutdown();
    }
    halbrent::test::TempDir dir;
    std::vector<std::string> boxes;
};

// Slots are handed out from 0 in load order, whatever the sound number: 3, 40 and 41 land in 0, 1
// and 2. Samples are kept per file, hence two for three loads. SlotOf takes a sound number, while
// SampleOf and NameOf take a slot.
TEST_F(DirectSoundTest, OneFileUnderTwoNumbersSharesOneSample) {
    CDirectSound device;
    ASSERT_TRUE(device.Load(3, "sfx\\wave\\a.wav", false));
    ASSERT_TRUE(device.Load(40, "sfx\\wave\\a.wav", false));
    ASSERT_TRUE(device.Load(41, "sfx\\wave\\b.wav", false));
    EXPECT_EQ(Log("sample").size(), 2u);
    EXPECT_EQ(device.SlotOf(3), 0);
    EXPECT_EQ(device.SlotOf(40), 1);
    EXPECT_EQ(device.SlotOf(41), 2);
    EXPECT_EQ(device.SampleOf(0), device.SampleOf(1));
    EXPECT_NE(device.SampleOf(0), device.SampleOf(2));
    EXPECT_EQ(device.NameOf(1), "sfx\\wave\\a.wav");
    EXPECT_EQ(device.NameOf(3), "empty");
    EXPECT_EQ(device.SlotsInUse(), 3);
}

// Passing true to Load asks for kCopies voices, so that a sound can overlap itself.
TEST_F(DirectSoundTest, WithEveryCopyBusyCopyZeroStartsOver) {
    CDirectSound device;
    ASSERT_TRUE(device.Load(0, "sfx\\wave\\a.wav", true));
    EXPECT_EQ(device.CopiesOf(0), CDirectSound::kCopies);
    platform::headless::clearSoundLog();
    for (int i = 0; i < CDirectSound::kCopies; ++i) device.PlaySound(0);
    Calls plays = Log("play");
    ASSERT_EQ(plays.size(), 64u);
    std::vector<int> voices;
    for (const auto& c : plays) voices.push_back(c.voice);
    std::sort(voices.begin(), voices.end());
    // std::unique only finds neighbouring duplicates, which is why the voices are sorted first.
    EXPECT_EQ(std::unique(voices.begin(), voices.end()), voices.end()); // 64 different copies

    platform::headless::clearSoundLog();
    device.PlaySound(0); // the 65th
    ASSERT_EQ(Log("play").size(), 1u);
    // The voice of the very first play is taken again, and the rewind shows that it restarts from
    // the beginning rather than playing on.
    EXPECT_EQ(Log("play")[0].voice, plays[0].voice);
    ASSERT_EQ(Log("rewind").size(), 1u);

    // Once the sounds have ended, the first free copy plays again.
    platform::headless::advanceSound(200);
    EXPECT_FALSE(device.IsPlaying(0));
    platform::headless::clearSoundLog();
    device.PlaySound(0);
    EXPECT_EQ(Log("play")[0].voice, plays[0].voice);
}

TEST_F(DirectSoundTest, VolumesAreLimitedAndTheMasterVolumeFollowsTheOption) {
    CDirectSound device;
    ASSERT_TRUE(device.Load(5, "sfx\\wave\\a.wav", false));
    struct Case {
        int volume, expected;
    } cases[] = {{12000, 0}, {10000, 0}, {7000, -3000}, {0, -10000}, {-5, -10000}};
    // The volume is limited to 0..10000 and then lowered by 10000, so 7000 becomes -3000 and 12000
    // becomes 0. SetVolume addresses slot 0 and Play addresses sound 5, which are the same sound
    // here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        platform::headless::clearSoundLog();
        device.SetVolume(0, c.volume);
        ASSERT_EQ(Log("volume").size(), 1u);
        EXPECT_EQ(Log("volume")[0].value, c.expected);
        platform::headless::clearSoundLog();
        device.Play(5, 0, c.volume, 128);
        EXPECT_EQ(Log("volume")[0].value, c.expected);
    }
    struct Option {
        int value, master, db;
    } options[] = {{100, 10000, 0}, {75, 7500, -2500}, {0, 0, -10000}};
    // The option is a percentage: 75 becomes a master volume of 7500 and is sent out as 7500 -
    // 10000 = -2500. Setting it changes the one loaded voice at once, and a later PlaySound uses
    // it as well.
    for (const Option& o : options) {
        SCOPED_TRACE(o.value);
        platform::headless::clearSoundLog();
        device.SetMasterVolume(o.value);
        EXPECT_EQ(device.GetMasterVolume(), o.master);
        ASSERT_EQ(Log("volume").size(), 1u);
        EXPECT_EQ(Log("volume")[0].value, o.db);
        platform::headless::clearSoundLog();
        device.PlaySound(5);
        EXPECT_EQ(Log("volume")[0].value, o.db);
        EXPECT_EQ(Log("pan")[0].value, 128);
    }
    device.SetVolume(-1, 5000); // ignored
    device.SetVolume(200, 5000);
}

// A file that cannot be loaded only makes Load return false, while a number outside 0..255 is also
// a critical error. Neither takes up a slot.
TEST_F(DirectSoundTest, FailedLoadsAndBadNumbersPlayNothing) {
    CDirectSound device;
    const int errorsBefore = GetCriticalErrorCount();
    struct Case {
        const char* name;
        int number;
        const char* file;
        int errors; // reported
    } cases[] = {
        {"missing file", 1, "sfx\\wave\\missing.wav", 0},
        {"malformed file", 2, "sfx\\wave\\bad.wav", 0},
        {"number below 0", -1, "sfx\\wave\\a.wav", 1},
        {"number past the map", 256, "sfx\\wave\\a.wav", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = GetCriticalErrorCount();
        EXPECT_FALSE(device.Load(c.number, c.file, true));
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors);
    }
    EXPECT_EQ(device.SlotsInUse(), 0);
    platform::headless::clearSoundLog();
    // Playing is more lenient than loading: these numbers are failed, never loaded or out of
    // range, yet they neither log a call nor add to the two errors from above.
    for (int number : {1, 2, 3, -1, 256, 100000}) device.PlaySound(number);
    EXPECT_TRUE(platform::headless::soundLog().empty());
    EXPECT_EQ(GetCriticalErrorCount() - errorsBefore, 2);
    EXPECT_TRUE(boxes.size() == 2u); // the two critical errors, no no-sound box
}

// Sounds 0 to 127 fill every slot although they share just two files, so it is the slots that run
// out and not the samples.
TEST_F(DirectSoundTest, The129thLoadIsRefused) {
    CDirectSound device;
    for (int number = 0; number < CDirectSound::kSlots; ++number)
        ASSERT_TRUE(device.Load(number, number % 2 ? "sfx\\wave\\a.wav" : "sfx\\wave\\b.wav", false))
            << number;
    dir.write("sfx/wave/c.wav", Wave(300));
    const int before = GetCriticalErrorCount();
    EXPECT_FALSE(device.Load(200, "sfx\\wave\\c.wav", false));
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_EQ(device.SlotOf(200), -1);
    // A freed slot takes the next load.
    device.Free(7);
    EXPECT_EQ(device.SlotOf(7), -1);
    EXPECT_TRUE(device.Load(200, "sfx\\wave\\c.wav", false));
    // Sound 7 sat in slot 7, the only gap, so sound 200 has to land there.
    EXPECT_EQ(device.SlotOf(200), 7);
}

TEST_F(DirectSoundTest, WithoutSoundOutputTheBoxShowsOnceAndLoadsFail) {
    platform::headless::setSoundAvailable(false);
    {
        CDirectSound device;
        EXPECT_FALSE(device.Load(0, "sfx\\wave\\a.wav", true));
        EXPECT_FALSE(device.Load(1, "sfx\\wave\\b.wav", false));
        device.PlaySound(0);
    }
    // A second device fails in the same way, but the single box of the first one has to do for
    // both.
    CDirectSound second;
    EXPECT_FALSE(second.Load(0, "sfx\\wave\\a.wav", true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(CTextDb::GetText("ERROR_SOUND_NAME")) + "|" +
                            CTextDb::GetText("ERROR_SOUND_DESC"));
    EXPECT_TRUE(Log("play").empty());
}

TEST_F(DirectSoundTest, PauseResumeStopAndLimits) {
    CDirectSound device;
    ASSERT_TRUE(device.Load(0, "sfx\\wave\\a.wav", true));
    ASSERT_TRUE(device.Load(1, "sfx\\wave\\b.wav", false));
    device.Play(0, 1, 10000, 0); // looping
    // Starts a second copy beside the looping one, so Pause has two running voices to remember.
    device.PlaySound(0);
    EXPECT_TRUE(device.IsPlaying(0));
    EXPECT_FALSE(device.IsPlaying(1));
    device.Pause(0);
    EXPECT_FALSE(device.IsPlaying(0));
    platform::headless::clearSoundLog();
    device.Resume(0);
    // Only the two that were playing go on, the looping one looping.
    EXPECT_EQ(Log("play").size(), 1u);
    EXPECT_EQ(Log("loop").size(), 1u);
    // Far longer than the 100 ms wave, so the plain copy has ended and only the looping one can
    // still count as playing.
    platform::headless::advanceSound(1000);
    EXPECT_TRUE(device.IsPlaying(0)); // the looping copy goes on
    device.Stop(0);
    EXPECT_FALSE(device.IsPlaying(0));

    platform::headless::clearSoundLog();
    // Values out of range are moved to the nearest limit, 100..200000 for the frequency and
    // -10000..10000 for the pan, and are still sent on.
    device.SetFrequency(1, 50);
    device.SetFrequency(1, 300000);
    device.SetPan(1, -20000);
    device.SetPan(1, 20000);
    device.SetFrequency(5, 1000); // empty slot: ignored
    Calls f = Log("frequency"), p = Log("pan");
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(f[0].value, 100);
    EXPECT_EQ(f[1].value, 200000);
    EXPECT_EQ(p[0].value, -10000);
    EXPECT_EQ(p[1].value, 10000);
}

TEST_F(DirectSoundTest, OneOfChoicesLeaveTheSharedGeneratorAlone) {
    CDirectSound device;
    dir.write("sfx/wave/c.wav", Wave(300));
    dir.write("sfx/wave/d.wav", Wave(400));
    dir.write("sfx/wave/e.wav", Wave(500));
    const char* files[] = {"a", "b", "c", "d", "e"};
    std::map<int, int> numberOfSample;
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(device.Load(n, std::string("sfx\\wave\\") + files[n] + ".wav", false));
        // Sounds 0 to 4 were loaded in order into an empty device, so `n` is also the slot. Five
        // different files give five sample ids, which lets a logged play be traced back to its
        // sound.
        numberOfSample[device.SampleOf(n)->id()] = n;
    }
    SeedGameRandom(1234);
    const uint32_t state = GetGameRandomState();
    struct Case {
        int choices;
        std::function<void()> play;
    } cases[] = {
        {5, [&] { device.PlayOneOf5(0, 1, 2, 3, 4); }},
        {4, [&] { device.PlayOneOf4(0, 1, 2, 3); }},
        {3, [&] { device.PlayOneOf3(0, 1, 2); }},
        {2, [&] { device.PlayOneOf2(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices);
        platform::headless::clearSoundLog();
        // If the choices are equally likely, the chance that 100 draws miss one of five is about
        // one in a billion.
        for (int i = 0; i < 100; ++i) c.play();
        std::set<int> chosen;
        for (const auto& call : Log("play")) chosen.insert(numberOfSample.at(call.sample));
        EXPECT_EQ(chosen.size(), size_t(c.choices));
        EXPECT_LT(*chosen.rbegin(), c.choices);
    }
    // The picks must not draw from the seeded game generator, or playing a sound would change the
    // random numbers the game gets next.
    EXPECT_EQ(GetGameRandomState(), state);
}

} // namespace

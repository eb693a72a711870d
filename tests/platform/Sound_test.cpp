/*
 * Checks the sound side of the platform layer twice: first through the shared audio and music
 * objects, driven by the headless controls, then through an SDL_mixer device created directly. A
 * sample holds PCM data, voices are made from it and play it, and the music stream opens tracks
 * from the game folder. In the headless tests sound time moves only when advanceSound or
 * finishMusic is called, so playing times can be checked to the millisecond. The SDL test runs on
 * real time and has to poll for the end of a track.
 */
#include "platform/Sound.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/detail/Backend.h"
#include "platform/detail/Sdl.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using halbrent::test::TempDir;
using platform::WaveFormat;

class SoundTest : public ::testing::Test {
protected:
    // The device, the music stream and the headless settings are shared by the whole process.
    // Shutting down on both sides of a test keeps voices, logs or a switched-off output from
    // reaching the next one.
    void SetUp() override { platform::shutdown(); }
    void TearDown() override { platform::shutdown(); }
};

// The division by 1000 comes before the multiplication by the frame size, so the length is cut to
// whole frames, which createSample insists on. At 22050 Hz, 10 ms gives 220 frames, or 440 bytes
// in 16-bit mono. Unsigned 8-bit PCM has its rest level at 0x80, while signed 16-bit PCM rests at
// 0.
std::vector<uint8_t> silence(const WaveFormat& f, int ms) {
    return std::vector<uint8_t>(static_cast<size_t>(f.samplesPerSecond) * ms / 1000 *
                                    f.bytesPerFrame(),
                                f.bitsPerSample == 8 ? 0x80 : 0);
}

TEST_F(SoundTest, SamplesNeedWholeFramesOfPcm) {
    platform::AudioDevice& a = platform::audio();
    EXPECT_TRUE(a.available());
    const std::vector<uint8_t> four(4, 0), three(3, 0);
    // The same four bytes are two frames in 16-bit mono but one in 16-bit stereo. Three bytes pass
    // only where a frame is a single byte. The last rows have a channel count, sample width or
    // rate that must be refused.
    struct Case {
        WaveFormat f;
        const std::vector<uint8_t>* pcm;
        bool ok;
    } cases[] = {
        {{1, 22050, 16}, &four, true},   {{2, 44100, 16}, &four, true},
        {{1, 11025, 8}, &three, true},   {{2, 22050, 8}, &four, true},
        {{2, 22050, 16}, &three, false}, // not whole frames
        {{3, 22050, 16}, &four, false},  {{1, 22050, 12}, &four, false},
        {{1, 50, 16}, &four, false},     {{0, 22050, 16}, &four, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.createSample(c.f, *c.pcm) != nullptr, c.ok)
            << c.f.channels << "ch " << c.f.bitsPerSample << "bit " << c.f.samplesPerSecond << "Hz";
    // PCM without a single frame is refused even when the format is good.
    EXPECT_EQ(a.createSample({1, 22050, 16}, {}), nullptr);

    // A 16-bit stereo frame takes 4 bytes, so one second is 88200 bytes, and the 44100 bytes here
    // last 500 ms.
    auto s = a.createSample({2, 22050, 16}, std::vector<uint8_t>(22050 * 4 / 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->durationMs(), 500);
    EXPECT_EQ(s->bytes(), 22050u * 2);
}

TEST_F(SoundTest, VoicesShareTheirSampleUpToSixtyFour) {
    platform::AudioDevice& a = platform::audio();
    const WaveFormat f{1, 22050, 16};
    auto s = a.createSample(f, silence(f, 100));
    ASSERT_NE(s, nullptr);
    std::vector<std::unique_ptr<platform::Voice>> voices;
    for (int i = 0; i < platform::AudioDevice::kMaxVoicesPerSample; ++i) {
        voices.push_back(a.createVoice(s));
        ASSERT_NE(voices.back(), nullptr) << i;
        EXPECT_EQ(voices.back()->sample().get(), s.get());
    }
    // The literal 64 pins the limit itself; the loop above would follow a changed constant without
    // complaint.
    EXPECT_EQ(s->voiceCount(), 64);
    EXPECT_EQ(a.createVoice(s), nullptr) << "a 65th voice";
    // Destroying a voice gives its place back to the sample. The voice made two lines below is a
    // temporary and is gone again at the end of its statement.
    voices.pop_back();
    EXPECT_EQ(s->voiceCount(), 63);
    EXPECT_NE(a.createVoice(s), nullptr) << "a freed voice makes room";
    EXPECT_EQ(a.createVoice(nullptr), nullptr);
    // Another sample counts its own voices.
    auto other = a.createSample(f, silence(f, 10));
    EXPECT_NE(a.createVoice(other), nullptr);
}

TEST_F(SoundTest, PlayStopRewindAndTheEndOfASound) {
    platform::AudioDevice& a = platform::audio();
    // 10000 one-byte frames per second make the sums easy: 100 ms are 1000 frames, and 1 ms is 10.
    const WaveFormat f{1, 10000, 8};
    auto s = a.createSample(f, silence(f, 100));
    auto v = a.createVoice(s);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->isPlaying());
    v->play(false);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_FALSE(v->isLooping());
    platform::headless::advanceSound(60);
    EXPECT_TRUE(v->isPlaying());
    // Stopping keeps the position, and time that passes while stopped does not move it. The voice
    // therefore has 40 ms left: after 39 ms it still plays, and one more ends it.
    v->stop();
    platform::headless::advanceSound(1000);
    EXPECT_FALSE(v->isPlaying());
    v->play(false); // goes on from 60 ms
    platform::headless::advanceSound(39);
    EXPECT_TRUE(v->isPlaying());
    platform::headless::advanceSound(1);
    EXPECT_FALSE(v->isPlaying()) << "played to its end";
    v->play(false); // from the start again
    platform::headless::advanceSound(99);
    EXPECT_TRUE(v->isPlaying());
    // Rewinding a playing voice also stops it, so play must be called again afterwards.
    v->rewind();
    EXPECT_FALSE(v->isPlaying());
    v->play(true);
    EXPECT_TRUE(v->isLooping());
    // 10000 ms is a hundred passes over the 100 ms sample.
    platform::headless::advanceSound(10000);
    EXPECT_TRUE(v->isLooping()) << "a loop plays until stopped";
    v->stop();
    EXPECT_FALSE(v->isLooping());

    // At twice the rate the sound is over in half the time.
    v->rewind();
    // The voice's own rate replaces the sample's 10000 Hz, so its 1000 frames take 50 ms.
    v->setFrequency(20000);
    v->play(false);
    platform::headless::advanceSound(50);
    EXPECT_FALSE(v->isPlaying());
}

TEST_F(SoundTest, VolumePanAndFrequencyAreKeptInRange) {
    const WaveFormat f{1, 22050, 16};
    auto v = platform::audio().createVoice(platform::audio().createSample(f, silence(f, 10)));
    ASSERT_NE(v, nullptr);
    // One input goes to all three setters, and each has its own range: volume -10000 to 0, pan
    // -10000 to 10000, frequency 100 to 200000. A frequency of 0 is the exception: it is kept as
    // 0, though -5 is raised to 100.
    struct Case {
        int in, volume, pan, frequency;
    } cases[] = {
        {0, 0, 0, 0},
        {-5, -5, -5, 100},
        {2000, 0, 2000, 2000},
        {-12000, -10000, -10000, 100},
        {12000, 0, 10000, 12000},
        {300000, 0, 10000, 200000},
        {-10000, -10000, -10000, 100},
        {44100, 0, 10000, 44100},
    };
    for (const Case& c : cases) {
        v->setVolume(c.in);
        v->setPan(c.in);
        v->setFrequency(c.in);
        EXPECT_EQ(v->volume(), c.volume) << c.in;
        EXPECT_EQ(v->pan(), c.pan) << c.in;
        EXPECT_EQ(v->frequency(), c.frequency) << c.in;
    }
}

// The gain follows 10^(hdb / 2000): -2000 gives 10^-1 = 0.1 and -600 gives 10^-0.3 = 0.501187.
// Values above 0 do not amplify, and -10000 and below count as silence.
TEST(Gain, HundredthsOfADecibel) {
    struct Case {
        int hdb;
        double gain;
    } cases[] = {{0, 1.0},         {500, 1.0},    {-2000, 0.1}, {-4000, 0.01},
                 {-600, 0.501187}, {-10000, 0.0}, {-20000, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(platform::gainOf(c.hdb), c.gain, 1e-5) << c.hdb;
}

TEST_F(SoundTest, TheRecorderLogsEveryCallInOrder) {
    platform::headless::clearSoundLog();
    const WaveFormat f{1, 22050, 16};
    auto s = platform::audio().createSample(f, std::vector<uint8_t>(8));
    auto v = platform::audio().createVoice(s);
    v->setVolume(-300);
    v->setPan(-4000);
    v->play(true);
    v->stop();
    v->rewind();
    v->play(false);
    v->setFrequency(11025);
    std::vector<std::string> got;
    // Each entry becomes text of the form "what sample/voice value", so a mismatch prints
    // readably. With sample id 3 and voice id 5, setVolume(-300) reads "volume 3/5 -300".
    for (const auto& c : platform::headless::soundLog())
        got.push_back(c.what + " " + std::to_string(c.sample) + "/" + std::to_string(c.voice) +
                      " " + std::to_string(c.value));
    // The ids are taken from the objects, so the test does not depend on where numbering starts.
    // Making a sample is logged with voice 0 and its byte count, and a looping play is logged as
    // "loop" instead of "play".
    const int sid = s->id(), vid = v->id();
    auto line = [&](const char* what, int sample, int voice, int value) {
        return std::string(what) + " " + std::to_string(sample) + "/" + std::to_string(voice) +
               " " + std::to_string(value);
    };
    EXPECT_EQ(
        got, (std::vector<std::string>{line("sample", sid, 0, 8), line("voice", sid, vid, 0),
                                       line("volume", sid, vid, -300), line("pan", sid, vid, -4000),
                                       line("loop", sid, vid, 0), line("stop", sid, vid, 0),
                                       line("rewind", sid, vid, 0), line("play", sid, vid, 0),
                                       line("frequency", sid, vid, 11025)}));
}

TEST_F(SoundTest, WithoutSoundOutputNothingLoads) {
    platform::headless::setSoundAvailable(false);
    EXPECT_FALSE(platform::audio().available());
    EXPECT_EQ(platform::audio().createSample({1, 22050, 16}, std::vector<uint8_t>(8)), nullptr);
    platform::shutdown();
    EXPECT_TRUE(platform::audio().available()) << "shutdown restores the start state";
}

TEST_F(SoundTest, MusicPlaysToItsEndOnce) {
    TempDir dir;
    platform::setGameFolder(dir.path());
    // The headless stream opens this file although its content is no music. The names differ in
    // case and slashes on purpose: game paths must find the file all the same.
    dir.write("Music/Track1.mp3", "not really music");
    platform::MusicStream& m = platform::music();
    EXPECT_FALSE(m.open("music\\missing.mp3"));
    m.play();
    EXPECT_FALSE(m.isPlaying()) << "nothing open, nothing plays";

    ASSERT_TRUE(m.open("music\\track1.mp3"));
    EXPECT_FALSE(m.isPlaying());
    m.play();
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FALSE(m.takeFinished());
    m.pause();
    EXPECT_FALSE(m.isPlaying());
    // finishMusic stands in for the track reaching its end, which counts only while the music is
    // playing.
    platform::headless::finishMusic();
    EXPECT_FALSE(m.takeFinished()) << "a paused track does not end";
    m.play();
    platform::headless::finishMusic();
    EXPECT_FALSE(m.isPlaying());
    // Reading the end also clears it, so the second call returns false.
    EXPECT_TRUE(m.takeFinished());
    EXPECT_FALSE(m.takeFinished()) << "the end is told once";

    m.setVolume(-1900);
    EXPECT_EQ(m.volume(), -1900);
    m.setVolume(50);
    EXPECT_EQ(m.volume(), 0);
    m.setVolume(-20000);
    EXPECT_EQ(m.volume(), -10000);
    m.setBalance(-20000);
    EXPECT_EQ(m.balance(), -10000);
    platform::setGameFolder({});
}

// A PCM WAV file for the real mixer to read.
std::string wavFile(int ms) {
    // 60 ms gives 1323 frames, or 2646 bytes of 16-bit mono.
    const int rate = 22050, frames = rate * ms / 1000;
    std::string pcm(static_cast<size_t>(frames) * 2, '\0');
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(3000 * std::sin(i * 0.06));
        // WAV samples are stored low byte first, so the bytes are split by hand and do not depend
        // on the host.
        pcm[2 * i] = static_cast<char>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the PCM. The 60 ms file has 2682 here.
    return "RIFF" + u32(36 + static_cast<uint32_t>(pcm.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<uint32_t>(pcm.size())) + pcm;
}

// The SDL_mixer backend on SDL's silent output driver.
TEST(SdlSound, VoicesAndMusicOnTheMixer) {
    // SDL picks its driver when audio is initialised, so this has to be set before createSdlAudio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<platform::AudioDevice> device;
    std::unique_ptr<platform::MusicStream> music;
    platform::detail::createSdlAudio(device, music);
    ASSERT_TRUE(device->available()) << "the dummy driver always opens";

    const WaveFormat f{1, 22050, 16};
    // The sample is long so that no voice reaches its end by itself while the checks run on real
    // time.
    auto s = device->createSample(f, std::vector<uint8_t>(22050 * 2 * 5)); // five seconds
    ASSERT_NE(s, nullptr);
    std::vector<std::unique_ptr<platform::Voice>> voices;
    for (int i = 0; i < 64; ++i)
        voices.push_back(device->createVoice(s));
    for (const auto& v : voices)
        ASSERT_NE(v, nullptr);
    EXPECT_EQ(device->createVoice(s), nullptr);
    platform::Voice& v = *voices[0];
    v.setVolume(-600);
    v.setPan(2000);
    v.play(false);
    EXPECT_TRUE(v.isPlaying());
    v.stop();
    EXPECT_FALSE(v.isPlaying());
    v.play(false);
    EXPECT_TRUE(v.isPlaying());
    v.setFrequency(44100);
    EXPECT_TRUE(v.isPlaying()) << "a new rate keeps the voice playing";
    v.rewind();
    EXPECT_FALSE(v.isPlaying());
    voices[63]->play(true);
    EXPECT_TRUE(voices[63]->isLooping());
    voices.clear();

    TempDir dir;
    platform::setGameFolder(dir.path());
    dir.write("music/short.wav", wavFile(60));
    EXPECT_FALSE(music->open("music\\none.mp3"));
    ASSERT_TRUE(music->open("MUSIC\\Short.wav"));
    music->play();
    bool ended = false;
    // Up to 1000 polls of 5 ms give the 60 ms track about five seconds to end, so a missing end
    // fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = music->takeFinished();
        if (!ended) platform::sleepMs(5);
    }
    EXPECT_TRUE(ended) << "the end of the track is seen";
    EXPECT_FALSE(music->isPlaying());
    music->play();
    music->stop();
    EXPECT_FALSE(music->takeFinished()) << "stopping is no end of the track";
    platform::setGameFolder({});
    // The stream and the device are released first, while SDL is still up; quitSdl comes last.
    music.reset();
    device.reset();
    platform::detail::quitSdl();
}

} // namespace

// Sound through SDL_mixer: every voice owns a mixer channel; samples are
// converted once to the mixer's format and shared by their voices.
#include "platform/Files.h"
#include "platform/detail/Sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {

// Recursive because methods that hold the lock call each other: applyFrequency calls play, which
// calls applyVolume and applyPan, and each locks again.
std::recursive_mutex g_mix; // voices are played from the timer thread too

struct MixerSpec {
    int rate = 44100;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
};
// Filled in by createSdlAudio before the device exists, so convert has its target format before
// the first sample is made.
MixerSpec g_spec;

// PCM of a sample converted to the mixer's format, playing at rate as if
// that were its own.
std::vector<uint8_t> convert(const WaveFormat& f, const std::vector<uint8_t>& pcm, int rate) {
    SDL_AudioCVT cvt;
    const SDL_AudioFormat from = f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    // Passing rate as the source rate is what shifts the pitch: one second of 22050 Hz samples
    // given with rate 44100 fills half a second in a 44100 Hz mixer.
    const int r = SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(f.channels), rate, g_spec.format,
                                    static_cast<Uint8>(g_spec.channels), g_spec.rate);
    // An empty result means failure and ends as a null chunk; an r of 0 means that no conversion
    // is needed.
    if (r < 0) return {};
    if (r == 0) return pcm;
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input. Afterwards len_cvt is the length that counts.
    std::vector<uint8_t> buf(pcm.size() * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buf.data(), pcm.data(), pcm.size());
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(pcm.size());
    if (SDL_ConvertAudio(&cvt) != 0) return {};
    buf.resize(static_cast<size_t>(cvt.len_cvt));
    return buf;
}

// A chunk that plays bytes it does not own.
struct Chunk {
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    // SDL_mixer only points into bytes, so the vector must stay unchanged while the chunk lives.
    // Empty bytes leave chunk null, which callers test for.
    explicit Chunk(std::vector<uint8_t> b) : bytes(std::move(b)) {
        if (!bytes.empty())
            chunk = Mix_QuickLoad_RAW(bytes.data(), static_cast<Uint32>(bytes.size()));
    }
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
    // A copy would free the same Mix_Chunk twice.
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
};

class SdlSample : public Sample {
public:
    SdlSample(const WaveFormat& f, std::span<const uint8_t> pcm, int id)
        : pcm_(pcm.begin(), pcm.end()), mixed_(convert(f, pcm_, f.samplesPerSecond)) {
        format_ = f;
        bytes_ = pcm.size();
        id_ = id;
    }
    bool ok() const { return mixed_.chunk != nullptr; }
    Mix_Chunk* chunk() const { return mixed_.chunk; }
    const std::vector<uint8_t>& pcm() const { return pcm_; }

private:
    // Declared before mixed_, whose initializer reads it. Kept after the conversion so that
    // applyFrequency can resample from the original.
    std::vector<uint8_t> pcm_;
    Chunk mixed_;
};

// Mixer channels, one a voice, handed out and taken back.
std::vector<bool> g_channelUsed;

// Gives the first free channel or grows the pool by 64: with 64 in use it asks the mixer for 128
// and returns 64. The table grows only once the mixer has agreed; otherwise the result is -1. The
// caller holds g_mix.
int takeChannel() {
    for (size_t i = 0; i < g_channelUsed.size(); ++i)
        if (!g_channelUsed[i]) {
            g_channelUsed[i] = true;
            return static_cast<int>(i);
        }
    const size_t n = g_channelUsed.size();
    if (Mix_AllocateChannels(static_cast<int>(n + 64)) < static_cast<int>(n + 64)) return -1;
    g_channelUsed.resize(n + 64, false);
    g_channelUsed[n] = true;
    return static_cast<int>(n);
}

class SdlVoice : public Voice {
public:
    SdlVoice(SamplePtr s, int id, int channel) : channel_(channel) { attach(std::move(s), id); }
    ~SdlVoice() override {
        std::lock_guard lock(g_mix);
        // Halted first, since the channel may still be reading resampled_, which is destroyed
        // after this body. Volume and panning return to neutral for the next voice that gets the
        // channel.
        Mix_HaltChannel(channel_);
        Mix_SetPanning(channel_, 255, 255);
        Mix_Volume(channel_, MIX_MAX_VOLUME);
        g_channelUsed[static_cast<size_t>(channel_)] = false;
    }
    void play(bool loop) override {
        std::lock_guard lock(g_mix);
        loop_ = loop;
        // A paused channel resumes where it stood; in the other cases the chunk starts from its
        // beginning.
        if (paused_ && Mix_Playing(channel_) && Mix_Paused(channel_)) {
            Mix_Resume(channel_);
        } else {
            Mix_Chunk* c =
                resampled_ ? resampled_->chunk : static_cast<const SdlSample&>(*sample_).chunk();
            Mix_PlayChannel(channel_, c, loop ? -1 : 0);
        }
        paused_ = false;
        // Applied after the start because SDL_mixer drops a channel's effects, panning among them,
        // when its sound ends or is replaced.
        applyVolume();
        applyPan();
    }
    void stop() override {
        std::lock_guard lock(g_mix);
        // Pausing keeps the position for the next play; rewind gives it up. Mix_Playing counts
        // paused channels too, hence both tests.
        if (Mix_Playing(channel_) && !Mix_Paused(channel_)) {
            Mix_Pause(channel_);
            paused_ = true;
        }
    }
    void rewind() override {
        std::lock_guard lock(g_mix);
        Mix_HaltChannel(channel_);
        paused_ = false;
    }
    bool isPlaying() const override {
        std::lock_guard lock(g_mix);
        return Mix_Playing(channel_) && !Mix_Paused(channel_);
    }

protected:
    void applyVolume() override {
        std::lock_guard lock(g_mix);
        Mix_Volume(channel_, static_cast<int>(std::lround(gainOf(volume_) * MIX_MAX_VOLUME)));
    }
    void applyPan() override {
        std::lock_guard lock(g_mix);
        // A pan toward one side lowers the other side by that many hundredths of a dB.
        const double left = pan_ > 0 ? gainOf(-pan_) : 1.0;
        // For a pan_ of -600 the left stays at 255 and the right becomes gainOf(-600) * 255,
        // rounded.
        const double right = pan_ < 0 ? gainOf(pan_) : 1.0;
        Mix_SetPanning(channel_, static_cast<Uint8>(std::lround(left * 255)),
                       static_cast<Uint8>(std::lround(right * 255)));
    }
    void applyFrequency() override {
        std::lock_guard lock(g_mix);
        const auto& s = static_cast<const SdlSample&>(*sample_);
        const bool playing = Mix_Playing(channel_) != 0;
        if (playing) Mix_HaltChannel(channel_);
        // Released only after the halt above, as the channel may have been reading it. If the new
        // conversion fails, the voice falls back to the sample's own rate.
        resampled_.reset();
        if (frequency_ && frequency_ != s.format().samplesPerSecond) {
            resampled_ = std::make_unique<Chunk>(convert(s.format(), s.pcm(), frequency_));
            if (!resampled_->chunk) resampled_.reset();
        }
        paused_ = false;
        // A rate change takes effect at once: the voice starts again with it.
        if (playing) play(loop_);
    }

private:
    int channel_;
    bool paused_ = false;
    std::unique_ptr<Chunk> resampled_;
};

class SdlAudio : public AudioDevice {
public:
    bool available() const override { return true; }
    SamplePtr createSample(const WaveFormat& f, std::span<const uint8_t> pcm) override {
        std::lock_guard lock(g_mix);
        // The format is checked before its frame size is used as a divisor. Partial frames are
        // refused: 10 bytes of 16-bit stereo, at 4 bytes a frame, leave 2 over.
        if (!f.valid() || pcm.empty() || pcm.size() % static_cast<size_t>(f.bytesPerFrame()))
            return nullptr;
        auto s = std::make_shared<SdlSample>(f, pcm, nextSample_++);
        if (!s->ok()) return nullptr;
        return s;
    }
    std::unique_ptr<Voice> createVoice(const SamplePtr& s) override {
        std::lock_guard lock(g_mix);
        // The type check backs the static_casts in SdlVoice. The channel is taken after these
        // tests so that a refusal does not use one up.
        if (!s || s->voiceCount() >= kMaxVoicesPerSample ||
            !dynamic_cast<const SdlSample*>(s.get()))
            return nullptr;
        const int ch = takeChannel();
        if (ch < 0) return nullptr;
        return std::make_unique<SdlVoice>(s, nextVoice_++, ch);
    }
    // Voices have to be gone by now: ~SdlVoice halts its channel and writes to g_channelUsed,
    // which is emptied here.
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_channelUsed.clear();
    }

private:
    int nextSample_ = 1, nextVoice_ = 1;
};

class NoAudio : public AudioDevice {
public:
    bool available() const override { return false; }
    SamplePtr createSample(const WaveFormat&, std::span<const uint8_t>) override { return nullptr; }
    std::unique_ptr<Voice> createVoice(const SamplePtr&) override { return nullptr; }
};

std::atomic<bool> g_musicEnded{false};
// Set while SdlMusic itself halts or replaces the music, so that the hook records only tracks that
// ran out by themselves. Atomic because the hook can run on the audio thread.
std::atomic<bool> g_musicHalting{false};

void onMusicFinished() {
    if (!g_musicHalting.load()) g_musicEnded = true;
}

class SdlMusic : public MusicStream {
public:
    explicit SdlMusic(bool available) : available_(available) {
        if (available_) Mix_HookMusicFinished(onMusicFinished);
    }
    ~SdlMusic() override { close(); }

    bool open(std::string_view path) override {
        close();
        if (!available_) return false;
        const std::string real = resolvePath(path).string();
        music_ = Mix_LoadMUS(real.c_str());
        return music_ != nullptr;
    }
    void play() override {
        if (!music_) return;
        if (paused_) {
            Mix_ResumeMusic();
        } else {
            g_musicHalting = true;
            g_musicEnded = false;
            Mix_PlayMusic(music_, 0);
            g_musicHalting = false;
        }
        paused_ = false;
        applyVolume();
    }
    void pause() override {
        // Only a track that is sounding becomes paused_, so pausing one that has ended does not
        // make play try to resume it.
        if (!music_ || !isPlaying()) return;
        Mix_PauseMusic();
        paused_ = true;
    }
    void stop() override {
        if (!music_) return;
        halt();
        paused_ = false;
    }
    bool isPlaying() const override { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }
    // The exchange clears the flag, so an end is reported once.
    bool takeFinished() override { return music_ && g_musicEnded.exchange(false); }
    void setVolume(int v) override {
        volume_ = std::clamp(v, -10000, 0);
        applyVolume();
    }
    int volume() const override { return volume_; }
    void setBalance(int b) override { balance_ = std::clamp(b, -10000, 10000); }
    int balance() const override { return balance_; }

private:
    void applyVolume() {
        if (available_)
            Mix_VolumeMusic(static_cast<int>(std::lround(gainOf(volume_) * MIX_MAX_VOLUME)));
    }
    void halt() {
        g_musicHalting = true;
        Mix_HaltMusic();
        g_musicHalting = false;
        // Cleared last, to drop an end that came just before the halt and was not yet collected.
        g_musicEnded = false;
    }
    void close() {
        if (!music_) return;
        halt();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        paused_ = false;
    }

    bool available_;
    Mix_Music* music_ = nullptr;
    bool paused_ = false;
    int volume_ = 0, balance_ = 0;
};

} // namespace

void createSdlAudio(std::unique_ptr<AudioDevice>& device, std::unique_ptr<MusicStream>& music) {
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (ok) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ok = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        // Undone here because ~SdlAudio, which otherwise ends the subsystem, will not run: no
        // SdlAudio is made in this case.
        if (!ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (ok) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // The device may have opened with other values than those asked for, so samples are
        // converted to what is reported here.
        Mix_QuerySpec(&rate, &format, &channels);
        g_spec = {rate, format, channels};
        g_channelUsed.assign(static_cast<size_t>(Mix_AllocateChannels(64)), false);
        device = std::make_unique<SdlAudio>();
    } else {
        device = std::make_unique<NoAudio>();
    }
    // Without sound the music object still exists and its open returns false, so callers get an
    // object either way.
    music = std::make_unique<SdlMusic>(ok);
}

} // namespace platform::detail

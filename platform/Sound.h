// Sound effects and music. A sample holds PCM data once; any number of
// voices (up to 64 a sample) play it, each with its own volume, pan, rate
// and loop. Volumes are hundredths of a decibel (0 full, -10000 silent);
// pans run from -10000 (left only) to 10000 (right only). The SDL backend
// plays through SDL_mixer; the headless one records every call (Headless.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Uncompressed PCM: 8-bit unsigned or 16-bit signed little-endian samples,
// channels interleaved.
struct WaveFormat {
    int channels = 1;
    int samplesPerSecond = 22050;
    int bitsPerSample = 16;
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool valid() const;
};

class Sample {
public:
    virtual ~Sample() = default;
    const WaveFormat& format() const { return format_; }
    size_t bytes() const { return bytes_; }
    int durationMs() const;
    int id() const { return id_; }             // numbers samples in the order they were made
    int voiceCount() const { return voices_; } // voices alive

protected:
    friend class Voice;
    WaveFormat format_;
    size_t bytes_ = 0;
    int id_ = 0;
    mutable std::atomic<int> voices_{0};
};
using SamplePtr = std::shared_ptr<const Sample>;

class Voice {
public:
    virtual ~Voice();
    // Plays from the current position: from the start when new, after
    // rewind or after it had played to its end. A looping voice repeats
    // until stopped.
    virtual void play(bool loop) = 0;
    // Stops; the position stays, so play goes on from there.
    virtual void stop() = 0;
    // Back to the start; stops a playing voice.
    virtual void rewind() = 0;
    // True while playing (looping or not).
    virtual bool isPlaying() const = 0;
    bool isLooping() const { return isPlaying() && loop_; }

    void setVolume(int hundredthsOfDb); // limited to -10000..0
    void setPan(int pan);               // limited to -10000..10000
    void setFrequency(int hertz);       // 0: the sample's own rate; else 100..200000
    int volume() const { return volume_; }
    int pan() const { return pan_; }
    int frequency() const { return frequency_; }

    const SamplePtr& sample() const { return sample_; }
    int id() const { return id_; }

protected:
    // Ties the voice to its sample (counted in the sample's voiceCount).
    void attach(SamplePtr sample, int id);
    virtual void applyVolume() = 0;
    virtual void applyPan() = 0;
    virtual void applyFrequency() = 0;
    SamplePtr sample_;
    bool loop_ = false;
    int volume_ = 0, pan_ = 0, frequency_ = 0;
    int id_ = 0;
};

class AudioDevice {
public:
    static constexpr int kMaxVoicesPerSample = 64;
    virtual ~AudioDevice() = default;
    // False when there is no sound output: every sample then fails.
    virtual bool available() const = 0;
    // Copies the PCM data into a new sample; null when the device is not
    // available, the format is not PCM 8 or 16 bits with 1 or 2 channels,
    // or the data is empty or not whole frames.
    virtual SamplePtr createSample(const WaveFormat& format, std::span<const uint8_t> pcm) = 0;
    // A new voice of a sample, sharing its data; null for a null sample or
    // when the sample already has kMaxVoicesPerSample voices.
    virtual std::unique_ptr<Voice> createVoice(const SamplePtr& sample) = 0;
};
AudioDevice& audio();

// One music track at a time, streamed from a file (MP3, also OGG or WAV).
class MusicStream {
public:
    virtual ~MusicStream() = default;
    // Stops what plays and opens a track; false when it cannot be read.
    virtual bool open(std::string_view gamePath) = 0;
    // Starts the open track, or goes on after pause.
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start of the track.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // True once after the track has played to its end (then it is stopped).
    virtual bool takeFinished() = 0;
    virtual void setVolume(int hundredthsOfDb) = 0; // limited to -10000..0
    virtual int volume() const = 0;
    virtual void setBalance(int balance) = 0; // -10000..10000, kept for the caller
    virtual int balance() const = 0;
};
MusicStream& music();

// Linear gain of a volume in hundredths of a decibel (0 -> 1, -10000 -> 0).
double gainOf(int hundredthsOfDb);

} // namespace platform

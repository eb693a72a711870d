/*
 * Holds the backend-independent part of samples and voices, plus a silent audio device and music
 * stream that log calls instead of playing them. The setters of Voice clamp and store a value,
 * then hand over to the backend's apply method. The headless classes write to one Recorder, and
 * their voices list themselves so that advanceSound can move time on by hand. audio() and music()
 * return what setAudio and setMusic installed, with the headless versions as start and fallback.
 * The headless state shares one mutex, which record expects its caller to hold.
 */
#include "platform/Sound.h"

#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/detail/Backend.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

// ------------------------------------------------------------------- common

bool WaveFormat::valid() const {
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSecond >= 100 && samplesPerSecond <= 200000;
}

int Sample::durationMs() const {
    const int frame = format_.bytesPerFrame();
    if (frame <= 0 || format_.samplesPerSecond <= 0) return 0;
    // Whole frames are counted first, and the product is 64-bit because frames times 1000 can
    // exceed an int. 44100 bytes of 16-bit mono at 22050 Hz are 22050 frames, so 1000 ms; a
    // fraction of a millisecond is cut off.
    return static_cast<int>(static_cast<long long>(bytes_ / static_cast<size_t>(frame)) * 1000 /
                            format_.samplesPerSecond);
}

Voice::~Voice() {
    // sample_ is null when attach never ran, and then there is no count to give back.
    if (sample_) --sample_->voices_;
}

// The sample must not be null. Each attach is paid back by one decrement in the destructor, so a
// voice is attached once. The count can change through the const pointer because voices_ is
// mutable.
void Voice::attach(SamplePtr sample, int id) {
    sample_ = std::move(sample);
    ++sample_->voices_;
    id_ = id;
}

void Voice::setVolume(int v) {
    volume_ = std::clamp(v, -10000, 0);
    applyVolume();
}

void Voice::setPan(int p) {
    pan_ = std::clamp(p, -10000, 10000);
    applyPan();
}

void Voice::setFrequency(int hz) {
    // 0 must bypass the clamp, as it selects the sample's own rate; a rate of 50 becomes 100.
    frequency_ = hz == 0 ? 0 : std::clamp(hz, 100, 200000);
    applyFrequency();
}

double gainOf(int hundredthsOfDb) {
    if (hundredthsOfDb <= -10000) return 0.0;
    if (hundredthsOfDb >= 0) return 1.0;
    // 20 dB is a factor of ten in amplitude, hence 2000 in hundredths: -2000 gives 0.1 and -600
    // about 0.5. The formula alone would never reach exact silence, so the lower limit is handled
    // above.
    return std::pow(10.0, hundredthsOfDb / 2000.0);
}

// ----------------------------------------------------------------- headless

namespace {

// Being recursive, it can be taken again by the thread that already holds it.
std::recursive_mutex g_soundMutex; // the timer thread plays sounds too

struct Recorder {
    std::vector<headless::SoundCall> log;
    bool available = true;
    int nextSample = 1, nextVoice = 1;
};
Recorder& recorder() {
    static Recorder r;
    return r;
}
// Takes no lock itself: callers hold g_soundMutex, so that the log entry and the state change it
// describes stay together. Sample and voice are 0 where they do not apply.
void record(std::string what, int sample, int voice, int value, std::string path = {}) {
    recorder().log.push_back({std::move(what), sample, voice, value, std::move(path)});
}

class HeadlessSample : public Sample {
public:
    // Keeps only the size of the PCM data, which is enough for durationMs.
    HeadlessSample(const WaveFormat& f, size_t bytes, int id) {
        format_ = f;
        bytes_ = bytes;
        id_ = id;
    }
};

class HeadlessVoice;
// Pointers without ownership: the constructor of a voice adds it and the destructor removes it, so
// advanceSound never meets a dead one.
std::vector<HeadlessVoice*>& liveVoices() {
    static std::vector<HeadlessVoice*> v;
    return v;
}

class HeadlessVoice : public Voice {
public:
    // Changes the shared list without locking; createVoice holds the mutex around it.
    HeadlessVoice(SamplePtr s, int id) {
        attach(std::move(s), id);
        liveVoices().push_back(this);
    }
    ~HeadlessVoice() override {
        // The lock ends with this body, before the base destructor lowers the voice count; that
        // count is atomic.
        std::lock_guard lock(g_soundMutex);
        auto& v = liveVoices();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void play(bool loop) override {
        std::lock_guard lock(g_soundMutex);
        // playedMs_ is left alone, so a stopped voice goes on from where it was.
        loop_ = loop;
        playing_ = true;
        record(loop ? "loop" : "play", sample_->id(), id_, 0);
    }
    void stop() override {
        std::lock_guard lock(g_soundMutex);
        playing_ = false;
        record("stop", sample_->id(), id_, 0);
    }
    void rewind() override {
        std::lock_guard lock(g_soundMutex);
        playing_ = false;
        playedMs_ = 0;
        record("rewind", sample_->id(), id_, 0);
    }
    bool isPlaying() const override {
        std::lock_guard lock(g_soundMutex);
        return playing_;
    }
    // Called by advanceSound with the mutex held. Reaching the end here writes nothing to the log.
    void advance(int ms) {
        if (!playing_) return;
        playedMs_ += ms;
        const int length = playLength();
        if (loop_) {
            // The remainder carries the overshoot into the next pass: at 900 of 1000 ms, a step of
            // 250 gives 150. A length of 0 must not reach the modulo.
            playedMs_ = length > 0 ? playedMs_ % length : 0;
        } else if (playedMs_ >= length) {
            playing_ = false;
            playedMs_ = 0; // at its end a voice starts over
        }
    }

protected:
    // Runs from setVolume after clamping, so the log shows the limited value and not the one asked
    // for.
    void applyVolume() override {
        std::lock_guard lock(g_soundMutex);
        record("volume", sample_->id(), id_, volume_);
    }
    void applyPan() override {
        std::lock_guard lock(g_soundMutex);
        record("pan", sample_->id(), id_, pan_);
    }
    void applyFrequency() override {
        std::lock_guard lock(g_soundMutex);
        record("frequency", sample_->id(), id_, frequency_);
    }

private:
    // How long one pass takes at the voice's rate.
    int playLength() const {
        const int own = sample_->format().samplesPerSecond;
        const int rate = frequency_ ? frequency_ : own;
        // Scales the duration by own rate over playing rate: 1000 ms recorded at 22050 Hz take 500
        // ms at 44100. The divisor is never 0, since createSample rejects invalid formats and
        // setFrequency keeps nonzero rates at 100 or more.
        return static_cast<int>(static_cast<long long>(sample_->durationMs()) * own / rate);
    }
    bool playing_ = false;
    int playedMs_ = 0;
};

class HeadlessAudio : public AudioDevice {
public:
    bool available() const override { return recorder().available; }
    SamplePtr createSample(const WaveFormat& f, std::span<const uint8_t> pcm) override {
        std::lock_guard lock(g_soundMutex);
        // valid() has to come before the modulo, because it rules out a frame size of 0. Rejected
        // calls use up no id and leave no log entry.
        if (!recorder().available || !f.valid() || pcm.empty() ||
            pcm.size() % static_cast<size_t>(f.bytesPerFrame()))
            return nullptr;
        const int id = recorder().nextSample++;
        record("sample", id, 0, static_cast<int>(pcm.size()));
        return std::make_shared<HeadlessSample>(f, pcm.size(), id);
    }
    std::unique_ptr<Voice> createVoice(const SamplePtr& s) override {
        std::lock_guard lock(g_soundMutex);
        // The count is checked and the new voice attached under one lock, so two threads creating
        // voices here cannot both take the last place.
        if (!s || s->voiceCount() >= kMaxVoicesPerSample) return nullptr;
        const int id = recorder().nextVoice++;
        record("voice", s->id(), id, 0);
        return std::make_unique<HeadlessVoice>(s, id);
    }
};

class HeadlessMusic : public MusicStream {
public:
    bool open(std::string_view path) override {
        std::lock_guard lock(g_soundMutex);
        // The old track's state is dropped even if the new file is missing; play then does nothing
        // until an open succeeds.
        playing_ = paused_ = finished_ = false;
        open_ = fileExists(path);
        record("music open", 0, 0, open_ ? 1 : 0, std::string(path));
        return open_;
    }
    void play() override {
        std::lock_guard lock(g_soundMutex);
        if (!open_) return;
        playing_ = true;
        paused_ = false;
        record("music play", 0, 0, 0);
    }
    void pause() override {
        std::lock_guard lock(g_soundMutex);
        if (!playing_) return;
        playing_ = false;
        paused_ = true;
        record("music pause", 0, 0, 0);
    }
    void stop() override {
        std::lock_guard lock(g_soundMutex);
        playing_ = paused_ = false;
        record("music stop", 0, 0, 0);
    }
    bool isPlaying() const override {
        std::lock_guard lock(g_soundMutex);
        return playing_;
    }
    bool takeFinished() override {
        std::lock_guard lock(g_soundMutex);
        // Reading clears the flag, so one end of track is reported once.
        const bool f = finished_;
        finished_ = false;
        return f;
    }
    void setVolume(int v) override {
        std::lock_guard lock(g_soundMutex);
        volume_ = std::clamp(v, -10000, 0);
        record("music volume", 0, 0, volume_);
    }
    int volume() const override { return volume_; }
    // Only stored for balance(); unlike the volume, it is not logged.
    void setBalance(int b) override { balance_ = std::clamp(b, -10000, 10000); }
    int balance() const override { return balance_; }

    // Plays the part of the track running out. It counts only while playing, so a paused or
    // stopped track cannot finish.
    void finish() {
        std::lock_guard lock(g_soundMutex);
        if (!playing_) return;
        playing_ = false;
        finished_ = true;
        record("music end", 0, 0, 0);
    }

private:
    bool open_ = false, playing_ = false, paused_ = false, finished_ = false;
    int volume_ = 0, balance_ = 0;
};

// Starts with the headless device, so audio() has something to return before a backend is
// installed.
std::unique_ptr<AudioDevice>& audioStore() {
    static std::unique_ptr<AudioDevice> a = std::make_unique<HeadlessAudio>();
    return a;
}
std::unique_ptr<MusicStream>& musicStore() {
    static std::unique_ptr<MusicStream> m = std::make_unique<HeadlessMusic>();
    return m;
}

} // namespace

AudioDevice& audio() {
    return *audioStore();
}
MusicStream& music() {
    return *musicStore();
}

namespace detail {
void setAudio(std::unique_ptr<AudioDevice> device) {
    std::lock_guard lock(g_soundMutex);
    // Replacing the device destroys the old one, so references obtained earlier from audio() must
    // not be used afterwards.
    audioStore() = device ? std::move(device) : std::make_unique<HeadlessAudio>();
    if (!dynamic_cast<HeadlessAudio*>(audioStore().get())) return;
    // Going to a headless device also resets the log, the numbering and availability; installing
    // another device leaves them as they were.
    recorder() = Recorder{};
}
void setMusic(std::unique_ptr<MusicStream> stream) {
    std::lock_guard lock(g_soundMutex);
    musicStore() = stream ? std::move(stream) : std::make_unique<HeadlessMusic>();
}
} // namespace detail

namespace headless {
// Returns the live log, not a copy: later calls appear in it and clearSoundLog empties it.
const std::vector<SoundCall>& soundLog() {
    return recorder().log;
}
void clearSoundLog() {
    std::lock_guard lock(g_soundMutex);
    // Sample and voice numbers keep counting; only the entries go.
    recorder().log.clear();
}
void advanceSound(int milliseconds) {
    std::lock_guard lock(g_soundMutex);
    for (HeadlessVoice* v : liveVoices())
        v->advance(milliseconds);
}
void finishMusic() {
    // Has no effect when another kind of stream is installed.
    if (auto* m = dynamic_cast<HeadlessMusic*>(&music())) m->finish();
}
void setSoundAvailable(bool available) {
    std::lock_guard lock(g_soundMutex);
    // Affects the creation of samples only; existing samples can still get voices and play.
    recorder().available = available;
}
} // namespace headless

} // namespace platform

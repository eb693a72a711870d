// The sound effects device over the platform's samples and voices: 128
// slots, each one sample with one voice, or 64 voices for the effects that
// overlap themselves; sound numbers 0..255 map to slots.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "core/Services.h"
#include "platform/Sound.h"

class CDirectSound : public CSoundDevice {
public:
    static constexpr int kSlots = 128;
    static constexpr int kCopies = platform::AudioDevice::kMaxVoicesPerSample;
    static constexpr int kNumbers = 256;

    CDirectSound();
    ~CDirectSound() override;

    // False (and reported) for a number outside 0..255, when every slot is
    // taken, for a missing or malformed file, or without sound output (then
    // the no-sound box shows once per program run).
    bool Load(int number, const std::string& file, bool copies) override;
    void Free(int slot) override;
    // Numbers outside 0..255 and numbers never loaded play nothing.
    void Play(int number, int loop, int volume, int pan) override;
    void Stop(int slot) override;
    void Pause(int slot) override;
    void Resume(int slot) override;
    void SetFrequency(int slot, int hertz) override;
    void SetPan(int slot, int pan) override;
    void SetMasterVolume(int value) override;
    void SetVolume(int slot, int volume) override;
    bool IsPlaying(int slot) const override;

    // For tests and diagnostics.
    int SlotOf(int number) const;   // -1 when the number was never loaded
    int SlotsInUse() const;
    int CopiesOf(int slot) const;   // buffers of a slot (0 when empty)
    std::string NameOf(int slot) const;
    platform::SamplePtr SampleOf(int slot) const;

    // The no-sound box shows again (tests).
    static void ResetNoSoundBox();

private:
    enum State { kIdle = 0, kStarted = 1, kPaused = 2 };
    struct Buffer {
        std::unique_ptr<platform::Voice> voice;
        State state = kIdle;
        bool loop = false;
    };
    struct Slot {
        std::string name = "empty";
        platform::SamplePtr sample;
        std::array<Buffer, kCopies> buffers;
        int count = 0; // buffers in use, from index 0
    };
    Slot* SlotAt(int slot);
    const Slot* SlotAt(int slot) const;
    void SetVolumeLocked(Slot& s, int volume);
    static void ReleaseSlot(Slot& s);

    // One lock over every slot and the number map: the timer thread plays
    // while the main thread loads, stops and sets volumes.
    mutable std::mutex m_Lock;
    std::array<Slot, kSlots> m_Slots;
    std::array<int, kNumbers> m_Map;
    int m_Used = 0;
};

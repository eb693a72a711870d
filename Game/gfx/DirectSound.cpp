/*
 * Loads wave files into a fixed table of slots and plays them through platform voices. Load parses
 * a file, or reuses the sample of a slot already holding it, then fills a free slot with voices
 * and points a sound number at it. Play takes the sound number, while the controls for a single
 * slot take the slot index that SlotOf gives. A slot is in use while its count is above zero, and
 * m_Lock guards the slots, the map and m_Used.
 */
#include "gfx/DirectSound.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "core/CriticalError.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace {

std::atomic<bool> g_NoSoundBoxShown{false};

void ShowNoSoundBoxOnce() {
    if (g_NoSoundBoxShown.exchange(true)) return;
    platform::messageBox(CTextDb::GetText("ERROR_SOUND_DESC"), CTextDb::GetText("ERROR_SOUND_NAME"),
                         platform::BoxButtons::Ok, platform::BoxIcon::Error);
}

} // namespace

// Slot 0 is a real slot, so the map has to start at -1 for numbers without a sound.
CDirectSound::CDirectSound() { m_Map.fill(-1); }

CDirectSound::~CDirectSound() {
    std::lock_guard lock(m_Lock);
    for (Slot& s : m_Slots) ReleaseSlot(s);
}

void CDirectSound::ResetNoSoundBox() { g_NoSoundBoxShown = false; }

// Emptying the buffers drops the voices before this slot's hold on their sample. The name, the map
// and m_Used are left alone, so Free updates them itself.
void CDirectSound::ReleaseSlot(Slot& s) {
    for (Buffer& b : s.buffers) b = Buffer{};
    s.count = 0;
    s.sample.reset();
}

// Gives null for an index out of range or an empty slot; a map entry of -1 ends here too. The
// caller must already hold m_Lock, which one thread can't lock twice.
CDirectSound::Slot* CDirectSound::SlotAt(int slot) {
    if (slot < 0 || slot >= kSlots || m_Slots[slot].count == 0) return nullptr;
    return &m_Slots[slot];
}
const CDirectSound::Slot* CDirectSound::SlotAt(int slot) const {
    if (slot < 0 || slot >= kSlots || m_Slots[slot].count == 0) return nullptr;
    return &m_Slots[slot];
}

bool CDirectSound::Load(int number, const std::string& file, bool copies) {
    if (number < 0 || number >= kNumbers) {
        CriticalError("Sound number %d for %s is outside 0..255", number, file.c_str());
        return false;
    }
    // The sample is read before the lock is taken: loading touches files.
    platform::SamplePtr shared;
    {
        std::lock_guard lock(m_Lock);
        for (const Slot& s : m_Slots)
            if (s.count > 0 && s.name == file) {
                shared = s.sample;
                break;
            }
    }
    if (!shared) {
        const std::optional<std::string> bytes = platform::readFile(file);
        platform::WaveFormat format;
        std::string pcm;
        if (!bytes || !ParseWave(*bytes, format, pcm)) return false;
        // A missing or malformed file has returned by now, so the no-sound box shows only for a
        // file that parsed.
        if (!platform::audio().available()) {
            ShowNoSoundBoxOnce();
            return false;
        }
        shared = platform::audio().createSample(
            format, {reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size()});
        if (!shared) return false;
    }

    // The lock was released while the file was read, so the free slot is looked for only now; one
    // found earlier could have been taken since.
    std::lock_guard lock(m_Lock);
    auto freeSlot = std::find_if(m_Slots.begin(), m_Slots.end(),
                                 [](const Slot& s) { return s.count == 0; });
    if (freeSlot == m_Slots.end()) {
        CriticalError("No free sound slot for %s (%d slots in use)", file.c_str(), kSlots);
        return false;
    }
    Slot& s = *freeSlot;
    const int wanted = copies ? kCopies : 1;
    // count follows each voice made, so the buffers in use stay contiguous from 0 and fewer than
    // wanted still succeeds: if 64 are wanted and the 41st fails, the slot works with 40.
    for (int i = 0; i < wanted; ++i) {
        std::unique_ptr<platform::Voice> voice = platform::audio().createVoice(shared);
        if (!voice) break; // the sample has all the voices it can have
        s.buffers[i].voice = std::move(voice);
        s.count = i + 1;
    }
    if (s.count == 0) return false;
    s.sample = shared;
    s.name = file;
    m_Map[number] = static_cast<int>(freeSlot - m_Slots.begin());
    ++m_Used;
    return true;
}

void CDirectSound::Free(int slot) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    ReleaseSlot(*s);
    s->name = "empty";
    --m_Used;
    // An entry left behind would make its number play whatever sound is loaded into this slot
    // next.
    for (int& entry : m_Map)
        if (entry == slot) entry = -1;
}

void CDirectSound::Play(int number, int loop, int volume, int pan) {
    if (number < 0 || number >= kNumbers) return;
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(m_Map[number]);
    if (!s) return;
    // The first copy that is free; with every copy busy, copy 0 starts over.
    Buffer* chosen = &s->buffers[0];
    for (int i = 0; i < s->count; ++i)
        if (!s->buffers[i].voice->isPlaying()) {
            chosen = &s->buffers[i];
            break;
        }
    platform::Voice& v = *chosen->voice;
    v.setVolume(volume - kFullVolume);
    v.setPan(pan);
    // Resume plays without rewinding, to go on from where the voice stopped, so a new play has to
    // rewind first, also when it takes over a busy copy 0.
    v.rewind();
    v.play(loop == 1);
    chosen->state = kStarted;
    chosen->loop = loop == 1;
}

void CDirectSound::Stop(int slot) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    for (int i = 0; i < s->count; ++i) {
        s->buffers[i].voice->stop();
        // Resume skips idle copies, so a stop also cancels an earlier pause.
        s->buffers[i].state = kIdle;
    }
}

void CDirectSound::Pause(int slot) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    for (int i = 0; i < s->count; ++i) {
        Buffer& b = s->buffers[i];
        // A copy that ran to its end still has the state kStarted, so the voice itself is asked;
        // an ended copy becomes idle and Resume doesn't replay it.
        if (b.voice->isPlaying()) {
            b.voice->stop();
            b.state = kPaused;
        } else {
            b.state = kIdle;
        }
    }
}

void CDirectSound::Resume(int slot) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    for (int i = 0; i < s->count; ++i) {
        Buffer& b = s->buffers[i];
        if (b.state != kPaused) continue;
        b.voice->play(b.loop);
        b.state = kStarted;
    }
}

void CDirectSound::SetFrequency(int slot, int hertz) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    hertz = std::clamp(hertz, 100, 200000);
    for (int i = 0; i < s->count; ++i) s->buffers[i].voice->setFrequency(hertz);
}

void CDirectSound::SetPan(int slot, int pan) {
    std::lock_guard lock(m_Lock);
    Slot* s = SlotAt(slot);
    if (!s) return;
    pan = std::clamp(pan, -10000, 10000);
    for (int i = 0; i < s->count; ++i) s->buffers[i].voice->setPan(pan);
}

void CDirectSound::SetVolumeLocked(Slot& s, int volume) {
    volume = std::clamp(volume, 0, kFullVolume);
    for (int i = 0; i < s.count; ++i) s.buffers[i].voice->setVolume(volume - kFullVolume);
}

void CDirectSound::SetVolume(int slot, int volume) {
    std::lock_guard lock(m_Lock);
    if (Slot* s = SlotAt(slot)) SetVolumeLocked(*s, volume);
}

void CDirectSound::SetMasterVolume(int value) {
    std::lock_guard lock(m_Lock);
    // The stored value is scaled by 100, so 50 becomes 5000. The slots in use get that level too,
    // in place of what SetVolume gave them.
    m_MasterVolume = value * 100;
    for (Slot& s : m_Slots)
        if (s.count > 0) SetVolumeLocked(s, value * 100);
}

bool CDirectSound::IsPlaying(int slot) const {
    std::lock_guard lock(m_Lock);
    const Slot* s = SlotAt(slot);
    if (!s) return false;
    for (int i = 0; i < s->count; ++i)
        if (s->buffers[i].voice->isPlaying()) return true;
    return false;
}

int CDirectSound::SlotOf(int number) const {
    if (number < 0 || number >= kNumbers) return -1;
    std::lock_guard lock(m_Lock);
    return m_Map[number];
}

int CDirectSound::SlotsInUse() const {
    std::lock_guard lock(m_Lock);
    return m_Used;
}

int CDirectSound::CopiesOf(int slot) const {
    std::lock_guard lock(m_Lock);
    const Slot* s = SlotAt(slot);
    return s ? s->count : 0;
}

std::string CDirectSound::NameOf(int slot) const {
    std::lock_guard lock(m_Lock);
    return slot >= 0 && slot < kSlots ? m_Slots[slot].name : std::string();
}

platform::SamplePtr CDirectSound::SampleOf(int slot) const {
    std::lock_guard lock(m_Lock);
    const Slot* s = SlotAt(slot);
    return s ? s->sample : nullptr;
}

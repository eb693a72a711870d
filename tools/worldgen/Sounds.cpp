// The sound effects: one short tone for each effect, 16-bit mono PCM at
// 22050 Hz, each at its own pitch so that they can be told apart.
#include "Bytes.h"
#include "WorldGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/SoundEffectList.h"

namespace {

using worldgen::Put16;
using worldgen::Put32;

// A triangle tone of the given pitch, faded in and out.
std::string Tone(int index) {
    constexpr int kRate = 22050;
    const int frames = kRate / 10 + index * 40; // 0.10 .. 0.18 s
    const double hertz = 220.0 * std::pow(2.0, index / 12.0);
    std::string pcm;
    pcm.reserve(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const int fade = std::min({i, frames - 1 - i, 400});
        const double phase = static_cast<double>(i) * hertz / kRate;
        const double frac = phase - std::floor(phase);
        const double tri = frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac;
        const int value = static_cast<int>(std::lround(tri * 8000.0 * fade / 400.0));
        Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    std::string wav = "RIFF";
    Put32(wav, static_cast<uint32_t>(36 + pcm.size()));
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);    // PCM
    Put16(wav, 1);    // mono
    Put32(wav, kRate);
    Put32(wav, kRate * 2);
    Put16(wav, 2);    // bytes a frame
    Put16(wav, 16);   // bits a sample
    wav += "data";
    Put32(wav, static_cast<uint32_t>(pcm.size()));
    return wav + pcm;
}

} // namespace

HALBRENT_WORLDGEN_STEP(40, "sound effects", [](const worldgen::Writer& w) {
    for (int i = 0; i < kSoundEffectCount; ++i)
        w.file(std::string("sfx\\wave\\") + kSoundEffectFiles[i], Tone(i), false);
});

// The music playlist. Stand-in: the three tracks it names are not written
// yet; real MP3 tracks replace the gap once the generator can encode them
// (the player skips a track whose file is missing).
HALBRENT_WORLDGEN_STEP(41, "music playlist", [](const worldgen::Writer& w) {
    w.file("music\\music.txt", "Halbrent_Theme\nHalbrent_March\nHalbrent_Nocturne\n");
});

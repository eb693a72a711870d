// Controls of the headless backend for tests: the screen's pixel format.
// Input is injected with platform::inject (Input.h); sounds are recorded
// (Sound.h).
#pragma once

#include "platform/Display.h"

#include <vector>

namespace platform::headless {

// The pixel format the next Display::setMode takes (5-6-5 at start).
// Only has an effect on the headless backend.
void setPixelFormat(PixelFormat format);
// Any masks, to try a screen whose format the game does not know.
void setPixelMasks(const PixelMasks& masks);
// The modes Display::desktopModes answers (at start 1024 x 768 and then
// 1280 x 1024, both at 32 bits); kept until the platform shuts down.
void setDesktopModes(std::vector<DisplayMode> modes);

} // namespace platform::headless

#include <string>
#include <vector>

namespace platform::headless {

// What the headless sound backend was asked to do, in order: "sample",
// "voice", "play", "loop", "stop", "rewind", "volume", "pan", "frequency",
// "music open", "music play", "music pause", "music stop", "music volume",
// "music end".
struct SoundCall {
    std::string what;
    int sample = 0;   // sample id (0 for music)
    int voice = 0;    // voice id (0 for samples and music)
    int value = 0;    // volume, pan, frequency, or the size of a new sample
    std::string path; // music file
};
const std::vector<SoundCall>& soundLog();
void clearSoundLog();

// Lets time pass for the recorded sounds: voices that are not looping end
// when their sample's duration has passed since they started.
void advanceSound(int milliseconds);
// The open music track reaches its end.
void finishMusic();
// Makes the headless sound device report no sound output (or have it again).
void setSoundAvailable(bool available);

} // namespace platform::headless

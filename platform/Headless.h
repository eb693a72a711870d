// Controls of the headless backend for tests: the screen's pixel format.
// Input is injected with platform::inject (Input.h); sounds are recorded
// (Sound.h).
#pragma once

#include "platform/Display.h"

namespace platform::headless {

// The pixel format the next Display::setMode takes (5-6-5 at start).
// Only has an effect on the headless backend.
void setPixelFormat(PixelFormat format);
// Any masks, to try a screen whose format the game does not know.
void setPixelMasks(const PixelMasks& masks);

} // namespace platform::headless

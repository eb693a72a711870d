// The SDL backend's constructors (not for game code).
#pragma once

#include "platform/Platform.h"
#include "platform/detail/Backend.h"

#include <memory>
#include <string>

namespace platform::detail {

// Opens the window; null (and why in error) when no display can be opened.
std::unique_ptr<VideoBackend> createSdlVideo(const Options& options, std::string& error);
// Opens the sound output. Without one, the device reports itself
// unavailable and music never opens.
void createSdlAudio(std::unique_ptr<AudioDevice>& device, std::unique_ptr<MusicStream>& music);
// Ends what SDL started (after the backends are gone).
void quitSdl();

} // namespace platform::detail

// Starting and ending the platform layer, and which backend runs: the SDL
// backend (a window, sound through SDL_mixer) or the headless one (frames
// kept in memory, input injected, sound recorded).
#pragma once

#include <string>

namespace platform {

enum class Backend { Headless, Sdl };

struct Options {
    bool headless = false; // ask for the headless backend
    std::string title = "Halbrent";
    bool fullscreen = false; // SDL: fill the desktop (HALBRENT_FULLSCREEN=1 also)
    bool audio = true;       // SDL: open the sound device
};

// True when the arguments hold "--headless".
bool headlessRequested(int argc, char** argv);

// Starts the platform. Headless when options.headless is set, when
// HALBRENT_HEADLESS=1, or when no display can be opened (a line on stderr
// says so); otherwise a window of 1024 x 768 (fitted to the desktop) opens.
// HALBRENT_PIXEL_FORMAT=555 makes the SDL screen 5-5-5 (5-6-5 otherwise).
// Calling it again first shuts the previous start down.
Backend init(const Options& options = {});
// Closes the window and the sound device and returns every platform object
// (display, events, sound) to its start state: headless, nothing set.
void shutdown();

Backend backend();
inline bool isHeadless() {
    return backend() == Backend::Headless;
}

} // namespace platform

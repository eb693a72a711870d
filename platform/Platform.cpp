/*
 * Starts, ends and reports the platform layer. init() resets everything through shutdown(), then
 * tries the SDL backend and hands its video, sound device and music stream to the detail setters.
 * Without a display, or when headless is asked for, the headless state left by shutdown() stays.
 * The chosen backend and whether SDL was touched are kept in file-wide variables, which shutdown()
 * uses to undo the start.
 */
#include "platform/Platform.h"

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/detail/Backend.h"
#include "platform/detail/Sdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
Backend g_backend = Backend::Headless;
bool g_sdlStarted = false;

// Unset, empty and "0" count as off; other text counts as on, so "false" does too.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}
} // namespace

bool headlessRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--headless") == 0) return true;
    return false;
}

Backend init(const Options& options) {
    shutdown();
    if (options.headless || envSet("HALBRENT_HEADLESS")) return g_backend;
    std::string error;
    Options opt = options;
    if (envSet("HALBRENT_FULLSCREEN")) opt.fullscreen = true;
    std::unique_ptr<detail::VideoBackend> sdl = detail::createSdlVideo(opt, error);
    // Set even when no window came, so that shutdown() still calls quitSdl().
    g_sdlStarted = true;
    if (!sdl) {
        std::fprintf(stderr, "No display could be opened (%s): running headless.\n", error.c_str());
        return g_backend;
    }
    detail::setVideo(std::move(sdl));
    if (opt.audio) {
        std::unique_ptr<AudioDevice> device;
        std::unique_ptr<MusicStream> stream;
        detail::createSdlAudio(device, stream);
        detail::setAudio(std::move(device));
        detail::setMusic(std::move(stream));
    }
    g_backend = Backend::Sdl;
    return g_backend;
}

void shutdown() {
    display().reset();
    clearEvents();
    setEventHandler(nullptr);
    detail::setVideo(nullptr);
    detail::setMusic(nullptr); // music before the device it plays on
    detail::setAudio(nullptr);
    if (g_sdlStarted) detail::quitSdl();
    g_sdlStarted = false;
    g_backend = Backend::Headless;
}

Backend backend() {
    return g_backend;
}

} // namespace platform

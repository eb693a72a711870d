// Halbrent_Settings: the small program that writes settings.cfg for the
// game (screen resolution, music, lobby server). Run it in the game folder.
//   --headless          no window (also HALBRENT_HEADLESS=1)
//   --frames N          end after N frames as if cancelled
//   --input FILE        replay the input script FILE (replay/InputScript.h)
//   --screenshot FILE   write the last frame shown to FILE (24-bit BMP)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/System.h"
#include "settings/SettingsDialog.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: Halbrent_Settings [--headless] [--frames N] [--input FILE]\n"
                         "                         [--screenshot FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    settings::SProgramOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && hasValue) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || options.frames < 0) return Usage();
        } else if (arg == "--input" && hasValue) {
            options.inputFile = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else {
            return Usage();
        }
    }
    const char* env = std::getenv("HALBRENT_HEADLESS");
    const bool headless = options.headless || (env && std::strcmp(env, "1") == 0);
    // A headless run without an end never hangs a forgotten test.
    if (headless && options.frames < 0) options.frames = 600;
    options.paths = settings::DefaultPaths(platform::programFolder());
    return settings::RunSettingsProgram(options);
}

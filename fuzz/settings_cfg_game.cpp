// The game's reader of settings.cfg on arbitrary bytes: whatever the file
// holds, the screen is one of the two the game shows and the lobby host
// fits a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzFolder.h"
#include "app/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("settings_cfg_game");
    folder.write("settings.cfg", std::string_view(reinterpret_cast<const char*>(data), size));
    ResetStartupSettings();
    ReadSettingsFile("settings.cfg");
    const SStartupSettings& s = StartupSettings();
    const bool small = s.screenWidth == 1024 && s.screenHeight == 768;
    const bool large = s.screenWidth == 1280 && s.screenHeight == 1024;
    if (!small && !large) std::abort();
    if (s.lobbyHost.size() > 255) std::abort();
    return 0;
}

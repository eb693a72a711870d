// Halbrent: the game. Reads its arguments and runs the start-up, the main
// loop and the shutdown of Game/app.
//   --headless   run without a window (also HALBRENT_HEADLESS=1)
//   --frames N   end after N passes of the main loop
//   --screenshot FILE   write the last frame shown to FILE (24-bit BMP) at the end
//   --game NAME  start the scenario or save NAME (".zug" is added) at once
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Startup.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// A headless run without --frames ends here, so a forgotten test never hangs.
constexpr long kHeadlessFrames = 600;

int Usage() {
    std::fprintf(stderr,
                 "usage: Halbrent [--headless] [--frames N] [--screenshot FILE] [--game NAME]\n");
    return 2;
}

// One line about every game that has been loaded: what it holds.
void ReportLoadedGame(const CGame& game) {
    int countries = 0, owned = 0, controlled = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        if (const CCountry* c = GetCountryByIndex(i)) {
            ++countries;
            owned += c->ownedProvinces.GetCount();
            controlled += c->controlledProvinces.GetCount();
        }
    }
    int pops = 0;
    if (ProvinceArrayExists())
        for (int id = 1; id <= kProvinceLastId; ++id) pops += GetProvince(id)->GetPopCount();
    std::printf("Halbrent: game %s loaded: %d countries, %d provinces owned, %d controlled, %d pops\n",
                game.GetPath().c_str(), countries, owned, controlled, pops);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    SStartupOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
            continue;
        }
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || options.frames < 0) return Usage();
            continue;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc && argv[i + 1][0]) {
            options.screenshot = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.gameFile = argv[++i];
            continue;
        }
        return Usage();
    }
    const char* env = std::getenv("HALBRENT_HEADLESS");
    const bool headless = options.headless || (env && std::strcmp(env, "1") == 0);
    if (headless && options.frames < 0) options.frames = kHeadlessFrames;
    SetGameLoadedObserver(&ReportLoadedGame);
    return GameMain(options);
}

// Halbrent: the game. Reads its arguments and runs the start-up, the main
// loop and the shutdown of Game/app.
//   --headless   run without a window (also HALBRENT_HEADLESS=1)
//   --frames N   end after N passes of the main loop
//   --screenshot FILE   write the last frame shown to FILE (24-bit BMP) at the end
//   --game NAME  start the scenario or save NAME (".zug" is added) at once
//   --days N     with --game: run N game days headless as fast as possible,
//                print the game days per second and end (see app/HeadlessRun.h)
//   --seed S     the shared generator's seed of a --days run (default 0)
//   --save-at-end FILE   save a --days run's game to FILE after its last day
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/HeadlessRun.h"
#include "app/Startup.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// A headless run without --frames ends here, so a forgotten test never hangs.
constexpr long kHeadlessFrames = 600;

int Usage() {
    std::fprintf(stderr,
                 "usage: Halbrent [--headless] [--frames N] [--screenshot FILE] [--game NAME]\n"
                 "       Halbrent [--headless] --game NAME --days N [--seed S] [--save-at-end FILE]\n");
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

// A whole number within 0..max, the whole text.
bool ParseCount(const char* text, unsigned long long max, unsigned long long& value) {
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end && *end == '\0' && value <= max;
}

} // namespace

int main(int argc, char** argv) {
    SStartupOptions options;
    SHeadlessRunOptions run;
    bool daysRun = false, runOnly = false;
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
        unsigned long long value = 0;
        if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], LONG_MAX, value)) return Usage();
            run.days = static_cast<long>(value);
            daysRun = true;
            continue;
        }
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], UINT32_MAX, value)) return Usage();
            run.seed = static_cast<uint32_t>(value);
            runOnly = true;
            continue;
        }
        if (std::strcmp(argv[i], "--save-at-end") == 0 && i + 1 < argc && argv[i + 1][0]) {
            run.saveAtEnd = argv[++i];
            runOnly = true;
            continue;
        }
        return Usage();
    }
    SetGameLoadedObserver(&ReportLoadedGame);
    if (daysRun) {
        // A run of days needs its game and draws no frames.
        if (options.gameFile.empty() || options.frames >= 0 || !options.screenshot.empty())
            return Usage();
        run.game = options.gameFile;
        return RunHeadlessGame(run);
    }
    if (runOnly) return Usage();
    const char* env = std::getenv("HALBRENT_HEADLESS");
    const bool headless = options.headless || (env && std::strcmp(env, "1") == 0);
    if (headless && options.frames < 0) options.frames = kHeadlessFrames;
    return GameMain(options);
}

// Texts of the cultures: every culture key of the game with a readable name
// ("north_german" -> "North German"; the spare cultures "Culture 0" and on).
#include "WorldGen.h"

#include <string>

#include "world/Culture.h"

namespace {

std::string Readable(const char* word) {
    std::string s = word;
    bool start = true;
    for (char& c : s) {
        if (c == '_') {
            c = ' ';
            start = true;
        } else {
            if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            start = false;
        }
    }
    return s;
}

} // namespace

HALBRENT_WORLDGEN_STEP(221, "culture texts", [](const worldgen::Writer&) {
    worldgen::addText("newtext.csv", CultureTextKey(0), "No Culture");
    for (int c = 1; c < kCultureFirstExtra; ++c)
        worldgen::addText("newtext.csv", CultureTextKey(c), Readable(CultureKeyword(c)));
    for (int n = 0; kCultureFirstExtra + n < kCultureCount; ++n)
        worldgen::addText("newtext.csv", CultureTextKey(kCultureFirstExtra + n),
                          "Culture " + std::to_string(n));
});

// Placeholder art and texts of the research and technology windows: the
// category icons, the progress bar, the books icon of an offered
// technology, the five category pictures (a frame per area), the type icons
// of the technology sharing rows with their palette, and the text keys the
// windows show.
#include <algorithm>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};
constexpr Rgb kPanelDark{74, 62, 56};

// The marks of the five categories: army, navy, commerce, culture, industry.
constexpr Rgb kCategoryMarks[5] = {{170, 60, 50}, {60, 90, 170}, {200, 160, 60}, {130, 80, 160}, {90, 140, 70}};

bool Edge(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

// A strip of frames of w by h, frame f a framed field with a mark of its
// own colour whose size grows with the frame.
std::string Strip(int w, int h, int frames, Rgb base, bool growing) {
    return TrueColourBitmap(w * frames, h, [=](int px, int y) {
        const int f = px / w, x = px % w;
        if (Edge(x, y, w, h)) return kOutline;
        const int inset = growing ? 2 + (frames - 1 - f) : 3;
        if (x >= inset && x < w - inset && y >= inset && y < h - inset)
            return Rgb{std::min(255, base.r + 20 * f), base.g,
                       std::min(255, base.b + 15 * f)};
        return kPanelDark;
    });
}

void WriteResearchWindowArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    // Category icons, frame c for category c.
    w.file(gi + "techicons1.bmp", TrueColourBitmap(5 * 36, 36, [](int px, int y) {
               const int f = px / 36, x = px % 36;
               if (Edge(x, y, 36, 36)) return kOutline;
               const int dx = 2 * x - 35, dy = 2 * y - 35;
               return dx * dx + dy * dy <= 28 * 28 ? kCategoryMarks[f] : kPanelDark;
           }),
           false);
    // The progress bar (tech_progress.bmp) is the country overview's: one
    // picture serves both windows.
    w.file(gi + "books_btn.bmp", TrueColourBitmap(22, 18, [](int x, int y) {
               if (Edge(x, y, 22, 18)) return kOutline;
               return (x / 5) % 2 ? Rgb{150, 40, 40} : Rgb{60, 80, 140};
           }),
           false);
    const char* pictures[5] = {"army_tech", "navy_tech", "comerce_tech", "culture_tech", "industry_tech"};
    for (int c = 0; c < 5; ++c) w.file(gi + pictures[c] + ".bmp", Strip(32, 48, 5, kCategoryMarks[c], true), false);

    // The technology sharing rows' type icons: 8-bit through one palette,
    // frame c for category c; the metal strip marks technologies.
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    table[0] = kKey;
    table[1] = kOutline;
    for (int c = 0; c < 5; ++c) table[size_t(c) + 2] = kCategoryMarks[c];
    table[7] = {190, 190, 200};
    table[255] = {255, 255, 255};
    for (const bool metal : {false, true})
        w.file(gi + (metal ? "techtypes_metal.bmp" : "techtypes.bmp"),
               IndexedBitmap(5 * 32, 32, table, [metal](int px, int y) {
                   const int f = px / 32, x = px % 32;
                   if (Edge(x, y, 32, 32)) return metal ? 7 : 1;
                   const int dx = 2 * x - 31, dy = 2 * y - 31;
                   return dx * dx + dy * dy <= 24 * 24 ? f + 2 : 0;
               }),
               false);
    w.file("gfx\\palette\\techtypes_palette.bmp",
           IndexedBitmap(16, 16, table, [](int x, int y) { return y * 16 + x; }), false);

    // "TECHCOST" carries two numbers with '%.0f' codes: the research window
    // fills it with a project's progress and need, the sharing window with
    // a technology's cost and time taken to the nearest whole number.
    const char* texts[][2] = {
        {"TECH_RES_SCREEN", "Research"}, {"TECHWIN_INTE", "Tech school"}, {"TECHWIN_FIRE", "Replace"},
        {"TECHWIN_START", "Start research"}, {"TECHWIN_CURRES", "Current research"},
        {"COIW_RESEARCH_D", "Done by %s"}, {"TECHCOST", "Cost %.0f / %.0f"},
        {"TECHWIN_EFFF", "Effects"}, {"TECHWIN_POT", "Possible research"},
        {"TECHWIN_INFOTYPES", "Technologies known"}, {"TECHWIN_AMOUNT", "%d of %d"},
        {"TECH_FIRE_IRO", "Replacing the school costs %d prestige"},
        {"TECH_FIRE_DRO", "The new school changes which technologies are offered"},
        {"TECH_DESC", "Description"}, {"SRWIN_TITLE", "Share technology"}, {"SRWIN_GIVE", "Give"},
        {"BACK", "Back"},
        {"NAVAL_INDUSTRIAL", "Naval industrial"}, {"ARMY_INDUSTRIAL", "Army industrial"},
        {"BANKER_SCIENCE", "Banker science"}, {"INDUSTRIALIST_SCIENCE", "Industrialist science"},
        {"TRADITIONAL_ACADEMIC", "Traditional academic"}, {"RADICAL_ACADEMIC", "Radical academic"},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "research window art", WriteResearchWindowArt);

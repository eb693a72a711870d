// Checks a frame of the map view the game wrote as a 24-bit BMP, run in the
// game folder it played in:
//   halbrent_mapshotcheck FILE WIDTH HEIGHT political|terrain
//   halbrent_mapshotcheck FILE WIDTH HEIGHT political SAVE ZOOM X Y
//   halbrent_mapshotcheck FILE WIDTH HEIGHT armies SAVE ZOOM X Y
//   halbrent_mapshotcheck FILE WIDTH HEIGHT arrow ZOOM FROM TO
//   halbrent_mapshotcheck FILE WIDTH HEIGHT icons SAVE ZOOM X Y
// - the minimap at (36, 666) shows gfx\interface\minimap.bmp, except where
//   its white view frame lies, and the frame is there;
// - the map above it is a picture of many colours, not a flat fill or the
//   missing-picture stand-in;
// - political: the map's pixels are colours of the colour table built from
//   map\colorscales.csv, and borders between owners show in the border
//   scales 24 and 25; terrain: the tile overlay's colours show. With a
//   save, the province centres in view show their controller's scale (the
//   colour db\country.csv gives its tag), in the view found as for armies.
// - armies: the save's armies and fleets stand on the map where their
//   provinces say: every stack shows its counter's number box (a black box
//   in a white frame) above and right of its province's map point, a fleet
//   in port at its harbour point. The view is the one the save's interface
//   block gives (centre X, Y at ZOOM), up to whole scroll steps towards the
//   top left that the mouse's start in the corner may have made.
// - arrow: a unit's movement arrow on its last leg, from province FROM to
//   TO, with the leg done: its band green (the ramp's pure green) behind,
//   its head red (pure red) ahead, towards TO.
// - icons: the save's capitals (the owner's frame of the cities strip at
//   the province's icon point), forts (the level's frame of the forts strip)
//   and constructions (a frame of the construction site's figure at the
//   construction's point) show there, pixel for pixel through their
//   palettes, in the view found as for armies; where a unit stands, its
//   counter may cover part of an icon.
// Exit code 0 when every check holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "world/CountryTag.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    size_t row = 0;
    bool Load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || LoadLe16(&bytes[28]) != 24) return false;
        width = static_cast<int>(LoadLe32(&bytes[18]));
        height = static_cast<int>(LoadLe32(&bytes[22]));
        offset = LoadLe32(&bytes[10]);
        row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        return width > 0 && height > 0 && offset + row * static_cast<size_t>(height) <= bytes.size();
    }
    // Red, green, blue in their 5 high bits.
    uint32_t At(int x, int y) const {
        const uint8_t* p = bytes.data() + offset + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
        return static_cast<uint32_t>(p[2] & 0xF8) << 16 | static_cast<uint32_t>(p[1] & 0xF8) << 8 | (p[0] & 0xF8);
    }
};

// The colour table of the map in 5 bits per channel: scale, then level,
// plain and fogged; levels no segment covers stay black.
std::vector<std::set<uint32_t>> ColourTable(const char* path) {
    std::ifstream in(path);
    std::vector<std::set<uint32_t>> table(26);
    std::string line;
    auto channel = [](double c) {
        const double v = 0.9 * c * (c * 0.00234375 + 0.5);
        return v > 255 ? 255.0 : v;
    };
    auto pack = [](double r, double g, double b) {
        return static_cast<uint32_t>(static_cast<int>(r) & 0xF8) << 16 | static_cast<uint32_t>(static_cast<int>(g) & 0xF8) << 8 |
               static_cast<uint32_t>(static_cast<int>(b) & 0xF8);
    };
    for (int k = 0; k < 26; ++k) {
        std::getline(in, line);
        std::getline(in, line);
        double p[4][3];
        int level[4];
        for (int i = 0; i < 4; ++i) {
            std::getline(in, line);
            int r = 0, g = 0, b = 0;
            std::sscanf(line.c_str(), "%d;%d;%d;%d", &r, &g, &b, &level[i]);
            p[i][0] = channel(r);
            p[i][1] = channel(g);
            p[i][2] = channel(b);
        }
        std::set<uint32_t>& t = table[static_cast<size_t>(k)];
        t.insert(0);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < level[j + 1] - level[j]; ++i) {
                const double f = static_cast<double>(i + 1) / (level[j + 1] - level[j]);
                const double c[3] = {p[j][0] + f * (p[j + 1][0] - p[j][0]), p[j][1] + f * (p[j + 1][1] - p[j][1]),
                                     p[j][2] + f * (p[j + 1][2] - p[j][2])};
                t.insert(pack(c[0], c[1], c[2]));
                t.insert(pack(c[0] / 2, c[1] / 2, c[2] / 2));
            }
        for (int l = 0; l < 4; ++l) t.insert(pack(226 + l * 7.25, 220 + l * 6.25, 180 + l * 10.0));
        for (int l = 4; l < 32; ++l) {
            const double f = (l - 4) / 28.0;
            t.insert(pack(255 + f * (p[0][0] - 255), 245 + f * (p[0][1] - 245), 220 + f * (p[0][2] - 220)));
            t.insert(pack(255 + f * (p[0][0] / 2 - 255), 245 + f * (p[0][1] / 2 - 245), 220 + f * (p[0][2] / 2 - 220)));
        }
        for (int l = 96; l < 128; ++l) {
            const double f = (l - 96) / 32.0;
            const double c[3] = {p[3][0] + f * (50 - p[3][0]), p[3][1] + f * (50 - p[3][1]), p[3][2] + f * (50 - p[3][2])};
            t.insert(pack(c[0], c[1], c[2]));
            t.insert(pack(c[0] / 2, c[1] / 2, c[2] / 2));
        }
    }
    return table;
}

int Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

// ---- armies -----------------------------------------------------------------

constexpr int kMapWidth = 29952;

struct ProvincePoints {
    int x = 0, y = 0, harbourX = 0, harbourY = 0, iconX = 0, iconY = 0;
    bool land = false;
};

// The cells of a line of a table file.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ';');)
        f.push_back(cell);
    return f;
}

// db\province.csv: id, ..., topology (6), ..., icon point (13, 14), map
// point (15, 16), harbour point (17, 18).
std::map<int, ProvincePoints> ReadProvinces(const char* path) {
    std::ifstream in(path);
    std::map<int, ProvincePoints> provinces;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Cells(line);
        if (f.size() < 19) continue;
        ProvincePoints p;
        p.land = f[6] != "ocean" && f[6] != "lake";
        p.iconX = std::atoi(f[13].c_str());
        p.iconY = std::atoi(f[14].c_str());
        p.x = std::atoi(f[15].c_str());
        p.y = std::atoi(f[16].c_str());
        p.harbourX = std::atoi(f[17].c_str());
        p.harbourY = std::atoi(f[18].c_str());
        provinces[std::atoi(f[0].c_str())] = p;
    }
    return provinces;
}

// The map points of the save's stacks: armies and fleets of the countries
// (not the armies a fleet carries), a fleet in a land province at its
// harbour.
std::set<std::pair<int, int>> StackPoints(const char* save,
                                          const std::map<int, ProvincePoints>& provinces) {
    std::ifstream in(save);
    std::set<std::pair<int, int>> points;
    std::string line;
    int kind = 0; // 1 army, 2 fleet
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "    landunit = {")
            kind = 1;
        else if (line == "    navalunit = {")
            kind = 2;
        else if (kind && line.rfind("        location = ", 0) == 0) {
            const auto found = provinces.find(std::atoi(line.c_str() + 19));
            if (found != provinces.end()) {
                const ProvincePoints& p = found->second;
                if (kind == 2 && p.land)
                    points.insert({p.harbourX, p.harbourY});
                else
                    points.insert({p.x, p.y});
            }
            kind = 0;
        }
    }
    return points;
}

// Whether a number box stands at the counter point (sx, sy): its frame's
// left column white, black inside next to it, its bottom row white.
bool NumberBoxAt(const Picture& shot, int sx, int sy) {
    const uint32_t white = 0xF8F8F8;
    const int left = sx + 6, bottom = sy - 6;
    if (left < 0 || left + 3 >= shot.width || bottom - 10 < 0 || bottom > shot.height) return false;
    for (int y = bottom - 8; y < bottom; ++y)
        if (shot.At(left, y) != white) return false;
    for (int x = left; x < left + 3; ++x)
        if (shot.At(x, bottom - 1) != white) return false;
    return shot.At(left + 1, bottom - 2) == 0 && shot.At(left + 1, bottom - 3) == 0;
}

int CheckArrow(const Picture& shot, int zoom, int from, int to) {
    const std::map<int, ProvincePoints> provinces = ReadProvinces("db/province.csv");
    if (!provinces.count(from) || !provinces.count(to))
        return Fail("the arrow's provinces are not in the table");
    const ProvincePoints& a = provinces.at(from);
    const ProvincePoints& b = provinces.at(to);
    double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 1) return Fail("the arrow's provinces share a point");
    dx /= length;
    dy /= length;
    // The ramps' colours have the other two channels at 0 exactly.
    int red = 0, green = 0;
    double redAhead = -1e9, greenAhead = -1e9, greenBehind = 1e9;
    for (int y = 48; y < 660; ++y)
        for (int x = 244; x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, bl = p & 0xFF;
            const double along = x * dx + y * dy;
            if (r >= 0x80 && g == 0 && bl == 0) {
                ++red;
                redAhead = std::max(redAhead, along);
            } else if (g >= 0x80 && r == 0 && bl == 0) {
                ++green;
                greenAhead = std::max(greenAhead, along);
                greenBehind = std::min(greenBehind, along);
            }
        }
    std::printf(
        "arrow: %d green and %d red pixels; along the leg green %.0f..%.0f, red ahead to %.0f\n",
        green, red, greenBehind, greenAhead, redAhead);
    // The band is 12 map pixels wide and the leg's length shrinks with the
    // zoom; the start box may cover its beginning.
    if (green < (100 >> zoom) || red < 2) return Fail("no arrow with a green band and a red head");
    if (redAhead <= greenAhead) return Fail("the red head is not ahead of the green band");
    if (greenAhead - greenBehind < (40 >> zoom))
        return Fail("the green band does not cover the leg behind");
    return 0;
}

// The screen point of a map point in the view centred on (centreX, centreY)
// at `zoom`, moved `shift` scroll steps up and left.
struct View {
    int zoom = 0, originX = 0, originY = 0;
    View(const Picture& shot, int z, int centreX, int centreY, int shift) : zoom(z) {
        const int step = 32 << zoom;
        auto floorTo = [](int v, int s) { return v - ((v % s) + s) % s; };
        auto wrap = [](int x) { return x < 0 ? x + kMapWidth : x >= kMapWidth ? x - kMapWidth : x; };
        const int cx = centreX - shift * step, cy = centreY - shift * step;
        originX = floorTo(wrap(cx - ((shot.width / 2) << zoom)), step);
        originY = floorTo(cy - ((shot.height / 2) << zoom), step);
    }
    std::pair<int, int> Screen(int mx, int my) const {
        int d = mx - originX;
        if (d < -kMapWidth / 2) d += kMapWidth;
        if (d > kMapWidth / 2) d -= kMapWidth;
        return {d >> zoom, (my - originY) >> zoom};
    }
};

int CheckArmies(const Picture& shot, const char* save, int zoom, int centreX, int centreY) {
    const std::map<int, ProvincePoints> provinces = ReadProvinces("db/province.csv");
    const std::set<std::pair<int, int>> points = StackPoints(save, provinces);
    if (provinces.size() < 100 || points.size() < 10) return Fail("no provinces or no units read");
    int bestShift = -1, bestFound = -1, bestShown = 0;
    std::vector<std::pair<int, int>> missing;
    for (int shift = 0; shift <= 10; ++shift) {
        const View view(shot, zoom, centreX, centreY, shift);
        int shown = 0, found = 0;
        std::vector<std::pair<int, int>> lost;
        for (const auto& [mx, my] : points) {
            const auto [sx, sy] = view.Screen(mx, my);
            // Clear of the interface column, the top bar, the message log
            // and the flags that rise above a counter near the top.
            if (sx < 260 || sx > shot.width - 40 || sy < 100 || sy > 640) continue;
            ++shown;
            if (NumberBoxAt(shot, sx, sy))
                ++found;
            else
                lost.push_back({sx, sy});
        }
        if (found > bestFound) {
            bestFound = found;
            bestShift = shift;
            bestShown = shown;
            missing = lost;
        }
    }
    std::printf("armies: %d of %d stacks in view show their counters (view %d steps up and left)\n",
                bestFound, bestShown, bestShift);
    for (const auto& [x, y] : missing)
        std::printf("  no counter at (%d, %d)\n", x, y);
    // Counters of close provinces may cover each other's boxes; most must
    // show, and a full-size world puts several in any view.
    if (bestShown < 3 || bestFound * 4 < bestShown * 3)
        return Fail("the stacks do not show at their provinces");
    return 0;
}

// ---- capitals, forts and constructions --------------------------------------------

// An 8-bit picture of the game folder with its own colour table.
struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint32_t offset = 0;
    size_t row = 0;
    bool Load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 54 + 1024 || bytes[0] != 'B' || bytes[1] != 'M' || LoadLe16(&bytes[28]) != 8) return false;
        width = static_cast<int>(LoadLe32(&bytes[18]));
        height = static_cast<int>(LoadLe32(&bytes[22]));
        offset = LoadLe32(&bytes[10]);
        row = (static_cast<size_t>(width) + 3) & ~size_t{3};
        return width > 0 && height > 0 && offset + row * static_cast<size_t>(height) <= bytes.size();
    }
    int Index(int x, int y) const { return bytes[offset + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x)]; }
    // Colour i of the table, in the 5 high bits of each channel.
    uint32_t Colour(int i) const {
        const uint8_t* c = bytes.data() + 54 + static_cast<size_t>(i) * 4;
        return static_cast<uint32_t>(c[2] & 0xF8) << 16 | static_cast<uint32_t>(c[1] & 0xF8) << 8 | (c[0] & 0xF8);
    }
};

// A frame of a strip drawn through a palette picture with its hot spot at a
// map point: the pixels the map shows of it, index 0 (transparent) and 1
// (the shadow, blended with what lies below) left out.
struct Icon {
    const char* kind;
    int mapX, mapY;
    const Indexed* strip;
    const Indexed* palette;
    int frames, originX, originY;
    std::vector<int> frameChoices; // more than one: any of them may show (animated)
};

// The share of an icon's pixels that the frame shows at its place in the
// view, for the best of its frame choices; -1 when it is not wholly in the
// part of the view the checks look at, or when the zoom keeps none of its
// pixels (a small fort far out).
double IconScore(const Picture& shot, const View& view, const Icon& icon) {
    const int frameWidth = icon.strip->width / icon.frames;
    const auto [sx, sy] = view.Screen(icon.mapX - icon.originX, icon.mapY - icon.originY);
    const int x0 = sx & ~1, y0 = sy, step = 1 << view.zoom;
    if (x0 < 260 || x0 + (frameWidth >> view.zoom) > shot.width - 40 || y0 < 100 ||
        y0 + (icon.strip->height >> view.zoom) > 640)
        return -1;
    double best = -1; // no pixel shows at this zoom
    for (int frame : icon.frameChoices) {
        int expected = 0, shown = 0;
        for (int row = 0; row < icon.strip->height; row += step)
            for (int col = 0; col < frameWidth; col += step) {
                const int index = icon.strip->Index(frame * frameWidth + col, row);
                if (index < 2) continue;
                ++expected;
                shown += shot.At(x0 + (col >> view.zoom), y0 + (row >> view.zoom)) == icon.palette->Colour(index);
            }
        if (expected > 0) best = std::max(best, static_cast<double>(shown) / expected);
    }
    return best;
}

// A number of each tag of db\country.csv, read from the tag's row by `value`
// (rows too short for it are left out).
template <typename Value>
std::map<std::string, int> CountryColumn(const char* path, size_t column, Value value) {
    std::ifstream in(path);
    std::map<std::string, int> byTag;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Cells(line);
        if (f.size() > column) byTag[f[0]] = value(f[column]);
    }
    return byTag;
}

// The map icon frame of each tag.
std::map<std::string, int> MapIconFrames(const char* path) {
    return CountryColumn(path, 6, [](const std::string& cell) { return std::atoi(cell.c_str()); });
}

// What the save says of the icons: each country's capital and the
// provinces it owns and controls; each province's fort level; the map
// points of the constructions.
struct SaveIcons {
    std::map<std::string, int> capitals;
    std::map<int, std::string> owners, controllers;
    std::map<int, int> forts;
    std::vector<std::pair<int, int>> constructions;
};

SaveIcons ReadSaveIcons(const char* save) {
    std::ifstream in(save);
    SaveIcons icons;
    std::string line, tag;
    std::map<int, std::string>* list = nullptr;
    int province = 0, constructionX = -1;
    bool inConstruction = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "province = {") {
            province = -1;
            tag.clear();
        } else if (line == "country = {") {
            province = 0;
        }
        if (province == -1 && line.rfind("    id = ", 0) == 0) province = std::atoi(line.c_str() + 9);
        if (province > 0 && line.rfind("    landfort = ", 0) == 0) icons.forts[province] = std::atoi(line.c_str() + 15);
        if (province > 0 && line == "    construction = {") inConstruction = true;
        if (inConstruction && line.rfind("        x = ", 0) == 0) constructionX = std::atoi(line.c_str() + 12);
        if (inConstruction && line.rfind("        y = ", 0) == 0) {
            icons.constructions.push_back({constructionX, std::atoi(line.c_str() + 12)});
            inConstruction = false;
        }
        if (province != 0) continue;
        if (line.rfind("    tag = ", 0) == 0) tag = line.substr(10);
        if (line.rfind("    capital = ", 0) == 0) icons.capitals[tag] = std::atoi(line.c_str() + 14);
        if (line == "    ownedprovinces = {") {
            list = &icons.owners;
            continue;
        }
        if (line == "    controlledprovinces = {") {
            list = &icons.controllers;
            continue;
        }
        if (!list) continue;
        if (line == "    }") {
            list = nullptr;
            continue;
        }
        std::stringstream ids(line);
        for (int id = 0; ids >> id;)
            (*list)[id] = tag;
    }
    return icons;
}

int CheckIcons(const Picture& shot, const char* save, int zoom, int centreX, int centreY) {
    const std::map<int, ProvincePoints> provinces = ReadProvinces("db/province.csv");
    const std::map<std::string, int> iconFrames = MapIconFrames("db/country.csv");
    const SaveIcons saved = ReadSaveIcons(save);
    Indexed cities, citiesPalette, forts, fortsPalette, site, sitePalette;
    if (!cities.Load("gfx/interface/cities.bmp") || !citiesPalette.Load("gfx/palette/cities_palette.bmp") ||
        !forts.Load("gfx/interface/mapforts.bmp") || !fortsPalette.Load("gfx/palette/mapforts_palette.bmp") ||
        !site.Load("gfx/map/units/bmp/works_stand.bmp") || !sitePalette.Load("gfx/palette/works palette.bmp"))
        return Fail("the icon pictures are not in the game folder");
    if (provinces.size() < 100 || saved.capitals.size() < 10 || saved.forts.size() < 10)
        return Fail("no provinces, capitals or forts read");
    // A province's capital shows when its controller has it as capital, in
    // the frame of its owner's tag, over the fort; a construction's figure
    // stands at its point (4 frames, any of which may show).
    std::vector<Icon> icons;
    std::set<int> capitalProvinces;
    for (const auto& [tag, id] : saved.capitals) {
        const auto controller = saved.controllers.find(id);
        const auto owner = saved.owners.find(id);
        const auto point = provinces.find(id);
        if (controller == saved.controllers.end() || controller->second != tag || owner == saved.owners.end() ||
            point == provinces.end() || !iconFrames.count(owner->second))
            continue;
        capitalProvinces.insert(id);
        icons.push_back({"capital", point->second.iconX, point->second.iconY, &cities, &citiesPalette,
                         cities.width / 40, 20, 12, {iconFrames.at(owner->second)}});
    }
    for (const auto& [id, level] : saved.forts) {
        const auto point = provinces.find(id);
        if (level <= 0 || capitalProvinces.count(id) || point == provinces.end()) continue;
        icons.push_back({"fort", point->second.iconX, point->second.iconY, &forts, &fortsPalette, 7, 8, 8,
                         {std::min(level, 6)}});
    }
    for (const auto& [x, y] : saved.constructions)
        icons.push_back({"construction", x, y, &site, &sitePalette, 4, 16, 16, {0, 1, 2, 3}});

    struct Tally {
        int shown = 0, found = 0;
    };
    int bestShift = -1;
    double bestTotal = -1;
    std::map<std::string, Tally> best;
    std::vector<std::string> missing;
    for (int shift = 0; shift <= 10; ++shift) {
        const View view(shot, zoom, centreX, centreY, shift);
        std::map<std::string, Tally> tally;
        std::vector<std::string> lost;
        double total = 0;
        for (const Icon& icon : icons) {
            const double score = IconScore(shot, view, icon);
            if (score < 0) continue;
            total += score;
            Tally& t = tally[icon.kind];
            ++t.shown;
            // Counters, flags and number boxes of the units standing there
            // cover part of an icon: a capital keeps less than half of its
            // pixels under the army that guards it.
            if (score >= 0.3)
                ++t.found;
            else
                lost.push_back(std::string(icon.kind) + " at map (" + std::to_string(icon.mapX) + ", " +
                               std::to_string(icon.mapY) + "): " + std::to_string(static_cast<int>(score * 100)) +
                               " %");
        }
        if (total > bestTotal) {
            bestTotal = total;
            bestShift = shift;
            best = tally;
            missing = lost;
        }
    }
    for (const char* kind : {"capital", "fort", "construction"})
        std::printf("icons: %d of %d %ss in view show at their points (view %d steps up and left)\n", best[kind].found,
                    best[kind].shown, kind, bestShift);
    for (const std::string& m : missing)
        std::printf("  %s\n", m.c_str());
    int failed = 0;
    for (const char* kind : {"capital", "fort"}) {
        const Tally& t = best[kind];
        if (t.shown < 1 || t.found * 4 < t.shown * 3) {
            std::fprintf(stderr, "the %ss do not show at their provinces\n", kind);
            failed = 1;
        }
    }
    const Tally& works = best["construction"];
    if (saved.constructions.empty() || works.shown < 1 || works.found < works.shown) {
        std::fprintf(stderr, "the constructions do not show at their points\n");
        failed = 1;
    }
    return failed;
}

// ---- owners' colours -------------------------------------------------------------

// The colour index of each tag of db\country.csv.
std::map<std::string, int> TagColours(const char* path) {
    return CountryColumn(path, 1, [](const std::string& cell) { return ColourIndexByName(cell.c_str()); });
}

// The controller of each province by the save's country blocks.
std::map<int, std::string> Controllers(const char* save) {
    std::ifstream in(save);
    std::map<int, std::string> controllers;
    std::string line, tag;
    bool inList = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("    tag = ", 0) == 0) tag = line.substr(10);
        if (line == "    controlledprovinces = {") {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (line == "    }") {
            inList = false;
            continue;
        }
        std::stringstream ids(line);
        for (int id = 0; ids >> id;)
            controllers[id] = tag;
    }
    return controllers;
}

// Most province centres in view show the colour of their controller's scale.
int CheckOwnerColours(const Picture& shot, const std::vector<std::set<uint32_t>>& table, const char* save,
                      int zoom, int centreX, int centreY) {
    const std::map<int, ProvincePoints> provinces = ReadProvinces("db/province.csv");
    const std::map<std::string, int> colours = TagColours("db/country.csv");
    const std::map<int, std::string> controllers = Controllers(save);
    if (provinces.size() < 100 || colours.size() < 100 || controllers.size() < 100)
        return Fail("no provinces, countries or controllers read");
    int bestShift = -1, bestFound = -1, bestShown = 0;
    for (int shift = 0; shift <= 10; ++shift) {
        const View view(shot, zoom, centreX, centreY, shift);
        int shown = 0, found = 0;
        for (const auto& [id, tag] : controllers) {
            const auto p = provinces.find(id);
            const auto colour = colours.find(tag);
            if (p == provinces.end() || colour == colours.end() || !p->second.land) continue;
            const auto [sx, sy] = view.Screen(p->second.x, p->second.y);
            if (sx < 260 || sx > shot.width - 40 || sy < 100 || sy > 640) continue;
            const uint32_t pixel = shot.At(sx, sy);
            if (colour->second < 0 || colour->second >= static_cast<int>(table.size())) continue;
            ++shown;
            found += pixel != 0 && table[static_cast<size_t>(colour->second)].count(pixel) ? 1 : 0;
        }
        if (found > bestFound) {
            bestFound = found;
            bestShift = shift;
            bestShown = shown;
        }
    }
    std::printf("owners: %d of %d province centres in view show their controller's scale (view %d steps up "
                "and left)\n",
                bestFound, bestShown, bestShift);
    // A centre may lie under a name, an icon or a counter.
    if (bestShown < 5 || bestFound * 10 < bestShown * 8)
        return Fail("the provinces do not show their controllers' colours");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool armies = argc == 9 && std::string(argv[4]) == "armies";
    const bool arrow = argc == 8 && std::string(argv[4]) == "arrow";
    const bool owners = argc == 9 && std::string(argv[4]) == "political";
    const bool icons = argc == 9 && std::string(argv[4]) == "icons";
    if (argc != 5 && !armies && !arrow && !owners && !icons)
        return Fail("usage: halbrent_mapshotcheck FILE WIDTH HEIGHT political|terrain|armies SAVE "
                    "ZOOM X Y|arrow ZOOM FROM TO|political SAVE ZOOM X Y|icons SAVE ZOOM X Y");
    Picture shot, mini;
    if (!shot.Load(argv[1]) || shot.width != std::stoi(argv[2]) ||
        shot.height != std::stoi(argv[3]))
        return Fail("the frame is missing or of the wrong size");
    if (arrow) return CheckArrow(shot, std::stoi(argv[5]), std::stoi(argv[6]), std::stoi(argv[7]));
    if (icons) return CheckIcons(shot, argv[5], std::stoi(argv[6]), std::stoi(argv[7]), std::stoi(argv[8]));
    if (armies)
        return CheckArmies(shot, argv[5], std::stoi(argv[6]), std::stoi(argv[7]),
                           std::stoi(argv[8]));
    if (!mini.Load("gfx/interface/minimap.bmp"))
        return Fail("no minimap picture in the game folder");
    const bool political = std::string(argv[4]) == "political";
    const uint32_t white = 0xF8F8F8;

    // The minimap and its frame.
    int frame = 0, differ = 0;
    for (int y = 0; y < mini.height; ++y)
        for (int x = 0; x < mini.width; ++x) {
            const uint32_t p = shot.At(36 + x, 666 + y);
            if (p == white && mini.At(x, y) != white)
                ++frame;
            else if (p != mini.At(x, y))
                ++differ;
        }
    std::printf("minimap: %d frame pixels, %d pixels unlike the picture\n", frame, differ);
    if (frame < 8 || differ > 0) return Fail("the minimap or its view frame is wrong");

    // The map: many colours; borders or tiles.
    std::set<uint32_t> colours;
    int dark = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            colours.insert(p);
            if ((p >> 16 & 0xFF) < 48 && (p >> 8 & 0xFF) < 48 && (p & 0xFF) < 64) ++dark;
        }
    std::printf("map: %zu colours, %d dark pixels\n", colours.size(), dark);
    if (colours.size() < 24) return Fail("the map is not a picture");
    if (political) {
        const std::vector<std::set<uint32_t>> table = ColourTable("map/colorscales.csv");
        std::set<uint32_t> all, borders;
        for (size_t k = 0; k < table.size(); ++k) {
            all.insert(table[k].begin(), table[k].end());
            if (k >= 24) borders.insert(table[k].begin(), table[k].end());
        }
        int outside = 0, border = 0, total = 0;
        // Right of the interface column, below the cursor's corner, above
        // the minimap.
        for (int y = 40; y < 640; ++y)
            for (int x = 244; x < shot.width; ++x) {
                const uint32_t p = shot.At(x, y);
                ++total;
                if (!all.count(p)) ++outside;
                if (borders.count(p) && !table[2].count(p) && !table[23].count(p)) ++border;
            }
        std::printf("map: %d of %d pixels not in the colour table, %d border pixels\n", outside, total, border);
        if (outside > total / 100) return Fail("the map is not drawn through the colour table");
        if (border < 200) return Fail("no borders between owners");
        if (owners)
            return CheckOwnerColours(shot, table, argv[5], std::stoi(argv[6]), std::stoi(argv[7]),
                                     std::stoi(argv[8]));
    }
    if (!political) {
        // The tile palette's forest, hills and grass (gfx\palette\tile.bmp),
        // in the normal, dark or bright table: count pixels near them.
        int tiles = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const uint32_t p = shot.At(x, y);
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                if (g >= r + 8 && g > b + 8) ++tiles; // the greens of forest and grass
            }
        std::printf("map: %d tile pixels\n", tiles);
        if (tiles < 100) return Fail("no terrain tiles");
    }
    return 0;
}

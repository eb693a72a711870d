// The front end's pictures, texts and files: the menu backgrounds, the
// four-frame front-end buttons, the options box, the nation plate, the
// scenario map frame, the flag frame, the shield border and the country
// shields, the end-game strip of leaders, the credits pictures and
// db\credits.txt, the tutorial chapters, a second scenario and saves with
// player lines, and the texts the screens show.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"
#include "world/CountryTag.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Pixels outside a drawn shape get this colour, the same green the coin icons use as transparent.
// A colour computed for a shape must never reach exactly this value; the formulas below keep green
// under 255 wherever red is 0.
constexpr Rgb kKey{0, 255, 0};

// The position in this list is the number that Shield turns into colours. The size is fixed at
// 194: a longer list does not compile, while a shorter one leaves null pointers at the end that
// must not be joined into a path.
const char* const kTags[194] = {
#include "world/CountryTagList.inc"
};

// A full-screen background: a vertical gradient between two colours with a
// lighter band where the menus stand.
std::string Background(Rgb top, Rgb bottom) {
    return TrueColourBitmap(1024, 768, [=](int x, int y) {
        // t is the weight of the bottom colour, 0 in row 0 and 255 in row 767. In row 384 it is
        // 127, so a red going from 40 to 96 gives (40 * 128 + 96 * 127) / 255 = 67.
        const int t = y * 255 / 767;
        Rgb c{(top.r * (255 - t) + bottom.r * t) / 255, (top.g * (255 - t) + bottom.g * t) / 255,
              (top.b * (255 - t) + bottom.b * t) / 255};
        // Thin diagonal lines, 64 pixels apart along a row, are drawn at three quarters of the
        // gradient's brightness.
        if ((x + y) % 64 == 0) c = {c.r * 3 / 4, c.g * 3 / 4, c.b * 3 / 4};
        return c;
    });
}

// A four-frame button: normal, hover, pressed, disabled.
std::string FourFrameButton(int frameWidth, int height) {
    // Both tables are indexed by the frame number, so their entries must stay in the order normal,
    // hover, pressed, disabled.
    const Rgb fills[4] = {{92, 70, 44}, {128, 98, 60}, {60, 46, 30}, {90, 90, 90}};
    const Rgb edges[4] = {{205, 151, 73}, {245, 182, 89}, {157, 116, 56}, {140, 140, 140}};
    return TrueColourBitmap(frameWidth * 4, height, [=](int x, int y) {
        // The frames stand side by side, so the quotient is the frame and the remainder the column
        // inside it. With frames 220 wide, x = 450 is column 10 of frame 2.
        const int f = x / frameWidth, fx = x % frameWidth;
        // The outer ring has to be tested before the inner one. Pixel (0, 1) meets both
        // conditions, and with the tests swapped the bright edge would run out to the border of
        // the frame.
        if (fx == 0 || y == 0 || fx == frameWidth - 1 || y == height - 1) return Rgb{20, 16, 10};
        if (fx == 1 || y == 1 || fx == frameWidth - 2 || y == height - 2) return edges[f];
        return fills[f];
    });
}

// A framed box with a dark interior.
std::string Box(int w, int h, Rgb edge, Rgb fill) {
    return TrueColourBitmap(w, h, [=](int x, int y) {
        // d is the distance to the nearest side, 0 on the outermost pixels. Rings 0 and 1 are
        // dark, 2 to 4 take the edge colour and the rest is filled, so a box needs more than 10
        // pixels in both directions to show its fill.
        const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
        if (d < 2) return Rgb{20, 16, 10};
        if (d < 5) return edge;
        return fill;
    });
}

// A shield of four frames in the country's colours.
std::string Shield(int index) {
    constexpr int kW = 48, kH = 56;
    // The colours depend on the index alone, so a country gets the same shield on each run. The
    // remainders hold every channel of a between 40 and 249; index 1 gives {113, 137, 81}.
    const Rgb a{60 + (index * 53) % 190, 40 + (index * 97) % 200, 50 + (index * 31) % 190};
    // Halving a before subtracting it keeps b pale whatever a is, from 131 upwards. For index 1 it
    // is {199, 187, 215}.
    const Rgb b{255 - a.r / 2, 255 - a.g / 2, 255 - a.b / 2};
    return TrueColourBitmap(kW * 4, kH, [=](int x, int y) {
        const int f = x / kW, fx = x % kW;
        const int half = kW / 2;
        // The shield's outline: straight sides, a rounded bottom.
        const int dx = fx - half;
        // Above row 28 the sides are straight; from there the half width shrinks with the distance
        // to row 54. At y = 28 the limit is dx * dx < 507, so dx reaches 22 and meets the straight
        // sides without a step; at y = 50 it is down to 3.
        const bool inside = fx >= 2 && fx < kW - 2 && y >= 2 &&
                            (y < kH / 2 || dx * dx * 4 < (kH - 2 - y) * (kH - 2 - y) * 3);
        if (!inside) return kKey;
        // The rim follows only the straight side columns and the top row; the narrowing lower part
        // has no rim of its own. Frame 1 differs from frame 0 only in the light colour of this
        // rim.
        const bool edge = fx == 2 || fx == kW - 3 || y == 2;
        if (edge) return f == 1 ? Rgb{255, 255, 160} : Rgb{30, 24, 16};
        // Comparing the two tests quarters the shield: a fills the upper left and lower right,
        // where both are true or both false, and b fills the other two.
        Rgb c = (fx < half) == (y < kH / 2) ? a : b;
        // Frame 2 is darkened to three quarters, and frame 3 is averaged with mid grey, which
        // washes the country's colours out. Both come after the rim has returned, so the rim keeps
        // its colour in these frames.
        if (f == 2) c = {c.r * 3 / 4, c.g * 3 / 4, c.b * 3 / 4};
        if (f == 3) c = {(c.r + 128) / 2, (c.g + 128) / 2, (c.b + 128) / 2};
        return c;
    });
}

// The leaders' strip: 100 portraits side by side.
std::string Leaders() {
    constexpr int kW = 40, kH = 48;
    return TrueColourBitmap(kW * 100, kH, [](int x, int y) {
        const int i = x / kW, fx = x % kW;
        const int dx = fx - kW / 2, dy = y - 16;
        // The head is a disc around column 20, row 16, and covers rows 7 to 25. The shoulders
        // start at row 29, so three rows of the key colour separate the two.
        if (dx * dx + dy * dy < 100) return Rgb{220, 190, 160};
        // Only the clothing varies with the portrait number: red and green come from i, so
        // portrait 0 wears {40, 40, 80} and portrait 1 {77, 111, 80}.
        if (y > 28 && std::abs(dx) < 14) return Rgb{40 + (i * 37) % 180, 40 + (i * 71) % 160, 80};
        return kKey;
    });
}

// Changes the first occurrence only. When from is not found the text comes back unchanged and
// nothing is reported, so callers must spell the searched statement exactly as the scenario writer
// does, spaces included.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The pictures pass false as the last argument of file, while credits.txt leaves it at its
// default. The sizes repeated inside the drawing functions must be changed together with the sizes
// given to TrueColourBitmap.
void WriteFrontEndArt(const worldgen::Writer& w) {
    const std::string dir = "gfx\\interface\\frontend\\";
    w.file(dir + "bg_start.bmp", Background({40, 30, 22}, {96, 70, 44}), false);
    w.file(dir + "bg_start1.bmp", Background({30, 36, 48}, {80, 86, 100}), false);
    w.file(dir + "bg_start2.bmp", Background({44, 26, 26}, {110, 60, 50}), false);
    w.file(dir + "bg_tutorial.bmp", Background({26, 40, 30}, {70, 100, 70}), false);
    w.file(dir + "bg_frontend.bmp", Background({34, 28, 24}, {70, 58, 46}), false);
    w.file(dir + "bg_dizuzuzoviz.bmp", Background({22, 30, 40}, {58, 76, 92}), false);
    w.file(dir + "endgame.bmp", Background({20, 20, 30}, {60, 50, 40}), false);
    w.file(dir + "btn_frontend_big.bmp", FourFrameButton(220, 30), false);
    w.file(dir + "btn_frontend.bmp", FourFrameButton(140, 26), false);
    w.file(dir + "box_options.bmp", Box(460, 280, {205, 151, 73}, {52, 42, 32}), false);
    w.file(dir + "box_doublesize.bmp", Box(240, 90, {205, 151, 73}, {52, 42, 32}), false);
    w.file(dir + "box_triplesize.bmp", Box(240, 150, {205, 151, 73}, {52, 42, 32}), false);
    w.file("gfx\\interface\\chat_line.bmp", Box(750, 4, {205, 151, 73}, {116, 101, 94}), false);
    w.file(dir + "plate.bmp", Box(420, 460, {205, 151, 73}, {44, 36, 28}), false);
    w.file(dir + "scenariomap_frame.bmp",
           TrueColourBitmap(320, 224,
                            [](int x, int y) {
                                // 319 and 223 are the last column and row of the 320 x 224
                                // picture. The frame takes six pixels on each side, which leaves
                                // an opening of 308 x 212 in the key colour.
                                const int d = std::min(std::min(x, y), std::min(319 - x, 223 - y));
                                if (d < 2) return Rgb{20, 16, 10};
                                if (d < 6) return Rgb{205, 151, 73};
                                return kKey;
                            }),
           false);
    w.file(dir + "leaders.bmp", Leaders(), false);
    w.file(dir + "credits\\back.bmp",
           TrueColourBitmap(640, 440,
                            [](int x, int y) {
                                // Red climbs from 20 to 35 and starts again every 16 pixels,
                                // giving soft diagonal stripes; blue rises by one every 20 rows,
                                // from 30 to 51 at the bottom.
                                return Rgb{20 + (x + y) % 16, 18, 30 + y / 20};
                            }),
           false);
    w.file(dir + "credits\\bar.bmp",
           TrueColourBitmap(640, 20,
                            [](int, int y) {
                                return y < 2 || y > 17 ? Rgb{205, 151, 73} : Rgb{40, 30, 22};
                            }),
           false);
    w.file("gfx\\interface\\flagframe_mn_black.bmp",
           TrueColourBitmap(2 * 88, 110,
                            [](int x, int y) {
                                // Two frames of 88 columns share the picture, the first with a
                                // gold border and the second with a nearly black one. The distance
                                // is measured from fx, not x, so that each frame gets its own left
                                // and right border.
                                const int f = x / 88, fx = x % 88;
                                const int d = std::min(std::min(fx, y), std::min(87 - fx, 109 - y));
                                if (d < 4) return f == 0 ? Rgb{205, 151, 73} : Rgb{16, 16, 16};
                                return kKey;
                            }),
           false);
    w.file("gfx\\interface\\shield_border.bmp",
           TrueColourBitmap(52, 60,
                            [](int x, int y) {
                                // The picture is four pixels wider and higher than one shield
                                // frame (48 x 56), so the ring of two pixels lies just around a
                                // shield centred in it.
                                const int d = std::min(std::min(x, y), std::min(51 - x, 59 - y));
                                return d < 2 ? Rgb{255, 236, 176} : kKey;
                            }),
           false);
    // The lag bars of the country buttons: five frames of one bar each, red
    // for a single bar (the worst lag) through to green for five.
    w.file("gfx\\interface\\frontend\\lagbar.bmp",
           TrueColourBitmap(5 * 8, 12,
                            [](int x, int y) {
                                // The outer pixels of each frame stay in the key colour, leaving a
                                // bar of 6 x 10. Frame 0 is {224, 48, 32} and frame 4 is {48, 200,
                                // 32}; a sixth frame would need smaller steps, since red would
                                // drop to 4.
                                const int f = x / 8, fx = x % 8;
                                if (fx == 0 || fx == 7 || y == 0 || y == 11) return kKey;
                                return Rgb{224 - 44 * f, 48 + 38 * f, 32};
                            }),
           false);
    // i counts from 0, while the loop after this one runs over country ids and passes id - 1. Id
    // 195 thus becomes index 194 and carries on where this list ends, so no colour index is used
    // twice.
    for (int i = 0; i < 194; ++i)
        w.file(std::string("gfx\\map\\shields\\") + kTags[i] + ".bmp", Shield(i), false);
    // The spare countries and the rebels have shields too.
    for (int id = 195; id < kCountryCount; ++id)
        w.file(std::string("gfx\\map\\shields\\") + GetCountryTagById(id) + ".bmp", Shield(id - 1), false);
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {i, i, i};
    // Each pixel holds its own position as its colour number, so the 16 x 16 picture shows all 256
    // entries of the grey ramp once, in reading order.
    w.file("gfx\\palette\\shield palette.bmp",
           IndexedBitmap(16, 16, palette, [](int x, int y) { return y * 16 + x; }), false);

    // The credits: fonts by "#digit", skipped "-" lines, a hidden "!" line.
    w.file("db\\credits.txt",
           "-Credits of the generated world\n#4Halbrent\n \n#3Design\nThe developers of the "
           "generated world\n \n"
           "#2Programming\nEveryone who wrote a line of it\n!hidden spacing line\n \n#1Art\n"
           "Flat shapes and colours, generated\n \n#0Thanks\nTo every player\n-END\nnot shown\n");
}

// Files made from the scenario once it is written: the tutorial chapters,
// a second scenario and two saves with player lines.
void WriteFrontEndGames(const worldgen::Writer& w) {
    // Works on the finished scenario read back as text, so the scenario must have been written
    // before this step. When it comes back empty, none of the files below are made.
    const std::string scenario = w.readBack("scenarios/1836.zug");
    if (scenario.empty()) return;
    // The chapters are whole copies of the scenario that differ only in their name statement. The
    // numbers 1 to 6 must match the TUTORIAL_CHAPTER keys in AddFrontEndTexts.
    for (int k = 1; k <= 6; ++k) {
        std::string chapter = Replace(scenario, "name = \"SCENARIO_1836\"",
                                      "name = \"TUTORIAL_CHAPTER" + std::to_string(k) + "\"");
        w.file("Tutorial\\Chapter" + std::to_string(k) + ".zug", chapter);
    }
    // Only the name and the tag change; all other statements, dates included, stay those of the
    // 1836 scenario. The new name is a key of the text table below.
    w.file("scenarios\\1837.zug",
           Replace(Replace(scenario, "name = \"SCENARIO_1836\"", "name = \"SCENARIO_1837\""),
                   "tag = \"1836\"", "tag = \"1837\""));
    // The saves carry only their headers: the set-up screen reads no more.
    const size_t open = scenario.find("header = {");
    // The header ends at the first closing brace that stands alone at the start of a line, which
    // relies on the braces nested inside it being indented. If open was not found, the search
    // starts past the end and fails too, so one check afterwards covers both.
    const size_t close = scenario.find("\n}\n", open);
    if (open == std::string::npos || close == std::string::npos) return;
    // The 3 takes in the newline, the brace and the newline that were matched, so the copied block
    // is complete and ends its last line.
    std::string header = scenario.substr(open, close + 3 - open);
    // The first nation's block gets the line of the player who played it.
    const size_t selectable = header.find("selectable = {");
    // "selectable = {" has 14 characters, and one more skips the space behind it, so the first
    // three-letter tag starts at 15. The test for npos is needed because adding 15 to it would
    // wrap round to a small, valid-looking position.
    const size_t firstTagAt = selectable == std::string::npos ? std::string::npos : selectable + 15;
    const std::string firstTag =
        firstTagAt == std::string::npos ? "" : header.substr(firstTagAt, 3);
    // Its country by the name the text database gives it.
    std::string countryName = firstTag;
    const std::string names = w.readBack("config/world_names.csv");
    // The newline and the semicolon tie the match to a whole tag at the start of a row, so the
    // same letters inside a name do not count. If no row matches, the tag itself serves as the
    // country's name.
    const size_t row = names.find("\n" + firstTag + ";");
    if (row != std::string::npos) {
        // Skips the newline, the tag and the semicolon: with the match at 10 and a tag of three
        // letters, the name starts at 15. It runs to the next semicolon, or to the end of the text
        // if there is none.
        const size_t from = row + 2 + firstTag.size();
        countryName = names.substr(from, names.find(';', from) - from);
    }
    // The player line becomes the first statement of the country's block. The search includes the
    // indentation of four spaces and the line end, so that it hits the block itself and not the
    // tag in the selectable list.
    std::string played = Replace(header, "    " + firstTag + " = {\n",
                                 "    " + firstTag + " = {\n        playername = \"" + countryName +
                                     " : Player\"\n");
    w.file("scenarios\\save games\\player campaign.zug", played);
    // Starts again from the plain header, so this save has no player line. The doubled escapes put
    // two backslashes into the written path where the file name itself has one.
    std::string withOptions = Replace(header, "    optionmode = 0\n",
                                      "    optionmode = 1\n    set_difficulty = 2\n    optionfile "
                                      "= \"scenarios\\\\save games\\\\player campaign.cfg\"\n");
    w.file("scenarios\\save games\\fixed options.zug", withOptions);
    // The options file it names: a whole options record (692 bytes, the
    // three header words, the message settings off) with difficulty 2.
    std::string record(692, '\0');
    // Writes an int as four bytes, lowest first, whatever the byte order of the machine running
    // the generator: 692 becomes B4 02 00 00. The caller must keep at + 4 within the record.
    const auto put = [&](size_t at, int v) {
        for (int b = 0; b < 4; ++b)
            record[at + static_cast<size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    put(0, 256);
    // This word repeats the length of the record, so the two must change together.
    put(4, 692);
    put(8, 154);
    const std::string player = "Player";
    // The count replaced equals the length of the name, so the record keeps its 692 bytes and the
    // offsets behind it do not move. The zero bytes that follow end the name.
    record.replace(478, player.size(), player);
    // Pairs of a byte offset and the value stored there as a four-byte word. Words not listed stay
    // zero from the record's construction.
    const int values[][2] = {{576, 2},   {580, 2},   {584, 4}, {588, 1},
                             {592, 100}, {596, 100}, {612, 1}};
    for (const auto& v : values)
        put(static_cast<size_t>(v[0]), v[1]);
    // The path must stay the one that the optionfile statement of the fixed options save names.
    w.file("scenarios\\save games\\player campaign.cfg", record, false);
}

void AddFrontEndTexts() {
    // Pairs of a key and its English text. The % placeholders must keep their number, order and
    // type when a text is reworded, and a literal percent sign is doubled, as in DOWNLOADPERC.
    // Leading and trailing spaces or missing sentence starts belong to fragments such as "Hosted
    // by " and must be kept.
    const char* texts[][2] = {
        {"FEMAINBTN_SINGLE", "Single player"},
        {"FEMAINBTN_MULTIPLAYER", "Multiplayer"},
        {"FEMAINBTN_CREDITS", "Credits"},
        {"FEMAINBTN_EXIT", "Exit"},
        {"FETUTORIAL_1", "Chapter 1: The map"},
        {"FETUTORIAL_2", "Chapter 2: The economy"},
        {"FETUTORIAL_3", "Chapter 3: Trade"},
        {"FETUTORIAL_4", "Chapter 4: Politics"},
        {"FETUTORIAL_5", "Chapter 5: The army"},
        {"FETUTORIAL_6", "Chapter 6: War"},
        {"FETUTORIAL_7", "Back"},
        {"FEBTN_OPTIONS", "Options"},
        {"FEBTN_START", "Start"},
        {"FEBTN_ACCEPT", "Accept"},
        {"FEBTN_BACK", "Back"},
        {"FEBTN_CANCEL", "Cancel"},
        {"FEOPT_OK", "OK"},
        {"FEOPT_HEADER", "Game options"},
        {"FEOPT_DIFFICULTY", "Difficulty"},
        {"FEOPT_AIAGGRE", "Aggressiveness"},
        {"FEOPT_GAMESPEED", "Game speed"},
        {"FEOPT_FOGOFWAR", "Fog of war"},
        {"FEOPT_AUTOSAVE", "Autosave"},
        {"FEOPT_COUNTERS", "Counters"},
        {"FEOPT_OFF", "Off"},
        {"FEOPT_ON", "On"},
        {"FE_DIFFI1", "Very hard"},
        {"FE_DIFFI2", "Hard"},
        {"FE_DIFFI3", "Normal"},
        {"FE_DIFFI4", "Easy"},
        {"FE_DIFFI5", "Very easy"},
        {"FEOPT_AI_LEVEL1", "Timid"},
        {"FEOPT_AI_LEVEL2", "Cautious"},
        {"FEOPT_AI_LEVEL3", "Normal"},
        {"FEOPT_AI_LEVEL4", "Bold"},
        {"FEOPT_AI_LEVEL5", "Reckless"},
        {"FEOPT_GAMESPEED2", "Slowest"},
        {"FEOPT_GAMESPEED3", "Slow"},
        {"FEOPT_GAMESPEED4", "Normal"},
        {"FEOPT_GAMESPEED5", "Fast"},
        {"FEOPT_GAMESPEED6", "Fastest"},
        {"FEOPT_AUTOSAVE1", "Never"},
        {"FEOPT_AUTOSAVE2", "Monthly"},
        {"FEOPT_AUTOSAVE3", "Every 3 months"},
        {"FEOPT_AUTOSAVE4", "Every 6 months"},
        {"FEOPT_AUTOSAVE5", "Yearly"},
        {"FESTR_SCENARIOS", "Scenarios"},
        {"FESTR_SAVEDGAMES", "Saved games"},
        {"FESTR_NOCOUNTRY", "No country chosen"},
        {"FESTR_CHANGECOUNTRY", "Choose a shield above"},
        {"FESTR_NOSCENARIO", "Choose a scenario or a saved game"},
        {"FESTR_STARTDATE", "Starts on %s"},
        // The loading overlay's steps while a game starts.
        {"INIT_PROVINCES", "Preparing the provinces"},
        {"INIT_SCENARIO", "Loading the scenario"},
        {"INIT_SCRIPT", "Starting the game"},
        {"FESTR_NOSELECTION", "No country"},
        {"FECLI_HOSTSET1", "%s is now "},
        {"FECLI_HOSTSET2", "%s"},
        {"WORLDEND", "The world in %d"},
        {"WORLDNAME", "%s in %d"},
        {"SCENARIO_1837", "The Grand Campaign"},
        {"TUTORIAL_CHAPTER1", "Tutorial 1"},
        {"TUTORIAL_CHAPTER2", "Tutorial 2"},
        {"TUTORIAL_CHAPTER3", "Tutorial 3"},
        {"TUTORIAL_CHAPTER4", "Tutorial 4"},
        {"TUTORIAL_CHAPTER5", "Tutorial 5"},
        {"TUTORIAL_CHAPTER6", "Tutorial 6"},
        {"CTYPE_GREATER", "Great power"},
        {"CTYPE_PRIMITIVE", "Primitive country"},
        {"CTYPE_SATELLITE", "Satellite"},
        {"CTYPE_DOMINION", "Dominion"},
        {"CTYPE_NORMAL", "Country"},
        {"COTIW_PRESTIGE", "Prestige"},
        {"COTIW_INDP", "Industry"},
        {"COTIW_MILP", "Military"},
        {"COIW_POP", "Population"},
        {"NP_PROVINCES", "Provinces:"},
        {"EYR_LITERACY", "Literacy"},
        {"FECONNBTN_IPX", "Local network"},
        {"FECONNBTN_MIRANET", "Online lobby"},
        {"FECONNBTN_TCPIP", "Join at an address"},
        {"FECONN_ENTERNAME", "Your name"},
        {"FETCPIPXBTN_HOST", "Host"},
        {"FETCPIPXBTN_JOIN", "Join"},
        {"FETCPIPX_CHOOSEGAME", "Games on the network"},
        {"FETCPIPX_IPADDRESS", "Address"},
        {"FETCP_FAIL", "No connection"},
        {"FETCP_FAILTEXT", "No game answered at %s."},
        {"MN_WRONG_VERSION", "The game there runs another version or other data."},
        {"BZIP_COMPRESSING_FILE_WAIT", "Packing the game file, please wait..."},
        {"BZIP_COMPRESSION_FAILED", "The game file could not be packed; it is sent as it is."},
        {"BZIP_DECOMPRESSION_FAILED", "The game file could not be unpacked."},
        {"BAN_HEADER", "Banned"},
        {"BAN_TEXT", "The host has banned you from this game."},
        {"DOWNLOADPERC", "Receiving the game file: %d%%"},
        {"FESTR_PLAYERS", "Players"},
        {"FESTR_WAITSCENARIO", "Waiting for the host to choose a game"},
        {"FEBTN_BAN", "Ban"},
        {"JOINMPGAME", "%s has joined the game."},
        {"LEFTMPGAME", "%s has left the game."},
        {"HOSTLEFT", "The host has left the game."},
        {"CLIENTLEFT", "%s (%s) has left the game."},
        {"MN_GAME_NAME", "Halbrent"},
        {"MN_NAME", "Online lobby"},
        {"MN_NO_CHANNEL", "- no channel -"},
        {"MN_NOT_CREATE_CONNECT_THREAD", "The lobby connection could not be started."},
        {"MN_NOT_CREATE_STATUS_THREAD", "The status display could not be started."},
        {"MN_NO_NAME_SERVER", "The lobby server does not answer."},
        {"MN_CHOOSE_CHANNEL", "Choose a channel."},
        {"MN_GETTING_CHANNEL_LIST", "Fetching the channels..."},
        {"MN_CHANGING_CHANNEL", "Changing the channel..."},
        {"MN_GAME_CHANNEL_FOUND", "Channel found."},
        {"MN_SERVER_TIMED_OUT", "The lobby server took too long to answer."},
        {"MN_CONNECTION_BROKE", "The connection to the lobby broke."},
        {"MN_GAME_NOT_FOUND", "The lobby does not know this game."},
        {"MN_CHANNEL_NOT_FOUND", "The lobby does not know this channel."},
        {"MN_NO_CONNECTION", "No connection to the lobby."},
        {"MN_ERROR_RPC_THREAD", "The channel connection could not be started."},
        {"MN_PLAYER_LOGGED_IN_TO_CHANNEL", "has entered the channel."},
        {"MN_USER_LEFT_CHANNEL", "has left the channel."},
        {"MN_GAME_EXISTS", "A game of that name is open already."},
        {"MN_GAME_LIMIT_REACHED", "No more games can be opened in this channel."},
        {"MN_GAME_OK", "Done."},
        {"MN_GAME_FULL", "The game is full."},
        {"MN_GAME_JOINED_FAILED_NOT_EXIST", "The game does not exist any more."},
        {"MN_GAME_LEAVE_HOST", "The host cannot leave the game."},
        {"MN_USER_EXISTS_CHANNEL", "Someone of your name is in this channel already."},
        {"MN_RPC_UPDATE_MESSAGE_GAME_LAUNCH", "A game has started, hosted at "},
        {"MN_RPC_UPDATE_MESSAGE_GAME_FORCE_LEAVE", "The host has closed the game."},
        {"MN_GAME_INFO_IP_ADDRESS", "Address: "},
        {"MN_VERSION", "Version: "},
        {"MN_GAME_INFO_HOSTED_BY", "Hosted by "},
        {"MN_GAME_INFO_PLAYERS", "Players:"},
        {"MN_HOST_GAME_NAME", "'s game"},
        {"MN_GAME_STARTED_WITH_NAME", "opened the game "},
        {"MIRANET_CHAT_HEADLINE", "Chat"},
        {"MIRANET_PLAYER_LIST_HEADLINE", "Players"},
        {"MIRANET_CURRENT_GAMES_HEADLINE", "Games"},
        {"MIRANET_GAME_INFO", "Game"},
    };
    for (const auto& t : texts)
        worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

// Neither call uses what the other produces, so their order is free. The games made from the
// scenario have a step of their own because they read back files that do not exist yet at this
// point.
HALBRENT_WORLDGEN_STEP(35, "front-end art", [](const worldgen::Writer& w) {
    WriteFrontEndArt(w);
    AddFrontEndTexts();
});
// After the texts (900), whose country names the player lines use.
HALBRENT_WORLDGEN_STEP(901, "front-end games", WriteFrontEndGames);

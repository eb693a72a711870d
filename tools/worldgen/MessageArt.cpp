// Texts and pictures of the game messages: the keys of every message kind
// (log line, box header and lines, buttons, settings description), the
// forms of address, the start box, the settings dialogs' labels, the log's
// toggle button, the settings icons, the event popup's pictures and buttons,
// and the event pictures with their palette.
#include <cstdio>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

#include "core/MessageKinds.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

// "CAPBUILDSFAC" reads "Capbuildsfac".
std::string Readable(const char* key) {
    std::string s(key);
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    return s;
}

std::string Frames(int frameWidth, int height, int frames, const std::vector<Rgb>& fills) {
    return TrueColourBitmap(frameWidth * frames, height, [&](int px, int y) {
        const int f = px / frameWidth, x = px % frameWidth;
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        return fills[static_cast<size_t>(f) % fills.size()];
    });
}

std::string Plain(int width, int height, Rgb fill, Rgb edge) {
    return TrueColourBitmap(width, height, [&](int x, int y) {
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return edge;
        return fill;
    });
}

// An arrow (left or right) on four button frames.
std::string ArrowButton(bool right) {
    const int fw = 24, h = 24;
    const Rgb bodies[4] = {{150, 120, 80}, {180, 150, 100}, {110, 90, 60}, {130, 130, 130}};
    return TrueColourBitmap(4 * fw, h, [&](int px, int y) {
        const int f = px / fw, x = px % fw;
        const int dx = right ? x - 6 : 17 - x;
        const int dy = y < h / 2 ? h / 2 - y : y - h / 2;
        if (dx >= 0 && dx < 12 && dy <= 11 - dx) return Rgb{40, 30, 20};
        if (x == 0 || y == 0 || x == fw - 1 || y == h - 1) return kKey;
        return bodies[f];
    });
}

// Event pictures: 8-bit, a landscape of bands through the events' palette.
std::vector<Rgb> EventPalette() {
    std::vector<Rgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = {40 + i * 3 / 4, 60 + i / 2, 90 + i * 2 / 3 > 255 ? 255 : 90 + i * 2 / 3};
    return table;
}

std::string EventPicture(int seed) {
    return IndexedBitmap(200, 96, EventPalette(), [seed](int x, int y) {
        const int horizon = 48 + ((x * (seed + 3) / 17) % 12);
        if (x == 0 || y == 0 || x == 199 || y == 95) return 0;
        return y < horizon ? 200 - y : 40 + (x * seed + y) % 60;
    });
}

void WriteMessages(const worldgen::Writer& w) {
    const std::string file = "newtext.csv";
    // Every kind: its log line takes one text (the caller's second), its box
    // the caller's texts in order. The checked formatter prints a code
    // without a text as it stands.
    for (const MessageKindInfo& info : MessageKindTable) {
        const std::string key = info.key;
        const std::string name = Readable(info.key);
        worldgen::addText(file, key + "_LOG", name + ": %s");
        worldgen::addText(file, key + "_HEADER", name);
        // The tutorial's box takes an empty text, then its title and its
        // description.
        const bool tutorial = key == "TUTORIAL";
        worldgen::addText(file, key + "_1", tutorial ? "%s%s" : "%s");
        worldgen::addText(file, key + "_2", "%s");
        worldgen::addText(file, key + "_3", "");
        worldgen::addText(file, key + "_BTN1", "OK");
        worldgen::addText(file, key + "_BTN2", info.style == 2 ? "Open" : "Go to");
        worldgen::addText(file, key + "_SETUP", "Messages of the kind " + name);
    }
    const char* forms[6] = {"Sir", "My lord", "Your Excellency", "Your Grace", "Your Highness", "Your Majesty"};
    for (int i = 0; i < 6; ++i) worldgen::addText(file, "MESS_MASTERCALL" + std::to_string(i + 1), forms[i]);
    const std::pair<const char*, const char*> texts[] = {
        {"STANDARDGAME_HEADER", "A new game"},
        {"STANDARDGAME_1", "Your country"},
        {"STANDARDGAME_2", "Lead your people through the century."},
        {"STANDARDGAME_3", "Good fortune"},
        {"STANDARDGAME_4", ""},
        {"SCENARIO_STANDSUP_INFO1", "The game ends on %s."},
        {"BOX_BUTTON", "Start"},
        {"NEWMON_BTN2", "Open"},
        {"EVENTWINDOW_GOTO", "Go to"},
        {"EVENTWINDOW_CLOSE", "Close"},
        {"EVENTBUTTON_INFO", "Choose how your country answers."},
        {"MESSAGE_HEADER", "Messages"},
        {"MESSAGE_HEADER_PROPERTIES", "Message settings"},
        {"DO_NOT_DISPLAY", "Do not show"},
        {"DISPLAY_IN_LOG", "Show in the log"},
        {"DISPLAY_TAB", "Show as a tab"},
        {"DISPLAY_IN_BOX", "Show in a box"},
        {"DISPLAY_PAUSE", "Show in a box and pause"},
        {"DEFAULT", "Default"},
        {"HEADER_MISSIONS_AND_MONARCHS", "Missions and monarchs"},
        {"HEADER_ECONOMICAL", "Economy"},
        {"HEADER_DIPLOMATIC", "Diplomacy"},
        {"HEADER_BATTLES_AND_MILITARY", "Battles and military"},
        // How well a diplomat's influence worked, in the message that tells.
        {"SUCC_HARDLY", "hardly"},
        {"SUCC_BARELY", "barely"},
        {"SUCC_OK", "fairly well"},
        {"SUCC_GOOD", "well"},
        {"SUCC_VGOOD", "very well"},
        {"SUCC_EXTREMELY", "extremely well"},
    };
    for (const auto& [key, text] : texts) worldgen::addText(file, key, text);

    // The log's toggle button: four frames (shown, hover, hidden, disabled).
    w.file("GFX\\interface\\Message_Ena_Disa.bmp",
           Frames(16, 16, 4, {{120, 160, 90}, {150, 190, 110}, {160, 80, 60}, {130, 130, 130}}), false);
    w.file("gfx\\settings\\bg_settings_listbox.bmp", Plain(300, 270, {60, 52, 48}, {116, 101, 94}), false);
    w.file("gfx\\settings\\msg_setting_log.bmp", Plain(14, 12, {208, 232, 248}, kOutline), false);
    w.file("gfx\\settings\\msg_setting_box.bmp", Plain(14, 12, {230, 200, 60}, kOutline), false);
    w.file("gfx\\settings\\msg_setting_pause.bmp", Plain(14, 12, {230, 30, 30}, kOutline), false);
    // The event popup.
    w.file("gfx\\interface\\bgbox_event.bmp", Plain(360, 330, {222, 204, 160}, {120, 90, 50}), false);
    w.file("gfx\\interface\\scroll_open.bmp", Plain(360, 330, {236, 222, 186}, {120, 90, 50}), false);
    w.file("gfx\\interface\\box_pagenumber.bmp", Plain(28, 24, {200, 180, 140}, kOutline), false);
    w.file("gfx\\interface\\btn_eventpage_right.bmp", ArrowButton(true), false);
    w.file("gfx\\interface\\btn_eventpage_left.bmp", ArrowButton(false), false);
    w.file("gfx\\interface\\btn_scroll.bmp", Frames(28, 60, 4, {{170, 130, 80}, {200, 160, 100}, {130, 100, 60},
                                                                {130, 130, 130}}),
           false);
    // Event pictures and their palette.
    w.file("gfx\\interface\\events\\default.bmp", EventPicture(1), false);
    const char* pictures[] = {"battle", "harvest", "revolution", "treaty"};
    int seed = 2;
    for (const char* p : pictures)
        w.file(std::string("gfx\\interface\\events\\") + p + ".bmp", EventPicture(seed++), false);
    w.file("gfx\\palette\\events_picture_palette.bmp",
           IndexedBitmap(16, 16, EventPalette(), [](int x, int y) { return y * 16 + x; }), false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(700, "messages", WriteMessages);

// What the game reads first at start-up: settings.cfg as the settings
// program writes it, music.ini, and config\text.csv with the interface
// texts that start-up itself asks for.
#include "WorldGen.h"

#include <string>

namespace {

// The lobby server the sample settings name (a local one: nothing leaves the machine).
constexpr const char* kLobbyHost = "localhost";

// Seven lines: the three list choices of the settings program (1024 x 768,
// music on, the first server), then the screen width and height, the music
// switch and the lobby host, each in double quotes.
std::string settingsCfg() {
    return std::string("0\n0\n0\n") + "\"SCREEN_SIZE_X 1024\"\n" + "\"SCREEN_SIZE_Y 768\"\n" +
           "\"MUSIC_ON\"\n" + "\"" + kLobbyHost + "\"\n";
}

// The settings program's lobby servers, one host a line: the local lobby
// first, then one under a name reserved for tests (it never resolves).
std::string netCfg() {
    return std::string(kLobbyHost) + "\nlobby.halbrent.test\n";
}

// The settings program's captions, one a line for the ids 101 to 108: the
// title, the three labels, the music list's first entry, OK, Cancel and the
// music list's second entry.
std::string settingsCaptions() {
    return "Halbrent Settings\nScreen Resolution\nMusic\nLobby Server\nMusic on\nOK\nCancel\n"
           "Music off\n";
}

// The game skips the first six characters of the second line and takes the
// rest as the music folder.
std::string musicIni() {
    return "[music]\ndir = music\n";
}

struct Text {
    const char* key;
    const char* english;
};

// Keys start-up and the date display look up. Every language column holds
// the English text.
const Text kTexts[] = {
    {"DATE", "M D, Y"},
    {"JANUARY", "January"},
    {"FEBRUARY", "February"},
    {"MARCH", "March"},
    {"APRIL", "April"},
    {"MAY", "May"},
    {"JUNE", "June"},
    {"JULY", "July"},
    {"AUGUST", "August"},
    {"SEPTEMBER", "September"},
    {"OCTOBER", "October"},
    {"NOVEMBER", "November"},
    {"DECEMBER", "December"},
    {"INIT_SOUND", "Starting the sound"},
    {"INIT_INTERFACE", "Preparing the interface"},
    {"INIT_GAMEMAP_SPRITES", "Loading the map"},
    {"INIT_GLOBALS", "Loading the world"},
    {"ERROR_SOUND_NAME", "No sound"},
    {"ERROR_SOUND_DESC", "No sound device could be opened.\\nThe game goes on without sound."},
    {"OK", "OK"},
    {"CANCEL", "Cancel"},
    {"YES", "Yes"},
    {"NO", "No"},
};

constexpr int kLanguages = 10;

// key;text0;...;text9; on each line, a comment line naming the columns
// first and "#EOF" last.
std::string textCsv() {
    std::string out = "#KEY";
    for (int i = 0; i < kLanguages; ++i)
        out += ";TEXT" + std::to_string(i);
    out += ";\n";
    for (const Text& t : kTexts) {
        out += t.key;
        for (int i = 0; i < kLanguages; ++i)
            out += std::string(";") + t.english;
        out += ";\n";
    }
    out += "#EOF;;;;;;;;;;;\n";
    return out;
}

} // namespace

HALBRENT_WORLDGEN_STEP(1, "start-up settings", [](const worldgen::Writer& w) {
    w.file("settings.cfg", settingsCfg());
    w.file("music.ini", musicIni());
    w.file("net.cfg", netCfg());
    w.file("language.txt", settingsCaptions());
});

HALBRENT_WORLDGEN_STEP(2, "interface texts",
                       [](const worldgen::Writer& w) { w.file("config\\text.csv", textCsv()); });

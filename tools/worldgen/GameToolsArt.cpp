// Placeholder art and texts of the game screen's tools: the options menu's
// background, the go-to box's panel, the pause and hint texts, the options
// dialog's captions, the quit questions, the end screen's, the overview's and
// the lag dialog's texts, the overview's ribbon, and the folders
// that the save and export dialogs open.
#include <cstdlib>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Builds the placeholder pictures and English texts for the game screen's dialogs and hands them
// to the generator in one step. Panel and Ribbon describe a picture as a function from a pixel
// position to a colour, and TrueColourBitmap turns that function into the bytes of a bitmap.
// WriteGameToolsArt passes those bytes to the writer under their game paths, then adds the
// captions and the hints to newtext.csv. Nothing here reads the seed or draws a random number, so
// the content is fixed by the constants and tables below.
constexpr Rgb kOutline{40, 32, 28};
constexpr Rgb kFill{74, 62, 56};
constexpr Rgb kInner{96, 82, 74};
// Pure green marks the cut-away pixels of Ribbon; Panel never returns it, so a panel is filled to
// its corners.
constexpr Rgb kKey{0, 255, 0};

// A framed panel with a lighter inner field.
std::string Panel(int width, int height) {
    return TrueColourBitmap(width, height, [=](int x, int y) {
        // The frame is two pixels thick and is tested first, so it wins over both fields.
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return kOutline;
        // For the 360 x 440 menu background this covers x 41 to 319 and y 61 to 419. At a height
        // of 64 no y is both above 60 and below 44, so the go-to panel is frame and plain fill.
        if (x > 40 && x < width - 40 && y > 60 && y < height - 20) return kInner;
        return kFill;
    });
}

// A ribbon with forked ends on the colour key.
std::string Ribbon(int width, int height) {
    return TrueColourBitmap(width, height, [=](int x, int y) {
        // Distance from the middle row, which sets how deep the notch is. At height 20, row 10
        // gives 0 and loses ten pixels at either end, while row 0 gives 10 and loses none.
        const int fork = std::abs(y - height / 2);
        // This test precedes the outline, so the notch also cuts into the two outlined rows at the
        // top and bottom.
        if (x < height / 2 - fork || x >= width - height / 2 + fork) return kKey;
        if (y < 2 || y >= height - 2) return kOutline;
        return Rgb{150, 28, 24};
    });
}

void WriteGameToolsArt(const worldgen::Writer& w) {
    // The pictures pass false as the third argument and the text file below omits it, the same
    // split as in the map step.
    w.file("gfx\\settings\\setupscreen_bg.bmp", Panel(360, 440), false);
    w.file("gfx\\interface\\searchpanel.bmp", Panel(600, 64), false);
    // The ribbon under the overview's two shields.
    w.file("gfx\\map\\shields\\shield_flarp_mon.bmp", Ribbon(56, 20), false);
    // The dialogs' folders exist before the first save or export.
    w.file("scenarios\\exported games\\readme.txt", "Exported games are written here.\n");

    // Each row is a key and its text. The %d, %s and %t marks are passed on unchanged, so a
    // reworded text should keep the marks it has now.
    const char* texts[][2] = {
        {"OPTBTN_SAVE", "Save game"},
        {"OPTBTN_EXPORT", "Export game"},
        {"OPTBTN_OPTIONS", "Options"},
        {"OPTBTN_HINTS", "Hints"},
        {"OPTBTN_QUIT", "Quit"},
        {"OPTBTN_BACK", "Back"},
        {"OPTHEADER", "Menu"},
        {"OPTIONHEADER", "Options"},
        {"FEOPT_GAMESPEED0", "Slowest of all"},
        {"FEOPT_GAMESPEED1", "Very slow"},
        {"FEOPT_GAMESPEED7", "Fastest of all"},
        {"OPTION_SFXVOLUME", "Effects volume"},
        {"OPTION_MUSICVOLUME", "Music volume"},
        {"INGAME_MESSAGES", "Message settings"},
        {"SAVEGAME", "Save game"},
        {"EXPORT", "Export game"},
        {"QUIT_HEADER", "Quit"},
        {"QUIT_1", "Do you want to leave the game?"},
        {"QUIT_BTN1", "Quit"},
        {"QUIT_BTN2", "Stay"},
        {"QUITHOST_HEADER", "Quit"},
        {"QUITHOST_1", "You host this game: leaving ends it for every player."},
        {"QUITHOST_BTN1", "Quit"},
        {"QUITHOST_BTN2", "Stay"},
        {"QUITCLIENT_HEADER", "Quit"},
        {"QUITCLIENT_1", "Do you want to leave the game of the host?"},
        {"QUITCLIENT_BTN1", "Quit"},
        {"QUITCLIENT_BTN2", "Stay"},
        {"HINT_HEADER", "Hint %d"},
        {"HINT_SHOWHINTS", "Show hints at start"},
        {"HINT_BTN_PREVIOUS", "Previous"},
        {"HINT_BTN_NEXT", "Next"},
        {"HINT_BTN_CLOSE", "Close"},
        {"GOTOBOX", "Go to a province number, a province or a country"},
        {"GOTOBOX_FAIL", "Nothing of that name was found"},
        {"PAUSE", "PAUSED"},
        {"NOPAUSE", "Pause not available"},
        {"PAUSEREMOVAL", "The pause can be lifted in %d"},
        {"PAUSETIMEOUT", "The game pauses in %d"},
        {"GAME_END_QUIT", "You left the game."},
        {"GAME_END_ELIMINATED", "Your country is no more."},
        {"END_GOOD_HEADER", "Victory"},
        {"END_GOOD_1", "Your side has prevailed, %t."},
        {"END_GOOD_2", "The century is yours"},
        {"END_BAD_HEADER", "Defeat"},
        {"END_BAD_1", "Another power leads the world, %t."},
        {"END_BAD_2", "The century belongs to others"},
        {"END_BUTTON", "End game"},
        {"STANDARDGAME_INFO_HEADER", "Overview"},
        {"STANDARDGAME_INFO_1", "Lead your country to the top of the world."},
        {"STANDARDGAME_INFO_2", "Score comes from industry, might and prestige."},
        {"STANDARDGAME_INFO_3", "The leading powers"},
        {"STANDARDGAME_INFO_4", "Click a shield to see the country's capital."},
        {"STANDARDGAME_INFO_5", "The game ends on %s."},
        {"RESUME_BUTTON", "Resume"},
        {"PLAYERLAG_HEADER", "Waiting for players"},
        {"HOST_DROP_MSG_CLIENT_HEADER", "Connection lost"},
        {"HOST_DROP_MSG_CLIENT_1", "This machine has lost its connection to the game."},
        {"HOST_DROP_MSG_CLIENT_BTN1", "Leave"},
        {"HOST_DROP_MSG_CLIENT_BTN2", "Wait"},
        {"BTN_DROPCONT", "Drop and continue"},
        {"BTN_SAVEQUIT", "Save and quit"},
        {"CHAT_ALL", "All"},
        {"CHAT_NONE", "None"},
        {"CHAT_ALLIES", "Allies"},
        {"CHAT_ENEMY", "Enemies"},
        {"CHAT_NEIGHBOR", "Neighbours"},
        {"LANGUAGE", "English"},
    };
    // The loop takes its length from the table, so a new row needs no count changed elsewhere.
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
    // The size is tied to the loop below: with fewer than twelve texts the remaining pointers
    // would be null, and a thirteenth would not compile.
    const char* hints[12] = {
        "Click a province to see what it holds.",
        "Drag a box around units to select them.",
        "Right-click a province to send the selected units there.",
        "The top bar shows your money, manpower and leadership.",
        "Press F1 for an overview of the world.",
        "The map modes show politics, terrain, trade and more.",
        "Factories turn raw goods into finished goods.",
        "Research opens new units, factories and reforms.",
        "Alliances bind other countries to your wars.",
        "Keep your population content or it will revolt.",
        "Press the key left of 1 to go to a province or country.",
        "Your game is saved every month if you wish it.",
    };
    // Keys count from 1 while the array counts from 0, so hints[0] becomes HINT_1 and hints[11]
    // becomes HINT_12.
    for (int i = 0; i < 12; ++i) worldgen::addText("newtext.csv", "HINT_" + std::to_string(i + 1), hints[i]);
}

} // namespace

// Registers the function under a number and a label instead of calling it. The number need not be
// unique: the map step and the interface pictures both use 30.
HALBRENT_WORLDGEN_STEP(37, "game screen tools art", WriteGameToolsArt);

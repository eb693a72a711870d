// Placeholder art of the second set of controls: the drop-down buttons in
// their normal and dark forms, the slider caps, the production slider's
// arrows, knob and bar, the save dialog's button and the settings' radio
// button; the texts these controls show; and a save-game folder with saves
// and a sub-folder for the save and load dialog.
#include <algorithm>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

Rgb Scale(Rgb c, int percent) {
    return {std::min(c.r * percent / 100, 255), std::min(c.g * percent / 100, 255),
            std::min(c.b * percent / 100, 255)};
}

// Four frames (normal, hover, pressed, disabled) of a bevelled body in the
// base colour with a dark mark where mark(x, y, w, h) says so.
template <class Mark> std::string FourFrames(int frameWidth, int height, Rgb base, Mark mark) {
    return TrueColourBitmap(4 * frameWidth, height, [&](int px, int y) {
        const int frame = px / frameWidth, x = px % frameWidth;
        const Rgb body = frame == 3 ? Rgb{140, 140, 140} : base;
        const int light = frame == 1 ? 125 : frame == 2 ? 75 : 100;
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        const bool raised = frame != 2;
        if (x == 1 || y == 1) return Scale(body, raised ? 150 * light / 100 : 60);
        if (x == frameWidth - 2 || y == height - 2) return Scale(body, raised ? 60 : 150 * light / 100);
        if (mark(x, y, frameWidth, height)) return frame == 3 ? Rgb{90, 90, 90} : kOutline;
        return Scale(body, light);
    });
}

bool DownTriangle(int x, int y, int w, int h) {
    const int cx = w / 2, top = h / 3, bottom = h * 2 / 3;
    return y >= top && y <= bottom && x - cx <= bottom - y && cx - x <= bottom - y;
}

bool Minus(int x, int y, int w, int h) {
    return x >= 3 && x < w - 3 && (y == h / 2 || y == h / 2 - 1);
}

bool Plus(int x, int y, int w, int h) {
    return Minus(x, y, w, h) || (y >= 3 && y < h - 3 && (x == w / 2 || x == w / 2 - 1));
}

bool Nothing(int, int, int, int) { return false; }

// A round radio button: a ring, filled in the pressed frame.
std::string RadioButton() {
    const int size = 16;
    return TrueColourBitmap(4 * size, size, [&](int px, int y) {
        const int frame = px / size, x = px % size;
        const int dx = 2 * x - (size - 1), dy = 2 * y - (size - 1);
        const int d2 = dx * dx + dy * dy;
        if (d2 > (size - 1) * (size - 1)) return kKey;
        if (d2 > (size - 4) * (size - 4)) return frame == 3 ? Rgb{120, 120, 120} : Rgb{208, 232, 248};
        if (frame == 2 && d2 < (size - 8) * (size - 8)) return Rgb{255, 255, 255};
        return frame == 1 ? Rgb{90, 80, 72} : Rgb{50, 42, 36};
    });
}

// A slider cap: a narrow bar with a notch.
std::string Cap(Rgb colour) {
    return TrueColourBitmap(6, 16, [&](int x, int y) {
        if (x == 0 || x == 5) return kKey;
        return y == 0 || y == 15 ? kOutline : colour;
    });
}

// The production slider's bar: a groove across the image.
std::string SliderBar() {
    return TrueColourBitmap(120, 12, [](int x, int y) {
        if (y < 3 || y > 8) return kKey;
        if (y == 3 || y == 8 || x == 0 || x == 119) return kOutline;
        return Rgb{116, 101, 94};
    });
}

void WriteSaveFolder(const worldgen::Writer& w) {
    // Saves are small scenario texts; the dialog only lists them.
    const std::string save = "header = { tag = \"save\" saved = yes }\n";
    w.file("scenarios\\save games\\autumn campaign.zug", save);
    w.file("scenarios\\save games\\first war.zug", save);
    w.file("scenarios\\save games\\first war.zug.cfg", std::string(), false);
    w.file("scenarios\\save games\\notes.txt", "not a save\n");
    w.file("scenarios\\save games\\older\\spring.zug", save);
    w.file("scenarios\\save games\\.hidden\\secret.zug", save);
}

void WriteControlArt(const worldgen::Writer& w) {
    const Rgb gold{205, 151, 73}, dark{60, 52, 20};
    w.file("gfx\\interface\\btn_dropdown.bmp", FourFrames(18, 16, gold, DownTriangle), false);
    w.file("gfx\\interface\\btn_dropdown_dark.bmp", FourFrames(18, 16, dark, DownTriangle), false);
    w.file("gfx\\interface\\mincap.bmp", Cap({60, 160, 60}), false);
    w.file("gfx\\interface\\maxcap.bmp", Cap({190, 60, 50}), false);
    w.file("gfx\\interface\\btn_saveload.bmp", FourFrames(110, 36, {116, 101, 94}, Nothing), false);
    // One file serves both spellings: the game's paths resolve letter case.
    w.file("gfx\\interface\\button area\\btn_minus_small.bmp", FourFrames(14, 14, gold, Minus), false);
    w.file("gfx\\interface\\button area\\btn_plus_small.bmp", FourFrames(14, 14, gold, Plus), false);
    w.file("gfx\\interface\\button area\\btn_slider.bmp", FourFrames(10, 18, gold, Nothing), false);
    w.file("gfx\\interface\\sprite_slider.bmp", SliderBar(), false);
    w.file("gfx\\settings\\btn_radio.bmp", RadioButton(), false);
    worldgen::addText("newtext.csv", "DROPDOWN_NO_SELECTION", "Nothing selected");
    WriteSaveFolder(w);
}

} // namespace

HALBRENT_WORLDGEN_STEP(33, "control art", WriteControlArt);


// Placeholder art and data of the game screen: the three pictures of the
// left interface column (also every window's background), the top bar with
// its six icons, the alert strip, the selection markers, the window history
// header, the map sprites of unit lists, the goods strips, the pictures the
// window base draws, the button bar file "db\buttons.txt" with the images
// of its buttons, and the texts the screen shows.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Background colour of the keyed pictures: entry 0 of each FramePalette table, the corners of
// dot_red.bmp and the inside of color.bmp. No drawn part may have exactly this value, or it could
// not be told from the background; Wheel keeps clear of it.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};
constexpr Rgb kPanel{116, 101, 94};
constexpr Rgb kPanelDark{74, 62, 56};
constexpr Rgb kGold{205, 151, 73};

// Integer percentages, rounded down, with each channel capped at 255 because values above 100
// brighten. kGold at 150 gives 307, 226 and 109, stored as 255, 226 and 109.
Rgb Scale(Rgb c, int percent) {
    return {std::min(c.r * percent / 100, 255), std::min(c.g * percent / 100, 255),
            std::min(c.b * percent / 100, 255)};
}

// The colour of frame f out of n, around the colour wheel.
Rgb Wheel(int f, int n) {
    // The wheel has six segments of 256 steps, 1536 in all. Frame 2 of 7 gives h = 438, so segment
    // 1 with x = 182 and the colour {73, 255, 40}. The max avoids a division by zero when n is 0,
    // and the remainder wraps a frame number at or past n back to the start.
    const int h = (f * 1536 / std::max(n, 1)) % 1536, x = h % 256;
    // For f from 0 up, h / 256 lies between 0 and 5, so the default is the sixth segment. The
    // floor of 40 in the green segments keeps a frame colour from ever equalling kKey.
    switch (h / 256) {
    case 0: return {255, x, 0};
    case 1: return {255 - x, 255, 40};
    case 2: return {40, 255, x};
    case 3: return {40, 255 - x, 255};
    case 4: return {x, 40, 255};
    default: return {255, 40, 255 - x};
    }
}

// A strip of n framed squares, each with a mark drawn by mark(frame, x, y,
// w, h) (true: the mark colour of the frame).
template <class Mark> std::string Strip(int frameWidth, int height, int frames, Rgb body, Mark mark) {
    // The frames lie side by side in one picture, so the column splits into a frame number and a
    // position within that frame. The mark receives only the local position and needs no knowledge
    // of where its frame starts.
    return TrueColourBitmap(frameWidth * frames, height, [&](int px, int y) {
        const int f = px / frameWidth, x = px % frameWidth;
        // The border is tested before the mark, so a shape that reaches the frame's edge, as Cross
        // does, cannot break the outline.
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        if (mark(f, x, y, frameWidth, height)) return Wheel(f, frames);
        return body;
    });
}

// Four frames (normal, hover, pressed, disabled) of a bevelled button.
template <class Mark> std::string FourFrames(int frameWidth, int height, Rgb base, Mark mark) {
    return TrueColourBitmap(4 * frameWidth, height, [&](int px, int y) {
        const int frame = px / frameWidth, x = px % frameWidth;
        // The disabled frame swaps the base colour for grey, whatever the button's own colour is;
        // its mark turns to a darker grey below.
        const Rgb body = frame == 3 ? Rgb{140, 140, 140} : base;
        // Brightness in percent: 125 for hover, 75 for pressed, 100 for normal and disabled.
        const int light = frame == 1 ? 125 : frame == 2 ? 75 : 100;
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        const bool raised = frame != 2;
        // The bevel makes a button look raised by a light top and left edge and a dark bottom and
        // right one; the pressed frame swaps the two. Only the light edge follows the frame's
        // brightness: 187 percent when hovered, and 112 percent, now at the bottom right, when
        // pressed. The dark edge stays at 60.
        if (x == 1 || y == 1) return Scale(body, raised ? 150 * light / 100 : 60);
        if (x == frameWidth - 2 || y == height - 2) return Scale(body, raised ? 60 : 150 * light / 100);
        // Reached only inside the outline and the bevel, so a mark covers at most the inner area,
        // from 2 to the size minus 3 in each direction.
        if (mark(x, y, frameWidth, height)) return frame == 3 ? Rgb{90, 90, 90} : kOutline;
        return Scale(body, light);
    });
}

// Coordinates are doubled so that the centre of an even-sized frame, which falls between two
// pixels, stays a whole number. r is doubled too, which leaves a margin of about three pixels: in
// a 12 x 12 frame r is 6 and the middle rows are filled from x = 3 to 8. Frames must be larger
// than 6 pixels both ways, since r is squared and its sign would be lost.
bool Disc(int x, int y, int w, int h) {
    const int dx = 2 * x - (w - 1), dy = 2 * y - (h - 1), r = std::min(w, h) - 6;
    return dx * dx + dy * dy < r * r;
}
// Two bars three pixels thick that run the whole width and height; the callers' border tests cut
// off the ends.
bool Cross(int x, int y, int w, int h) { return std::abs(x - w / 2) <= 1 || std::abs(y - h / 2) <= 1; }
bool Bar(int x, int y, int w, int h) { return y == h / 2 && x > 2 && x < w - 3; }
bool RightArrow(int x, int y, int w, int h) {
    // The arrow is widest at its left edge, x = w / 3, and loses one pixel above and below per
    // column until it ends in a point at 2 * w / 3. At 14 x 14 it runs from x = 4, five pixels
    // either side of the middle row, to the single pixel at x = 9.
    const int cy = h / 2;
    return x >= w / 3 && x <= 2 * w / 3 && std::abs(y - cy) <= (2 * w / 3 - x);
}
// Mirrors the column and reuses RightArrow, so the two shapes stay exact reflections. At width 14
// the point lands on x = 4 and the wide edge on x = 9.
bool LeftArrow(int x, int y, int w, int h) { return RightArrow(w - 1 - x, y, w, h); }
bool Nothing(int, int, int, int) { return false; }

// The side frames of the 768-high layout: top 40, middle 616, bottom 112
// (the minimap at (36, 666), the map-mode buttons at x 8 from y 666, the
// bar buttons along y 742).
constexpr int kTopHeight = 40, kMiddleHeight = 616, kBottomHeight = 112;

std::string SideFrame(int height, bool bottom) {
    return TrueColourBitmap(244, height, [&](int x, int y) {
        if (x == 243) return kOutline;
        if (bottom) {
            // Turns the picture's own row into a row of the whole column, where the bottom picture
            // starts at 40 + 616 = 656. The limits below can then be given in screen rows; a
            // change of kTopHeight or kMiddleHeight moves what they cover.
            const int sy = y + kTopHeight + kMiddleHeight;
            if (x >= 34 && x < 236 && sy >= 664 && sy < 744) return kPanelDark; // the minimap's bed
            // The minimap's bed ends at row 743 and is tested first, so it keeps its colour where
            // it overlaps this darker band from row 740 on.
            if (sy >= 740) return Scale(kPanel, 80);
        }
        // The parity of the two cell numbers gives a chequered pattern of 8 x 8 squares in two
        // close shades.
        return ((x / 8 + y / 8) & 1) ? kPanel : Scale(kPanel, 92);
    });
}

std::string TopBar() {
    return TrueColourBitmap(780, 50, [](int x, int y) {
        // Tested before the date panel, so the four-row lower edge runs unbroken across the whole
        // bar.
        if (y >= 46) return kOutline;
        if (x >= 330 && x < 450) return kPanelDark; // behind the date
        // Only x counts here, which gives upright stripes six pixels wide.
        return ((x / 6) & 1) ? kPanel : Scale(kPanel, 95);
    });
}

// An 8-bit picture through a palette of wheel colours (index i = frame).
std::vector<Rgb> FramePalette(int frames) {
    // Layout shared with IndexedStrip and Rings: 0 is the background, 1 the outline, f + 2 the
    // colour of frame f and 255 white. Entries not assigned stay black.
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    table[0] = kKey;
    table[1] = kOutline;
    // The limit of 250 frames ends the frame colours at index 251, short of the white entry at
    // 255.
    for (int f = 0; f < frames && f < 250; ++f) table[static_cast<size_t>(f) + 2] = Wheel(f, frames);
    table[255] = {255, 255, 255};
    return table;
}

std::string IndexedStrip(int frameWidth, int height, int frames) {
    // The callback returns palette indices, not colours, and the table must be built for the same
    // number of frames, because Wheel spreads its colours over that number.
    return IndexedBitmap(frameWidth * frames, height, FramePalette(frames), [&](int px, int y) {
        const int f = px / frameWidth, x = px % frameWidth;
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return 1;
        // Frame f uses entry f + 2, past the background and the outline: the last of 49 frames is
        // drawn with index 50. Pixels outside the disc get the background.
        return Disc(x, y, frameWidth, height) ? f + 2 : 0;
    });
}

// A ring marker: a circle line whose radius grows with the frame.
std::string Rings(int size, int frames) {
    return IndexedBitmap(size * frames, size, FramePalette(frames), [&](int px, int y) {
        const int f = px / size, x = px % size;
        const int dx = 2 * x - (size - 1), dy = 2 * y - (size - 1);
        // Doubled units, as in Disc. The radius repeats every three frames: at size 40, r is 36,
        // 34 and 32, or 18, 17 and 16 pixels, and frame 3 is like frame 0 again. The outer circle
        // stays inside the frame.
        const int r = size - 4 - (f % 3) * 2, d2 = dx * dx + dy * dy;
        // The band is 3 doubled units wide, about one and a half pixels. It uses the white entry,
        // so the rings look the same whatever number of frames the palette was built for.
        return d2 <= r * r && d2 >= (r - 3) * (r - 3) ? 255 : 0;
    });
}

// One pass over the table does three things for each button: it writes the image, appends the
// block to the text of buttons.txt, and adds the texts that block names. All three come from the
// same row, so names cannot drift apart.
void WriteButtons(const worldgen::Writer& w) {
    const std::string area = "gfx\\interface\\button area\\";
    struct SButton {
        // Becomes the block's key in the file and also selects the image: "generic" writes none,
        // "lighted" a single frame in the buildings folder, and other kinds four frames in the
        // button area folder.
        const char* kind;
        const char* name;
        // An image file name, except for the "generic" kind, where it is the key of the caption
        // text and the width and height are not used.
        const char* image;
        int width, height;
        const char* shortcut;
        const char* up; // names raised when it is pressed
    };
    // Each of the five map-mode buttons carries the full list, its own name included, so one
    // string serves all of them.
    const char* modes = "BUTTON_MAPMODE_POLITICAL BUTTON_MAPMODE_NORMAL BUTTON_MAPMODE_D BUTTON_MAPMODE_E BUTTON_MAPMODE_F";
    const SButton buttons[] = {
        {"press", "BUTTON_STATES", "btn_states.bmp", 56, 22, "s", nullptr},
        {"press", "BUTTON_COUNTRY", "btn_country.bmp", 56, 22, "c", nullptr},
        {"press", "BUTTON_MILITARY", "btn_military.bmp", 56, 22, "m", nullptr},
        {"press", "BUTTON_ZOOM_IN", "btn_zoomin.bmp", 46, 24, "+", nullptr},
        {"press", "BUTTON_ZOOM_OUT", "btn_zoomout.bmp", 46, 24, "-", nullptr},
        {"press", "BUTTON_SPLIT_ARMY", "btn_split.bmp", 40, 24, nullptr, nullptr},
        {"hold", "BUTTON_CREATE_UNIT", "btn_create.bmp", 40, 24, nullptr, nullptr},
        {"press", "BUTTON_REORGANISE_ARMY", "btn_reorganise.bmp", 40, 24, "r", nullptr},
        {"press", "BUTTON_DISBAND_ARMY", "btn_disband.bmp", 40, 24, "del", nullptr},
        {"press", "BUTTON_MERGE", "btn_merge.bmp", 40, 24, "g", nullptr},
        {"generic", "BUTTON_UNLOAD_ARMY", "BUTTON_UNLOAD_ARMY_CAPTION", 0, 0, "u", nullptr},
        {"lighted", "BUTTON_BUILD_ARMY", "build_army.bmp", 40, 40, nullptr, nullptr},
        {"lighted", "BUTTON_BUILD_NAVY", "build_navy.bmp", 40, 40, nullptr, nullptr},
        {"press", "BUTTON_SAVE_GAME", "btn_save.bmp", 46, 24, nullptr, nullptr},
        {"press", "BUTTON_LOAD_GAME", "btn_load.bmp", 46, 24, nullptr, nullptr},
        {"press", "BUTTON_GAME_SETTING", "btn_options.bmp", 56, 24, "esc", nullptr},
        {"press", "BUTTON_EXIT_TARVIS", "btn_exit.bmp", 46, 24, nullptr, nullptr},
        {"press", "BUTTON_VIEW_STATISTICS", "btn_statistics.bmp", 56, 24, "f9", nullptr},
        {"press", "BUTTON_MAPMODE_POLITICAL", "btn_mode_political.bmp", 24, 15, "f2", modes},
        {"press", "BUTTON_MAPMODE_NORMAL", "btn_mode_normal.bmp", 24, 15, "f1", modes},
        {"press", "BUTTON_MAPMODE_D", "btn_mode_d.bmp", 24, 15, "f3", modes},
        {"press", "BUTTON_MAPMODE_E", "btn_mode_e.bmp", 24, 15, "f4", modes},
        {"press", "BUTTON_MAPMODE_F", "btn_mode_f.bmp", 24, 15, "f5", modes},
        {"press", "BUTTON_QUICK_SAVE", "btn_quicksave.bmp", 46, 24, "f6", nullptr},
        {"press", "BUTTON_QUICK_LOAD", "btn_quickload.bmp", 46, 24, "f7", nullptr},
        {"press", "BUTTON_PAUSE", "btn_pause.bmp", 30, 30, nullptr, nullptr},
    };
    std::string file = "# The game screen's buttons: kind = { id, images, shortcut, captions, up list }.\n";
    for (const SButton& b : buttons) {
        const std::string name = b.name;
        file += std::string(b.kind) + " = {\n    id = " + name + "\n";
        if (std::string(b.kind) == "generic") {
            file += "    bitmap = " + std::string(b.image) + "\n";
        } else {
            const bool lighted = std::string(b.kind) == "lighted";
            const std::string folder = lighted ? "gfx\\interface\\piw\\buildings\\" : area;
            // The row number comes from the element's address, so the loop must take b by
            // reference; a copy would not lie inside the array.
            const int index = static_cast<int>(&b - buttons);
            // The mark depends on the row's position, so a row inserted or moved changes the
            // pictures of those after it. BUTTON_ZOOM_IN in row 3 gets the arrow, BUTTON_ZOOM_OUT
            // in row 4 starts again with the disc. The generic row draws nothing but still counts.
            const auto mark = index % 4 == 0 ? Disc : index % 4 == 1 ? Cross : index % 4 == 2 ? Bar : RightArrow;
            if (lighted)
                w.file(folder + b.image, Strip(b.width, b.height, 1, kGold, [&](int, int x, int y, int fw, int fh) {
                           return mark(x, y, fw, fh);
                       }),
                       false);
            else
                w.file(folder + b.image, FourFrames(b.width, b.height, kGold, mark), false);
            // The file holds the bare image name; the folder was only needed to write the picture.
            file += "    background = " + std::string(b.image) + "\n";
            file += "    bitmap = btn_shadow.bmp\n";
        }
        // A null shortcut leaves the line out, and the test must come first because a std::string
        // may not be built from a null pointer.
        if (b.shortcut) file += "    shortcut = " + std::string(b.shortcut) + "\n";
        file += "    upper = " + name + "_UP\n    lower = " + name + "_LOW\n";
        // These two keys must match the names in the upper and lower lines just written.
        worldgen::addText("newtext.csv", name + "_UP", "Button %d");
        worldgen::addText("newtext.csv", name + "_LOW", "");
        if (b.up) file += "    up = { " + std::string(b.up) + " }\n";
        file += "    generic = no\n}\n";
    }
    // The key is the one the generic row holds in its image field.
    worldgen::addText("newtext.csv", "BUTTON_UNLOAD_ARMY_CAPTION", "Unload");
    // Written after the loop, once every block has been appended.
    w.file("db\\buttons.txt", file);
    // The background shown behind every bar button, and the generic one.
    w.file(area + "btn_shadow.bmp", TrueColourBitmap(8, 8, [](int, int) { return kKey; }), false);
    // 59 and 23 are the last column and row of the 60 x 24 picture and must change with its size.
    w.file(area + "empty.bmp", TrueColourBitmap(60, 24, [](int x, int y) {
               return x == 0 || y == 0 || x == 59 || y == 23 ? kOutline : kKey;
           }),
           false);
}

// Writes the pictures first, then the buttons through WriteButtons, then the remaining texts, all
// through the one writer handed in.
void WriteScreenArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    w.file(gi + "top.bmp", SideFrame(kTopHeight, false), false);
    w.file(gi + "middle.bmp", SideFrame(kMiddleHeight, false), false);
    w.file(gi + "bottom.bmp", SideFrame(kBottomHeight, true), false);
    w.file(gi + "topbar.bmp", TopBar(), false);
    const char* icons[6] = {"dip", "leadership_icon", "manpower_icon", "cash_icon", "research_icon", "prestige_icon"};
    // Even icons get a cross and odd ones a disc. Each is a strip of one frame, so the mark is
    // always Wheel's first colour, pure red.
    for (int i = 0; i < 6; ++i)
        w.file(gi + icons[i] + ".bmp", Strip(22, 20, 1, kPanelDark, [i](int, int x, int y, int fw, int fh) {
                   return i % 2 ? Disc(x, y, fw, fh) : Cross(x, y, fw, fh);
               }),
               false);
    // The alert icons: six 36 x 36 frames.
    w.file(gi + "strip.bmp", Strip(36, 36, 6, {150, 30, 30}, [](int, int x, int y, int fw, int fh) {
               return Disc(x, y, fw, fh);
           }),
           false);
    w.file(gi + "select_new.bmp", Rings(40, 11), false);
    // A picture of the palette itself: y * 16 + x puts each of the 256 entries in one pixel, row
    // by row. The 11 must equal the frame count of select_new.bmp, or the frame colours would
    // differ from that picture's own table.
    w.file("gfx\\palette\\select_new.bmp", IndexedBitmap(16, 16, FramePalette(11), [](int x, int y) { return y * 16 + x; }),
           false);
    w.file(gi + "select_counter.bmp", Rings(48, 14), false);
    w.file(gi + "header.bmp", FourFrames(232, 18, kPanelDark, Nothing), false);
    w.file(gi + "statusbarselect.bmp", IndexedStrip(16, 16, 9), false);
    w.file(gi + "loaded_inf.bmp", Strip(12, 12, 1, kGold, [](int, int x, int y, int fw, int fh) {
               return Cross(x, y, fw, fh);
           }),
           false);
    // The goods: 49 frames, drawn through their palette.
    w.file(gi + "small_resources.bmp", IndexedStrip(16, 16, 49), false);
    w.file(gi + "big_resources.bmp", IndexedStrip(24, 24, 49), false);
    w.file(gi + "eyr\\eyr_small_resources.bmp", IndexedStrip(14, 14, 49), false);
    // Built for 49 frames like the goods strips above, so that an index stands for the same colour
    // in both.
    w.file("gfx\\palette\\small_resources_palette.bmp",
           IndexedBitmap(16, 16, FramePalette(49), [](int x, int y) { return y * 16 + x; }), false);
    w.file(gi + "eyr\\small_trains.bmp", IndexedStrip(14, 14, 7), false);
    w.file(gi + "eyr\\small_forts.bmp", IndexedStrip(14, 14, 7), false);
    const char* smalls[5] = {"plus", "cash", "leadership", "manpower", "arrow"};
    for (const char* name : smalls)
        w.file(gi + name + ".bmp", Strip(12, 12, 1, kPanelDark, [](int, int x, int y, int fw, int fh) {
                   return Cross(x, y, fw, fh);
               }),
               false);
    // The four corner pixels take the key colour, which rounds the dot off.
    w.file(gi + "dot_red.bmp", TrueColourBitmap(4, 4, [](int x, int y) {
               return (x == 0 || x == 3) && (y == 0 || y == 3) ? kKey : Rgb{230, 30, 30};
           }),
           false);
    w.file(gi + "forward.bmp", FourFrames(14, 14, kGold, RightArrow), false);
    w.file(gi + "back.bmp", FourFrames(14, 14, kGold, LeftArrow), false);
    // The ten pop types side by side in one frame, and ten small frames.
    w.file(gi + "pops.bmp", TrueColourBitmap(200, 20, [](int x, int y) {
               // Each cell draws only its left edge, and the next cell's edge closes it on the
               // right. Unlike a Strip, the area around the disc is in the key colour.
               const int f = x / 20, fx = x % 20;
               return fx == 0 || y == 0 || y == 19 ? kOutline : Disc(fx, y, 20, 20) ? Wheel(f, 10) : kKey;
           }),
           false);
    // Ten frames again, so Wheel gives each pop type the same colour here as in pops.bmp.
    w.file(gi + "pops_small.bmp", Strip(12, 12, 10, kPanelDark, [](int, int x, int y, int fw, int fh) {
               return Disc(x, y, fw, fh);
           }),
           false);
    w.file(gi + "symbols.bmp", Strip(12, 12, 7, kPanelDark, [](int, int x, int y, int fw, int fh) {
               return Cross(x, y, fw, fh);
           }),
           false);
    w.file(gi + "balk.bmp", TrueColourBitmap(100, 6, [](int x, int y) {
               return x == 0 || y == 0 || x == 99 || y == 5 ? kOutline : Rgb{60, 160, 60};
           }),
           false);
    // The colour swatch: a frame around an interior in the key colour.
    w.file(gi + "color.bmp", TrueColourBitmap(16, 12, [](int x, int y) {
               return x == 0 || y == 0 || x == 15 || y == 11 ? kOutline : kKey;
           }),
           false);
    w.file(gi + "direction_arrow.bmp", Strip(20, 20, 30, kPanelDark, [](int f, int x, int y, int, int) {
               // A line that grows with the frame: f * 15 / 29 runs from 0 to 15 over the 30
               // frames. Frame 0 fills x = 3 and 4, frame 29 reaches x = 18, just before the
               // outline.
               return y == 10 && x > 2 && x < 3 + f * 15 / 29 + 2;
           }),
           false);
    w.file(gi + "navy_army.bmp", Strip(16, 16, 2, kPanelDark, [](int f, int x, int y, int fw, int fh) {
               return f ? Disc(x, y, fw, fh) : Cross(x, y, fw, fh);
           }),
           false);
    WriteButtons(w);

    // The texts of the game screen.
    const char* texts[][2] = {
        {"WAITING_FOR_PLAYERS", "Waiting for players"},
        {"AUTOSAVE", "Autosaving"},
        {"QUICKSAVE", "Quicksaving"},
        {"QUICKLOAD", "Quickloading"},
        {"NORMALSAVE", "Saving"},
        {"DEBUFF_BUDGET", "Your money is shrinking"},
        {"DEBUFF_WORLDMARKET", "Goods you need are running out"},
        {"DEBUFF_MILITARY_MOBILIZED", "Your country is mobilised"},
        {"DEBUFF_TECH", "No research under way"},
        {"DEBUFF_REVOLT_CODING", "Provinces close to revolt"},
        {"DEBUFF_FORCEPOOL", "Units ready to deploy"},
        {"UNDEROCCUPATION", "Under siege: %.0f%%"},
        {"FULLOCCUPIED", "Occupied, owned by %s"},
    };
    // The conversions in the two occupation texts, such as %s, go in as they stand, to be filled
    // in when the text is shown.
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
    // Both ends are included, which gives eight texts, GAMESPEED0 to GAMESPEED7.
    for (int speed = 0; speed <= 7; ++speed)
        worldgen::addText("newtext.csv", "GAMESPEED" + std::to_string(speed), "Game speed " + std::to_string(speed));
    const char* titles[][2] = {
        {"SEAZONE_HEADER", "Sea zone"}, {"DIPLOMACY_HEADER", "Diplomacy"}, {"LANDBATTLE_HEADER", "Land battle"},
        {"NAVALBATTLE_HEADER", "Naval battle"}, {"PROVINCEDETAIL_HEADER", "Province detail"},
        {"COLONIZE_HEADER", "Colonisation"}, {"PROVINCE_HEADER", "Province"}, {"UNIT_HEADER", "Unit"},
        {"REORGANIZE_HEADER", "Reorganisation"}, {"REORGANIZETARGET_HEADER", "Reorganisation target"},
        {"LEADERS_HEADER", "Leaders"}, {"STATEOVERVIEW_HEADER", "States"}, {"STATE_HEADER", "State"},
        {"STATEFACTORIES_HEADER", "State factories"}, {"POPOVERVIEW_HEADER", "Population overview"},
        {"FACTORY_HEADER", "Factory"}, {"BUILDFACTORY_HEADER", "Build factory"}, {"TRADE_HEADER", "Trade"},
        {"PRODUCTION_HEADER", "Production"}, {"CONVOYS_HEADER", "Convoys"},
        {"PRODUCTIONSLIDERS_HEADER", "Production sliders"}, {"EXPEDITIONARY_HEADER", "Expeditionary force"},
        {"RESEARCH_HEADER", "Research"}, {"INDUSTRYTECH_HEADER", "Industry technology"},
        {"TECHINFO_HEADER", "Technology"}, {"MILITARYOVERVIEW_HEADER", "Military"},
        {"ARMYDEPLOY_HEADER", "Deploy armies"}, {"NAVYDEPLOY_HEADER", "Deploy fleets"},
        {"ARMYBUILD_HEADER", "Build armies"}, {"NAVYBUILD_HEADER", "Build fleets"},
        {"DEPLOYMENTLIST_HEADER", "Deployment"}, {"COUNTRYOVERVIEW_HEADER", "Country overview"},
        {"BUDGET_HEADER", "Budget"}, {"POLITICS_HEADER", "Politics"}, {"POPULATION_HEADER", "Population"},
        {"DIVISION_HEADER", "Division"}, {"TECHSHARING_HEADER", "Technology sharing"},
        {"RANKINGS_HEADER", "Rankings"}, {"POPLIST_HEADER", "Pops"}, {"POPINFO_HEADER", "Pop"},
        {"ALLIANCEOFFER_HEADER", "Alliance offer"}, {"COLONYSTOP_HEADER", "Colony"},
        {"NEGOTIATION_HEADER", "Negotiation"}, {"PEACEOFFER_HEADER", "Peace offer"}, {"PARTIES_HEADER", "Parties"},
        {"POLITICALREFORMS_HEADER", "Political reforms"}, {"SOCIALREFORMS_HEADER", "Social reforms"},
        {"VASSALS_HEADER", "Vassals"},
    };
    for (const auto& t : titles) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

// Everything above has internal linkage, so this registration is the only way the generator
// reaches it.
HALBRENT_WORLDGEN_STEP(34, "game screen art", WriteScreenArt);

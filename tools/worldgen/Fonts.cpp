// The five interface fonts and their currency icons. Each font is an 8-bit
// picture with one band of rows per character (codes 33..255 of the game's
// code page in order), rendered with FreeType from the DejaVu faces:
//   255   outside the character's box (the box is its advance width),
//   0     inside the box but transparent,
//   15    ink.
// The picture is six space widths wide (the game takes a sixth of the width
// as the space), or as wide as the widest character when that is more.
// The icons are coins on the transparent pure green.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Bitmaps.h"
#include "WorldGen.h"
#include "platform/Text.h"

#ifndef HALBRENT_DEJAVU_DIR
#define HALBRENT_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

using worldgen::Rgb;

constexpr int kFirstCode = 33;
constexpr int kLastCode = 255;
constexpr uint8_t kOutside = 255;
constexpr uint8_t kInk = 15;

struct FontSpec {
    const char* path; // game path of the font picture
    const char* face; // DejaVu file
    int lineHeight;   // band height, as the game loads it
    int pixelSize;    // FreeType pixel size of the em
};

// Sizes chosen so that capitals and descenders fit the band; the accents
// above capitals may be cut at the top of the smaller bands.
const FontSpec kFonts[] = {
    {"gfx\\fonts\\proforma12.bmp", "DejaVuSans.ttf", 14, 12},
    {"gfx\\fonts\\proformaB12.bmp", "DejaVuSans-Bold.ttf", 14, 12},
    {"gfx\\fonts\\Corvanell36.bmp", "DejaVuSerif-Bold.ttf", 30, 26},
    {"gfx\\fonts\\Corvanell30.bmp", "DejaVuSerif.ttf", 20, 17},
    {"gfx\\fonts\\arial8.bmp", "DejaVuSans.ttf", 8, 7},
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "worldgen: %s %s\n", what, detail.c_str());
    std::exit(1);
}

// One character cell: width pixels wide, lineHeight rows.
struct Cell {
    int width = 0;
    std::vector<uint8_t> pixels; // row-major, width x lineHeight; 255 outside
};

class FaceRenderer {
public:
    FaceRenderer(FT_Library library, const FontSpec& spec) : spec_(spec) {
        const std::string file = std::string(HALBRENT_DEJAVU_DIR) + "/" + spec.face;
        if (FT_New_Face(library, file.c_str(), 0, &face_)) Fail("cannot open the font face", file);
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(spec.pixelSize)))
            Fail("cannot size the font face", file);
        const int ascent = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-face_->size->metrics.descender + 63) >> 6);
        // The baseline leaves room for the descenders first.
        baseline_ = std::min(ascent, spec.lineHeight - std::min(descent, spec.lineHeight / 4));
    }
    ~FaceRenderer() { FT_Done_Face(face_); }
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    // The advance of the space, in whole pixels.
    int SpaceAdvance() {
        if (FT_Load_Char(face_, ' ', FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO)) return 1;
        return std::max(1, static_cast<int>((face_->glyph->advance.x + 32) >> 6));
    }

    // The cell of one code-page character; an unused code position gives an
    // empty cell (nothing but outside pixels).
    Cell Render(unsigned char code) {
        Cell cell;
        const uint32_t cp = platform::codePointOf1252(code);
        const FT_UInt index = cp ? FT_Get_Char_Index(face_, cp) : 0;
        if (!index || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) ||
            face_->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
            cell.width = 1;
            cell.pixels.assign(static_cast<size_t>(spec_.lineHeight), kOutside);
            return cell;
        }
        const FT_GlyphSlot g = face_->glyph;
        const int advance = std::max(1, static_cast<int>((g->advance.x + 32) >> 6));
        // Ink left of the pen moves the whole character right.
        const int shift = std::max(0, -g->bitmap_left);
        const int left = g->bitmap_left + shift;
        const int inkWidth = static_cast<int>(g->bitmap.width);
        cell.width = std::max(advance + shift, left + inkWidth);
        cell.pixels.assign(static_cast<size_t>(cell.width) * spec_.lineHeight, 0);
        const int top = baseline_ - g->bitmap_top;
        for (int row = 0; row < static_cast<int>(g->bitmap.rows); ++row) {
            const int y = top + row;
            if (y < 0 || y >= spec_.lineHeight) continue;
            const unsigned char* bits = g->bitmap.buffer + row * g->bitmap.pitch;
            for (int col = 0; col < inkWidth; ++col)
                if (bits[col >> 3] & (0x80 >> (col & 7)))
                    cell.pixels[static_cast<size_t>(y) * cell.width + left + col] = kInk;
        }
        return cell;
    }

private:
    const FontSpec& spec_;
    FT_Face face_ = nullptr;
    int baseline_ = 0;
};

// The font picture's colour table: black, a grey ramp for the ink values
// 1..15, and magenta for the outside.
std::vector<Rgb> FontTable() {
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    for (int v = 1; v <= 15; ++v)
        table[static_cast<size_t>(v)] = {v * 17, v * 17, v * 17};
    table[kOutside] = {255, 0, 255};
    return table;
}

std::string FontPicture(FT_Library library, const FontSpec& spec) {
    FaceRenderer face(library, spec);
    std::vector<Cell> cells;
    int widest = 0;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        cells.push_back(face.Render(static_cast<unsigned char>(code)));
        widest = std::max(widest, cells.back().width);
    }
    const int width = std::max(6 * face.SpaceAdvance(), widest);
    const int height = static_cast<int>(cells.size()) * spec.lineHeight;
    return worldgen::IndexedBitmap(width, height, FontTable(), [&](int x, int y) {
        const Cell& c = cells[static_cast<size_t>(y / spec.lineHeight)];
        if (x >= c.width) return static_cast<int>(kOutside);
        return static_cast<int>(c.pixels[static_cast<size_t>(y % spec.lineHeight) * c.width + x]);
    });
}

// A gold coin with a darker rim and a struck bar, height rows high, on the
// transparent pure green.
std::string CoinIcon(int height) {
    const int width = height * 5 / 7;
    const int cx2 = width - 1, cy2 = height - 1; // doubled centre
    const int r2 = std::min(width, height) - 1;  // doubled radius
    return worldgen::TrueColourBitmap(width, height, [=](int x, int y) {
        const int dx = 2 * x - cx2, dy = 2 * y - cy2;
        const int d = dx * dx + dy * dy;
        if (d > r2 * r2) return Rgb{0, 255, 0};
        if (d > (r2 - 3) * (r2 - 3)) return Rgb{140, 100, 20};
        if (dx >= -1 && dx <= 1 && dy * dy < (r2 - 6) * (r2 - 6)) return Rgb{150, 110, 30};
        return Rgb{236, 196, 64};
    });
}

void WriteFonts(const worldgen::Writer& w) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) Fail("cannot start FreeType", "");
    for (const FontSpec& spec : kFonts)
        w.file(spec.path, FontPicture(library, spec), false);
    FT_Done_FreeType(library);
    for (int height : {14, 20, 30})
        w.file("gfx\\fonts\\additional\\" + std::to_string(height) + ".bmp", CoinIcon(height),
               false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(31, "interface fonts and icons", WriteFonts);

/*
 * Cuts a font picture into run-length encoded glyphs, and draws, measures and wraps marked-up text
 * with them. Load fills the glyph table and enters the font in the registry under its path;
 * SetIcon then puts sprites in place of chosen characters. Drawing, measuring and line counting
 * hand a callback to WalkText, which turns bytes into steps, so measured widths agree with what is
 * drawn. The aligned draw calls set shadowFlag and a start position, DrawTextCore moves a pen
 * through the steps, and DrawGlyph decodes the runs into the target.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <cstring>

#include "core/CriticalError.h"
#include "core/Dictionary.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "gfx/BackImage.h"
#include "gfx/Bitmap.h"
#include "gfx/ImageBase.h"
#include "gfx/Sprite.h"
#include "platform/Files.h"

namespace {

// The glyph of the blank, which also gives the width of a space.
constexpr int kSpaceGlyph = 0x20;

// The font registry: font path to font, letter case ignored. The fonts are
// owned elsewhere (most are static objects); a font leaves the registry by
// clearing its entry. Never destroyed, so the static fonts can still leave
// it in their destructors at exit.
CDictionary<CFont>& Registry() {
    static auto* registry = new CDictionary<CFont>;
    return *registry;
}

// What the text markup asks of a walk through a text.
enum class Step { Glyph, Advance, LineBreak, Colour };

// One character of a colour code as a colour part: '0' gives 0, '5' gives 160, and '8' gives 256,
// which the clamp brings down to 255. Characters below '0' give 0.
int ColourPart(uint8_t c) { return std::clamp((static_cast<int>(c) - '0') * 32, 0, 255); }

constexpr uint8_t kSection = 167;

} // namespace

// Every reader of a text (drawing, measuring, wrapping) walks it through this
// one function, so they agree on what each sequence means. A sequence cut
// short by the end of the text ends the walk; nothing past the terminator is
// read. The callback receives (step, character, width, colour).
template <class F>
static void WalkText(const std::unique_ptr<CByteBuffer>* glyphs, const char* text, F&& f) {
    if (!text) return;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    const size_t n = std::strlen(text);
    const int spaceWidth = glyphs[kSpaceGlyph] ? glyphs[kSpaceGlyph]->width : 0;
    size_t i = 0;
    while (i < n) {
        const uint8_t c = s[i];
        // This test comes before the markup tests, so '%', the backslash and code 167 act as
        // markup only in a font that has a glyph for them. Past this point glyphs[c] is not null.
        if (!glyphs[c]) {
            ++i;
            continue;
        }
        if (c == '%') {
            // A percent sign before a blank is drawn as itself, as in "50% off"; the blank is left
            // for the next turn.
            if (i + 1 < n && s[i + 1] == ' ') {
                f(Step::Glyph, c, glyphs[c]->width, 0);
                ++i;
                continue;
            }
            if (n - i < 4) break;
            // The three characters are not checked to be digits: whatever follows the sign is
            // consumed as a colour. They are read last to first, so "%007" gives 224, 0, 0.
            f(Step::Colour, c, 0,
              CGfxAccess::PackColor(ColourPart(s[i + 3]), ColourPart(s[i + 2]),
                                    ColourPart(s[i + 1])));
            i += 4;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= n) break;
            // An escaped character is drawn without its markup meaning, which PlainText relies on.
            // If it has no glyph, both bytes are dropped.
            const uint8_t next = s[i + 1];
            if (next == 'n')
                f(Step::LineBreak, c, 0, 0);
            else if (glyphs[next])
                f(Step::Glyph, next, glyphs[next]->width, 0);
            i += 2;
            continue;
        }
        if (c == '\n' || c == '\r') {
            f(Step::LineBreak, c, 0, 0);
            ++i;
            if (i < n && (s[i] == '\n' || s[i] == '\r')) ++i;
            continue;
        }
        // Code 160 advances like a blank, by the width of the blank's glyph and not its own, and
        // so also ends a word in CountWrappedLines.
        if (c == ' ' || c == 160) {
            f(Step::Advance, c, spaceWidth, 0);
            ++i;
            continue;
        }
        if (c == kSection) {
            if (i + 1 >= n) break;
            switch (s[i + 1]) {
            case 'Y': f(Step::Colour, c, 0, CGfxAccess::PackColor(208, 232, 248)); i += 2; continue;
            case 'W': f(Step::Colour, c, 0, CGfxAccess::PackColor(255, 255, 255)); i += 2; continue;
            case 'G': f(Step::Colour, c, 0, CGfxAccess::PackColor(116, 101, 94)); i += 2; continue;
            case 'B': f(Step::Colour, c, 0, CGfxAccess::PackColor(0, 0, 0)); i += 2; continue;
            // With no known letter behind it the sign takes the room of a blank, and the next
            // character is then read normally. Each continue in this switch goes on with the while
            // loop.
            default: f(Step::Advance, c, spaceWidth, 0); ++i; continue;
            }
        }
        f(Step::Glyph, c, glyphs[c]->width, 0);
        ++i;
    }
}

CFont::CFont() = default;

CFont::~CFont() {
    FreeIcons();
    Unregister();
}

// Clears the entry only while it still points to this font, since another font loaded later from
// the same path may have taken it over.
void CFont::Unregister() {
    if (!path.empty() && Registry().Lookup(path.c_str()) == this)
        Registry().Insert(path.c_str(), nullptr);
}

bool CFont::Load(const char* fontPath, int height, const char* list) {
    const std::string name = fontPath ? fontPath : "";
    if (std::FILE* f = platform::openFile(name, "rb"))
        std::fclose(f);
    else {
        LogSaveDebug("Font %s not found.", name.c_str());
        CriticalError("didnt find FONT : %s\n", name.c_str());
        return false;
    }
    CBitmap bitmap(name);
    if (bitmap.bitsPerPixel != 8 || bitmap.width <= 0 || !bitmap.pixels || height <= 0) {
        // The font is not registered: a font without glyphs must not be
        // found by GetFont.
        NullLog("bitmap error %s.", name.c_str());
        return false;
    }
    // The old entry is found through path, so it must go before path changes. Both failure returns
    // lie above, so a failed reload keeps the glyphs and the entry of the earlier load.
    Unregister();
    path = name;
    Registry().Insert(path.c_str(), this);
    lineHeight = height;
    defaultWidth = bitmap.width;
    for (auto& g : glyphs) g.reset();
    glyphs[kSpaceGlyph] = std::make_unique<CByteBuffer>();
    // A picture 24 pixels wide gives a blank of 4. The glyph has no run codes, so it only takes up
    // room.
    glyphs[kSpaceGlyph]->width = static_cast<uint16_t>(bitmap.width / 6);

    // Rows left over below the last full band are ignored: 100 rows at a height of 14 give 7
    // bands.
    const int bands = bitmap.height / height;
    auto band = [&](int i) {
        return bitmap.pixels + static_cast<size_t>(i) * height * bitmap.pitch;
    };
    if (list) {
        const int count = std::min<int>(static_cast<int>(std::strlen(list)), bands);
        for (int i = 0; i < count; ++i)
            glyphs[static_cast<uint8_t>(list[i])] = std::make_unique<CByteBuffer>(
                EncodeGlyph(band(i), bitmap.pitch, bitmap.width, height));
    } else {
        NullLog("<<<<");
        // Band 0 is code 33, so 'A' (65) is band 32 and starts at row 448 when the height is 14. A
        // short picture leaves the higher codes without glyphs.
        for (int code = 33; code <= 255 && code - 33 < bands; ++code) {
            NullLog("(%d)", code);
            glyphs[code] = std::make_unique<CByteBuffer>(
                EncodeGlyph(band(code - 33), bitmap.pitch, bitmap.width, height));
        }
        NullLog(">>>>>\n");
    }
    loaded = true;
    return true;
}

// Reads the band twice: first for the glyph's width, then for its runs. Value 255 is background
// and becomes 0, the transparent value.
CByteBuffer CFont::EncodeGlyph(const uint8_t* band, int pitch, int width, int rows) {
    CByteBuffer out;
    int glyphWidth = 0;
    // The width reaches to the last column with any ink, so the blank margin on the right is cut
    // off while one on the left stays part of the glyph.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            if (band[static_cast<size_t>(y) * pitch + x] != 255) glyphWidth = std::max(glyphWidth, x + 1);
    // A band without ink still gets a width of 1 and no codes, so its character moves the pen by a
    // pixel and draws nothing.
    if (glyphWidth == 0) {
        out.width = 1;
        return out;
    }
    out.width = static_cast<uint16_t>(glyphWidth);
    int runValue = -1, runLength = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < glyphWidth; ++x) {
            const uint8_t raw = band[static_cast<size_t>(y) * pitch + x];
            const int v = raw == 255 ? 0 : raw;
            // A run stops at 16 because its length less one has to fit four bits: three pixels of
            // value 5 become 0x25, and twenty transparent ones become 0xF0 and 0x30. Runs go on
            // across row ends, so a decoder has to know the glyph's width.
            if (runLength > 0 && v <= 15 && v == runValue && runLength < 16) {
                ++runLength;
                continue;
            }
            if (runLength > 0)
                out.codes.push_back(static_cast<uint8_t>(((runLength - 1) << 4) | runValue));
            runValue = v & 15;
            runLength = 1;
        }
    // The last run has no following pixel to close it.
    if (runLength > 0) out.codes.push_back(static_cast<uint8_t>(((runLength - 1) << 4) | runValue));
    return out;
}

// Has to follow Load, which replaces the glyphs and with them the width set here. The font owns
// the sprite and deletes the one it replaces.
bool CFont::SetIcon(const char* iconPath, int code) {
    code &= 255;
    delete icons[code];
    icons[code] = new CSprite(std::string(iconPath ? iconPath : ""));
    icons[code]->MakeImageUnique();
    // WalkText skips codes without a glyph, so an icon needs one even if the picture had none. Its
    // width is what both drawing and measuring advance by.
    if (!glyphs[code]) glyphs[code] = std::make_unique<CByteBuffer>();
    glyphs[code]->width = static_cast<uint16_t>(icons[code]->GetFrameWidth());
    return true;
}

void CFont::FreeIcons() {
    for (CSprite*& icon : icons) {
        delete icon;
        // Cleared so that a later call, such as the destructor's, does not delete the sprite
        // again.
        icon = nullptr;
    }
}

int CFont::GetTextWidth(const char* text) const {
    int width = 0;
    WalkText(glyphs, text,
             [&](Step step, int, int w, uint16_t) {
                 if (step == Step::Glyph || step == Step::Advance) width += w;
             });
    return width;
}

// Counts each line when it overflows or is broken, carrying over the word that did not fit. With a
// limit of 50, letters 10 wide and blanks 5, "abc defgh" overflows at 'e' (55); "de" moves down
// with a width of 20, the rest brings it to 50, and the result is 2.
int CFont::CountWrappedLines(const char* text, int limit) const {
    int lines = 0, lineWidth = 0, wordWidth = 0, wordLength = 0;
    bool lineHasSpace = false;
    WalkText(glyphs, text,
             [&](Step step, int, int w, uint16_t) {
                 switch (step) {
                 case Step::Colour: return;
                 case Step::Advance:
                     lineWidth += w;
                     // A blank never starts a new line itself, even past the limit; only a glyph
                     // does.
                     wordWidth = wordLength = 0;
                     lineHasSpace = true;
                     return;
                 case Step::LineBreak:
                     ++lines;
                     lineWidth = wordWidth = wordLength = 0;
                     lineHasSpace = false;
                     return;
                 case Step::Glyph:
                     lineWidth += w;
                     wordWidth += w;
                     ++wordLength;
                     if (lineWidth <= limit) return;
                     ++lines;
                     // With no blank on the line there is nowhere earlier to break. At a limit of
                     // 50, "abcdef" in letters 10 wide breaks before 'f', which opens the next
                     // line with a width of 10.
                     if (!lineHasSpace) {
                         // The word is broken before this character.
                         wordWidth = w;
                         wordLength = 1;
                     }
                     lineWidth = wordWidth;
                     lineHasSpace = false;
                     return;
                 }
             });
    if (wordLength > 0) ++lines;
    return lines;
}

int CFont::DrawText(const char* t, int x, int y, CImageBase* target, uint16_t colour,
                    const GfxRect* clip) {
    // DrawGlyph reads the flag from the font, where it stays after the call, so each of these
    // methods sets it anew. A direct call of DrawTextCore uses whatever the last one left.
    shadowFlag = false;
    return DrawTextCore(t, x, y, clip, target, colour);
}
int CFont::DrawTextCentred(const char* t, int x, int y, CImageBase* target, uint16_t colour,
                           const GfxRect* clip) {
    shadowFlag = false;
    // A text 100 wide at x 200 starts at 150. Line breaks return to this same left edge, so lines
    // are not centred one by one.
    return DrawTextCore(t, x - GetTextWidth(t) / 2, y, clip, target, colour);
}
int CFont::DrawTextRight(const char* t, int x, int y, CImageBase* target, uint16_t colour,
                         const GfxRect* clip) {
    shadowFlag = false;
    return DrawTextCore(t, x - GetTextWidth(t), y, clip, target, colour);
}
int CFont::DrawTextShadowed(const char* t, int x, int y, CImageBase* target, uint16_t colour,
                            const GfxRect* clip) {
    shadowFlag = true;
    return DrawTextCore(t, x, y, clip, target, colour);
}
int CFont::DrawTextCentredShadowed(const char* t, int x, int y, CImageBase* target,
                                   uint16_t colour, const GfxRect* clip) {
    shadowFlag = true;
    return DrawTextCore(t, x - GetTextWidth(t) / 2, y, clip, target, colour);
}
int CFont::DrawTextRightShadowed(const char* t, int x, int y, CImageBase* target, uint16_t colour,
                                 const GfxRect* clip) {
    shadowFlag = true;
    return DrawTextCore(t, x - GetTextWidth(t), y, clip, target, colour);
}

// Returns the pen's x after the last step, on the last line, so a caller can continue from there.
// Clipping does not change it.
int CFont::DrawTextCore(const char* text, int x, int y, const GfxRect* clipRect, CImageBase* target,
                        uint16_t colour) {
    if (!target) return x;
    const GfxRect clip = clipRect ? *clipRect : GfxRect{0, 0, target->width, target->height};
    int cx = x, cy = y;
    WalkText(glyphs, text,
             [&](Step step, int c, int w, uint16_t value) {
                 switch (step) {
                 // Overwrites the parameter, so the colour holds across line breaks until the next
                 // code or the end of the text.
                 case Step::Colour: colour = value; return;
                 case Step::LineBreak:
                     cx = x;
                     cy += lineHeight;
                     return;
                 case Step::Advance: cx += w; return;
                 case Step::Glyph:
                     if (CSprite* icon = icons[c & 255]) {
                         // The sprite keeps its target, clip and position between draws, so all
                         // three are set each time. Text colour and shadow do not apply to icons.
                         icon->SetTargetSurface(target);
                         icon->SetClipRectFrom(clip);
                         icon->SetPosition(cx, cy);
                         icon->Draw(0);
                     } else if (cx >= clip.left && cx + w <= clip.right && cy >= clip.top &&
                                cy <= clip.bottom - lineHeight) {
                         DrawGlyph(*glyphs[c & 255], cx, cy, target, colour);
                     }
                     // The pen moves even when the glyph was left out. Glyphs are drawn whole or
                     // not at all: with a clip bottom of 100 and a line height of 14, the last
                     // usable y is 86.
                     cx += w;
                     return;
                 }
             });
    return cx;
}

// Decodes the runs into pixels, with a running position that is split into column and row by the
// glyph's width.
void CFont::DrawGlyph(const CByteBuffer& glyph, int x, int y, CImageBase* target, uint16_t colour) {
    if (glyph.codes.empty() || glyph.width == 0) return;
    // The shadow falls a pixel right of and below the glyph.
    const CBackImageDrawing drawing(target, {x, y, x + glyph.width + 1, y + lineHeight + 1});
    // The announcement above must come before this lock and last until the unlock: a lock of the
    // back image without one makes the record of its contents unknown.
    uint8_t* base = target->Lock();
    if (!base) return;
    const int bpp = target->bytesPerPixel;
    // Glyph rows never go below the line height; writes stay inside the
    // target even when the clip rectangle is larger than it.
    auto put = [&](int px, int py, uint16_t v) {
        // Tested per pixel, because the shadow can reach one pixel beyond the area the glyph was
        // checked for. Targets with neither one nor two bytes per pixel are left untouched.
        if (px < 0 || py < 0 || px >= target->width || py >= target->height) return;
        uint8_t* p = base + static_cast<size_t>(py) * target->pitch + static_cast<size_t>(px) * bpp;
        if (bpp == 2)
            std::memcpy(p, &v, 2);
        else if (bpp == 1)
            *p = static_cast<uint8_t>(v);
    };
    int pos = 0;
    const int total = glyph.width * lineHeight;
    for (uint8_t code : glyph.codes) {
        const int length = (code >> 4) + 1;
        const int value = code & 15;
        if (value != 0)
            for (int k = 0; k < length && pos + k < total; ++k) {
                // In a glyph 5 wide, position 12 is column 2 of row 2.
                const int gx = (pos + k) % glyph.width, gy = (pos + k) / glyph.width;
                // A 16-bit target gets the text colour for every value but 0; an 8-bit one gets
                // the glyph's value itself, and the colour is ignored.
                put(x + gx, y + gy, bpp == 2 ? colour : static_cast<uint16_t>(value));
                // The shadow pixel lies later in the decoding order, so ink of the glyph that
                // belongs there is written over it afterwards.
                if (shadowFlag) put(x + gx + 1, y + gy + 1, 0);
            }
        pos += length;
        if (pos >= total) break;
    }
    target->Unlock();
}

CFont* GetFont(const char* fontPath) { return Registry().Lookup(fontPath); }

// "50%" becomes "50\%", which WalkText draws as "50%". Apply it once only: a second pass escapes
// the added backslash too, and it then shows.
std::string PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 32) {
            // The cast above keeps bytes from 128 up out of this branch where char is signed.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Until LoadGameFont fills them, these fonts have no glyphs, so texts measure 0 and nothing is
// drawn.
CFont FontProforma12;
CFont FontProformaB12;
CFont FontCorvanell36;
CFont FontCorvanell30;
CFont FontArial8;

namespace {

// One row of the load table. lineHeight is also the height of a band in the picture, so a wrong
// value would cut the characters in the wrong places. A null dollarIcon means that neither icon is
// set.
struct GameFont {
    CFont* font;
    const char* path;
    int lineHeight;
    const char* dollarIcon; // for "$"
    const char* poundIcon;  // for code 163
};

// The order is the index LoadGameFont takes, so it has to match the order given in the header.
const GameFont kGameFonts[kGameFontCount] = {
    {&FontProforma12, "gfx\\fonts\\proforma12.bmp", 14, "gfx\\fonts\\additional\\14.bmp",
     "gfx\\fonts\\additional\\14.bmp"},
    {&FontProformaB12, "gfx\\fonts\\proformaB12.bmp", 14, "gfx\\fonts\\additional\\14.bmp",
     "gfx\\fonts\\additional\\14.bmp"},
    {&FontCorvanell36, "gfx\\fonts\\Corvanell36.bmp", 30, "gfx\\fonts\\additional\\30.bmp",
     "gfx\\fonts\\additional\\30.bmp"},
    {&FontCorvanell30, "gfx\\fonts\\Corvanell30.bmp", 20, "gfx\\fonts\\additional\\20.bmp",
     "gfx\\fonts\\additional\\14.bmp"},
    {&FontArial8, "gfx\\fonts\\arial8.bmp", 8, nullptr, nullptr},
};

} // namespace

bool LoadGameFont(int index) {
    if (index < 0 || index >= kGameFontCount) return false;
    const GameFont& f = kGameFonts[index];
    const bool ok = f.font->Load(f.path, f.lineHeight, nullptr);
    if (f.dollarIcon) {
        f.font->SetIcon(f.dollarIcon, '$');
        f.font->SetIcon(f.poundIcon, 163);
    }
    return ok;
}

bool LoadGameFonts() {
    bool ok = true;
    // The call stands before ok, so one failed font does not keep the rest from being loaded.
    for (int i = 0; i < kGameFontCount; ++i) ok = LoadGameFont(i) && ok;
    return ok;
}

void FreeGameFontIcons() {
    for (CFont* f : {&FontProforma12, &FontProformaB12, &FontCorvanell36, &FontCorvanell30, &FontArial8})
        f->FreeIcons();
}

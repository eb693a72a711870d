// Bitmap fonts: glyphs read from an 8-bit BMP strip (one band of rows per
// character), run-length encoded at load, drawn with inline colour codes,
// line breaks, icons in place of chosen characters and an optional drop
// shadow. Fonts are found by their path in the font registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/GfxAccess.h"

class CImageBase;
class CSprite;

// One glyph: run codes (high nibble run length - 1, low nibble value, 0 =
// transparent) filling the glyph row by row, and its width in pixels.
struct CByteBuffer {
    std::vector<uint8_t> codes;
    uint16_t width = 0;
};

class CFont : public CGfxAccess {
public:
    CFont();
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads the font picture; the bands become the characters of `list` in
    // order, or codes 33..255 without a list. False when the file is missing
    // or is not a usable 8-bit picture; such a font stays unregistered.
    bool Load(const char* path, int lineHeight, const char* list);
    // Draws the picture of `path` in place of the character `code`.
    bool SetIcon(const char* path, int code);
    void FreeIcons();

    // Pixel width of the text as drawing advances through it (line breaks
    // are not taken into account: the advances of all lines add up).
    int GetTextWidth(const char* text) const;
    // The lines the text takes when wrapped at `width` pixels.
    int CountWrappedLines(const char* text, int width) const;

    int DrawText(const char* text, int x, int y, CImageBase* target, uint16_t colour,
                 const GfxRect* clip = nullptr);
    int DrawTextCentred(const char* text, int x, int y, CImageBase* target, uint16_t colour,
                        const GfxRect* clip = nullptr);
    int DrawTextRight(const char* text, int x, int y, CImageBase* target, uint16_t colour,
                      const GfxRect* clip = nullptr);
    int DrawTextShadowed(const char* text, int x, int y, CImageBase* target, uint16_t colour,
                         const GfxRect* clip = nullptr);
    int DrawTextCentredShadowed(const char* text, int x, int y, CImageBase* target,
                                uint16_t colour, const GfxRect* clip = nullptr);
    int DrawTextRightShadowed(const char* text, int x, int y, CImageBase* target, uint16_t colour,
                              const GfxRect* clip = nullptr);
    int DrawTextCore(const char* text, int x, int y, const GfxRect* clip, CImageBase* target,
                     uint16_t colour);

    // Encodes one band (rows of `width` bytes, `pitch` apart) as a glyph.
    static CByteBuffer EncodeGlyph(const uint8_t* band, int pitch, int width, int rows);

    int GetLineHeight() const { return lineHeight; }
    const CByteBuffer* GetGlyph(int code) const { return glyphs[code & 255].get(); }
    const char* GetPath() const { return path.c_str(); }
    bool IsLoaded() const { return loaded; }

    bool shadowFlag = false;

private:
    void DrawGlyph(const CByteBuffer& glyph, int x, int y, CImageBase* target, uint16_t colour);
    void Unregister();

    int defaultWidth = 0;
    std::unique_ptr<CByteBuffer> glyphs[256];
    std::string path;
    int lineHeight = 0;
    CSprite* icons[256] = {};
    bool loaded = false;
};

// Text from outside (a peer, a server) made to draw as it stands: the font's
// colour codes ('%') and escapes ('\\') are escaped, control characters
// become spaces.
std::string PlainText(std::string_view text);

// The registered font of the path (letter case ignored), or null.
CFont* GetFont(const char* path);

// The five fonts of the interface.
extern CFont FontProforma12;
extern CFont FontProformaB12;
extern CFont FontCorvanell36;
extern CFont FontCorvanell30;
extern CFont FontArial8;
// The interface fonts in the order start-up loads them: proforma12,
// proformaB12, Corvanell36, Corvanell30, arial8.
constexpr int kGameFontCount = 5;
// Loads one of them (0..4) from its picture under gfx\fonts and gives it its
// currency icons; false when the picture is missing or unusable.
bool LoadGameFont(int index);
// Loads all five; false when one of them failed.
bool LoadGameFonts();
// Deletes the icons of the five fonts (shutdown).
void FreeGameFontIcons();

/*
 * Loads the five game fonts from a generated sample world and checks their glyphs, their metrics
 * and the pixels they draw. One table holds the expected figures for each font, and the
 * parameterised fixture runs the three font tests over it twice, once per world size. A test has
 * to call LoadGameFonts before it touches a font, because the fonts are global objects filled from
 * the current game folder. A last test without the fixture compares the font files of the two
 * worlds byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "gfx/Font.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

struct FontCase {
    CFont* font;
    const char* path;
    int lineHeight;
    int dollarWidth; // width of the icon drawn for "$" (0: none)
    int poundWidth;  // for code 163
    bool accentsFit; // accents above capitals stay inside the band
};

const FontCase kFonts[] = {
    {&FontProforma12, "gfx\\fonts\\proforma12.bmp", 14, 10, 10, true},
    {&FontProformaB12, "gfx\\fonts\\proformaB12.bmp", 14, 10, 10, true},
    {&FontCorvanell36, "gfx\\fonts\\Corvanell36.bmp", 30, 21, 21, true},
    {&FontCorvanell30, "gfx\\fonts\\Corvanell30.bmp", 20, 14, 10, true},
    {&FontArial8, "gfx\\fonts\\arial8.bmp", 8, 0, 0, false},
};

// The rows of a character's ink, drawn alone into an 8-bit picture (a
// character without markup meaning).
struct InkRows {
    // Both stay -1 when no pixel was drawn, so a blank glyph cannot pass for ink in row 0.
    int top = -1, bottom = -1;
};
// Draws the character at the top left of a picture exactly one line high and scans it for pixels.
// Ink beyond column 63 or below the band is not seen.
InkRows InkOf(CFont& font, unsigned char code) {
    const int height = font.GetLineHeight();
    CImage target(64, height, 8, kImageSystem);
    target.Fill8(0);
    const char text[2] = {static_cast<char>(code), '\0'};
    font.DrawText(text, 0, 0, &target, 0xFFFF);
    InkRows ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 64; ++x)
            if (Index(target, x, y) != 0) {
                // Rows are scanned downwards, so the first hit fixes top, while bottom is
                // overwritten until the last inked row remains.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

class SampleWorldFonts : public ::testing::TestWithParam<bool> {
protected:
    // TearDown runs before the members are destroyed, so the icons are freed while the folder and
    // format scopes still hold.
    void TearDown() override { FreeGameFontIcons(); }
    GameFolderScope folder{GetParam() ? halbrent::test::sampleWorldSmall()
                                      : halbrent::test::sampleWorld()};
    FormatScope format{0};
};

INSTANTIATE_TEST_SUITE_P(BothSizes, SampleWorldFonts, ::testing::Values(false, true),
                         [](const auto& info) {
                             // Ends the test names in a word instead of an index, as in
                             // EveryFontLoadsWithGlyphsAndIcons/small.
                             return std::string(info.param ? "small" : "full");
                         });

TEST_P(SampleWorldFonts, EveryFontLoadsWithGlyphsAndIcons) {
    // The counter may already stand above zero from earlier tests, so only its change across the
    // load counts.
    const int errors = GetCriticalErrorCount();
    ASSERT_TRUE(LoadGameFonts());
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.path);
        // Compares addresses: the lookup by path has to yield the global font object itself, not
        // an equal copy.
        EXPECT_EQ(GetFont(c.path), c.font);
        EXPECT_EQ(c.font->GetLineHeight(), c.lineHeight);
        // Codes 33..255 all have a record; delete and the positions the code
        // page leaves unused are empty, every letter, digit and sign has ink.
        for (int code = 33; code <= 255; ++code) {
            SCOPED_TRACE(code);
            const CByteBuffer* g = c.font->GetGlyph(code);
            // Leaves the test at the first missing record, since g is dereferenced right below.
            ASSERT_NE(g, nullptr);
            const bool unused = code == 127 || code == 0x81 || code == 0x8D || code == 0x8F ||
                                code == 0x90 || code == 0x9D;
            // Codes 160 and 173 are checked for neither ink nor emptiness. The dollar and pound
            // signs are exempt only in fonts with icons; in arial8, where dollarWidth is 0, both
            // need ink of their own.
            if (unused) {
                EXPECT_EQ(g->width, 1);
                EXPECT_TRUE(g->codes.empty());
            } else if (code != 160 && code != 173 &&
                       !((code == '$' || code == 163) && c.dollarWidth)) {
                EXPECT_FALSE(g->codes.empty());
            }
        }
        EXPECT_EQ(c.font->GetGlyph('\n'), nullptr);
        const int space = c.font->GetGlyph(' ')->width;
        EXPECT_GE(space, 1);
        EXPECT_GT(c.font->GetGlyph('W')->width, c.font->GetGlyph('i')->width);
        EXPECT_GT(c.font->GetGlyph('M')->width, space);
        if (c.dollarWidth) {
            EXPECT_EQ(c.font->GetGlyph('$')->width, c.dollarWidth);
            EXPECT_EQ(c.font->GetGlyph(163)->width, c.poundWidth);
        }
    }
}

TEST_P(SampleWorldFonts, CharactersSitOnOneBaselineInsideTheirBand) {
    ASSERT_TRUE(LoadGameFonts());
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.path);
        const InkRows h = InkOf(*c.font, 'H'), x = InkOf(*c.font, 'x'), g = InkOf(*c.font, 'g');
        const InkRows e = InkOf(*c.font, 'E'), eAcute = InkOf(*c.font, 0xC9);
        // A blank H would give -1 for both rows and make the comparisons below meaningless.
        ASSERT_GE(h.top, 0);
        // Capitals and small letters stand on one line; descenders go below
        // it and still fit the band.
        EXPECT_EQ(x.bottom, h.bottom);
        EXPECT_LT(x.top, h.bottom);
        EXPECT_GT(x.top, h.top);
        EXPECT_GT(g.bottom, h.bottom);
        EXPECT_LT(g.bottom, c.lineHeight);
        EXPECT_EQ(e.bottom, h.bottom);
        // Where accents do not fit, the accented capital may start in the same row as the plain
        // one, but never lower.
        if (c.accentsFit)
            EXPECT_LT(eAcute.top, e.top);
        else
            EXPECT_LE(eAcute.top, e.top);
    }
}

TEST_P(SampleWorldFonts, TextsMeasureAndDrawAlike) {
    ASSERT_TRUE(LoadGameFonts());
    const uint16_t grey = CGfxAccess::PackColor(128, 128, 128);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    const uint16_t blue = CGfxAccess::PackColor(0, 0, 255);
    const uint16_t black = CGfxAccess::PackColor(0, 0, 0);
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(c.path);
        CFont& font = *c.font;
        // The escape \xA9 ends at the blank after it; a hex digit standing there would be read as
        // part of the escape.
        const char* text = "Halbrent 1835 %900\xA9 $";
        const int width = font.GetTextWidth(text);
        int sum = 0;
        // The width of a plain word is the bare sum of its glyph widths, with no extra spacing
        // between letters.
        for (const char* p = "Halbrent"; *p; ++p)
            sum += font.GetGlyph(static_cast<unsigned char>(*p))->width;
        EXPECT_EQ(font.GetTextWidth("Halbrent"), sum);
        EXPECT_GT(width, sum);

        // The tallest font is 30 rows high, so text drawn at row 5 may reach row 35 with its
        // shadow. Rows 36 to 39 remain to show stray pixels.
        CImage target(400, 40, 16, kImageSystem);
        target.Fill(grey);
        // The return value is the x position where the text ends, so it must agree with the
        // measured width.
        EXPECT_EQ(font.DrawTextShadowed(text, 10, 5, &target, white), 10 + width);
        int ink = 0, shadow = 0, coloured = 0, icon = 0, outside = 0;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                const uint16_t v = Pixel(target, x, y);
                if (v == grey) continue;
                // Ink and shadow stay inside the text's box (the shadow one
                // pixel right and below).
                if (x < 10 || x > 10 + width || y < 5 || y > 5 + c.lineHeight) ++outside;
                if (v == white)
                    ++ink;
                else if (v == black)
                    ++shadow;
                else if (v == blue)
                    ++coloured;
                else
                    ++icon;
            }
        EXPECT_GT(ink, 20);
        EXPECT_GT(shadow, 10);
        EXPECT_GT(coloured, 3) << "the copyright sign after the colour code";
        // Every colour other than the ground, white, black and blue was counted as icon, so a font
        // without a coin must produce none of them.
        EXPECT_EQ(icon > 0, c.dollarWidth > 0) << "the coin drawn for the dollar sign";
        EXPECT_EQ(outside, 0);

        // Wrapping a long text gives more lines the narrower the limit.
        const char* sentence = "The year is 1835 and the world is wide; every province waits for "
                               "orders from the capital.";
        EXPECT_EQ(font.CountWrappedLines(sentence, 5000), 1);
        const int at300 = font.CountWrappedLines(sentence, 300);
        // Rounds up: a sentence 650 pixels wide needs at least (650 + 299) / 300 = 3 lines of 300
        // pixels. Breaking at words can only add lines.
        EXPECT_GE(at300, (font.GetTextWidth(sentence) + 299) / 300);
        EXPECT_GT(font.CountWrappedLines(sentence, 100), at300);
    }
}

// The two sample worlds come from two runs of the generator: their font
// pictures and icons are the same bytes.
TEST(SampleWorldFontFiles, TwoGeneratorRunsWriteTheSameBytes) {
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* name :
         {"proforma12.bmp", "proformaB12.bmp", "Corvanell36.bmp", "Corvanell30.bmp", "arial8.bmp",
          "additional/14.bmp", "additional/20.bmp", "additional/30.bmp"}) {
        SCOPED_TRACE(name);
        const std::string full = read(halbrent::test::sampleWorld() / "gfx" / "fonts" / name);
        const std::string small = read(halbrent::test::sampleWorldSmall() / "gfx" / "fonts" / name);
        // A file that cannot be opened reads as an empty string, and two of those would compare
        // equal. The 54 bytes are the two headers of a plain BMP, so there must be data beyond
        // them.
        EXPECT_GT(full.size(), 54u);
        EXPECT_EQ(full, small);
    }
}

} // namespace

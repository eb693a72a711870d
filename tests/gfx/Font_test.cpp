/*
 * Checks how a bitmap font is loaded, encoded, measured and drawn, using hand-made bitmaps of a
 * few pixels whose results can be worked out on paper. The fixture writes the bitmaps into a
 * temporary game folder and loads one font. Draw then renders text on a small grey image and turns
 * the pixels into rows of letters to compare. Tests of the fixture run once for each of two pixel
 * formats. The plain tests at the end cover the run encoding of glyphs and the registry that finds
 * a loaded font by its path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "gfx/Font.h"
#include "gfx/Sprite.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

constexpr uint8_t X = 255; // outside the glyph

// A tiny font: bands 3 rows high, 6 pixels wide (so the space is 1 wide).
//   A (2 wide, hollow middle right), B (1 wide, value 5), % (3 wide),
//   backslash (1), section sign 167 (1), $ (1).
std::vector<std::vector<uint8_t>> TinyBands() {
    // Band n belongs to character n of kTinyList, so the two must keep the same order. A 0 lies
    // inside the glyph and counts for its width but is not painted, unlike X, which marks what is
    // outside.
    return {
        {1, 1, X, X, X, X}, {1, 0, X, X, X, X}, {1, 1, X, X, X, X}, // A
        {5, X, X, X, X, X}, {5, X, X, X, X, X}, {5, X, X, X, X, X}, // B
        {1, 0, 1, X, X, X}, {0, 1, 0, X, X, X}, {1, 0, 1, X, X, X}, // %
        {1, X, X, X, X, X}, {X, X, X, X, X, X}, {X, X, X, X, X, X}, // backslash
        {1, X, X, X, X, X}, {1, X, X, X, X, X}, {1, X, X, X, X, X}, // 167
        {1, X, X, X, X, X}, {1, X, X, X, X, X}, {1, X, X, X, X, X}, // $
    };
}
const char kTinyList[] = "AB%\\\xA7$";

// The width comes from the first row, so all rows must be equally long.
std::vector<uint8_t> Font8(const std::vector<std::vector<uint8_t>>& rows) {
    BmpSpec s;
    s.width = static_cast<int>(rows[0].size());
    s.height = static_cast<int>(rows.size());
    s.data = Rows8(rows);
    return MakeBmp(s);
}

std::vector<uint8_t> RedSquare() {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 24;
    s.colourTable = false;
    for (int row = 0; row < 2; ++row) {
        // Bitmap pixels are stored blue, green, red, so this is pure red. Two pixels take 6 bytes,
        // and the two zeros below fill the row up to a multiple of 4.
        for (int i = 0; i < 2; ++i) s.data.insert(s.data.end(), {0, 0, 255});
        s.data.insert(s.data.end(), {0, 0});
    }
    return MakeBmp(s);
}

// Gives each colour the tests expect a letter. The dot is the grey that Draw fills the image with,
// so it stands for untouched pixels.
const Legend kLegend{{{'.', {128, 128, 128}},
                      {'k', {0, 0, 0}},
                      {'w', {255, 255, 255}},
                      {'b', {0, 0, 255}},
                      {'r', {255, 0, 0}},
                      {'y', {208, 232, 248}},
                      {'g', {116, 101, 94}}}};

class FontTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        WriteFile(dir / "gfx/fonts/tiny.bmp", Font8(TinyBands()));
        WriteFile(dir / "gfx/fonts/icon.bmp", RedSquare());
        WriteFile(dir / "gfx/dummy.bmp", RedSquare());
        ASSERT_TRUE(font.Load("gfx\\fonts\\tiny.bmp", 3, kTinyList));
    }
    // Renders in white on a fresh 10 by 7 image. `end` receives the x position that the font
    // returns, which is where the next character would go.
    std::vector<std::string> Draw(const char* text, bool shadow = false, int x = 0, int y = 0,
                                  const GfxRect* clip = nullptr, int* end = nullptr) {
        CImage target(10, 7, 16, kImageSystem);
        target.Fill(CGfxAccess::PackColor(128, 128, 128));
        const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
        const int r = shadow ? font.DrawTextShadowed(text, x, y, &target, white, clip)
                             : font.DrawText(text, x, y, &target, white, clip);
        if (end) *end = r;
        return Picture(target, kLegend);
    }
    // The order matters: the folder scope needs the path of `dir`, and the font is destroyed
    // first, while the folder and the format are still set.
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    FormatScope format{GetParam()};
    CFont font;
};

const std::string kBlank = "..........";

TEST_P(FontTest, DrawsMarkupAsGoldenImages) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> rows; // the first rows; the rest stay blank
    };
    const Case cases[] = {
        {"colour codes blue then red", "%900A%009A", {"bbrr......", "b.r.......", "bbrr......"}},
        {"escaped line break", "A\\nB",
         {"ww........", "w.........", "ww........", "w.........", "w.........", "w........."}},
        {"real line feed has no glyph and is skipped", "A\nB",
         {"www.......", "w.w.......", "www......."}},
        {"percent before a space is drawn", "A% A", {"www.w.ww..", "w..w..w...", "www.w.ww.."}},
        {"section colours and the unknown letter", "\xA7YA\xA7GB\xA7"
                                                   "BA\xA7XB",
         {"yygkk.k...", "y.gk..k...", "yygkk.k..."}},
        {"backslash draws the next character", "\\%A", {"w.www.....", ".w.w......", "w.www....."}},
        {"unknown characters draw nothing and do not advance", "QAzB",
         {"www.......", "w.w.......", "www......."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> want = c.rows;
        want.resize(7, kBlank);
        EXPECT_EQ(Draw(c.text), want);
    }
}

// The shadow is the same glyph in black, one pixel right and down. The top row of A, at row 1,
// casts its shadow on columns 2 and 3 of row 2, where the hollow pixel lets it show. In row 3 the
// ink hides the shadow, and row 4 holds shadow alone.
TEST_P(FontTest, ShadowFallsBelowRightAndLaterInkCoversIt) {
    EXPECT_EQ(Draw("A", true, 1, 1), (std::vector<std::string>{
                                          kBlank,
                                          ".ww.......",
                                          ".wkk......",
                                          ".ww.......",
                                          "..kk......",
                                          kBlank,
                                          kBlank,
                                      }));
    // Without shadow the flag is cleared again.
    EXPECT_EQ(Draw("A", false, 1, 1)[4], kBlank);
}

TEST_P(FontTest, IconsDrawInPlaceOfTheirCharacter) {
    ASSERT_TRUE(font.SetIcon("gfx\\fonts\\icon.bmp", '$'));
    EXPECT_EQ(font.GetGlyph('$')->width, 2);
    // The icon counts with its own width of 2 instead of the 1 of the $ glyph, so the sum is 2 + 2
    // + 2. It also keeps its red although the text is white.
    EXPECT_EQ(font.GetTextWidth("A$A"), 6);
    int end = 0;
    EXPECT_EQ(Draw("A$A", false, 0, 0, nullptr, &end)[0], "wwrrww....");
    EXPECT_EQ(end, 6);
    font.FreeIcons();
    EXPECT_EQ(Draw("A$A")[0].find('r'), std::string::npos);
}

TEST_P(FontTest, GlyphsCrossingTheClipAreSkippedButAdvance) {
    struct Case {
        const char* name;
        GfxRect clip;
        int y;
        std::string row0;
        int end;
    };
    // The three glyphs cover columns 0-1, 2-3 and 4-5, and one that is only partly inside is left
    // out whole. A right edge of 5 drops the third, a left edge of 1 the first, and a bottom of 2
    // drops all, since they are 3 rows high. Right and bottom are exclusive, so 6 by 3 fits
    // exactly. The returned position is 6 each time.
    const Case cases[] = {
        {"right edge", {0, 0, 5, 7}, 0, "wwww.....", 6},
        {"left edge", {1, 0, 10, 7}, 0, "..wwww...", 6},
        {"bottom edge", {0, 0, 10, 2}, 0, ".........", 6},
        {"fits exactly", {0, 0, 6, 3}, 0, "wwwwww...", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int end = 0;
        // The expected rows are nine characters long, and the added dot is the tenth column.
        EXPECT_EQ(Draw("AAA", false, 0, c.y, &c.clip, &end)[0], c.row0 + ".");
        EXPECT_EQ(end, c.end);
    }
    // Text beyond the image edges never writes outside it.
    GuardedImage guarded(4, 3);
    font.DrawTextShadowed("AAAA", 1, 1, &guarded, 0xFFFF, nullptr);
    // This clip is larger than the image, so the image's own edges must still limit the drawing.
    GfxRect wide{-50, -50, 50, 50};
    font.DrawTextShadowed("AAAA", 1, 0, &guarded, 0xFFFF, &wide);
    EXPECT_TRUE(guarded.surface.guardIntact());
}

TEST_P(FontTest, AlignedDrawingUsesTheMeasuredWidth) {
    CImage target(10, 3, 16, kImageSystem);
    target.Fill(CGfxAccess::PackColor(128, 128, 128));
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    // "AB" is 3 wide, so ending at 10 it starts at column 7. The centred "B" is 1 wide, and half
    // of that rounds down to 0, so it starts at 2 and ends at 3.
    EXPECT_EQ(font.DrawTextRight("AB", 10, 0, &target, white), 10);
    EXPECT_EQ(font.DrawTextCentred("B", 2, 0, &target, white), 3);
    EXPECT_EQ(Picture(target, kLegend)[0], "..w....www");
}

TEST_P(FontTest, EightBitTargetsTakeTheGlyphValues) {
    CImage target(4, 4, 8, kImageSystem);
    target.Fill8(9);
    // On an 8-bit image the glyph's own value 5 is written instead of the colour passed in, and
    // the shadow is written as 0. Column 2 is out of reach of both and keeps the 9.
    font.DrawTextShadowed("B", 0, 0, &target, 0xFFFF);
    EXPECT_EQ(Index(target, 0, 0), 5);
    EXPECT_EQ(Index(target, 0, 2), 5);
    EXPECT_EQ(Index(target, 1, 1), 0);
    EXPECT_EQ(Index(target, 1, 3), 0);
    EXPECT_EQ(Index(target, 2, 0), 9);
}

TEST_P(FontTest, MeasuringAgreesWithDrawing) {
    struct Case {
        const char* text;
        int width;
    };
    // Codes take no width, and neither do characters without a glyph, so "A% A" is 2 + 3 + 1 + 2 =
    // 8. A line break does not restart the sum: "A\\nB" is 2 + 1 = 3. The literal with \xA0 is
    // split because the A after it would be read as another hex digit.
    const Case cases[] = {
        {"%123", 0},        {"A% A", 8},       {"AB", 3},         {"\xA7YA", 2},
        {"\xA7XA", 3},      {"A\\nB", 3},      {"\\AB", 3},       {"A\nB", 3},
        {"Q", 0},           {"A%9", 2},        {"A\\", 2},        {"A\xA7", 2},
        {"%", 0},           {"A \xA0" "A", 5}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.GetTextWidth(c.text), c.width);
        // After a line break drawing goes back to the left edge, so its end position is not the
        // summed width.
        if (!std::string(c.text).starts_with("A\\n")) {
            int end = -1;
            Draw(c.text, false, 0, 0, nullptr, &end);
            EXPECT_EQ(end, c.width);
        }
    }
}

TEST_P(FontTest, PlainTextMeasuresAndDrawsAsItsOwnCharacters) {
    // % 3, A 2, B 1, backslash 1, space 1; digits and "n" have no glyph here.
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"%AB%", 9}, {"A%", 5}, {"%123", 3}, {"A\\nB", 4}, {"A\nB", 4}, {"\\\\", 2}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // PlainText escapes the markup so that each character stands for itself: "%123" now
        // measures the 3 of the percent sign instead of 0, and "A\\nB" is 2 + 1 + 0 + 1 = 4.
        const std::string plain = PlainText(c.text);
        EXPECT_EQ(font.GetTextWidth(plain.c_str()), c.width);
        int end = -1;
        Draw(plain.c_str(), false, 0, 0, nullptr, &end);
        EXPECT_EQ(end, c.width);
    }
    // Percent and backslash each get a backslash in front, and carriage return and line feed each
    // become a space, which makes three spaces at the end.
    EXPECT_EQ(PlainText("50% \\ \r\n"), "50\\% \\\\   ");
}

TEST_P(FontTest, CodesCutShortByTheEndOfTheTextReadNothingBeyondIt) {
    // Each text is copied into a buffer that ends right after it, with a
    // glyph character behind the terminator that must never be drawn.
    for (const char* text : {"A%90", "A%9", "A%", "A\\", "A\xA7"}) {
        SCOPED_TRACE(text);
        // Adding '\0' as a character keeps it inside the string. A parser that steps over it would
        // reach the four A's and end beyond 2.
        std::string buffer = std::string(text) + '\0' + "AAAA";
        int end = -1;
        const auto rows = Draw(buffer.c_str(), false, 0, 0, nullptr, &end);
        EXPECT_EQ(end, 2);
        EXPECT_EQ(rows[0], "ww........");
        EXPECT_EQ(font.GetTextWidth(buffer.c_str()), 2);
        EXPECT_EQ(font.CountWrappedLines(buffer.c_str(), 300), 1);
    }
}

TEST_P(FontTest, CountsWrappedLines) {
    struct Case {
        const char* text;
        int width;
        int lines;
    };
    // A width that fits exactly does not wrap, and codes count as 0. A word wider than the line is
    // broken: "AAAAA" is 10 wide, so a width of 5 gives AA, AA and A. "AAAA AA" at 6 gives AAA, A
    // and AA. Text that ends in a space counts one line less, so "AB " gives 0.
    const Case cases[] = {
        {"AB", 300, 1},          {"AB ", 300, 0},       {"", 300, 0},
        {"AAA AAA", 7, 2},       {"AAAAA", 5, 3},       {"A\\nA", 300, 2},
        {"A\\nA ", 300, 1},      {"A\nA", 300, 1},      {"%900AB", 3, 1},
        {"\xA7YAB", 3, 1},       {"AA\xA7XAA", 5, 2},   {"AA\xA7XAA", 9, 1},
        {"A A A", 4, 3},         {"AAAA AA", 6, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.CountWrappedLines(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

INSTANTIATE_TEST_SUITE_P(Formats, FontTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// Each code holds the run length minus one in its high four bits and the value in its low four.
// Four pixels of 1 become 0x31, and 17 of them become 0xF1 for sixteen and 0x01 for the last. The
// glyph's width reaches to the last column used, and an empty band is 1 wide. The value 20 is
// 0x14, of which only the low 4 is kept, one code for each pixel.
TEST(FontGlyphs, EncodesRunsOfBands) {
    struct Case {
        const char* name;
        int width, rows;
        std::vector<uint8_t> band; // rows of `width`
        int glyphWidth;
        std::vector<uint8_t> codes;
    };
    std::vector<uint8_t> long_row(18, 1);
    long_row[17] = X;
    const Case cases[] = {
        {"empty band", 3, 2, {X, X, X, X, X, X}, 1, {}},
        {"runs continue across rows", 3, 2, {1, 1, X, 1, 1, X}, 2, {0x31}},
        {"runs stop at 16", 18, 1, long_row, 17, {0xF1, 0x01}},
        {"outside pixels inside the width are transparent", 4, 1, {1, X, 1, X}, 3, {0x01, 0x00, 0x01}},
        {"values above 15 never continue a run", 2, 1, {20, 20}, 2, {0x04, 0x04}},
        {"transparent zero", 3, 1, {0, 0, 7}, 3, {0x10, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CByteBuffer g = CFont::EncodeGlyph(c.band.data(), c.width, c.width, c.rows);
        EXPECT_EQ(g.width, c.glyphWidth);
        EXPECT_EQ(g.codes, c.codes);
    }
}

TEST(FontLoading, RegistersOnlyFontsThatLoaded) {
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    FormatScope format{0};
    WriteFile(dir / "gfx/fonts/list.bmp", Font8({{1, X, X, X, X, X, X}, {1, 1, 1, X, X, X, X}}));
    // Ends shortly after the signature, so the header is incomplete. The bitmap below is complete
    // but has 24 bits per pixel.
    WriteFile(dir / "gfx/fonts/broken.bmp", {'B', 'M', 1, 2, 3});
    BmpSpec deep;
    deep.width = 1;
    deep.height = 1;
    deep.bitCount = 24;
    deep.colourTable = false;
    deep.data = {1, 2, 3, 0};
    WriteFile(dir / "gfx/fonts/deep.bmp", MakeBmp(deep));

    CFont plain;
    // Without a character list the bands are given out from '!' upwards, so two bands cover '!'
    // and '"' and leave '#' without a glyph.
    ASSERT_TRUE(plain.Load("gfx\\fonts\\list.bmp", 1, nullptr));
    // The lookup ignores case.
    EXPECT_EQ(GetFont("GFX\\Fonts\\LIST.bmp"), &plain);
    ASSERT_NE(plain.GetGlyph('!'), nullptr);
    EXPECT_EQ(plain.GetGlyph('!')->width, 1);
    ASSERT_NE(plain.GetGlyph('"'), nullptr);
    EXPECT_EQ(plain.GetGlyph('"')->width, 3);
    EXPECT_EQ(plain.GetGlyph('#'), nullptr);
    EXPECT_EQ(plain.GetGlyph('\n'), nullptr);
    ASSERT_NE(plain.GetGlyph(' '), nullptr);
    EXPECT_EQ(plain.GetGlyph(' ')->width, 1); // 7 / 6

    const int errors = GetCriticalErrorCount();
    struct Case {
        const char* path;
        bool reportsToUser;
    };
    // Only a missing file is reported as a critical error; an unusable bitmap just makes Load
    // return false. All three leave the font unloaded and unregistered.
    for (const Case c : {Case{"gfx\\fonts\\missing.bmp", true}, Case{"gfx\\fonts\\broken.bmp", false},
                         Case{"gfx\\fonts\\deep.bmp", false}}) {
        SCOPED_TRACE(c.path);
        const int before = GetCriticalErrorCount();
        CFont f;
        EXPECT_FALSE(f.Load(c.path, 1, nullptr));
        EXPECT_EQ(GetFont(c.path), nullptr);
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(f.GetTextWidth("!!"), 0);
        EXPECT_EQ(GetCriticalErrorCount() - before, c.reportsToUser ? 1 : 0);
    }
    // The two later failures report nothing, so the message about the missing file is still the
    // last one.
    EXPECT_NE(GetLastCriticalError().find("didnt find FONT : gfx\\fonts\\missing.bmp"), std::string::npos);
    EXPECT_GT(GetCriticalErrorCount(), errors);
    {
        CFont gone;
        ASSERT_TRUE(gone.Load("gfx\\fonts\\other.bmp", 1, nullptr) == false);
    }
    // A font leaves the registry with its destruction.
    {
        WriteFile(dir / "gfx/fonts/short.bmp", Font8({{1, X}}));
        CFont shortLived;
        ASSERT_TRUE(shortLived.Load("gfx\\fonts\\short.bmp", 1, nullptr));
        EXPECT_EQ(GetFont("gfx\\fonts\\short.bmp"), &shortLived);
    }
    EXPECT_EQ(GetFont("gfx\\fonts\\short.bmp"), nullptr);

    // A second font loaded from the same file takes the name over; the first
    // one, loaded again from another file, leaves the name to it.
    WriteFile(dir / "gfx/fonts/second.bmp", Font8({{1, X}}));
    {
        CFont second;
        ASSERT_TRUE(second.Load("GFX\\FONTS\\list.bmp", 1, nullptr));
        EXPECT_EQ(GetFont("gfx\\fonts\\list.bmp"), &second);
        // Loading another file gives up the old name only if it still points to this font.
        // Otherwise this call would remove the entry that now belongs to `second`.
        ASSERT_TRUE(plain.Load("gfx\\fonts\\second.bmp", 1, nullptr));
        EXPECT_EQ(GetFont("gfx\\fonts\\list.bmp"), &second);
        EXPECT_EQ(GetFont("gfx\\fonts\\second.bmp"), &plain);
    }
    // The name goes with `second` and does not fall back to `plain`, which loaded that file
    // earlier.
    EXPECT_EQ(GetFont("gfx\\fonts\\list.bmp"), nullptr);
    EXPECT_EQ(GetFont("gfx\\fonts\\second.bmp"), &plain);
}

} // namespace

/*
 * Exercises the BMP reader and writer on files built in memory from a BmpSpec, then loads the same
 * kind of files from a temporary game folder through CBitmap and ReadBmpPalette. The pixel tests
 * decode into a Guarded buffer, so they can check both the decoded rows and the bytes around them.
 * Decoded rows are expected top-down, whatever order the file stores them in. Sixteen-bit results
 * depend on the screen's pixel format, which a FormatScope sets while it lives, so those checks
 * have to run inside one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GfxTest.h"
#include "gfx/Bitmap.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

// A destination with guard bytes around it, to show that nothing is written
// outside the area the reader was given.
struct Guarded {
    // The 64 extra bytes are split into 32 before the area and 32 after it. The size is widened to
    // size_t before the multiplication.
    Guarded(int rowBytes, int rows, uint8_t fill = 0xEE)
        : rowBytes(rowBytes), rows(rows), bytes(static_cast<size_t>(rowBytes) * rows + 64, fill) {}
    // Points into the vector, so it holds only as long as bytes is not resized.
    uint8_t* area() { return bytes.data() + 32; }
    uint8_t at(int x, int y) const { return bytes[32 + static_cast<size_t>(y) * rowBytes + x]; }
    // Walks inwards from both ends at once: i = 0 compares the first and the last byte, i = 31 the
    // two guard bytes next to the area. The fill passed here has to be the one given to the
    // constructor.
    bool guardsIntact(uint8_t fill = 0xEE) const {
        for (size_t i = 0; i < 32; ++i)
            if (bytes[i] != fill || bytes[bytes.size() - 1 - i] != fill) return false;
        return true;
    }
    int rowBytes, rows;
    std::vector<uint8_t> bytes;
};

TEST(BmpReader, TwentyFourBitOddWidthReadsRowsWithoutDrift) {
    // 5 x 2 pixels: file rows of 15 bytes padded to 16.
    BmpSpec s;
    s.width = 5;
    s.height = 2;
    s.bitCount = 24;
    s.colourTable = false;
    // Colours are in file order, blue first, so {0, 0, 255} is pure red.
    const uint8_t bottom[5][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {8, 8, 8}, {255, 255, 255}};
    const uint8_t top[5][3] = {{16, 32, 64}, {0, 0, 0}, {200, 100, 50}, {1, 2, 3}, {248, 252, 248}};
    // The bottom row goes in first because a positive height means the file is stored bottom-up.
    for (auto* row : {bottom, top}) {
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 3; ++k) s.data.push_back(row[x][k]); // blue, green, red
        // If the reader advanced by 15 bytes instead of 16, this value would turn up as the blue
        // of the second stored row's first pixel, and the colours after it would shift too.
        s.data.push_back(0xAB); // padding, never a pixel
    }
    const auto file = MakeBmp(s);
    for (int format : {0, 1}) {
        FormatScope f(format);
        // Five pixels of two bytes fill the 10-byte row exactly, so a write past the end of the
        // last row lands in the guard.
        Guarded d(10, 2);
        ASSERT_TRUE(ReadBmpPixels(file, d.area(), 10, 10, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 5; ++x) {
                // Undoes the file's row order: decoded row 0 is the row that was stored last.
                const uint8_t* bgr = (y == 0 ? top : bottom)[x];
                uint16_t got;
                // Copies the two bytes instead of casting the byte pointer, which avoids reading a
                // uint8_t buffer through a uint16_t pointer.
                std::memcpy(&got, d.area() + y * 10 + 2 * x, 2);
                EXPECT_EQ(got, CGfxAccess::PackColor(bgr[2], bgr[1], bgr[0]))
                    << FormatName(format) << " x=" << x << " y=" << y;
            }
        EXPECT_TRUE(d.guardsIntact());
    }
    // While the screen's format is unknown (as after each scope above) every
    // pixel reads as 0.
    Guarded d(10, 2);
    ASSERT_TRUE(ReadBmpPixels(file, d.area(), 10, 10, 2));
    // The fill was 0xEE, so zeros here prove that the pixels were written and not merely skipped.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(d.area()[i], 0) << i;
    EXPECT_TRUE(d.guardsIntact());
}

TEST(BmpReader, EightBitRowsBecomeTopDown) {
    struct Case {
        const char* name;
        int height; // negative: the file is stored top-down
    };
    for (const Case& c : {Case{"bottom-up", 3}, Case{"top-down", -3}}) {
        BmpSpec s;
        s.width = 3;
        s.height = c.height;
        // Rows are listed as they should appear after reading, top row first, for both storage
        // orders.
        const std::vector<std::vector<uint8_t>> rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        if (c.height > 0) {
            s.data = Rows8(rows);
        } else {
            for (const auto& r : rows) {
                // Stored top-down by hand, with one padding byte to bring the 3-pixel row to four
                // bytes.
                s.data.insert(s.data.end(), r.begin(), r.end());
                s.data.push_back(0);
            }
        }
        // The destination row is 8 bytes for 3 pixels, so its stride differs from the file's
        // 4-byte row and a mix-up of the two would misplace rows 1 and 2.
        Guarded d(8, 3);
        ASSERT_TRUE(ReadBmpPixels(MakeBmp(s), d.area(), 8, 8, 3)) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(d.at(x, y), rows[y][x]) << c.name;
        EXPECT_TRUE(d.guardsIntact());
    }
    // The first row stored in a bottom-up file is the bitmap's last row.
    BmpSpec s;
    s.width = 4;
    s.height = 3;
    // Four pixels need no padding, so each group of four bytes is one stored row.
    s.data = {10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 30};
    Guarded d(4, 3);
    ASSERT_TRUE(ReadBmpPixels(MakeBmp(s), d.area(), 4, 4, 3));
    EXPECT_EQ(d.at(0, 2), 10);
    EXPECT_EQ(d.at(0, 0), 30);
}

struct RleCase {
    const char* name;
    std::vector<uint8_t> data;
    bool ok;
    // Left empty for refused data, since the pixel comparison is skipped when ok is false.
    std::vector<std::vector<int>> expect; // 4 x 3, -1: untouched (0xEE)
};

TEST(BmpReader, Rle8RunsEscapesAndMalformedData) {
    const int U = -1;
    // A pair (n, v) writes n pixels of v, and a leading 0 starts an escape. In the first case 0,
    // 3, 1, 2, 3, 0 is a run of three literal pixels plus a byte that keeps the length even. In
    // the delta case 1, 4 writes column 0 of the bottom row, then 0, 2, 2, 1 moves from column 1
    // to column 3 and one row up, where 1, 6 writes the 6.
    const RleCase cases[] = {
        {"runs and end of bitmap",
         {2, 7, 2, 8, 0, 0, 4, 5, 0, 0, 0, 3, 1, 2, 3, 0, 1, 1, 0, 1},
         true,
         {{1, 2, 3, 1}, {5, 5, 5, 5}, {7, 7, 8, 8}}},
        {"delta moves right and up", {1, 4, 0, 2, 2, 1, 1, 6, 0, 1}, true,
         {{U, U, U, U}, {U, U, U, 6}, {4, U, U, U}}},
        {"rows not reached keep their contents", {3, 9, 0, 1}, true,
         {{U, U, U, U}, {U, U, U, U}, {9, 9, 9, U}}},
        {"a run longer than the row is cut", {200, 3, 0, 0, 255, 4, 0, 1}, true,
         {{U, U, U, U}, {4, 4, 4, 4}, {3, 3, 3, 3}}},
        {"an absolute run past the row is cut", {0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1}, true,
         {{U, U, U, U}, {1, 2, 3, 4}, {U, U, U, U}}},
        {"deltas past the picture write nothing",
         {0, 2, 255, 255, 3, 1, 0, 2, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 0, 1},
         true,
         {{U, U, U, U}, {U, U, U, U}, {U, U, U, U}}},
        {"no end of bitmap before the file ends", {2, 7, 0, 0, 2, 8}, false, {}},
        {"absolute run longer than the file", {0, 9, 1, 2, 3}, false, {}},
        {"delta cut short", {0, 2, 1}, false, {}},
    };
    for (const RleCase& c : cases) {
        BmpSpec s;
        s.width = 4;
        s.height = 3;
        s.compression = 1;
        s.data = c.data;
        Guarded d(4, 3);
        EXPECT_EQ(ReadBmpPixels(MakeBmp(s), d.area(), 4, 4, 3), c.ok) << c.name;
        EXPECT_TRUE(d.guardsIntact()) << c.name;
        // A refused file may already have written some rows, so only the return value and the
        // guards are checked for it.
        if (!c.ok) continue;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Untouched pixels must still hold the guard fill, which tells a skipped pixel
                // apart from one written as 0.
                const int want = c.expect[y][x] < 0 ? 0xEE : c.expect[y][x];
                EXPECT_EQ(d.at(x, y), want) << c.name << " x=" << x << " y=" << y;
            }
    }
}

TEST(BmpReader, RefusesUnsupportedAndMalformedFiles) {
    struct Case {
        const char* name;
        BmpSpec spec;
        // The defaults let most cases give only a name and a spec; these two damage the finished
        // file bytes instead of the header fields.
        bool breakSignature = false;
        size_t truncateTo = 0;
    };
    // The byte count is chosen by hand so that it can disagree with the header. A 4 x 3 file at 8
    // bits needs 12 bytes and gets 8; a 5 x 2 file at 24 bits needs two 16-byte rows and gets 20.
    auto spec = [](int w, int h, int bits, int compression, size_t dataBytes) {
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.bitCount = bits;
        s.compression = compression;
        s.colourTable = bits != 24;
        s.data.assign(dataBytes, 1);
        return s;
    };
    const Case cases[] = {
        {"RLE4", spec(4, 2, 4, 2, 16)},
        {"bit fields", spec(4, 2, 16, 3, 16)},
        {"32 bits", spec(4, 2, 32, 0, 32)},
        {"4 bits", spec(4, 2, 4, 0, 8)},
        {"RLE8 on a 24-bit file", spec(4, 2, 24, 1, 24)},
        {"zero width", spec(0, 2, 8, 0, 8)},
        {"negative width", spec(-4, 2, 8, 0, 8)},
        {"zero height", spec(4, 0, 8, 0, 8)},
        {"huge width", spec(1 << 30, 1, 8, 0, 8)},
        {"huge height", spec(4, 1 << 30, 8, 0, 8)},
        {"huge negative height", spec(4, -(1 << 30), 8, 0, 8)},
        {"rows missing", spec(4, 3, 8, 0, 8)},
        {"24-bit rows missing", spec(5, 2, 24, 0, 20)},
        {"bad signature", spec(4, 2, 8, 0, 8), true},
        {"headers cut", spec(4, 2, 8, 0, 8), false, 40},
    };
    for (const Case& c : cases) {
        auto file = MakeBmp(c.spec);
        if (c.breakSignature) file[1] = 'X';
        // Cutting at 40 bytes ends the file inside the 54 bytes that the two headers take.
        if (c.truncateTo) file.resize(c.truncateTo);
        // Larger than the small pictures in the table, so a refusal cannot be put down to lack of
        // room in the destination.
        Guarded d(16, 4);
        EXPECT_FALSE(ReadBmpPixels(file, d.area(), 16, 16, 4)) << c.name;
        EXPECT_TRUE(d.guardsIntact()) << c.name;
    }
}

TEST(BmpReader, DestinationSmallerThanFileIsNeverOverrun) {
    BmpSpec s;
    s.width = 8;
    s.height = 4;
    // Byte values run from 1 to 32 in stored order, so a value names its place in the file: stored
    // row r, column x holds 8 * r + x + 1.
    for (int i = 0; i < 32; ++i) s.data.push_back(static_cast<uint8_t>(i + 1));
    Guarded d(4, 2);
    ASSERT_TRUE(ReadBmpPixels(MakeBmp(s), d.area(), 4, 4, 2));
    EXPECT_TRUE(d.guardsIntact());
    // Rows 0 and 1 of the picture are the last two stored rows.
    EXPECT_EQ(d.at(0, 0), 25);
    EXPECT_EQ(d.at(3, 1), 20);
}

TEST(BmpReader, HeaderComputesMissingImageSize) {
    BmpSpec s;
    s.width = 5;
    s.height = 3;
    s.data.assign(24, 0);
    BmpHeader h;
    ASSERT_TRUE(ReadBmpHeader(MakeBmp(s), h));
    // Five 8-bit pixels are padded to 8 bytes, and three such rows make 24.
    EXPECT_EQ(h.imageSize, 24u);
    EXPECT_EQ(h.coloursUsed, 256u);
    // One byte short of the 54 that the file header and the information header need together.
    EXPECT_FALSE(ReadBmpHeader(std::vector<uint8_t>(53, 'B'), h));
}

TEST(Bitmap, LoadsFilesIntoAlignedRows) {
    halbrent::test::TempDir dir;
    GameFolderScope folder(dir.path());
    // Format 0 packs five bits of red, six of green and five of blue, which the expected values
    // further down rely on.
    FormatScope f(0);
    BmpSpec s8;
    s8.width = 3;
    s8.height = 2;
    s8.data = Rows8({{1, 2, 3}, {4, 5, 6}});
    WriteFile(dir / "gfx/eight.bmp", MakeBmp(s8));
    BmpSpec s24;
    s24.width = 3;
    s24.height = 1;
    s24.bitCount = 24;
    s24.colourTable = false;
    // Red, green and blue pixels take 9 bytes, and three padding bytes bring the row to 12.
    s24.data = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    WriteFile(dir / "gfx/true.bmp", MakeBmp(s24));

    CBitmap eight("gfx\\eight.bmp");
    EXPECT_EQ(eight.width, 3);
    EXPECT_EQ(eight.height, 2);
    EXPECT_EQ(eight.bytesPerPixel, 1);
    EXPECT_EQ(eight.bitsPerPixel, 8);
    // Rows are rounded up to a multiple of 8 bytes: 3 bytes become 8 here, and the 16-bit
    // picture's 6 bytes become 8 as well.
    EXPECT_EQ(eight.pitch, 8);
    EXPECT_EQ(eight.colorCount, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(eight.pixels) % 8, 0u);
    EXPECT_EQ(*eight.PixelAddress(2, 1), 6);
    EXPECT_EQ(*eight.PixelAddress(0, 0), 1);

    CBitmap rgb("gfx\\true.bmp");
    EXPECT_EQ(rgb.bytesPerPixel, 2);
    EXPECT_EQ(rgb.bitsPerPixel, 16);
    EXPECT_EQ(rgb.pitch, 8);
    uint16_t p[3];
    std::memcpy(p, rgb.PixelAddress(0, 0), 6);
    EXPECT_EQ(p[0], 0xF800);
    EXPECT_EQ(p[1], 0x07E0);
    EXPECT_EQ(p[2], 0x001F);

    // A file that cannot be opened leaves an empty bitmap with no pixels, so callers can tell by
    // the zero size.
    CBitmap missing("gfx\\none.bmp");
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.height, 0);
    EXPECT_EQ(missing.pixels, nullptr);

    // The signature is right but the headers are missing, so loading has to fail after the file
    // was opened.
    WriteFile(dir / "gfx/bad.bmp", {'B', 'M', 0, 0});
    CBitmap bad("gfx\\bad.bmp");
    EXPECT_EQ(bad.width, 0);
}

// The picture's buffer is sized from the header: a header with an unknown
// depth, or more rows than the file holds, is refused before anything is
// allocated (a few bytes could otherwise ask for terabytes).
TEST(Bitmap, HeadersThatPromiseMoreThanTheFileAreRefusedBeforeAllocating) {
    halbrent::test::TempDir dir;
    GameFolderScope folder(dir.path());
    FormatScope f(0);
    const struct {
        const char* name;
        int bits;
        int compression;
    } cases[] = {{"unknown depth", 65528, 0}, {"plain rows missing", 8, 0}, {"RLE4", 4, 2}};
    for (const auto& c : cases) {
        BmpSpec s;
        // The largest sides the reader accepts, so the refusal has to come from the depth or the
        // amount of data and not from the size limit.
        s.width = kMaxBmpSide;
        s.height = kMaxBmpSide;
        s.bitCount = c.bits;
        s.compression = c.compression;
        s.colourTable = false;
        // Eight bytes are far fewer than any plain picture of this size needs.
        s.data.assign(8, 1);
        WriteFile(dir / "gfx/big.bmp", MakeBmp(s));
        CBitmap big("gfx\\big.bmp");
        EXPECT_EQ(big.width, 0) << c.name;
        EXPECT_EQ(big.pixels, nullptr) << c.name;
    }
}

TEST(BmpReader, PaletteSkipsLongInformationHeaders) {
    halbrent::test::TempDir dir;
    GameFolderScope folder(dir.path());
    // The colour table follows the information header, so it starts at byte 54 for a 40-byte
    // header and at byte 122 for a 108-byte one.
    for (int headerSize : {40, 108}) {
        BmpSpec s;
        s.width = 2;
        s.height = 1;
        s.headerSize = headerSize;
        s.colours.assign(1024, 0);
        // Entries take four bytes, blue first, so entry 7 starts at byte 28. Setting just this
        // entry shows up a table read from the wrong offset.
        s.colours[4 * 7 + 0] = 11; // blue
        s.colours[4 * 7 + 2] = 33; // red
        s.data = {0, 0, 0, 0};
        WriteFile(dir / "p.bmp", MakeBmp(s));
        uint8_t table[1024];
        ASSERT_EQ(ReadBmpPalette("p.bmp", table), 256) << headerSize;
        EXPECT_EQ(table[4 * 7], 11) << headerSize;
        EXPECT_EQ(table[4 * 7 + 2], 33) << headerSize;
    }
    uint8_t table[1024];
    EXPECT_EQ(ReadBmpPalette("missing.bmp", table), 0);
    BmpSpec noTable;
    noTable.width = 2;
    noTable.height = 1;
    // With no colour table the bytes after the headers are far fewer than 1024, and the function
    // reports 0 entries.
    noTable.colourTable = false;
    noTable.data = {0, 0, 0, 0};
    WriteFile(dir / "short.bmp", MakeBmp(noTable));
    EXPECT_EQ(ReadBmpPalette("short.bmp", table), 0);
}

TEST(BmpWriter, WritesTwentyFourBitFilesThatReadBack) {
    halbrent::test::TempDir dir;
    for (int format : {0, 1}) {
        FormatScope f(format);
        // 6 x 3 pixels, an odd-looking pattern, with a pitch wider than the row.
        const int w = 6, h = 3, pitch = 16;
        std::vector<uint8_t> px(pitch * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The factors keep each channel within a byte: red and green reach 200 at most,
                // and blue goes down from 255 to 105.
                const uint16_t v = CGfxAccess::PackColor(x * 40, y * 100, 255 - x * 30);
                std::memcpy(&px[y * pitch + 2 * x], &v, 2);
            }
        const auto path = (dir / (std::string("out") + FormatName(format) + ".bmp")).string();
        ASSERT_TRUE(WriteBmp24(path, px.data(), w, h, pitch));
        std::vector<uint8_t> file;
        {
            FILE* in = std::fopen(path.c_str(), "rb");
            ASSERT_NE(in, nullptr);
            uint8_t buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) file.insert(file.end(), buf, buf + n);
            std::fclose(in);
        }
        BmpHeader hd;
        ASSERT_TRUE(ReadBmpHeader(file, hd));
        EXPECT_EQ(hd.bitCount, 24);
        EXPECT_EQ(hd.width, w);
        EXPECT_EQ(hd.height, h);
        EXPECT_EQ(hd.dataOffset, 54u);
        EXPECT_EQ(hd.xPixelsPerMetre, 2834);
        // Six pixels of three bytes make 18, padded to 20, so the whole file is 54 + 60 = 114
        // bytes.
        EXPECT_EQ(file.size(), 54u + 20u * h); // 18-byte rows padded to 20
        std::vector<uint8_t> back(pitch * h, 0);
        ASSERT_TRUE(ReadBmpPixels(file, back.data(), pitch, pitch, h));
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(std::memcmp(&back[y * pitch], &px[y * pitch], 2 * w), 0)
                << FormatName(format) << " row " << y;
    }
    // While the format is unknown nothing is written at all.
    uint16_t one = 0;
    const auto path = (dir / "unknown.bmp").string();
    EXPECT_FALSE(WriteBmp24(path, reinterpret_cast<uint8_t*>(&one), 1, 1, 2));
    // The refusal has to come before the file is created, so that no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace

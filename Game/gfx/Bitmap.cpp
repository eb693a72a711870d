/*
 * Reads BMP files into top-down pixel buffers and writes 16-bit screen pixels back out as 24-bit
 * files. Loading a CBitmap goes through the header, checks on size and depth, the allocation and
 * then ReadBmpPixels, which can also fill a caller's own buffer. Pixels of 24 bits are packed to
 * 16 by the current PixelFormat, while the other depths are copied as stored or, for 8-bit
 * run-length data, expanded. Header fields come from the file, so each size is checked before it
 * is used.
 */
#include "gfx/Bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ByteOrder.h"
#include "gfx/GfxAccess.h"
#include "gfx/GfxSupport.h"
#include "platform/Files.h"

namespace {

// Bytes of one stored row of the file (rows are padded to 4 bytes).
size_t FileRowSize(int bitCount, int width) {
    // For example, 5 pixels of 24 bits are 120 bits: (120 + 31) / 32 is 4 words, so 16 bytes, of
    // which 15 hold pixels.
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// BMP RLE8: pairs {count, index}, escapes 0-0 end of line, 0-1 end of
// bitmap, 0-2 delta, 0-n absolute run (padded to a whole 16-bit word).
bool ReadRle8(const std::vector<uint8_t>& f, size_t at, int width, int height, uint8_t* dest,
              int destPitch, int destRowBytes, int destRows) {
    const int columns = std::min(width, destRowBytes);
    // Coordinates are kept in a range where they cannot overflow; anything
    // past the picture is simply not written.
    const int64_t limit = int64_t(1) << 40;
    int64_t x = 0;
    int64_t row = height - 1; // the file is bottom-up
    auto put = [&](uint8_t v) {
        // Pixels outside the picture or the destination are dropped, but x still advances, so a
        // clipped run leaves the following ones in their right columns.
        if (x >= 0 && x < columns && row >= 0 && row < destRows)
            dest[static_cast<size_t>(row) * destPitch + static_cast<size_t>(x)] = v;
        if (x < limit) ++x;
    };
    const size_t size = f.size();
    for (;;) {
        // On a false return, whatever was decoded so far stays in the destination.
        if (at + 2 > size) return false; // no end-of-bitmap before the file ends
        const uint8_t count = f[at];
        const uint8_t value = f[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(value);
        } else if (value == 0) {
            x = 0;
            if (row > -limit) --row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 2 > size) return false;
            // The delta moves right and, as the file runs bottom-up, towards smaller row numbers.
            // Pixels skipped this way keep what the destination held before.
            x = std::min<int64_t>(x + f[at], limit);
            row = std::max<int64_t>(row - f[at + 1], -limit);
            at += 2;
        } else {
            const size_t n = value;
            if (at + n > size) return false;
            for (size_t i = 0; i < n; ++i) put(f[at + i]);
            // An odd run has one padding byte: n = 3 advances by 4. The length test above covers
            // only the run itself; a missing pad is caught by the next pair's test.
            at += n + (n & 1);
        }
    }
}

// A row of blue-green-red bytes to screen pixels, as CGfxAccess::PackColor
// packs them: the format is looked at once a row rather than once a pixel
// (the pictures read at start-up have millions of them).
void PackBgrRow(const uint8_t* src, uint8_t* out, int columns) {
    const int format = PixelFormat;
    for (int x = 0; x < columns; ++x) {
        const uint8_t* p = src + 3 * x;
        const unsigned r = p[2], g = p[1], b = p[0];
        uint16_t px = 0;
        // Format 0 keeps 5, 6 and 5 bits, format 1 keeps 5 bits of each colour. Red 255, green
        // 128, blue 8 becomes 0xFC01 in format 0 and 0x7E01 in format 1. Another format value
        // gives 0.
        if (format == 0)
            px = static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
        else if (format == 1)
            px = static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
        std::memcpy(out + 2 * x, &px, 2);
    }
}

} // namespace

bool ReadBmpHeader(const std::vector<uint8_t>& f, BmpHeader& h) {
    // The 14-byte file header and the 40-byte information header must both be present; every fixed
    // offset read below lies inside them.
    if (f.size() < 54) return false;
    h.signature = LoadLe16(f.data() + 0);
    // The letters "BM" read as a little-endian word.
    if (h.signature != 0x4D42) return false;
    h.fileSize = LoadLe32(f.data() + 2);
    h.reserved = LoadLe32(f.data() + 6);
    h.dataOffset = LoadLe32(f.data() + 10);
    h.headerSize = LoadLe32(f.data() + 14);
    h.width = static_cast<int32_t>(LoadLe32(f.data() + 18));
    h.height = static_cast<int32_t>(LoadLe32(f.data() + 22));
    h.planes = LoadLe16(f.data() + 26);
    h.bitCount = LoadLe16(f.data() + 28);
    h.compression = LoadLe32(f.data() + 30);
    h.imageSize = LoadLe32(f.data() + 34);
    h.xPixelsPerMetre = static_cast<int32_t>(LoadLe32(f.data() + 38));
    h.yPixelsPerMetre = static_cast<int32_t>(LoadLe32(f.data() + 42));
    h.coloursUsed = LoadLe32(f.data() + 46);
    h.coloursImportant = LoadLe32(f.data() + 50);
    // Some files leave the image size at 0, so it is worked out here. The side limits are tested
    // first, which keeps the product small and the argument of abs() within its range. True is
    // returned even for sizes or depths that the pixel readers refuse.
    if (h.imageSize == 0 && h.width > 0 && h.width <= kMaxBmpSide && h.height != 0 &&
        h.height >= -kMaxBmpSide && h.height <= kMaxBmpSide)
        h.imageSize = static_cast<uint32_t>(FileRowSize(h.bitCount, h.width) *
                                            static_cast<size_t>(std::abs(h.height)));
    return true;
}

bool ReadBmpPixels(const std::vector<uint8_t>& f, uint8_t* dest, int destPitch, int destRowBytes,
                   int destRows) {
    BmpHeader h;
    if (!ReadBmpHeader(f, h)) return false;
    if (h.compression > 1) return false;
    if (h.bitCount != 1 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24) return false;
    if (h.width <= 0 || h.width > kMaxBmpSide || h.height == 0 || h.height > kMaxBmpSide ||
        h.height < -kMaxBmpSide)
        return false;
    if (!dest || destPitch <= 0 || destRowBytes <= 0 || destRows <= 0) return false;
    // Limiting a row to the pitch keeps one row's copy from running into the next.
    destRowBytes = std::min(destRowBytes, destPitch);
    const int width = h.width;
    const bool bottomUp = h.height > 0;
    const int height = bottomUp ? h.height : -h.height;

    if (h.compression == 1) {
        // Run-length data exists only for 8-bit bottom-up files.
        if (h.bitCount != 8 || !bottomUp) return false;
        return ReadRle8(f, h.dataOffset, width, height, dest, destPitch, destRowBytes, destRows);
    }

    // A 24-bit file's pixels follow the 54 bytes of headers; the others
    // start at the data offset.
    const size_t start = h.bitCount == 24 ? 54 : h.dataOffset;
    const size_t rowSize = FileRowSize(h.bitCount, width);
    // The first test keeps the subtraction from wrapping, and dividing instead of multiplying
    // avoids overflow. rowSize cannot be 0, since the width is at least 1.
    if (start > f.size() || (f.size() - start) / rowSize < static_cast<size_t>(height))
        return false; // truncated
    for (int i = 0; i < height; ++i) {
        // In a bottom-up file of 3 rows, stored row 0 goes to picture row 2. Rows beyond the
        // destination are skipped, so a shorter buffer receives the top of the picture.
        const int row = bottomUp ? height - 1 - i : i;
        const uint8_t* src = f.data() + start + rowSize * static_cast<size_t>(i);
        if (row >= destRows) continue;
        uint8_t* out = dest + static_cast<size_t>(row) * destPitch;
        if (h.bitCount == 24) {
            // A packed pixel takes two bytes, so the destination has room for half as many pixels
            // as bytes.
            PackBgrRow(src, out, std::min(width, destRowBytes / 2));
        } else {
            std::memcpy(out, src, std::min(rowSize, static_cast<size_t>(destRowBytes)));
        }
    }
    return true;
}

// Copies the 256 four-byte entries as stored and returns 256. On failure it returns 0 and leaves
// the table untouched.
int ReadBmpPalette(const std::string& path, uint8_t table[1024]) {
    std::vector<uint8_t> f;
    if (!gfx::ReadGameFile(path, f)) return 0;
    BmpHeader h;
    if (!ReadBmpHeader(f, h)) return 0;
    // The colour table follows the information header, whatever its size.
    const uint64_t at = 14 + static_cast<uint64_t>(std::max<uint32_t>(h.headerSize, 40));
    if (at + 1024 > f.size()) return 0;
    std::memcpy(table, f.data() + at, 1024);
    return 256;
}

// Expects two-byte pixels in the current PixelFormat, top row first. A failure part way through
// leaves an incomplete file behind.
bool WriteBmp24(const std::string& path, const uint8_t* pixels, int width, int height,
                int pitch) {
    if (PixelFormat != 0 && PixelFormat != 1) return false;
    if (!pixels || width <= 0 || height <= 0) return false;
    const size_t rowSize = FileRowSize(24, width);
    uint8_t head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    StoreLe32(head + 2, static_cast<uint32_t>(54 + rowSize * height));
    StoreLe32(head + 10, 54);
    StoreLe32(head + 14, 40);
    StoreLe32(head + 18, static_cast<uint32_t>(width));
    StoreLe32(head + 22, static_cast<uint32_t>(height));
    StoreLe16(head + 26, 1);
    StoreLe16(head + 28, 24);
    StoreLe32(head + 38, 2834);
    StoreLe32(head + 42, 2834);
    std::FILE* out = platform::openFile(path, "wb");
    if (!out) return false;
    bool ok = std::fwrite(head, 1, sizeof head, out) == sizeof head;
    // Only the first 3 x width bytes are overwritten for each row, so the padding at the end stays
    // zero.
    std::vector<uint8_t> line(rowSize, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint16_t p;
            std::memcpy(&p, src + 2 * x, 2);
            uint8_t* o = line.data() + 3 * x;
            // Each colour is shifted back to the top of its byte with the low bits zero. In format
            // 0 the pixel 0xFC01 gives blue 8, green 128 and red 248: a red that was 255 before
            // packing does not come back in full.
            o[0] = static_cast<uint8_t>((p & 0x1F) << 3);
            if (PixelFormat == 0) {
                o[1] = static_cast<uint8_t>((p >> 3) & 0xFC);
                o[2] = static_cast<uint8_t>((p >> 8) & 0xF8);
            } else {
                o[1] = static_cast<uint8_t>((p >> 2) & 0xF8);
                o[2] = static_cast<uint8_t>((p >> 7) & 0xF8);
            }
        }
        ok = std::fwrite(line.data(), 1, rowSize, out) == rowSize;
    }
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts too, because buffered data may only reach the disk here.
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

// The size fields are set only after the pixels have been read, so a load that fails leaves them
// untouched.
CBitmap::CBitmap(const std::string& path) {
    std::vector<uint8_t> f;
    BmpHeader h;
    if (!gfx::ReadGameFile(path, f) || !ReadBmpHeader(f, h)) return;
    if (h.width <= 0 || h.width > kMaxBmpSide || h.height == 0 || h.height > kMaxBmpSide ||
        h.height < -kMaxBmpSide)
        return;
    // Only the depths and codings the pixel reader takes, and for plain
    // files only as many rows as the file holds: the buffer is sized from
    // the header before the pixels are read.
    if (h.bitCount != 1 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24) return;
    if (h.compression > 1) return;
    const int w = h.width;
    const int rows = h.height > 0 ? h.height : -h.height;
    // Run-length files are not measured here, as their stored length says nothing direct about the
    // row count; ReadRle8 checks its bounds as it goes.
    if (h.compression == 0) {
        const size_t start = h.bitCount == 24 ? 54 : h.dataOffset;
        if (start > f.size() || (f.size() - start) / FileRowSize(h.bitCount, w) < static_cast<size_t>(rows))
            return;
    }
    int bytes, bits;
    if (h.bitCount == 24) {
        bytes = 2;
        bits = 16;
    } else {
        bits = h.bitCount;
        bytes = bits < 8 ? 1 : bits / 8;
    }
    // Rows are rounded up to 8 bytes: 5 pixels of a 24-bit file need 10 bytes once packed and get
    // a pitch of 16. A 1-bit row packs eight pixels a byte, so 13 pixels take 2 bytes; the copy
    // then drops the rest of the 4-byte file row.
    int rowPitch = (bytes * w + 7) & ~7;
    if (bits == 1) rowPitch = ((w + 7) & ~7) / 8;
    AllocatePixels(rows, rowPitch);
    if (!ReadBmpPixels(f, pixels, rowPitch, rowPitch, rows)) {
        FreePixels();
        return;
    }
    width = w;
    height = rows;
    bytesPerPixel = bytes;
    bitsPerPixel = bits;
    colorCount = static_cast<int>(h.coloursUsed);
    pitch = rowPitch;
    fileRowSize = static_cast<int>(FileRowSize(h.bitCount, w));
}

CBitmap::~CBitmap() = default;

uint8_t* CBitmap::PixelAddress(int x, int y) {
    return pixels + static_cast<ptrdiff_t>(x) * bytesPerPixel + static_cast<ptrdiff_t>(y) * pitch;
}

uint8_t* CBitmap::Lock() { return pixels; }

void CBitmap::Unlock() {}

void CBitmap::FreePixels() {
    // pixels points into buffer, so the two are cleared together.
    buffer.reset();
    pixels = nullptr;
}

void CBitmap::AllocatePixels(int rows, int rowPitch) {
    // The 7 spare bytes leave room to move the start to a multiple of 8.
    const size_t size = static_cast<size_t>(std::max(rows, 0)) * std::max(rowPitch, 0) + 7;
    buffer = std::make_unique<uint8_t[]>(size); // zeroed
    const auto address = reinterpret_cast<uintptr_t>(buffer.get());
    // An address ending in 3 moves on by 5 bytes; the outer mask turns the 8 of an already aligned
    // address into 0. Memory must be released through buffer, as pixels may not be the start of
    // the allocation.
    pixels = buffer.get() + ((8 - (address & 7)) & 7);
}

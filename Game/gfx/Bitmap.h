// Windows BMP files and the plain in-memory bitmap that is also the base of
// every image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The two headers of a BMP file (little-endian on disk).
struct BmpHeader {
    uint16_t signature = 0; // "BM"
    uint32_t fileSize = 0;
    uint32_t reserved = 0;
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 none, 1 RLE8
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

// Largest picture side the reader accepts; larger values are malformed.
constexpr int kMaxBmpSide = 16384;

// Reads the two headers of a BMP file held in memory; false unless it starts
// with "BM" and both headers are present. A zero image size is computed.
bool ReadBmpHeader(const std::vector<uint8_t>& file, BmpHeader& header);

// Reads the pixels of a BMP file held in memory into a top-down destination
// of destRows rows, destPitch bytes apart, each destRowBytes bytes long.
// Nothing is written outside that area, whatever the file says. 24-bit
// pixels become screen pixels (CGfxAccess::PackColor); 8-bit and 16-bit rows
// are copied unchanged; RLE8 is expanded. False for a malformed, truncated or
// unsupported file (compression other than none and RLE8, bit counts other
// than 1, 8, 16 and 24).
bool ReadBmpPixels(const std::vector<uint8_t>& file, uint8_t* dest, int destPitch,
                   int destRowBytes, int destRows);

// Reads the 256-entry colour table {blue, green, red, reserved} of a BMP
// file given by a game path; answers 256 when read, else 0.
int ReadBmpPalette(const std::string& path, uint8_t table[1024]);

// Writes 16-bit screen pixels (top-down rows, pitch in bytes) as a 24-bit
// bottom-up BMP file at a game path. False when PixelFormat is unknown or the file cannot be
// written; nothing is written while the format is unknown.
bool WriteBmp24(const std::string& path, const uint8_t* pixels, int width, int height,
                int pitch);

// A plain bitmap in memory: the base class of every image.
class CBitmap {
public:
    CBitmap() = default;
    // Reads a BMP file given by a game path; on failure the bitmap stays
    // empty (width and height 0). 24-bit files become 16-bit bitmaps.
    explicit CBitmap(const std::string& path);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    virtual ~CBitmap();

    virtual uint8_t* PixelAddress(int x, int y);
    virtual uint8_t* Lock();
    virtual void Unlock();

    // Frees the pixel buffer.
    void FreePixels();
    // Allocates a zeroed buffer of height x pitch bytes, the pixel pointer
    // aligned to 8 bytes.
    void AllocatePixels(int rows, int rowPitch);

    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int bitsPerPixel = 0;
    int colorCount = 0;
    int pitch = 0;
    std::unique_ptr<uint8_t[]> buffer;
    uint8_t* pixels = nullptr;
    int fileRowSize = 0;
};

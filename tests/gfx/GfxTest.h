// Helpers shared by the graphics tests: BMP files built in memory, the
// screen pixel format set for one test, and the game folder.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Surface.h"
#include "platform/Files.h"

namespace gfxtest {

// Sets the screen pixel format through the real detection for the life of
// the object, then returns it to unknown.
class FormatScope {
public:
    explicit FormatScope(int format) {
        if (format == 0)
            CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
        else
            CGfxAccess::DetectPixelFormat(16, 0x7C00, 0x03E0, 0x001F);
    }
    ~FormatScope() { CGfxAccess::DetectPixelFormat(16, 0, 0, 0); }
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;
};

inline const char* FormatName(int format) { return format == 0 ? "565" : "555"; }

// Makes a folder the game folder for a while.
class GameFolderScope {
public:
    explicit GameFolderScope(const std::filesystem::path& dir) : old_(platform::gameFolder()) {
        platform::setGameFolder(dir);
    }
    ~GameFolderScope() { platform::setGameFolder(old_); }
    GameFolderScope(const GameFolderScope&) = delete;
    GameFolderScope& operator=(const GameFolderScope&) = delete;

private:
    std::filesystem::path old_;
};

inline void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    Put16(v, at, x);
    Put16(v, at + 2, x >> 16);
}

// A BMP file in memory: headers, an optional 256-entry colour table and the
// given pixel bytes (already in file order and padding).
struct BmpSpec {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    int compression = 0;
    int headerSize = 40;
    bool colourTable = true;
    std::vector<uint8_t> colours; // 1024 bytes {b, g, r, 0}; zeros when empty
    std::vector<uint8_t> data;
};
inline std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    const size_t tableSize = s.colourTable ? 1024 : 0;
    const size_t offset = 14 + static_cast<size_t>(s.headerSize) + tableSize;
    std::vector<uint8_t> v(offset, 0);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<uint32_t>(offset + s.data.size()));
    Put32(v, 10, static_cast<uint32_t>(offset));
    Put32(v, 14, static_cast<uint32_t>(s.headerSize));
    Put32(v, 18, static_cast<uint32_t>(s.width));
    Put32(v, 22, static_cast<uint32_t>(s.height));
    Put16(v, 26, 1);
    Put16(v, 28, static_cast<uint32_t>(s.bitCount));
    Put32(v, 30, static_cast<uint32_t>(s.compression));
    Put32(v, 46, s.colourTable ? 256 : 0);
    if (s.colourTable && !s.colours.empty())
        std::copy(s.colours.begin(), s.colours.begin() + 1024, v.begin() + 14 + s.headerSize);
    v.insert(v.end(), s.data.begin(), s.data.end());
    return v;
}

// Rows of 8-bit indices (top row first) as a bottom-up file body.
inline std::vector<uint8_t> Rows8(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        std::vector<uint8_t> row = *it;
        row.resize((row.size() + 3) & ~size_t(3), 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Pictures as text: each character of a row stands for one colour of a
// legend (r, g, b packed in the current format), so golden images read the
// same in both pixel formats.
struct Legend {
    std::vector<std::pair<char, std::array<int, 3>>> colours;
    uint16_t pixel(char c) const {
        for (const auto& [k, rgb] : colours)
            if (k == c) return CGfxAccess::PackColor(rgb[0], rgb[1], rgb[2]);
        return 0xDEAD;
    }
    char name(uint16_t p) const {
        for (const auto& [k, rgb] : colours)
            if (CGfxAccess::PackColor(rgb[0], rgb[1], rgb[2]) == p) return k;
        return '?';
    }
};

// Fills a 16-bit image from text rows.
inline void Paint(CImageBase& image, const std::vector<std::string>& rows, const Legend& legend) {
    uint8_t* p = image.Lock();
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const uint16_t v = legend.pixel(rows[y][x]);
            std::memcpy(p + y * image.pitch + 2 * x, &v, 2);
        }
    image.Unlock();
}
// Reads a 16-bit image back as text rows ('?' for colours not in the legend).
inline std::vector<std::string> Picture(CImageBase& image, const Legend& legend) {
    std::vector<std::string> rows;
    uint8_t* p = image.Lock();
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            uint16_t v;
            std::memcpy(&v, p + static_cast<size_t>(y) * image.pitch + 2 * x, 2);
            row += legend.name(v);
        }
        rows.push_back(row);
    }
    image.Unlock();
    return rows;
}
inline uint16_t Pixel(CImageBase& image, int x, int y) {
    uint16_t v;
    std::memcpy(&v, image.Lock() + static_cast<size_t>(y) * image.pitch + 2 * x, 2);
    image.Unlock();
    return v;
}
inline void SetPixel(CImageBase& image, int x, int y, uint16_t v) {
    std::memcpy(image.Lock() + static_cast<size_t>(y) * image.pitch + 2 * x, &v, 2);
    image.Unlock();
}
// 8-bit images from rows of index values.
inline void Paint8(CImageBase& image, const std::vector<std::vector<uint8_t>>& rows) {
    uint8_t* p = image.Lock();
    for (size_t y = 0; y < rows.size(); ++y)
        std::memcpy(p + y * image.pitch, rows[y].data(), rows[y].size());
    image.Unlock();
}
inline uint8_t Index(CImageBase& image, int x, int y) {
    const uint8_t v = image.Lock()[static_cast<size_t>(y) * image.pitch + x];
    image.Unlock();
    return v;
}

// A surface of the screen format over memory with guard bytes after the
// last row, to show that nothing is written past an image.
class GuardedSurface : public CSurface {
public:
    GuardedSurface(int width, int height)
        : width_(width), height_(height), pitch_(2 * width),
          memory_(static_cast<size_t>(pitch_) * height + 256, 0xA5) {
        std::fill(memory_.begin(), memory_.begin() + static_cast<size_t>(pitch_) * height, 0);
    }
    SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) override {
        *pixels = memory_.data();
        if (desc) *desc = Describe();
        return SurfaceStatus::Ok;
    }
    SurfaceStatus Unlock() override { return SurfaceStatus::Ok; }
    SurfaceDesc Describe() const override {
        SurfaceDesc d;
        d.width = width_;
        d.height = height_;
        d.pitch = pitch_;
        d.bitCount = 16;
        return d;
    }
    bool guardIntact() const {
        for (size_t i = static_cast<size_t>(pitch_) * height_; i < memory_.size(); ++i)
            if (memory_[i] != 0xA5) return false;
        return true;
    }

private:
    int width_, height_, pitch_;
    std::vector<uint8_t> memory_;
};

// A 16-bit System image over a guarded surface.
class GuardedImage : public CImage {
public:
    GuardedImage(int width, int height) : CImage(width, height, 16, kImageSystem), surface(width, height) {
        AttachSurface(&surface);
        pitch = 2 * width;
    }
    GuardedSurface surface;
};

} // namespace gfxtest

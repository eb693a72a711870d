/*
 * Plays uncompressed AVI files in two stages. Opening walks the RIFF chunk tree twice, first for
 * the picture format and the timing, then for the file offset of each frame; the second walk
 * relies on the stream number and frame size found by the first. Only that index is kept, not the
 * pictures. Each later call reads one frame through the still open file into a reused buffer and
 * converts its rows to 16-bit pixels. A failure at either stage closes the stream.
 */
#include "platform/Video.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr int kMaxSide = 4096;    // larger pictures are refused
constexpr int kMaxChunkDepth = 8; // nesting of LIST chunks

uint32_t u32(const uint8_t* p) {
    // The top byte is cast first because shifting a value of 128 or more by 24 would overflow a
    // signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool fourcc(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// The RIFF tree, read from a file with every size checked against what is left.
class Reader {
public:
    Reader(std::ifstream& f, uint64_t size) : f_(f), size_(size) {}

    bool read(uint64_t at, void* out, size_t n) {
        // Testing at first keeps the unsigned size_ - at from wrapping.
        if (at > size_ || n > size_ - at) return false;
        // A read that came up short leaves failbit set, and seekg would then not move.
        f_.clear();
        f_.seekg(static_cast<std::streamoff>(at));
        f_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<size_t>(f_.gcount()) == n;
    }

    // Calls fn(id, dataOffset, dataSize, listType) for each chunk in [begin, end).
    template <class Fn> bool walk(uint64_t begin, uint64_t end, Fn&& fn) {
        uint64_t at = begin;
        while (at + 8 <= end) {
            uint8_t head[12];
            if (!read(at, head, 8)) return false;
            const uint32_t size = u32(head + 4);
            const uint64_t data = at + 8;
            if (size > end - data) return false; // a chunk that runs past its parent
            char list[5] = {};
            if ((fourcc(head, "LIST") || fourcc(head, "RIFF")) && size >= 4) {
                if (!read(data, list, 4)) return false;
            }
            // A false from fn ends the walk, and nested walks pass it up, so one malformed chunk
            // inside a visited list makes open fail.
            if (!fn(head, data, size, list)) return false;
            // Chunks are padded to an even length: one at 100 with 5 data bytes has its data at
            // 108 and its successor at 114.
            at = data + size + (size & 1);
        }
        return true;
    }

private:
    std::ifstream& f_;
    uint64_t size_;
};

} // namespace

void VideoStream::close() {
    if (file_.is_open()) file_.close();
    frames_.clear();
    next_ = 0;
    open_ = false;
    width_ = height_ = bits_ = 0;
}

bool VideoStream::open(std::string_view gamePath) {
    close();
    file_.open(resolvePath(gamePath), std::ios::binary);
    if (!file_) return false;
    file_.seekg(0, std::ios::end);
    const auto end = file_.tellg();
    // A failed tellg gives -1, which this test catches too.
    if (end < 12) return close(), false;
    const uint64_t size = static_cast<uint64_t>(end);
    Reader r(file_, size);
    uint8_t riff[12];
    if (!r.read(0, riff, 12) || !fourcc(riff, "RIFF") || !fourcc(riff + 8, "AVI "))
        return close(), false;
    // Bytes after the RIFF chunk are left out, and a size field larger than the file is cut to the
    // file.
    const uint64_t riffEnd = std::min<uint64_t>(size, 8 + static_cast<uint64_t>(u32(riff + 4)));

    int videoStream = -1, streamIndex = 0;
    uint32_t usPerFrame = 0, scale = 0, rate = 0;
    bool haveFormat = false;
    char frameId[2][5] = {};

    // Headers: the first video stream with an uncompressed picture format.
    auto headers = [&](auto& self, uint64_t b, uint64_t e, int depth) -> bool {
        if (depth > kMaxChunkDepth) return false;
        return r.walk(b, e, [&](const uint8_t* id, uint64_t data, uint32_t n, const char* list) {
            if (fourcc(id, "LIST")) {
                if (std::strcmp(list, "hdrl") == 0 || std::strcmp(list, "strl") == 0) {
                    const bool stream = std::strcmp(list, "strl") == 0;
                    // Skips the 4-byte list type. A type is read only when n is at least 4, so
                    // data + 4 cannot pass data + n.
                    const bool ok = self(self, data + 4, data + n, depth + 1);
                    // Counts every strl, whatever its kind, since the ids of frame chunks carry
                    // the stream's number in this order.
                    if (stream) ++streamIndex;
                    return ok;
                }
                return true;
            }
            if (fourcc(id, "avih") && n >= 40) {
                uint8_t h[40];
                if (!r.read(data, h, 40)) return false;
                usPerFrame = u32(h);
            } else if (fourcc(id, "strh") && n >= 32 && videoStream < 0) {
                uint8_t h[32];
                if (!r.read(data, h, 32)) return false;
                if (fourcc(h, "vids")) {
                    // Set once, so the first video stream is the one chosen. Its strf is accepted
                    // only while streamIndex is unchanged, that is, in the same strl and after
                    // this strh.
                    videoStream = streamIndex;
                    scale = u32(h + 20);
                    rate = u32(h + 24);
                }
            } else if (fourcc(id, "strf") && n >= 40 && videoStream == streamIndex && !haveFormat) {
                uint8_t h[40];
                if (!r.read(data, h, 40)) return false;
                const int32_t w = static_cast<int32_t>(u32(h + 4));
                const int32_t hgt = static_cast<int32_t>(u32(h + 8));
                const int bits = h[14] | h[15] << 8;
                const uint32_t compression = u32(h + 16);
                // Returning true only passes over this format; a haveFormat that is still false
                // after the walk is what refuses the file.
                if (compression != 0 || (bits != 16 && bits != 24 && bits != 32)) return true;
                if (w <= 0 || w > kMaxSide || hgt == 0 || hgt < -kMaxSide || hgt > kMaxSide)
                    return true;
                width_ = w;
                height_ = hgt < 0 ? -hgt : hgt;
                bottomUp_ = hgt > 0;
                bits_ = bits;
                haveFormat = true;
            }
            return true;
        });
    };
    if (!headers(headers, 12, riffEnd, 0) || !haveFormat) return close(), false;

    std::snprintf(frameId[0], 5, "%02ddb", videoStream);
    std::snprintf(frameId[1], 5, "%02ddc", videoStream);
    // Rows are padded to 4 bytes: 101 pixels of 24 bits take 303 bytes, stored as 304. With sides
    // of at most 4096 and 32 bits a pixel, a frame is at most 67108864 bytes, which fits.
    const uint32_t rowBytes = static_cast<uint32_t>((width_ * bits_ / 8 + 3) & ~3);
    const uint32_t frameBytes = rowBytes * static_cast<uint32_t>(height_);

    // Frames: the picture chunks of that stream inside "movi" (also in "rec " lists).
    auto movie = [&](auto& self, uint64_t b, uint64_t e, int depth, bool inMovi) -> bool {
        if (depth > kMaxChunkDepth) return false;
        return r.walk(b, e, [&](const uint8_t* id, uint64_t data, uint32_t n, const char* list) {
            if (fourcc(id, "LIST")) {
                const bool movi = std::strcmp(list, "movi") == 0;
                if (movi || (inMovi && std::strcmp(list, "rec ") == 0))
                    return self(self, data + 4, data + n, depth + 1, true);
                return true;
            }
            if (inMovi &&
                (std::memcmp(id, frameId[0], 4) == 0 || std::memcmp(id, frameId[1], 4) == 0)) {
                // A short chunk (or an empty "drop" frame) repeats the picture before it.
                if (n >= frameBytes)
                    frames_.push_back({data, frameBytes});
                else if (!frames_.empty())
                    frames_.push_back(frames_.back());
            }
            return true;
        });
    };
    if (!movie(movie, 12, riffEnd, 0, false) || frames_.empty()) return close(), false;

    // Scale over rate is the length of a frame in seconds: 1 and 15 give 66666 us, rounded to 67
    // ms. If either is 0 the avih value is used, and if that is 0 too the clamp makes it 1 ms.
    const uint64_t us = rate && scale ? 1000000ull * scale / rate : usPerFrame;
    intervalMs_ = static_cast<int>(std::clamp<uint64_t>((us + 500) / 1000, 1, 10000));
    buffer_.resize(frameBytes);
    open_ = true;
    return true;
}

bool VideoStream::nextFrame(Surface& target, PixelFormat format) {
    if (!open_ || next_ >= frames_.size() || format == PixelFormat::Unknown) {
        close();
        return false;
    }
    const Frame f = frames_[next_++];
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(f.offset));
    file_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(f.size));
    if (static_cast<uint32_t>(file_.gcount()) != f.size) {
        close();
        return false;
    }
    if (target.width() != width_ || target.height() != height_ || target.bytesPerPixel() != 2)
        target = Surface(width_, height_, 2);
    const int rowBytes = (width_ * bits_ / 8 + 3) & ~3;
    for (int y = 0; y < height_; ++y) {
        // In a bottom-up file of 240 rows, y 0 reads stored row 239.
        const uint8_t* src = buffer_.data() + static_cast<size_t>(bottomUp_ ? height_ - 1 - y : y) *
                                                  static_cast<size_t>(rowBytes);
        uint16_t* dst = target.row16(y);
        for (int x = 0; x < width_; ++x) {
            int red, green, blue;
            if (bits_ == 16) { // 5-5-5
                const int p = src[2 * x] | src[2 * x + 1] << 8;
                // Each 5-bit channel moves to the top of a byte: 0x7C00, full red, becomes 0xF8.
                // The low three bits stay 0, so white ends as 0xFFDF in 5-6-5.
                red = (p >> 7) & 0xF8;
                green = (p >> 2) & 0xF8;
                blue = (p << 3) & 0xF8;
            } else {
                const int step = bits_ / 8;
                // Stored as blue, green, red; with 32 bits the fourth byte is stepped over.
                blue = src[step * x];
                green = src[step * x + 1];
                red = src[step * x + 2];
            }
            dst[x] =
                format == PixelFormat::Rgb565
                    ? static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3)
                    : static_cast<uint16_t>((red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3);
        }
    }
    return true;
}

} // namespace platform

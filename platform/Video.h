// Video files, decoded frame by frame into 16-bit pictures. The decoder
// reads AVI files with uncompressed frames (16-, 24- or 32-bit); anything it
// cannot read does not open, and callers go on as if the video had played.
#pragma once

#include "platform/Display.h"

#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform {

class VideoStream {
public:
    // Opens a video (closing one that was open). False when the file is
    // missing, malformed or of a kind the decoder does not read.
    bool open(std::string_view gamePath);
    void close();
    bool isOpen() const { return open_; }

    int width() const { return width_; }
    int height() const { return height_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    // Time between frames in milliseconds (at least 1).
    int frameIntervalMs() const { return intervalMs_; }

    // Decodes the next frame into target, made width x height x 16 bits in
    // the given format (5-6-5 or 5-5-5). False after the last frame, on a
    // read error or when nothing is open; the stream is closed then.
    bool nextFrame(Surface& target, PixelFormat format);

private:
    struct Frame {
        uint64_t offset;
        uint32_t size;
    };
    std::ifstream file_;
    std::vector<Frame> frames_;
    size_t next_ = 0;
    int width_ = 0, height_ = 0, bits_ = 0, intervalMs_ = 40;
    bool bottomUp_ = true, open_ = false;
    std::vector<uint8_t> buffer_;
};

} // namespace platform

// Small AVI files for the video tests: uncompressed 16-bit (5-5-5) frames,
// each of one colour, in the layout the platform's decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halbrent::test {

namespace avi_detail {
inline std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
inline std::string Le16(uint16_t v) {
    return {char(v), char(v >> 8)};
}
inline std::string Chunk(const std::string& id, const std::string& data) {
    std::string c = id + Le32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() & 1) c += '\0';
    return c;
}
} // namespace avi_detail

// width x height, one frame of one colour per entry, at the given frames a
// second.
inline std::string PlainColourAvi(int width, int height, const std::vector<uint16_t>& frameColours,
                                  int framesPerSecond) {
    using namespace avi_detail;
    const std::string avih =
        Le32(1000000u / static_cast<uint32_t>(framesPerSecond)) + std::string(52, '\0');
    const std::string strh = "vids" + std::string(16, '\0') + Le32(1) +
                             Le32(static_cast<uint32_t>(framesPerSecond)) + std::string(24, '\0');
    const std::string strf = Le32(40) + Le32(static_cast<uint32_t>(width)) +
                             Le32(static_cast<uint32_t>(height)) + Le16(1) + Le16(16) + Le32(0) +
                             std::string(20, '\0');
    const size_t rowBytes = (static_cast<size_t>(width) * 2 + 3) & ~size_t{3};
    std::string movi;
    for (uint16_t colour : frameColours) {
        std::string frame;
        frame.reserve(rowBytes * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                frame += Le16(colour);
            frame.append(rowBytes - static_cast<size_t>(width) * 2, '\0');
        }
        movi += Chunk("00db", frame);
    }
    const std::string hdrl =
        Chunk("avih", avih) + Chunk("LIST", "strl" + Chunk("strh", strh) + Chunk("strf", strf));
    const std::string body = "AVI " + Chunk("LIST", "hdrl" + hdrl) + Chunk("LIST", "movi" + movi);
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

} // namespace halbrent::test

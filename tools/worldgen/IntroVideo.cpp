// The front end's intro video: a short AVI of uncompressed 16-bit (5-5-5)
// frames that the platform's decoder reads, 320 x 240 at ten frames a
// second: a bright bar sweeping across a colour gradient.
#include <string>

#include "Bytes.h"
#include "WorldGen.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kFrames = 16;

std::string Chunk(const std::string& id, const std::string& data) {
    std::string c = id;
    worldgen::Put32(c, static_cast<unsigned>(data.size()));
    c += data;
    if (data.size() & 1) c += '\0';
    return c;
}
std::string List(const std::string& type, const std::string& body) {
    return Chunk("LIST", type + body);
}

// Frame f, rows bottom-up, each pixel 0RRRRRGGGGGBBBBB.
std::string Frame(int f) {
    std::string s;
    s.reserve(static_cast<size_t>(kWidth) * kHeight * 2);
    const int bar = f * kWidth / kFrames;
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            const bool lit = x >= bar && x < bar + kWidth / kFrames;
            const unsigned r = lit ? 31 : static_cast<unsigned>(x * 31 / kWidth);
            const unsigned g = lit ? 31 : static_cast<unsigned>(y * 31 / kHeight);
            const unsigned b = lit ? 31 : 12;
            worldgen::Put16(s, r << 10 | g << 5 | b);
        }
    return s;
}

std::string IntroAvi() {
    std::string avih;
    worldgen::Put32(avih, 100000); // microseconds a frame
    avih += std::string(52, '\0');
    std::string strh = "vids" + std::string(16, '\0');
    worldgen::Put32(strh, 1);  // scale
    worldgen::Put32(strh, 10); // rate: ten frames a second
    strh += std::string(24, '\0');
    std::string strf;
    worldgen::Put32(strf, 40);
    worldgen::Put32(strf, kWidth);
    worldgen::Put32(strf, kHeight);
    worldgen::Put16(strf, 1);
    worldgen::Put16(strf, 16);
    worldgen::Put32(strf, 0); // uncompressed
    strf += std::string(20, '\0');
    std::string movi;
    for (int f = 0; f < kFrames; ++f)
        movi += Chunk("00db", Frame(f));
    const std::string body =
        "AVI " +
        List("hdrl",
             Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
        List("movi", movi);
    std::string riff = "RIFF";
    worldgen::Put32(riff, static_cast<unsigned>(body.size()));
    return riff + body;
}

void WriteIntroVideo(const worldgen::Writer& w) {
    w.file("avi\\zuintro.avi", IntroAvi(), false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(38, "intro video", WriteIntroVideo);

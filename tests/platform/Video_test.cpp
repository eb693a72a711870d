/*
 * Tests the AVI reader on files built in memory. The helpers nest from the inside out: u16 and u32
 * write little-endian numbers, chunk and list wrap data in RIFF headers, and avi turns an AviSpec
 * into a complete file. Each test writes such a file into a temporary game folder, opens it by
 * game path and compares the decoded pixels or the refusal. Changing one field of the spec is
 * enough to get a different layout or a broken file.
 */
#include "platform/Video.h"
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;
using platform::PixelFormat;
using platform::Surface;

std::string u32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string u16(uint16_t v) {
    return {char(v), char(v >> 8)};
}
// RIFF chunks start at even offsets, so odd data gets one padding byte that the size field does
// not count: "pad" has size 3 but takes 4 bytes.
std::string chunk(const std::string& id, const std::string& data) {
    std::string c = id + u32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() & 1) c += '\0';
    return c;
}
std::string list(const std::string& type, const std::string& body) {
    return chunk("LIST", type + body);
}

// The defaults describe a readable file except for the frames, which the test must supply with
// their row padding.
struct AviSpec {
    int width = 2, height = 2; // negative height: rows top-down
    int bits = 24;
    uint32_t compression = 0;
    uint32_t scale = 1, rate = 25;
    std::vector<std::string> frames; // raw frame chunks of stream 0
    bool withAudioFirst = false;     // an audio stream before the video one
    bool recLists = false;
};

std::string avi(const AviSpec& s) {
    std::string avih(56, '\0');
    // The main header always says 40000 microseconds per frame. The stream's own rate and scale
    // decide instead: the test with rate 10 expects 100 ms.
    avih.replace(0, 4, u32(40000));
    std::string strlAudio = list("strl", chunk("strh", "auds" + std::string(52, '\0')) +
                                             chunk("strf", std::string(18, '\0')));
    std::string strh =
        "vids" + std::string(16, '\0') + u32(s.scale) + u32(s.rate) + std::string(24, '\0');
    std::string strf =
        u32(40) + u32(static_cast<uint32_t>(s.width)) + u32(static_cast<uint32_t>(s.height)) +
        u16(1) + u16(static_cast<uint16_t>(s.bits)) + u32(s.compression) + std::string(20, '\0');
    std::string hdrl = chunk("avih", avih);
    if (s.withAudioFirst) hdrl += strlAudio;
    hdrl += list("strl", chunk("strh", strh) + chunk("strf", strf));
    // The first two digits are the stream number. With audio in front, the video becomes stream 1
    // and the reader must skip the "00wb" chunks.
    const std::string id = s.withAudioFirst ? "01db" : "00dc";
    std::string movi;
    for (const std::string& f : s.frames) {
        std::string c = chunk(id, f);
        if (s.withAudioFirst) c = chunk("00wb", "abcd") + c;
        movi += s.recLists ? list("rec ", c) : c;
    }
    // The odd-sized JUNK chunk makes the reader step over an unknown chunk and its padding byte to
    // reach the frames.
    std::string body =
        "AVI " + list("hdrl", hdrl) + chunk("JUNK", "pad") + list("movi", movi) + chunk("idx1", "");
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A 2 x 2 frame in 24 bits, bottom row first: BGR of each pixel plus row padding.
std::string frame24(const unsigned char bottom[2][3], const unsigned char top[2][3]) {
    std::string f;
    // Rows are padded to a multiple of 4 bytes: two pixels take 6, so 2 zero bytes follow, and a
    // whole frame has 16.
    for (auto row : {bottom, top}) {
        for (int x = 0; x < 2; ++x)
            for (int k = 0; k < 3; ++k)
                f += static_cast<char>(row[x][k]);
        f += std::string(2, '\0');
    }
    return f;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setGameFolder(dir.path()); }
    void TearDown() override { platform::setGameFolder({}); }
    TempDir dir;
};

TEST_F(VideoTest, DecodesUncompressedFramesInBothPixelFormats) {
    const unsigned char bottom[2][3] = {{255, 0, 0}, {0, 255, 0}};  // blue, green
    const unsigned char top[2][3] = {{0, 0, 255}, {255, 255, 255}}; // red, white
    AviSpec spec;
    // The second frame swaps the rows, so a decoder that shows the first one twice is caught.
    spec.frames = {frame24(bottom, top), frame24(top, bottom)};
    dir.write("Avi/Intro.avi", avi(spec));

    // Full red is 31 in five bits: shifted by 11 it is 0xF800, shifted by 10 it is 0x7C00. Green
    // has six bits in the first format and five in the second.
    struct Case {
        PixelFormat format;
        uint16_t red, white, blue, green;
    } cases[] = {{PixelFormat::Rgb565, 0xF800, 0xFFFF, 0x001F, 0x07E0},
                 {PixelFormat::Rgb555, 0x7C00, 0x7FFF, 0x001F, 0x03E0}};
    for (const Case& c : cases) {
        platform::VideoStream v;
        ASSERT_TRUE(v.open("avi\\intro.avi"));
        EXPECT_EQ(v.width(), 2);
        EXPECT_EQ(v.height(), 2);
        EXPECT_EQ(v.frameCount(), 2);
        // 1000 ms times scale 1 over rate 25 gives 40.
        EXPECT_EQ(v.frameIntervalMs(), 40);
        Surface s;
        ASSERT_TRUE(v.nextFrame(s, c.format));
        ASSERT_EQ(s.width(), 2);
        EXPECT_EQ(s.pixel16(0, 0), c.red) << "the top row comes last in the file";
        EXPECT_EQ(s.pixel16(1, 0), c.white);
        EXPECT_EQ(s.pixel16(0, 1), c.blue);
        EXPECT_EQ(s.pixel16(1, 1), c.green);
        ASSERT_TRUE(v.nextFrame(s, c.format));
        EXPECT_EQ(s.pixel16(0, 0), c.blue);
        // Asking for a frame past the last one also closes the stream.
        EXPECT_FALSE(v.nextFrame(s, c.format)) << "after the last frame";
        EXPECT_FALSE(v.isOpen());
    }
}

TEST_F(VideoTest, OtherLayoutsTheDecoderReads) {
    // 16-bit (5-5-5) top-down, after an audio stream, inside "rec " lists,
    // with an empty frame that repeats the one before.
    AviSpec spec;
    spec.bits = 16;
    // The minus sign only tells the row order, so height() reports 1.
    spec.height = -1;
    spec.width = 2;
    spec.rate = 10;
    spec.withAudioFirst = true;
    spec.recLists = true;
    spec.frames = {u16(0x7C00) + u16(0x001F), "", u16(0x03E0) + u16(0x7FFF)};
    dir.write("v.avi", avi(spec));
    platform::VideoStream v;
    ASSERT_TRUE(v.open("v.avi"));
    EXPECT_EQ(v.height(), 1);
    EXPECT_EQ(v.frameCount(), 3);
    EXPECT_EQ(v.frameIntervalMs(), 100);
    Surface s;
    // Row two repeats row one because the second frame is empty. In row three, green 31 becomes 62
    // in six bits, and 62 shifted by 5 is 0x07C0; white loses the same bit and becomes 0xFFDF.
    const uint16_t want[3][2] = {{0xF800, 0x001F},
                                 {0xF800, 0x001F},
                                 {0x07C0, 0xFFDF}}; // five green bits widen to six with a zero
    for (const auto& w : want) {
        ASSERT_TRUE(v.nextFrame(s, PixelFormat::Rgb565));
        EXPECT_EQ(s.pixel16(0, 0), w[0]);
        EXPECT_EQ(s.pixel16(1, 0), w[1]);
    }
    EXPECT_FALSE(v.nextFrame(s, PixelFormat::Rgb565));
}

TEST_F(VideoTest, WhatCannotBeReadDoesNotOpen) {
    const unsigned char px[2][3] = {{1, 2, 3}, {4, 5, 6}};
    AviSpec good;
    good.frames = {frame24(px, px)};
    const std::string ok = avi(good);
    AviSpec compressed = good;
    compressed.compression = 0x47504A4D; // a compressed codec
    AviSpec huge = good;
    huge.width = 100000;
    AviSpec eightBit = good;
    eightBit.bits = 8;
    AviSpec noFrames = good;
    noFrames.frames.clear();
    AviSpec shortFrame = good;
    // Three bytes are far short of the 16 that a 2 x 2 frame in 24 bits needs. The file must be
    // refused at open, not at the first frame.
    shortFrame.frames = {"abc"};
    std::string badSize = ok;
    // Offset 16 follows "RIFF", the file size, "AVI " and "LIST", four bytes each, and so holds
    // the size of the hdrl list.
    badSize.replace(16, 4, u32(0x7FFFFFF0)); // the hdrl list claims more than the file holds
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + ok.substr(4)},
        {"not AVI", ok.substr(0, 8) + "WAVE" + ok.substr(12)},
        {"truncated", ok.substr(0, ok.size() / 2)},
        {"chunk past its end", badSize},
        {"compressed", avi(compressed)},
        {"too large", avi(huge)},
        {"8-bit", avi(eightBit)},
        {"no frames", avi(noFrames)},
        {"frame too short", avi(shortFrame)},
    };
    for (const Case& c : cases) {
        dir.write("bad.avi", c.bytes);
        platform::VideoStream v;
        EXPECT_FALSE(v.open("bad.avi")) << c.what;
        Surface s;
        // After a failed open, asking for a frame must return false as well.
        EXPECT_FALSE(v.nextFrame(s, PixelFormat::Rgb565)) << c.what;
    }
    platform::VideoStream v;
    EXPECT_FALSE(v.open("avi\\missing.avi"));
    // The unchanged file opens, so the refusals above come from the one thing altered in each
    // case.
    dir.write("good.avi", ok);
    ASSERT_TRUE(v.open("good.avi"));
    Surface s;
    EXPECT_FALSE(v.nextFrame(s, PixelFormat::Unknown));
}

} // namespace

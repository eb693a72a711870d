/*
 * Checks CVideoStream by writing short plain colour AVI files into a temporary game folder,
 * opening them by game path and reading single pixels back. Open has two modes: with true the
 * video plays on BackImage to its end before the call returns, with false the caller gets an image
 * that UpdateFrame fills as frames fall due. The pixel values expected depend on the format that a
 * FormatScope sets, so each test makes its scope before it opens a video.
 */
#include <gtest/gtest.h>

#include <string>

#include "GfxTest.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/VideoStream.h"
#include "platform/Input.h"
#include "platform/System.h"
#include "support/AviFile.h"
#include "support/TestSupport.h"

namespace {

// 5-5-5 colours in the file; the screen takes them in its own format.
constexpr uint16_t kBlue555 = 0x001F, kRed555 = 0x7C00, kWhite555 = 0x7FFF;

// Members are built in the order they are declared and destroyed in reverse: folder needs the path
// of dir, and the game folder setting must end before the directory goes.
class VideoStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = BackImage;
        // A video in screen mode runs inside Open, so events and a handler left by an earlier test
        // are dropped before they can reach that run.
        platform::clearEvents();
        platform::setEventHandler(nullptr);
    }
    void TearDown() override {
        delete BackImage;
        BackImage = previous_;
    }
    void Screen(int width, int height) {
        delete BackImage;
        BackImage = new CImage(width, height, 16, kImageSystem);
        BackImage->Fill(0);
    }
    // Gives the raw 16 bit pixel in the screen's current format; the coordinates are not checked
    // here, so keep them inside the image.
    uint16_t At(int x, int y) {
        return *reinterpret_cast<uint16_t*>(BackImage->PixelAddress(x, y));
    }

    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope folder{dir.path()};
    CImage* previous_ = nullptr;
};

} // namespace

TEST_F(VideoStreamTest, AScreenModeVideoPlaysCentredToItsEnd) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        gfxtest::FormatScope scope(format);
        dir.write("avi/intro.avi",
                  halbrent::test::PlainColourAvi(640, 480, {kBlue555, kRed555, kWhite555}, 1000));
        Screen(1024, 768);
        CVideoStream video;
        EXPECT_EQ(video.Open("avi\\intro.avi", true), nullptr) << "screen mode answers no image";
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_EQ(video.GetFramesShown(), 3) << "nothing stopped it";
        // Centred: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144. Right and bottom are the
        // first column and row past the picture, 192 + 640 and 144 + 480.
        const GfxRect d = video.GetDestination();
        EXPECT_EQ(d.left, 192);
        EXPECT_EQ(d.top, 144);
        EXPECT_EQ(d.right, 832);
        EXPECT_EQ(d.bottom, 624);
        // The last frame, white (5 bits a channel in the file), fills
        // exactly the destination.
        const uint16_t white = format == 0 ? 0xFFDF : 0x7FFF;
        // In format 0 green has six bits: the file's five move up by one and the lowest stays 0,
        // so white comes out as 0xFFDF and not 0xFFFF.
        EXPECT_EQ(At(192, 144), white);
        EXPECT_EQ(At(831, 623), white);
        // One point just outside each side: left, top, right and bottom.
        for (auto [x, y] : {std::pair{191, 144}, {192, 143}, {832, 623}, {831, 624}})
            EXPECT_EQ(At(x, y), 0) << x << "," << y;
    }
}

TEST_F(VideoStreamTest, OffScreenFramesGoIntoTheCallersImage) {
    gfxtest::FormatScope scope(0);
    dir.write("avi/clip.avi", halbrent::test::PlainColourAvi(8, 6, {kRed555, kBlue555}, 1000));
    CVideoStream video;
    CImage* frame = video.Open("avi\\clip.avi", false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, kImageVideoFrame);
    EXPECT_EQ(frame->width, 8);
    EXPECT_EQ(frame->height, 6);
    // Captures the variable frame by reference, so it also reads the second image once frame is
    // assigned again below.
    auto pixel = [&] { return *reinterpret_cast<uint16_t*>(frame->PixelAddress(3, 2)); };
    EXPECT_EQ(pixel(), 0) << "cleared before the first frame";
    EXPECT_TRUE(video.IsPlaying());
    ASSERT_TRUE(video.UpdateFrame());
    EXPECT_EQ(pixel(), 0xF800);
    // The next frame is due a millisecond later; asked again it comes once due.
    for (int i = 0; i < 1000 && video.GetFramesShown() < 2; ++i) {
        // UpdateFrame answers true while it waits for a frame too, so progress is read from
        // GetFramesShown; the limit of 1000 passes keeps a stuck stream from hanging the test.
        ASSERT_TRUE(video.UpdateFrame());
        if (video.GetFramesShown() < 2) platform::sleepMs(1);
    }
    EXPECT_EQ(pixel(), 0x001F);
    while (video.UpdateFrame()) {
    }
    EXPECT_FALSE(video.IsPlaying()) << "the end of the video";
    EXPECT_EQ(pixel(), 0x001F) << "the image is the caller's and keeps the last frame";
    delete frame;

    // At one frame a second the main loop's next pass keeps the picture.
    dir.write("avi/slow.avi", halbrent::test::PlainColourAvi(8, 6, {kRed555, kBlue555}, 1));
    frame = video.Open("avi\\slow.avi", false);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(video.UpdateFrame());
    EXPECT_TRUE(video.UpdateFrame());
    // The second call comes well within the first frame's second, so it succeeds without moving on
    // to blue.
    EXPECT_EQ(video.GetFramesShown(), 1);
    EXPECT_EQ(pixel(), 0xF800);
    // The video is still playing, so it is stopped before the image that takes its frames is
    // deleted.
    video.Stop();
    delete frame;
}

TEST_F(VideoStreamTest, StopAndFailures) {
    gfxtest::FormatScope scope(0);
    Screen(64, 48);
    CVideoStream video;
    EXPECT_TRUE(video.Stop()) << "nothing plays";
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_FALSE(video.UpdateFrame());
    // With false a null answer means failure; in screen mode a video that played answers null as
    // well.
    EXPECT_EQ(video.Open("avi\\missing.avi", false), nullptr);
    dir.write("avi/bad.avi", "RIFF\x04\0\0\0AVI ");
    EXPECT_EQ(video.Open("avi\\bad.avi", false), nullptr);
    EXPECT_FALSE(video.IsPlaying());

    dir.write("avi/clip.avi", halbrent::test::PlainColourAvi(4, 4, {kRed555, kRed555}, 1000));
    CImage* frame = video.Open("avi\\clip.avi", false);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(video.Close());
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_FALSE(video.UpdateFrame()) << "stopped";
    delete frame; // still the caller's after a stop

    // A video larger than the screen is centred all the same and cut.
    EXPECT_EQ(video.Open("avi\\clip.avi", true), nullptr);
    dir.write("avi/wide.avi", halbrent::test::PlainColourAvi(100, 10, {kWhite555}, 1000));
    video.Open("avi\\wide.avi", true);
    // (64 - 100) / 2 = -18 across and (48 - 10) / 2 = 19 down, so row 19 is the first painted and
    // row 18 stays black. The red 4 x 4 clip played before covers rows 22 to 25 and misses the
    // points checked.
    EXPECT_EQ(video.GetDestination().left, -18);
    EXPECT_EQ(At(0, 19), 0xFFDF);
    EXPECT_EQ(At(63, 19), 0xFFDF);
    EXPECT_EQ(At(0, 18), 0);
}

TEST(GeneratedIntroVideo, PlaysInBothWorlds) {
    // Format 1 keeps the file's 5-5-5 layout, hence 0x7FFF for white below.
    gfxtest::FormatScope scope(1);
    for (const auto& world : {halbrent::test::sampleWorld(), halbrent::test::sampleWorldSmall()}) {
        SCOPED_TRACE(world.string());
        gfxtest::GameFolderScope folder(world);
        CVideoStream video;
        CImage* frame = video.Open("avi\\zuintro.avi", false);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width, 320);
        EXPECT_EQ(frame->height, 240);
        ASSERT_TRUE(video.UpdateFrame());
        // The first frame's bright bar stands at its west edge.
        EXPECT_EQ(*reinterpret_cast<uint16_t*>(frame->PixelAddress(0, 0)), 0x7FFF);
        EXPECT_NE(*reinterpret_cast<uint16_t*>(frame->PixelAddress(200, 0)), 0x7FFF);
        video.Stop();
        delete frame;
    }
}

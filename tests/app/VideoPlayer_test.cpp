// The video player with the program's own window procedure: the modal pump
// of a screen-mode video hands each waiting event to it, and a left press or
// release, an Esc release or the window's closing ends the video at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "core/Seams.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/VideoStream.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "support/AviFile.h"
#include "support/TestSupport.h"

namespace {

using platform::MouseButton;

// The handler, the back image, the seams and the game folder are global, so TearDown has to undo
// what SetUp changes, or the next test in the process would start with it.
class VideoInput : public ::testing::Test {
protected:
    void SetUp() override {
        CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
        previous_ = BackImage;
        BackImage = new CImage(1024, 768, 16, kImageSystem);
        platform::setGameFolder(dir.path());
        // Ten frames at 1000 a second: long enough to see where input ends it.
        dir.write("avi/zuintro.avi",
                  halbrent::test::PlainColourAvi(64, 48, std::vector<uint16_t>(10, 0x7C00), 1000));
        ResetSeams();
        InstallVideoPlayer();
        CreateVideoPlayer();
        // The queue is emptied before the handler goes in, so that events left from earlier never
        // reach MainWindowProc.
        platform::clearEvents();
        platform::setEventHandler(&MainWindowProc);
        g_QuitFlag = false;
    }
    // The handler is detached before the player and the image are destroyed. The test's own image
    // is deleted before the saved pointer goes back, since both are held through BackImage.
    void TearDown() override {
        platform::setEventHandler(nullptr);
        platform::clearEvents();
        DeleteVideoPlayer();
        ResetSeams();
        g_QuitFlag = false;
        platform::setGameFolder({});
        delete BackImage;
        BackImage = previous_;
        CGfxAccess::DetectPixelFormat(16, 0, 0, 0);
    }

    halbrent::test::TempDir dir;
    CImage* previous_ = nullptr;
};

} // namespace

TEST_F(VideoInput, TheModalPumpEndsOnAClickEscOrClose) {
    struct Case {
        const char* name;
        void (*input)();
        bool ends;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a left press", [] { platform::inject::mouseDown(MouseButton::Left, 10, 10); }, true},
        {"a left release", [] { platform::inject::mouseUp(MouseButton::Left, 10, 10); }, true},
        {"an Esc release", [] { platform::inject::keyUp(platform::key::Escape); }, true},
        {"the window closes", [] { platform::inject::quit(); }, true},
        {"a right click",
         [] {
             platform::inject::mouseDown(MouseButton::Right, 10, 10);
             platform::inject::mouseUp(MouseButton::Right, 10, 10);
         },
         false},
        {"an Esc press alone", [] { platform::inject::keyDown(platform::key::Escape); }, false},
        {"another key", [] { platform::inject::keyPress('A'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearEvents();
        // The input is queued before Open, because a modal Open returns only when the video is
        // over, and nothing in this loop could post it later.
        c.input();
        CVideoStream* video = GetVideoPlayer();
        ASSERT_NE(video, nullptr);
        // With true, Open plays the video itself and returns null; with false, as in the next
        // test, it returns an image and leaves the stepping to the caller.
        EXPECT_EQ(video->Open("avi\\zuintro.avi", true), nullptr);
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_FALSE(Seams().videoPlaying());
        if (c.ends)
            EXPECT_EQ(video->GetFramesShown(), 0) << "ended before its first frame";
        else
            EXPECT_EQ(video->GetFramesShown(), 10) << "played to its end";
        // More rows follow the one that closes the window, and they must not start with the quit
        // flag set.
        g_QuitFlag = false;
    }
}

TEST_F(VideoInput, TheMainLoopStepsAnOffScreenVideoAndInputStopsIt) {
    CVideoStream* video = GetVideoPlayer();
    CImage* frame = video->Open("avi\\zuintro.avi", false);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Seams().videoPlaying());
    EXPECT_TRUE(Seams().updateVideoFrame());
    EXPECT_EQ(video->GetFramesShown(), 1);
    platform::Event esc;
    esc.type = platform::EventType::KeyUp;
    esc.key = platform::key::Escape;
    // The event goes straight to the window procedure, as no pump runs in this test.
    MainWindowProc(esc);
    EXPECT_FALSE(Seams().videoPlaying());
    EXPECT_FALSE(Seams().updateVideoFrame());
    // The image from an off-screen Open is the caller's to delete, here once the video has
    // stopped.
    delete frame;
}

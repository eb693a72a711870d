// The button's event protocol (hover, press, release, double click, hot
// key, auto-repeat on the timer ticks, disabled and parked buttons), the
// click sound, and the skinned text buttons: skin by font height, fixed
// widths and the composed frames.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "WidgetTest.h"
#include "core/Services.h"
#include "gfx/DirectSound.h"
#include "platform/Headless.h"

using namespace widgettest;

namespace {

// The tests read the four frames by index: 0 is up, 1 hover, 2 down and 3 disabled.
constexpr const char* kArrow = "gfx\\interface\\btn_pil_up.bmp"; // 4 frames of 16 x 16

// Each test gets a fresh bench. As a fixture member it is built before the test body and destroyed
// after it, so it outlives the buttons the body creates.
class ButtonTest : public ::testing::Test {
protected:
    WidgetBench bench{0, 320, 240};
    // A button at (100, 50) whose body covers (101..114, 51..64).
    std::unique_ptr<CButton> Make() {
        // The 'x' is the hot key that the key events below send. The tests use (108, 58) as a
        // point inside the body and (10, 10) as one outside it.
        auto b = std::make_unique<CButton>(kArrow, 7, 'x');
        b->SetPosition(100, 50);
        return b;
    }
};

// One event together with everything the button must show after it.
struct Step {
    const char* what;
    int event, x, y;
    // The answer is 3 when the button takes the event and 0 when it leaves it to others.
    int answer;
    int frame;
    int state;
    bool clicked, fired;
};

TEST_F(ButtonTest, MouseProtocolAnswersAndFrames) {
    // The rows run in order on one button, so each starts from the state the row above left.
    // Moving or dropping a row changes what the later ones should expect.
    const Step steps[] = {
        {"move over an up button: hover frame, not taken", kInputMouseMove, 108, 58, 0, 1, 0, false, false},
        {"move away keeps the frame until a tick", kInputMouseMove, 10, 10, 0, 1, 0, false, false},
        {"press elsewhere", kInputLeftDown, 10, 10, 0, 1, 0, false, false},
        {"press on it", kInputLeftDown, 108, 58, 3, 2, 1, false, true},
        {"double click on it", kInputLeftDoubleClick, 108, 58, 3, 2, 1, false, false},
        {"release on it", kInputLeftUp, 108, 58, 3, 2, 1, true, false},
        {"release elsewhere", kInputLeftUp, 10, 10, 0, 2, 1, false, false},
        {"a second press raises a down button", kInputLeftDown, 108, 58, 3, 0, 0, false, false},
    };
    auto b = Make();
    // With momentary off the button is a toggle: the release leaves it down with state 1, and the
    // last row's press brings it back to state 0 and frame 0.
    b->momentary = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        auto m = Input(s.event, s.x, s.y);
        EXPECT_EQ(b->HandleEvent(m.get()), s.answer);
        EXPECT_EQ(b->frame, s.frame);
        EXPECT_EQ(b->state, s.state);
        // clicked and fired each describe one event. The press sets fired and the double click
        // after it shows it cleared; the release sets clicked and the next release, elsewhere,
        // shows that cleared.
        EXPECT_EQ(b->clicked, s.clicked);
        EXPECT_EQ(b->fired, s.fired);
    }
}

TEST_F(ButtonTest, DisabledAndParkedButtonsOnlySwallowClicksOnThem) {
    struct Case {
        const char* what;
        bool park;
    } kinds[] = {{"disabled", false}, {"parked", true}};
    // Both kinds must give the same answers: mouse button events on the body are taken, so they do
    // not reach what lies behind, while moves, keys and ticks pass through.
    const struct {
        int event, x, y, answer;
    } events[] = {
        {kInputLeftDown, 108, 58, 3}, {kInputLeftUp, 108, 58, 3},     {kInputLeftDoubleClick, 108, 58, 3},
        {kInputLeftDown, 10, 10, 0},  {kInputMouseMove, 108, 58, 0},  {kInputKey, 0, 0, 0},
        {kTick, 108, 58, 0},
    };
    for (const Case& k : kinds) {
        SCOPED_TRACE(k.what);
        auto b = Make();
        if (k.park) {
            // Parking is done by position alone; the disabled flag is not touched.
            b->SetPosition(-1000, -1000);
        } else {
            // The look and the flag are set separately here; the Enable call at the end must undo
            // both.
            b->ShowDisabled();
            b->disabled = true;
        }
        for (const auto& e : events) {
            // The shift keeps the offset within the button: 108 - 1100 = -992 is 8 right of -1000,
            // and 58 - 1050 = -992 is 8 below it. The miss at (10, 10) stays a miss.
            const int x = k.park ? e.x - 1100 : e.x, y = k.park ? e.y - 1050 : e.y;
            // The events all carry the button's own hot key, so the key row shows that the right
            // key is refused, not merely a foreign one.
            auto m = Input(e.event, x, y, 'x');
            EXPECT_EQ(b->HandleEvent(m.get()), e.answer) << "event " << e.event;
            EXPECT_TRUE(b->IsUp());
            EXPECT_FALSE(b->clicked || b->fired);
        }
        if (!k.park) {
            // Neither the clicks nor the move and the tick may have replaced the disabled frame.
            EXPECT_EQ(b->frame, 3);
            b->Enable();
            EXPECT_EQ(b->frame, 0);
            EXPECT_FALSE(b->disabled);
        }
    }
}

TEST_F(ButtonTest, MomentaryButtonStaysDownUntilTheTickAfterTheRelease) {
    auto b = Make();
    // This sets the mouse state the tick looks at, apart from the events sent to the button. The
    // tick is built without coordinates, so both "still held" and "still over it" have to come
    // from here.
    WidgetBench::Mouse(108, 58, true);
    auto press = Input(kInputLeftDown, 108, 58);
    b->HandleEvent(press.get());
    auto tick = Input(kTick);
    b->HandleEvent(tick.get());
    EXPECT_TRUE(b->IsDown()) << "held: still down";
    WidgetBench::Mouse(108, 58, false);
    auto release = Input(kInputLeftUp, 108, 58);
    // The release is taken but does not raise the button; that is left to the next tick.
    EXPECT_EQ(b->HandleEvent(release.get()), 3);
    EXPECT_TRUE(b->IsDown()) << "an owner polling after the release still sees it down";
    // The same tick event as before now finds the mouse button up, and that difference raises the
    // button.
    b->HandleEvent(tick.get());
    EXPECT_TRUE(b->IsUp());
    EXPECT_EQ(b->frame, 1) << "the mouse is still over it";
}

TEST_F(ButtonTest, HeldButtonRepeatsAfterMoreThanEightThenFourThenTwoTicks) {
    // A momentary button repeats while the mouse holds it. A toggle repeats from its down state
    // alone, so its pass runs with the mouse button up.
    for (bool momentary : {true, false}) {
        SCOPED_TRACE(momentary ? "momentary, held" : "toggle left down");
        auto b = Make();
        b->momentary = momentary;
        WidgetBench::Mouse(108, 58, momentary);
        // Times are measured from here because the second pass starts with the clock already moved
        // on by the first.
        const int start = WidgetBench::Now();
        auto press = Input(kInputLeftDown, 108, 58);
        b->HandleEvent(press.get());
        EXPECT_TRUE(b->fired);
        std::vector<int> fired;
        auto tick = Input(kTick);
        for (int i = 0; i < 22; ++i) {
            // The clock moves before the tick is sent, so the first tick arrives at time 1 and not
            // 0.
            WidgetBench::Advance(1);
            b->HandleEvent(tick.get());
            if (b->fired) fired.push_back(WidgetBench::Now() - start);
        }
        // The press fires at 0 and the gaps that follow are 9, 5, 3 and 3, each one tick more than
        // the 8, 4, 2 and 2 that must be exceeded. The next repeat would come at 23, just past the
        // 22 ticks of the loop.
        EXPECT_EQ(fired, (std::vector<int>{9, 14, 17, 20}));
        if (!momentary) {
            auto up = Input(kInputLeftDown, 108, 58);
            b->HandleEvent(up.get()); // a toggle leaves the down state only when pressed
        }
    }
}

TEST_F(ButtonTest, HotKeyTogglesAToggleAndPressesAMomentaryButton) {
    auto toggle = Make();
    toggle->momentary = false;
    auto key = Input(kInputKey, 0, 0, 'x');
    auto other = Input(kInputKey, 0, 0, 'y');
    auto tick = Input(kTick, 0, 0);
    // A key that is not the hot key is left for other widgets.
    EXPECT_EQ(toggle->HandleEvent(other.get()), 0);
    EXPECT_EQ(toggle->HandleEvent(key.get()), 3);
    // One key event stands for press and release together, so clicked and fired are both set at
    // once.
    EXPECT_TRUE(toggle->IsDown() && toggle->clicked && toggle->fired);
    // A tick must not raise a toggle, unlike the momentary button further down.
    toggle->HandleEvent(tick.get());
    EXPECT_TRUE(toggle->IsDown());
    EXPECT_EQ(toggle->HandleEvent(key.get()), 3);
    EXPECT_TRUE(toggle->IsUp() && toggle->clicked);
    // Raising the toggle counts as a click but does not fire.
    EXPECT_FALSE(toggle->fired);

    auto momentary = Make();
    EXPECT_EQ(momentary->HandleEvent(key.get()), 3);
    EXPECT_TRUE(momentary->IsDown() && momentary->clicked && momentary->fired);
    // No mouse button holds it, so a single tick is enough to raise it.
    momentary->HandleEvent(tick.get());
    EXPECT_TRUE(momentary->IsUp()) << "the next tick releases it";

    // A hot key given as a character above 127 arrives sign-extended.
    CButton wide(kArrow, 0, 0xE9);
    // 0xE9 is 233, and as a signed 8-bit value that is 233 - 256 = -23. The stored key must have
    // this form to equal the code of the incoming event.
    EXPECT_EQ(wide.hotKey, -23);
}

TEST_F(ButtonTest, PressPlaysTheClickAndTheOwnSoundOnEachStateChange) {
    platform::headless::setSoundAvailable(true);
    CDirectSound device;
    // The loads are asserted before the global pointer is set, so a failed load leaves the test
    // without a pointer to a destroyed local device.
    ASSERT_TRUE(device.Load(21, "sfx\\wave\\GI_ValidClick.wav", false));
    ASSERT_TRUE(device.Load(19, "sfx\\wave\\GI_MinorBlip.wav", false));
    g_pSoundDevice = &device;
    std::vector<int> played;
    // Cleared after loading, so that only what the button causes is counted.
    platform::headless::clearSoundLog();
    auto b = Make();
    b->momentary = false;
    b->ownSound = 19;
    auto press = Input(kInputLeftDown, 108, 58);
    auto key = Input(kInputKey, 0, 0, 'x');
    b->HandleEvent(press.get()); // down: click and own sound
    b->HandleEvent(press.get()); // up: click and own sound
    b->HandleEvent(key.get());   // hot key: click only
    int plays = 0;
    for (const auto& call : platform::headless::soundLog())
        if (call.what == "play") ++plays;
    // Two presses with two sounds each and one hot key with one sound: 2 + 2 + 1 = 5.
    EXPECT_EQ(plays, 5);

    // Through the hook the sound device of the game fills.
    WidgetHooks().playSound = [&](int effect) { played.push_back(effect); };
    b->HandleEvent(press.get());
    // The hot key left the toggle down, so this press raises it. The hook is told of the click,
    // 21, but not of the own sound, 19.
    EXPECT_EQ(played, (std::vector<int>{21}));
    // The device is a local, so the global must let go of it before the test ends.
    g_pSoundDevice = nullptr;
}

// --- text buttons --------------------------------------------------------------

TEST_F(ButtonTest, SkinFollowsTheFontHeightAndWidthFollowsCaptionOrFixedWidth) {
    const std::string proforma = (halbrent::test::sampleWorldSmall() / "gfx/fonts/proforma12.bmp").string();
    CFont height16, height17;
    // The same font file at two heights, one on each side of the limit between the small and the
    // big skin.
    ASSERT_TRUE(height16.Load(proforma.c_str(), 16, nullptr));
    ASSERT_TRUE(height17.Load(proforma.c_str(), 17, nullptr));
    const CSprite* smallCentre = GetButtonSkin(true)->tiles[0][0];
    const CSprite* bigCentre = GetButtonSkin(false)->tiles[0][0];
    // The heights must differ, because the cases below recognise the skin by the button's height.
    ASSERT_LT(smallCentre->GetHeight(), bigCentre->GetHeight());
    // T is the width of a middle tile and L that of an end cap.
    const int T = smallCentre->GetFrameWidth(), L = GetButtonSkin(true)->tiles[0][1]->GetFrameWidth();
    struct Case {
        const char* what;
        CFont* font;
        // 0 means no fixed width: the caption then decides.
        int fixed;
        int height;
        int frameWidth; // -1: caps around caption width / T + 1 tiles
    } cases[] = {
        {"height 16 uses tbsmall", &height16, 0, smallCentre->GetHeight(), -1},
        {"height 17 uses tb", &height17, 0, bigCentre->GetHeight(), -1},
        {"fixed width", &FontProformaB12, 76, smallCentre->GetHeight(), 76},
        {"caption wider than the fixed width", &FontProformaB12, 20, smallCentre->GetHeight(), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string caption = "Declare war";
        CTextButton b(caption, c.font, c.fixed);
        EXPECT_EQ(b.GetHeight(), c.height);
        EXPECT_EQ(b.frameCount, 4);
        EXPECT_STREQ(b.GetName(), caption.c_str());
        const int tile = c.height == smallCentre->GetHeight() ? T : bigCentre->GetFrameWidth();
        // With caps of 6 and tiles of 8, a caption 60 wide gives 60 / 8 + 1 = 8 tiles and 12 + 64
        // = 76 pixels. A caption of exactly 64 still gets a ninth tile, so some room is left
        // beside the text.
        const int expected = c.frameWidth >= 0 ? c.frameWidth
                                               : 2 * L + (c.font->GetTextWidth(caption.c_str()) / tile + 1) * tile;
        EXPECT_EQ(b.GetFrameWidth(), expected);
    }
}

// The plain and disabled frames of a small "OK" button, cropped to its
// middle rows: caps, tiles and the caption with its shadow.
TEST(TextButtonGolden, OkButtonFramesInBothFormats) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        // The bench is made inside the loop because each pixel format needs its own.
        WidgetBench bench(format, 320, 240);
        CTextButton b("OK", &FontProformaB12, 0);
        const gfxtest::Legend legend{{{'.', {0, 255, 0}},
                                      {'#', {40, 32, 28}},
                                      {'h', {232, 212, 190}},
                                      {'s', {70, 58, 50}},
                                      {'a', {150, 128, 112}},
                                      {'b', {118, 98, 86}},
                                      {'c', {136, 134, 132}},
                                      {'d', {120, 118, 116}},
                                      {'W', {255, 255, 255}},
                                      {'g', {100, 100, 100}},
                                      {'k', {0, 0, 0}}}};
        const std::vector<std::string> rows = gfxtest::Picture(*b.GetImage(), legend);
        const int fw = b.GetFrameWidth();
        ASSERT_EQ(b.GetHeight(), 20);
        ASSERT_EQ(fw, 2 * 6 + (FontProformaB12.GetTextWidth("OK") / 8 + 1) * 8);
        std::vector<std::string> plain, disabled;
        for (const std::string& r : rows) {
            plain.push_back(r.substr(0, fw));
            // The frames lie side by side in each row, so the disabled one, number 3, starts at 3
            // * fw.
            disabled.push_back(r.substr(3 * static_cast<size_t>(fw), fw));
        }
        for (const auto& frame : {plain, disabled})
            for (const std::string& r : frame) EXPECT_EQ(r.find('?'), std::string::npos) << r;
        // Caps: rounded corners, outline, bevel.
        EXPECT_EQ(plain[0].substr(0, 3), ".##");
        EXPECT_EQ(plain[1].substr(0, 3), "#hh");
        EXPECT_EQ(plain[10].substr(0, 3), "#hb");
        EXPECT_EQ(plain[19].substr(0, 3), ".##");
        EXPECT_EQ(plain[18].substr(fw - 3), "ss#");
        // White caption with a black shadow on the plain frame, grey on the
        // disabled one; no white there.
        int white = 0, shadow = 0, grey = 0;
        for (const std::string& r : plain) {
            white += static_cast<int>(std::count(r.begin(), r.end(), 'W'));
            shadow += static_cast<int>(std::count(r.begin(), r.end(), 'k'));
        }
        for (const std::string& r : disabled) {
            grey += static_cast<int>(std::count(r.begin(), r.end(), 'g'));
            EXPECT_EQ(r.find('W'), std::string::npos);
        }
        EXPECT_GT(white, 20);
        EXPECT_GT(shadow, 10);
        // Equal counts mean that both frames carry the same letter shapes, only recoloured.
        EXPECT_EQ(grey, white);
    }
}

TEST_F(ButtonTest, CaptionButtonsDrawTheCaptionOnEachFrame) {
    const uint16_t brown = CGfxAccess::PackColor(116, 101, 94), white = CGfxAccess::PackColor(255, 255, 255);
    const uint16_t black = CGfxAccess::PackColor(0, 0, 0), fill = CGfxAccess::PackColor(20, 20, 60);
    // The factory returns a plain pointer that the caller has to free, hence the unique_ptr.
    std::unique_ptr<CButton> b(CButton::CButtonText("Go", &FontProforma12, 5, 'g', fill, black));
    const int w = FontProforma12.GetTextWidth("Go");
    ASSERT_EQ(b->GetFrameWidth(), w);
    EXPECT_EQ(b->GetHeight(), FontProforma12.GetLineHeight());
    EXPECT_EQ(b->id, 5);
    // By frame: the caption colour passed in when up, white for hover and down, brown when
    // disabled.
    const uint16_t expected[4] = {black, white, white, brown};
    for (int f = 0; f < 4; ++f) {
        std::map<uint16_t, int> colours;
        for (int y = 0; y < b->GetHeight(); ++y)
            for (int x = f * w; x < (f + 1) * w; ++x) ++colours[gfxtest::Pixel(*b->GetImage(), x, y)];
        EXPECT_GT(colours[expected[f]], 5) << "frame " << f;
        // A third colour, such as a shadow or a border, would make the map larger.
        EXPECT_EQ(colours.size(), 2u) << "the fill and the caption only";
    }
    std::unique_ptr<CButton> image(CButton::CButtonImageText(kArrow, "A", &FontArial8, 2, 0));
    EXPECT_EQ(image->frameCount, 4);
    CButton shared(kArrow, 0, -1);
    EXPECT_NE(image->GetImage(), shared.GetImage()) << "the captioned image is its own copy";
}

TEST_F(ButtonTest, InstalledSeamsLoadAndFreeTheWidgetResources) {
    // The skins and frames are freed first, so that finding them afterwards proves the seams
    // loaded them.
    FreeButtonSkins();
    FreeWindowFrames();
    InstallWidgetSeams();
    RunSeam(Seams().loadButtonSkins);
    RunSeam(Seams().createWindowFrames);
    RunSeam(Seams().createHintLayer);
    EXPECT_NE(GetButtonSkin(true), nullptr);
    EXPECT_NE(GetWindowFrame(7), nullptr);
    ASSERT_NE(GetHintLayer(), nullptr);
    // The hint layer is the only entry in the list, so First must be that layer.
    EXPECT_EQ(bench.layers.GetCount(), 1);
    EXPECT_EQ(bench.layers.First()->value->depth, 3000);
    RunSeam(Seams().freeHintLayer);
    RunSeam(Seams().freeButtonSkins);
    EXPECT_EQ(GetHintLayer(), nullptr);
    EXPECT_EQ(GetButtonSkin(false), nullptr);
    // Freeing the hint layer must also take it off the layer list.
    EXPECT_EQ(bench.layers.GetCount(), 0);
}

TEST_F(ButtonTest, DrawnButtonIsHitAnywhereAndBoldButtonCentresOnNegativeX) {
    const std::string caption = "Tax";
    CDrawnButton drawn(40, 20, &caption);
    drawn.SetPosition(10, 10);
    // (30, 20) is (20, 10) within the button, the middle of its 40 x 20 area.
    EXPECT_TRUE(drawn.HitTest(30, 20)) << "the colour-keyed inside still hits";
    EXPECT_EQ(drawn.GetFrameWidth(), 40);
    EXPECT_EQ(gfxtest::Pixel(*drawn.GetImage(), 0, 6), CGfxAccess::PackColor(200, 185, 178));
    EXPECT_EQ(gfxtest::Pixel(*drawn.GetImage(), 39, 19), CGfxAccess::PackColor(116, 101, 94));
    // The second frame starts at x = 40, so this is its bottom right corner, black where the first
    // frame's is brown.
    EXPECT_EQ(gfxtest::Pixel(*drawn.GetImage(), 40 + 39, 19), CGfxAccess::PackColor(0, 0, 0));

    std::unique_ptr<CTextButton> bold(CTextButton::CTextButtonBold("OK", 4, -160, 30, 76, BackImage));
    // A negative x names the centre: -160 with a width of 76 puts the left edge at 160 - 38 = 122.
    EXPECT_EQ(bold->x, 160 - 38);
    EXPECT_EQ(bold->y, 30);
    EXPECT_EQ(bold->id, 4);
}

} // namespace

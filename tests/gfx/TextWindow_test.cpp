// Message boxes (size, timeout on the timer ticks, Enter), text windows
// (areas filled from ";"-separated texts, layout, shields), message popups
// and the time hold they count, choice windows; the list box's word wrap
// and drawing, and the line graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTest.h"
#include "core/MessageKinds.h"
#include "core/Services.h"
#include "gfx/ListBox.h"
#include "gfx/ScrollList.h"
#include "gfx/TextWindow.h"

using namespace widgettest;

namespace {

// The test framework builds a new fixture for every test, so each one starts with its own bench
// and its own screen set-up.
class TextWindows : public ::testing::Test {
protected:
    WidgetBench bench{0, 1024, 768};
    CWidgetLayer* Overlay() { return GetOverlayStandIn(); }
};

// Reads the full text and not the display text. The cast is unchecked, so the list may hold text
// items only.
std::vector<std::string> Texts(const CScrollList& list) {
    std::vector<std::string> rows;
    for (CListItem* item : list) rows.push_back(static_cast<CTextItem*>(item)->fullText);
    return rows;
}

TEST_F(TextWindows, MessageBoxIsSizedByItsWrappedLines) {
    const std::string shortText = "The harvest was good.";
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "The granaries of the river provinces are full. ";
    for (const std::string& text : {shortText, longText}) {
        const int n = FontProforma12.CountWrappedLines(text.c_str(), 300);
        // The constructor puts the box into the overlay list by itself, and deleting it takes it
        // out again.
        auto* box = new CMessageBox(text, 4);
        EXPECT_EQ(box->width, 352);
        // One line more than the text needs, at 14 pixels each, plus 80, rounded down to a
        // multiple of 16: for n = 1 that is 28 + 80 = 108, which becomes 96.
        EXPECT_EQ(box->height, ((n + 1) * 14 + 80) / 16 * 16) << n << " lines";
        EXPECT_TRUE(Overlay()->Contains(box));
        EXPECT_STREQ(box->GetOkButton()->GetName(), "OK");
        delete box;
        EXPECT_FALSE(Overlay()->Contains(box)) << "a deleted box leaves the overlay list";
    }
    // Without text the box falls to a fixed 64 x 64 and does not follow the formula above.
    auto* empty = new CMessageBox("", 4);
    EXPECT_EQ(empty->width, 64);
    EXPECT_EQ(empty->height, 64);
    delete empty;
}

TEST_F(TextWindows, MessageBoxClosesAfterItsTimeoutEvenWhilePausedOrOnEnter) {
    ASSERT_FALSE(GetGameClock()->IsRunning()) << "game time stands still";
    CWidgetLayer* overlay = Overlay();
    // The pointer is not kept, because the overlay holds the box and drops it when it closes. A
    // timeout of 4 means 280 timer ticks, 70 to the unit, so 279 must leave the box open.
    new CMessageBox("Peace has been signed.", 4);
    auto tick = Input(kTick);
    WidgetBench::Advance(279);
    overlay->HandleEvent(tick.get());
    EXPECT_EQ(overlay->GetCount(), 1);
    WidgetBench::Advance(1);
    overlay->HandleEvent(tick.get());
    EXPECT_EQ(overlay->GetCount(), 0) << "280 timer ticks after it was built";

    // A long timeout keeps the clock out of the way, so only the key can close this box. Enter
    // arrives as key code 13, and the event counts as taken.
    new CMessageBox("Press Enter.", 666);
    auto enter = Input(kInputKey, 0, 0, 13);
    EXPECT_EQ(overlay->HandleEvent(enter.get()), 3);
    EXPECT_EQ(overlay->GetCount(), 0);

    // A click on OK, where the box draws it.
    auto* box = new CMessageBox("Click OK.", 666);
    CButton* ok = box->GetOkButton();
    // Remembers where the button was placed at construction, to show that the first draw does not
    // move it.
    const int okX = ok->x, okY = ok->y;
    box->Draw(0);
    EXPECT_EQ(ok->x, okX) << "placed before the first draw";
    EXPECT_EQ(ok->y, okY);
    const int cx = ok->x + ok->GetFrameWidth() / 2, cy = ok->y + ok->GetHeight() / 2;
    EXPECT_GE(ok->y, box->y + box->height / 2) << "screen coordinates";
    // The bench's mouse state and the event have to agree on the position, so both are set for the
    // press and again for the release. The press alone leaves the box open; it closes on the
    // release.
    WidgetBench::Mouse(cx, cy, true);
    auto press = Input(kInputLeftDown, cx, cy);
    overlay->HandleEvent(press.get());
    EXPECT_EQ(overlay->GetCount(), 1);
    WidgetBench::Mouse(cx, cy, false);
    auto release = Input(kInputLeftUp, cx, cy);
    overlay->HandleEvent(release.get());
    EXPECT_EQ(overlay->GetCount(), 0);
}

TEST_F(TextWindows, SetTextsFillsSevenAreasAndDropsTheEighthPart) {
    CTextWindow w(3);
    w.SetTexts("zero;one;two;three;four;five;six;seven");
    // Areas 3 and 5 turn their text into capitals. The eighth part is dropped because area 7 is
    // filled by the window's owner and not from the text.
    const std::vector<std::vector<std::string>> expected = {
        {"zero"}, {"one"}, {"two"}, {"THREE"}, {"four"}, {"FIVE"}, {"six"}, {}};
    for (int i = 0; i < CTextWindow::kAreas; ++i) EXPECT_EQ(Texts(*w.GetArea(i)), expected[i]) << i;
    w.GetArea(7)->AddText("by the owner");
    // Text added straight to an area stays as written until this call, which changes what is
    // displayed.
    w.UppercaseArea(7);
    EXPECT_EQ(static_cast<CTextItem*>(w.GetArea(7)->ListItemAt(0))->displayText, "BY THE OWNER");
    // Fewer parts fill fewer areas; an empty part adds nothing.
    CTextWindow few(3);
    few.SetTexts("a;;c");
    // The empty part still uses up its place, so "c" lands in area 2 and not in area 1.
    EXPECT_EQ(Texts(*few.GetArea(0)), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(few.GetArea(1)->IsEmpty());
    EXPECT_EQ(Texts(*few.GetArea(2)), (std::vector<std::string>{"c"}));
}

TEST_F(TextWindows, LayoutSizesTheWindowToItsAreasAndDrawsTheShields) {
    CTextWindow w(5);
    w.SetTexts("Title;Big line;detail one;caps;more;CAPS;end");
    w.GetArea(7)->AddText("owner's line");
    w.Layout();
    // The fixed 86 stands for everything outside areas 1 to 7, the one-line title included. Each
    // of those areas adds its lines and a gap of 5, even when it is empty.
    int h = 86;
    for (int i = 1; i < CTextWindow::kAreas; ++i)
        h += w.GetArea(i)->font->GetLineHeight() * w.GetArea(i)->GetCount() + 5;
    EXPECT_EQ(w.width, 320);
    EXPECT_EQ(w.height, h / 16 * 16);
    EXPECT_EQ(w.GetArea(0)->y, 17);
    EXPECT_EQ(w.GetArea(1)->y, 17 + 14 + 5);
    // The areas are 160 wide and centred in the window's 320, which puts them at x = 80.
    EXPECT_EQ(w.GetArea(0)->x, (320 - 160) / 2);
    // A picture adds its height above the areas.
    CTextWindow pictured(5);
    pictured.SetTexts("Title;Big line");
    // The picture has to be set before Layout, which adds its height above the first area and to
    // the window.
    pictured.SetPicture("gfx\\dummy.bmp"); // 32 x 32
    pictured.Layout();
    EXPECT_EQ(pictured.GetArea(0)->y, 17 + 32);
    // Adds up to 173, of which 20 + 5 is the second area and 6 * 5 the gaps of the empty ones;
    // rounded down to a multiple of 16 it is 160.
    EXPECT_EQ(pictured.height, (86 + 32 + 20 + 5 + 6 * 5) / 16 * 16);
    // The stand-in shields at (12, 14) and (254, 14) share their colours.
    EXPECT_EQ(gfxtest::Pixel(*w.GetImage(), 20, 30), gfxtest::Pixel(*w.GetImage(), 262, 30));
    EXPECT_EQ(gfxtest::Pixel(*w.GetImage(), 12, 14), CGfxAccess::PackColor(40, 32, 28));
}

TEST_F(TextWindows, PausingPopupsEachHoldTimeUntilTheirOwnClose) {
    ResetMessageKindTable();
    SetMessageKindMode(9, 4); // kind 9 holds time; every other kind does not
    // The table of kinds is shared by all tests, so it is put back however this one ends. It is
    // declared before the popups on the stack and so goes after them.
    struct TableBack {
        ~TableBack() { ResetMessageKindTable(); }
    } tableBack;
    WidgetHooks().gameRunning = [] { return true; };
    bool others = false;
    WidgetHooks().othersPlaying = [&] { return others; };
    CGameClock* clock = GetGameClock();
    // Game time has to be able to run before any popup exists, or the zeros below would come from
    // a stopped clock and not from a hold.
    ClockGates().localPlayerExists = true;
    clock->SetRunning(true);
    // Answers how many game ticks pass during the given number of timer ticks: none while time is
    // held, all of them while it runs.
    auto gameTicksOver = [&](int ticks) {
        const int before = clock->GetGameTicks();
        WidgetBench::Advance(ticks);
        return clock->GetGameTicks() - before;
    };

    auto* first = new CMessagePopup(9, 1);
    auto* second = new CMessagePopup(9, 1);
    auto* quiet = new CMessagePopup(4, 1);
    EXPECT_TRUE(first->HoldsTime());
    EXPECT_FALSE(quiet->HoldsTime());
    EXPECT_EQ(gameTicksOver(5), 0);
    delete quiet;
    // Holds are counted, so closing the first of two holding boxes must not start time again;
    // closing the quiet one gives nothing back because it never held.
    delete first;
    EXPECT_EQ(gameTicksOver(5), 0) << "the second box still holds";
    // Another holder (a save) gives back only its own hold.
    HoldLocalPlayerTime();
    ReleaseLocalPlayerTime();
    EXPECT_EQ(gameTicksOver(5), 0);
    // The last hold goes here, and all five ticks must pass again.
    delete second;
    EXPECT_EQ(gameTicksOver(5), 5);

    others = true;
    CMessagePopup shared(9, 1);
    EXPECT_FALSE(shared.HoldsTime()) << "with other players time never stops for a box";
    EXPECT_EQ(gameTicksOver(5), 5);
}

class TwoChoices : public CChoiceWindow {
public:
    TwoChoices() : CChoiceWindow(false, 2) {}
    // Records the choice, and its 1 becomes the answer of the window's HandleEvent, which the test
    // below relies on.
    int OnChoice(int id) override {
        chosen.push_back(id);
        return 1;
    }
    bool IsChoiceDisabled(int id) override { return id == 2; }
    std::vector<int> chosen;
};

TEST_F(TextWindows, DisabledChoiceSwallowsClicksAndAnEnabledOneAnswers) {
    TwoChoices w;
    w.SetTexts("Choose;A question");
    for (int id : {1, 2}) {
        auto* b = new CTextButton(id == 1 ? "Accept" : "Refuse", &FontProformaB12, 120);
        // Ids start at 1 and follow the order of adding, so the button with a given id is found at
        // list place id - 1.
        b->id = id;
        w.AddChoice(b);
    }
    w.Layout();
    w.Draw(0);
    auto centre = [&](int id) {
        CButton* b = static_cast<CButton*>(w.GetChoices()->ListItemAt(id - 1));
        // These buttons keep coordinates relative to the window, unlike the message box's OK
        // button, so the window's position is added. The 60 is half the button's width of 120.
        return std::pair{w.x + b->x + 60, w.y + b->y + b->GetHeight() / 2};
    };
    auto [dx, dy] = centre(2);
    WidgetBench::Mouse(dx, dy, true);
    auto pressDisabled = Input(kInputLeftDown, dx, dy);
    // A disabled choice still takes both press and release, so a click on it cannot fall through
    // to whatever lies below.
    EXPECT_EQ(w.HandleEvent(pressDisabled.get()), 3);
    WidgetBench::Mouse(dx, dy, false);
    auto releaseDisabled = Input(kInputLeftUp, dx, dy);
    EXPECT_EQ(w.HandleEvent(releaseDisabled.get()), 3);
    EXPECT_TRUE(w.chosen.empty());
    // Frame 3 is the one shown for a disabled button.
    EXPECT_EQ(static_cast<CButton*>(w.GetChoices()->ListItemAt(1))->frame, 3);

    auto [ax, ay] = centre(1);
    // The release alone is enough to choose here; no press was sent to this button.
    auto release = Input(kInputLeftUp, ax, ay);
    EXPECT_EQ(w.HandleEvent(release.get()), 1);
    EXPECT_EQ(w.chosen, (std::vector<int>{1}));
    EXPECT_STREQ(w.GetTooltipAt(1, 1), "");
}

// --- list box ---------------------------------------------------------------------

std::vector<std::string> Lines(const CListBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.GetLineCount(); ++i) out.push_back(box.GetLine(i).text);
    return out;
}

TEST_F(TextWindows, ListBoxWrapCases) {
    CFont& f = FontProforma12;
    // Wide enough for "alpha beta" with 2 pixels to spare, so the third word of the blanks case
    // has to wrap.
    const int w = f.GetTextWidth("alpha beta") + 2;
    // The longest run of "w" that fits the box.
    int fit = 0;
    while (f.GetTextWidth(std::string(static_cast<size_t>(fit + 1), 'w').c_str()) <= w) ++fit;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"ends in a line feed", "alpha\n", {"%777alpha", "%777"}},
        {"escaped and real breaks", "a\\nb\r\nc", {"%777a", "%777b", "%777", "%777c"}},
        {"blanks wrap", "alpha beta gamma", {"%777alpha beta ", "%777gamma"}},
        {"colour codes take no room", "%900alpha %090beta", {"%777%900alpha %090beta"}},
        {"a colour code cut short", "red %9", {"%777red %9"}},
        {"a word wider than the box breaks at the overflowing character",
         std::string(static_cast<size_t>(fit + 3), 'w'),
         {"%777" + std::string(static_cast<size_t>(fit), 'w'), "%777www"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CListBox box(0, 0, w, 10, "", &f, &f, nullptr, nullptr, false);
        box.AddWrappedText(c.text, "%777", false);
        EXPECT_EQ(Lines(box), c.lines);
        EXPECT_FALSE(box.centred);
    }
    // A very long word in many lines, none wider than the box.
    CListBox box(0, 0, 120, 10, "", &f, &f, nullptr, nullptr, false);
    // With no blank to break at, every break has to come from the width check alone.
    box.AddWrappedText(std::string(5000, 'm'), "", false);
    EXPECT_GT(box.GetLineCount(), 10);
    for (const std::string& line : Lines(box)) EXPECT_LE(f.GetTextWidth(line.c_str()), 120);
    EXPECT_EQ(box.firstShown, 0);
}

TEST_F(TextWindows, ListBoxKeepsTheNewestLineInViewAndDrawsTheTitleAtItsTop) {
    CFont& f = FontProforma12;
    CImage target(200, 120, 16, kImageSystem);
    target.Fill(0);
    CListBox box(20, 5, 160, 3, "Title", &FontProformaB12, &f, nullptr, nullptr, true);
    EXPECT_TRUE(g_pLayerList->GetCount() == 1) << "registered";
    for (int i = 0; i < 5; ++i) box.AddLine("line " + std::to_string(i), i, true, CObjectId{});
    EXPECT_EQ(box.firstShown, 2);
    EXPECT_FALSE(box.centreTitle) << "the title's alignment starts defined";
    box.SetTargetSurface(&target);
    box.Draw(0);
    // The title's ink starts at x and lies in the rows from top on.
    int firstInk = -1, topInk = -1;
    // Finds the topmost row with any ink. The break leaves only the inner loop; the condition on
    // topInk then ends the outer one.
    for (int y = 0; y < 120 && topInk < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (gfxtest::Pixel(target, x, y) != 0) {
                topInk = y;
                break;
            }
    // Searches column by column, but only in the 14 rows of the title, so that the lines below it
    // cannot set the left edge.
    for (int x = 0; x < 200 && firstInk < 0; ++x)
        for (int y = box.top; y < box.top + 14; ++y)
            if (gfxtest::Pixel(target, x, y) != 0) {
                firstInk = x;
                break;
            }
    EXPECT_GE(topInk, box.top);
    EXPECT_GE(firstInk, 20);
    // Leaves up to three columns for the blank space in front of the first letter.
    EXPECT_LT(firstInk, 24);
}

// --- line graph -------------------------------------------------------------------

TEST_F(TextWindows, LineGraphSeries) {
    const uint16_t red = CGfxAccess::PackColor(230, 30, 30);
    struct Case {
        const char* what;
        std::vector<float> values;
        // A value of -2 selects the last branch below, which checks a rising line and not a single
        // row.
        int inkRow; // row of the series' ink at x = graph x + 10; -1 none
    } cases[] = {
        {"all zero: flat at the bottom, scale 1", {0, 0, 0}, 30},
        {"a single value draws nothing", {5}, -1},
        {"the largest value reaches the top margin", {0, 10}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All graphs are drawn onto the same back image, so the red of the previous case has to go
        // before the pixels are counted.
        BackImage->Fill(0);
        CLineGraph graph("gfx\\dummy.bmp"); // 32 x 32
        graph.SetPosition(0, 0);
        graph.AddSeries(red, "Money");
        // Added as "MONEY" to the series "Money", so names must match in any letter case. The
        // value for an unknown name is dropped and must not raise the maximum to 99.
        for (float v : c.values) graph.AddValue("MONEY", v);
        graph.AddValue("Unknown", 99);
        // Each case needs at least one value, since the largest element of an empty list cannot be
        // read.
        EXPECT_EQ(graph.maximum, *std::max_element(c.values.begin(), c.values.end()));
        graph.Draw(0);
        int reds = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) reds += gfxtest::Pixel(*BackImage, x, y) == red;
        if (c.inkRow == -1) {
            EXPECT_EQ(reds, 0);
        } else if (c.inkRow >= 0) {
            EXPECT_EQ(gfxtest::Pixel(*BackImage, 10, c.inkRow), red);
            EXPECT_NE(gfxtest::Pixel(*BackImage, 10, c.inkRow - 1), red);
        } else {
            EXPECT_GT(reds, 20);
            EXPECT_EQ(gfxtest::Pixel(*BackImage, 2, 30), red) << "starts at the bottom";
        }
    }
    CLineGraph graph("gfx\\dummy.bmp");
    graph.AddSeries(red, "Money");
    // The picture is 32 pixels wide, so of 40 values the first eight, 0 to 7, are pushed out and 8
    // is the oldest left.
    for (int i = 0; i < 40; ++i) graph.AddValue("Money", static_cast<float>(i));
    ASSERT_EQ(graph.series[0]->values.size(), 32u) << "never more values than pixels";
    EXPECT_EQ(graph.series[0]->values.front(), 8.0f) << "the oldest go first";
    // Writing to the values directly bypasses AddValue, so the maximum has to be worked out again
    // by hand. It must be able to fall, here from 39 to 1, and not only rise.
    graph.series[0]->values.assign(32, 1.0f);
    graph.UpdateMaximum();
    EXPECT_EQ(graph.maximum, 1.0f);
}

} // namespace

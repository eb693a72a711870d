// List items (cutting to the row width, strict hit edges, link colours) and
// the scroll list: its word wrap, scrolling by whole items, the wheel,
// paging on the track, dragging the knob, selection on release, drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTest.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"

using namespace widgettest;

namespace {

// Base for the list tests. The bench is a member, so it exists before a test body builds its first
// item or list.
class ListTest : public ::testing::Test {
protected:
    WidgetBench bench{0, 320, 240};
    CFont& font = FontProforma12; // 14 pixels a row
};

// Collects the texts as shown, after any cutting. The cast is unchecked, so the list may hold text
// items only.
std::vector<std::string> Rows(const CScrollList& list) {
    std::vector<std::string> rows;
    for (CListItem* item : list) rows.push_back(static_cast<CTextItem*>(item)->displayText);
    return rows;
}

// Turns a list position into a row number by walking from the head. A position that is not in the
// list, a null one included, gives -1.
int IndexOf(const CScrollList& list, CListPosition<CListItem*> node) {
    int i = 0;
    for (auto n = list.First(); n; n = list.Next(n), ++i)
        if (n == node) return i;
    return -1;
}

TEST_F(ListTest, TextIsCutWithDotsOnlyWhenWiderThanTheRow) {
    const std::string text = "Grand Duchy of Halbrent";
    // The text's own width is the boundary: a row of w pixels must keep it whole and one of w - 1
    // must cut it.
    const int w = font.GetTextWidth(text.c_str());
    const std::string longWord(5000, 'm');
    struct Case {
        const char* what;
        std::string text;
        int width;
        bool cut;
    } cases[] = {
        {"exactly as wide", text, w, false},
        {"one pixel narrower than the text", text, w - 1, true},
        {"a word far longer than any buffer", longWord, 200, true},
        {"a colour code cut short at the end", "Red %12", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTextItem item(&font, c.text, c.width, 0, false, false);
        // Cutting affects only displayText; fullText keeps what was passed in.
        EXPECT_EQ(item.fullText, c.text);
        if (!c.cut) {
            EXPECT_EQ(item.displayText, c.text);
            continue;
        }
        // With fewer than three characters, size() - 3 would wrap around to a huge value and
        // substr would throw.
        ASSERT_GE(item.displayText.size(), 3u);
        EXPECT_EQ(item.displayText.substr(item.displayText.size() - 3), "...");
        // The dots add three characters, so staying below size + 3 means at least one character of
        // the text was dropped.
        EXPECT_LT(item.displayText.size(), c.text.size() + 3);
        // The copied part stays within the budget plus one glyph.
        const std::string kept = item.displayText.substr(0, item.displayText.size() - 3);
        // The budget is the row width less three dots. One glyph may overshoot it, and the wide m
        // stands for the largest overshoot allowed.
        EXPECT_LE(font.GetTextWidth(kept.c_str()),
                  c.width - 3 * font.GetTextWidth(".") + font.GetTextWidth("m"));
        item.SetPosition(0, 0);
        item.Draw(0); // draws without running past anything
    }
}

// The row covers 50 by 14 pixels from 10, 20, so its edges lie at x 10 and 60 and at y 20 and 34.
// Points on an edge miss; the hits run from 11 to 59 and from 21 to 33.
TEST_F(ListTest, HitTestIsStrictOnAllFourSides) {
    CTextItem item(&font, "row", 50, 0, false, false);
    item.SetPosition(10, 20);
    const struct {
        int x, y;
        bool hit;
    } points[] = {{10, 25, false}, {11, 25, true}, {59, 25, true}, {60, 25, false},
                  {30, 20, false}, {30, 21, true}, {30, 33, true}, {30, 34, false}};
    for (const auto& p : points) EXPECT_EQ(item.HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
}

// Being disabled outranks hovering: a disabled link is drawn grey with or without the mouse on it,
// and only an enabled one changes colour under it.
TEST_F(ListTest, LinkColourFollowsHoverUnlessDisabled) {
    const gfxtest::Legend legend{{{'k', {0, 0, 0}}, {'b', {116, 101, 94}}, {'g', {127, 127, 127}},
                                  {'W', {255, 255, 255}}}};
    struct Case {
        bool hover, enabled;
        char colour;
    } cases[] = {{false, true, 'W'}, {true, true, 'b'}, {false, false, 'g'}, {true, false, 'g'}};
    for (const Case& c : cases) {
        CImage target(60, 16, 16, kImageSystem);
        target.Fill(0);
        CLinkItem link(&font, "I", 60, 3, CObjectId{1, 2});
        link.colour = CGfxAccess::PackColor(255, 255, 255);
        link.target = &target;
        link.hover = c.hover;
        link.enabled = c.enabled;
        link.SetPosition(0, 0);
        link.Draw(0);
        int ink = 0;
        for (const std::string& r : gfxtest::Picture(target, legend))
            ink += static_cast<int>(std::count(r.begin(), r.end(), c.colour));
        // One pixel of the expected colour is enough, since the letter's shape is not the point
        // here.
        EXPECT_GT(ink, 0) << c.hover << c.enabled;
    }
}

TEST_F(ListTest, SeparatorDrawsOneLineAtMidHeight) {
    CImage target(40, 10, 16, kImageSystem);
    target.Fill(0);
    CSeparatorItem sep(30, 10, CGfxAccess::PackColor(116, 101, 94));
    sep.target = &target;
    sep.SetPosition(2, 0);
    sep.Draw(0);
    const uint16_t line = CGfxAccess::PackColor(116, 101, 94);
    // The comparison works both ways: row 10 / 2 = 5 must have the line colour and the other nine
    // rows must not. Column 10 lies within the separator, which starts at x 2.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(gfxtest::Pixel(target, 10, y) == line, y == 5);
}

// --- word wrap -------------------------------------------------------------------

TEST_F(ListTest, WrapBreaksAtBlanksAndLineEndsWithoutEmptyRows) {
    const int w = font.GetTextWidth("alpha beta ") + 1; // "alpha beta " fits, one more word does not
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"CR LF between two words", "alpha\r\nbeta", {"alpha", "beta"}},
        {"two line feeds", "alpha\n\nbeta", {"alpha", "beta"}},
        {"blanks wrap", "alpha beta gamma", {"alpha beta ", "gamma"}},
        {"trailing line feed adds nothing", "alpha\n", {"alpha"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScrollList list(w, 100, 0, 0);
        list.AddWrappedText(c.text, 0);
        // A row broken at a blank keeps that blank, as in "alpha beta ", while a row ended by a
        // line feed has nothing after its last word.
        EXPECT_EQ(Rows(list), c.rows);
    }
    // A word wider than the list is a row of its own, cut with "...".
    CScrollList list(60, 100, 0, 0);
    // The word is far wider than the 60 pixels of the list, so it can share a row with neither
    // neighbour.
    const std::string word(3000, 'w');
    list.AddWrappedText("a " + word + " b", 0);
    const std::vector<std::string> rows = Rows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "a ");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 3), "...");
    // The item still holds the whole word and the blank behind it, although the row shows only a
    // cut piece.
    EXPECT_EQ(static_cast<CTextItem*>(list.ListItemAt(1))->fullText, word + " ");
    EXPECT_EQ(rows[2], "b");
}

TEST_F(ListTest, ShadowedWrapFollowsTheNewestLineBeyondTheFollowLimit) {
    // The view of 42 pixels holds 42 / 14 = 3 rows, and the last argument, 2, is the follow limit.
    CScrollList list(200, 42, 0, 2); // three rows visible
    for (int i = 0; i < 2; ++i) list.AddWrappedTextShadowed("line " + std::to_string(i), 0);
    EXPECT_EQ(IndexOf(list, list.GetFirstVisible()), 0) << "within the follow limit: the top";
    for (int i = 2; i < 6; ++i) list.AddWrappedTextShadowed("line " + std::to_string(i), 0);
    // With six lines in the list, rows 3, 4 and 5 fill the view, so the first visible one is 3.
    EXPECT_EQ(IndexOf(list, list.GetFirstVisible()), 3) << "the last three lines in view";
    for (CListItem* item : list) EXPECT_TRUE(static_cast<CTextItem*>(item)->shadow);
}

// --- scrolling -------------------------------------------------------------------

class TenItems : public ListTest {
protected:
    // Puts rows at y 30, 44, 58 and so on. Ten rows of 14 make 140 pixels in a view of 100, which
    // leaves 40 to scroll.
    void SetUp() override {
        list.SetPosition(20, 30);
        for (int i = 0; i < 10; ++i) list.AddText("item " + std::to_string(i));
    }
    int First() const { return IndexOf(list, list.GetFirstVisible()); }
    // Being a member of the derived class, the list is built after the bench and destroyed before
    // it.
    CScrollList list{100, 100, 0, 0};
};

// With item 1 on top, item 9 starts 8 * 14 = 112 pixels down, wholly below the view of 100, so one
// more step is allowed. With item 2 on top it starts at 98, inside the view, and further calls
// change nothing.
TEST_F(TenItems, ScrollDownStopsWhenNoItemLiesWhollyBelow) {
    ASSERT_EQ(list.GetContentHeight(), 140);
    EXPECT_TRUE(list.IsScrollable());
    const int expected[] = {1, 2, 2, 2};
    for (int e : expected) {
        list.ScrollDown();
        EXPECT_EQ(First(), e);
    }
    list.ScrollUp();
    EXPECT_EQ(First(), 1);
    list.ScrollToTop();
    EXPECT_EQ(First(), 0);
}

// Only the sign of the turn counts: -3 moves one item down, just as -1 does. The turns build on
// each other, so their order matters; the last one, at x 5, lies left of the list and leaves item
// 1 on top.
TEST_F(TenItems, WheelScrollsOneItemWhateverTheTurn) {
    const struct {
        int notches, x, first;
    } turns[] = {{-3, 50, 1}, {-1, 50, 2}, {2, 50, 1}, {-3, 5, 1} /* outside the items */};
    for (const auto& t : turns) {
        auto wheel = Input(kInputWheel, t.x, 60, 0, t.notches);
        list.HandleEvent(wheel.get());
        EXPECT_EQ(First(), t.first) << t.notches << " at " << t.x;
    }
}

TEST_F(TenItems, ClickOnTheTrackPagesAndTheKnobDrags) {
    const CTrackProfile& track = list.GetTrack();
    CButton* knob = list.GetKnob();
    ASSERT_GT(track.length, knob->GetHeight());
    EXPECT_EQ(knob->y, track.top);
    // Below the knob: a page down (as far as it goes).
    auto below = Input(kInputLeftUp, track.x + 2, track.top + track.length - 2);
    list.HandleEvent(below.get());
    EXPECT_EQ(First(), 2);
    // The view ends at the third item: 28 of the 40 pixels that lie below.
    EXPECT_EQ(knob->y, track.top + static_cast<int>(28.0f / 40.0f * static_cast<float>(
                                                        track.length - knob->GetHeight())));
    // Above the knob: a page up.
    auto above = Input(kInputLeftUp, track.x + 2, track.top + 1);
    list.HandleEvent(above.get());
    EXPECT_EQ(First(), 0);

    // Press on the knob, drag it to the bottom, release.
    const int kx = knob->x + knob->GetFrameWidth() / 2, ky = knob->y + knob->GetHeight() / 2;
    WidgetBench::Mouse(kx, ky, true);
    auto press = Input(kInputLeftDown, kx, ky);
    // HandleEvent returns 3 for an event the list takes and 0 for one it leaves alone.
    EXPECT_EQ(list.HandleEvent(press.get()), 3);
    // A pull of 200 pixels goes far past the track, so the knob has to stop at its lower end.
    auto held = Input(kInputLeftHeld, kx, ky + 200);
    EXPECT_EQ(list.HandleEvent(held.get()), 3);
    EXPECT_TRUE(list.dragging);
    EXPECT_EQ(First(), 2);
    // While dragged, the knob follows the mouse to the very end, unlike after paging, where it
    // stood at 28/40 of its travel for the same first item.
    EXPECT_EQ(knob->y, track.top + track.length - knob->GetHeight());
    // The distance counts from the point of the press, not from the last event. Half the travel
    // stands for 20 of the 40 hidden pixels, and 20 / 14 gives item 1.
    auto halfway = Input(kInputLeftHeld, kx, ky + (track.length - knob->GetHeight()) / 2);
    list.HandleEvent(halfway.get());
    EXPECT_EQ(First(), 1);
    WidgetBench::Mouse(kx, ky, false);
    // The release lies outside the list, yet it is taken because it ends the drag. Without a drag,
    // a release at this same point returns 0.
    auto release = Input(kInputLeftUp, 300, 200);
    EXPECT_EQ(list.HandleEvent(release.get()), 3);
    EXPECT_FALSE(list.dragging);
    EXPECT_TRUE(knob->IsUp());
}

// The arrows act on the press itself, so the first visible item has changed before any release
// arrives.
TEST_F(TenItems, ArrowsScrollWhenTheyFire) {
    CButton* down = list.GetDownArrow();
    const int dx = down->x + 8, dy = down->y + 8;
    WidgetBench::Mouse(dx, dy, true);
    auto press = Input(kInputLeftDown, dx, dy);
    EXPECT_EQ(list.HandleEvent(press.get()), 3);
    EXPECT_EQ(First(), 1);
    CButton* up = list.GetUpArrow();
    auto pressUp = Input(kInputLeftDown, up->x + 8, up->y + 8);
    list.HandleEvent(pressUp.get());
    EXPECT_EQ(First(), 0);
}

TEST_F(TenItems, ReleaseSelectsAnItemAndTheNextReleaseClearsIt) {
    // Rows stand at y = 30, 44, 58 ...; item 2's inside is 59..71.
    auto onItem = Input(kInputLeftUp, 40, 64);
    EXPECT_EQ(list.HandleEvent(onItem.get()), 3);
    ASSERT_NE(list.selectedItem, nullptr);
    EXPECT_EQ(static_cast<CTextItem*>(list.selectedItem)->fullText, "item 2");
    // At y 58 the bottom edge of item 1 (44 + 14) meets the top edge of item 2. Both edges miss,
    // so the release hits no row and clears the selection.
    auto onEdge = Input(kInputLeftUp, 40, 58); // the row's top line misses
    list.HandleEvent(onEdge.get());
    EXPECT_EQ(list.selectedItem, nullptr);
    // Selects the item again, so that the release outside has something to clear.
    list.HandleEvent(onItem.get());
    auto elsewhere = Input(kInputLeftUp, 300, 200);
    // The list reports the event as not taken but still drops its selection.
    EXPECT_EQ(list.HandleEvent(elsewhere.get()), 0);
    EXPECT_EQ(list.selectedItem, nullptr);
    // A tick marks the row under the mouse.
    WidgetBench::Mouse(40, 64, false);
    // The tick carries no position, so the hover mark has to come from the mouse state set just
    // before.
    auto tick = Input(kTick);
    list.HandleEvent(tick.get());
    EXPECT_TRUE(list.ListItemAt(2)->IsHover());
    EXPECT_FALSE(list.ListItemAt(1)->IsHover());
}

// Three rows need 42 of the 100 pixels, so there is nothing to scroll: the wheel and the arrow are
// left alone with 0, while a click on a row is still taken.
TEST_F(ListTest, FittingListTakesNoScrollEventsButItsItemsDo) {
    CScrollList list(100, 100, 0, 0);
    for (int i = 0; i < 3; ++i) list.AddText("item");
    EXPECT_FALSE(list.IsScrollable());
    auto wheel = Input(kInputWheel, 50, 20, 0, -1);
    EXPECT_EQ(list.HandleEvent(wheel.get()), 0);
    auto down = Input(kInputLeftDown, list.GetDownArrow()->x + 8, list.GetDownArrow()->y + 8);
    EXPECT_EQ(list.HandleEvent(down.get()), 0);
    auto click = Input(kInputLeftUp, 20, 20);
    EXPECT_EQ(list.HandleEvent(click.get()), 3);
}

TEST_F(TenItems, DrawWritesBoundsAndParksItemsAboveTheView) {
    list.ScrollDown();
    list.Draw(0);
    // An item scrolled off the top keeps no place on the screen, so a later hit test cannot find
    // it under the mouse.
    EXPECT_EQ(list.ListItemAt(0)->x, -1000);
    const CListItem* second = list.ListItemAt(1);
    EXPECT_EQ(second->y, 30);
    // With item 1 at y 30, item 9 follows eight rows later at 142, past the view's lower end at
    // 130.
    EXPECT_EQ(list.ListItemAt(9)->y, 30 + 8 * 14) << "below the view: placed, not drawn";
    // Left, top, right and bottom of the view: the position 20, 30 plus the 100 by 100 size of the
    // list.
    const int bounds[4] = {20, 30, 120, 130};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(second->bounds[i], bounds[i]);
}

// The track of style 0 beside the items, cropped: profile colours from the
// even column left of the track's x, the knob drawn over it.
TEST(ScrollListGolden, TrackProfileInBothFormats) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        WidgetBench bench(format, 200, 140);
        CScrollList list(60, 120, 0, 0);
        // Twenty rows of 14 need 280 pixels against a height of 120, so the list is scrollable.
        for (int i = 0; i < 20; ++i) list.AddText("x");
        list.Draw(0);
        const CTrackProfile& track = list.GetTrack();
        // Clearing the lowest bit rounds x down to an even column: a track at 61 gives 60, and the
        // profile then starts at 57.
        const int x0 = (track.x & ~1) - 3;
        const int row = track.top + track.length - 2; // below the knob
        const int profile[12][3] = {{166, 144, 134}, {149, 129, 121}, {0, 0, 0},     {255, 236, 176},
                                    {205, 151, 73},  {245, 182, 89},  {157, 116, 56}, {0, 0, 0},
                                    {92, 80, 75},    {125, 108, 101}, {148, 129, 121}, {173, 150, 140}};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(gfxtest::Pixel(*BackImage, x0 + i, row),
                      CGfxAccess::PackColor(profile[i][0], profile[i][1], profile[i][2]))
                << i;
    }
}

TEST(ScrollListGolden, FlatAndPlaceholderStylesLeaveKeyedColumnsAlone) {
    WidgetBench bench(1, 200, 140);
    const uint16_t ground = CGfxAccess::PackColor(10, 20, 30);
    // A first value of -1 marks a keyed column, one where the ground has to show through.
    const int flat[12][3] = {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 0},  {255, 236, 176}, {205, 151, 73}, {245, 181, 87},
                             {157, 116, 56}, {0, 0, 0}, {-1, 0, 0}, {-1, 0, 0},   {-1, 0, 0},     {-1, 0, 0}};
    for (int style : {1, 2}) {
        SCOPED_TRACE(style);
        // Both styles draw into the same back picture, so the ground is laid anew to wipe out the
        // previous style.
        BackImage->Fill(ground);
        CScrollList list(60, 120, style, 0);
        for (int i = 0; i < 20; ++i) list.AddText("x");
        ASSERT_TRUE(list.IsScrollable());
        list.Draw(0);
        const CTrackProfile& track = list.GetTrack();
        const int x0 = (track.x & ~1) - 3, row = track.top + track.length - 2;
        for (int i = 0; i < 12; ++i) {
            // In style 2 every column counts as keyed, so the track must leave no trace at all.
            const bool keyed = style == 2 || flat[i][0] < 0;
            const uint16_t want = keyed ? ground : CGfxAccess::PackColor(flat[i][0], flat[i][1], flat[i][2]);
            // The knob is drawn over the track, so in style 2 a row that is not below its lower
            // edge says nothing about the track.
            if (style == 2 && (row < list.GetKnob()->y + list.GetKnob()->GetHeight())) continue;
            EXPECT_EQ(gfxtest::Pixel(*BackImage, x0 + i, row), want) << i;
        }
    }
}

} // namespace

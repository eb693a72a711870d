// The second set of controls: the edit field's keys and caret, the
// drop-down, the pie chart (goldens), the button group, the range slider
// with its knob lock, the drawn boxes, captioned rows and the radio list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/Goldens.h"
#include "WidgetTest.h"
#include "core/Services.h"
#include "gfx/BoxPanel.h"
#include "gfx/ButtonGroup.h"
#include "gfx/DropDown.h"
#include "gfx/EditField.h"
#include "gfx/LabelledControl.h"
#include "gfx/ListItem.h"
#include "gfx/PieChart.h"
#include "gfx/ScrollList.h"

namespace {

using widgettest::Input;
using widgettest::WidgetBench;

// Builds an event, hands it to the widget and returns the widget's answer: 3 for taken, 0 for not.
// The event is freed on return, so it exists only for this one call.
int Send(CGfxObject& widget, int id, int x = 0, int y = 0, int code = 0) {
    auto m = Input(id, x, y, code);
    return widget.HandleEvent(m.get());
}

// right and bottom are exclusive, and the colour must already be packed for the bench's pixel
// format.
int CountColour(CImageBase& image, int left, int top, int right, int bottom, uint16_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (gfxtest::Pixel(image, x, y) == colour) ++n;
    return n;
}

// The parameter is the pixel format, so each test here runs once for each format.
class Controls : public ::testing::TestWithParam<int> {
protected:
    // The screen is large enough for points well away from the widgets, such as (600, 600), to
    // still lie on it.
    Controls() : bench(GetParam(), 1024, 768) {}
    WidgetBench bench;
};

// ---- Edit field ----------------------------------------------------------------------

TEST_P(Controls, EditFieldKeys) {
    struct Case {
        const char* what;
        const char* start;
        int maxLength;
        int caret;
        std::vector<int> keys;
        const char* text;
        int caretAfter;
        bool entered;
        // The two filters have defaults, so only the rows that test them need to name them.
        bool digitsOnly = false;
        bool noSeparators = false;
    };
    // The rows show the codes: 3 and 4 move left and right, 16 and 17 go to the start and the end,
    // 7 deletes at the caret and 8 before it. Typing inserts: from "abc" with the caret at 1, 'X'
    // gives "aXbc" with the caret at 2, then 'Y' gives "aXYbc" with the caret at 3.
    const Case cases[] = {
        {"ignored codes", "abc", 8, 1, {-89, 1, 2, 5, 9, 14, 18, 27, 37, 92, 124, 167, 267}, "abc", 1, false},
        {"left stops at the start", "abc", 8, 1, {3, 3, 3}, "abc", 0, false},
        {"right stops at the end", "abc", 8, 2, {4, 4, 4}, "abc", 3, false},
        {"home and end", "abc", 8, 1, {17}, "abc", 3, false},
        {"home", "abc", 8, 2, {16}, "abc", 0, false},
        {"delete at the caret", "abc", 8, 1, {7}, "ac", 1, false},
        {"delete at the end", "abc", 8, 3, {7}, "abc", 3, false},
        {"backspace", "abc", 8, 1, {8}, "bc", 0, false},
        {"backspace at the start", "abc", 8, 0, {8}, "abc", 0, false},
        {"enter with the caret at 0", "abc", 8, 0, {13}, "abc", 0, false},
        {"enter", "abc", 8, 2, {10}, "abc", 2, true},
        {"digits only", "12", 8, 2, {'x', '5'}, "125", 3, false, true},
        {"a dot refused without separators", "save", 8, 4, {'.', '\\', ':', 'x'}, "savex", 5, false, false, true},
        {"a dot taken otherwise", "save", 8, 4, {'.'}, "save.", 5, false},
        {"typing past the maximum", "abcd", 4, 4, {'e'}, "abcd", 4, false},
        {"typing into the middle", "abc", 8, 1, {'X', 'Y'}, "aXYbc", 3, false},
        {"the caret at the capacity", "ab", 2, 2, {'c'}, "ab", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditField f(10, 10, 200, c.maxLength, &FontProforma12, BackImage, c.start);
        f.digitsOnly = c.digitsOnly;
        f.noSeparators = c.noSeparators;
        // Set after construction, so that the row and not the constructor decides where editing
        // starts.
        f.caret = c.caret;
        // Ignored and refused keys are answered with 3 as well: a field with the focus lets no key
        // through to other widgets. No click comes first, so a new field already has the focus.
        for (int k : c.keys) EXPECT_EQ(Send(f, kInputKey, 0, 0, k), 3);
        EXPECT_EQ(f.Text(), c.text);
        EXPECT_EQ(f.caret, c.caretAfter);
        EXPECT_EQ(f.entered, c.entered);
    }
}

TEST_P(Controls, EditFieldScrollsToTheCaretAndBlinks) {
    // The text fits the maximum of 64 characters but not the 40 pixels of width, so the field has
    // to scroll.
    CEditField f(10, 10, 40, 64, &FontProforma12, BackImage, "a long name that does not fit");
    EXPECT_EQ(f.firstShown, 0);
    // EditKey is called directly, without an event and so without the focus check.
    f.EditKey(CEditField::kKeyEnd);
    EXPECT_EQ(f.caret, f.TextLength());
    EXPECT_GT(f.firstShown, 0);
    // Adds up the characters from the first shown one to the caret, each with one pixel of
    // spacing. The sum must fit the width, or the caret would lie outside the field.
    int span = 0;
    for (int i = f.firstShown; i < f.caret; ++i) {
        const char s[2] = {f.Text()[static_cast<size_t>(i)], 0};
        span += FontProforma12.GetTextWidth(s) + 1;
    }
    EXPECT_LE(span, 40);
    const int scrolled = f.firstShown;
    // Moving the caret within the visible part must not scroll; only leaving it does, as Home
    // shows next.
    for (int i = 0; i < 3; ++i) f.EditKey(CEditField::kKeyLeft);
    EXPECT_EQ(f.firstShown, scrolled); // still in view
    f.EditKey(CEditField::kKeyHome);
    EXPECT_EQ(f.firstShown, 0);

    // The caret blinks with a period of 20 animation ticks.
    CAnimationTickEvent tick(1);
    std::vector<bool> phases;
    // phases[i] is the state after tick i + 1. The caret is shown up to tick 9, hidden from 10 to
    // 19, shown again at 20 and hidden at 30, so two periods are covered.
    for (int i = 0; i < 40; ++i) {
        f.HandleEvent(&tick);
        phases.push_back(f.caretShown);
    }
    EXPECT_TRUE(phases[8]);
    EXPECT_FALSE(phases[9]);
    EXPECT_FALSE(phases[18]);
    EXPECT_TRUE(phases[19]);
    EXPECT_FALSE(phases[29]);

    // A release outside takes the focus away; keys are then not taken.
    EXPECT_EQ(Send(f, kInputLeftUp, 500, 500), 0);
    EXPECT_FALSE(f.focused);
    // Without the focus even an ordinary letter is passed on.
    EXPECT_EQ(Send(f, kInputKey, 0, 0, 'z'), 0);
    // A release inside, two pixels in from the corner, brings the focus back.
    EXPECT_EQ(Send(f, kInputLeftUp, 12, 12), 3);
    EXPECT_TRUE(f.focused);
}

TEST_P(Controls, EditFieldColourCodes) {
    CEditField f(0, 0, 50, 8, &FontProforma12, BackImage, nullptr);
    f.SetColorCode("%137");
    // Each digit counts 32 steps, and the last one is red: 7 * 32 = 224 red, 3 * 32 = 96 green, 1
    // * 32 = 32 blue.
    EXPECT_EQ(f.colour, CGfxAccess::PackColor(7 * 32 > 255 ? 255 : 224, 96, 32));
    const uint16_t before = f.colour;
    // Codes with two or four digits are ignored and leave the colour as it was.
    f.SetColorCode("%12");
    f.SetColorCode("%1234");
    EXPECT_EQ(f.colour, before);
    f.SetText("hello");
    // The caret and the entered flag are set by hand, so that Clear has something to reset.
    f.caret = 5;
    f.entered = true;
    f.Clear();
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(f.caret, 0);
    EXPECT_FALSE(f.entered);
}

// ---- Drop-down -----------------------------------------------------------------------

TEST_P(Controls, DropDownSelectionAndTexts) {
    CDropDown d(200, 120, 0);
    d.SetPosition(100, 100);
    const uint16_t red = CGfxAccess::PackColor(255, 0, 0), white = CGfxAccess::PackColor(255, 255, 255);
    // The surface is wiped before each draw, so the colours counted come from that draw alone.
    BackImage->Fill(0);
    d.Draw(0);
    // With nothing to select, the closed box shows red pixels; once an item is selected they must
    // be gone.
    EXPECT_GT(CountColour(*BackImage, 100, 100, 300, 120, red), 5);
    // -1 and an empty text stand for "nothing selected".
    EXPECT_EQ(d.GetSelectedValue(), -1);
    EXPECT_EQ(d.GetSelectedText(), "");

    d.AddHeading("Land units");
    d.AddItem("Infantry", 7, true);
    d.AddItem("INFANTRY", 8, true); // a duplicate but for case
    d.AddItem("Guard", 9, false);
    d.AddItem("Cavalry", 10, true);
    d.AddHeading("land UNITS");
    // Six calls leave four rows: one heading, Infantry, Guard and Cavalry. Headings and items are
    // both compared without regard to case.
    EXPECT_EQ(d.GetList()->GetCount(), 4);
    // Nothing was picked, so the first selectable item became the selection by itself. The
    // repeated name does not change its value, 7, although the text now reads in capitals.
    EXPECT_EQ(d.GetSelectedValue(), 7);
    EXPECT_EQ(d.GetSelectedText(), "INFANTRY");
    BackImage->Fill(0);
    d.Draw(0);
    EXPECT_EQ(CountColour(*BackImage, 100, 100, 300, 120, red), 0);
    EXPECT_GT(CountColour(*BackImage, 100, 100, 300, 120, white), 5);
}

TEST_P(Controls, DropDownOpensPicksAndCloses) {
    CDropDown d(200, 120, 0);
    d.AddHeading("Land units");
    d.AddItem("Infantry", 7, true);
    d.AddItem("Guard", 9, false);
    d.AddItem("Cavalry", 10, true);
    d.SetPosition(100, 100);
    CButton* open = d.GetOpenButton();
    // Read after SetPosition, since the button moves with the drop-down.
    const int bx = open->x + 2, by = open->y + 2;
    Send(d, kInputLeftDown, bx, by);
    Send(d, kInputLeftUp, bx, by);
    // Asserted, because the row clicks below make sense only on an open list.
    ASSERT_FALSE(d.IsClosed());

    // Rows: the heading, Infantry, Guard, Cavalry.
    CScrollList* list = d.GetList();
    const int fh = FontProforma12.GetLineHeight();
    auto clickRow = [&](int row) {
        // Aims at the middle of a row, counted from the top of a list that has not been scrolled.
        // A release alone is enough to pick.
        Send(d, kInputLeftUp, list->x + 5, list->y + row * fh + fh / 2);
    };
    clickRow(0); // the heading
    // A click on a heading or on a row that cannot be selected keeps both the selection and the
    // open list.
    EXPECT_EQ(d.GetSelectedValue(), 7);
    EXPECT_FALSE(d.IsClosed());
    clickRow(2); // not selectable
    EXPECT_EQ(d.GetSelectedValue(), 7);
    EXPECT_FALSE(d.IsClosed());
    clickRow(3);
    EXPECT_EQ(d.GetSelectedValue(), 10);
    // A valid pick closes the list by itself.
    EXPECT_TRUE(d.IsClosed());

    // A right press outside leaves it open; moving out closes it.
    Send(d, kInputLeftDown, bx, by);
    Send(d, kInputLeftUp, bx, by);
    ASSERT_FALSE(d.IsClosed());
    Send(d, kInputRightDown, 600, 600);
    EXPECT_FALSE(d.IsClosed());
    // This point lies within the opened control, so moving there keeps it open.
    Send(d, kInputMouseMove, 150, 130);
    EXPECT_FALSE(d.IsClosed());
    Send(d, kInputMouseMove, 600, 600);
    EXPECT_TRUE(d.IsClosed());
}

// ---- Pie chart -----------------------------------------------------------------------

const gfxtest::Legend kPieLegend{{{'.', {0, 255, 0}},
                                  {'#', {0, 0, 0}},
                                  {'r', {200, 40, 40}},
                                  {'b', {40, 40, 200}},
                                  {'y', {220, 200, 40}},
                                  {'w', {240, 240, 240}}}};

// Fixes the folder of the golden files, so the tests give only a name.
void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_GFX_GOLDENS, name, rows);
}

TEST_P(Controls, PieChartGoldens) {
    // Packed here and not beside the legend, because the values depend on the pixel format the
    // bench has set up. Pictures are turned back into letters, so both formats share one golden.
    const uint16_t r = kPieLegend.pixel('r'), b = kPieLegend.pixel('b'), y = kPieLegend.pixel('y'),
                   w = kPieLegend.pixel('w');
    {
        CPieChart pie(24, 24, nullptr);
        pie.Add(r, 1.0f);
        pie.Add(b, 1.0f);
        ShiftDown = true; // held keys change nothing
        pie.Render();
        // ShiftDown is a global, so it is put back before anything else runs.
        ShiftDown = false;
        const auto rows = gfxtest::Picture(*pie.GetImage(), kPieLegend);
        ExpectGolden("pie_halves", rows);
        // One line straight down, one straight up, a colour on each side.
        EXPECT_EQ(rows[6][6], 'b');
        // The colour added first fills the right half and the second the left.
        EXPECT_EQ(rows[6][18], 'r');
    }
    {
        CPieChart pie(24, 24, nullptr);
        // All shares are zero, so there is no total to divide by. Only the outline may be drawn,
        // and the centre stays empty.
        pie.Add(r, 0.0f);
        pie.Add(b, 0.0f);
        pie.Render();
        const auto rows = gfxtest::Picture(*pie.GetImage(), kPieLegend);
        ExpectGolden("pie_empty", rows);
        EXPECT_EQ(rows[12][12], '.');
        EXPECT_EQ(rows[0][12], '#');
    }
    {
        CPieChart pie(32, 32, nullptr);
        const uint16_t colours[4] = {r, b, y, w};
        // The shares run from 1 to 7 and repeat. 329 slices are 47 such rounds of 28, a total of
        // 1316, so on a pie 32 pixels wide many slices are narrower than a pixel.
        for (int i = 0; i < 329; ++i) pie.Add(colours[i % 4], 1.0f + static_cast<float>(i % 7));
        pie.Render();
        ExpectGolden("pie_329", gfxtest::Picture(*pie.GetImage(), kPieLegend));
    }
}

// ---- Button group --------------------------------------------------------------------

TEST_P(Controls, ButtonGroupKeepsItsSelection) {
    // Held by pointer so that the test can destroy the group itself at the end.
    auto group = std::make_unique<CButtonGroup>();
    group->SetTargetSurface(BackImage);
    group->x = 50;
    group->y = 60;
    for (int i = 0; i < 3; ++i) {
        group->AddButton(CRadioList::kButtonFile, i, false);
        // The offset is relative to the group, so these buttons stand 30 pixels apart.
        group->members.back().offsetX = 30 * i;
    }
    CButton* one = group->AddButton("gfx\\settings\\btn_radio.bmp", 3, true);
    group->members.back().offsetX = 90;
    EXPECT_EQ(one->frameCount, 1);
    EXPECT_EQ(group->GetCount(), 4);
    group->Select(1);
    // The clicks below aim at each button's own x and y, so the group is drawn once after the
    // offsets are set.
    group->Draw(0);
    auto click = [&](int index) {
        CButton* b = group->members[static_cast<size_t>(index)].button;
        auto down = Input(kInputLeftDown, b->x + 3, b->y + 3);
        auto up = Input(kInputLeftUp, b->x + 3, b->y + 3);
        group->HandleEvent(down.get());
        group->HandleEvent(up.get());
    };
    click(1);
    // A second click on the selected button does not raise it as it would a lone toggle: one
    // member stays selected.
    EXPECT_EQ(group->selected, 1);
    EXPECT_TRUE(group->members[1].button->IsDown());
    click(2);
    EXPECT_EQ(group->selected, 2);
    EXPECT_TRUE(group->members[1].button->IsUp());
    EXPECT_TRUE(group->members[2].button->IsDown());
    // The one-frame button shows its states by draw kind.
    click(3);
    EXPECT_EQ(group->selected, 3);
    // With a single frame there is no down picture to switch to. The shade is 2 when selected and
    // 1 when disabled.
    EXPECT_EQ(one->shade, 2);
    DisableButton(*one);
    EXPECT_EQ(one->shade, 1);
    group->EnableAll();
    EXPECT_FALSE(one->disabled);
    group.reset(); // frees its layer and buttons (the sanitizer build checks)
}

// ---- Range slider --------------------------------------------------------------------

std::unique_ptr<CRangeSlider> ProductionSlider(float min, float max, float value) {
    auto s = std::make_unique<CRangeSlider>(min, max, value, 1.0f,
                                            "gfx\\interface\\button area\\btn_minus_Small.bmp",
                                            "gfx\\interface\\button area\\btn_plus_small.bmp",
                                            "gfx\\interface\\button area\\btn_slider.bmp",
                                            "gfx\\interface\\sprite_slider.bmp");
    s->SetTargetSurface(BackImage);
    s->SetPosition(200, 300);
    return s;
}

TEST_P(Controls, SliderArrowRepeatStopsAtTheMaximum) {
    auto s = ProductionSlider(0, 10, 5);
    CButton* right = s->rightArrow.get();
    const int ax = right->x + 3, ay = right->y + 3;
    // The arrow repeats only while the mouse is held on it, so the mouse state is set along with
    // the press event.
    WidgetBench::Mouse(ax, ay, true);
    auto press = Input(kInputLeftDown, ax, ay);
    s->HandleEvent(press.get());
    // The press itself already makes one step, from 5 to 6.
    EXPECT_FLOAT_EQ(s->value, 6.0f);
    auto tick = Input(widgettest::kTick, ax, ay);
    // Four repeats take the value from 6 to 10. The many ticks left over keep pushing against the
    // maximum.
    for (int i = 0; i < 200; ++i) {
        WidgetBench::Advance(1);
        s->HandleEvent(tick.get());
    }
    EXPECT_FLOAT_EQ(s->value, 10.0f);
    // The mouse state belongs to the bench class and not to this slider, so the button is let go
    // again.
    WidgetBench::Mouse(ax, ay, false);
}

TEST_P(Controls, SliderDragLockAndEmptyRange) {
    auto s = ProductionSlider(0, 1000, 500);
    const int w = s->GetFrameWidth();
    // The limit is a fraction of the range: 0.8 of 0 to 1000 stops the knob at 800.
    s->highLimit = 0.8f;
    CSliderKnob* knob = s->knob.get();
    s->SetPosition(200, 300);
    // 500 is half of the range, so the middle of the knob stands at half the slider's width.
    EXPECT_EQ(knob->x + knob->GetFrameWidth() / 2, 200 + w / 2);
    const int kx = knob->x + 2, ky = knob->y + 2;
    // The temporary event lives until the end of the statement, which covers the whole HandleEvent
    // call.
    s->HandleEvent(Input(kInputLeftDown, kx, ky).get());
    ASSERT_TRUE(knob->IsDown());
    // Three widths to the right is far beyond the end, so the limit decides the value and not the
    // mouse.
    s->HandleEvent(Input(kInputLeftHeld, 200 + 3 * w, ky).get());
    EXPECT_NEAR(s->value, 800.0f, 0.01f);
    // Reaching the limit does not end the drag; the release does.
    EXPECT_TRUE(s->dragging);
    s->HandleEvent(Input(kInputLeftUp, 200 + 3 * w, ky).get());
    EXPECT_TRUE(knob->IsUp());

    // A right click on the knob locks it: the arrows turn disabled and drags
    // do nothing; a second right click unlocks it, a double click locks it.
    s->SetPosition(200, 300);
    // The drag has moved the knob, so its position is read again.
    const int lx = knob->x + 2, ly = knob->y + 2;
    s->HandleEvent(Input(kInputRightUp, lx, ly).get());
    EXPECT_TRUE(knob->IsLocked());
    // The arrows take over the lock while an event is handled, so a move that hits nothing is sent
    // before they are checked.
    s->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_TRUE(s->leftArrow->disabled);
    EXPECT_TRUE(s->rightArrow->disabled);
    const float kept = s->value;
    s->HandleEvent(Input(kInputLeftDown, lx, ly).get());
    s->HandleEvent(Input(kInputLeftHeld, 200, ly).get());
    EXPECT_FLOAT_EQ(s->value, kept);
    CButton* plus = s->rightArrow.get();
    // A press on the disabled arrow must not step the value either.
    s->HandleEvent(Input(kInputLeftDown, plus->x + 3, plus->y + 3).get());
    EXPECT_FLOAT_EQ(s->value, kept);
    s->HandleEvent(Input(kInputRightUp, lx, ly).get());
    EXPECT_FALSE(knob->IsLocked());
    s->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_FALSE(s->rightArrow->disabled);
    s->HandleEvent(Input(kInputLeftDoubleClick, knob->x + 2, knob->y + 2).get());
    EXPECT_TRUE(knob->IsLocked());

    // Maximum equal to minimum: the value stays and the knob sits at the left end.
    auto flat = ProductionSlider(5, 5, 5);
    // With a range of 0 the knob's share cannot be worked out by division; it is put at 0, the
    // slider's left edge at x = 200.
    EXPECT_EQ(flat->knob->x + flat->knob->GetFrameWidth() / 2, 200);
    CButton* flatPlus = flat->rightArrow.get();
    flat->HandleEvent(Input(kInputLeftDown, flatPlus->x + 3, flatPlus->y + 3).get());
    EXPECT_FLOAT_EQ(flat->value, 5.0f);
    // Dividing by the empty range could give NaN, which would then spread through later sums.
    EXPECT_FALSE(std::isnan(flat->value));
}

// ---- Boxes ---------------------------------------------------------------------------

TEST_P(Controls, BoxPanels) {
    const uint16_t brown = CGfxAccess::PackColor(116, 101, 94), black = CGfxAccess::PackColor(0, 0, 0),
                   fill = CGfxAccess::PackColor(168, 148, 137);
    CBoxPanel plain(40, 30, nullptr);
    CImageBase& p = *plain.GetImage();
    EXPECT_EQ(gfxtest::Pixel(p, 0, 0), brown);
    EXPECT_EQ(gfxtest::Pixel(p, 39, 28), brown); // lines end one pixel short of their end point
    EXPECT_EQ(gfxtest::Pixel(p, 38, 29), brown);
    // The inside keeps the colour key, so what lies behind the box shows through.
    EXPECT_EQ(gfxtest::Pixel(p, 20, 15), ColorKey);

    CBoxPanel captioned(80, 30, "Ab");
    CImageBase& c = *captioned.GetImage();
    const int cw = FontProforma12.GetTextWidth("Ab");
    // With a caption the top line moves down to row 6, level with the text, and row 0 stays empty
    // at the corner.
    EXPECT_EQ(gfxtest::Pixel(c, 0, 0), ColorKey);
    EXPECT_EQ(gfxtest::Pixel(c, 0, 6), brown);
    EXPECT_EQ(gfxtest::Pixel(c, 70, 6), brown);
    // Just behind the caption, which starts at x = 5, the line has to go on; the gap is only as
    // wide as the text.
    EXPECT_NE(gfxtest::Pixel(c, 5 + cw + 1, 6), ColorKey);
    EXPECT_GT(CountColour(c, 5, 0, 5 + cw, 12, brown), 3); // the caption

    CFilledBoxPanel filled(40, 30, "Ab");
    CImageBase& f = *filled.GetImage();
    EXPECT_EQ(gfxtest::Pixel(f, 0, 20), black);
    // Unlike the plain box, this one paints its inside.
    EXPECT_EQ(gfxtest::Pixel(f, 20, 20), fill);
    EXPECT_EQ(gfxtest::Pixel(f, 39, 2), black); // the right edge runs from the top

    // -1 for a colour picks the default: a brown edge and the same fill as the filled box.
    CColourBoxPanel coloured(30, 20, nullptr, -1, -1);
    EXPECT_EQ(gfxtest::Pixel(*coloured.GetImage(), 0, 0), brown);
    EXPECT_EQ(gfxtest::Pixel(*coloured.GetImage(), 15, 10), fill);
}

// ---- Captioned rows and radio list ---------------------------------------------------

TEST_P(Controls, ALongCaptionIsCutNear130Pixels) {
    std::string caption;
    while (FontProforma12.GetTextWidth(caption.c_str()) < 200) caption += "Wide caption ";
    // The caption is at least 200 pixels wide, so it has to be cut.
    CLabelledControl row(&FontProforma12, caption, "KEY", 4);
    // At least one character besides the three dots, or the substr calls below would have nothing
    // to work on.
    ASSERT_GE(row.shortCaption.size(), 4u);
    EXPECT_EQ(row.shortCaption.substr(row.shortCaption.size() - 3), "...");
    const std::string kept = row.shortCaption.substr(0, row.shortCaption.size() - 3);
    EXPECT_LT(FontProforma12.GetTextWidth(kept.c_str()), 130);
    const char next[2] = {caption[kept.size()], 0};
    // Together with the check above this pins the cut: the kept part is under 130 pixels, and one
    // more character would reach it. The dots are not counted.
    EXPECT_GE(FontProforma12.GetTextWidth(kept.c_str()) + FontProforma12.GetTextWidth(next), 130);
    row.SetPosition(10, 20);
    const int w = row.GetWidth();
    // The row can be hit up to 20 pixels past its width, that pixel included.
    EXPECT_TRUE(row.HitTest(10 + w + 20, 20));
    EXPECT_FALSE(row.HitTest(10 + w + 21, 20));
    // The click activates the row but is answered with 0, so it is still passed on.
    EXPECT_EQ(row.HandleEvent(Input(kInputLeftUp, 12, 22).get()), 0);
    EXPECT_TRUE(row.active);

    CLabelledControl shortRow(&FontProforma12, "Speed", "KEY", 1);
    // A caption that fits is kept as it is, without dots.
    EXPECT_EQ(shortRow.shortCaption, "Speed");
}

// A player who has joined a session that someone else hosts.
class ClientSession : public CNetAccessBase {
public:
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return false; }
};

TEST_P(Controls, RadioListPlacesItsButtonsAndStaysShutOnAClient) {
    const std::vector<std::string> keys = {"YES", "NO", "OK"};
    CRadioList radio(&FontProforma12, "Fog of war", 1, 3, keys, 2);
    radio.SetPosition(300, 200);
    EXPECT_EQ(radio.GetSelected(), 1);
    radio.HandleEvent(Input(kInputLeftUp, 302, 202).get());
    // The click on the row opened it; the button checks below need it active.
    ASSERT_TRUE(radio.active);
    radio.Draw(0);
    for (int i = 0; i < 3; ++i) {
        // Relative to the row at (300, 200), the buttons stand 334 to the right. They start one
        // spacing of 24 higher, at 176, so the middle one of three is level with the row at 200.
        EXPECT_EQ(radio.buttons[static_cast<size_t>(i)]->x, 634);
        EXPECT_EQ(radio.buttons[static_cast<size_t>(i)]->y, 176 + 24 * i);
    }
    // Clicking the selected button keeps it selected; another one moves it.
    auto click = [&](int i) {
        const CButton* b = radio.buttons[static_cast<size_t>(i)];
        radio.HandleEvent(Input(kInputLeftDown, b->x + 3, b->y + 3).get());
        radio.HandleEvent(Input(kInputLeftUp, b->x + 3, b->y + 3).get());
    };
    click(1);
    EXPECT_EQ(radio.GetSelected(), 1);
    click(2);
    EXPECT_EQ(radio.GetSelected(), 2);

    ClientSession client;
    CNetAccessBase* before = g_pNetAccess;
    // The global is swapped only for this one click and put back before the checks, so it does not
    // point to the local client after the test.
    g_pNetAccess = &client;
    click(0);
    g_pNetAccess = before;
    EXPECT_EQ(radio.GetSelected(), 2);
    // The click on a client not only fails to change the selection, it leaves the buttons
    // disabled.
    for (const CButton* b : radio.buttons) EXPECT_TRUE(b->disabled);
}

TEST(OptionsPanelEvent, CopiesTheBlockBehindItsId) {
    uint8_t block[COptionsPanelEvent::kSize];
    // Neighbouring bytes differ, so a copy shifted by a byte would be noticed.
    for (int i = 0; i < COptionsPanelEvent::kSize; ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    COptionsPanelEvent m(305, block);
    // Asserted first, because the comparison below reads 4 + 132 = 136 bytes of the payload.
    ASSERT_EQ(m.GetPayloadSize(), 136);
    EXPECT_EQ(m.GetId(), 305);
    // The id takes the place of the block's first four bytes; the rest is copied unchanged.
    EXPECT_EQ(m.GetInt(0), 305);
    EXPECT_EQ(std::memcmp(m.GetPayload() + 4, block + 4, 132), 0);
}

// Runs the suite for both formats. The test framework needs the names to be unique and made of
// letters, digits and underscores, which FormatName must keep to.
INSTANTIATE_TEST_SUITE_P(Formats, Controls, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(gfxtest::FormatName(info.param)); });

} // namespace

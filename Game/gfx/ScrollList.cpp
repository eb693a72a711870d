/*
 * Keeps a scrolling view over a list of rows it owns. Its central state is firstVisible, the row
 * at the top of the view; null stands for the head of the list. ScrollUp and ScrollDown move that
 * row and PlaceKnob turns it into a knob position, while a knob drag in HandleEvent goes the other
 * way, from pixels to a row. HandleEvent and Draw both lay the rows out afresh from it, and both
 * use IsScrollable to decide whether the scroll bar takes part.
 */
#include "gfx/ScrollList.h"

#include <algorithm>

#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"

namespace {

constexpr int kTickLoop = 26;

struct Style {
    const char* up;
    const char* down;
    const char* knob;
    int profile[12][3]; // -1: the colour key
};

const Style kStyles[2] = {
    {"gfx\\interface\\btn_pil_up.bmp",
     "gfx\\interface\\btn_pil_down.bmp",
     "gfx\\interface\\btn_slider.bmp",
     {{166, 144, 134}, {149, 129, 121}, {0, 0, 0}, {255, 236, 176}, {205, 151, 73}, {245, 182, 89},
      {157, 116, 56}, {0, 0, 0}, {92, 80, 75}, {125, 108, 101}, {148, 129, 121}, {173, 150, 140}}},
    {"GFX\\interface\\btn_pil_up_noshadow.bmp",
     "GFX\\interface\\btn_pil_down_noshadow.bmp",
     "GFX\\interface\\btn_slider_noshadow.bmp",
     {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {255, 236, 176}, {205, 151, 73}, {245, 181, 87},
      {157, 116, 56}, {0, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
};

} // namespace

// The three buttons must exist before PlaceScrollBar, which measures them. A style other than 0 or
// 1 gives the whole track the colour key, so DrawTrack then changes no pixel.
CScrollList::CScrollList(int w, int h, int style, int follow)
    : CGfxObject("d"), height(h), width(w), followLimit(follow) {
    target = BackImage;
    font = &FontProforma12;
    textColour = PackColor(255, 255, 255);
    if (style == 0 || style == 1) {
        const Style& s = kStyles[style];
        upArrow = new CButton(s.up, 0, -1);
        downArrow = new CButton(s.down, 0, -1);
        knob = new CButton(s.knob, 0, -1);
        for (int i = 0; i < 12; ++i)
            track.colours[i] = s.profile[i][0] < 0
                                   ? ColorKey
                                   : PackColor(s.profile[i][0], s.profile[i][1], s.profile[i][2]);
    } else {
        upArrow = CButton::CButtonDefault();
        downArrow = CButton::CButtonDefault();
        knob = CButton::CButtonDefault();
        for (int i = 0; i < 12; ++i) track.colours[i] = ColorKey;
    }
    track.colours[12] = ColorKey;
    for (CButton* b : {upArrow, downArrow, knob}) b->SetTargetSurface(target);
    PlaceScrollBar(width + upArrow->GetFrameWidth() + x);
}

CScrollList::~CScrollList() {
    DeleteOwnedList();
    delete upArrow;
    delete downArrow;
    delete knob;
}

void CScrollList::SetPosition(int px, int py) {
    x = px;
    y = py;
    PlaceScrollBar(x + width + upArrow->GetFrameWidth());
}

// Aligns the buttons by their right edges. The arrows are placed first because the track is
// measured from them, and PlaceKnob comes last because it needs the finished track.
void CScrollList::PlaceScrollBar(int rightX) {
    barX = rightX;
    const int upW = upArrow->GetFrameWidth(), upH = upArrow->GetHeight();
    upArrow->SetPosition(rightX - upW, y);
    downArrow->SetPosition(rightX - downArrow->GetFrameWidth(), y + height - downArrow->GetHeight());
    track.x = upArrow->x + upW / 2 - 2;
    track.top = upArrow->y + upH;
    track.length = downArrow->y - upArrow->y - upH;
    knob->x = rightX - knob->GetFrameWidth();
    PlaceKnob();
}

void CScrollList::SetTargetSurface(CImageBase* image) {
    target = image;
    for (CButton* b : {upArrow, downArrow, knob}) b->SetTargetSurface(image);
    for (CListItem* item : *this) item->target = image;
}

int CScrollList::GetContentHeight() const {
    int total = 0;
    for (CListItem* item : *this) total += item->GetHeight();
    return total;
}

// Divides the height of the rows above the view by the height that does not fit. Ten rows of 30 in
// a view of 100, with the fourth row on top, give 90 / 200 = 0.45. Content that fits gives 0.
float CScrollList::GetScrollFraction() const {
    int offset = 0;
    const ItemNode first = GetFirstVisible();
    for (ItemNode n = First(); n && n != first; n = Next(n)) offset += n->value->GetHeight();
    const int total = GetContentHeight();
    return total - height > 0 ? static_cast<float>(offset) / static_cast<float>(total - height)
                              : 0.0f;
}

void CScrollList::PlaceKnob() {
    knob->y = track.top +
              static_cast<int>(GetScrollFraction() *
                               static_cast<float>(track.length - knob->GetHeight()));
}

// True once a row starts at or below the view's bottom edge; a row that is merely cut off does not
// count. With height 100 and rows of 30, the fourth ends at 120 and is only cut, while the fifth
// starts at 120 and counts.
bool CScrollList::SomethingBelow() const {
    int sum = 0;
    for (ItemNode n = GetFirstVisible(); n; n = Next(n)) {
        const int h = n->value->GetHeight();
        sum += h;
        if (sum >= height && sum - height >= h) return true;
    }
    return false;
}

bool CScrollList::IsScrollable() const {
    const ItemNode first = GetFirstVisible();
    return (first && Prev(first)) || SomethingBelow();
}

void CScrollList::ScrollUp() {
    const ItemNode first = GetFirstVisible();
    if (first && Prev(first)) firstVisible = Prev(first);
    PlaceKnob();
}

void CScrollList::ScrollDown() {
    if (SomethingBelow()) {
        firstVisible = Next(GetFirstVisible());
    } else {
        // Align the view to the end.
        int excess = GetContentHeight() - height;
        if (excess > 0)
            for (ItemNode n = First(); n; n = Next(n)) {
                // Skips rows until the excess runs out inside one. Ten rows of 30 in a view of 100
                // have an excess of 200: six rows leave 20, and the seventh makes it -10 and
                // becomes the top row.
                excess -= n->value->GetHeight();
                if (excess < 0) {
                    firstVisible = n;
                    break;
                }
            }
    }
    PlaceKnob();
}

void CScrollList::DeleteAllItems() {
    DeleteOwnedList();
    selectedItem = nullptr;
    firstVisible = nullptr;
    PlaceKnob();
}

CLinkItem* CScrollList::AddLink(const std::string& text, int value, bool enabled, CObjectId id) {
    auto* item = new CLinkItem(font, text, width, value, id);
    item->enabled = enabled;
    item->target = target;
    AddTail(item);
    return item;
}

// Breaks text into rows at spaces and line breaks. A space stays with the word before it and
// counts in its width. A word wider than the list gets a row of its own and is not split.
void CScrollList::Wrap(const std::string& text, uint16_t colour, bool shadowed) {
    std::string line, word;
    int lineWidth = 0; // width of line, kept as the line grows
    auto widthOf = [this](const std::string& s) { return font ? font->GetTextWidth(s.c_str()) : 0; };
    auto finish = [&] {
        // An empty line adds no item, so \r\n makes a single break and consecutive line breaks
        // leave no blank row.
        if (line.empty()) return;
        auto* item = new CTextItem(font, line, width, colour, centred, shadowed || shadow);
        item->target = target;
        AddTail(item);
        line.clear();
        lineWidth = 0;
        if (shadowed) {
            // The row just appended gives the old top row a successor, so this step cannot run off
            // the end. ScrollDown then moves one row further or aligns the view to the end.
            if (firstVisible) firstVisible = Next(firstVisible);
            ScrollDown();
        }
    };
    auto place = [&] {
        // A word that no longer fits starts the next line.
        if (widthOf(word) + lineWidth >= width) finish();
        line += word;
        lineWidth = widthOf(line);
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            word += c;
            place();
        } else if (c == '\r' || c == '\n') {
            place();
            finish();
        } else {
            word += c;
        }
    }
    place();
    finish();
}

void CScrollList::AddWrappedText(const std::string& text, uint16_t colour) {
    textColour = colour;
    Wrap(text, colour, false);
    firstVisible = First();
    PlaceKnob();
}

void CScrollList::AddWrappedTextShadowed(const std::string& text, uint16_t colour) {
    textColour = colour;
    Wrap(text, colour, true);
    // Wrap has moved the view towards the newest row; a list within the limit is put back to its
    // top. With a limit of 10, ten rows show from the top and an eleventh keeps the scrolled view.
    if (GetCount() <= followLimit) firstVisible = First();
    PlaceKnob();
}

// Scrolls by rows until the heights of the successive top rows add up to the view's height: four
// steps for rows of 30 in a view of 100. At either end the top row stays put but is still
// subtracted, so the loop ends.
void CScrollList::PageTrack(int direction) {
    int remaining = height;
    while (remaining > 0) {
        if (direction < 0)
            ScrollUp();
        else
            ScrollDown();
        const ItemNode first = GetFirstVisible();
        const int h = first ? first->value->GetHeight() : 0;
        if (h <= 0) break; // rows without height would never fill the page
        remaining -= h;
    }
}

int CScrollList::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (!firstVisible) firstVisible = First();
    const int event = message->GetId();
    const int ex = message->GetInt(CUiInputEvent::kXOffset);
    const int ey = message->GetInt(CUiInputEvent::kYOffset);
    int answer = kEventNotTaken;

    if (event == kInputLeftUp) {
        if (clearSelectionOnRelease) selectedItem = nullptr;
        knob->SetUp();
    }

    if (IsScrollable()) {
        answer = knob->HandleEvent(message);
        if (knob->IsDown() && event == kInputLeftDown) {
            // Keeps the grabbed point under the mouse: a knob at 120 pressed at 125 gives -5, so
            // with the mouse at 150 its top goes to 145.
            dragOffset = knob->y - ey;
            return kEventTaken;
        }
        if (knob->IsDown() && event == kInputLeftHeld) {
            const int span = track.length - knob->GetHeight();
            const int newY = std::clamp(ey + dragOffset - track.top, 0, std::max(span, 0));
            const float fraction = span > 0 ? static_cast<float>(newY) / static_cast<float>(span) : 0.0f;
            int offset = static_cast<int>(static_cast<float>(GetContentHeight() - height) * fraction);
            if (offset > 0)
                for (ItemNode n = First(); n; n = Next(n)) {
                    // With 300 of content, a view of 100 and the knob halfway, offset starts at
                    // 100. Rows of 30 leave 70, 40 and 10; the fourth takes it below 0 and becomes
                    // the top row.
                    offset -= n->value->GetHeight();
                    if (offset < 0) {
                        firstVisible = n;
                        break;
                    }
                }
            // Placed from the fraction and not by PlaceKnob, so the knob follows the mouse
            // smoothly although the view moves by whole rows.
            knob->y = track.top + static_cast<int>(static_cast<float>(span) * fraction);
            dragging = true;
            return kEventTaken;
        }
        if (dragging && event == kInputLeftUp) {
            // The release that ends a drag stops here; otherwise it could go on to page the track
            // or select a row.
            dragging = false;
            return kEventTaken;
        }
        if (answer != kEventNotTaken) return answer;

        answer = upArrow->HandleEvent(message);
        // The flag is read before the answer is returned, or a click that the button takes would
        // not scroll.
        if (upArrow->fired) ScrollUp();
        if (answer != kEventNotTaken) return answer;
        answer = downArrow->HandleEvent(message);
        if (downArrow->fired) ScrollDown();
        if (answer != kEventNotTaken) return answer;

        if (event == kInputWheel && IsInside(ex, ey)) {
            // One item a turn, whatever its size.
            if (message->GetInt(CUiInputEvent::kValueOffset) > 0)
                ScrollUp();
            else
                ScrollDown();
            return kEventTaken;
        }
        if (event == kInputLeftUp && ex - track.x >= -4 && ex - track.x < 13 && ey - track.top >= 0 &&
            ey - track.top < track.length) {
            if (ey < knob->y)
                PageTrack(-1);
            else if (ey >= knob->y + knob->GetHeight())
                PageTrack(1);
        }
    }

    int mx = ex, my = ey;
    if (event == kTickLoop) CInputAccess::GetMousePos(mx, my);
    int rowY = y;
    for (ItemNode n = GetFirstVisible(); n && rowY < y + height; n = Next(n)) {
        CListItem* item = n->value;
        item->SetPosition(x, rowY + itemOffset);
        const int itemAnswer = item->HandleEvent(message);
        if (itemAnswer != kEventNotTaken) return itemAnswer;
        if (event == kInputLeftUp && item->HitTest(mx, my)) {
            SelectItem(item);
            return kEventTaken;
        }
        if (event == kTickLoop) {
            item->ClearHover();
            if (item->HitTest(mx, my)) item->SetHover();
        }
        rowY += item->GetHeight();
    }
    return answer;
}

void CScrollList::DrawTrack() {
    if (!target || target->bytesPerPixel != 2) return;
    uint8_t* p = target->Lock();
    if (!p) return;
    const int lastRow = std::min(GetScreenHeight(), target->height) - 1;
    // The twelve columns start three pixels left of track.x rounded down to even: 101 gives 97,
    // and the last column is 108.
    const int x0 = (track.x & ~1) - 3;
    for (int row = track.top; row < track.top + track.length && row <= lastRow; ++row) {
        if (row < 0) continue;
        auto* line = reinterpret_cast<uint16_t*>(p + static_cast<size_t>(row) * target->pitch);
        for (int i = 0; i < 12; ++i) {
            const int px = x0 + i;
            if (px < 0 || px >= target->width || track.colours[i] == ColorKey) continue;
            line[px] = track.colours[i];
        }
    }
    target->Unlock();
}

int CScrollList::Draw(int pass) {
    if (IsScrollable()) {
        upArrow->Draw(pass);
        downArrow->Draw(pass);
        DrawTrack();
        knob->Draw(pass);
    }
    // Takes rows that have scrolled out above the view off their old places, since the loop below
    // starts at the first visible row.
    for (CListItem* item : *this) item->SetPosition(-1000, -1000);
    int rowY = y;
    for (ItemNode n = GetFirstVisible(); n; n = Next(n)) {
        CListItem* item = n->value;
        item->SetPosition(x, rowY + itemOffset);
        item->bounds[0] = x;
        item->bounds[1] = y;
        item->bounds[2] = x + width;
        item->bounds[3] = y + height;
        if (rowY < y + height) item->Draw(pass);
        rowY += item->GetHeight();
    }
    if (target) target->Unlock();
    return 0;
}

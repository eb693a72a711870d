/*
 * Draws a one-line field that opens into a scrolling list and keeps the chosen entry. The
 * constructor builds closed and open parts, and SetPosition brings in one set and moves the other
 * away according to the closed flag. Events go to the list first, then to the two buttons, and a
 * new choice in the list updates selection and closes the box. selection points at an item in the
 * list, so that item must stay there while it is selected.
 */
#include "gfx/DropDown.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "core/TextDb.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"

namespace {

std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

uint16_t ColourOr(int colour, int r, int g, int b) {
    return colour < 0 ? CGfxAccess::PackColor(r, g, b) : static_cast<uint16_t>(colour);
}

} // namespace

// ---- CColourBoxPanel ---------------------------------------------------------------

CColourBoxPanel::CColourBoxPanel(int w, int h, const char* caption, int lineColour, int fillColour)
    : CSprite(std::max(w, 1), std::max(h, 1), 16) {
    line = ColourOr(lineColour, 116, 101, 94);
    const uint16_t fill = ColourOr(fillColour, 168, 148, 137);
    CImageBase* img = GetImage();
    img->ClearToColorKey();
    img->penColor = line;
    CFont* font = GetFont(CDropDown::kFontFile);
    const bool captioned = caption && *caption && font;
    // A caption pushes the top edge down to row 6 and breaks it: with w 100 and a caption 30 wide
    // the edge runs 0..5 and 35..99.
    const int top = captioned ? 6 : 0;
    if (captioned) {
        const int cw = font->GetTextWidth(caption);
        img->DrawLine(0, top, 5, top);
        img->DrawLine(5 + cw, top, w - 1, top);
        font->DrawText(caption, 5, 0, img, line);
    } else {
        img->DrawLine(0, top, w - 1, top);
    }
    img->DrawLine(0, h - 1, w - 1, h - 1);
    img->DrawLine(0, top, 0, h - 1);
    img->DrawLine(w - 1, top, w - 1, h - 1);
    // The fill spreads from the centre until it meets the outline, so the edges have to be drawn
    // first.
    img->FloodFill(w / 2, h / 2, fill);
    img->hasKeyPixels = true;
}

void CColourBoxPanel::DrawRowLine(int row) {
    CImageBase* img = GetImage();
    img->penColor = line;
    img->DrawLine(0, row, img->width - 1, row);
}

// ---- CDropDown --------------------------------------------------------------------

CDropDown::CDropDown(int w, int h, int dropStyle) : target(BackImage), style(dropStyle), width(w) {
    font = GetFont(kFontFile);
    const int fh = font ? font->GetLineHeight() : 12;
    closedHeight = fh + 4;
    noSelectionText = CTextDb::GetText("DROPDOWN_NO_SELECTION");
    const char* buttonFile = style == 1 ? "gfx\\interface\\btn_dropdown_dark.bmp"
                                        : "gfx\\interface\\btn_dropdown.bmp";
    if (style == 1) {
        const int gold = CGfxAccess::PackColor(192, 168, 0), black = CGfxAccess::PackColor(0, 0, 0);
        lineColour = gold;
        closedBox = std::make_unique<CColourBoxPanel>(w, closedHeight, nullptr, gold, black);
        openBox = std::make_unique<CColourBoxPanel>(w, h, nullptr, gold, black);
    } else {
        lineColour = CGfxAccess::PackColor(116, 101, 94);
        closedBox = std::make_unique<CColourBoxPanel>(w, closedHeight, nullptr);
        openBox = std::make_unique<CColourBoxPanel>(w, h, nullptr);
    }
    openBox->line = static_cast<uint16_t>(lineColour);
    openBox->DrawRowLine(closedHeight - 1);
    openButton = std::make_unique<CButton>(buttonFile, 0, -1);
    closeButton = std::make_unique<CButton>(buttonFile, 0, -1);
    // Rounds the open height down to whole text lines, then takes off the field row and a margin:
    // h 100 with lines of 14 gives 7 rows, and 98 - 18 - 10 leaves a list 70 high.
    const int rows = h / fh;
    list = std::make_unique<CScrollList>(w - 24, std::max(fh * rows - closedHeight - 10, 1), 1, 0);
    list->font = font;
    list->textColour = CGfxAccess::PackColor(171, 155, 98);
    for (CSprite* s : {static_cast<CSprite*>(closedBox.get()), static_cast<CSprite*>(openBox.get()),
                       static_cast<CSprite*>(openButton.get()), static_cast<CSprite*>(closeButton.get())})
        s->SetTargetSurface(target);
    list->SetTargetSurface(target);
    SetPosition(0, 0);
}

// Defined here because the header only declares CScrollList, and unique_ptr needs the full type to
// delete it.
CDropDown::~CDropDown() = default;

// Entries are stored in capitals, so the comparison ignores case; after "Red", adding "RED" with
// another value changes nothing.
bool CDropDown::HasEntry(const std::string& text) const {
    for (CListItem* item : *list) {
        const auto* t = dynamic_cast<const CTextItem*>(item);
        if (t && strcasecmp(t->fullText.c_str(), text.c_str()) == 0) return true;
    }
    return false;
}

void CDropDown::AddHeading(const std::string& text) {
    if (HasEntry(text)) return;
    auto* item = new CTextItem(font, Capitals(text), width - 20, CGfxAccess::PackColor(128, 128, 128),
                               false, false);
    item->target = target;
    item->SetLineHeight(font ? font->GetLineHeight() : 12);
    list->AddTail(item);
}

void CDropDown::AddItem(const std::string& text, int value, bool selectable) {
    if (HasEntry(text)) return;
    auto* item = new CLinkItem(font, Capitals(text), width - 20, value, CObjectId());
    item->shadow = false;
    item->target = target;
    item->SetLineHeight(font ? font->GetLineHeight() : 12);
    item->SetSelectable(selectable);
    item->colour = style == 1 ? CGfxAccess::PackColor(160, 160, 160) : CGfxAccess::PackColor(0, 0, 0);
    list->AddTail(item);
    // The first entry added (headings aside) becomes the selection.
    if (!selection) selection = item;
    list->SelectItem(item);
}

// The new panel replaces the old one and starts without the row line and the position, so the
// caller has to set both again.
void CDropDown::BuildOpenBox(int h) {
    if (style == 1)
        openBox = std::make_unique<CColourBoxPanel>(width, h, nullptr, lineColour, CGfxAccess::PackColor(0, 0, 0));
    else
        openBox = std::make_unique<CColourBoxPanel>(width, h, nullptr);
    openBox->SetTargetSurface(target);
}

// The lower limit is applied first and the upper one second, so the content height wins: with list
// height 70, content 30 and closedHeight 18, a request for 50 becomes 74 and then 56. Call it
// after the entries are added, as the content is measured here.
void CDropDown::SetListHeight(int h) {
    h = std::max(h, list->height + 4);
    h = std::min(h, list->GetContentHeight() + closedHeight + 8);
    BuildOpenBox(std::max(h, 1));
    openBox->line = CGfxAccess::PackColor(116, 101, 94);
    openBox->DrawRowLine(closedHeight - 1);
    SetPosition(x, y);
}

// HandleEvent offers events to the list and both buttons whatever the state, so the parts not in
// use are parked at -1000, away from the mouse. Both buttons use the same spot at the right end of
// the field.
void CDropDown::SetPosition(int px, int py) {
    x = px;
    y = py;
    const int bw = openButton->GetFrameWidth();
    if (closed) {
        openButton->SetPosition(x + width - bw, y);
        closedBox->SetPosition(x, y);
        closeButton->SetPosition(-1000, -1000);
        openBox->SetPosition(-1000, -1000);
        list->SetPosition(-1000, -1000);
    } else {
        closeButton->SetPosition(x + width - bw, y);
        openBox->SetPosition(x, y);
        list->SetPosition(x + 4, y + 23);
        openButton->SetPosition(-1000, -1000);
        closedBox->SetPosition(-1000, -1000);
    }
}

void CDropDown::Open() {
    closed = false;
    SetPosition(x, y);
}

void CDropDown::Close() {
    closed = true;
    SetPosition(x, y);
}

int CDropDown::GetSelectedValue() const {
    return selection ? selection->value : -1;
}

std::string CDropDown::GetSelectedText() const {
    return selection ? selection->displayText : std::string();
}

int CDropDown::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    int answer = list->HandleEvent(message);
    if (answer != kEventNotTaken) {
        // A taken event need not change the choice, so the box closes only for a selectable link
        // item other than the current one; a heading fails the cast.
        auto* chosen = dynamic_cast<CLinkItem*>(list->selectedItem);
        if (chosen && chosen != selection && chosen->IsSelectable()) {
            selection = chosen;
            Close();
        }
        return answer;
    }
    answer = openButton->HandleEvent(message);
    if (answer != kEventNotTaken) {
        // Open puts the close button where the open button was, so returning here keeps the same
        // click from reaching it.
        if (openButton->clicked) Open();
        return answer;
    }
    answer = closeButton->HandleEvent(message);
    if (answer != kEventNotTaken) {
        if (closeButton->clicked) Close();
        return answer;
    }
    const int event = message->GetId();
    // The range begins at mouse moves, so leaving the box closes it without a click. The right
    // edge is exclusive: x 10 and width 100 keep 10..109 inside.
    if (!closed && event >= kInputMouseMove && event <= kInputLeftDoubleClick && event != kInputRightDown) {
        const int mx = message->GetInt(CUiInputEvent::kXOffset);
        const int my = message->GetInt(CUiInputEvent::kYOffset);
        const CImageBase* box = openBox->GetImage();
        const bool inside = mx >= x && mx < x + box->width && my >= y && my < y + box->height;
        if (!inside) Close();
    }
    return kEventNotTaken;
}

int CDropDown::Draw(int pass) {
    // x and y are public, so the parts are placed again here in case the two were changed
    // directly.
    SetPosition(x, y);
    if (closed) {
        closedBox->Draw(pass);
        openButton->Draw(pass);
    } else {
        openBox->Draw(pass);
        closeButton->Draw(pass);
        list->Draw(pass);
    }
    // The text comes last because both boxes are filled and would cover it.
    if (font && target) {
        if (selection)
            font->DrawText(selection->displayText.c_str(), x + 4, y + 2, target, CGfxAccess::PackColor(255, 255, 255));
        else
            font->DrawText(noSelectionText.c_str(), x + 4, y + 2, target, CGfxAccess::PackColor(255, 0, 0));
    }
    return 0;
}

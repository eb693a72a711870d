/*
 * Builds windows that draw their text into their own image and enter themselves in the overlay
 * list. The message box is complete once constructed. A text window is first filled area by area
 * and then laid out: Layout measures the areas, sizes the window through Init and draws picture,
 * shields and texts. The choice window adds a column of buttons, drawn in image coordinates but
 * hit in screen coordinates. A popup may hold the player's time for as long as it lives.
 */
#include "gfx/TextWindow.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/GameClock.h"
#include "core/MessageKinds.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "gfx/ListBox.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"

namespace {

// toupper is undefined for negative values other than EOF, and a plain char above 127 may be
// negative, hence the cast to unsigned char.
std::string Capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// --- CMessageBox -------------------------------------------------------------------

CMessageBox::CMessageBox(const std::string& text, int timeout) { Build(nullptr, text, timeout); }

CMessageBox::CMessageBox(Named, const std::string& title, const std::string& text, int timeout) {
    Build(&title, text, timeout);
}

CMessageBox* CMessageBox::CMessageBoxNamed(const std::string& title, const std::string& text,
                                           int timeout) {
    return new CMessageBox(Named{}, title, text, timeout);
}

void CMessageBox::Build(const std::string* title, const std::string& text, int timeout) {
    CFont& font = FontProforma12;
    const int fh = font.GetLineHeight();
    if (!text.empty()) {
        const int n = font.CountWrappedLines(text.c_str(), 300);
        // The height follows the wrapped line count: 3 lines at a line height of 15 give 4 * 15 +
        // 80 = 140.
        Init(nullptr, 364, (n + 1) * fh + 80, 16);
        // The list box lives only in this block: Draw leaves its text in the window's image, so
        // nothing of it has to be kept.
        CListBox box(16, 0, 300, n + 2, title ? *title : std::string(), &FontProformaB12, &font,
                     nullptr, nullptr, false);
        box.SetTargetSurface(image);
        box.AddWrappedText(text, "%777", false);
        box.centred = true;
        box.centreOnTarget = true;
        box.centreTitle = true;
        box.Draw(0);
    } else {
        Init(nullptr, font.GetTextWidth(text.c_str()) + 64, 64, 16);
        font.DrawTextCentredShadowed(text.c_str(), width / 2, 16, image, PackColor(255, 255, 255));
    }
    okButton = new CTextButton(CTextDb::GetText("OK"), &FontProformaB12, 76);
    okButton->hotKey = 13; // Enter
    okButton->SetTargetSurface(image);
    // Where Draw puts it, in screen coordinates, so that it is hit there
    // from the start.
    okButton->SetPosition(x + width / 2 - okButton->GetFrameWidth() / 2,
                          y + height - okButton->GetHeight() - 8);
    countdown = new CHintText(timeout, nullptr);
    // Registered last, when okButton and countdown both exist, because HandleEvent and Draw use
    // them without a null check.
    AddOverlayWidget(this);
}

CMessageBox::~CMessageBox() {
    RemoveOverlayWidget(this);
    delete okButton;
    delete countdown;
}

// The button sees the message first and its answer is ignored; only its clicked flag counts. A
// click on OK therefore closes the box before the countdown is asked.
int CMessageBox::HandleEvent(CZUEvent* message) {
    okButton->HandleEvent(message);
    if (okButton->clicked) return kEventDeleteMe;
    if (countdown->HandleEvent(message) == kEventDeleteMe) return kEventDeleteMe;
    return CWindow::HandleEvent(message);
}

// The button is painted into the window's image, which starts at the window's corner, so it is
// moved there for drawing and back afterwards. With x = 100, width 364 and a button 76 wide, it
// draws at 182 - 38 = 144 and is hit at 244.
int CMessageBox::Draw(int pass) {
    const int bx = width / 2 - okButton->GetFrameWidth() / 2;
    const int by = height - okButton->GetHeight() - 8;
    okButton->SetTargetSurface(image);
    okButton->SetPosition(bx, by);
    okButton->Draw(pass);
    // Screen coordinates for hit testing.
    okButton->SetPosition(bx + x, by + y);
    return CWindow::Draw(pass);
}

// --- CTextWindow -------------------------------------------------------------------

CTextWindow::CTextWindow(int countryIndex) : country(countryIndex) {
    struct AreaStyle {
        CFont* font;
        int r, g, b;
    };
    const AreaStyle styles[kAreas] = {
        {&FontProforma12, 208, 232, 248}, {&FontCorvanell30, 255, 255, 255},
        {&FontProforma12, 208, 232, 248}, {&FontProformaB12, 255, 255, 255},
        {&FontProforma12, 208, 232, 248}, {&FontProformaB12, 255, 255, 255},
        {&FontProforma12, 208, 232, 248}, {&FontProforma12, 208, 232, 248},
    };
    for (int i = 0; i < kAreas; ++i)
        SetArea(i, styles[i].font, PackColor(styles[i].r, styles[i].g, styles[i].b), 160);
    AddOverlayWidget(this);
}

CTextWindow::~CTextWindow() {
    RemoveOverlayWidget(this);
    for (CScrollList*& a : areas) {
        delete a;
        a = nullptr;
    }
    delete extra;
}

// The old list goes together with its texts, and the new one is given the window's image in the
// next Layout. An area outside 0 to 7 is ignored.
void CTextWindow::SetArea(int area, CFont* font, uint16_t colour, int areaWidth, int areaHeight) {
    if (area < 0 || area >= kAreas) return;
    delete areas[area];
    auto* list = new CScrollList(areaWidth, areaHeight, 0, 0);
    list->centred = true;
    list->font = font;
    list->textColour = colour;
    areas[area] = list;
}

void CTextWindow::SetAreaFont(int area, CFont* font, uint16_t colour) {
    if (area < 0 || area >= kAreas) return;
    areas[area]->font = font;
    areas[area]->textColour = colour;
}

// "A;B;;d" puts A in area 0, B in area 1, an empty piece in area 2 and D in area 3, then stops. A
// ";" at the very end yields one more empty piece. Area 7 gets nothing here.
void CTextWindow::SetTexts(const std::string& text) {
    size_t start = 0;
    for (int part = 0; part <= 6; ++part) {
        const size_t end = text.find(';', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == 3 || part == 5) piece = Capitals(piece);
        areas[part]->AddText(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void CTextWindow::UppercaseArea(int area) {
    CScrollList* list = GetArea(area);
    if (!list) return;
    for (CListItem* item : *list)
        if (auto* text = dynamic_cast<CTextItem*>(item)) text->SetText(Capitals(text->fullText));
}

void DrawCornerShields(CImageBase* image, const std::string& file) {
    if (!image) return;
    CSprite shield(file);
    shield.SetFrameCount(4);
    shield.SetFrame(0);
    shield.SetPalette(GetPalette("shield palette.bmp"));
    shield.SetTargetSurface(image);
    shield.clip = {0, 0, image->width, image->height};
    for (int sx : {12, 254}) {
        shield.SetPosition(sx, 14);
        shield.Draw(0);
    }
}

void CTextWindow::SetShield(int countryIndex) {
    country = countryIndex;
    if (!image || country < 0) return;
    if (WidgetHooks().shieldFile) {
        DrawCornerShields(image, WidgetHooks().shieldFile(country));
        return;
    }
    // Without the countries' shield pictures (the widgets alone, in tools
    // and tests) a drawn shield: a bordered field in a colour of the
    // country's index.
    const uint16_t border = PackColor(40, 32, 28);
    // The remainder is taken before the addition: country 5 gives red 80 + 265 % 160 = 185, green
    // 60 + 485 % 180 = 185 and blue 60 + 155 % 180 = 215. No part goes above 239.
    const uint16_t field = PackColor(80 + country * 53 % 160, 60 + country * 97 % 180, 60 + country * 31 % 180);
    for (int sx : {12, 254}) {
        for (int yy = 0; yy < 40; ++yy) {
            // Below row 28 each row loses one more pixel on both sides, down to columns 11 to 20
            // in row 39, which forms the point of the shield.
            const int inset = yy < 28 ? 0 : (yy - 28);
            for (int xx = inset; xx < 32 - inset; ++xx) {
                const bool edge = xx == inset || xx == 31 - inset || yy == 0 || yy == 39;
                const int px = sx + xx, py = 14 + yy;
                if (px >= image->width || py >= image->height) continue;
                uint8_t* row = image->Lock() + static_cast<size_t>(py) * image->pitch;
                const uint16_t v = edge ? border : field;
                std::memcpy(row + 2 * px, &v, 2);
            }
        }
    }
    image->Unlock();
}

void CTextWindow::Layout() {
    CSprite* pic = picture.empty() ? nullptr : new CSprite(picture);
    int h = 86;
    if (pic) h += pic->GetHeight();
    // Each item counts as one line, plus 5 for the area: two items at line height 16 take 37, an
    // empty area 5. The drawing loop below steps by the same sum.
    for (int i = 1; i < kAreas; ++i)
        h += areas[i]->font->GetLineHeight() * areas[i]->GetCount() + 5;
    h += GetLayoutHeight();
    // Init has to come before the areas and the picture get their target, so that they draw into
    // the image of the resized window.
    Init(nullptr, kWidth, h, 16);
    for (CScrollList* a : areas) a->SetTargetSurface(image);
    int py = 17;
    if (pic) {
        pic->SetTargetSurface(image);
        pic->clip = {0, 0, image->width, image->height};
        pic->SetPosition(160 - pic->GetFrameWidth() / 2, 16);
        pic->Draw(0);
        py = 17 + pic->GetHeight();
        delete pic;
    }
    SetShield(country);
    for (CScrollList* a : areas) {
        a->SetPosition((kWidth - a->width) / 2, py);
        a->Draw(0);
        py += a->font->GetLineHeight() * a->GetCount() + 5;
    }
    areasBottom = py;
}

// --- CMessagePopup -----------------------------------------------------------------

CMessagePopup::CMessagePopup(int messageKind, int countryIndex)
    : CTextWindow(countryIndex), kind(messageKind) {
    const bool pauses = MessageKindPauses(kind);
    if (IsWidgetGameRunning() && !IsWidgetSessionShared() && pauses) {
        HoldLocalPlayerTime();
        // Remembered for the destructor, which must not ask the conditions again: the game may
        // have stopped or become shared by then.
        holdsTime = true;
    }
}

CMessagePopup::~CMessagePopup() {
    // Only this popup's own hold goes back: other holders keep theirs.
    if (holdsTime) ReleaseLocalPlayerTime();
}

// --- CChoiceWindow -----------------------------------------------------------------

CChoiceWindow::CChoiceWindow(bool f, int countryIndex) : CTextWindow(countryIndex), flag(f) {
    choices = new CWidgetLayer("d");
}

CChoiceWindow::~CChoiceWindow() { delete choices; }

void CChoiceWindow::AddChoice(CButton* button) {
    button->solid = true;
    choices->AddTail(button);
}

// Must step as Layout does, by button height plus 4: two buttons 20 high ask for 48.
// CTextWindow::Layout gets this sum through GetLayoutHeight, so the choices have to be added
// before Layout runs.
int CChoiceWindow::GetChoicesHeight() {
    int h = 0;
    for (CGfxObject* o : *choices)
        if (auto* b = dynamic_cast<CButton*>(o)) h += b->GetHeight() + 4;
    return h;
}

void CChoiceWindow::Layout() {
    // The base goes first, as it sets the width and areasBottom used below.
    CTextWindow::Layout();
    // The choices stand centred one under another below the areas.
    int py = areasBottom;
    for (CGfxObject* o : *choices)
        if (auto* b = dynamic_cast<CButton*>(o)) {
            b->SetPosition((width - b->GetFrameWidth()) / 2, py);
            py += b->GetHeight() + 4;
        }
}

int CChoiceWindow::HandleEvent(CZUEvent* message) {
    if (choices->IsEmpty()) return CWindow::HandleEvent(message);
    for (CGfxObject* o : *choices) {
        auto* b = dynamic_cast<CButton*>(o);
        if (!b) continue;
        // Buttons are placed relative to the window; the parent offset turns that into screen
        // coordinates for the hit test. Draw sets it to 0, because there the target is the
        // window's own image.
        b->parentOffsetX = x;
        b->parentOffsetY = y;
        // The state is set anew for each message, so a changed answer of IsChoiceDisabled takes
        // effect without a separate refresh.
        b->Enable();
        if (IsChoiceDisabled(b->id)) {
            if (b->momentary) b->SetUp();
            b->ShowDisabled();
            b->disabled = true;
        }
        const int answer = b->HandleEvent(message);
        if (b->clicked) return OnChoice(b->id);
        if (answer != kEventNotTaken) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CChoiceWindow::Draw(int pass) {
    for (CGfxObject* o : *choices)
        if (auto* b = dynamic_cast<CButton*>(o)) {
            b->parentOffsetX = b->parentOffsetY = 0;
            b->SetTargetSurface(image);
            if (image) b->clip = {0, 0, image->width, image->height};
        }
    choices->Draw(pass);
    return CWindow::Draw(pass);
}

// The first button hit ends the search, and a null text becomes an empty string, so callers never
// get null.
const char* CChoiceWindow::GetTooltipAt(int px, int py) {
    for (CGfxObject* o : *choices)
        if (auto* b = dynamic_cast<CButton*>(o); b && b->HitTest(px, py)) {
            const char* t = GetChoiceText(b->id);
            return t ? t : "";
        }
    return "";
}

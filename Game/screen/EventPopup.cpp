/*
 * Shows a message as a scroll whose text is painted into the window's own picture. The constructor
 * wraps both texts, paints the background, title and short text and joins the overlay list; the
 * body waits in bodyLines until the reader unrolls it. HandleEvent turns button clicks into a page
 * number and repaints the picture, while Draw adds the page box and the buttons that suit the
 * current state. Place gives the buttons their positions and offsets before events and after
 * drawing.
 */
#include "screen/EventPopup.h"

#include <algorithm>

#include "core/NamedObject.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/Sprite.h"
#include "gfx/WidgetHooks.h"
#include "screen/MapView.h"
#include "screen/MessageLog.h"

namespace {

constexpr const char* kBackground = "gfx\\interface\\bgbox_event.bmp";
constexpr const char* kOpenScroll = "gfx\\interface\\scroll_open.bmp";
constexpr const char* kPageBox = "gfx\\interface\\box_pagenumber.bmp";

void DrawPicture(const char* file, int px, int py, CImageBase* target) {
    CSprite s(file);
    s.SetTargetSurface(target);
    if (target) s.clip = {0, 0, target->width, target->height};
    s.SetPosition(px, py);
    s.Draw(0);
}

} // namespace

CEventPopup::CEventPopup(const std::string& titleText, const std::string& shortText, const std::string& body,
                         int provinceId)
    : province(provinceId), title(titleText) {
    CSprite background(kBackground);
    // Centres the window in what lies right of the screen's first 244 pixels: at a screen width of
    // 1024 and a background 360 wide, 390 + 244 - 180 gives x 454.
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 244 - background.GetFrameWidth() / 2,
                       CGfxAccess::GetScreenHeight() / 2 - background.GetHeight() / 2};
    Init(&at, background.GetFrameWidth(), background.GetHeight(), 8);
    DrawBackground(24);
    const uint16_t white = 0xFFFF;
    int i = 0;
    for (const std::string& line : CMessageLogLine::Wrap(&FontProforma12, shortText, 220)) {
        FontProforma12.DrawTextCentredShadowed(line.c_str(), 180, 68 + i * FontProforma12.GetLineHeight(), image,
                                               white);
        ++i;
    }
    bodyLines = CMessageLogLine::Wrap(&FontProforma12, body, 181);
    // The index of the last page, counted from 0: 10 lines give 9 / 10 = 0 and 11 lines give 10 /
    // 10 = 1. An empty body is taken out first because size() - 1 would wrap round on an unsigned
    // zero.
    lastPage = bodyLines.empty() ? 0 : static_cast<int>(bodyLines.size() - 1) / kLinesPerPage;
    m_Right = new CButton("gfx\\interface\\btn_eventpage_right.bmp", 0, -1);
    m_Left = new CButton("gfx\\interface\\btn_eventpage_left.bmp", 0, -1);
    m_Unroll = new CButton("gfx\\interface\\btn_scroll.bmp", 0, -1);
    m_Close = new CTextButton(CTextDb::GetText("EVENTWINDOW_CLOSE"), &FontProformaB12, 0);
    m_Close->hotKey = 13;
    if (province > 0) m_Goto = new CTextButton(CTextDb::GetText("EVENTWINDOW_GOTO"), &FontProformaB12, 0);
    Place();
    AddOverlayWidget(this);
}

CEventPopup::~CEventPopup() {
    RemoveOverlayWidget(this);
    delete m_Right;
    delete m_Left;
    delete m_Unroll;
    delete m_Close;
    delete m_Goto;
}

void CEventPopup::DrawBackground(int titleY) {
    if (!image) return;
    // Text goes straight into the window's picture, so turning a page has to start from the
    // background again and then write the title back.
    DrawPicture(kOpenScroll, 0, 0, image);
    DrawPicture(kBackground, 0, 0, image);
    FontCorvanell36.DrawTextCentredShadowed(title.c_str(), 180, titleY, image, CGfxAccess::PackColor(208, 232, 248));
}

void CEventPopup::ShowPage() {
    const int first = page * kLinesPerPage;
    for (int i = 0; i < kLinesPerPage && first + i < static_cast<int>(bodyLines.size()); ++i)
        FontProforma12.DrawTextCentred(bodyLines[first + i].c_str(), 180, 86 + i * FontProforma12.GetLineHeight(),
                                       image, 0);
}

void CEventPopup::Place() {
    auto put = [&](CButton* b, int px, int py) {
        if (!b) return;
        b->SetTargetSurface(image);
        b->SetPosition(px, py);
        b->parentOffsetX = x;
        b->parentOffsetY = y;
    };
    put(m_Right, 204, 229);
    put(m_Left, 142, 229);
    put(m_Unroll, 42, 123);
    if (m_Goto) {
        put(m_Close, 190, 294);
        // The pair leaves a gap of 20 pixels round the centre line at 180: this one ends at 170
        // and the other starts at 190.
        put(m_Goto, 170 - m_Goto->GetFrameWidth(), 294);
    } else {
        put(m_Close, 180 - m_Close->GetFrameWidth() / 2, 294);
    }
}

int CEventPopup::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    Place();
    int answer = m_Close->HandleEvent(message);
    // The click is tested before the answer, so it closes the popup whatever the button returned.
    if (m_Close->clicked) return kEventDeleteMe;
    if (answer) return answer;
    if (m_Goto) {
        answer = m_Goto->HandleEvent(message);
        if (m_Goto->clicked) {
            CentreMapOnProvince(province);
            return kEventTaken;
        }
        if (answer) return answer;
    }
    if (rolledUp || lastPage == 0) {
        answer = m_Unroll->HandleEvent(message);
        if (m_Unroll->clicked) {
            DrawBackground(22);
            rolledUp = false;
            ShowPage();
        }
        if (answer) return answer;
    } else {
        answer = m_Right->HandleEvent(message);
        if (m_Right->clicked) {
            page = std::min(page + 1, lastPage);
            DrawBackground(22);
            ShowPage();
        }
        if (answer) return answer;
        answer = m_Left->HandleEvent(message);
        if (m_Left->clicked) {
            page = std::max(page - 1, 0);
            DrawBackground(22);
            ShowPage();
        }
        if (answer) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CEventPopup::Draw(int pass) {
    std::vector<CButton*> shown;
    if (rolledUp)
        shown.push_back(m_Unroll);
    else if (lastPage > 0) {
        shown.push_back(m_Right);
        shown.push_back(m_Left);
        DrawPicture(kPageBox, 172, 229, image);
    }
    shown.push_back(m_Close);
    if (m_Goto) shown.push_back(m_Goto);
    for (CButton* b : shown) {
        // The target here is the window's own picture, so the window's screen position must not be
        // added. Place puts the offsets back afterwards for the next events.
        b->parentOffsetX = b->parentOffsetY = 0;
        b->Draw(pass);
    }
    Place();
    return CWindow::Draw(pass);
}

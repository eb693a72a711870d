/*
 * Builds the pop-up boxes of game messages and the confirmation box, and routes their input. A
 * derived constructor passes its text to CMessageBoxBase and then calls Finish, which makes the
 * buttons, lays the window out and places them. Events and drawing go through the base class,
 * which re-places the buttons first; derived classes differ in where the buttons stand
 * (ButtonCentres) and in what the second one does (OnSecond). CConfirmBox stands apart: it owns
 * two fixed buttons, may hold game time while it exists, and reports its answer as a queued event
 * before it closes.
 */
#include "screen/MessageBoxes.h"

#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/MessageKinds.h"
#include "core/NamedObject.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/WidgetHooks.h"
#include "screen/MapView.h"
#include "screen/MessageSettings.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Country.h"

namespace {

constexpr int kEnter = 13;
constexpr int kSpace = 32;

// While the chat line of a game with other players is open, the keys belong
// to it.
bool ChatTakesKeys() { return IsWidgetSessionShared() && AskScreenPart(ScreenParts().chatLineOpen); }

CTextButton* MakeButton(const std::string& caption) { return new CTextButton(caption, &FontProformaB12, 0); }

} // namespace

// --- CMessageBoxBase ----------------------------------------------------------------------

CMessageBoxBase::CMessageBoxBase(int country, int messageKind, const std::string& text)
    : CMessagePopup(messageKind, country) {
    // A kind outside the table gets an empty key text, so the table is not read out of range.
    SetKeyText(kind >= 0 && kind < kMessageKindCount ? MessageKindTable[kind].group : "");
    SetTexts(text);
}

CMessageBoxBase::~CMessageBoxBase() {
    for (CTextButton* b : m_Buttons) delete b;
}

// Called from the derived constructors, because ButtonCentres is virtual and the base constructor
// would still reach the base version. The buttons must exist before Layout: GetLayoutHeight
// answers 0 without them.
void CMessageBoxBase::Finish(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) m_Buttons.push_back(MakeButton(c));
    Layout();
    PlaceButtons();
}

int CMessageBoxBase::GetLayoutHeight() {
    return m_Buttons.empty() ? 0 : m_Buttons.front()->GetHeight() + 16;
}

// A single button sits in the middle, otherwise two share the width: at width 400 the centres are
// 200, or 100 and 300.
std::vector<int> CMessageBoxBase::ButtonCentres() const {
    if (m_Buttons.size() == 1) return {width / 2};
    return {width / 2 - width / 4, width / 2 + width / 4};
}

// Runs before each event and each draw, so the buttons follow a moved window or a new image.
// Positions are relative to the window; the parent offsets carry the window's own place on the
// screen.
void CMessageBoxBase::PlaceButtons() {
    const std::vector<int> centres = ButtonCentres();
    const bool keys = !ChatTakesKeys();
    for (size_t i = 0; i < m_Buttons.size() && i < centres.size(); ++i) {
        CTextButton* b = m_Buttons[i];
        b->SetTargetSurface(image);
        b->SetPosition(centres[i] - b->GetFrameWidth() / 2, height - 16 - b->GetHeight());
        b->parentOffsetX = x;
        b->parentOffsetY = y;
        // Enter presses the first button and Space the second; a third has no key. While the chat
        // takes the keys all get -1, and the next call after the chat closes gives them back.
        b->hotKey = !keys ? -1 : i == 0 ? kEnter : i == 1 ? kSpace : -1;
    }
}

int CMessageBoxBase::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    PlaceButtons();
    if (!m_Buttons.empty()) {
        const int answer = m_Buttons[0]->HandleEvent(message);
        // A click on the first button closes the box, whichever message it shows.
        if (answer != kEventNotTaken) return m_Buttons[0]->clicked ? kEventDeleteMe : answer;
    }
    if (m_Buttons.size() > 1) {
        const int answer = m_Buttons[1]->HandleEvent(message);
        // The click is tested before the answer, so OnSecond runs even if the button reports the
        // event as not taken. The box stays open afterwards.
        if (m_Buttons[1]->clicked) {
            OnSecond();
            return kEventTaken;
        }
        if (answer != kEventNotTaken) return answer;
    }
    if (m_Buttons.size() > 2)
        if (const int answer = m_Buttons[2]->HandleEvent(message)) return answer;
    if (message->GetId() == kInputRightUp) {
        const int mx = message->GetInt(CUiInputEvent::kXOffset);
        const int my = message->GetInt(CUiInputEvent::kYOffset);
        if (IsInside(mx, my)) {
            // The pointer is not kept: the settings box adds itself to the overlay widgets in its
            // constructor and asks for its own deletion.
            new CMessageKindSettingsBox(kind, mx, my);
            return kEventTaken;
        }
    }
    return CWindow::HandleEvent(message);
}

int CMessageBoxBase::Draw(int pass) {
    PlaceButtons();
    for (CTextButton* b : m_Buttons) {
        const int ox = b->parentOffsetX, oy = b->parentOffsetY;
        // The buttons draw into the window's own image, where the screen offset would shift them
        // out of place. It is put back afterwards for the mouse tests.
        b->parentOffsetX = b->parentOffsetY = 0;
        b->Draw(pass);
        b->parentOffsetX = ox;
        b->parentOffsetY = oy;
    }
    return CWindow::Draw(pass);
}

CMessageBoxPlain::CMessageBoxPlain(int country, int kind, const std::string& text, const std::string& b1)
    : CMessageBoxBase(country, kind, text) {
    Finish({b1});
}

CMessageBoxProvince::CMessageBoxProvince(int country, int kind, const std::string& text, const std::string& b1,
                                         const std::string& b2, int provinceId)
    : CMessageBoxBase(country, kind, text), province(provinceId) {
    Finish({b1, b2});
}

void CMessageBoxProvince::OnSecond() {
    CentreMapOnProvince(province);
}

CMessageBoxWindow::CMessageBoxWindow(int country, int kind, const std::string& text, const std::string& b1,
                                     const std::string& b2, int windowId)
    : CMessageBoxBase(country, kind, text), window(windowId) {
    Finish({b1, b2});
}

void CMessageBoxWindow::OnSecond() {
    if (CPlayerCountry* player = GetPlayerCountry()) {
        // The history is cleared before the window opens; the event-style box below opens its
        // window without this step.
        player->ClearWindowHistory();
        player->OpenWindow(window, true);
    }
}

namespace {

void EventAreaFour(CTextWindow& box) {
    box.SetAreaFont(4, &FontProformaB12, CGfxAccess::PackColor(255, 255, 0));
}

} // namespace

CEventBoxWindow::CEventBoxWindow(int country, int kind, const std::string& text, const std::string& b1,
                                 int windowId)
    : CMessageBoxBase(country, kind, text), window(windowId) {
    // The font and capitals of area 4 are set before Finish, which lays out the text.
    EventAreaFour(*this);
    UppercaseArea(4);
    Finish({b1, CTextDb::GetText("NEWMON_BTN2"), "History"});
}

// The order follows the buttons, not the screen: first in the middle, second right, third left.
// Width 402 gives 201, 300 and 100, as the quarter is rounded down before it is tripled.
std::vector<int> CEventBoxWindow::ButtonCentres() const { return {width / 2, 3 * (width / 4), width / 4}; }

void CEventBoxWindow::OnSecond() {
    if (CPlayerCountry* player = GetPlayerCountry()) player->OpenWindow(window, true);
}

CEventBoxProvince::CEventBoxProvince(int country, int kind, const std::string& text, const std::string& b1,
                                     int provinceId)
    : CMessageBoxBase(country, kind, text), province(provinceId) {
    EventAreaFour(*this);
    UppercaseArea(4);
    Finish({b1, CTextDb::GetText("EVENTWINDOW_GOTO"), "HISTORY"});
}

std::vector<int> CEventBoxProvince::ButtonCentres() const { return {width / 2, 3 * (width / 4), width / 4}; }

void CEventBoxProvince::OnSecond() {
    CentreMapOnProvince(province);
}

CEventBoxPlain::CEventBoxPlain(int country, int kind, const std::string& text, const std::string& b1,
                               const std::string& b2)
    : CMessageBoxBase(country, kind, text) {
    if (kind == 1) {
        const uint16_t pale = CGfxAccess::PackColor(208, 232, 248);
        SetArea(4, &FontProforma12, pale, 288);
        SetArea(5, &FontProformaB12, CGfxAccess::PackColor(255, 255, 0), 288);
        SetArea(6, &FontProforma12, pale, 288);
        // The base constructor set the text before areas 4 to 6 had these fonts and widths, so it
        // is set again here.
        SetTexts(text);
    } else {
        EventAreaFour(*this);
        UppercaseArea(4);
    }
    Finish({b1, b2});
}

// The first button stands at the right and the second at the left, the reverse of the base class;
// Enter still belongs to the first.
std::vector<int> CEventBoxPlain::ButtonCentres() const { return {3 * (width / 4), width / 4}; }

// --- CConfirmBox --------------------------------------------------------------------------

std::string ConfirmBoxText(const std::string& stem) { return JoinBoxLines(stem, 6); }

CConfirmBox::CConfirmBox(const std::string& keyStem, int v)
    : CTextWindow(GetPlayerCountry() ? GetPlayerCountry()->GetIndex() : -1), stem(keyStem), value(v) {
    // Time is held only when no other players share the session. m_Holds remembers it, so the
    // destructor gives back exactly what was taken, even if the session's state has changed since.
    if (!IsWidgetSessionShared()) {
        HoldLocalPlayerTime();
        m_Holds = true;
    }
    SetTexts(ConfirmBoxText(stem));
    m_Yes = MakeButton(CTextDb::GetText(stem + "_BTN1"));
    m_No = MakeButton(CTextDb::GetText(stem + "_BTN2"));
    m_Yes->hotKey = 13;
    // Both buttons exist by now, so GetLayoutHeight can use the real button height, and
    // PlaceButtons, which does not test for null, can run.
    Layout();
    PlaceButtons();
}

CConfirmBox::~CConfirmBox() {
    if (m_Holds) ReleaseLocalPlayerTime();
    delete m_Yes;
    delete m_No;
}

// 40 stands in for the button strip as long as m_Yes has not been made.
int CConfirmBox::GetLayoutHeight() { return m_Yes ? m_Yes->GetHeight() + 16 : 40; }

void CConfirmBox::PlaceButtons() {
    const int centres[2] = {width / 2 - width / 4, width / 2 + width / 4};
    CTextButton* buttons[2] = {m_Yes, m_No};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->SetTargetSurface(image);
        buttons[i]->SetPosition(centres[i] - buttons[i]->GetFrameWidth() / 2, height - 16 - buttons[i]->GetHeight());
        buttons[i]->parentOffsetX = x;
        buttons[i]->parentOffsetY = y;
    }
}

int CConfirmBox::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    PlaceButtons();
    CTextButton* buttons[2] = {m_Yes, m_No};
    for (int i = 0; i < 2; ++i) {
        const int answer = buttons[i]->HandleEvent(message);
        if (buttons[i]->clicked) {
            // Answers this machine's own question: never sent to the others.
            CPlayerCountry* player = GetPlayerCountry();
            // The value given to the constructor travels with the answer, so the receiver can tell
            // what was asked. Without a player country the event goes to the game itself.
            QueueEvent(new CValueEvent(i == 0 ? kYes : kNo, player ? player->GetId() : kGameId, value));
            return kEventDeleteMe;
        }
        if (answer != kEventNotTaken) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CConfirmBox::Draw(int pass) {
    PlaceButtons();
    for (CTextButton* b : {m_Yes, m_No}) {
        b->parentOffsetX = b->parentOffsetY = 0;
        b->Draw(pass);
    }
    // Restores the screen offsets that the loop set to zero for drawing into the window's image.
    PlaceButtons();
    return CWindow::Draw(pass);
}

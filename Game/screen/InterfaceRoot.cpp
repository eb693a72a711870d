/*
 * Builds, draws and tears down the single root object and passes messages from the router to
 * whichever part of the interface should see them. InstallInterfaceRoot fills shared hook tables
 * with functions that look up g_pRoot on each call, so they can be installed before a root exists.
 * Input goes first to the overlay's boxes, then through HandleEvent to HandleInput, a fixed chain
 * in which the first non-zero answer ends the walk. Other messages take a shorter chain inside
 * HandleEvent. The root deletes its frames and overlay layer, but holds front members and buttons
 * as plain pointers that must be removed before they die.
 */
#include "screen/InterfaceRoot.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/ConfigFile.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/FormatText.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "screen/GotoBox.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/MapHooks.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "screen/ScreenParts.h"

namespace {

constexpr int kPauseButton = 27;
// ChangeSpeed accepts the speeds 0 to 7, both ends included.
constexpr int kSpeedMax = 7;

CInterfaceRoot* g_pRoot = nullptr;

const char* const kFramePictures[3] = {"gfx\\interface\\top.bmp", "gfx\\interface\\middle.bmp",
                                       "gfx\\interface\\bottom.bmp"};

// The ids 16 and 21 lie inside the input range but are excluded, so HandleEvent sends them down
// its shorter chain for other messages.
bool IsInputMessage(int id) { return id >= kInputWheel && id <= kInputKey && id != 16 && id != 21; }

bool BookOpen() { return AskScreenPart(ScreenParts().bookOpen); }
bool PopupMenuOpen() { return AskScreenPart(ScreenParts().popupMenuOpen); }
bool InGame() { return IsGameActive(); }

// Looked up afresh on each call and null while the bar has set no hook. The cast is unchecked, so
// the button behind this id must really be a CInterfaceButton.
CInterfaceButton* PauseButton() {
    CButton* b = WidgetHooks().barButton ? WidgetHooks().barButton(kPauseButton) : nullptr;
    return static_cast<CInterfaceButton*>(b);
}

// An installed frontEnd hook replaces g_pFrontEnd entirely: its answer is final even when it is 0.
int FrontEndInput(CZUEvent* message) {
    if (ScreenParts().frontEnd) return ScreenParts().frontEnd(message);
    return g_pFrontEnd ? g_pFrontEnd->HandleEvent(message) : 0;
}

std::string Upper(std::string s) {
    // The step through unsigned char is needed because toupper is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

int CInterfaceRoot::s_ActiveCursor = 0;
int CInterfaceRoot::s_InactiveCursor = 0;

CInterfaceRoot* GetInterfaceRoot() { return g_pRoot; }

CInterfaceRoot::CInterfaceRoot() : CGfxObject("interfaceroot") {
    GetPalette("topblob.act");
    m_Overlay = new COverlayLayer();
    LoadFrames();
    if (g_pLayerList) {
        // The root enters the list three times, and the last arguments 0, 4 and 2 are the pass
        // numbers Draw switches on. A new case in Draw needs an entry here as well.
        g_pLayerList->InsertSorted(this, 1000, 0);
        g_pLayerList->InsertSorted(this, 2200, 4);
        g_pLayerList->InsertSorted(this, 2500, 2);
        g_pLayerList->InsertSorted(m_Overlay, 2500, 0);
    }
    ResetRowSpanTable();
    LoadCursors();
    // Boxes, popups and menus stack on the overlay layer from now on.
    WidgetHooks().addOverlay = [this](CGfxObject* w) { AddWidget(w); };
    WidgetHooks().removeOverlay = [this](CGfxObject* w) { RemoveWidget(w); };
}

CInterfaceRoot::~CInterfaceRoot() {
    // These hooks captured this root's address, so they are cleared before anything is torn down;
    // a call made later would otherwise reach a dead object.
    WidgetHooks().addOverlay = nullptr;
    WidgetHooks().removeOverlay = nullptr;
    CGfxAccess::FreeCursorImages();
    s_ActiveCursor = s_InactiveCursor = 0;
    if (g_pLayerList) {
        g_pLayerList->RemoveAllFor(this);
        g_pLayerList->RemoveAllFor(m_Overlay);
    }
    for (CSprite*& f : m_Frames) {
        delete f;
        f = nullptr;
    }
    COverlayLayer* overlay = m_Overlay;
    m_Overlay = nullptr; // the widgets' destructors find no layer to leave
    delete overlay;
}

// Static because the cursor reload hook calls it as a plain function, with or without a root. The
// old handles are invalid after the free, so both are loaded again, and the active cursor ends up
// set whichever was shown before.
void CInterfaceRoot::LoadCursors() {
    CGfxAccess::FreeCursorImages();
    s_InactiveCursor = CGfxAccess::LoadCursorImage("gfx\\interface\\cursor_inactive.bmp");
    s_ActiveCursor = CGfxAccess::LoadCursorImage("gfx\\interface\\cursor_active.bmp");
    CGfxAccess::SetCursorImage(s_ActiveCursor);
}

void CInterfaceRoot::SetCursor(int which) {
    CGfxAccess::SetCursorImage(which == 0 ? s_ActiveCursor : s_InactiveCursor);
}

// Also runs on later reloads; on the first call the frame pointers are still null and delete does
// nothing. Pointers obtained earlier from Frame() or GotoBox() dangle afterwards.
void CInterfaceRoot::LoadFrames() {
    for (int i = 0; i < 3; ++i) {
        delete m_Frames[i];
        m_Frames[i] = new CSprite(kFramePictures[i]);
    }
    m_Frames[0]->SetPosition(0, 0);
    // Each picture starts where the one above ends: with heights 100 and 300 the three stand at y
    // 0, 100 and 400.
    m_Frames[1]->SetPosition(0, m_Frames[0]->GetHeight());
    m_Frames[2]->SetPosition(0, m_Frames[0]->GetHeight() + m_Frames[1]->GetHeight());
    m_GotoBox = std::make_unique<CGotoBox>();
}

int CInterfaceRoot::TopFrameBottom() const {
    return m_Frames[0] ? m_Frames[0]->y + m_Frames[0]->GetHeight() : 0;
}

// New widgets go to the tail, which is why the lookups below walk from Last() backwards to find
// the newest first.
void CInterfaceRoot::AddWidget(CGfxObject* widget) {
    if (widget && m_Overlay) m_Overlay->AddTail(widget);
}

void CInterfaceRoot::RemoveWidget(CGfxObject* widget) {
    if (widget && m_Overlay) m_Overlay->Remove(widget);
}

void CInterfaceRoot::ClearWidgets() {
    if (m_Overlay) m_Overlay->DeleteOwnedList();
}

// A member already listed is ignored, since a second entry would be offered each event and drawn
// twice.
void CInterfaceRoot::AddFrontWidget(CFrontMember* member) {
    if (member && std::find(m_Front.begin(), m_Front.end(), member) == m_Front.end())
        m_Front.push_back(member);
}

void CInterfaceRoot::RemoveFrontWidget(CFrontMember* member) {
    m_Front.erase(std::remove(m_Front.begin(), m_Front.end(), member), m_Front.end());
}

void CInterfaceRoot::AddButton(CButton* button) {
    if (button && std::find(m_Buttons.begin(), m_Buttons.end(), button) == m_Buttons.end())
        m_Buttons.push_back(button);
}

void CInterfaceRoot::RemoveButton(CButton* button) {
    m_Buttons.erase(std::remove(m_Buttons.begin(), m_Buttons.end(), button), m_Buttons.end());
}

// Buttons are tried in the order they were added. A negative x or y takes a button out of the
// test, just as it keeps Draw from drawing it.
int CInterfaceRoot::ButtonAt(int x, int y) const {
    for (CButton* b : m_Buttons)
        if (b->x >= 0 && b->y >= 0 && b->HitTest(x, y)) return b->id;
    return -1;
}

bool CInterfaceRoot::ClaimsPoint(int x, int y) const {
    if (!m_Overlay) return false;
    for (auto pos = m_Overlay->Last(); pos; pos = CWidgetLayer::Prev(pos)) {
        // Only windows count; the cast yields null for other kinds of widget and the walk goes on.
        const auto* window = dynamic_cast<const CWindow*>(pos->value);
        if (window && window->IsInside(x, y)) return true;
    }
    return false;
}

const char* CInterfaceRoot::TooltipAt(int x, int y) {
    if (!m_Overlay) return nullptr;
    for (auto pos = m_Overlay->Last(); pos; pos = CWidgetLayer::Prev(pos)) {
        auto* window = dynamic_cast<CWindow*>(pos->value);
        // The newest window under the point decides alone: even if it has no text there, the
        // windows beneath it are not asked.
        if (window && window->IsInside(x, y)) return window->GetTooltipAt(x, y);
    }
    return nullptr;
}

const char* CInterfaceRoot::DelayedTooltipAt(int x, int y) {
    if (!m_Overlay) return nullptr;
    for (auto pos = m_Overlay->Last(); pos; pos = CWidgetLayer::Prev(pos)) {
        auto* window = dynamic_cast<CWindow*>(pos->value);
        if (window && window->IsInside(x, y)) return window->GetSecondText(x, y);
    }
    return nullptr;
}

bool CInterfaceRoot::IsFreeScreenPoint(int x, int y) const {
    if (x < 0 || y < 0 || x >= GetScreenWidth() || y >= GetScreenHeight()) return false;
    CRowSpanTable* table = GetRowSpanTable();
    if (!table || y >= CRowSpanTable::kRows) return true;
    // The spans are the free stretches of the row, in doubled coordinates with both ends included:
    // a span from 10 to 21 frees x 5 to 10, since 2 * 11 = 22 lies past it. A row without spans is
    // fully covered.
    for (const CRowSpan& span : table->Row(y))
        if (2 * x >= span.start && 2 * x <= span.end) return true;
    return false;
}

int CInterfaceRoot::Draw(int pass) {
    // With the front end active the pass number is ignored and only the overlay is drawn.
    if (IsFrontEndActive()) {
        ResetRowSpanTable();
        if (m_Overlay) m_Overlay->DrawAll(0);
        return 0;
    }
    switch (pass) {
    case 0: {
        // Shown only until the game has started. The text is centred in the area right of x 244:
        // at a screen width of 1024 that is 780 / 2 + 244 = 634.
        if (IsMultiplayerWithOthers() && g_pNetAccess && g_pGame && !g_pGame->gameStarted &&
            FontProformaB12.IsLoaded()) {
            const std::string text = Upper(CTextDb::GetText("WAITING_FOR_PLAYERS"));
            FontProformaB12.DrawTextCentred(text.c_str(), (GetScreenWidth() - 244) / 2 + 244, 50,
                                            BackImage, PackColor(255, 255, 255));
        }
        // Drawn before the frames, so the frames cover it wherever the two overlap.
        if (ScreenParts().drawMessageLog) ScreenParts().drawMessageLog();
        for (CSprite* f : m_Frames)
            if (f) f->Draw(0);
        // The bar's buttons stand on the frames (the pause button is the
        // top bar's).
        for (CButton* b : m_Buttons)
            if (b != PauseButton() && b->x >= 0 && b->y >= 0) b->Draw(0);
        break;
    }
    case 4:
        // This walks the live list, unlike OfferFront, so DrawFront must not add or remove front
        // members.
        for (CFrontMember* m : m_Front) m->DrawFront(4);
        break;
    case 2:
        ResetRowSpanTable();
        if (m_Overlay) m_Overlay->DrawAll(0);
        if (ScreenParts().drawGotoBox) ScreenParts().drawGotoBox();
        break;
    default: break;
    }
    return 0;
}

// With stopAtAnyAnswer false, only kEventTaken ends the walk and any other answer is dropped,
// giving 0. With it true, the first non-zero answer is returned.
int CInterfaceRoot::OfferFront(CZUEvent* message, bool stopAtAnyAnswer) {
    // A copy: a member may leave the layer while it handles the event.
    const std::vector<CFrontMember*> members = m_Front;
    for (CFrontMember* m : members) {
        // An earlier member may have removed this one, and perhaps deleted it, so the pointer is
        // looked up in the live list before it is used.
        if (std::find(m_Front.begin(), m_Front.end(), m) == m_Front.end()) continue;
        const int answer = m->OnInterfaceEvent(message);
        if (answer == kEventTaken) return kEventTaken;
        if (stopAtAnyAnswer && answer) return answer;
    }
    return 0;
}

// Skips the pause button, which HandleInput has already asked on its own. The copy and the second
// lookup guard against buttons removed during the walk, as in OfferFront.
int CInterfaceRoot::OfferButtons(CZUEvent* message) {
    const std::vector<CButton*> buttons = m_Buttons;
    CButton* pause = PauseButton();
    for (CButton* b : buttons) {
        if (b == pause || std::find(m_Buttons.begin(), m_Buttons.end(), b) == m_Buttons.end()) continue;
        if (int answer = b->HandleEvent(message)) return answer;
    }
    return 0;
}

// Answers kEventTaken even when nothing changes, so the key never travels further down the chain.
int CInterfaceRoot::ChangeSpeed(int step) {
    if (!HookSimulationAllowed()) return kEventTaken;
    CConfigFile* config = GetConfigFile();
    if (!config) return kEventTaken;
    const int speed = config->Record().gameSpeed;
    const int next = speed + step;
    // At speed 7 a step of +1 gives 8 and is refused; from 6 it gives 7, which is stored and
    // logged with the text GAMESPEED7.
    if (next < 0 || next > kSpeedMax) return kEventTaken;
    config->Record().gameSpeed = next;
    if (CGameClock* clock = GetGameClock()) clock->Update();
    if (ScreenParts().addLogLine) {
        const std::string key = FormatText("GAMESPEED%d", next);
        ScreenParts().addLogLine(CTextDb::GetText(key));
    }
    return kEventTaken;
}

int CInterfaceRoot::HandleInput(CZUEvent* message) {
    SScreenParts& parts = ScreenParts();
    int answer = 0;
    // 1. The console, while the book is closed.
    if (!BookOpen()) answer = OfferScreenPart(parts.console, message);
    // 2. The options menu takes everything while it is open.
    if (AskScreenPart(parts.optionsMenuOpen)) {
        if (answer) return answer;
        return OfferScreenPart(parts.optionsMenu, message);
    }
    // The go-to box comes before the front-end test yet needs a running game, and it stays out
    // while the chat line is open so that typed keys do not reach it.
    if (!answer && InGame() && !AskScreenPart(parts.chatLineOpen))
        answer = OfferScreenPart(parts.gotoBox, message);
    // 3. The front end, or no game.
    if (!InGame() || IsFrontEndActive()) {
        if (answer) return answer;
        // Passing false lets the front end still see a message that a front member answered with
        // less than kEventTaken.
        if (OfferFront(message, false) == kEventTaken) return kEventTaken;
        return FrontEndInput(message);
    }
    if (answer) return answer;
    // 4. Ctrl "+" and "-": the game speed.
    if (message->GetId() == kInputKey && CtrlDown) {
        const int code = message->GetInt(CUiInputEvent::kCodeOffset);
        if (code == '+') return ChangeSpeed(+1);
        if (code == '-') return ChangeSpeed(-1);
    }
    // 5. The popup menu.
    if ((answer = OfferScreenPart(parts.popupMenu, message))) return answer;
    // 6. The pause button and the chat line, while the book is closed.
    if (!BookOpen()) {
        // Asked separately because OfferButtons leaves this button out.
        if (CInterfaceButton* pause = PauseButton())
            if ((answer = pause->HandleEvent(message))) return answer;
        if ((answer = OfferScreenPart(parts.chatLine, message))) return answer;
    }
    // 7. The hints take their input as their own display-list entry (at
    // 3000, before the root), and never take an event: not offered twice.
    // 8. The message log.
    if (!BookOpen() && !PopupMenuOpen())
        if ((answer = OfferScreenPart(parts.messageLog, message))) return answer;
    // 9. The front layer: the game screen and its windows; then the bar's
    // buttons.
    if ((answer = OfferFront(message, true))) return answer;
    if (!BookOpen())
        if ((answer = OfferButtons(message))) return answer;
    // 10. The minimap.
    if (MapHooks().playerCountry && MapHooks().playerCountry() >= 0 && !PopupMenuOpen())
        if (CMiniMap* minimap = GetMiniMap())
            if ((answer = minimap->HandleEvent(message))) return answer;
    // 11. The front layer's members once more.
    if ((answer = OfferFront(message, true))) return answer;
    // 12. The map's keys.
    if (message->GetId() == kInputKey)
        if (CMapWindow* map = GetMapWindow()) return map->HandleKey(message);
    return 0;
}

// Messages that are not input never reach the console, the options menu, the bar's other buttons
// or the minimap from here.
int CInterfaceRoot::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    if (IsInputMessage(message->GetId())) return HandleInput(message);
    SScreenParts& parts = ScreenParts();
    if (!InGame() || IsFrontEndActive()) {
        // The front end's answer is dropped, so the hints see the message in any case and theirs
        // is the one returned.
        FrontEndInput(message);
        CHintLayer* hints = GetHintLayer();
        return hints ? hints->HandleEvent(message) : 0;
    }
    int answer = OfferScreenPart(parts.popupMenu, message);
    if (!answer)
        if (CHintLayer* hints = GetHintLayer()) answer = hints->HandleEvent(message);
    // With the book open the popup menu and hints have had their turn, but their answer is
    // discarded and 0 is reported.
    if (BookOpen()) return 0;
    if (!answer)
        if (CInterfaceButton* pause = PauseButton()) answer = pause->HandleEvent(message);
    if (!answer) answer = OfferScreenPart(parts.messageLog, message);
    if (!answer) answer = OfferFront(message, true);
    return answer;
}

void CreateInterfaceRoot() {
    // The old root must be gone before the new one is built: its destructor clears the overlay
    // hooks and cursor images, which would undo what the new constructor has just set up.
    delete g_pRoot;
    g_pRoot = nullptr;
    g_pRoot = new CInterfaceRoot();
}

void DeleteInterfaceRoot() {
    CInterfaceRoot* root = g_pRoot;
    // Cleared before the delete, so hooks that fire during destruction find no root and do
    // nothing.
    g_pRoot = nullptr;
    delete root;
}

void InstallInterfaceRoot() {
    CSeams& s = Seams();
    s.createInterfaceRoot = &CreateInterfaceRoot;
    s.deleteInterfaceRoot = &DeleteInterfaceRoot;
    s.loadInterfaceFrames = [] {
        if (g_pRoot) g_pRoot->LoadFrames();
    };
    s.clearOverlayWidgets = [] {
        if (g_pRoot) g_pRoot->ClearWidgets();
    };
    // The overlay add and remove hooks are not set here, because the constructor binds them to its
    // own instance.
    CGfxAccess::SetCursorReloadHook(&CInterfaceRoot::LoadCursors);
    ScreenParts().gotoBox = [](CZUEvent* m) {
        return g_pRoot && g_pRoot->GotoBox() ? g_pRoot->GotoBox()->HandleEvent(m) : 0;
    };
    ScreenParts().drawGotoBox = [] {
        if (g_pRoot && g_pRoot->GotoBox()) g_pRoot->GotoBox()->Draw(0);
    };
    MessageHooks().interfaceRoot = [](CZUEvent* m) {
        if (!g_pRoot) return 0;
        // Input reaches the root through the router, not the display list:
        // the overlay's boxes, which stand above the root there, are offered
        // it first, the newest box first. An open options menu holds every
        // input, so a box under it (the start box of the game, a message)
        // never takes a click meant for the menu or its dialog.
        if (m && IsInputMessage(m->GetId()) && g_pRoot->Overlay() && InGame() &&
            !IsFrontEndActive() && !AskScreenPart(ScreenParts().optionsMenuOpen))
            if (g_pRoot->Overlay()->HandleEvent(m) != kEventNotTaken) return static_cast<int>(kEventTaken);
        // Reached by input the overlay left alone and by all other messages; a null message is
        // answered with 0 there.
        return g_pRoot->HandleEvent(m);
    };
    // A button added while there is no root is not remembered, so the root has to exist before the
    // bar registers its buttons.
    ButtonBarHooks().addButton = [](CButton* b) {
        if (g_pRoot) g_pRoot->AddButton(b);
    };
    ButtonBarHooks().removeButton = [](CButton* b) {
        if (g_pRoot) g_pRoot->RemoveButton(b);
    };
}

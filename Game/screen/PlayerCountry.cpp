/*
 * Turns the local player's country into the game screen: it offers messages down a fixed chain of
 * handlers, shows one side window at a time with a trail of headers leading back to earlier ones,
 * and draws its parts layer by layer. Messages enter through HandleEvent or OnInterfaceEvent and
 * meet in RouteEvent, where a handler that answers usually ends the chain. Window changes go
 * through OpenWindow, which closes the old window, keeps the trail and hands the new one its
 * subject through m_PendingSubject. The file's two global pointers, to the player and to the
 * country on show, are set by the constructor and given up by the destructor. InstallPlayerCountry
 * has to run first, because it registers the factory and the hooks through which other code
 * reaches the player.
 */
#include "screen/PlayerCountry.h"
#include "screen/ChatLines.h"
#include "screen/PauseControl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "screen/MoveOrders.h"

#include "core/ConfigFile.h"
#include "core/Seams.h"
#include "world/Ledger.h"
#include "world/PopSupport.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/Window.h"
#include "gfx/WidgetHooks.h"
#include "military/Division.h"
#include "military/Army.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "platform/Files.h"
#include "screen/ConfirmDialog.h"
#include "screen/GameEndScreen.h"
#include "screen/MapHooks.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/MoveArrow.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerDropDialog.h"
#include "screen/ScreenParts.h"
#include "screen/UnitLocator.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Development.h"
#include "world/Province.h"
#include "world/ProvinceIcons.h"
#include "world/WorldMarket.h"
#include "screen/ChatWindow.h"

namespace {

// The order of the values matters: IsInput treats the range from kWheel to kKey as input, so an id
// placed inside it would be routed as input. kPause has the same value as CPauseControl::kPause
// and is what button 27 sends.
constexpr int kWheel = 12, kMove = 13, kLeftUp = 14, kRightUp = 15, kLeftDown = 17,
              kDoubleClick = 20, kKey = 22, kDay = 23, kMonth = 24, kLoopTick = 26,
              kAnimationTick = 27, kGameStarted = 73, kGameEnd = 74, kGameWinner = 75, kPause = 159;
// Screen pixels taken by the side panel on the left. IsOverInterface, the top bar's place and the
// centring of the save text all depend on it.
constexpr int kPanelWidth = 244;
// Armies aboard a fleet are drawn for being selected only while this window is current. OpenWindow
// names the same window as a plain 8 among those that keep the unit selection.
constexpr int kUnitWindowId = 8;

// Null when no player country exists, so the hooks below test it at each call.
CPlayerCountry* g_pPlayer = nullptr;
// The country the windows show. OpenWindow sets it back to the player each time, and forgetCountry
// does so when the shown country goes.
CCountry* g_pShown = nullptr;

// Ids 12 to 22 count as input except 16 and 21. Those two, like the day, month and loop ticks, go
// to CCountry::HandleEvent in RouteEvent instead of to the popups.
bool IsInput(int id) { return id >= kWheel && id <= kKey && id != 16 && id != 21; }
bool BookOpen() { return AskScreenPart(ScreenParts().bookOpen); }
int EventX(CZUEvent* m) { return m->GetInt(CUiInputEvent::kXOffset); }
int EventY(CZUEvent* m) { return m->GetInt(CUiInputEvent::kYOffset); }

// Bit 0 of the overlay mask switches both the selection rectangle and the drawing of armies aboard
// fleets.
bool MapSelectionEnabled() { return (MapModeState().overlayMask & 0x1) != 0; }

std::string GameDate(const CDate& date) { return FormatScreenDate(date); }

// The order is shared with kIconX, kValueX and the values array in DrawTopBar: one index stands
// for the same figure in all four.
const char* const kIconFiles[6] = {"gfx\\interface\\manpower_icon.bmp", "gfx\\interface\\leadership_icon.bmp",
                                   "gfx\\interface\\research_icon.bmp", "gfx\\interface\\prestige_icon.bmp",
                                   "gfx\\interface\\cash_icon.bmp",     "gfx\\interface\\dip.bmp"};
// Places for a screen 1024 pixels wide; DrawTopBar shifts them on wider screens.
constexpr int kIconX[6] = {266, 374, 482, 750, 856, 958};
constexpr int kValueX[6] = {296, 404, 512, 780, 878, 980};

// The alert icons in button order, with the flag, text key and window each
// one goes with (window -1: the revolt map mode).
struct SAlertIcon {
    // Index into the country's alerts array, which need not equal the row number.
    int flag;
    const char* key;
    int window;
};
// The row number is also the index into alertIcons and the frame of the icon strip that
// LayoutAlerts sets, so rows can't be reordered without the image.
constexpr SAlertIcon kAlertTable[6] = {
    {CPlayerCountry::kBudget, "DEBUFF_BUDGET", 33},
    {CPlayerCountry::kWorldMarket, "DEBUFF_WORLDMARKET", 18},
    {CPlayerCountry::kMobilisation, "DEBUFF_MILITARY_MOBILIZED", 26},
    {CPlayerCountry::kResearch, "DEBUFF_TECH", 23},
    {CPlayerCountry::kRevolt, "DEBUFF_REVOLT_CODING", -1},
    {CPlayerCountry::kForcePool, "DEBUFF_FORCEPOOL", 26},
};

// Making the object already makes it the player, because its constructor sets g_pPlayer.
CCountry* MakePlayerCountry(int index) { return new CPlayerCountry(index); }

} // namespace

// Anything with x below 244 belongs to the panel at every height; further right the message log is
// asked, then the interface root. Without a root, a point that passes the first two tests counts
// as map.
bool IsOverInterface(int x, int y) {
    if (x < kPanelWidth) return true;
    if (ScreenParts().isOverMessageLog && ScreenParts().isOverMessageLog(x, y)) return true;
    const CInterfaceRoot* root = GetInterfaceRoot();
    return root && !root->IsFreeScreenPoint(x, y);
}

int CPlayerCountry::OnGameEnd() {
    // The armies and fleets are deleted next: the selection lets go of them
    // while they still exist.
    m_Selection.DeselectAll();
    return CCountry::OnGameEnd();
}

CPlayerCountry* GetPlayerCountry() { return g_pPlayer; }
CCountry* GetShownCountry() { return g_pShown; }
void SetShownCountry(CCountry* country) { g_pShown = country; }

// ---- CHistoryHeader -----------------------------------------------------------------------------

CHistoryHeader::CHistoryHeader(const std::string& text, int window, const CObjectId& what)
    : CButton("gfx\\interface\\header.bmp", 0, -1), caption(text), windowId(window), subject(what) {
    SetFrameCount(4);
    SetFrame(0);
}

// Latches the click in wasClicked, which is not reset here. The loop tick pass in RouteEvent
// ignores the headers' answers, so a click noticed there is still known when the header walk next
// gets an answer.
int CHistoryHeader::HandleEvent(CZUEvent* message) {
    const int answer = CButton::HandleEvent(message);
    if (clicked) wasClicked = true;
    return answer;
}

int CHistoryHeader::Draw(int pass) {
    CButton::Draw(pass);
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawTextCentred(caption.c_str(), x + GetFrameWidth() / 2, y + 2, BackImage,
                                       CGfxAccess::PackColor(255, 255, 255));
    return 0;
}

// ---- construction and destruction ---------------------------------------------------------------

CPlayerCountry::CPlayerCountry(int index) : CCountry(index) {
    // The year-end book is made with the country and goes with it.
    RunSeam(ScreenParts().makeBook);
    m_RequestPopups = new CWidgetLayer("requestpopups");
    // From here on the hooks find this object, although the bar, the markers and the windows are
    // made only further down. Window makers called below can therefore already ask for the player.
    g_pPlayer = this;
    ClockGates().localPlayerExists = true;
    diplomacyTarget = this;
    g_pShown = this;

    m_Bar.Load("db\\buttons.txt");

    m_Locator = new CUnitLocator(this);

    m_StatusSelect = new CSprite("gfx\\interface\\statusbarselect.bmp");
    m_StatusSelect->SetFrameCount(9);
    m_StatusSelect->period = 15;
    m_TopBar = new CSprite("gfx\\interface\\topbar.bmp");
    m_TopBar->SetPosition(-1000, -1000); // until the top bar pass places it
    // DrawLayer3 picks by index: 1 for armies, 0 for other units in a water province, 2 for other
    // units elsewhere. With counters switched on, m_CounterMarker replaces them all.
    for (CSprite*& marker : m_Markers) {
        marker = new CSprite("gfx\\interface\\select_new.bmp");
        marker->SetFrameCount(11);
        marker->period = 1;
    }
    m_CounterMarker = new CSprite("gfx\\interface\\select_counter.bmp");
    m_CounterMarker->SetFrameCount(14);
    m_CounterMarker->period = 6;
    m_TitleHeader = new CSprite("gfx\\interface\\header.bmp");
    m_TitleHeader->SetFrameCount(4);
    m_TitleHeader->SetFrame(0);

    // The layer list is given the addresses of m_Display and the locator, so the destructor has to
    // take both out before they are gone.
    if (g_pLayerList) {
        for (const auto& entry : kLayers) g_pLayerList->InsertSorted(&m_Display, entry[0], entry[1]);
        g_pLayerList->InsertSorted(m_Locator, kLocatorDepth, 0);
    }
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->AddFrontWidget(this);
    if (g_ProvinceArray) RecolourMap(GetIndex(), 1);

    // If no maker is installed, or it returns null for an id, a plain panel fills the slot.
    // OpenWindow uses its window without a null test, so an id that can be opened has to be in
    // kWindowOrder.
    for (int id : kWindowOrder) {
        CPanelWindow* window = ScreenParts().makeWindow ? ScreenParts().makeWindow(id, this) : nullptr;
        m_Windows[id] = window ? window : new CPanelWindow(this);
    }

    // These indexes are exactly the cases of OnButtonBar. A new button needs an entry in both
    // places, or its click has no effect here.
    for (int b : {0, 1, 2, 3, 4, 17, 19, 20, 21, 22, 23, 24, 27})
        if (CInterfaceButton* button = m_Bar.GetButton(b)) button->listener = this;
    if (CInterfaceButton* button = m_Bar.GetButton(1)) button->shortcut = button->hotKey = 17;
    if (CInterfaceButton* button = m_Bar.GetButton(27)) button->shortcut = button->hotKey = 19;
    // The lambda captures this object, so the destructor resets the hook before it frees the bar.
    WidgetHooks().barButton = [this](int i) -> CButton* { return m_Bar.GetButton(i); };

    // Outside a session the pointer stays null, which is why routing and drawing test it first.
    if (IsSessionActive()) m_ChatLines = std::make_unique<CChatLines>();
    for (int i = 0; i < 6; ++i) m_Icons[i] = new CSprite(kIconFiles[i]);
    for (const char* file :
         {"gfx\\interface\\eyr\\small_trains.bmp", "gfx\\interface\\eyr\\small_forts.bmp",
          "gfx\\interface\\small_resources.bmp", "gfx\\interface\\eyr\\eyr_small_resources.bmp",
          "gfx\\interface\\big_resources.bmp", "gfx\\interface\\plus.bmp", "gfx\\interface\\cash.bmp",
          "gfx\\interface\\leadership.bmp", "gfx\\interface\\manpower.bmp", "gfx\\interface\\arrow.bmp",
          "gfx\\interface\\loaded_inf.bmp"})
        m_SharedImages.push_back(new CSprite(file));
    m_GoodsIcons = new CSprite("gfx\\interface\\small_resources.bmp");
    m_GoodsIcons->SetFrameCount(kGoodsIconFrames);
    m_GoodsIcons->SetPalette(GetPalette("small_resources_palette.bmp"));

    m_TooltipList = std::make_unique<CScrollList>(300, 560, 2, 0);
    if (const CConfigFile* config = GetConfigFile()) {
        // The configured setting is an index: 0 gives -1, 2 gives 3 and 4 gives 10 months. A
        // setting outside 0 to 4 also ends as -1, so a damaged value can't read past the table.
        static constexpr int kMonths[5] = {-1, 1, 3, 5, 10};
        const int setting = config->Record().autosave;
        autosaveCountdown = setting >= 0 && setting < 5 ? kMonths[setting] : -1;
        SetFogOfWarOff(config->Record().fogOfWar == 0);
    }
    m_Pause = std::make_unique<CPauseControl>(this);

    // A negative x marks an icon as hidden: the hit tests skip it, and LayoutAlerts moves it on
    // screen once its alert is raised.
    for (CButton*& icon : alertIcons) {
        icon = new CButton("gfx\\interface\\strip.bmp", 0, -1);
        icon->SetFrameCount(6);
        icon->SetPosition(-1000, -1000);
    }
}

// Withdraws what others can reach (front widget, layer entries, bar hook) before deleting the
// objects behind it. g_pPlayer stays set until the end, so code run by the windows' destructors
// still finds this object.
CPlayerCountry::~CPlayerCountry() {
    RunSeam(ScreenParts().deleteBook);
    m_Pause.reset();
    m_ChatLines.reset();
    delete m_ConfirmDialog;
    m_ConfirmDialog = nullptr;
    ClosePopupMenu();
    delete m_Flag;
    m_Flag = nullptr;
    for (CSprite*& icon : m_Icons) {
        delete icon;
        icon = nullptr;
    }
    for (CSprite* image : m_SharedImages) delete image;
    m_SharedImages.clear();
    delete m_GoodsIcons;
    m_GoodsIcons = nullptr;
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->RemoveFrontWidget(this);
    if (g_pLayerList) {
        g_pLayerList->RemoveAllFor(&m_Display);
        g_pLayerList->RemoveAllFor(m_Locator);
        // Order animations still playing go with the screen that made them.
        std::vector<CMoveOrderAnimation*> playing;
        // The animations are collected first because RemoveAllFor changes the list this loop
        // walks.
        for (CLayerEntry* e : *g_pLayerList)
            if (auto* a = dynamic_cast<CMoveOrderAnimation*>(e->object)) playing.push_back(a);
        for (CMoveOrderAnimation* a : playing) {
            g_pLayerList->RemoveAllFor(a);
            delete a;
        }
    }
    delete m_RequestPopups;
    m_RequestPopups = nullptr;
    m_TooltipList.reset();
    m_TooltipFrame.reset();
    ClearWindowHistory();
    for (CPanelWindow*& window : m_Windows) {
        delete window;
        window = nullptr;
    }
    // The units may be gone already (a game's teardown deletes them before
    // the countries): the list lets go of them without touching them.
    m_Selection.RemoveAll();
    m_MapStack.clear();
    for (CSprite*& marker : m_Markers) {
        delete marker;
        marker = nullptr;
    }
    delete m_CounterMarker;
    delete m_TitleHeader;
    delete m_StatusSelect;
    delete m_TopBar;
    WidgetHooks().barButton = nullptr;
    m_Bar.Free();
    for (CButton*& icon : alertIcons) {
        delete icon;
        icon = nullptr;
    }
    delete m_Locator;
    m_Locator = nullptr;
    // Each global is cleared only if it still points here, so the claim of a player country made
    // in the meantime survives.
    if (g_pShown == this) g_pShown = nullptr;
    if (g_pPlayer == this) {
        g_pPlayer = nullptr;
        ClockGates().localPlayerExists = false;
    }
}

// An id outside the table gives null, so callers may pass an unchecked id but have to test the
// result.
CPanelWindow* CPlayerCountry::GetWindow(int id) const {
    return id >= 0 && id < kWindowCount ? m_Windows[id] : nullptr;
}

// Deletes the old sprite first, so repeated calls don't pile up flags. The first call in this
// routing comes with kGameStarted, and for that reason the animation tick tests m_Flag.
void CPlayerCountry::RefreshFlagIcon() {
    delete m_Flag;
    m_Flag = new CSprite(GetFlagBitmapName(GetIndex()));
    m_Flag->SetFrameCount(25);
    m_Flag->period = 10;
}

// ---- event routing ------------------------------------------------------------------------------

int CPlayerCountry::OnInterfaceEvent(CZUEvent* message) {
    if (!message) return 0;
    // After a double click on the open book the next left release is dropped, once. Otherwise it
    // would be routed as a click of its own and could land on the map.
    if (bookDoubleClick && message->GetId() == kLeftUp) {
        bookDoubleClick = false;
        return 0;
    }
    // Routed messages reach the player country once, through the game's
    // list of countries; the front layer hands on input, and the animation
    // tick, which goes to the display list alone.
    if (!IsInput(message->GetId()) && message->GetId() != kAnimationTick) return 0;
    return RouteEvent(message);
}

// Enters the routing without the filter in OnInterfaceEvent, so game messages such as the day and
// the month come in this way.
int CPlayerCountry::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    return RouteEvent(message);
}

// The arrow buttons see the message first, but their answer is not used: the window gets the
// message as well, and its answer counts. Without a current window the answer is 0.
int CPlayerCountry::OfferWindow(CZUEvent* message) {
    CPanelWindow* window = GetWindow(m_CurrentWindow);
    if (!window) return 0;
    if (window->HasArrows()) window->HandleArrowButtons(message);
    return window->HandleEvent(message);
}

// Follows the numbered steps in order; an answer of 0 lets the next step try. The order is the
// priority among the parts: the pause control and the book come before the popups, the popups
// before the dialog, the dialog before the windows, and the map gets only what is left.
int CPlayerCountry::RouteEvent(CZUEvent* message) {
    SScreenParts& parts = ScreenParts();
    const int id = message->GetId();
    // 1-3: the pause control, the chat line display, the book.
    if (int answer = OfferScreenPart(parts.pauseControl, message)) return answer;
    if (m_ChatLines)
        if (int answer = m_ChatLines->HandleEvent(message)) return answer;
    if (int answer = OfferScreenPart(parts.book, message)) return answer;
    // 4. The end of the game.
    if (id == kGameEnd || id == kGameWinner || id == 266 || id == 267) {
        if (id == kGameWinner) {
            // The winner index travels from the host: -1 or a country.
            const int winner = message->GetInt(20);
            // An index that names no country is dropped as handled, so the game doesn't end on it.
            // The value -1 passes on without a country to look up.
            if (winner != -1 && !GetCountryByIndex(winner)) return kEventTaken;
        }
        return OnGameEndMessage(message);
    }
    // Runs for each message that gets this far, mouse moves and animation ticks included, so its
    // cost counts many times over.
    CheckGameEnd();
    // 6. Input to the request popups; everything else to the country.
    if (IsInput(id) || id == kAnimationTick) {
        // With the trace on, each left press or key press appends the number of the province under
        // the mouse to provs.txt, or 0 when no province data is loaded. The message then goes on
        // through the steps below as usual.
        if ((id == kLeftDown || id == kKey) && AskScreenPart(parts.showProvinceIds)) {
            // The console's province trace.
            int mx = 0, my = 0;
            CInputAccess::GetMousePos(mx, my);
            const SPoint at = ScreenToMap(mx, my);
            const int province = g_ProvinceArray ? ProvinceAtMapPixel(at.x, at.y) : 0;
            if (std::FILE* f = platform::openFile("provs.txt", "ab")) {
                std::fprintf(f, "%d ", province);
                std::fclose(f);
            }
        }
        if (id != kLoopTick && id != 18 && m_RequestPopups)
            if (int answer = m_RequestPopups->HandleEvent(message)) {
                // A press taken by a popup must not leave a selection rectangle being dragged on
                // the map behind it.
                pressOnMap = false;
                return answer;
            }
    } else {
        // Only kEventTaken stops the message here; with any other answer the screen reacts to it
        // too. On kDay the country has thus had its turn before ComputeAlerts reads its figures.
        if (CCountry::HandleEvent(message) == kEventTaken) return kEventTaken;
    }
    // 7. The confirmation dialog takes every input while it is open. Its
    // close answer ends with the dialog; the screen itself stays.
    if (m_ConfirmDialog && (IsInput(id) || id == kAnimationTick)) {
        const int answer = m_ConfirmDialog->HandleEvent(message);
        // Any answer but the close answer goes straight back, 0 included, so nothing below sees
        // input while the dialog is open. The close answer is turned into kEventTaken, or the
        // caller would take it as meant for this screen.
        if (answer != kEventDeleteMe) return answer;
        delete m_ConfirmDialog;
        m_ConfirmDialog = nullptr;
        return kEventTaken;
    }
    // 8. The zoom buttons.
    if (CInterfaceButton* zoomIn = m_Bar.GetButton(3)) {
        if (GetMapZoom() == 0)
            m_Bar.Disable(3);
        else
            zoomIn->Refresh();
    }
    if (CInterfaceButton* zoomOut = m_Bar.GetButton(4)) {
        // Zoom 0 is the nearest step and 3 the furthest. Screens wider than 1024 stop at 2, so at
        // a width of 1280 the zoom runs from 0 to 2 and at 1024 from 0 to 3.
        if (GetMapZoom() == 3 || (GetMapZoom() == 2 && CGfxAccess::GetScreenWidth() > 1024))
            m_Bar.Disable(4);
        else
            zoomOut->Refresh();
    }
    // 9. The fog of war.
    if (deferredFog) {
        // However often the flag was set since the last message, the visibility is worked out
        // once.
        deferredFog = false;
        UpdateVisibility();
        InvalidateMap();
    }
    // 10. By message.
    switch (id) {
    case kMove:
        // Dragging onto the interface gives up the selection rectangle; coming back to the map
        // does not resume it, because only a new press sets the flag.
        if (IsOverInterface(EventX(message), EventY(message))) pressOnMap = false;
        break;
    case kLeftDown:
        if (!IsOverInterface(EventX(message), EventY(message)) && MapSelectionEnabled()) {
            // The corner is kept in screen pixels and doesn't follow the map when it scrolls.
            pressX = EventX(message);
            pressY = EventY(message);
            pressOnMap = true;
        }
        break;
    case kDay: {
        // The alerts are worked out here once a day, so an icon can lag behind its cause until the
        // next day message.
        ComputeAlerts();
        if (parts.setMoneyFigures) {
            // The overview's graphs: the national stock of the 49 goods and
            // the previous day's income less its expenses.
            float stockSum = 0.0f;
            for (int g = 0; g < 49; ++g) stockSum += stock[g];
            const float balance =
                ledger ? ledger->previousDayIncomeTotal - ledger->previousDayExpenseTotal : 0.0f;
            parts.setMoneyFigures(GetWindow(32), stockSum, balance);
        }
        break;
    }
    case kMonth: AutosaveMonth(); break;
    case kLoopTick:
        CutAutosaveCountdown();
        RunSeam(parts.trimMessageLog);
        OfferWindow(message);
        // The loop runs over a copy of the list, so a handler that changes m_History doesn't upset
        // the iteration.
        for (CHistoryHeader* header : std::vector<CHistoryHeader*>(m_History)) header->HandleEvent(message);
        UpdateHoverTooltip();
        UpdateHoverPick();
        break;
    case kAnimationTick:
        SyncMoveArrows(this);
        if (m_Flag) m_Flag->HandleEvent(message);
        m_CounterMarker->HandleEvent(message);
        for (CSprite* marker : m_Markers) marker->HandleEvent(message);
        m_StatusSelect->HandleEvent(message);
        OfferWindow(message);
        // The tick ends here unanswered; the headers, the alert icons and the map below take no
        // part in animation.
        return 0;
    case kGameStarted:
        RefreshFlagIcon();
        RunSeam(parts.buildBook);
        // Only a screen with no window open is moved to the capital, so a window already up is
        // left alone. Clearing the history and passing true for noHistory leave the trail empty,
        // so a window that SelectProvince may have opened doesn't show up as a header.
        if (m_CurrentWindow == 0 && IsProvinceId(capital)) {
            const SPoint centre = GetProvinceCentre(capital);
            ScrollMapTo(centre.x, centre.y);
            SelectProvince(capital);
            ClearWindowHistory();
            OpenWindow(32, true);
        }
        break;
    default: break;
    }
    // 11. The history headers.
    int answer = 0;
    for (size_t i = 0; i < m_History.size(); ++i) {
        CHistoryHeader* header = m_History[i];
        answer = header->HandleEvent(message);
        if (!answer) continue;
        // A click goes back to this header's window and drops it together with all newer ones.
        // With headers for windows 12, 26 and 32, a click on the second keeps 12 and opens 26.
        // Subject and window are copied out first because the header is deleted before OpenWindow
        // runs.
        if (header->wasClicked) {
            m_PendingSubject = header->subject;
            const int window = header->windowId;
            for (size_t j = i; j < m_History.size(); ++j) delete m_History[j];
            m_History.resize(i);
            OpenWindow(window, true);
            return kEventTaken;
        }
        // A header that answered without a click ends the walk. Its answer keeps the message from
        // the current window only if it is kEventTaken.
        break;
    }
    // 12. The current window.
    int kept = answer == kEventTaken ? answer : OfferWindow(message);
    // 13. The alert icons.
    bool acted = false;
    kept = OnAlertClick(message, kept, acted);
    if (acted) return kept;
    // 14. What nothing took.
    if (kept == 0) {
        // IsInput is tested first, so no position is read from a message that isn't input.
        const bool overMap = IsInput(id) && !IsOverInterface(EventX(message), EventY(message));
        switch (id) {
        case kLeftUp:
            // A release over the map counts as taken whatever the map's handler answers.
            if (overMap) {
                OfferScreenPart(parts.mapLeftUp, message);
                kept = kEventTaken;
            }
            break;
        case kRightUp:
            if (overMap) {
                OfferScreenPart(parts.mapRightUp, message);
                kept = kEventTaken;
            }
            break;
        case kDoubleClick:
            if (BookOpen()) {
                OfferScreenPart(parts.book, message);
                bookDoubleClick = true;
            } else if (!overMap) {
                kept = kEventTaken;
            }
            break;
        // Keys arrive here only when no popup, dialog or window took them, so a window that takes
        // a key keeps it from acting as a screen shortcut.
        case kKey:
            if (int a = OfferScreenPart(parts.keys, message)) return a;
            break;
        case CUnitLocator::kExpiryMessage:
            if (m_Locator) m_Locator->SetMode(0);
            break;
        default: break;
        }
    }
    // 15.
    if (id == kLeftUp) pressOnMap = false;
    return kept;
}

// ---- the window table ---------------------------------------------------------------------------

int CPlayerCountry::OpenWindow(int id, bool noHistory) {
    // Id 0 asks to go back; any other valid id opens that window, and noHistory keeps the window
    // being left out of the trail. An id outside the table changes nothing and answers 0.
    if (id < 0 || id >= kWindowCount) return 0;
    // 1. Back through the history.
    if (id == 0) {
        // Takes the newest header and hands its subject on. With an empty trail id stays 0 and
        // step 4 decides what to show. The window being left is not pushed here, or each step back
        // would lengthen the trail again.
        while (!m_History.empty()) {
            CHistoryHeader* newest = m_History.back();
            m_History.pop_back();
            m_PendingSubject = newest->subject;
            id = newest->windowId;
            delete newest;
            if (id != 0) break;
        }
    } else if (!noHistory && m_CurrentWindow != 0) {
        // 2. The window left behind joins the history.
        CPanelWindow* current = GetWindow(m_CurrentWindow);
        // Title and subject belong to the window being left, so they are read before OnClose runs
        // and before m_Title can change.
        m_History.push_back(new CHistoryHeader(m_Title, m_CurrentWindow,
                                               current ? current->GetSubject() : CObjectId()));
    }
    // 3.
    commandMenuFlag = AskScreenPart(ScreenParts().popupMenuOpen);
    if (CPanelWindow* current = GetWindow(m_CurrentWindow)) current->OnClose();
    m_PreviousWindow = m_CurrentWindow;
    // 4. Nothing left to show.
    const int selected = SelectedProvince();
    const bool seaOfSelected = g_ProvinceArray && IsProvinceId(selected) && GetProvince(selected)->topology == 7;
    // In map mode 2 the screen doesn't rest on window 0 but opens window 2. m_CurrentWindow is set
    // to 0 first, so the nested call doesn't close the old window a second time. The nested call
    // has a nonzero id, so it goes no deeper.
    if (id == 0 && !seaOfSelected) {
        m_Title = " ";
        if (MapModeState().mode == 2) {
            m_CurrentWindow = 0;
            return OpenWindow(2, true);
        }
    }
    // 5.
    g_pShown = this;
    if (m_Locator) m_Locator->SetMode(0);
    // Set before OnOpen, so code called from there already finds the new window as the current
    // one.
    m_CurrentWindow = id;
    HideButtons();
    LayoutButtonBar();
    // 6.
    if (id != 3 && id != 4 && id != 8 && id != 9 && id != 10 && id != 11 && !m_Selection.IsEmpty())
        m_Selection.DeselectAll();
    // 7.
    CPanelWindow* window = GetWindow(id);
    const CInterfaceRoot* root = GetInterfaceRoot();
    const int top = root ? root->TopFrameBottom() : 0;
    // The window moves down 16 pixels for each header: with the frame ending at 40 and two headers
    // it starts at 72.
    window->SetPosition(0, top + 16 * static_cast<int>(m_History.size()));
    const int answer = window->OnOpen();
    // The subject lasts for one opening. Left in place, it would pass to the next window opened
    // without a subject.
    m_PendingSubject = CObjectId();
    return answer;
}

// Unlike OpenWindow(0), this does nothing when the trail is empty, so the current window stays
// open. The header's data are copied out before it is deleted.
void CPlayerCountry::WindowBack() {
    if (m_History.empty()) return;
    CHistoryHeader* newest = m_History.back();
    m_History.pop_back();
    m_PendingSubject = newest->subject;
    const int id = newest->windowId;
    delete newest;
    OpenWindow(id, true);
}

void CPlayerCountry::ClearWindowHistory() {
    for (CHistoryHeader* header : m_History) delete header;
    m_History.clear();
}

// Positions are stacked, so nested uses come back in reverse order, each push matched by one
// PopMapPosition.
void CPlayerCountry::PushMapPosition() {
    const SMapModeState& state = MapModeState();
    m_MapStack.push_back({state.mode, state.country, state.overlayMask});
}

void CPlayerCountry::PopMapPosition() {
    // A pop without a matching push leaves the map as it is.
    if (m_MapStack.empty()) return;
    const SMapPosition top = m_MapStack.back();
    m_MapStack.pop_back();
    if (g_ProvinceArray) RecolourMap(GetIndex(), top.mode);
    InvalidateMap();
}

void CPlayerCountry::AddRequestPopup(CGfxObject* popup) {
    if (popup && m_RequestPopups) m_RequestPopups->AddTail(popup);
}

// The layer is already null while the destructor deletes the windows, so a late call from one of
// them has no effect.
void CPlayerCountry::RemoveRequestPopup(CGfxObject* popup) {
    if (popup && m_RequestPopups) m_RequestPopups->Remove(popup);
}

// ---- the button bar -----------------------------------------------------------------------------

void CPlayerCountry::LayoutButtonBar() {
    // Each row holds a button index, x and y in pixels, the same on every screen size. Button 27
    // is missing because DrawTopBar places it with the bar.
    static constexpr int kPlaces[][3] = {{3, 188, 742},  {19, 60, 742},  {17, 124, 742}, {4, 10, 742},
                                         {20, 8, 681},   {21, 8, 666},   {22, 8, 696},   {23, 8, 711},
                                         {24, 8, 726},   {0, 32, 15},    {1, 96, 1},     {2, 152, 15}};
    for (const auto& place : kPlaces)
        if (CInterfaceButton* b = m_Bar.GetButton(place[0])) b->SetPosition(place[1], place[2]);
    for (int b = 20; b <= 24; ++b) m_Bar.Refresh(b);
    // The tutorial's ban comes last so that the refresh above can't lift it.
    if (ButtonBarHooks().isDisabledInTutorial)
        for (int b = 0; b < kButtonSlots; ++b)
            if (ButtonBarHooks().isDisabledInTutorial(b)) m_Bar.Disable(b);
}

void CPlayerCountry::HideButtons() { m_Bar.HideAll(); }

// sharedTail marks the modes that also return to the player's own country and give up the unit
// selection. Without it the shown country and the selection stay as they are.
void CPlayerCountry::SetMapModeFromButton(int mode, bool sharedTail) {
    if (sharedTail) g_pShown = this;
    if (g_ProvinceArray) RecolourMap(GetIndex(), mode);
    HideButtons();
    LayoutButtonBar();
    // The fog is not redone here; step 9 of RouteEvent or the updateVisibility seam does it and
    // clears the flag.
    deferredFog = true;
    if (sharedTail && !m_Selection.IsEmpty()) {
        m_Selection.DeselectAll();
        m_Selection.RemoveAll();
        // The military overview with an empty selection goes back.
        OpenWindow(0, true);
    }
}

// A bar button starts a new trail: the old headers are dropped, and the window being left isn't
// added either.
void CPlayerCountry::OpenFromButton(int window) {
    ClearWindowHistory();
    OpenWindow(window, true);
}

void CPlayerCountry::OnButtonBar(int index) {
    switch (index) {
    case 0: OpenFromButton(12); break;
    case 1: OpenFromButton(32); break;
    case 2: OpenFromButton(26); break;
    case 3: ZoomMapIn(); break;
    case 4: ZoomMapOut(); break;
    case 17: RunSeam(ScreenParts().openOptionsMenu); break;
    case 19: RunSeam(ScreenParts().openBook); break;
    case 20:
        if (m_CurrentWindow == 2 || m_CurrentWindow == 3 || m_CurrentWindow == 4 || m_CurrentWindow == 8)
            OpenWindow(0, true);
        SetMapModeFromButton(0, false);
        break;
    case 21:
        if (m_CurrentWindow == 2) OpenWindow(0, true);
        SetMapModeFromButton(1, false);
        break;
    case 22: SetMapModeFromButton(5, true); break;
    case 23: SetMapModeFromButton(8, true); break;
    case 24: SetMapModeFromButton(11, true); break;
    case 27:
        // A player who paused waits five game years before pausing again.
        if (m_Pause && !m_Pause->IsPaused() && !m_Pause->pauseAvailable) break;
        if (!BookOpen()) {
            // The clock isn't touched here. The request goes out as a broadcast with the slot of
            // the player who asked, or 0 without a network, and takes effect when the message
            // comes back through the routing.
            const int slot = g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
            QueueBroadcastEvent(new CValueEvent(kPause, kGameId, slot));
        }
        break;
    default: break;
    }
}

// ---- alerts -------------------------------------------------------------------------------------

void CPlayerCountry::ComputeAlerts() {
    alerts[kBudget] = !netWorthRising;
    bool market = false;
    // A single good is enough, and the loop stops at the first: it has to be on the world market,
    // needed, and down to a stock below 2.5. A stock of 2.0 with a need of 0.1 raises the alert; a
    // stock of exactly 2.5 does not.
    for (int good = 0; good < CWorldMarket::kGoods && !market; ++good)
        market = IsGoodAvailableInWorld(good) && GetStock(good) < 2.5f && needed[good] > 0.0f;
    alerts[kWorldMarket] = market;
    alerts[kMobilisation] = mobilization < 0;
    alerts[kResearch] = researchProjects.IsEmpty();
    bool revoltFlag = false;
    // One owned province above 0.04 raises the flag, so the walk ends at the first. Without
    // province data the flag stays down.
    if (g_ProvinceArray)
        for (int p : ownedProvinces)
            if (IsProvinceId(p) && GetProvince(p)->RevoltRisk() > 0.04f) {
                revoltFlag = true;
                break;
            }
    alerts[kRevolt] = revoltFlag;
    const CDate today = popsupport::Today();
    bool ready = false;
    // An entry is ready when its date is today or earlier: on day 500 a date of 500 counts and 501
    // doesn't.
    for (CDevelopment* d : developments)
        if (d && !(today.DayCount() < d->date.DayCount())) {
            ready = true;
            break;
        }
    alerts[kForcePool] = ready;
}

// Packs the raised alerts to the left: i picks the picture, k the place. If rows 0, 2 and 5 are
// raised, they stand at x 248, 288 and 328 with frames 0, 2 and 5.
void CPlayerCountry::LayoutAlerts() {
    int k = 0;
    for (int i = 0; i < 6; ++i) {
        CButton* icon = alertIcons[i];
        if (alerts[kAlertTable[i].flag]) {
            icon->SetFrame(i);
            icon->SetPosition(248 + 40 * k, 54);
            icon->Draw(0);
            ++k;
        } else {
            icon->SetPosition(-1000, -1000);
        }
    }
}

bool CPlayerCountry::IsOverAlertIcon(int x, int y) const {
    for (CButton* icon : alertIcons)
        if (icon && icon->x >= 0 && icon->HitTest(x, y)) return true;
    return false;
}

// An empty string means that no visible icon lies under the point.
std::string CPlayerCountry::AlertTooltip(int x, int y) const {
    for (int i = 0; i < 6; ++i)
        if (alertIcons[i]->x >= 0 && alertIcons[i]->HitTest(x, y)) return CTextDb::GetText(kAlertTable[i].key);
    return {};
}

// The icons are offered the message only if nothing answered before; then all of them see it, and
// the last nonzero answer counts. Acted tells RouteEvent to stop even when the answer returned is
// 0.
int CPlayerCountry::OnAlertClick(CZUEvent* message, int answer, bool& acted) {
    acted = false;
    if (answer == 0)
        for (CButton* icon : alertIcons)
            if (int a = icon->HandleEvent(message)) answer = a;
    for (int i = 0; i < 6; ++i) {
        if (!alertIcons[i]->clicked) continue;
        const SAlertIcon& alert = kAlertTable[i];
        if (alert.window < 0) {
            if (g_ProvinceArray) RecolourMap(GetIndex(), 11);
        } else {
            // The research icon rests while the industry tech window is open.
            const int blocking = alert.flag == kResearch ? 24 : alert.window;
            // A click on the icon of a window already open is passed over with acted still false,
            // so the window isn't closed and opened again. The research icon tests window 24 in
            // place of its own 23.
            if (m_CurrentWindow == blocking) continue;
            OpenWindow(alert.window, true);
        }
        acted = true;
        return answer;
    }
    return answer;
}

// ---- drawing ------------------------------------------------------------------------------------

int CPlayerCountry::Draw(int layer) {
    // Layers without a case draw nothing. Within a layer the order of calls is the stacking order.
    switch (layer) {
    case 0: DrawLayer0(); break;
    case 2: DrawLayer2(); break;
    case 3: DrawLayer3(); break;
    case 4:
        RunSeam(ScreenParts().drawBook);
        RunSeam(ScreenParts().drawPauseControl);
        if (m_ChatLines) m_ChatLines->Draw(0);
        if (CChatWindow* chat = GetChatWindow()) chat->Draw(0);
        break;
    case 5:
        // The confirmation dialog is drawn last and covers the menu, the top bar and the tooltip.
        // While the book is open the top bar is left out, and with it the layout of the alert
        // icons.
        RunSeam(ScreenParts().drawPopupMenu);
        if (!BookOpen()) DrawTopBar();
        DrawTooltipBox();
        if (m_ConfirmDialog) m_ConfirmDialog->Draw(0);
        break;
    case 6:
        if (MapSelectionEnabled()) {
            // The player's armies aboard a fleet that are on the way, or
            // selected while the unit window is open, show with their fleet.
            CUnitList aboard;
            for (CUnit* u : units)
                if (const CArmy* army = u ? u->AsArmy() : nullptr; army && army->carrier)
                    if (!u->path.IsEmpty() ||
                        (u->selected && GetCurrentWindowId() == kUnitWindowId))
                        aboard.Append(u);
            if (!aboard.IsEmpty()) aboard.DrawLayers();
        }
        break;
    default: break;
    }
    return 0;
}

void CPlayerCountry::DrawTopBar() {
    // Half of the width beyond 1024, which keeps the bar's layout centred: 0 at 1024, and 128 at
    // 1280, where the bar then starts at 372.
    const int I = (CGfxAccess::GetScreenWidth() - 1024) / 2;
    const int topbarX = I + kPanelWidth;
    m_TopBar->SetPosition(topbarX, 0);
    m_TopBar->Draw(0);
    const int topbarWidth = m_TopBar->GetFrameWidth();
    // Placed anew at each draw so that its right edge meets the end of the bar, whatever the frame
    // width.
    if (CInterfaceButton* pause = m_Bar.GetButton(27)) {
        pause->SetPosition(topbarX + topbarWidth - pause->GetFrameWidth(), 10);
        pause->Draw(0);
    }
    const CGameClock* clock = GetGameClock();
    const bool running = clock && clock->IsRunning();
    lastDateColourGrey = running ? 0 : 1;
    if (clock && FontCorvanell30.IsLoaded()) {
        const std::string date = GameDate(*clock->GetDate());
        FontCorvanell30.DrawTextCentred(date.c_str(), topbarWidth / 2 + topbarX, 18, BackImage,
                                        running ? CGfxAccess::PackColor(255, 255, 255) : CGfxAccess::PackColor(128, 128, 128));
    }
    LayoutAlerts();
    // Casting cuts the fraction while the format rounds: 12.7 manpower reads 12, but 12.7 cash
    // reads 13.
    const std::string values[6] = {
        FormatText("%d", static_cast<int>(manpower)),   FormatText("%d", static_cast<int>(leadership)),
        FormatText("%.0f", researchPoints),             FormatText("%.0f", prestige),
        FormatText("%.0f", cash),                       FormatText("%d", static_cast<int>(influence)),
    };
    lastTopBar.clear();
    for (int i = 0; i < 6; ++i) {
        m_Icons[i]->SetPosition(I + kIconX[i], 13);
        m_Icons[i]->Draw(0);
        if (FontProforma12.IsLoaded())
            FontProforma12.DrawTextShadowed(values[i].c_str(), I + kValueX[i], 24, BackImage,
                                            CGfxAccess::PackColor(255, 255, 255));
        // Records what belongs on the bar even when the font isn't loaded and no text was drawn.
        lastTopBar.push_back({I + kIconX[i], I + kValueX[i], values[i]});
    }
}

void CPlayerCountry::DrawLayer2() {
    const int W = CGfxAccess::GetScreenWidth(), H = CGfxAccess::GetScreenHeight();
    if (AskScreenPart(ScreenParts().showProvinceIds) && FontProformaB12.IsLoaded()) {
        int mx = 0, my = 0;
        CInputAccess::GetMousePos(mx, my);
        const SPoint at = ScreenToMap(mx, my);
        const int province = g_ProvinceArray ? ProvinceAtMapPixel(at.x, at.y) : 0;
        const int h = FontProformaB12.GetLineHeight();
        const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
        FontProformaB12.DrawTextRightShadowed(FormatText("PROV #%d", province).c_str(), W - 16, H - 1 - h,
                                              BackImage, white);
        FontProformaB12.DrawTextRightShadowed(FormatText("ScrX:%d ScrY:%d", mx, my).c_str(), W - 4,
                                              H - 1 - 2 * h, BackImage, white);
        FontProformaB12.DrawTextRightShadowed(FormatText("Wx:%d Wy:%d", at.x, at.y).c_str(), W - 4,
                                              H - 1 - 3 * h, BackImage, white);
    }
    if (m_RequestPopups) {
        // The anchor is set right before the layer draws, so the popups can read a place that fits
        // the current screen width.
        requestPopupX = W - 64;
        requestPopupY = 42;
        m_RequestPopups->Draw(0);
    }
    // Only one notice shows, in this order of precedence. saveRequested may be unset, so it is
    // tested before it is called, and it isn't asked while one of the flags is up.
    const char* key = autosaveFlag    ? "AUTOSAVE"
                      : quickloadFlag ? "QUICKLOAD"
                      : quicksaveFlag ? "QUICKSAVE"
                      : (saveRequested && saveRequested()) ? "NORMALSAVE"
                                                           : nullptr;
    lastSaveIndicator = key ? key : "";
    // Stays -1 when there is no notice to show.
    lastSaveIndicatorY = -1;
    if (key) {
        const CGameClock* clock = GetGameClock();
        lastSaveIndicatorY = clock && clock->IsRunning() ? 72 : 88;
        if (FontProformaB12.IsLoaded())
            FontProformaB12.DrawTextCentredShadowed(CTextDb::GetText(key), (W - kPanelWidth) / 2 + kPanelWidth,
                                                    lastSaveIndicatorY, BackImage, CGfxAccess::PackColor(255, 255, 255));
    }
    // The flags last for one draw; a notice that is to stay longer has to be raised again before
    // the next one.
    autosaveFlag = quickloadFlag = quicksaveFlag = false;
}

void CPlayerCountry::DrawLayer3() {
    const bool counters = GetConfigFile() && GetConfigFile()->Record().counters;
    // One sprite serves many units: it is moved to each in turn and drawn at once, so markers of
    // the same kind animate in step.
    for (CUnit* unit : m_Selection) {
        if (!unit || !IsProvinceId(unit->province) || !g_ProvinceArray) continue;
        const SPoint centre = GetProvinceCentre(unit->province);
        SPoint at;
        // A unit whose province gives no screen point gets no marker.
        if (!MapToScreen(centre.x, centre.y, at)) continue;
        CSprite* marker = counters          ? m_CounterMarker
                          : unit->IsArmy()  ? m_Markers[1]
                          : GetProvince(unit->province)->IsWater() ? m_Markers[0]
                                                                   : m_Markers[2];
        marker->SetPosition(at.x - marker->GetFrameWidth() / 2, at.y - marker->GetHeight() / 2);
        marker->Draw(0);
    }
}

void CPlayerCountry::DrawLayer0() {
    const CInterfaceRoot* root = GetInterfaceRoot();
    const int top = root ? root->TopFrameBottom() : 0;
    // The button state is tested besides pressOnMap, because a release answered by an earlier step
    // of RouteEvent returns before that flag is cleared.
    if (MapSelectionEnabled() && LeftButtonDown && pressOnMap && BackImage) {
        int mx = 0, my = 0;
        CInputAccess::GetMousePos(mx, my);
        BackImage->penColor = CGfxAccess::PackColor(255, 255, 255);
        BackImage->DrawLine(pressX, pressY, mx, pressY);
        BackImage->DrawLine(mx, pressY, mx, my);
        BackImage->DrawLine(mx, my, pressX, my);
        BackImage->DrawLine(pressX, my, pressX, pressY);
    }
    for (size_t i = 0; i < m_History.size(); ++i) {
        m_History[i]->SetPosition(6, top + 2 + 18 * static_cast<int>(i));
        m_History[i]->Draw(0);
    }
    CPanelWindow* window = GetWindow(m_CurrentWindow);
    if (window) window->Draw(0);
    // The headers run downwards from the oldest, with the title under the newest. With the frame
    // ending at 40 and two headers, they stand at 42 and 60 and the title at 78.
    const int titleY = top + 2 + 18 * static_cast<int>(m_History.size());
    m_TitleHeader->SetPosition(6, titleY);
    m_TitleHeader->Draw(0);
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawTextCentred(m_Title.c_str(), 122, titleY + 2, BackImage, CGfxAccess::PackColor(255, 255, 255));
    if (window && window->HasArrows()) window->DrawArrows(0, titleY);
}

void CPlayerCountry::DrawGoodsIconOnMap(int good, int mapX, int mapY, int pass) {
    // Valid goods run from 0 to kGoodsIconFrames - 1; others are skipped, so no frame outside the
    // image is asked for.
    if (!m_GoodsIcons || !BackImage || good < 0 || good >= kGoodsIconFrames) return;
    const SMapViewState& view = MapView();
    const SPoint at = MapToScreenPoint(mapX, mapY);
    // Others draw the same sprite as they set it: its clip and zoom are put back.
    const GfxRect clip = m_GoodsIcons->clip;
    const int zoom = m_GoodsIcons->zoom;
    m_GoodsIcons->SetTargetSurface(BackImage);
    // Clipping to the map view keeps an icon at the edge from being painted over the parts around
    // the map.
    m_GoodsIcons->SetClipRect(view.left, view.top, view.right, view.bottom);
    m_GoodsIcons->zoom = view.zoom;
    m_GoodsIcons->SetFrame(good);
    m_GoodsIcons->SetPosition(at.x, at.y);
    m_GoodsIcons->Draw(pass);
    m_GoodsIcons->clip = clip;
    m_GoodsIcons->zoom = zoom;
}

// ---- wiring -------------------------------------------------------------------------------------

void InstallPlayerCountry() {
    // The hooks below capture nothing and look up g_pPlayer at each call, so one installation
    // serves however many player countries come and go.
    RegisterCountryFactory(CountryClass::Player, &MakePlayerCountry);
    InstallPauseControl();
    Seams().showGameEnd = [] {
        if (g_pPlayer) g_pPlayer->ShowGameEnd();
    };
    Seams().createGameEndScreen = &OpenGameEndScreen;
    Seams().showPlayerDropDialog = &ShowPlayerDropDialog;
    MessageHooks().playerCountry = [](CZUEvent* m) { return g_pPlayer ? g_pPlayer->HandleEvent(m) : 0; };
    CMapHooks& map = MapHooks();
    // Here and in the hooks below, -1 stands for no country or no window.
    map.playerCountry = [] { return g_pPlayer ? g_pPlayer->GetIndex() : -1; };
    // The map marks the national provinces of the country the windows
    // selected.
    ProvinceIconHooks().displayCountry = [] {
        // diplomacyTarget can be null while the player exists, because forgetCountry clears it
        // when that country goes.
        return g_pPlayer && g_pPlayer->diplomacyTarget ? g_pPlayer->diplomacyTarget->GetIndex()
                                                       : -1;
    };
    ProvinceIconHooks().drawGoodsIcon = [](int good, int mapX, int mapY, int pass) {
        if (g_pPlayer) g_pPlayer->DrawGoodsIconOnMap(good, mapX, mapY, pass);
    };
    // Units shown as counters leave no fading figure where one is destroyed.
    ProvinceIconHooks().unitEffectsOff = [] {
        const CConfigFile* config = GetConfigFile();
        return config && config->Record().counters != 0;
    };
    map.openWindowId = [] { return g_pPlayer ? g_pPlayer->GetCurrentWindowId() : -1; };
    // Holds back the map's own input while a selection rectangle is being dragged.
    map.mapInputBlocked = [] { return g_pPlayer && g_pPlayer->pressOnMap && LeftButtonDown; };
    // Map mode 4: where the deployment source the player chose may go.
    map.canDeployUnitInProvince = [](int country, int province) {
        if (!g_pPlayer || g_pPlayer->GetIndex() != country || g_pPlayer->deploymentUnit.IsNull())
            return false;
        // The choice is kept as an id and looked up afresh each time, so a unit that has left the
        // list gives false and no stale pointer is followed.
        for (CDevelopment* r : g_pPlayer->developments)
            if (r && r->GetId() == g_pPlayer->deploymentUnit)
                return CanDeployKeepingRecords(*g_pPlayer, *r, province);
        return false;
    };
    map.canRaiseUnitInProvince = [](int country, int province) {
        if (!g_pPlayer || g_pPlayer->GetIndex() != country ||
            g_pPlayer->deploymentDivision.IsNull())
            return false;
        // The same look-up among the reserve divisions: an id no longer in the list gives false.
        for (CDivision* d : g_pPlayer->reserveDivisions)
            if (d && d->GetId() == g_pPlayer->deploymentDivision)
                return CanRaiseKeepingRecords(*g_pPlayer, *d, province);
        return false;
    };
    // Map mode 5: where the country may found a colony.
    map.isLifeRatingHighEnough = [](int country, int province) {
        // Works for any country, not just the player; an unknown index gives false.
        const CCountry* c = GetCountryByIndex(country);
        return c && c->IsLifeRatingHighEnough(province);
    };
    map.isInColonialRange = [](int country, int province, float& distance) {
        // The hook and the method take their arguments in different orders. When the index names
        // no country, distance is left as the caller set it.
        const CCountry* c = GetCountryByIndex(country);
        return c && c->IsInColonialRange(distance, country, province);
    };
    SScreenParts& parts = ScreenParts();
    // Steps in RouteEvent go out through these entries and come back to the player's own handlers.
    parts.mapLeftUp = [](CZUEvent* m) { return g_pPlayer ? g_pPlayer->OnMapLeftUp(m) : 0; };
    parts.mapRightUp = [](CZUEvent* m) { return g_pPlayer ? g_pPlayer->OnRightClick(m) : 0; };
    parts.popupMenuOpen = [] { return g_pPlayer && g_pPlayer->GetPopupMenu(); };
    parts.popupMenu = [](CZUEvent* m) { return g_pPlayer ? g_pPlayer->PopupMenuEvent(m) : 0; };
    parts.keys = [](CZUEvent* m) { return g_pPlayer ? g_pPlayer->OnKey(m) : 0; };
    // The fog of war is this machine's view alone: it sets the provinces'
    // visibility and the map colours' fog bit, which the simulation never
    // reads.
    Seams().updateVisibility = [] {
        if (!g_pPlayer) return;
        // Cleared here too, so the next message doesn't repeat the update in step 9.
        g_pPlayer->deferredFog = false;
        g_pPlayer->UpdateVisibility();
        InvalidateMap();
    };
    Seams().needsVisibilityUpdate = [] { return g_pPlayer && g_pPlayer->deferredFog; };
    // Both pointers are followed to compare the index, so this has to run while the country still
    // exists. The target becomes null, and the shown country falls back to the player, so neither
    // is left pointing at a deleted country.
    CountryServices().forgetCountry = [](int index) {
        if (!g_pPlayer) return;
        if (g_pPlayer->diplomacyTarget && g_pPlayer->diplomacyTarget->GetIndex() == index)
            g_pPlayer->diplomacyTarget = nullptr;
        if (g_pShown && g_pShown->GetIndex() == index) g_pShown = g_pPlayer;
    };
}

// The pieces of the game screen that the interface root and the player
// country route input to and draw, but that are built elsewhere: the
// console, the options menu, the go-to box, the popup menu, the pause
// control, the chat line, the message log, the year-end book, the front
// end, and the in-game windows of the left panel. Each owner fills its
// entries when it builds the piece; an empty entry does what its comment
// says (as a rule: the piece does not exist and takes nothing).
#pragma once

#include <functional>
#include <string>

class CDate;
class CZUEvent;
class CPanelWindow;
class CPlayerCountry;

using ScreenReceiver = std::function<int(CZUEvent*)>;

// Stand-in: the front end's screens fill their entries; until then each
// empty entry answers 0 (not taken) and draws nothing. The console, the chat
// line, the options menu, the go-to box and the pause control fill theirs
// when they are installed.
struct SScreenParts {
    // The console: offered every input event first while the book is closed.
    ScreenReceiver console;
    // The in-game options menu while it is open (it then takes every event).
    std::function<bool()> optionsMenuOpen;
    ScreenReceiver optionsMenu;
    // Creates and opens the in-game options menu.
    std::function<void()> openOptionsMenu;
    // The go-to box and whether the player has a chat line open.
    ScreenReceiver gotoBox;
    std::function<bool()> chatLineOpen;
    ScreenReceiver chatLine;
    std::function<void()> drawGotoBox;
    // The player's popup menu (CPlayerCountry::PopupMenuEvent) and whether
    // one is open.
    ScreenReceiver popupMenu;
    std::function<bool()> popupMenuOpen;
    std::function<void()> drawPopupMenu;
    // The pause control's events and its layer-4 drawing.
    ScreenReceiver pauseControl;
    std::function<void()> drawPauseControl;
    // The message log: its input, its drawing (interface pass 0), adding a
    // line and trimming it to 100 entries.
    ScreenReceiver messageLog;
    std::function<void()> drawMessageLog;
    std::function<void(const std::string& line)> addLogLine;
    // The point lies on the visible log strip (map clicks stay away from it),
    // and the loop tick's trim of the log back to 100 entries.
    std::function<bool(int x, int y)> isOverMessageLog;
    std::function<void()> trimMessageLog;
    // The export of the running game under a plain name (the exporter fills
    // this; empty: nothing is written).
    std::function<bool(const std::string& name)> exportGame;
    // The hint window, opened by the start box when the hints are on.
    std::function<void()> openHintWindow;
    // The console's show-province-ids switch.
    std::function<bool()> showProvinceIds;
    // The year-end book: open, its events (offered every message, open or
    // not), its drawing, opening and closing it, and at game start (message 73) building
    // its pages with the first sample when it is not built yet. The player
    // country makes the book when it is made and deletes it when it goes.
    std::function<bool()> bookOpen;
    ScreenReceiver book;
    std::function<void()> drawBook;
    std::function<void()> openBook;
    std::function<void()> closeBook;
    std::function<void()> buildBook;
    std::function<void()> makeBook;
    std::function<void()> deleteBook;
    // The book's history page takes every line of the message log.
    std::function<void(const std::string& line)> addHistoryLine;
    // The open book's instant and delayed tooltips at a screen point.
    std::function<std::string(int x, int y)> bookInstantTooltip;
    std::function<std::string(int x, int y)> bookDelayedTooltip;
    // The front end's input while it is active (Game/core/Services.h is the
    // default: g_pFrontEnd->HandleEvent).
    ScreenReceiver frontEnd;
    // The left-button-up and right-button-up on the map, and the keys, that
    // nothing before took (picking and selection, command menus, keys).
    ScreenReceiver mapLeftUp;
    ScreenReceiver mapRightUp;
    ScreenReceiver keys;
    // The front end's end-game screen, shown with the end text (empty: the
    // screen keeps its own) for the player's country. Empty: nothing shows.
    std::function<void(const std::string& endText, int country)> showEndScreen;
    // The game date as the start-up's date pattern writes it.
    std::function<std::string(const CDate&)> formatDate;
    // The in-game window of an id for the player country; null keeps the
    // plain window base (the windows subsystem fills this).
    std::function<CPanelWindow*(int id, CPlayerCountry* owner)> makeWindow;
    // The country overview's daily figures: the national stockpile and the
    // cash flow, given to the player's window 32 (empty: nothing is kept).
    std::function<void(CPanelWindow* overview, float stockpile, float cashFlow)> setMoneyFigures;
};

SScreenParts& ScreenParts();
void ResetScreenParts();
// A date as formatDate writes it; year-month-day without it.
std::string FormatScreenDate(const CDate& date);

// Offers an event to an entry; 0 when it is empty.
inline int OfferScreenPart(const ScreenReceiver& receiver, CZUEvent* message) {
    return receiver ? receiver(message) : 0;
}
inline bool AskScreenPart(const std::function<bool()>& question) { return question && question(); }

// The 27 pages of the report book, the icon strips its cells draw, and the
// right-click menus its tables offer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "report/EyrWindow.h"

class CSprite;

// The page of that index in the book (0..26).
std::unique_ptr<CEyrPage> MakeEyrPage(int index);

// The icon strips of the report's cells: loaded with the book.
enum EEyrStrip { kEyrGoodsStrip, kEyrFortStrip, kEyrRailroadStrip, kEyrStripCount };
CSprite* EyrIconStrip(int strip);
void LoadEyrIconStrips();
void FreeEyrIconStrips();

// A row menu of a table: its items with command id, text key, localised
// text and enabled flag; the province is the row's key.
struct SEyrMenuItem {
    int command = 0;
    std::string key;
    std::string text;
    bool enabled = false;
};
struct SEyrMenu {
    int province = 0;
    CObjectId subject;
    std::vector<SEyrMenuItem> items;
};

struct SReportHooks {
    // Stand-in: the game screen's popup menu (CPlayerCountry::ShowPopupMenu)
    // installs the menu once it exists; until then an empty entry keeps the
    // menu as LastEyrMenu only.
    std::function<void(const SEyrMenu&)> showPopupMenu;
};
SReportHooks& ReportHooks();
void ResetReportHooks();

// The menu a table row built last.
const SEyrMenu& LastEyrMenu();
// Runs a command of a row menu as the player's menu command does: the
// command is posted, and an open book closes and opens its page again.
// Stand-in: CPlayerCountry::RunMenuCommand (the game screen's menus) runs
// these commands once it exists.
void RunEyrMenuCommand(const SEyrMenu& menu, int command);

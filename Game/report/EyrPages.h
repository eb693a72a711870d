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

// The menu a table row built last; the player's popup menu shows it.
const SEyrMenu& LastEyrMenu();
void ForgetLastEyrMenu();

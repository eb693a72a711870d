// The economy windows of the left panel (trade, production, convoys,
// investment and budget) and what they share: the tooltip buffer, the
// window colours and the goods icons.
#pragma once

#include <cstdint>
#include <string>

class CPanelWindow;
class CCountry;
class CPlayerCountry;
class CButton;
class CSprite;

// The window of that id among 18, 19, 20, 21 and 33; null for the others.
CPanelWindow* MakeEconomyWindow(int id, CPlayerCountry* owner);

namespace econwin {

// Tooltip texts live in one shared buffer: valid until the next tooltip.
const char* Tooltip(std::string text);
// The text of a key from the text database.
const char* Text(const char* key);

uint16_t White();
uint16_t Black();
uint16_t Grey(); // headings, labels and lines (116, 101, 94)
uint16_t LightBlue();

// A horizontal or vertical line on the back buffer in a colour.
void Line(int x1, int y1, int x2, int y2, uint16_t colour);

// The interface's goods icons (one frame a good) that the player's country
// keeps; null without a player. Drawing a good without a frame, or with no
// icons, draws nothing.
CSprite* GoodsIcons(const CPlayerCountry* player);
void DrawGoodsIcon(CSprite* icons, int good, int x, int y);

// A column heading: the key's text in black on a see-through strip, hit by
// its rectangle.
CButton* NewHeading(const char* key);

// The producer list of a good for a country: a line per resource producer
// and factory that makes it, or the text of "NOT_PRODUCED_BY_US".
std::string ProducerList(const CCountry& country, int good);

} // namespace econwin

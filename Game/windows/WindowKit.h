// Small pieces the province, factory, state and population windows share:
// their colours, texts drawn in the interface fonts, icon strips whose frame
// follows a game value, the nationality shares of a province and the lines
// of a share table, and a price drawn as its row of icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "windows/InfoWindow.h"

class CBuilding;
class CCountry;
class CDate;
class CFont;
class CPieChart;
class CPop;
class CPrice;
class CProvince;
class CSprite;
class CState;

namespace windowkit {

uint16_t White();
uint16_t Black();
uint16_t Label();   // grey-brown (116, 101, 94)
uint16_t Caption(); // pale blue (208, 232, 248)
uint16_t Red();     // (230, 30, 30)

const char* Text(const char* key);

// Text in a font, when the font is loaded.
void Left(CFont& font, const std::string& text, int x, int y, uint16_t colour);
void Centred(CFont& font, const std::string& text, int x, int y, uint16_t colour,
             bool shadow = false);
void Right(CFont& font, const std::string& text, int x, int y, uint16_t colour,
           bool shadow = false);
int TextWidth(CFont& font, const std::string& text);
// A line on the back buffer in a colour.
void Line(int x1, int y1, int x2, int y2, uint16_t colour);

// A sprite of a strip made once: its frame count set.
CSprite* Strip(const char* file, int frames);
// Shows the frame of a game value; a value past the strip shows its last
// frame, a negative one its first.
int SetFrameClamped(CSprite& sprite, int value);
void DrawAt(CSprite& sprite, int x, int y);
// Parks a widget off the screen.
void Park(CSprite& sprite);

// Lookups by id that answer null for a gone or foreign object.
CProvince* ProvinceOf(int id);
CBuilding* BuildingOf(const CObjectId& id);
CPop* PopOf(const CObjectId& id);

// The ruling party's economic policy; -1 without a ruling party.
int EconomicPolicy(const CCountry& country);
// The game date as the screen writes it.
std::string FormatGameDate(const CDate& date);


// A table of shares by key: the records, largest first, and their total.
struct SShareTable {
    std::vector<SFloatRecord> records;
    float total = 0.0f;
    // size records {i, 0}, total 0.
    void Reset(int size);
    // Adds to the record of a key; a key outside the table is not counted.
    void Add(int key, float amount);
    void Sort();
    // One slice per record above 0, in order, coloured by the lookup.
    void FillPie(CPieChart& pie, uint16_t (*colour)(int)) const;
    int NonEmpty() const;
};

// The nationality shares of a province's pops (cultures 0..328): the total
// raised to `floor` when below it.
void GatherNationalities(const CProvince* province, SShareTable& table, CPieChart& pie,
                         float floor);

// At most six lines of a share table from y, 12 apart: a swatch at x + 100,
// the name at x + 110 and the share right at x + 228. Answers the number of
// lines drawn.
int DrawShareLines(CInfoWindow& window, const SShareTable& table, int x, int y,
                   uint16_t (*colour)(int), std::string (*name)(int));

// A price as its row of icons from (x, y) (centred on x when asked);
// amounts above what `compare` holds are red when it is given, else negative
// goods amounts. Answers the row's width.
int DrawPrice(const CPrice& price, int x, int y, bool centred, const CCountry* compare);
// The tooltip of the item under the mouse of a price drawn so.
std::string PriceTooltipAt(const CPrice& price, int mx, int my, int x, int y, bool centred);

} // namespace windowkit

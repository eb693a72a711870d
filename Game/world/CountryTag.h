// Country tags: the fixed list of three-letter tags with their country ids,
// and the per-country definitions read from db\country.csv (map colour, the
// countries whose leader names and unit graphics a country borrows, its
// colour palette and two sprite frames).
#pragma once

#include "core/Date.h"
#include "gfx/Palette.h"

#include <cstdint>
#include <string>
#include <vector>

// Country indices: 0 is no country, 1..194 the real countries, 195 MIN (the
// owner of whatever belongs to no real country), 196..295 the spare tags
// U00..U99, 296 the rebels.
constexpr int kCountryCount = 297;
constexpr int kCountryNone = 0;
constexpr int kCountryMin = 195;
constexpr int kFirstSpareCountry = 196;
constexpr int kLastSpareCountry = 295;
constexpr int kCountryRebels = 296;

// Number of tag records: the list above plus four extra rebel records.
constexpr int kCountryTagRecords = 301;

// Number of map colours a country can have.
constexpr int kTagColourCount = 23;

// True for an index that is a country of its own: neither "no country" nor
// the rebels. Indices outside 0..296 are not countries.
inline bool IsRealCountry(int index) {
    return index > kCountryNone && index < kCountryRebels;
}

// True when the index can address the country table.
inline bool IsCountryIndex(int index) {
    return index >= 0 && index < kCountryCount;
}

// One record of the tag table. The tag and id of record k are the k-th entry
// of the fixed list; the definition fields of country id n live in record n,
// whatever tag that record carries (ALB, id 1, keeps its colour in record 1,
// whose tag is MIN).
class CCountryTag {
public:
    CCountryTag() = default;
    CCountryTag(const CCountryTag&) = delete;
    CCountryTag& operator=(const CCountryTag&) = delete;

    // Puts the definition fields back to their start values.
    void ResetDefinitions();
    // Closes the release window: the nation may not be released.
    void ClearRelease();

    char tag[4] = {};
    int id = 0;
    int colour = 0;             // colour index 0..22
    int nameSource = 30;        // country whose random leader names this one uses
    int graphicsSet = 0;        // country whose unit graphics this one uses
    CPalette palette;           // the country's colours, filled from db\country.csv
    int mapIconFrame = 0;       // frame of the country's icon in the map icon sprites
    int selectionFlagFrame = 0; // frame of its flag in the front end's flag sprite
    // The window in which the nation may be released (after the first date,
    // before the second), whether it may be at all, and its provinces.
    CDate releaseStart;
    CDate releaseEnd;
    bool releasable = false;
    std::vector<int> releaseProvinces;
};

struct CTagColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CTagColour&) const = default;
};

// Record k of the tag table (k is range-checked: a bad k gives record 0).
CCountryTag& GetCountryTagRecord(int record);

// The id of the first record whose tag equals the text without regard to
// case; 0 when none does (and for "---").
int GetCountryIdByTag(const char* tag);
inline int GetCountryIdByTag(const std::string& tag) {
    return GetCountryIdByTag(tag.c_str());
}
// The tag of the first record holding that id; "MIN" when none does.
const char* GetCountryTagById(int id);
// The localised name of a country: the text whose key is its tag; the name of
// MIN for an unknown id.
std::string GetCountryNameById(int id);

// Colour index of a colour name of db\country.csv (without regard to case);
// 18 for a name the table does not hold.
int ColourIndexByName(const char* name);
// The name of a colour index; "" outside 0..22.
const char* ColourNameByIndex(int index);
// The RGB of a colour index; (255, 192, 96) outside 0..22.
CTagColour ColourByIndex(int index);
// The RGB of country id's map colour.
CTagColour GetTagColour(int id);

// The flag and shield picture names of a country: the tag followed by the
// country's flag suffix ("" when the country does not exist), as
// gfx\map\flags\ENG_x.bmp.
std::string GetFlagBitmapName(int index);
std::string GetShieldBitmapName(int index);

// Reads db\country.csv into the tag table; returns false when the file could
// not be opened. This is start-up's entry point for the country table: it
// runs once, after the text database and the keyword index are loaded and
// before the rule data. A row whose tag is unknown is reported ("Error in
// DB") and left out.
bool LoadCountryCsv();
// Fills the core's tag hooks with this table, through which the parser
// reads tag lists and writes country ids. Done as soon as the table is part
// of the program (and again by the program's wiring).
void InstallCountryTagHooks();
// Puts every record's definitions back to their start values, as before the
// first LoadCountryCsv.
void ResetCountryTags();

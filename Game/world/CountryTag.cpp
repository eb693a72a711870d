#include "world/CountryTag.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The real countries, ids 1..194 in id order.
constexpr const char* kRealTags[194] = {
    "ALB", "BOS", "BUL", "CRO", "CYP", "GRE", "MOL", "MON", "ROM", "SER", "TUR", "WAL", "SWI",
    "SLO", "AUS", "BOH", "DZG", "KRA", "CRI", "EST", "HUN", "LIT", "LIV", "POL", "RUS", "SLV",
    "RUT", "SIE", "UKR", "GER", "NGF", "SGF", "BAD", "BAY", "BRA", "BRE", "FRM", "HAM", "HAN",
    "HED", "HEK", "HLS", "LUB", "LUX", "OLD", "PRU", "SAX", "SCH", "WUR", "COB", "LIP", "MEC",
    "ITA", "LOM", "PAR", "MOD", "PAP", "SAR", "SIC", "TUS", "VEN", "DAN", "FIN", "NOR", "SCA",
    "SWE", "BEL", "CAT", "ENG", "FLA", "WLL", "FRA", "IRE", "HOL", "POR", "SCO", "SPA", "PER",
    "NEJ", "AFG", "EGY", "KHI", "BUK", "KOK", "OMA", "ADE", "ABU", "TRA", "MYS", "HYD", "NAG",
    "BAS", "ORI", "BUN", "AWA", "GWA", "BHO", "IND", "JAI", "MEW", "JOD", "BER", "KUT", "SIN",
    "MAK", "KAL", "JAS", "BIK", "PAN", "SEM", "LAD", "KAS", "NEP", "SIK", "BHU", "ETH", "LIB",
    "ALD", "MOR", "TRI", "SOK", "ZUL", "SAF", "HOW", "CHI", "NIP", "KOR", "TIB", "SIA", "ANN",
    "CAM", "BUR", "DAI", "BRU", "BAL", "MAL", "JAV", "AST", "NWZ", "HAW", "USA", "CSA", "CAN",
    "TEX", "CAL", "COL", "NEN", "MEX", "CUB", "DOM", "HAI", "UCA", "PNM", "HON", "ELS", "GUA",
    "NIC", "COS", "DES", "QUE", "MTC", "VNZ", "BRZ", "URU", "PRG", "ARG", "CHL", "PEU", "BOL",
    "CLM", "ATJ", "HEJ", "ECU", "TUN", "NAL", "ORA", "TRN", "LUA", "VIE", "NEW", "ZAN", "NAS",
    "ANH", "WEI", "MEI", "MAN", "CRE", "ION", "TRE", "ARM", "GEO", "CHE", "MUG", "LUC",
};

struct ColourRow {
    const char* name;
    CTagColour rgb;
};

constexpr ColourRow kColours[kTagColourCount] = {
    {"Black", {0, 0, 0}},          {"Green", {64, 255, 64}},      {"Orange", {192, 160, 0}},
    {"LightBlue", {96, 192, 255}}, {"LightGray", {212, 212, 212}}, {"LightBrown", {255, 192, 128}},
    {"DarkYellow", {96, 96, 0}},   {"Yellow", {255, 255, 0}},     {"DarkGray", {160, 160, 160}},
    {"LightYellow", {255, 255, 0}}, {"Gray", {192, 192, 192}},    {"DarkGreen", {0, 140, 0}},
    {"Blue", {0, 0, 255}},         {"LightRed", {255, 128, 128}}, {"White", {255, 255, 255}},
    {"DarkBrown", {128, 64, 32}},  {"Red", {255, 0, 0}},          {"LightGreen", {128, 255, 96}},
    {"LightOrange", {255, 192, 0}}, {"Brown", {160, 128, 64}},    {"DarkBlue", {0, 0, 128}},
    {"DarkRed", {128, 0, 0}},      {"DarkOrange", {255, 160, 0}},
};

constexpr int kUnknownColourIndex = 18;
constexpr CTagColour kColourOutOfRange{255, 192, 96};

// Stand-in: EqualsNoCase of the core library replaces this once it is on main.
bool SameText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

void SetTag(CCountryTag& rec, const char* tag, int id) {
    std::snprintf(rec.tag, sizeof rec.tag, "%s", tag);
    rec.id = id;
}

// The 301 records, built on first use in record order.
std::array<CCountryTag, kCountryTagRecords>& Records() {
    static std::array<CCountryTag, kCountryTagRecords> records;
    static const bool built = [] {
        auto* r = &records;
        SetTag((*r)[0], "---", kCountryNone);
        SetTag((*r)[1], "MIN", kCountryMin);
        for (int i = 0; i < 194; ++i) SetTag((*r)[2 + i], kRealTags[i], 1 + i);
        for (int i = 0; i < 100; ++i) {
            char spare[4];
            std::snprintf(spare, sizeof spare, "U%02d", i);
            SetTag((*r)[kFirstSpareCountry + i], spare, kFirstSpareCountry + i);
        }
        for (int k = kCountryRebels; k < kCountryTagRecords; ++k) SetTag((*r)[k], "REB", kCountryRebels);
        return true;
    }();
    (void)built;
    return records;
}

} // namespace

void CCountryTag::ResetDefinitions() {
    colour = 0;
    nameSource = 30;
    graphicsSet = 0;
    mapIconFrame = 0;
    selectionFlagFrame = 0;
}

CCountryTag& GetCountryTagRecord(int record) {
    auto& all = Records();
    if (record < 0 || record >= kCountryTagRecords) return all[0];
    return all[static_cast<size_t>(record)];
}

int GetCountryIdByTag(const char* tag) {
    if (!tag) return kCountryNone;
    for (const CCountryTag& rec : Records()) {
        if (SameText(rec.tag, tag)) return rec.id;
    }
    return kCountryNone;
}

const char* GetCountryTagById(int id) {
    for (const CCountryTag& rec : Records()) {
        if (rec.id == id) return rec.tag;
    }
    return "MIN";
}

int ColourIndexByName(const char* name) {
    if (!name) return kUnknownColourIndex;
    for (int i = 0; i < kTagColourCount; ++i) {
        if (SameText(kColours[i].name, name)) return i;
    }
    return kUnknownColourIndex;
}

const char* ColourNameByIndex(int index) {
    if (index < 0 || index >= kTagColourCount) return "";
    return kColours[index].name;
}

CTagColour ColourByIndex(int index) {
    if (index < 0 || index >= kTagColourCount) return kColourOutOfRange;
    return kColours[index].rgb;
}

CTagColour GetTagColour(int id) {
    if (id < 0 || id >= kCountryTagRecords) return kColourOutOfRange;
    return ColourByIndex(GetCountryTagRecord(id).colour);
}

void ResetCountryTags() {
    for (CCountryTag& rec : Records()) rec.ResetDefinitions();
}

std::string GetCountryNameById(int id) {
    // Stand-in: the text database lookup of the tag (the name of MIN for an
    // unknown id) replaces this once the text database is on main.
    return GetCountryTagById(id);
}

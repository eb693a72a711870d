#include "world/CountryTag.h"

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/TagHooks.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "world/Country.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// The real countries, ids 1..194 in id order.
constexpr const char* kRealTags[194] = {
#include "world/CountryTagList.inc"
};

struct ColourRow {
    const char* name;
    CTagColour rgb;
};

constexpr ColourRow kColours[kTagColourCount] = {
#define HALBRENT_TAG_COLOUR(name, r, g, b) {#name, {r, g, b}},
#include "world/CountryColours.inc"
#undef HALBRENT_TAG_COLOUR
};

constexpr int kUnknownColourIndex = 18;
constexpr CTagColour kColourOutOfRange{255, 192, 96};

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
        for (int i = 0; i < 194; ++i)
            SetTag((*r)[2 + i], kRealTags[i], 1 + i);
        for (int i = 0; i < 100; ++i) {
            char spare[4];
            std::snprintf(spare, sizeof spare, "U%02d", i);
            SetTag((*r)[kFirstSpareCountry + i], spare, kFirstSpareCountry + i);
        }
        for (int k = kCountryRebels; k < kCountryTagRecords; ++k)
            SetTag((*r)[k], "REB", kCountryRebels);
        return true;
    }();
    (void)built;
    return records;
}

[[maybe_unused]] const bool g_TagHooksInstalled = (InstallCountryTagHooks(), true);

} // namespace

void InstallCountryTagHooks() {
    CTagHooks& hooks = TagHooks();
    hooks.idByTag = [](const char* tag) { return GetCountryIdByTag(tag); };
    hooks.tagById = &GetCountryTagById;
}

void CCountryTag::ResetDefinitions() {
    colour = 0;
    nameSource = 30;
    graphicsSet = 0;
    mapIconFrame = 0;
    selectionFlagFrame = 0;
    ClearRelease();
    std::memset(palette.colors, 0, sizeof palette.colors);
    std::memset(palette.normal, 0, sizeof palette.normal);
    std::memset(palette.dark, 0, sizeof palette.dark);
    std::memset(palette.bright, 0, sizeof palette.bright);
}

void CCountryTag::ClearRelease() {
    releaseStart = CDate();
    releaseEnd = CDate();
    releasable = false;
    releaseProvinces.clear();
}

CCountryTag& GetCountryTagRecord(int record) {
    auto& all = Records();
    if (record < 0 || record >= kCountryTagRecords) return all[0];
    return all[static_cast<size_t>(record)];
}

namespace {

// A tag of at most three characters, case-folded and packed into one word;
// 0 for a longer one, which no record has.
uint32_t FoldedTagKey(const char* tag) {
    uint32_t key = 0;
    for (int i = 0; tag[i]; ++i) {
        if (i == 3) return 0;
        key |= static_cast<uint32_t>(static_cast<unsigned char>(FoldCase(tag[i]))) << (8 * i);
    }
    return key;
}

// The tag records never change after they are built, and the loaders look
// tags up for nearly every line they read: folded tag to the id of its first
// record.
const std::unordered_map<uint32_t, int>& IdsByFoldedTag() {
    static const std::unordered_map<uint32_t, int> ids = [] {
        std::unordered_map<uint32_t, int> made;
        for (const CCountryTag& rec : Records())
            if (const uint32_t key = FoldedTagKey(rec.tag); key != 0) made.emplace(key, rec.id);
        return made;
    }();
    return ids;
}

} // namespace

int GetCountryIdByTag(const char* tag) {
    if (!tag) return kCountryNone;
    const uint32_t key = FoldedTagKey(tag);
    if (key == 0) return kCountryNone;
    const auto& ids = IdsByFoldedTag();
    const auto found = ids.find(key);
    return found != ids.end() ? found->second : kCountryNone;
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
        if (EqualsNoCase(kColours[i].name, name)) return i;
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

namespace {

// Copies entries first..last of the four tables of a palette file into a
// country's palette.
void CopyPaletteEntries(CPalette& to, const std::string& name, int first, int last) {
    CPalette* from = GetPalette(name + ".bmp");
    if (!from) return;
    from->BuildShadeTables();
    for (int i = first; i <= last; ++i) {
        std::memcpy(to.colors[i], from->colors[i], sizeof to.colors[i]);
        to.normal[i] = from->normal[i];
        to.dark[i] = from->dark[i];
        to.bright[i] = from->bright[i];
    }
}

// The id of a tag named in db\country.csv; an unknown tag is reported.
int CsvTagId(const std::string& tag) {
    const int id = GetCountryIdByTag(tag);
    if (id == kCountryNone) CriticalError("Error in DB");
    return id;
}

constexpr int kCsvFields = 8;

// Reads the fields of one row, at most eight, without crossing its line end:
// a short row leaves the fields it lacks empty.
int ReadCsvRow(CExcelFile& file, std::string (&fields)[kCsvFields]) {
    for (std::string& f : fields)
        f.clear();
    for (int n = 0; n < kCsvFields; ++n) {
        // At the end of the file a last field without its ';' still counts.
        if (!file.ReadString(fields[n])) return fields[n].empty() ? n : n + 1;
        if (file.FieldEndedLine()) return n + 1;
    }
    return kCsvFields;
}

} // namespace

bool LoadCountryCsv() {
    CExcelFile file("db\\country.csv");
    if (!file.IsOpen()) return false;
    GetPalette("t-infantry c-min.bmp");
    // The first line is the header.
    if (!file.SkipLines(1)) return true;
    std::string fields[kCsvFields];
    while (!file.AtEnd()) {
        const int n = ReadCsvRow(file, fields);
        if (n == 0) break; // the end of the file
        if (EqualsNoCase(fields[0].c_str(), "END")) break;
        // Whatever follows the eighth field on its line is ignored.
        if (n == kCsvFields && !file.FieldEndedLine() && !file.AtEnd()) file.NextLine();
        if (n == 1 && fields[0].empty()) continue; // an empty line

        const int id = CsvTagId(fields[0]);
        // A row of an unknown tag has nowhere to go: record 0 is no country.
        if (id == kCountryNone) continue;
        CCountryTag& rec = GetCountryTagRecord(id);
        rec.colour = ColourIndexByName(fields[1].c_str());
        if (n > 2) rec.nameSource = CsvTagId(fields[2]);
        if (n > 3) rec.graphicsSet = CsvTagId(fields[3]);
        if (n > 4 && !fields[4].empty()) CopyPaletteEntries(rec.palette, fields[4], 0, 255);
        if (n > 5 && !fields[5].empty()) CopyPaletteEntries(rec.palette, fields[5], 225, 239);
        if (n > 6) rec.mapIconFrame = std::atoi(fields[6].c_str());
        if (n > 7) rec.selectionFlagFrame = std::atoi(fields[7].c_str());
    }
    return true;
}

namespace {

std::string PictureName(const char* pattern, int index) {
    const CCountry* country = GetCountryByIndex(index);
    std::string name = pattern;
    const size_t at = name.find("xxx");
    // The suffix comes from saves and messages: only what may stand inside a
    // plain file name is kept, so the name stays in its folder.
    std::string suffix;
    if (country)
        for (char c : country->GetFlagSuffix())
            if (c != '\\' && c != '/' && c != ':' && c != '.' && static_cast<unsigned char>(c) >= 32)
                suffix += c;
    name.insert(at + 3, suffix);
    const char* tag = GetCountryTagById(index);
    for (int i = 0; i < 3 && tag[i]; ++i)
        name[at + static_cast<size_t>(i)] = tag[i];
    return name;
}

} // namespace

std::string GetFlagBitmapName(int index) {
    return PictureName("gfx\\map\\flags\\xxx.bmp", index);
}

std::string GetShieldBitmapName(int index) {
    return PictureName("gfx\\map\\shields\\xxx.bmp", index);
}

void ResetCountryTags() {
    for (CCountryTag& rec : Records())
        rec.ResetDefinitions();
}

std::string GetCountryNameById(int id) {
    // An unknown id has the tag, and so the name, of MIN.
    return CTextDb::GetText(GetCountryTagById(id));
}

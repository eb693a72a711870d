/*
 * Gives the windows shared helpers for drawing text, sprites, prices and shares and for finding
 * game objects. Text and lines go to BackImage and are skipped while it is missing; text also
 * needs its font loaded. A share table passes through a fixed order: Reset makes a record per key,
 * Add finds records by key, Sort reorders them, and only then do the pie and the text lines read
 * them. GatherNationalities runs that order up to the pie for one province, and DrawShareLines
 * prints the result.
 */
#include "windows/WindowKit.h"

#include <algorithm>
#include <memory>

#include "core/Date.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/PieChart.h"
#include "gfx/Sprite.h"
#include "screen/ScreenParts.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Price.h"
#include "world/Province.h"

namespace windowkit {

uint16_t White() {
    return CGfxAccess::PackColor(255, 255, 255);
}
uint16_t Black() {
    return CGfxAccess::PackColor(0, 0, 0);
}
uint16_t Label() {
    return CGfxAccess::PackColor(116, 101, 94);
}
uint16_t Caption() {
    return CGfxAccess::PackColor(208, 232, 248);
}
uint16_t Red() {
    return CGfxAccess::PackColor(230, 30, 30);
}

const char* Text(const char* key) {
    return CTextDb::GetText(key);
}

void Left(CFont& font, const std::string& text, int x, int y, uint16_t colour) {
    if (font.IsLoaded() && BackImage) font.DrawText(text.c_str(), x, y, BackImage, colour);
}

void Centred(CFont& font, const std::string& text, int x, int y, uint16_t colour, bool shadow) {
    if (!font.IsLoaded() || !BackImage) return;
    if (shadow)
        font.DrawTextCentredShadowed(text.c_str(), x, y, BackImage, colour);
    else
        font.DrawTextCentred(text.c_str(), x, y, BackImage, colour);
}

void Right(CFont& font, const std::string& text, int x, int y, uint16_t colour, bool shadow) {
    if (!font.IsLoaded() || !BackImage) return;
    if (shadow)
        font.DrawTextRightShadowed(text.c_str(), x, y, BackImage, colour);
    else
        font.DrawTextRight(text.c_str(), x, y, BackImage, colour);
}

// An unloaded font measures 0, in step with the drawing helpers, which then draw nothing.
int TextWidth(CFont& font, const std::string& text) {
    return font.IsLoaded() ? font.GetTextWidth(text.c_str()) : 0;
}

// The pen colour stays set on the shared image afterwards, so other code drawing with the pen must
// set its own.
void Line(int x1, int y1, int x2, int y2, uint16_t colour) {
    if (!BackImage) return;
    BackImage->penColor = colour;
    BackImage->DrawLine(x1, y1, x2, y2);
}

// The caller owns the new sprite. A count of 1 or less leaves the sprite's own frame count alone.
CSprite* Strip(const char* file, int frames) {
    auto* sprite = new CSprite(file);
    if (frames > 1) sprite->SetFrameCount(frames);
    return sprite;
}

int SetFrameClamped(CSprite& sprite, int value) {
    // A frame count of 0 is treated as 1, which keeps the upper bound from falling below 0. In a
    // strip of 49 frames, 60 gives 48 and -3 gives 0.
    const int frame = std::clamp(value, 0, std::max(sprite.frameCount, 1) - 1);
    sprite.SetFrame(frame);
    return frame;
}

void DrawAt(CSprite& sprite, int x, int y) {
    sprite.SetPosition(x, y);
    sprite.Draw(0);
}

void Park(CSprite& sprite) {
    sprite.SetPosition(-1000, -1000);
}

// Both tests must come before GetProvince: the province array has to exist and the id has to be
// valid.
CProvince* ProvinceOf(int id) {
    if (!g_ProvinceArray || !IsProvinceId(id)) return nullptr;
    return GetProvince(id);
}

CBuilding* BuildingOf(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    // The dynamic cast turns an object of another class into null instead of letting it be read as
    // a building.
    return dynamic_cast<CBuilding*>(CIdTable::FindById(id));
}

CPop* PopOf(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    return dynamic_cast<CPop*>(CIdTable::FindById(id));
}

int EconomicPolicy(const CCountry& country) {
    // The direct pointer is preferred; the lookup by id serves a country whose pointer is not set.
    const CParty* party = country.rulingPartyObject;
    if (!party) party = dynamic_cast<const CParty*>(FindObjectById(country.rulingParty));
    return party ? party->economicPolicy : -1;
}

std::string FormatGameDate(const CDate& date) {
    if (ScreenParts().formatDate) return ScreenParts().formatDate(date);
    // Day and month count from 0, so day 0, month 0 of 1836 is written "1.1.1836". This form is
    // used only while no formatDate function is installed.
    return FormatText("%d.%d.%d", date.day + 1, date.month + 1, date.year);
}

// ---- share tables
// --------------------------------------------------------------------------------

void SShareTable::Reset(int size) {
    // Each key equals its index here, which is what lets Add reach a record without searching.
    records.assign(static_cast<size_t>(size), SFloatRecord{0, 0.0f});
    for (int i = 0; i < size; ++i)
        records[static_cast<size_t>(i)].key = i;
    total = 0.0f;
}

// Leaves the total alone: the caller keeps it. Must not be called after Sort, when the record at
// index 3 may belong to key 7.
void SShareTable::Add(int key, float amount) {
    // The records are in key order until sorted.
    if (key < 0 || key >= static_cast<int>(records.size())) return;
    records[static_cast<size_t>(key)].value += amount;
}

void SShareTable::Sort() {
    SortRecordsByFloat(records);
}

// Adds to whatever the pie already holds, so the caller clears it first. It renders even when no
// record is above 0.
void SShareTable::FillPie(CPieChart& pie, uint16_t (*colour)(int)) const {
    for (const SFloatRecord& r : records)
        if (r.value > 0.0f) pie.Add(colour(r.key), r.value);
    pie.Render();
}

int SShareTable::NonEmpty() const {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [](const SFloatRecord& r) { return r.value > 0.0f; }));
}

void GatherNationalities(const CProvince* province, SShareTable& table, CPieChart& pie,
                         float floor) {
    pie.Clear();
    table.Reset(kCultureCount);
    if (province)
        for (const CPop* pop : province->pops) {
            // The same range that Add accepts, so the total counts only pops that have a record.
            if (!pop || pop->culture < 0 || pop->culture >= kCultureCount) continue;
            table.Add(pop->culture, pop->size);
            table.total += pop->size;
        }
    table.Sort();
    table.FillPie(pie, CultureColour);
    // Raised after the pie is filled, so it affects only the percentages: with a total of 40 and a
    // floor of 100, a share of 20 prints as 20.0%, not 50.0%.
    if (table.total < floor) table.total = floor;
}

// Expects a sorted table, since it takes the first six records above 0 as they come; unsorted,
// these need not be the largest.
int DrawShareLines(CInfoWindow& window, const SShareTable& table, int x, int y,
                   uint16_t (*colour)(int), std::string (*name)(int)) {
    int lines = 0;
    for (const SFloatRecord& r : table.records) {
        if (lines >= 6) break;
        // Written as a negated comparison so that a NaN is skipped as well.
        if (!(r.value > 0.0f)) continue;
        const int ly = y + 12 * lines;
        window.DrawColourSwatch(x + 100, ly + 1, colour(r.key));
        Left(FontProforma12, name(r.key), x + 110, ly, Black());
        Right(FontProforma12,
              FormatText("%.1f%%", static_cast<double>(r.value / table.total * 100.0f)), x + 228,
              ly, Black());
        ++lines;
    }
    return lines;
}

// ---- prices
// --------------------------------------------------------------------------------------

namespace {

// The icon of a price item (the sprites share their pictures through the
// image cache).
std::unique_ptr<CSprite> PriceIcon(PriceItemKind kind) {
    switch (kind) {
    case PriceItemKind::Goods:
        return std::unique_ptr<CSprite>(Strip("gfx\\interface\\small_resources.bmp", 49));
    case PriceItemKind::Cash:
        return std::make_unique<CSprite>("gfx\\interface\\cash.bmp");
    case PriceItemKind::Leadership:
        return std::make_unique<CSprite>("gfx\\interface\\leadership.bmp");
    case PriceItemKind::Manpower:
        return std::make_unique<CSprite>("gfx\\interface\\manpower.bmp");
    default:
        return nullptr;
    }
}

} // namespace

int DrawPrice(const CPrice& price, int x, int y, bool centred, const CCountry* compare) {
    PriceLayoutOptions options;
    options.centred = centred;
    // Declared outside the if because the options keep a pointer to it, which must stay valid
    // through the Layout call.
    CPrice holdings;
    if (compare) {
        holdings = CPrice::Holdings(*compare);
        options.compareWith = &holdings;
    }
    for (const PriceLayoutItem& item : price.Layout(x, y, options)) {
        std::unique_ptr<CSprite> icon = PriceIcon(item.kind);
        // A kind without a picture is passed over whole, its text included.
        if (!icon) continue;
        if (item.kind == PriceItemKind::Goods) SetFrameClamped(*icon, item.good);
        DrawAt(*icon, item.x, item.y);
        const uint16_t colour = CGfxAccess::PackColor(item.colour.r, item.colour.g, item.colour.b);
        if (item.textCentred)
            Centred(FontProforma12, item.text, item.textX, item.textY, colour);
        else
            Left(FontProforma12, item.text, item.textX, item.textY, colour);
    }
    return price.PanelWidth(false);
}

// The position and centring must be those given to DrawPrice, or the hit areas will not match the
// icons on screen.
std::string PriceTooltipAt(const CPrice& price, int mx, int my, int x, int y, bool centred) {
    return price.HitTest(mx, my, x, y, centred, false, false);
}

} // namespace windowkit

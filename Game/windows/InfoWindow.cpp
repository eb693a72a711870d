/*
 * Provides the common base of the information windows, plus helpers they share for titles,
 * ordinals and sorting. CInfoWindow owns a set of sprites that are moved, given a frame and drawn
 * again for each use, so its drawing methods leave no lasting layout behind. Arrow clicks go to
 * ShowNext and ShowPrevious, which derived windows override. InstallWindows hooks window creation
 * into ScreenParts and has to run before a window is asked for there. MergeEmptyUnits stands apart
 * from the drawing and tidies up units without divisions through callbacks.
 */
#include "windows/InfoWindow.h"

#include <algorithm>
#include <set>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Font.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "windows/CountryWindow.h"
#include "windows/DiplomacyWindow.h"
#include "windows/EconomyWindows.h"
#include "windows/PopListWindow.h"
#include "windows/ResearchWindow.h"
#include "windows/UnitWindow.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

const char* const kOrdinalKeys[10] = {"0TH", "1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH"};

// Indexed by window id, so the order is fixed: a key put in the wrong place retitles the windows
// after it. If kWindowCount grows without a new entry here, the extra slots are null pointers, not
// empty strings.
const char* const kTitleKeys[CPlayerCountry::kWindowCount] = {
    "",                       "SEAZONE_HEADER",        "DIPLOMACY_HEADER",      "LANDBATTLE_HEADER",
    "NAVALBATTLE_HEADER",     "PROVINCEDETAIL_HEADER", "COLONIZE_HEADER",       "PROVINCE_HEADER",
    "UNIT_HEADER",            "REORGANIZE_HEADER",     "REORGANIZETARGET_HEADER", "LEADERS_HEADER",
    "STATEOVERVIEW_HEADER",   "STATE_HEADER",          "STATEFACTORIES_HEADER", "POPOVERVIEW_HEADER",
    "FACTORY_HEADER",         "BUILDFACTORY_HEADER",   "TRADE_HEADER",          "PRODUCTION_HEADER",
    "CONVOYS_HEADER",         "PRODUCTIONSLIDERS_HEADER", "EXPEDITIONARY_HEADER", "RESEARCH_HEADER",
    "INDUSTRYTECH_HEADER",    "TECHINFO_HEADER",       "MILITARYOVERVIEW_HEADER", "ARMYDEPLOY_HEADER",
    "NAVYDEPLOY_HEADER",      "ARMYBUILD_HEADER",      "NAVYBUILD_HEADER",      "DEPLOYMENTLIST_HEADER",
    "COUNTRYOVERVIEW_HEADER", "BUDGET_HEADER",         "POLITICS_HEADER",       "POPULATION_HEADER",
    "DIVISION_HEADER",        "TECHSHARING_HEADER",    "RANKINGS_HEADER",       "POPLIST_HEADER",
    "POPINFO_HEADER",         "ALLIANCEOFFER_HEADER",  "COLONYSTOP_HEADER",     "NEGOTIATION_HEADER",
    "PEACEOFFER_HEADER",      "PARTIES_HEADER",        "POLITICALREFORMS_HEADER", "SOCIALREFORMS_HEADER",
    "VASSALS_HEADER",
};

} // namespace

const char* WindowTitleKey(int id) {
    return id >= 0 && id < CPlayerCountry::kWindowCount ? kTitleKeys[id] : "";
}

// Maps a value to one of 30 frames with 15 as the middle; positive values go down and negative
// ones up. So 1 gives frame 1, 0.5 gives 8 and -1 gives 29. Larger values are held at the ends, as
// with 2, which would be -13 and becomes 0.
int GaugeFrame(float value) {
    if (value == 0.0f) return 15;
    float f = 15.0f - 14.0f * value;
    if (f < 0.0f) f = 0.0f;
    if (f > 29.0f) f = 29.0f;
    return static_cast<int>(f);
}

const char* OrdinalSuffixKey(int n) {
    // The remainder of a negative number is negative in C++ and would index before the table.
    // FormatOrdinal still prints the number with its sign.
    if (n < 0) n = -n;
    // The last two digits are checked first because 11, 12 and 13 break the rule of the last
    // digit: 111 takes the key 1TH, while 21 takes 1ST.
    const int hundred = n % 100;
    if (hundred == 11) return "1TH";
    if (hundred == 12) return "2TH";
    if (hundred == 13) return "3TH";
    return kOrdinalKeys[n % 10];
}

std::string FormatOrdinal(int n) { return FormatText("%d%s", n, CTextDb::GetText(OrdinalSuffixKey(n))); }

void SortRecordsByFloat(std::vector<SFloatRecord>& records) {
    // Largest value first. The sort is stable, so records with equal values keep the order they
    // came in.
    std::stable_sort(records.begin(), records.end(),
                     [](const SFloatRecord& a, const SFloatRecord& b) { return a.value > b.value; });
}

// ---- CInfoWindow --------------------------------------------------------------------------------

CInfoWindow::CInfoWindow(CPlayerCountry* owner) : CPanelWindow(owner) {
    forward = new CButton("gfx\\interface\\forward.bmp", 0, '.');
    back = new CButton("gfx\\interface\\back.bmp", 0, ',');
    forward->solid = back->solid = true; // hit by the rectangle
    gauge = new CSprite("gfx\\interface\\direction_arrow.bmp");
    // Must match GaugeFrame, whose results run from 0 to 29.
    gauge->SetFrameCount(30);
    smallPopIcons = new CSprite("gfx\\interface\\pops_small.bmp");
    smallPopIcons->SetFrameCount(10);
    // No frame count is set on this one: DrawCounts draws the strip whole and divides its width by
    // ten to find the columns.
    popIcons = new CSprite("gfx\\interface\\pops.bmp");
    popCountFrame = new CBoxPanel(popIcons->GetFrameWidth() + 4, popIcons->GetHeight() + 16, nullptr);
    occupationFrame = new CBoxPanel(214, 32, nullptr);
    swatch = new CSprite("gfx\\interface\\color.bmp");
    // The swatch is painted into at run time, so it needs an image of its own; a shared one would
    // change the other sprites made from the same bitmap, the source below included.
    swatch->MakeImageUnique();
    // The source draws opaque: its key-coloured inside must overwrite the
    // last fill, or every swatch after the first keeps the first colour.
    swatchSource = new CSprite("gfx\\interface\\color.bmp");
    swatchSource->solid = true;
    if (swatchSource->GetImage()) swatchSource->GetImage()->hasKeyPixels = false;
    if (swatch->GetImage()) swatchSource->SetTargetSurface(swatch->GetImage());
    bar = new CSprite("gfx\\interface\\balk.bmp");
    symbols = new CSprite("gfx\\interface\\symbols.bmp");
    symbols->SetFrameCount(7);
}

CInfoWindow::~CInfoWindow() {
    delete forward;
    delete back;
    delete gauge;
    delete smallPopIcons;
    delete popIcons;
    delete popCountFrame;
    delete occupationFrame;
    // Goes before the swatch, because its target surface is the swatch's image.
    delete swatchSource;
    delete swatch;
    delete bar;
    delete symbols;
}

int CInfoWindow::HandleArrowButtons(CZUEvent* message) {
    // The back button gets the event only if forward did not answer it, and forward also wins when
    // the clicks are examined.
    int answer = forward->HandleEvent(message);
    if (!answer) answer = back->HandleEvent(message);
    if (forward->clicked)
        ShowNext();
    else if (back->clicked)
        ShowPrevious();
    return answer;
}

int CInfoWindow::DrawArrows(int, int y) {
    // The y here is the parameter, which hides the window's own, while x is the window's position
    // because the first parameter has no name.
    back->SetPosition(x + 11, y + 2);
    forward->SetPosition(x + 226, y + 2);
    back->Draw(0);
    forward->Draw(0);
    return 0;
}

void CInfoWindow::SetGaugeFrame(int px, int py, float value) {
    gauge->SetPosition(px, py);
    gauge->SetFrame(GaugeFrame(value));
    gauge->Draw(0);
}

void CInfoWindow::DrawPopIcon(int type, int px, int py) {
    if (type < 0 || type > 9) return;
    smallPopIcons->SetFrame(type);
    smallPopIcons->SetPosition(px, py);
    smallPopIcons->Draw(0);
}

namespace {

void DrawCounts(CInfoWindow& w, const int (&counts)[10], int px, int py, bool framed, bool stateVariant) {
    if (framed) {
        w.popCountFrame->SetPosition(px, py);
        w.popCountFrame->Draw(0);
    }
    w.popIcons->SetPosition(px + 2, py + 2);
    w.popIcons->Draw(0);
    const int width = w.popIcons->GetFrameWidth(), height = w.popIcons->GetHeight();
    // Without the font the icons still appear, just with no figures under them.
    if (!FontProforma12.IsLoaded()) return;
    for (int i = 0; i < 10; ++i) {
        // Centres each figure under its icon. With a strip 200 wide a column is 20, so type 3 is
        // centred at px + 10 + 2 + 60 = px + 72.
        const int cx = stateVariant ? px + (width / 10) / 2 + 2 + i * (width / 10)
                                    : px + width / 20 + 2 + i * (width / 10);
        FontProforma12.DrawTextCentred(FormatText("%d", counts[i]).c_str(), cx, py + height + 2, BackImage,
                                       CGfxAccess::PackColor(0, 0, 0));
    }
}

} // namespace

void CInfoWindow::DrawPopCounts(const CProvince& province, int px, int py, bool framed) {
    int counts[10] = {};
    // Counts pops, not people: a pop adds one whatever its size. The cast is there only to allow
    // the iteration.
    for (const CPop* pop : const_cast<CProvince&>(province).pops)
        if (pop && pop->type >= 0 && pop->type < 10) ++counts[pop->type];
    std::copy(std::begin(counts), std::end(counts), lastPopCounts);
    DrawCounts(*this, counts, px, py, framed, false);
}

void CInfoWindow::DrawStatePopCounts(const CState& state, int px, int py) {
    int counts[10] = {};
    for (CProvince* province : const_cast<CState&>(state))
        if (province)
            for (const CPop* pop : province->pops)
                if (pop && !pop->employer && pop->type >= 0 && pop->type < 10) ++counts[pop->type];
    std::copy(std::begin(counts), std::end(counts), lastPopCounts);
    DrawCounts(*this, counts, px, py, true, true);
}

void CInfoWindow::DrawColourSwatch(int px, int py, uint16_t colour) {
    if (!swatch->GetImage()) return;
    swatchSource->SetPosition(0, 0);
    swatchSource->Draw(0);
    // The fill starts from the pixel at (2, 2), which therefore has to lie inside the border of
    // the bitmap. The source is drawn first so that the fill meets the original inside and not the
    // previous colour.
    swatch->GetImage()->FloodFill(2, 2, colour);
    swatch->SetPosition(px, py);
    swatch->Draw(0);
}

bool CInfoWindow::DrawOccupation(int provinceId, int px, int py) {
    if (!g_ProvinceArray || !IsProvinceId(provinceId)) return false;
    CProvince* province = GetProvince(provinceId);
    // Nothing to show when the owner is also in control and no occupation has begun. The result
    // tells the caller whether the frame was drawn.
    if (province->owner == province->controller && province->occupied == 0.0f) return false;
    occupationFrame->SetPosition(px, py);
    occupationFrame->Draw(0);
    std::string text;
    CCountry* flagOf = nullptr;
    // Above zero, the occupation is still in progress and the flag is that of the country about to
    // take control. At zero with a different controller it is complete, and the province's owner
    // is named instead.
    if (province->occupied > 0.0f) {
        CUnit* besieger = nullptr;
        if (province->units)
            for (CUnit* unit : *province->units) {
                // Only units that stay put count as besiegers, so retreating ones and those with a
                // destination are passed over. When several qualify, the last in the list is used.
                if (!unit || unit->retreating || unit->GetDestination() != 0) continue;
                CCountry* owner = GetCountryByIndex(unit->OwnerIndex());
                if (owner && province->owner && owner->IsAtWarWith(province->owner->GetIndex())) besieger = unit;
            }
        if (besieger) flagOf = province->ChooseNewController(GetCountryByIndex(besieger->OwnerIndex()));
        if (!flagOf) return true;
        // The occupation is a fraction, so 0.4 is shown as 40.
        text = FormatText(CTextDb::GetText("UNDEROCCUPATION"), static_cast<double>(province->occupied * 100.0f));
    } else {
        flagOf = province->owner;
        text = FormatText(CTextDb::GetText("FULLOCCUPIED"), flagOf ? flagOf->GetName() : "");
    }
    if (flagOf) {
        CSprite flag(GetFlagBitmapName(flagOf->GetIndex()));
        flag.SetPosition(px + 180, py + 8);
        flag.Draw(0);
    }
    if (FontProformaB12.IsLoaded())
        FontProformaB12.DrawTextCentred(text.c_str(), GetFrameWidth() / 2 - 20, py + 8, BackImage,
                                        CGfxAccess::PackColor(255, 255, 255));
    return true;
}

// ---- merging empty units ------------------------------------------------------------------------

void MergeEmptyUnits(CCountry& country, int province, const MergeRequest& merge, const DisbandRequest& disband) {
    // The callbacks may lead back into this function. The set turns away a second run for the same
    // country while still allowing one for another country.
    static std::set<const CCountry*> running;
    if (running.count(&country)) return;
    running.insert(&country);
    // A copy: requests may change the country's list.
    std::vector<CUnit*> units;
    for (CUnit* u : country.units) units.push_back(u);
    for (CUnit* unit : units) {
        if (!unit || unit->deleted || unit->DivisionCount() != 0) continue;
        const CArmy* army = unit->AsArmy();
        // An army on board a carrier is located by the carrier's province, not its own.
        const int at = army && army->carrier ? army->carrier->province : unit->province;
        if (at != province) continue;
        CUnitList* place = unit->ContainingList();
        const CUnit* best = nullptr;
        if (place)
            for (CUnit* other : *place) {
                // A partner must be of the same kind, army with army or navy with navy, and must
                // have divisions itself, so two empty units are not merged with each other.
                if (!other || other == unit || other->IsArmy() != unit->IsArmy()) continue;
                if (other->DivisionCount() == 0) continue;
                // The largest partner wins, and the first one on a tie: with 3, 5 and 5 divisions
                // it is the first with 5.
                if (!best || other->DivisionCount() > best->DivisionCount()) best = other;
            }
        // Disbanding is only for units with no partner. If a partner exists but no merge callback
        // was given, the unit is left alone.
        if (best) {
            if (merge) merge(*best, *unit);
        } else if (disband) {
            disband(*unit);
        }
    }
    // Has to be reached on the way out. An early return added above would leave the country in the
    // set, and later calls for it would do nothing.
    running.erase(&country);
}

void MergeEmptyUnits(CCountry& country, int province) {
    MergeEmptyUnits(
        country, province,
        [&country](const CUnit& into, const CUnit& empty) { country.PostMergeRequest({&into, &empty}); },
        [&country](const CUnit& empty) { country.PostDisbandUnit(empty); });
}

void InstallWindows() {
    // The family makers are tried in turn, and one returning null passes the id on to the next. If
    // two were to accept the same id, the earlier one would get it. An id that none of them takes
    // still yields a plain CInfoWindow, so the result is not null.
    ScreenParts().makeWindow = [](int id, CPlayerCountry* owner) -> CPanelWindow* {
        if (id == 0) return new CInfoWindow(owner);
        if (CPanelWindow* window = MakeProvinceFamilyWindow(id, owner)) return window;
        if (CPanelWindow* window = MakePopWindow(id, owner)) return window;
        if (CPanelWindow* window = MakeEconomyWindow(id, owner)) return window;
        if (CPanelWindow* window = MakeMilitaryWindow(id, owner)) return window;
        if (CPanelWindow* window = MakeTechWindow(id, owner)) return window;
        if (CPanelWindow* window = MakeDiplomacyWindow(id, owner)) return window;
        if (CPanelWindow* window = MakeCountryFamilyWindow(id, owner)) return window;
        return new CInfoWindow(owner);
    };
    ScreenParts().setMoneyFigures = SetCountryWindowMoneyFigures;
}

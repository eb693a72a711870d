// The hover tooltip of the game screen: two texts rebuilt on every loop tick
// from what lies under the mouse (the instant text, shown at once, and the
// delayed text, added once the mouse has rested), and the box that shows
// them next to the cursor in the top-bar pass. Texts of the text database
// that carry values are filled through the checked formatter only.
#include "screen/HoverTooltip.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ListItem.h"
#include "gfx/MapSprite.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapModes.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/MiniMap.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Construction.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/State.h"

namespace {

// The slot of BUTTON_PAUSE in the button bar's name table, counted from 0. The two must change
// together, or the pause tooltip comes from another button.
constexpr int kPauseButton = 27;
// The box: the text's width plus the margins, at most 320 x 590; the mouse
// must rest more than 50 timer ticks before the delayed text shows.
constexpr int kTextMargin = 23;
constexpr int kMaxBoxWidth = 320;
constexpr int kMaxBoxHeight = 590;
constexpr int kRestTicks = 50;
constexpr int kEdgeMargin = 8;
constexpr int kCursorOffset = 32;

std::string Text(const char* key) {
    return CTextDb::GetText(key);
}
// Building a std::string from a null pointer is undefined, so texts that may be absent pass
// through here and come out empty.
std::string Copy(const char* text) {
    return text ? std::string(text) : std::string();
}
const char* NameOf(const CCountry* c) {
    return c ? c->GetName() : "";
}

// The top bar's icons in the order the screen keeps their sprites.
enum TopBarIcon {
    // The values index m_Icons, so TopBarTooltip answers with the wrong icon's text if the order
    // here and the order of the sprites part.
    kManpowerIcon,
    kLeadershipIcon,
    kResearchIcon,
    kPrestigeIcon,
    kCashIcon,
    kDiplomatsIcon
};

// One line per culture with divisions or with more than 0.9 raisable:
// most divisions first, then most raisable.
std::string CultureLines(const CCountry& country) {
    float raisable[kCultureTableSize];
    int raised[kCultureTableSize];
    country.RaisableUnitsByCulture(raisable);
    country.CountUnitsByCulture(raised);
    // Culture numbers are sorted instead of the two tables, so both counts can still be looked up
    // by culture. The stable sort keeps equal cultures in number order, which stops lines from
    // swapping places between ticks.
    int order[kCultureTableSize];
    std::iota(std::begin(order), std::end(order), 0);
    std::stable_sort(std::begin(order), std::end(order), [&](int a, int b) {
        if (raised[a] != raised[b]) return raised[a] > raised[b];
        return raisable[a] > raisable[b];
    });
    std::string out;
    // A culture with 0.95 raisable and no divisions is listed as "0/1", since the format rounds to
    // a whole number. One with 0.5 raisable and none raised is left out, but with two divisions it
    // reads "2/0" or "2/1" as the rounding falls.
    for (int c : order)
        if (raisable[c] > 0.9f || raised[c] > 0)
            out += FormatText("%s - %d/%.0f\n", Copy(CultureName(c)), raised[c], raisable[c]);
    return out;
}

} // namespace

// ---- the texts ----------------------------------------------------------------------------------

std::string CPlayerCountry::WarAlertText(const CCountry* a, const CCountry* b) const {
    // A null first country stands for this one. A null second country, or the same country twice,
    // gives an empty text, so callers can append the result without testing it.
    if (!a) a = this;
    if (!b || a == b) return {};
    const CRelationTable* relations = a->GetRelationTable();
    const CRelation* relation = relations ? relations->Get(b->GetIndex()) : nullptr;
    if (!relation || !relation->atWar) return {};
    return FormatText(Text("ALR_WAR"), NameOf(a), NameOf(b));
}

// Builds the figures for one province, starting with a line break because callers put it after
// other text. An own province gets the full list; any other gets culture and resource, plus the
// obstacles to colonizing when it is land without an owner. Only mode 11 changes the result.
std::string CPlayerCountry::ProvinceInfoText(CProvince& p, int mode) {
    std::string out = "\n";
    if (p.owner == this) {
        float militancy = 0.0f, consciousness = 0.0f;
        int count = 0, jobless = 0;
        for (const CPop* pop : p.pops) {
            if (!pop) continue;
            militancy += pop->militancy;
            consciousness += pop->consciousness;
            // This counts pops, not people: one large pop of a worker type without an employer
            // adds 1.
            if (pop->IsWorkerType() && !pop->employer) ++jobless;
            ++count;
        }
        // A province without pops has no averages to show: 0, not a
        // division by nothing.
        const float averageMilitancy = count ? militancy / static_cast<float>(count) : 0.0f;
        const float averageConsciousness = count ? consciousness / static_cast<float>(count) : 0.0f;
        // The population in thousands, its last three digits padded.
        const float people = 4.0f * p.TotalPopSize();
        // The two halves come from the same number. A total pop size of 25.125 gives people =
        // 100.5; times 100 that is 10050, whose remainder by 1000 is 50, and a tenth of 100.5 is
        // cut to 10. With the padding zero the text reads "10, 050 000".
        const int r = static_cast<int>(people * 100.0f) % 1000;
        const std::string population = FormatText("%d, %s%s%d 000", static_cast<int>(people * 0.1),
                                                  r < 100 ? "0" : "", r < 10 ? "0" : "", r);
        out += FormatText(Text("RINFO_CULTURE"), Copy(CultureName(p.DominantCulture())));
        out += FormatText(Text("RINFO_POP"), population);
        out += FormatText(Text("RINFO_AVMIL"), averageMilitancy);
        out += FormatText(Text("RINFO_AVCON"), averageConsciousness);
        // The revolt risk takes the place of the fort, railway, output, factory and unemployment
        // lines, because this branch returns before they are added.
        if (mode == 11) {
            // Reading the risk refreshes a claimed province's factor: the
            // tooltip leaves the province as it found it.
            const float kept = p.revoltFactor;
            out += FormatText(Text("RINFO_REVRISK"), p.RevoltRisk());
            p.revoltFactor = kept;
            return out;
        }
        // Level 0 adds no line. Texts are looked up for levels 1 to 6, so a level of 8 shows the
        // text of FORT_IRO6.
        if (const int fort = p.GetLandFortLevel(); fort > 0)
            out += Text(("FORT_IRO" + std::to_string(std::min(fort, 6))).c_str()) + "\n";
        // Clamping keeps the key within TRAIN_IRO0 to TRAIN_IRO5 whatever level the province
        // holds: -1 reads as 0 and 7 as 5.
        const std::string train = "TRAIN_IRO" + std::to_string(std::clamp(p.railroadLevel, 0, 5));
        out += FormatText("%s %.1f\\%% (%s)\n", Text("PROV_PE"), p.Efficiency() * 100.0f,
                          Text(train.c_str()));
        if (p.resourceBuilding)
            out += FormatText(Text("RINFO_PRODUCED"), p.resourceBuilding->lastOutput,
                              Copy(GoodsName(p.goods)));
        if (p.state) out += FormatText(Text("RINFO_FAC"), p.state->factories.GetCount());
        out += FormatText(Text("RINFO_UNEMPLOYED"), jobless);
        if (p.corruptionBuilding)
            out += "\n" + FormatText(Text("RINFO_CORRUPTION"),
                                     Copy(BuildingTypeName(p.corruptionBuilding->GetType())));
        return out;
    }
    out += FormatText(Text("RINFO_CULTURE"), Copy(CultureName(p.DominantCulture())));
    out += FormatText(Text("RINFO_RESOURCE"), Copy(GoodsName(p.goods)));
    if (!p.owner && p.IsLand()) {
        // The range check wants somewhere to put a distance; only its yes or no answer is used
        // here.
        float distance = 0.0f;
        if (!IsInColonialRange(distance, GetIndex(), p.GetNumber()))
            out += Text("NP_OUT_OF_RANGE_IRO");
        // The country's minimum is scaled by 100 before it is printed beside the province's
        // rating, so a minimum of 0.25 is shown as 25.
        if (!IsLifeRatingHighEnough(p.GetNumber()))
            out +=
                FormatText(Text("NP_TO_LOW_LIFE_RATING"), static_cast<double>(p.lifeSustainability),
                           static_cast<double>(minimumColonizationLifeRating * 100.0f));
    }
    return out;
}

// Fills the texts for the icon under the mouse. Nothing is cleared here: a point on the bar
// between icons leaves both texts as UpdateHoverTooltip emptied them.
void CPlayerCountry::TopBarTooltip(int x, int y) {
    int icon = -1;
    // The search ends at the first hit, so where two icons overlap the lower index wins. Missing
    // sprites are passed over.
    for (int i = 0; i < 6 && icon < 0; ++i)
        if (m_Icons[i] && m_Icons[i]->HitTest(x, y)) icon = i;
    switch (icon) {
    case kLeadershipIcon:
        instantTooltip = Text("LEADERSHIP_IRO");
        delayedTooltip = FormatText(Text("LEADERSHIP_DRO"), LeadershipFromOfficers() * 30.0f) +
                         FormatText(Text("LEADERSHIP_CAP"), leadershipCap);
        break;
    case kManpowerIcon:
        instantTooltip = Text("MANPOWER_IRO");
        // The gain is held per day and shown for thirty days: 0.5 a day appears as 15.
        delayedTooltip = FormatText(Text("MANPOWER_DRO"), GetDailyManpowerGain() * 30.0f) +
                         FormatText(Text("MANPOWER_CAP"), manpowerCap) +
                         Text("MANPOWER_INFO_DIVS") + CultureLines(*this);
        break;
    case kCashIcon: {
        instantTooltip = Text("CASH_IRO");
        // Without a ledger there are no figures for the previous day, so the icon keeps only its
        // instant text.
        if (!ledger) break;
        const CLedger& l = *ledger;
        // The sign goes into the format as a text of its own. Income 5 against expense 2 gives "+"
        // and 3; income 2 against expense 5 gives an empty sign and -3, which brings its own
        // minus.
        const float tariffBalance =
            l.previousDayIncome[INCOME_TARIFF] - l.previousDayExpense[EXPENSE_TARIFF];
        delayedTooltip =
            FormatText(Text("CASH_DRO"), l.previousDayIncomeTotal - l.previousDayExpenseTotal,
                       l.previousDayIncomeTotal, l.previousDayExpenseTotal,
                       -l.previousDayExpense[EXPENSE_IMPORT], l.previousDayIncome[INCOME_EXPORT],
                       tariffBalance > 0.0f ? "+" : "", tariffBalance);
        break;
    }
    case kResearchIcon:
        instantTooltip = Text("RESEARCH_IRO");
        delayedTooltip =
            FormatText(Text("RESEARCH_DRO"), ComputeResearchRate(research), research * 100.0f);
        break;
    case kPrestigeIcon:
        instantTooltip = Text("PRESTIGE_IRO");
        delayedTooltip = Text("PRESTIGE_DRO");
        break;
    case kDiplomatsIcon:
        instantTooltip = FormatText(Text("MONTHLY_DI"), DiplomaticPointsPerDay() * 360.0f);
        delayedTooltip = DiplomaticPointsTooltip();
        break;
    default:
        break;
    }
}

// Answers true when a popup's tooltip area is under the point, even if its text is empty, and that
// keeps the map's texts away. The loop does not stop at a hit, so among overlapping popups the
// last in the list supplies the text.
bool CPlayerCountry::RequestPopupTooltip(int x, int y) {
    if (!m_RequestPopups) return false;
    bool found = false;
    for (CGfxObject* popup : *m_RequestPopups) {
        // Popups are held as plain graphic objects. Those that do not implement CRollOverSource,
        // and null entries, come out of the cast as null and are skipped.
        const auto* source = dynamic_cast<const CRollOverSource*>(popup);
        if (source && source->HitTooltipArea(x, y)) {
            instantTooltip = source->GetRollOverText();
            found = true;
        }
    }
    return found;
}

// Turns a pick into texts. It reads pickedProvince and pickedUnit, which PickAt refreshes, so the
// pick has to be made before this runs; the caller does so by passing PickAt's result as the
// argument.
void CPlayerCountry::MapTooltip(int pick, int x, int y) {
    CProvince* p = FindProvince(pickedProvince);
    const int mode = MapModeState().mode;
    switch (pick) {
    case kPickNothing:
        instantTooltip = Text("BORDER");
        break;
    case kPickUnit:
    case kPickForeignUnit:
    case kPickUnitFlag:
    case kPickForeignUnitFlag:
        // The text comes from the unit list of the province the unit stands in, not from the unit
        // alone. With no unit, province or list, nothing is shown.
        if (const CProvince* at = pickedUnit ? FindProvince(pickedUnit->province) : nullptr;
            at && at->units)
            instantTooltip = at->units->TooltipText(this);
        break;
    case kPickOwnProvince:
    case kPickUnownedProvince:
    case kPickForeignProvince: {
        if (!p) break;
        // The project's sprite lies over the province, so it is tested first and its text replaces
        // the province's. This also holds in the map modes that show no province text.
        if (p->project && p->buildSprite && p->buildSprite->HitTest(x, y)) {
            instantTooltip =
                FormatText(Text("COGWHEEL_IRO"), p->GetName(), FormatScreenDate(p->project->due));
            break;
        }
        if (mode == 7 || mode == 9 || mode == 10) break;
        std::string ownership;
        // The ownership line needs a controller and stays empty without one. It has three forms:
        // owner and controller differ, this country holds its own province, or another country
        // holds its own, which adds that country's relation value.
        if (p->controller) {
            if (p->owner != p->controller) {
                ownership = FormatText(Text("ROWNCON"), NameOf(p->owner), NameOf(p->controller));
            } else if (p->owner == this) {
                ownership = FormatText(Text("ROWN"), GetName());
            } else {
                // In this branch the owner equals the controller, which was tested above, so the
                // owner cannot be null. A missing relation counts as 0.
                const CRelationTable* relations = p->owner->GetRelationTable();
                const CRelation* relation = relations ? relations->Get(GetIndex()) : nullptr;
                // Rounded to the nearest integer, halves to even.
                const int value = relation ? static_cast<int>(std::nearbyint(relation->value)) : 0;
                ownership = FormatText(Text("ROWN2"), NameOf(p->owner), value);
            }
        }
        if (mode == 0 || mode == 2 || mode == 3) {
            // In these modes a province that nobody controls gets no text at all, while the modes
            // of the next branch still give its name and figures.
            if (!p->controller) break;
            instantTooltip = std::string(p->GetName()) + "\n" + ownership +
                             WarAlertText(GetShownCountry(), p->controller);
            delayedTooltip = ProvinceInfoText(*p, 1);
        } else if (mode == 1 || mode == 4 || mode == 5 || mode == 6 || mode == 8 || mode == 11) {
            // The ownership line moves to the delayed text here, and the province figures are
            // appended to it. Without a controller the append starts from the empty text left by
            // UpdateHoverTooltip.
            if (p->controller) delayedTooltip = "\n" + ownership;
            instantTooltip = FormatText(Text("RINFO"), p->GetName());
            delayedTooltip += ProvinceInfoText(*p, mode == 11 ? 11 : 1);
        }
        break;
    }
    case kPickPort:
        if (p && (MapModeState().overlayMask & 0x80))
            instantTooltip = FormatText("%s %s", Text("RPPORT"), p->GetName());
        break;
    case kPickSea:
        if (p && (mode == 0 || mode == 1)) instantTooltip = p->GetName();
        break;
    case kPickConstruction: {
        if (!p) break;
        // The picked province's own constructions are asked first, then each neighbour's until one
        // answers, so a construction kept in the list of the province next door is found too. If
        // none answers, the null becomes an empty text.
        const char* text = ConstructionListGetHoverText(p->constructions, x, y);
        for (int k = 0; !text && k < p->GetAdjacencyCount(); ++k)
            if (const CProvince* q = FindProvince(p->GetAdjacency(k).neighbour))
                text = ConstructionListGetHoverText(q->constructions, x, y);
        instantTooltip = Copy(text);
        break;
    }
    default:
        break;
    }
}

// Rebuilds both texts from nothing. The tests run in order of priority and the first area that
// claims the point returns, so moving a block changes which text wins where areas overlap. The map
// comes last.
void CPlayerCountry::UpdateHoverTooltip() {
    int x = 0, y = 0;
    CInputAccess::GetMousePos(x, y);
    instantTooltip.clear();
    delayedTooltip.clear();
    const SScreenParts& parts = ScreenParts();
    CInterfaceRoot* root = GetInterfaceRoot();
    // This uses root without a test, so it may be called only after root was found to be non-null.
    auto rootTexts = [&] {
        instantTooltip = Copy(root->TooltipAt(x, y));
        delayedTooltip = Copy(root->DelayedTooltipAt(x, y));
    };
    auto buttonTexts = [&](const CInterfaceButton& button) {
        instantTooltip = button.TooltipText(false);
        delayedTooltip = button.TooltipText(true);
    };

    // An open book takes the whole screen: the function returns even when neither the root nor the
    // book has a text, so nothing beneath it shows through.
    if (AskScreenPart(parts.bookOpen)) {
        if (root && root->ClaimsPoint(x, y)) {
            rootTexts();
        } else {
            if (parts.bookInstantTooltip) instantTooltip = parts.bookInstantTooltip(x, y);
            if (parts.bookDelayedTooltip) delayedTooltip = parts.bookDelayedTooltip(x, y);
        }
        return;
    }
    // The pause button and the top bar are tested before the options menu, so they keep their
    // tooltips while that menu is open. Everything below the menu's test falls silent.
    if (CInterfaceButton* pause = m_Bar.GetButton(kPauseButton); pause && pause->HitTest(x, y)) {
        buttonTexts(*pause);
        return;
    }
    if (m_TopBar && m_TopBar->HitTest(x, y)) {
        TopBarTooltip(x, y);
        return;
    }
    if (AskScreenPart(parts.optionsMenuOpen)) return;
    if (root && root->ClaimsPoint(x, y)) {
        rootTexts();
        return;
    }
    if (IsOverAlertIcon(x, y)) {
        instantTooltip = AlertTooltip(x, y);
        return;
    }
    // ButtonAt only tells that a button is there; the loop finds which one. Buttons parked at
    // negative positions are skipped, and a hit on a button of another class ends the search
    // without a text.
    if (root && root->ButtonAt(x, y) >= 0) {
        for (CButton* b : root->Buttons())
            if (b->x >= 0 && b->y >= 0 && b->HitTest(x, y)) {
                if (const auto* button = dynamic_cast<const CInterfaceButton*>(b))
                    buttonTexts(*button);
                return;
            }
    }
    if (const CMiniMap* mini = GetMiniMap(); mini && !mini->IsEmpty() && mini->Contains(x, y)) {
        delayedTooltip = Text("MINIMAP_DRO");
        return;
    }
    // The return stands outside the window test, so the interface hides the map's texts even when
    // no window is open.
    if (IsOverInterface(x, y)) {
        if (CPanelWindow* window = GetWindow(m_CurrentWindow)) {
            instantTooltip = Copy(window->GetInstantTooltip(x, y));
            delayedTooltip = Copy(window->GetDelayedTooltip(x, y));
        }
        return;
    }
    if (RequestPopupTooltip(x, y)) return;
    // Only the map's texts read what lies under the point: the pick (which
    // also refreshes the picked unit and province) is made for them alone.
    MapTooltip(PickAt(x, y), x, y);
    // The texts changed nothing under the point: the pick above still
    // stands, and only the root's hover state is cleared.
    if (root) root->ClearHover();
}

// ---- the box ------------------------------------------------------------------------------------

void CPlayerCountry::ResizeTooltipFrame(int width, int height) {
    // Sizes are rounded down to a multiple of 8, plus 1, so widths 200 to 207 all give 201. The
    // frame is rebuilt only when the rounded size changes, which spares a new window for small
    // changes of text.
    const int w = width / 8 * 8 + 1, h = height / 8 * 8 + 1;
    if (m_TooltipFrame && w == m_TooltipFrameWidth && h == m_TooltipFrameHeight) return;
    m_TooltipFrame = std::make_unique<CWindow>();
    const WindowPos origin{0, 0};
    m_TooltipFrame->Init(&origin, w, h, 7);
    m_TooltipFrameWidth = w;
    m_TooltipFrameHeight = h;
}

void CPlayerCountry::DrawTooltipBox() {
    // Emptied before the early returns, so a tick that draws no box does not leave the last one's
    // rectangle behind.
    lastTooltipBox = {};
    if (!m_TooltipList) return;
    CScrollList& list = *m_TooltipList;
    list.DeleteAllItems();
    const bool rested = CurrentTimerTicks() - LastMouseMoveTick > kRestTicks;
    // A delayed text alone is not enough until the mouse has rested: at exactly 50 ticks the box
    // is still withheld, at 51 it appears.
    if (instantTooltip.empty() && (delayedTooltip.empty() || !rested)) return;
    if (!BackImage) return;

    auto widthOf = [](const std::string& text) {
        const int w = FontProforma12.IsLoaded() ? FontProforma12.GetTextWidth(text.c_str()) : 0;
        return std::min(w + kTextMargin, kMaxBoxWidth);
    };
    const uint16_t black = CGfxAccess::PackColor(0, 0, 0);
    int width = widthOf(instantTooltip);
    list.SetTargetSurface(BackImage);
    list.textColour = black;
    list.AddText(instantTooltip);
    if (!delayedTooltip.empty() && rested) {
        // The box takes the wider of the two texts, each already limited to 320. Texts of 100 and
        // 200 pixels give 123 and 223, so the box is 223 wide. The separator is drawn only when
        // there are texts on both sides of it.
        width = std::max(width, widthOf(delayedTooltip));
        if (!instantTooltip.empty()) {
            auto* line = new CSeparatorItem(width - kTextMargin, 4, black);
            line->target = BackImage;
            list.AddTail(line);
        }
        list.AddText(delayedTooltip);
    }
    // The content height is complete only once both texts and the separator are in the list, so
    // this has to follow them.
    const int height = std::min(list.GetContentHeight() + 14, kMaxBoxHeight);

    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    int x = mx + kCursorOffset, y = my + kCursorOffset;
    const int screenW = CGfxAccess::GetScreenWidth(), screenH = CGfxAccess::GetScreenHeight();
    // On a screen 1024 wide, a box of 320 with the mouse at 900 would start at 932 and end at
    // 1252. That is past 1016, so it moves back to 696.
    if (x + width > screenW - kEdgeMargin) x = screenW - width - kEdgeMargin;
    if (y + height > screenH - kEdgeMargin) y = screenH - height - kEdgeMargin;

    ResizeTooltipFrame(width, height);
    // The frame's picture is copied as it stands: the box leaves the row
    // spans alone, so the point under it stays a map point for the next
    // tick's pick even where the box reaches under the cursor at an edge.
    if (CImage* picture = m_TooltipFrame->GetImage()) picture->BlitAt(x & ~1, y, BackImage);
    // The list is drawn after the frame's picture, or the picture would cover the text. The offset
    // keeps the text off the frame's edge.
    list.SetPosition(x + 10, y + 5);
    list.Draw(0);
    // This records the size before ResizeTooltipFrame rounds it: a box 205 wide is kept as 205
    // although its frame is 201.
    lastTooltipBox = {x, y, width, height};
}

/*
 * Lets the player order new land or naval units, with one class serving both windows through a
 * navy flag. Opening sets default choices and fills five drop-down lists; after a message, the
 * selections are read back and the lists that depend on a changed choice are rebuilt. From the
 * choices come the unit price, the completion date and a preview division whose values are drawn.
 * OK posts one build order per unit and leaves the window. The lists exist only between opening
 * and closing, so message handling and drawing test for the type list first.
 */
#include "windows/UnitBuildWindow.h"

#include <algorithm>
#include <set>

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/DropDown.h"
#include "gfx/Font.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Culture.h"
#include "world/Development.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/UnitNames.h"

namespace {

constexpr int kSoldierPop = 6;
constexpr int kEnter = 13;
constexpr int kEscape = 14;
// Types up to 3 are land units and types from 4 are ships. The two limits must stay adjacent, or a
// type would show up in both windows or in neither.
constexpr int kFirstShipType = 4;
constexpr int kLastLandType = 3;

CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

// An extra the country has unlocked that fits the unit type.
bool IsExtraForUnitType(const CCountry& country, int extra, int type) {
    // Extra 0 stands for no extra and is refused here, since BuildExtraList adds it itself. The
    // range test must come before the table lookup.
    return extra > 0 && extra < kExtraTypeCount && country.allowedBrigades[extra] && CanAttachExtra(extra, type);
}

} // namespace

// Returns a newly allocated window that the caller takes over, or null for an id that is neither
// of the two.
CPanelWindow* MakeUnitBuildWindow(int id, CPlayerCountry* owner) {
    if (id == CUnitBuildWindow::kArmyId) return new CUnitBuildWindow(owner, false);
    if (id == CUnitBuildWindow::kNavyId) return new CUnitBuildWindow(owner, true);
    return nullptr;
}

// Counts the land divisions of a culture in the field, in reserve and still being built. With 3, 1
// and 2 of these the result is 6, and BuildCultureList holds that against what the culture can
// raise.
int CUnitBuildWindow::RaisedUnits(const CCountry& country, int c) {
    int raised = 0;
    for (const CUnit* u : country.units) {
        if (!u || u->IsNavy()) continue;
        for (const CDivision* d : u->divisions)
            if (d && d->culture == c) ++raised;
    }
    for (const CDivision* d : country.reserveDivisions)
        if (d && d->culture == c) ++raised;
    // Units in production count as well; otherwise a culture could be ordered past its limit
    // before the first unit is finished.
    for (const CDevelopment* r : country.developments)
        if (r && r->IsLandUnit() && r->culture == c) ++raised;
    return raised;
}

CUnitBuildWindow::CUnitBuildWindow(CPlayerCountry* owner, bool navy) : CInfoWindow(owner), m_Navy(navy) {
    m_Ok = std::make_unique<CTextButton>(CTextDb::GetText("OK"), &FontProformaB12, 76);
    m_Ok->hotKey = kEnter;
    m_Cancel = std::make_unique<CTextButton>(CTextDb::GetText("CANCEL"), &FontProformaB12, 0);
    m_Cancel->hotKey = kEscape;
    m_Plus = std::make_unique<CButton>("gfx\\interface\\button area\\btn_plus_small.bmp", 0, -1);
    m_Minus = std::make_unique<CButton>("gfx\\interface\\button area\\btn_minus_Small.bmp", 0, -1);
    m_Plus->momentary = m_Minus->momentary = true;
    m_UnitIcons = std::make_unique<CSprite>("gfx\\interface\\units.bmp");
    m_UnitIcons->SetFrameCount(kUnitTypeCount);
    m_ArmySymbol = std::make_unique<CSprite>("gfx\\interface\\armesymboler_few.bmp");
    m_NavySymbol = std::make_unique<CSprite>("gfx\\interface\\navysymbols_vertical.bmp");
    m_CostBox = std::make_unique<CBoxPanel>(214, 95, CTextDb::GetText("DEV_COST"));
    // Both previews are created whatever the flag says; Preview and Recompute pick the one that
    // fits.
    m_LandPreview = std::make_unique<CLandDivision>();
    m_NavalPreview = std::make_unique<CNavalDivision>();
    m_LandPreview->owner = m_NavalPreview->owner = owner;
}

CUnitBuildWindow::~CUnitBuildWindow() = default;

const CDivision& CUnitBuildWindow::Preview() const { return m_Navy ? *m_NavalPreview : *m_LandPreview; }

// The Build methods replace the whole list object, so pointers or references to an earlier list do
// not outlive a rebuild.
std::unique_ptr<CDropDown> CUnitBuildWindow::NewList() const {
    auto list = std::make_unique<CDropDown>(120, 200, 0);
    list->noSelectionText = CTextDb::GetText("NONE");
    list->SetListHeight(200);
    return list;
}

void CUnitBuildWindow::BuildTypeList() {
    m_Lists[kType] = NewList();
    if (!m_Owner) return;
    for (int i = 0; i < kUnitTypeCount; ++i) {
        const bool ours = m_Navy ? i >= kFirstShipType : i <= kLastLandType;
        // A unit type's technology flag is its permission.
        if (ours && m_Owner->IsUnitTypeAllowed(i)) m_Lists[kType]->AddItem(UnitTypeName(i), i, true);
    }
}

// Depends on unitType, so it has to run again whenever the type changes. "No extra" is offered
// first and is there even without an owner.
void CUnitBuildWindow::BuildExtraList() {
    m_Lists[kExtra] = NewList();
    m_Lists[kExtra]->AddItem(ExtraTypeName(0), 0, true);
    if (!m_Owner) return;
    for (int i = 1; i < kExtraTypeCount; ++i)
        if (IsExtraForUnitType(*m_Owner, i, unitType)) m_Lists[kExtra]->AddItem(ExtraTypeName(i), i, true);
}

void CUnitBuildWindow::BuildCultureList() {
    m_Lists[kCulture] = NewList();
    if (!m_Owner) return;
    CDropDown& list = *m_Lists[kCulture];
    if (m_Navy) {
        const int primary = m_Owner->GetPrimaryCulture();
        list.AddItem(CultureName(primary), primary, true);
        return;
    }
    // Holds the number of units each culture could support, which may be a fraction.
    float raisable[kCultureTableSize];
    m_Owner->RaisableUnitsByCulture(raisable);
    auto add = [&](int c) {
        if (c < 0 || c >= kCultureTableSize) return;
        // The comparison is strict: with 3 units raised, a limit of 3.5 still allows one more, but
        // a limit of 3.0 does not. A culture that is used up appears as a heading, so the player
        // still sees its name.
        if (raisable[c] > static_cast<float>(RaisedUnits(*m_Owner, c)))
            list.AddItem(CultureName(c), c, true);
        else
            list.AddHeading(CultureName(c));
    };
    // When the window is opened for a certain province, just the cultures of its soldiers are
    // offered. The set lets a culture with several soldier pops through once.
    if (m_Owner->buildProvince > 0) {
        const CProvince* p = FindProvince(m_Owner->buildProvince);
        std::set<int> seen;
        if (p)
            for (const CPop* pop : p->pops)
                if (pop && pop->type == kSoldierPop && seen.insert(pop->culture).second) add(pop->culture);
        return;
    }
    for (int c = 0; c < kCultureTableSize; ++c)
        if (raisable[c] > 0.0f) add(c);
}

// Quality follows from the other choices, so the list gets a single entry. A primitive country
// gives native troops anywhere; otherwise a home in a colony gives colonial troops for a culture
// the country accepts and native troops for others, and the rest is regular. Run it after home and
// culture are set.
void CUnitBuildWindow::BuildQualityList() {
    m_Lists[kQuality] = NewList();
    if (!m_Owner || home < 0) {
        m_Lists[kQuality]->AddItem(CTextDb::GetText("NONE"), -1, true);
        return;
    }
    int q = QUALITY_REGULAR;
    const CProvince* p = FindProvince(home);
    if (m_Owner->primitive) {
        q = QUALITY_NATIVE;
    } else if (p && p->state && p->state->IsColony()) {
        const bool accepted = m_Owner->cultures && m_Owner->cultures->Contains(culture);
        q = accepted ? QUALITY_COLONIAL : QUALITY_NATIVE;
    }
    m_Lists[kQuality]->AddItem(QualityName(q), q, true);
}

void CUnitBuildWindow::BuildHomeList() {
    m_Lists[kHome] = NewList();
    if (!m_Owner) return;
    CDropDown& list = *m_Lists[kHome];
    const int build = m_Owner->buildProvince;
    // The province the window was opened for goes in first, without the port or soldier test
    // below.
    if (const CProvince* p = build > 0 ? FindProvince(build) : nullptr) list.AddItem(p->GetName(), build, true);
    for (int id : m_Owner->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        bool fits = false;
        if (m_Navy) {
            fits = p->HasUsablePort();
        } else {
            // A land unit needs at least one soldier pop of the chosen culture in its home, which
            // is why a new culture means a new home list.
            for (const CPop* pop : p->pops)
                if (pop && pop->type == kSoldierPop && pop->culture == culture) {
                    fits = true;
                    break;
                }
        }
        if (fits) list.AddItem(p->GetName(), id, true);
    }
}

// The defaults come before the lists because the Build methods read unitType, home and culture.
// ApplySelections then takes over what the lists really have selected, which may differ from the
// defaults, and Recompute prices that.
int CUnitBuildWindow::OnOpen() {
    model = 0;
    extra = 0;
    unitType = m_Navy ? 5 : 0;
    home = m_Owner ? m_Owner->capital : -1;
    count = 1;
    culture = m_Owner ? m_Owner->GetPrimaryCulture() : -1;
    quality = m_Owner && m_Owner->primitive ? QUALITY_NATIVE : QUALITY_REGULAR;
    completion = CDate::FromDayCount(Today().DayCount() + 1);
    BuildTypeList();
    BuildExtraList();
    BuildCultureList();
    BuildQualityList();
    BuildHomeList();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText(m_Navy ? "DEVN_HEADER" : "DEVA_HEADER"));
    ApplySelections();
    Recompute();
    return 0;
}

void CUnitBuildWindow::OnClose() {
    for (auto& list : m_Lists) list.reset();
    // A value above 0 limits the culture list and leads the home list, so it is cleared to keep it
    // from affecting the next opening.
    if (m_Owner) m_Owner->buildProvince = 0;
}

// Reads the lists in order of dependence. A new type rebuilds the extras before the extra is read,
// a new home rebuilds the quality, and a new culture rebuilds the homes and then the quality.
// Quality is read last, when its list is final.
void CUnitBuildWindow::ApplySelections() {
    if (!m_Lists[kType]) return;
    const int type = m_Lists[kType]->GetSelectedValue();
    if (type != unitType) {
        unitType = type;
        BuildExtraList();
    }
    model = 0;
    // A negative value, as from a list without a selection, becomes 0 for no extra.
    extra = std::max(m_Lists[kExtra]->GetSelectedValue(), 0);
    const int newHome = m_Lists[kHome]->GetSelectedValue();
    if (newHome != home) {
        home = newHome;
        BuildQualityList();
    }
    const int newCulture = m_Lists[kCulture]->GetSelectedValue();
    if (newCulture != culture) {
        culture = newCulture;
        BuildHomeList();
        // The home read above may not be in the new list, so it is read again before the quality
        // is derived from it.
        home = m_Lists[kHome]->GetSelectedValue();
        BuildQualityList();
    }
    quality = m_Lists[kQuality]->GetSelectedValue();
}

// Adds up cost and build time for one unit from the type, the model and, with an extra, the
// extra's two records; a null record adds nothing. On day 1000, times of 60, 30 and 10 give day
// 1100. Without a type or an owner the earlier results stay.
void CUnitBuildWindow::Recompute() {
    if (unitType < 0 || !m_Owner) return;
    const CUnitTypeRecord* unitModel = Globals().GetUnitModel(unitType, model);
    const CUnitTypeRecord* typeRecord = m_Owner->GetDivisionTypeRecord(unitType);
    int days = 0;
    unitPrice.Clear();
    if (typeRecord) {
        days += typeRecord->buildtime;
        unitPrice.Add(typeRecord->cost);
    }
    if (unitModel) {
        days += unitModel->buildtime;
        unitPrice.Add(unitModel->cost);
    }
    if (extra > 0) {
        if (const CUnitTypeRecord* item = m_Owner->GetItemTypeRecord(extra)) {
            days += item->buildtime;
            unitPrice.Add(item->cost);
        }
        if (const CUnitTypeRecord* chosen = m_Owner->GetChosenItem(extra)) {
            days += chosen->buildtime;
            unitPrice.Add(chosen->cost);
        }
    }
    const CDate today = Today();
    // The sum is made in a wider type and then clamped, so that long build times cannot overflow
    // the day count.
    completion = CDate::FromDayCount(CDate::ClampedDays(static_cast<long long>(today.DayCount()) + days));
    // Completion is at least tomorrow, even when the build times add up to 0.
    if (!completion.IsAfter(today)) completion = CDate::FromDayCount(today.DayCount() + 1);
    if (unitModel) (m_Navy ? *m_NavalPreview : *m_LandPreview).SetType(*unitModel, extra);
}

// unitPrice stays the price of one unit; the count enters here, so Recompute need not run when the
// count changes.
CPrice CUnitBuildWindow::TotalPrice() const { return unitPrice.ScaledCopy(static_cast<float>(count)); }

void CUnitBuildWindow::UpdateButtons() {
    // Buttons are enabled first and then disabled by rule, so a state from an earlier call cannot
    // linger. OK needs an owner, a type, a culture from 1 up and enough means for the whole count.
    m_Ok->Enable();
    if (!m_Owner || !TotalPrice().IsAffordable(*m_Owner, false) || culture < 1 || unitType < 0) DisableButton(*m_Ok);
    m_Plus->Enable();
    m_Minus->Enable();
    if (count < 2) DisableButton(*m_Minus);
    if (count > kMaxCount - 1) DisableButton(*m_Plus);
    m_Ok->SetPosition(x + 158 - m_Ok->GetFrameWidth() / 2, y + 559);
    m_Cancel->SetPosition(x + 66 - m_Cancel->GetFrameWidth() / 2, y + 559);
    m_Plus->SetPosition(x + 162, y + 174);
    m_Minus->SetPosition(x + 162, y + 186);
    // The rows are 26 apart, matching the labels that Draw places at 34 + 26 * i; change both
    // together.
    const int listY[kListCount] = {34, 60, 86, 112, 138};
    const int order[kListCount] = {kType, kExtra, kCulture, kQuality, kHome};
    for (int i = 0; i < kListCount; ++i)
        if (m_Lists[order[i]]) m_Lists[order[i]]->SetPosition(x + 104, y + listY[i]);
}

int CUnitBuildWindow::HandleEvent(CZUEvent* message) {
    if (!m_Lists[kType]) return CInfoWindow::HandleEvent(message);
    // Price and buttons are refreshed before the message is handled, so a click on OK is judged by
    // the current choices.
    Recompute();
    UpdateButtons();
    int answer = m_Plus->HandleEvent(message);
    if (m_Plus->fired && !m_Plus->disabled) count = std::min(count + 1, kMaxCount);
    if (answer == kEventNotTaken) {
        answer = m_Minus->HandleEvent(message);
        if (m_Minus->fired && !m_Minus->disabled) count = std::max(count - 1, 1);
    }
    if (answer == kEventNotTaken) {
        answer = m_Ok->HandleEvent(message);
        if (m_Ok->clicked && !m_Ok->disabled && m_Owner) {
            // Each unit is posted separately, with its own id and name but the same completion
            // date.
            for (int i = 0; i < count; ++i) {
                const std::string name = MakeDivisionName(*m_Owner, unitType, quality);
                m_Owner->PostBuildUnit(NewObjectId(), unitType, extra, home, completion, name.c_str(), model, culture,
                                       quality);
            }
            // Going back can close the window, and OnClose releases the lists used further down,
            // so the method returns at once.
            m_Owner->WindowBack();
            return answer;
        }
        if (answer != kEventNotTaken) return answer;
    }
    if (answer == kEventNotTaken) {
        answer = m_Cancel->HandleEvent(message);
        if (m_Cancel->clicked && m_Owner) {
            m_Owner->WindowBack();
            return answer;
        }
    }
    const int order[kListCount] = {kType, kExtra, kQuality, kCulture, kHome};
    for (int i = 0; i < kListCount && answer == kEventNotTaken; ++i)
        if (m_Lists[order[i]]) answer = m_Lists[order[i]]->HandleEvent(message);
    // Runs whether or not a list took the message. Price and date catch up at the next message or
    // draw.
    if (m_Lists[kType]) ApplySelections();
    if (answer == kEventNotTaken) return CInfoWindow::HandleEvent(message);
    return answer;
}

int CUnitBuildWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Lists[kType]) return 0;
    // Repeated here because choices, date and the owner's means can change after the last message
    // was handled.
    Recompute();
    UpdateButtons();
    using namespace windowkit;
    m_Ok->Draw(pass);
    m_Cancel->Draw(pass);
    const char* labels[kListCount] = {"DEV_TYPE", "DEV_EXTR", "DEV_CULT", "DEV_QUAL", "DEV_HOME"};
    for (int i = 0; i < kListCount; ++i) Right(FontProforma12, Text(labels[i]), x + 94, y + 34 + 26 * i, Black());
    if (unitType >= 0) {
        m_UnitIcons->SetFrame(std::min(unitType, kUnitTypeCount - 1));
        DrawAt(*m_UnitIcons, x + 104, y + 166);
    }
    m_Plus->Draw(pass);
    m_Minus->Draw(pass);
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextShadowed(FormatText("x%d", count).c_str(), x + 178, y + 174, BackImage, White());
    Line(x + 16, y + 216, x + 230, y + 216, Label());
    const CDivision& d = Preview();
    DrawAt(m_Navy ? *m_NavySymbol : *m_ArmySymbol, x + 30, y + 252);
    const int right = x + GetFrameWidth() - 32;
    // Writes one line of the preview: the label on the left and the value right-aligned, with row
    // as the offset from the window's top.
    auto stat = [&](const char* key, const std::string& value, int row) {
        Left(FontProforma12, Text(key), x + 54, y + row, Black());
        Right(FontProforma12, value, right, y + row, White());
    };
    auto f0 = [](float v) { return FormatText("%.f", static_cast<double>(v)); };
    const std::string supply = FormatText("%.1f$", static_cast<double>(d.supplyConsumption));
    // Land lines are 15 apart. Naval lines are 13 apart, with one line left free at 332 and
    // another at 371.
    if (!m_Navy) {
        stat("BINFO_STRENGTH", f0(d.strength), 252);
        stat("BINFO_ORG", f0(d.EffectiveOrganisation()), 267);
        stat("BINFO_ELAN", f0(d.elan), 282);
        stat("BINFO_REL", f0(d.reliability + d.GetLeaderReliability()), 297);
        stat("BINFO_FA", f0(d.GetFireAttack()), 312);
        stat("BINFO_SA", f0(d.GetShockAttack()), 327);
        stat("BINFO_DD", f0(d.defense + d.GetLeaderDefense()), 342);
        stat("BINFO_MS", f0(d.speed), 357);
        stat("BINFO_SU", supply, 372);
    } else {
        stat("BINFO_STRENGTH", f0(d.strength), 254);
        stat("BINFO_ORG", f0(d.EffectiveOrganisation()), 267);
        stat("BINFO_GA", f0(d.gunAttack + d.GetLeaderGunAttack()), 280);
        stat("BINFO_TA", f0(d.torpedoAttack + d.GetLeaderTorpedoAttack()), 293);
        stat("BINFO_SHOR", f0(d.shoreBombardment), 306);
        stat("BINFO_SD", f0(d.defense + d.GetLeaderDefense()), 319);
        stat("BINFO_MS", f0(d.speed), 345);
        stat("BINFO_SU", supply, 358);
        stat("BINFO_RANGE", f0(d.range), 384);
        stat("BINFO_SDC", f0(d.detection), 397);
        stat("BINFO_VIS", f0(d.visibility), 410);
    }
    m_CostBox->SetPosition(x + 16, y + 432);
    m_CostBox->Draw(pass);
    // The position is kept for GetInstantTooltip, which must test the mouse against the same place
    // where the price was drawn.
    m_CostX = x + 24;
    m_CostY = y + 450;
    DrawPrice(TotalPrice(), m_CostX, m_CostY, false, nullptr);
    // Drawn from the bottom row up, so that an opened list, 200 high over rows 26 apart, covers
    // the lists below it.
    const int order[kListCount] = {kHome, kQuality, kCulture, kExtra, kType};
    for (int i : order)
        if (m_Lists[i]) m_Lists[i]->Draw(pass);
    return 0;
}

// Finds the part of the price under the mouse; an empty name means there is none there, and null
// then gives no tooltip.
const char* CUnitBuildWindow::GetInstantTooltip(int px, int py) {
    const std::string name = windowkit::PriceTooltipAt(TotalPrice(), px, py, m_CostX, m_CostY, false);
    return name.empty() ? nullptr : econwin::Tooltip(name);
}

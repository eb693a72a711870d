/*
 * Shows the country's armies and fleets as clickable rows, with buttons below for recruiting,
 * leaders, reserves and mobilisation. Rows keep unit ids and resolve them at each use, and the
 * window rebuilds them when they no longer match the country's units. Both event handling and
 * drawing first refresh the enabled state and the positions of the buttons, since hit tests,
 * tooltips and pictures depend on them. An event goes to the rows first and then to the buttons
 * until one takes it; the click flags are read afterwards to post requests or open another window.
 * The sign of the country's mobilisation value decides which of the mobilise and demobilise
 * buttons is in play.
 */
#include "windows/MilitaryOverviewWindow.h"

#include <algorithm>
#include <iterator>

#include "core/FormatText.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Party.h"
#include "world/PopSupport.h"
#include "world/Price.h"
#include "world/Province.h"

// The handler is optional: with one, the row leaves clicks to it; without one, a click selects the
// unit and opens its overview.
CMilitaryUnitRow::CMilitaryUnitRow(CPanelWindow* window, const CObjectId& u, Handler handler)
    : unit(u), m_Window(window), m_Handler(std::move(handler)) {
    symbol = std::make_unique<CSprite>("gfx\\interface\\navy_army.bmp");
    symbol->SetFrameCount(2);
    background = std::make_unique<CDrawnButton>(198, 29, nullptr);
}

CMilitaryUnitRow::~CMilitaryUnitRow() = default;

CUnit* CMilitaryUnitRow::GetUnit() const { return milwin::UnitOf(unit); }

int CMilitaryUnitRow::GetHeight() const { return background->GetHeight() + 2; }

int CMilitaryUnitRow::HandleEvent(CZUEvent* message) {
    if (!GetUnit()) return kEventNotTaken;
    background->SetPosition(x, y);
    const int answer = background->HandleEvent(message);
    // The handler replaces the whole default action, and its answer becomes the row's. It is
    // called for each event while the unit exists, not just for clicks, so it has to test the
    // click itself.
    if (m_Handler) return m_Handler(*this, message, answer);
    CPlayerCountry* player = m_Window ? m_Window->GetOwner() : nullptr;
    // Looked up again because the button has handled the event since the first check.
    CUnit* shown = GetUnit();
    if (!background->clicked || !player || !shown) return answer;
    player->SelectUnit(shown);
    // An army aboard a fleet is where the fleet is.
    int province = shown->province;
    if (shown->IsArmy())
        if (const CNavy* carrier = static_cast<const CArmy*>(shown)->carrier) province = carrier->province;
    // An unknown province only skips the scrolling; the unit is still selected and shown.
    if (const CProvince* p = FindProvince(province)) ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
    player->OpenMilitaryOverview(false);
    return answer;
}

int CMilitaryUnitRow::Draw(int pass) {
    // Cleared before the check, so a row whose unit has gone keeps no old place text.
    shownPlace.clear();
    const CUnit* shown = GetUnit();
    if (!shown) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    symbol->SetFrame(shown->IsArmy() ? 1 : 0);
    symbol->SetPosition(x + 6, y + 5);
    symbol->Draw(pass);
    // White marks a unit with a leader, light grey one without.
    const uint16_t nameColour =
        shown->assignedLeader ? windowkit::White() : CGfxAccess::PackColor(220, 220, 220);
    if (FontProformaB12.IsLoaded()) {
        // The name starts at x + 30 and may be 164 pixels wide, so it ends by x + 194, inside the
        // row's 198.
        const std::string name = CTextItem::CutToWidth(&FontProformaB12, shown->GetName(), 194 - 30);
        FontProformaB12.DrawText(name.c_str(), x + 30, y, BackImage, nameColour);
    }
    windowkit::Left(FontProforma12, FormatText("%d", shown->DivisionCount()), x + 178, y + 13, windowkit::White());
    const CProvince* here = FindProvince(shown->province);
    const CProvince* to = FindProvince(shown->GetDestination());
    const char* hereName = here ? here->GetName() : "";
    // A unit at rest, or one whose destination is not found, shows "(Paris)"; a moving one shows
    // "(Paris - Lyon)". An unknown current province leaves its name empty.
    if (shown->path.IsEmpty() || !to)
        shownPlace = FormatText("(%s)", hereName);
    else
        shownPlace = FormatText("(%s - %s)", hereName, to->GetName());
    windowkit::Left(FontProforma12, shownPlace, x + 30, y + 13, windowkit::Black());
    return 0;
}

// ---- CMilitaryWindow -------------------------------------------------------------------------

namespace {

// Left and top edges count, right and bottom do not. A button parked at -1000 by Layout is
// therefore never under the cursor.
bool Over(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

int TodayCount() {
    const CDate* now = HookCurrentDate();
    // Day 0 stands in when there is no current date, so callers need no null check.
    return now ? now->DayCount() : 0;
}

// The reserve-limit text of the ruling party's military policy; null
// without one.
const char* PolicyLimitKey(const CCountry& country) {
    const CParty* party = popsupport::RulingParty(country);
    if (!party) return nullptr;
    // Any other policy answers null, and IncreaseTooltip then goes on to the next reason.
    switch (party->warPolicy) {
    case 14: return "IWIMOB_WP_JINGOISM_";
    case 15: return "IWIMOB_WP_PRO_MILITARY_";
    case 16: return "IWIMOB_WP_ANTI_MILITARY_";
    case 17: return "IWIMOB_WP_PACIFISM_";
    default: return nullptr;
    }
}

void EnableIf(CButton& button, bool enabled) {
    // Enabling first lets one call set either state, whatever the button was before.
    button.Enable();
    if (!enabled) DisableButton(button);
}

} // namespace

CMilitaryWindow::CMilitaryWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    using windowkit::Text;
    m_Rows = std::make_unique<CScrollList>(204, 332, 0, 0);
    const std::string leaders = Text("IWBUILD_LEADERSB"), reserves = Text("IWBUILD_RESERVESB"),
                      recruit = Text("IWBUILD_RECRUIT");
    // Falls back to 244 when the window picture gives no usable width. The recruitment button is
    // 32 narrower, so the test also keeps its width positive: 244 gives 212.
    const int width = GetFrameWidth() > 32 ? GetFrameWidth() : 244;
    m_Leaders = std::make_unique<CDrawnButton>(60, 100, &leaders);
    m_Reserves = std::make_unique<CDrawnButton>(144, 100, &reserves);
    m_Recruitment = std::make_unique<CDrawnButton>(width - 32, 100, &recruit);
    m_Mobilise = std::make_unique<CTextButton>(Text("IWBUILD_MOBILIZE"), &FontProforma12, 140);
    m_Demobilise = std::make_unique<CTextButton>(Text("IWBUILD_DMOBILIZE"), &FontProforma12, 140);
    m_Increase = std::make_unique<CTextButton>(Text("IWBUILD_INCREASEM"), &FontProforma12, 140);
    m_Decrease = std::make_unique<CTextButton>(Text("IWBUILD_DECREASEM"), &FontProforma12, 140);
    m_BuildArmy = std::make_unique<CTextButton>(Text("IWBUILD_ARMY"), &FontProforma12, 200);
    m_BuildNavy = std::make_unique<CTextButton>(Text("IWBUILD_NAVY"), &FontProforma12, 200);
    m_LeaderPicture = std::make_unique<CSprite>("gfx\\interface\\generals.bmp");
    m_ArmySymbol = std::make_unique<CSprite>("gfx\\interface\\navy_army.bmp");
    m_ArmySymbol->SetFrameCount(2);
    m_ArmySymbol->SetFrame(1);
    // The same picture is loaded twice because each sprite holds one frame: frame 1 is the army,
    // frame 0 the fleet.
    m_NavySymbol = std::make_unique<CSprite>("gfx\\interface\\navy_army.bmp");
    m_NavySymbol->SetFrameCount(2);
    m_NavySymbol->SetFrame(0);
}

CMilitaryWindow::~CMilitaryWindow() {
    // RefreshList makes the rows with new, so the list is emptied before it is destroyed.
    if (m_Rows) m_Rows->DeleteAllItems();
}

int CMilitaryWindow::OnOpen() {
    RefreshList();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("MILITARYOVERVIEW"));
    return 0;
}

// Builds all rows anew in the order of the country's units and returns to the top, so the scroll
// position is lost at each rebuild.
void CMilitaryWindow::RefreshList() {
    m_Rows->DeleteAllItems();
    if (m_Owner)
        for (CUnit* u : m_Owner->units) {
            if (!u) continue;
            auto* row = new CMilitaryUnitRow(this, u->GetId());
            row->target = BackImage;
            m_Rows->AddTail(row);
        }
    m_Rows->SetPosition(x + 16, y + 36);
    m_Rows->ScrollToTop();
}

bool CMilitaryWindow::RowsOutOfDate() const {
    if (!m_Owner) return false;
    // A different count shows units gained or lost. When one went and another came, the count is
    // equal, and the row whose id no longer resolves gives it away.
    if (m_Rows->GetCount() != m_Owner->units.GetCount()) return true;
    for (CListItem* item : *m_Rows)
        if (!static_cast<CMilitaryUnitRow*>(item)->GetUnit()) return true;
    return false;
}

// Called before both events and drawing, so the buttons follow the country's state without being
// told of changes. IncreaseTooltip also relies on the result.
void CMilitaryWindow::UpdateButtons() {
    const CCountry* c = m_Owner;
    if (!c) return;
    EnableIf(*m_BuildArmy, true);
    // A fleet needs at least one home port; an army has no such condition.
    EnableIf(*m_BuildNavy, c->homePorts >= 1);
    EnableIf(*m_Recruitment, !c->developments.IsEmpty());
    EnableIf(*m_Reserves, !c->reserveDivisions.IsEmpty());
    EnableIf(*m_Leaders, true);
    // Mobilising and decreasing share one condition: both need reserves to exist.
    EnableIf(*m_Mobilise, c->HasReserves());
    EnableIf(*m_Demobilise, c->IsDemobilisedAtPeace());
    EnableIf(*m_Increase, c->CanAddReserve());
    EnableIf(*m_Decrease, c->HasReserves());
}

void CMilitaryWindow::Layout() {
    const int width = GetFrameWidth();
    m_Rows->SetPosition(x + 16, y + 36);
    m_Recruitment->SetPosition(x + 16, y + 390);
    // Centred by halving what the button leaves free: a 200 wide button in a 244 wide window
    // starts 22 from the edge.
    m_BuildArmy->SetPosition(x + (width - m_BuildArmy->GetFrameWidth()) / 2, y + 436);
    m_BuildNavy->SetPosition(x + (width - m_BuildNavy->GetFrameWidth()) / 2, y + 457);
    m_ArmySymbol->SetPosition(x + 26, y + 406);
    m_NavySymbol->SetPosition(x + 128, y + 406);
    m_Leaders->SetPosition(x + 16, y + 500);
    m_LeaderPicture->SetPosition(x + 24, y + 522);
    m_Reserves->SetPosition(x + 86, y + 500);
    // Centred on the reserves button.
    const int centre = m_Reserves->x + m_Reserves->GetFrameWidth() / 2;
    // A negative value brings up the demobilise button; zero or more brings up mobilise.
    // HandleEvent and Draw choose by the same sign, and the three must agree.
    const bool mobilised = m_Owner && m_Owner->mobilization < 0;
    CTextButton& shown = mobilised ? *m_Demobilise : *m_Mobilise;
    CTextButton& parked = mobilised ? *m_Mobilise : *m_Demobilise;
    shown.SetPosition(centre - shown.GetFrameWidth() / 2, y + 538);
    // The button not in play goes far off the window, so neither a click nor a tooltip can reach
    // it.
    parked.SetPosition(-1000, -1000);
    m_Increase->SetPosition(centre - m_Increase->GetFrameWidth() / 2, y + 558);
    m_Decrease->SetPosition(centre - m_Decrease->GetFrameWidth() / 2, y + 578);
}

int CMilitaryWindow::HandleEvent(CZUEvent* message) {
    // Rows are refreshed before the event is passed on, so a click lands on a row that matches the
    // current units.
    if (RowsOutOfDate()) RefreshList();
    UpdateButtons();
    Layout();
    // Holds both mobilisation buttons, unlike the routed list below, so that a flag left on the
    // parked one is cleared too.
    CButton* const buttons[] = {m_Mobilise.get(),  m_Demobilise.get(), m_Increase.get(),
                                m_Decrease.get(),  m_BuildArmy.get(),  m_BuildNavy.get(),
                                m_Reserves.get(),  m_Recruitment.get(), m_Leaders.get()};
    // Only a button offered this event acts on it.
    for (CButton* b : buttons) b->clicked = false;
    int answer = m_Rows->HandleEvent(message);
    // A row's click may have shown another window.
    if (!m_Owner || m_Owner->GetWindow(m_Owner->GetCurrentWindowId()) != this) return answer;
    CButton* const routed[] = {m_Owner->mobilization < 0 ? m_Demobilise.get() : m_Mobilise.get(),
                               m_Increase.get(),  m_Decrease.get(), m_BuildArmy.get(), m_BuildNavy.get(),
                               m_Reserves.get(),  m_Recruitment.get(), m_Leaders.get()};
    // The first button to take the event ends the routing, since the others are offered it only
    // while the answer is still not taken.
    for (CButton* b : routed)
        if (answer == kEventNotTaken) answer = b->HandleEvent(message);
    CPlayerCountry* player = m_Owner;
    // Paired by index with the windows in opens, so the two arrays must keep the same order: entry
    // 2 is the reserves button and the reserve window.
    const bool acts[] = {!m_BuildArmy->disabled && m_BuildArmy->clicked, !m_BuildNavy->disabled && m_BuildNavy->clicked,
                         !m_Reserves->disabled && m_Reserves->clicked,
                         !m_Recruitment->disabled && m_Recruitment->clicked,
                         !m_Leaders->disabled && m_Leaders->clicked};
    const int opens[] = {kArmyBuildWindow, kNavyBuildWindow, kReserveWindow, kRecruitmentWindow, kLeadersWindow};
    // These four only post requests and leave the window open, unlike the entries in acts.
    if (!m_Mobilise->disabled && m_Mobilise->clicked) player->PostMobilise();
    if (!m_Demobilise->disabled && m_Demobilise->clicked) player->PostDemobilise();
    if (!m_Increase->disabled && m_Increase->clicked) player->PostIncreaseMilitarySize();
    if (!m_Decrease->disabled && m_Decrease->clicked) player->PostDecreaseMilitarySize();
    for (size_t i = 0; i < std::size(acts); ++i)
        if (acts[i]) {
            player->OpenWindow(opens[i], false);
            // One event opens one window at most; the first match in the order of acts wins.
            break;
        }
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CMilitaryWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    using namespace windowkit;
    const CCountry* c = m_Owner;
    UpdateButtons();
    Layout();
    Left(FontProforma12, Text("MIL_ARMYNAVY"), x + 16, y + 18, Label());
    Left(FontProforma12, "#", x + 192, y + 18, Label());
    Line(x + 16, y + 30, x + 230, y + 30, Label());
    m_Rows->Draw(pass);
    Line(x + 16, y + 388, x + 230, y + 388, Label());
    m_Recruitment->Draw(pass);
    m_BuildArmy->Draw(pass);
    m_BuildNavy->Draw(pass);
    int land = 0, naval = 0;
    if (c)
        for (const CDevelopment* d : c->developments)
            if (d) ++(d->IsLandUnit() ? land : naval);
    m_ArmySymbol->Draw(pass);
    m_NavySymbol->Draw(pass);
    Left(FontProforma12, FormatText("%d", land), x + 51, y + 410, Black());
    Left(FontProforma12, FormatText("%d", naval), x + 153, y + 410, Black());
    m_Leaders->Draw(pass);
    m_LeaderPicture->Draw(pass);
    Centred(FontProforma12, FormatText("%d", c ? c->leaders.GetCount() : 0), x + 46, y + 567, White());
    m_Reserves->Draw(pass);
    Left(FontProforma12, FormatText(Text("IWBUILD_RESERVES"), c ? c->reserveDivisions.GetCount() : 0), x + 98,
         y + 511, Black());
    const int r = c ? c->mobilization : 0;
    // The sign picks the wording and the number is shown without it: -4 uses the first text with
    // 4, while 4 uses the second with 4.
    m_ShownMobilisation = r < 0 ? FormatText(Text("IWBUILD_DRESMOB"), -r) : FormatText(Text("IWBUILD_RESMOB"), r);
    (r < 0 ? m_Demobilise : m_Mobilise)->Draw(pass);
    Left(FontProforma12, m_ShownMobilisation, x + 98, y + 522, Black());
    m_Increase->Draw(pass);
    m_Decrease->Draw(pass);
    return 0;
}

// Needs an owner, which GetInstantTooltip checks first. An enabled button gets the cost and the
// limit; a disabled one gets the first reason that applies, in the order policy, limit, waiting
// time, price, and a general text if none does.
std::string CMilitaryWindow::IncreaseTooltip() const {
    using windowkit::Text;
    const CCountry& c = *m_Owner;
    const int most = c.GetMaxReserves();
    CPrice price;
    c.GetReservePrice(price);
    if (!m_Increase->disabled)
        return FormatText(Text("IWIMOB_IRO_0"), static_cast<int>(Economy().mobilization)) + "\n" + price.Describe() +
               FormatText(Text("IWIMOB_IRO_4"), most);
    // With no text for the ruling party's policy, this falls through to the later reasons.
    if (!c.ReservesWithinPolicy())
        if (const char* key = PolicyLimitKey(c)) return FormatText(Text(key), most);
    if (c.mobilization >= most) return FormatText(Text("IWIMOB_IRO_4"), most);
    // Whole months since the last change, rounded down, so the wait lasts six full months. With
    // 30-day months, 179 days give 5 and still block, while 180 give 6 and pass, which is the date
    // the text names.
    if ((TodayCount() - c.mobilizationDate.DayCount()) / CDate::kDaysPerMonth <= 5)
        return FormatText(Text("IWIMOB_IRO_1"),
                          windowkit::FormatGameDate(
                              CDate::FromDayCount(c.mobilizationDate.DayCount() + 6 * CDate::kDaysPerMonth))
                              .c_str());
    if (!price.IsAffordable(c, false)) return FormatText(Text("IWIMOB_IRO_2"), price.DescribeInline().c_str());
    return Text("IWIMOB_IRO_3");
}

const char* CMilitaryWindow::GetInstantTooltip(int px, int py) {
    if (!m_Owner) return nullptr;
    using windowkit::Text;
    if (Over(*m_Increase, px, py)) return milwin::Tooltip(IncreaseTooltip());
    // Answers only while the mobilise button is in play, as Layout parks it otherwise. The other
    // text needs both a disabled button and a mobilisation value below 1.
    if (Over(*m_Mobilise, px, py))
        return Text(m_Mobilise->disabled && m_Owner->mobilization < 1 ? "IWMOB_IRO_X" : "IWMOB_IRO");
    if (Over(*m_Decrease, px, py)) return Text("IWDMOB_IRO");
    if (Over(*m_BuildArmy, px, py)) return Text("BUIW_ARMY_IRO");
    if (Over(*m_BuildNavy, px, py)) return Text("BUIW_NAVY_IRO");
    if (Over(*m_Leaders, px, py)) return Text("BUIW_LEADER_IRO");
    return nullptr;
}

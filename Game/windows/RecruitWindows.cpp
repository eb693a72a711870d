/*
 * Lists units under recruitment in one window and reserve divisions in the other, and lets the
 * player deploy them singly or together. Rows keep an object id and look the object up again on
 * each use, so a row whose object has gone draws nothing and takes no events. A row's deploy
 * button stores its choice on the player and opens the deployment list, while deploy-all posts
 * commands straight to the country. Both windows finish their event handling by comparing rows
 * with the country's list and rebuilding on a mismatch, once the rows are no longer running.
 */
#include "windows/RecruitWindows.h"

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/UnitTypes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Development.h"
#include "world/Province.h"

namespace {

// Half-open box test against the sprite's last position, so the row must have been laid out
// before. One frame's width counts, not the whole strip: a sprite at x 100 with frames 36 wide
// covers 100 to 135.
bool Over(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

bool IsReady(const CDevelopment& unit) { return unit.IsComplete(); }

// Without a current date the count is 0, so a division dated later than day 0 reads as not ready.
int TodayCount() {
    const CDate* now = HookCurrentDate();
    return now ? now->DayCount() : 0;
}

// A division is judged by its date alone, while a unit under recruitment is asked whether it is
// complete. The day itself counts: with today at 500, a date of 500 is ready and 501 still waits.
bool IsReady(const CDivision& division) { return division.date.DayCount() <= TodayCount(); }

} // namespace

// The window is created with new and handed over as a raw pointer, so the caller takes charge of
// it.
CPanelWindow* MakeRecruitWindow(int id, CPlayerCountry* owner) {
    if (id == CRecruitmentWindow::kId) return new CRecruitmentWindow(owner);
    if (id == CReserveWindow::kId) return new CReserveWindow(owner);
    return nullptr;
}

// The id is drawn before anything is posted, because the second command has to name the unit that
// the first one creates. Keep the two posts in this order. No check is made here; DeployAll of the
// reserve window tests the province first.
void RaiseInNewUnit(CCountry& country, const CDivision& division, int province) {
    const CObjectId unit = NewObjectId();
    if (division.IsLand())
        country.PostCreateArmy(unit, province);
    else
        country.PostCreateFleet(unit, province);
    country.PostMoveDivisionToUnit(unit, division.GetId());
}

// ---- CRecruitmentRow -------------------------------------------------------------------------

CRecruitmentRow::CRecruitmentRow(CRecruitmentWindow* window, const CObjectId& id)
    : development(id), m_Window(window) {
    deploy = std::make_unique<CButton>("gfx\\interface\\trupp_knapp_2.bmp", 0, -1);
    scrap = std::make_unique<CButton>("gfx\\interface\\build_cancel.bmp", 0, -1);
    unitIcons.reset(windowkit::Strip("gfx\\interface\\units.bmp", 25));
    extraIcons.reset(windowkit::Strip("gfx\\interface\\attachments.bmp", 16));
    readyFrame = std::make_unique<CSprite>("gfx\\interface\\units_frame.bmp");
    waitingFrame = std::make_unique<CSprite>("gfx\\interface\\units_frame_raster.bmp");
}

CRecruitmentRow::~CRecruitmentRow() = default;

// Searches the owner's list by id instead of keeping a pointer, so a unit that was deployed or
// scrapped yields null rather than a dangling pointer. The other methods of the row start from
// this lookup and give up on null.
CDevelopment* CRecruitmentRow::Unit() const {
    const CCountry* c = m_Window->GetOwner();
    if (!c || development.IsNull()) return nullptr;
    for (CDevelopment* d : c->developments)
        if (d && d->GetId() == development) return d;
    return nullptr;
}

// The child sprites hold screen positions of their own, so they must follow the row's x and y.
// Draw and HandleEvent call this first; the tooltip code relies on the positions they left behind.
void CRecruitmentRow::Layout() {
    deploy->SetPosition(x + 6, y + 38);
    scrap->SetPosition(x + 170, y + 38);
    unitIcons->SetPosition(x, y);
}

int CRecruitmentRow::Draw(int pass) {
    const CDevelopment* u = Unit();
    if (!u) return 0;
    Layout();
    using namespace windowkit;
    SetFrameClamped(*unitIcons, u->type);
    DrawAt(*unitIcons, x, y);
    const int iconWidth = unitIcons->GetFrameWidth();
    // An extra of 0 means there is nothing to overlay. The small icon is set flush with the right
    // edge of the type icon: widths of 36 and 12 put it 24 pixels in.
    if (u->extra > 0) {
        SetFrameClamped(*extraIcons, u->extra);
        DrawAt(*extraIcons, x + iconWidth - extraIcons->GetFrameWidth(), y);
    }
    Left(FontProforma12, u->GetName(), x + iconWidth + 4, y, White());
    const bool ready = IsReady(*u);
    DrawAt(ready ? *readyFrame : *waitingFrame, x, y);
    // The text holds two lines under the name: the label and the date.
    const int step = FontProforma12.GetLineHeight() - 1;
    // The label is formatted with an empty argument because the date gets its own line. A line
    // height of 13 makes the step 12, which puts the label at y + 24 and the date at y + 36.
    Left(FontProforma12, FormatText(Text("DEV_READY"), ""), x + iconWidth + 4, y + 2 * step, Black());
    Left(FontProforma12, FormatGameDate(u->date), x + iconWidth + 4, y + 3 * step, Black());
    if (ready)
        deploy->Draw(pass);
    else
        scrap->Draw(pass);
    Line(x, y + 58, x + 204, y + 58, Label());
    return 0;
}

// Just one of the two buttons receives the event, the same one Draw shows: deploy for a finished
// unit, scrap for an unfinished one.
int CRecruitmentRow::HandleEvent(CZUEvent* message) {
    CDevelopment* u = Unit();
    CPlayerCountry* player = m_Window->GetOwner();
    if (!u || !player) return kEventNotTaken;
    Layout();
    deploy->Enable();
    if (IsReady(*u)) {
        const int answer = deploy->HandleEvent(message);
        if (deploy->clicked) {
            // The deployment list takes its subject from these two ids on the player. One is set
            // and the other cleared, so no earlier choice of the other kind lingers, and both are
            // written before the window opens.
            player->deploymentUnit = development;
            player->deploymentDivision = CObjectId();
            player->OpenWindow(CRecruitmentWindow::kDeploymentListId, false);
        }
        return answer;
    }
    const int answer = scrap->HandleEvent(message);
    if (scrap->clicked) {
        player->PostScrapReadyUnit(development);
        // With a null id Unit() finds nothing, so RowsOutOfDate reports the row and the window
        // rebuilds its list at the end of this same event. The row does not delete itself, as it
        // is still running inside the list's handler.
        development = CObjectId();
        return kEventTaken;
    }
    return answer;
}

// The tests run from the particular to the general: the scrap button, the type icon, the deploy
// button, and for the rest of the row the recruitment speed. The order also decides which text
// wins where sprites overlap.
const char* CRecruitmentRow::GetInstantTooltip() const {
    const CDevelopment* u = Unit();
    if (!u) return nullptr;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    if (!IsReady(*u) && Over(*scrap, mx, my)) return econwin::Tooltip(CTextDb::GetText("CANCEL"));
    if (Over(*unitIcons, mx, my)) return econwin::Tooltip(UnitTypeName(u->type));
    if (IsReady(*u) && Over(*deploy, mx, my)) return econwin::Tooltip(CTextDb::GetText("DEV_DEPLOY_IRO"));
    std::string text;
    // The margins keep rounding noise out of the text: 0.995 reads as full speed, 0.5 is formatted
    // as 50, and 0.005 reads as no speed.
    if (u->speed > 0.99f)
        text = CTextDb::GetText("DEV_FULL_SPEED");
    else if (u->speed > 0.01f)
        text = FormatText(CTextDb::GetText("DEV_SPEED"), static_cast<double>(u->speed * 100.0f));
    else
        text = CTextDb::GetText("DEV_NO_SPEED");
    // Culture and quality are added for land units alone, each on a new line below the speed.
    if (u->IsLandUnit()) {
        text += "\n" + FormatText("%s: %s", CTextDb::GetText("DEV_CULT"), CultureName(u->culture));
        text += "\n" + FormatText("%s: %s", CTextDb::GetText("DEV_QUAL"), QualityName(u->quality));
    }
    return econwin::Tooltip(std::move(text));
}

// ---- CRecruitmentWindow ----------------------------------------------------------------------

CRecruitmentWindow::CRecruitmentWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Rows = std::make_unique<CScrollList>(204, 418, 0, 0);
    m_DeployAll = std::make_unique<CTextButton>(CTextDb::GetText("DEPLY_ALL"), &FontProforma12, 0);
}

// The rows are allocated one by one in RefreshList, so they are deleted through the list before
// the list itself goes. The destructor is defined here because the header merely declares the list
// and button types, and unique_ptr needs the full types to delete them.
CRecruitmentWindow::~CRecruitmentWindow() {
    if (m_Rows) m_Rows->DeleteAllItems();
}

int CRecruitmentWindow::OnOpen() {
    DeselectProvince();
    RefreshList();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("ROV_HEAD"));
    return 0;
}

// Throws away the old rows and builds one per unit, so pointers to rows do not survive this call.
// Ready units go to the head and end up in reverse order: with A and C ready and B and D not, the
// list A, B, C, D is shown as C, A, B, D.
void CRecruitmentWindow::RefreshList() {
    m_Rows->DeleteAllItems();
    if (m_Owner)
        for (CDevelopment* u : m_Owner->developments) {
            if (!u) continue;
            auto* row = new CRecruitmentRow(this, u->GetId());
            row->target = BackImage;
            if (IsReady(*u))
                m_Rows->AddHead(row);
            else
                m_Rows->AddTail(row);
        }
    m_Rows->SetPosition(x + 16, y + 52);
    m_Rows->ScrollToTop();
}

// The count is the cheap test. The lookup per row catches the case it misses, where one unit has
// left and another has arrived, leaving the count unchanged.
bool CRecruitmentWindow::RowsOutOfDate() const {
    if (!m_Owner) return false;
    if (m_Rows->GetCount() != m_Owner->developments.GetCount()) return true;
    for (CListItem* item : *m_Rows)
        if (!static_cast<CRecruitmentRow*>(item)->Unit()) return true;
    return false;
}

// Walks the rows rather than the country's list, so a deployment that takes a unit off that list
// cannot upset the loop. Each unit is looked up when its turn comes, and the deployment check is
// made then too, after the earlier units have been posted.
void CRecruitmentWindow::DeployAll() {
    if (!m_Owner) return;
    for (CListItem* item : *m_Rows) {
        CDevelopment* u = static_cast<CRecruitmentRow*>(item)->Unit();
        // A location of 0 means that no province is set. Such a unit is skipped and stays in the
        // list, where its own deploy button can still be used.
        if (!u || u->location == 0 || !IsReady(*u) ||
            !CanDeployKeepingRecords(*m_Owner, *u, u->location))
            continue;
        m_Owner->PostDeployUnit(*u, u->location, nullptr);
    }
}

// Offers the event to the deploy-all button, then the rows, then the base window, each time going
// on only if it was not taken. The button is placed first, since its hit test needs a current
// position even before the first draw.
int CRecruitmentWindow::HandleEvent(CZUEvent* message) {
    m_DeployAll->SetPosition(x + (GetFrameWidth() - m_DeployAll->GetFrameWidth()) / 2, y + 528);
    int answer = m_DeployAll->HandleEvent(message);
    if (m_DeployAll->clicked) {
        DeployAll();
        RefreshList();
    }
    if (answer == kEventNotTaken) answer = m_Rows->HandleEvent(message);
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    // Rebuilding deletes the rows, so it has to wait until the list has finished handling the
    // event.
    if (RowsOutOfDate()) RefreshList();
    return answer;
}

// The base window draws first, so that the headings, lines and rows land on top of it.
int CRecruitmentWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    using namespace windowkit;
    Left(FontProformaB12, Text("ROV_UNITS"), x + 16, y + 22, Label());
    Line(x + 16, y + 34, x + 230, y + 34, Label());
    Line(x + 16, y + 524, x + 230, y + 524, Label());
    m_Rows->SetPosition(x + 16, y + 50);
    m_Rows->Draw(pass);
    m_DeployAll->SetPosition(x + (GetFrameWidth() - m_DeployAll->GetFrameWidth()) / 2, y + 528);
    m_DeployAll->Draw(pass);
    return 0;
}

// The list's own box is tested first, so a row scrolled out of view cannot answer for a point
// outside the list. Null means that no row lies under the point, which the tooltip methods turn
// into no tooltip.
CListItem* CRecruitmentWindow::RowAt(int px, int py) const {
    if (!m_Rows->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_Rows)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CRecruitmentWindow::GetInstantTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetInstantTooltip() : nullptr;
}

const char* CRecruitmentWindow::GetDelayedTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetDelayedTooltip() : nullptr;
}

// ---- CReserveRow -----------------------------------------------------------------------------

CReserveRow::CReserveRow(CReserveWindow* window, const CObjectId& id) : division(id), m_Window(window) {
    deploy = std::make_unique<CButton>("gfx\\interface\\trupp_knapp_2.bmp", 0, -1);
    unitIcons.reset(windowkit::Strip("gfx\\interface\\units.bmp", 25));
    extraIcons.reset(windowkit::Strip("gfx\\interface\\attachments.bmp", 16));
    readyFrame = std::make_unique<CSprite>("gfx\\interface\\units_frame.bmp");
    waitingFrame = std::make_unique<CSprite>("gfx\\interface\\units_frame_raster.bmp");
    strengthIcon = std::make_unique<CSprite>("gfx\\interface\\hand.bmp");
}

CReserveRow::~CReserveRow() = default;

// Searches the reserve divisions alone. A division that has joined an army or fleet therefore
// counts as missing even though it still exists, and that is what makes the window drop its row.
CDivision* CReserveRow::Division() const {
    const CCountry* c = m_Window->GetOwner();
    if (!c || division.IsNull()) return nullptr;
    for (CDivision* d : c->reserveDivisions)
        if (d && d->GetId() == division) return d;
    return nullptr;
}

// The strength icon sits directly right of the type icon, so its place depends on the frame width
// of that strip.
void CReserveRow::Layout() {
    deploy->SetPosition(x + 6, y + 38);
    unitIcons->SetPosition(x, y);
    strengthIcon->SetPosition(x + unitIcons->GetFrameWidth(), y + 12);
}

int CReserveRow::Draw(int pass) {
    const CDivision* d = Division();
    const CCountry* c = m_Window->GetOwner();
    if (!d || !c) return 0;
    Layout();
    using namespace windowkit;
    SetFrameClamped(*unitIcons, d->type);
    DrawAt(*unitIcons, x, y);
    const int iconWidth = unitIcons->GetFrameWidth();
    if (d->extra > 0) {
        SetFrameClamped(*extraIcons, d->extra);
        DrawAt(*extraIcons, x + iconWidth - extraIcons->GetFrameWidth(), y);
    }
    strengthIcon->Draw(pass);
    const int frameWidth = readyFrame->GetFrameWidth();
    // Land strength is multiplied by 100 and printed as a bare number, other strength is printed
    // as stored with a percent sign: 9.5 gives 950 on land, while 85 gives 85% at sea. No decimals
    // are shown.
    const std::string strength = d->IsLand() ? FormatText("%.f", static_cast<double>(d->strength * 100.0f))
                                             : FormatText("%.f%%", static_cast<double>(d->strength));
    Left(FontProforma12, strength, x + frameWidth + strengthIcon->GetFrameWidth() + 2, y + 16, Black());
    Left(FontProforma12, d->GetName(), x + frameWidth + 4, y, White());
    const bool ready = IsReady(*d);
    // A waiting division shows its ready date, a ready one the province it would go to. DeployAll
    // picks its province by the same rule, so the two must be changed together.
    if (!ready) {
        Left(FontProforma12, FormatText(Text("DEV_READY"), ""), x + frameWidth + 4, y + 24, Black());
        Left(FontProforma12, FormatGameDate(d->date), x + frameWidth + 4, y + 36, Black());
    } else {
        // A division without a home shows the capital, where it would go.
        const CProvince* home = FindProvince(d->home != 0 ? d->home : c->capital);
        Left(FontProforma12, FormatText("(%s)", home ? home->GetName() : ""), x + frameWidth + 4, y + 39, Black());
    }
    DrawAt(ready ? *readyFrame : *waitingFrame, x, y);
    // The button's state is worked out afresh on each draw, because readiness changes with the
    // game date and not through any click here.
    deploy->Enable();
    if (!ready) DisableButton(*deploy);
    deploy->Draw(pass);
    Line(x, y + 58, x + 204, y + 58, Label());
    return 0;
}

// Sets the button's state again before passing the event on, so the result does not depend on when
// the row was last drawn.
int CReserveRow::HandleEvent(CZUEvent* message) {
    CDivision* d = Division();
    CPlayerCountry* player = m_Window->GetOwner();
    if (!d || !player) return kEventNotTaken;
    Layout();
    deploy->Enable();
    if (!IsReady(*d)) DisableButton(*deploy);
    const int answer = deploy->HandleEvent(message);
    // Both flags must agree, so a waiting division cannot open the deployment list. As in the
    // recruitment row, one id is set and the other cleared before the window opens.
    if (deploy->clicked && !deploy->disabled) {
        player->deploymentDivision = division;
        player->deploymentUnit = CObjectId();
        player->OpenWindow(CRecruitmentWindow::kDeploymentListId, false);
    }
    return answer;
}

// Unlike a recruitment row, this one has no text for the space between its sprites and returns
// null there.
const char* CReserveRow::GetInstantTooltip() const {
    const CDivision* d = Division();
    if (!d) return nullptr;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    if (Over(*unitIcons, mx, my)) return econwin::Tooltip(UnitTypeName(d->type));
    if (Over(*deploy, mx, my)) return econwin::Tooltip(CTextDb::GetText("DEV_DEPLOY_IRO"));
    if (Over(*strengthIcon, mx, my)) return econwin::Tooltip(CTextDb::GetText("UIW_STRENGTH"));
    return nullptr;
}

// ---- CReserveWindow --------------------------------------------------------------------------

CReserveWindow::CReserveWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Rows = std::make_unique<CScrollList>(204, 418, 0, 0);
    m_DeployAll = std::make_unique<CTextButton>(CTextDb::GetText("DEPLY_ALL"), &FontProforma12, 0);
}

// The rows are deleted through the list before the list goes, as in the recruitment window.
CReserveWindow::~CReserveWindow() {
    if (m_Rows) m_Rows->DeleteAllItems();
}

int CReserveWindow::OnOpen() {
    DeselectProvince();
    RefreshList();
    return 0;
}

// Rows follow the order of the country's reserve list; ready divisions are not moved to the front.
// Existing rows are deleted, so this must not be called from inside a row.
void CReserveWindow::RefreshList() {
    m_Rows->DeleteAllItems();
    if (m_Owner)
        for (CDivision* d : m_Owner->reserveDivisions) {
            if (!d) continue;
            auto* row = new CReserveRow(this, d->GetId());
            row->target = BackImage;
            m_Rows->AddTail(row);
        }
    m_Rows->SetPosition(x + 16, y + 38);
    m_Rows->ScrollToTop();
}

// Compares counts first, then looks up each division, which also finds a swap of one division for
// another.
bool CReserveWindow::RowsOutOfDate() const {
    if (!m_Owner) return false;
    if (m_Rows->GetCount() != m_Owner->reserveDivisions.GetCount()) return true;
    for (CListItem* item : *m_Rows)
        if (!static_cast<CReserveRow*>(item)->Division()) return true;
    return false;
}

// Works in two passes. The divisions are gathered before the first is raised, because raising one
// may take it out of the reserve list that Division() searches.
void CReserveWindow::DeployAll() {
    if (!m_Owner) return;
    std::vector<CDivision*> ready;
    for (CListItem* item : *m_Rows)
        if (CDivision* d = static_cast<CReserveRow*>(item)->Division()) ready.push_back(d);
    for (CDivision* d : ready) {
        // The division keeps its home as it is: a change here would be seen
        // on this machine alone. A division without one goes to the capital.
        const int province = d->home != 0 ? d->home : m_Owner->capital;
        // Tested just before each division is raised, not while gathering, so the answer takes
        // account of the units raised earlier in this loop.
        if (!IsReady(*d) || !CanRaiseKeepingRecords(*m_Owner, *d, province)) continue;
        RaiseInNewUnit(*m_Owner, *d, province);
    }
}

int CReserveWindow::HandleEvent(CZUEvent* message) {
    m_DeployAll->SetPosition(x + (GetFrameWidth() - m_DeployAll->GetFrameWidth()) / 2, y + 528);
    m_DeployAll->HandleEvent(message);
    if (m_DeployAll->clicked) {
        DeployAll();
        RefreshList();
    }
    int answer = m_Rows->HandleEvent(message);
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    // Comes last because it deletes the rows, which must not happen while the list is still
    // passing the event to them.
    if (RowsOutOfDate()) RefreshList();
    return answer;
}

int CReserveWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    m_Rows->SetPosition(x + 16, y + 38);
    m_Rows->Draw(pass);
    windowkit::Line(x + 16, y + 524, x + 230, y + 524, windowkit::Label());
    m_DeployAll->SetPosition(x + (GetFrameWidth() - m_DeployAll->GetFrameWidth()) / 2, y + 528);
    m_DeployAll->Draw(pass);
    return 0;
}

// Same search as in the recruitment window: the list's box first, then the rows, with null when
// the point is on neither.
CListItem* CReserveWindow::RowAt(int px, int py) const {
    if (!m_Rows->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_Rows)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CReserveWindow::GetInstantTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetInstantTooltip() : nullptr;
}

const char* CReserveWindow::GetDelayedTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetDelayedTooltip() : nullptr;
}

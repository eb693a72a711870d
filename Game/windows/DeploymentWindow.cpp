/*
 * Completes a pending deployment by letting the player join it to an existing army or fleet, or
 * place it in a province as a new one. The pending item is kept on the player country as an id and
 * looked up again at each use, and a unit under recruitment takes precedence over a reserve
 * division. Opening fills the list with the units that may receive it, events then pick a row or a
 * point on the map, and the window steps back once the deployment has been handed over.
 */
#include "windows/DeploymentWindow.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/RecruitWindows.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Province.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 14;

// A selectable list: a release on a row selects it alone.
class CTargetList : public CScrollList {
public:
    CTargetList(int width, int height) : CScrollList(width, height, 0, 0) { clearSelectionOnRelease = false; }
    void SelectItem(CListItem* item) override {
        // The cast relies on RefreshList adding nothing but CUnitRow items. The flag set here is
        // what Selected() reads, so it has to change together with selectedItem; a null item
        // clears every row.
        for (CListItem* row : *this) static_cast<CUnitRow*>(row)->selected = row == item;
        selectedItem = item;
    }
};

} // namespace

// ---- CUnitRow --------------------------------------------------------------------------------

CUnitRow::CUnitRow(CCountry* owner, const CObjectId& id) : unit(id), m_Owner(owner) {}

// The row stores an id and resolves it on each call, so a unit that has disappeared, or is marked
// deleted, gives null instead of a dangling pointer.
CUnit* CUnitRow::Unit() const {
    CUnit* u = m_Owner ? m_Owner->FindUnitById(unit) : nullptr;
    return u && !u->deleted ? u : nullptr;
}

int CUnitRow::Draw(int) {
    const CUnit* u = Unit();
    if (!u) return 0;
    using namespace windowkit;
    // Three lines start at y, y + h and y + 2h. At the minimum of 16 they begin at 0, 16 and 32
    // and end at 48, inside the fixed row height of 50.
    const int h = std::max(FontProformaB12.GetLineHeight(), 16);
    const uint16_t colour = selected ? Label() : Black();
    Left(FontProformaB12, u->GetName(), x + 4, y, colour);
    Right(FontProforma12, FormatText(Text("MUW_DIV"), u->DivisionCount()), x + GetWidth() - 16, y + h, colour);
    const CLeader* leader = u->GetLeader();
    Left(FontProforma12, FormatText(Text("UNITLEDBY"), leader ? leader->GetName() : ""), x + 4, y + h, colour);
    const CProvince* p = FindProvince(u->province);
    Left(FontProforma12, FormatText(" (%s)", p ? p->GetName() : ""), x + 4, y + 2 * h, colour);
    return 0;
}

// ---- CDeploymentListWindow -------------------------------------------------------------------

CDeploymentListWindow::CDeploymentListWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Rows = std::make_unique<CTargetList>(GetFrameWidth() - 42, 412);
    m_Ok = std::make_unique<CTextButton>(CTextDb::GetText("OK"), &FontProformaB12, 76);
    m_Ok->hotKey = kEnter;
    m_Cancel = std::make_unique<CTextButton>(CTextDb::GetText("CANCEL"), &FontProformaB12, 0);
    m_Cancel->hotKey = kEscape;
}

CDeploymentListWindow::~CDeploymentListWindow() {
    // RefreshList creates the rows with new, so they are freed here while the list still exists.
    if (m_Rows) m_Rows->DeleteAllItems();
}

CDevelopment* CDeploymentListWindow::SourceUnit() const {
    // A null id means that no unit under recruitment is the source. Otherwise the owner's list is
    // searched afresh, so a development that has left it yields null and callers must check.
    if (!m_Owner || m_Owner->deploymentUnit.IsNull()) return nullptr;
    for (CDevelopment* d : m_Owner->developments)
        if (d && d->GetId() == m_Owner->deploymentUnit) return d;
    return nullptr;
}

CDivision* CDeploymentListWindow::SourceDivision() const {
    if (!m_Owner || m_Owner->deploymentDivision.IsNull()) return nullptr;
    for (CDivision* d : m_Owner->reserveDivisions)
        if (d && d->GetId() == m_Owner->deploymentDivision) return d;
    return nullptr;
}

CUnitRow* CDeploymentListWindow::Selected() const {
    for (CListItem* row : *m_Rows)
        if (static_cast<CUnitRow*>(row)->selected) return static_cast<CUnitRow*>(row);
    return nullptr;
}

int CDeploymentListWindow::OnOpen() {
    if (m_Owner) {
        // Paired with PopMapPosition in OnClose; each needs the other to keep the saved positions
        // balanced.
        m_Owner->PushMapPosition();
        RecolourMap(m_Owner->GetIndex(), kDeploymentMapMode);
        m_Owner->SetTitleText(CTextDb::GetText("DEPL_HEADER"));
    }
    RefreshList();
    return 0;
}

void CDeploymentListWindow::OnClose() {
    if (m_Owner) m_Owner->PopMapPosition();
}

void CDeploymentListWindow::RefreshList() {
    // This frees the rows, so pointers obtained from Selected() before the call are invalid and
    // the selection is lost.
    m_Rows->DeleteAllItems();
    CDevelopment* unit = SourceUnit();
    // The division is looked up just when there is no unit, so at most one of the two is set and
    // the loop tests a single kind of source.
    CDivision* division = unit ? nullptr : SourceDivision();
    if (m_Owner && (unit || division))
        for (CUnit* u : m_Owner->units) {
            if (!u || u->deleted) continue;
            bool fits = false;
            // Both the province and the kind must match. A land division has !IsLand() false, so
            // it fits units whose IsNavy() is false; a naval one fits fleets.
            if (unit)
                fits = CanDeployKeepingRecords(*m_Owner, *unit, u->province) &&
                       u->IsNavy() == unit->IsNavalUnit();
            else
                fits = CanRaiseKeepingRecords(*m_Owner, *division, u->province) &&
                       u->IsNavy() == !division->IsLand();
            if (!fits) continue;
            auto* row = new CUnitRow(m_Owner, u->GetId());
            row->target = BackImage;
            m_Rows->AddTail(row);
        }
    Layout();
    m_Rows->ScrollToTop();
}

bool CDeploymentListWindow::DeployInto(int province) {
    if (!m_Owner) return false;
    // A unit source settles the answer: if it may not go to this province, the function returns
    // false without trying a division.
    if (CDevelopment* unit = SourceUnit()) {
        if (!CanDeployKeepingRecords(*m_Owner, *unit, province)) return false;
        // The null last argument stands where HandleEvent passes the unit to join; here the
        // deployment names a province alone.
        m_Owner->PostDeployUnit(*unit, province, nullptr);
        return true;
    }
    CDivision* division = SourceDivision();
    if (!division || !CanRaiseKeepingRecords(*m_Owner, *division, province)) return false;
    RaiseInNewUnit(*m_Owner, *division, province);
    return true;
}

void CDeploymentListWindow::Layout() {
    m_Rows->SetPosition(x + 16, y + 32);
    // Subtracting half the width centres the button on x + 158: a frame 76 wide would start at x +
    // 120.
    m_Ok->SetPosition(x + 158 - m_Ok->GetFrameWidth() / 2, y + 550);
    m_Cancel->SetPosition(x + 66 - m_Cancel->GetFrameWidth() / 2, y + 550);
}

int CDeploymentListWindow::HandleEvent(CZUEvent* message) {
    Layout();
    m_Ok->Enable();
    CUnitRow* selected = Selected();
    // The button state is worked out anew for each event, before OK sees the message, so its hot
    // key cannot confirm without a selected row.
    if (!selected) DisableButton(*m_Ok);
    int answer = m_Ok->HandleEvent(message);
    if (m_Ok->clicked && !m_Ok->disabled && m_Owner && selected) {
        // The unit may have vanished since the row was chosen. In that case nothing is posted, but
        // the window still steps back.
        if (CUnit* target = selected->Unit()) {
            if (CDevelopment* unit = SourceUnit())
                m_Owner->PostDeployUnit(*unit, target->province, target);
            else if (CDivision* division = SourceDivision())
                m_Owner->PostMoveDivisionToUnitOf(*target, *division);
        }
        m_Owner->WindowBack();
        return answer;
    }
    if (answer != kEventNotTaken) return answer;
    // Rows whose unit is gone trigger a rebuild. The break is essential, because RefreshList
    // deletes the rows this loop is walking over; for the same reason the local selected must not
    // be used below this point.
    for (CListItem* row : *m_Rows)
        if (!static_cast<CUnitRow*>(row)->Unit()) {
            RefreshList();
            break;
        }
    answer = m_Rows->HandleEvent(message);
    if (answer != kEventNotTaken) return answer;
    // A left release that neither OK nor the list took counts as a map click if it lies outside
    // the interface. It is reported as taken even when the province is refused, and the window
    // then stays open for another try.
    if (message && message->GetId() == kInputLeftUp && m_Owner) {
        const int px = message->GetInt(CUiInputEvent::kXOffset), py = message->GetInt(CUiInputEvent::kYOffset);
        if (!IsOverInterface(px, py)) {
            const SPoint at = ScreenToMap(px, py);
            if (DeployInto(ProvinceAtMapPixel(at.x, at.y))) m_Owner->WindowBack();
            return kEventTaken;
        }
    }
    answer = m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked && m_Owner) {
        m_Owner->WindowBack();
        return answer;
    }
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CDeploymentListWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    Layout();
    m_Rows->Draw(pass);
    if (CUnitRow* selected = Selected())
        if (const CUnit* u = selected->Unit(); u && FontProformaB12.IsLoaded())
            FontProformaB12.DrawTextCentredShadowed(u->GetName(), x + GetFrameWidth() / 2, y + 534, BackImage,
                                                    windowkit::White());
    // Repeats the check from HandleEvent, since the list may have changed the selection after OK
    // was last updated.
    m_Ok->Enable();
    if (!Selected()) DisableButton(*m_Ok);
    m_Ok->Draw(pass);
    m_Cancel->Draw(pass);
    return 0;
}

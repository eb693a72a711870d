/*
 * Lets the player pick one unit and hand it to the country that was the diplomacy target when the
 * window opened. OnOpen keeps that country as an index, and FillList builds rows from unit ids.
 * SelectedUnit looks the unit up again whenever it is needed. HandleEvent offers an event to
 * Cancel, OK, the list and the base class in that order, stopping at the first non-zero answer. It
 * acts on the units only by posting a request.
 */
#include "windows/ExpeditionWindow.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/ScrollList.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"

namespace {
constexpr int kEnterKey = 13;
// Esc as the input layer delivers it.
constexpr int kEscapeKey = 27;
} // namespace

CExpeditionaryForceWindow::CExpeditionaryForceWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(204, 432, 0, 0);
    m_Ok = std::make_unique<CTextButton>(CTextDb::GetText("OK"), &FontProformaB12, 76);
    m_Ok->hotKey = kEnterKey;
    m_Cancel = std::make_unique<CTextButton>(CTextDb::GetText("CANCEL"), &FontProformaB12, 0);
    m_Cancel->hotKey = kEscapeKey;
    m_Frame = std::make_unique<CBoxPanel>(214, 72, nullptr);
}

CExpeditionaryForceWindow::~CExpeditionaryForceWindow() {
    if (m_List) m_List->DeleteAllItems();
}

void CExpeditionaryForceWindow::FillList() {
    m_List->DeleteAllItems();
    // The rows have just been deleted, so a selection left standing would make SelectedUnit cast a
    // dangling pointer.
    m_List->selectedItem = nullptr;
    if (m_Owner)
        for (CUnit* u : m_Owner->units) {
            // Both the owner field and the stored owner must be this player; a unit for which the
            // two differ is left out.
            if (!u || u->deleted || u->owner != m_Owner || milwin::StoredOwner(*u) != m_Owner) continue;
            auto* row = new CMilitaryUnitRow(this, u->GetId(), [](CMilitaryUnitRow&, CZUEvent*, int) { return 0; });
            row->target = BackImage;
            row->SetSelectable(true);
            m_List->AddTail(row);
        }
    m_List->ScrollToTop();
}

int CExpeditionaryForceWindow::OnOpen() {
    // -1 means no target. The index is turned back into a country at each use, and OK stays
    // disabled while that finds none.
    target = m_Owner && m_Owner->diplomacyTarget ? m_Owner->diplomacyTarget->GetIndex() : -1;
    DeselectProvince();
    FillList();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("EXP_SELECT"));
    return 0;
}

CUnit* CExpeditionaryForceWindow::SelectedUnit() const {
    const auto* row = dynamic_cast<const CMilitaryUnitRow*>(m_List->selectedItem);
    return row ? row->GetUnit() : nullptr;
}

void CExpeditionaryForceWindow::Layout() {
    const int w = GetFrameWidth();
    m_List->SetPosition(x + 12, y + 22);
    m_Frame->SetPosition(x + 16, y + 482);
    // Centres the button on three quarters of the width: in a window 240 wide, a button 76 wide
    // starts at x + 180 - 38 = x + 142.
    m_Ok->SetPosition(x + 3 * w / 4 - m_Ok->GetFrameWidth() / 2, y + 516);
    m_Cancel->SetPosition(x + w / 4 - m_Cancel->GetFrameWidth() / 2 + 4, y + 516);
}

int CExpeditionaryForceWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    CPlayerCountry& player = *m_Owner;
    // A row whose unit is gone forces a full refill, which also drops the selection. FillList
    // deletes the items being walked, so the loop must end right after it.
    for (CListItem* item : *m_List)
        if (!static_cast<CMilitaryUnitRow*>(item)->GetUnit()) {
            FillList();
            break;
        }
    Layout();
    int answer = m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked) {
        m_Cancel->clicked = false;
        player.WindowBack();
    }
    if (answer) return answer;
    CUnit* chosen = SelectedUnit();
    m_Ok->Enable();
    if (!chosen || !GetCountryByIndex(target)) DisableButton(*m_Ok);
    answer = m_Ok->HandleEvent(message);
    if (m_Ok->clicked) {
        m_Ok->clicked = false;
        // Checked again at the click, so dereferencing chosen does not depend on how a disabled
        // button treats the event.
        if (chosen && GetCountryByIndex(target)) {
            player.PostSendExpeditionaryForce(*chosen, target);
            player.WindowBack();
        }
    }
    if (answer) return answer;
    answer = m_List->HandleEvent(message);
    if (answer) return answer;
    return CInfoWindow::HandleEvent(message);
}

int CExpeditionaryForceWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    shownLine.clear();
    Layout();
    m_List->Draw(pass);
    m_Frame->Draw(pass);
    if (const CUnit* chosen = SelectedUnit()) {
        shownLine = FormatText(CTextDb::GetText("EXP_SEND"), chosen->GetName());
        windowkit::Centred(FontProforma12, shownLine, x + GetFrameWidth() / 2, y + 497, windowkit::White(), true);
    }
    m_Ok->Draw(pass);
    m_Cancel->Draw(pass);
    return 0;
}

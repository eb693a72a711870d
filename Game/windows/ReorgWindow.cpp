/*
 * Handles a selection of several units: one window lists them and can merge them, the other shows
 * the first two side by side and moves divisions between them. Both work on the player's selection
 * and give way to the military overview once it holds fewer than two units or its first unit is in
 * battle. Rows refer to units and divisions by id. Since a rebuild deletes rows, a row merely
 * reports what happened, through flags or a return code, and the window acts after its lists have
 * finished the event. Closing either window merges units left empty in the first unit's province.
 */
#include "windows/ReorgWindow.h"

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitTypes.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Province.h"

using namespace milwin;

namespace {

std::string Key(const char* key) { return CTextDb::GetText(key); }

// Half-open box test on a single frame at the sprite's last drawn or assigned position.
bool Inside(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// The empty check has to come first, because begin() of an empty selection must not be
// dereferenced.
CUnit* FirstSelected(CPlayerCountry& player) {
    return player.Selection().IsEmpty() ? nullptr : *player.Selection().begin();
}

// The bar button of that index, or null.
CInterfaceButton* BarButton(CPlayerCountry* player, int index) {
    return player ? player->ButtonBar().GetButton(index) : nullptr;
}

// Moves the button far off screen, where no mouse position reaches it. Its background is a sprite
// with a position of its own and has to be moved as well.
void ParkBarButton(CInterfaceButton* button) {
    if (!button) return;
    button->SetPosition(-1000, -1000);
    if (button->background) button->background->SetPosition(-1000, -1000);
}

} // namespace

// ---- CReorgWindow -------------------------------------------------------------------------------

CReorgWindow::CReorgWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(GetFrameWidth() - 42, 460, 0, 0);
    m_Reorganise = std::make_unique<CTextButton>(Key("IWUNIT_REORG"), &FontProforma12, 0);
    if (CInterfaceButton* merge = BarButton(owner, kMergeButton)) merge->listener = this;
}

CReorgWindow::~CReorgWindow() {
    if (m_List) m_List->DeleteAllItems();
}

// Builds one row per selected unit. The callback captures this window, so the rows must not
// outlive it; the destructor deletes them.
void CReorgWindow::RebuildRows() {
    m_List->DeleteAllItems();
    if (m_Owner)
        for (CUnit* u : m_Owner->Selection()) {
            if (!u) continue;
            auto* row = new CMilitaryUnitRow(this, u->GetId(), [this](CMilitaryUnitRow& r, CZUEvent* m, int answer) {
                return OnRowEvent(r, m, answer);
            });
            row->target = BackImage;
            m_List->AddTail(row);
        }
    m_List->ScrollToTop();
}

int CReorgWindow::OnOpen() {
    DeselectProvince();
    // The merge button of the bar tells this window when it is clicked.
    if (CInterfaceButton* merge = BarButton(m_Owner, kMergeButton)) merge->listener = this;
    RebuildRows();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText(WindowTitleKey(kId)));
    return 0;
}

// Called by a row while the list is still handling the event, so it may note what is to be done
// but must not rebuild the list. It acts on a left button release over a row that still has its
// unit, and only while this window is the current one.
int CReorgWindow::OnRowEvent(CMilitaryUnitRow& row, CZUEvent* message, int answer) {
    CPlayerCountry* player = m_Owner;
    if (!player || !message || message->GetId() != kInputLeftUp || player->GetCurrentWindowId() != kId) return 0;
    const int mx = message->GetInt(CUiInputEvent::kXOffset), my = message->GetInt(CUiInputEvent::kYOffset);
    CUnit* unit = row.GetUnit();
    if (!row.HitTest(mx, my) || !unit) return 0;
    const bool clicked = row.background->clicked;
    // The flag is copied and cleared at once, so one click cannot be acted on again at the next
    // release.
    row.background->clicked = false;
    (void)answer;
    // A click with shift held takes the unit out of the selection, which HandleEvent carries out
    // later from the stored id. A plain click makes the unit the sole selection and scrolls the
    // map to it. A release without a click is taken but changes nothing.
    if (ShiftDown && clicked) {
        m_PendingRemoval = unit->GetId();
    } else {
        if (!clicked) return kEventTaken;
        player->Selection().DeselectAll();
        player->SelectUnit(unit);
        const CArmy* army = unit->AsArmy();
        // An army aboard a carrier is shown where the carrier is, so the carrier's province is
        // used in place of its own.
        const CProvince* p = FindProvince(army && army->carrier ? army->carrier->province : unit->province);
        if (p) {
            ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
            InvalidateMap();
        }
    }
    // The window for the new selection opens once the list is done with the
    // event (opening it rebuilds these rows).
    m_PendingOverview = true;
    return kEventTaken;
}

// Checks that the window still makes sense, places the buttons, and then offers the event in turn
// to move orders, the rows, the reorganise button and the base window.
int CReorgWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    CPlayerCountry& player = *m_Owner;
    CUnitSelectionList& selection = player.Selection();
    CUnit* first = FirstSelected(player);
    // There is nothing to reorganise with fewer than two units, and a battle of the first unit
    // rules it out too. The overview takes over and this window does no more with the event.
    if (selection.GetCount() < 2 || !first || first->battle) {
        player.OpenMilitaryOverview(false);
        return kEventNotTaken;
    }
    // One row without a unit is enough to rebuild them all. The break is essential, since
    // RebuildRows deletes the items this loop is walking over.
    for (CListItem* item : *m_List)
        if (!static_cast<CMilitaryUnitRow*>(item)->GetUnit()) {
            RebuildRows();
            break;
        }
    const int w = GetFrameWidth();
    m_Reorganise->Enable();
    m_Reorganise->SetPosition(x + w / 2 - m_Reorganise->GetFrameWidth() / 2, y + 540);
    CInterfaceButton* merge = BarButton(m_Owner, kMergeButton);
    // Units in one province can merge, so the bar's merge button is brought into the window below
    // the reorganise button. Otherwise it is parked off screen together with the bar's reorganise
    // button.
    if (selection.AllInSameProvince()) {
        if (merge) {
            merge->SetPosition(x + w / 2 - merge->GetFrameWidth() / 2, y + 560);
            merge->Enable();
        }
        const CCountry* holder = StoredOwner(*first);
        // Being in one province is not enough: the owner of the first unit must also allow the
        // merge, or both buttons are greyed out. Merge() repeats this test before it posts
        // anything.
        if (!holder || !CanMergeUnitList(*holder, selection)) {
            if (merge) merge->Disable();
            DisableButton(*m_Reorganise);
        }
    } else {
        ParkBarButton(merge);
        ParkBarButton(BarButton(m_Owner, kReorganiseArmyButton));
    }
    // Move orders come before the rows, so an event that gives an order never reaches them.
    if (const int answer = player.IssueMoveOrder(message)) return answer;
    // Both notes are cleared just before the list runs and read just after it, so they can stem
    // from this event alone.
    m_PendingOverview = false;
    m_PendingRemoval = CObjectId();
    m_List->HandleEvent(message);
    if (m_PendingOverview) {
        m_PendingOverview = false;
        // The id is copied and the member cleared before the selection changes. The lookup may
        // find nothing, in which case no unit is removed but the overview still opens.
        const CObjectId removed = m_PendingRemoval;
        m_PendingRemoval = CObjectId();
        if (auto* unit = removed.IsNull() ? nullptr : dynamic_cast<CUnit*>(CIdTable::FindById(removed)))
            player.OnUnitRemoved(unit);
        player.OpenMilitaryOverview(false);
        return kEventTaken;
    }
    const int answer = m_Reorganise->HandleEvent(message);
    if (m_Reorganise->clicked) {
        // Cleared before the other window opens, so that the same click cannot open it a second
        // time.
        m_Reorganise->clicked = false;
        player.OpenWindow(CReorgTargetWindow::kId, false);
        return answer;
    }
    if (answer) return answer;
    return CInfoWindow::HandleEvent(message);
}

// The merge command from the button bar is handled here; other codes go on to the base window.
void CReorgWindow::OnCommand(int code) {
    if (code == kMergeButton) {
        Merge();
        return;
    }
    CInfoWindow::OnCommand(code);
}

// Returns false and posts nothing when there is no owner, no selection or no permission to merge.
// On success the selection is reduced to one remaining unit and the overview opens.
bool CReorgWindow::Merge() {
    if (!m_Owner) return false;
    CPlayerCountry& player = *m_Owner;
    CUnit* first = FirstSelected(player);
    CCountry* holder = first ? StoredOwner(*first) : nullptr;
    if (!holder || !CanMergeUnitList(*holder, player.Selection())) return false;
    // The ids are kept beside the pointers because a merge can do away with units. After the
    // request the ids are used and the pointers are not.
    std::vector<CObjectId> ids;
    std::vector<const CUnit*> list;
    for (CUnit* u : player.Selection()) {
        ids.push_back(u->GetId());
        list.push_back(u);
    }
    holder->PostMergeRequest(list);
    player.Selection().DeselectAll();
    // Goes backwards to find the last selected unit that still exists. With ids 7, 9 and 12, and
    // 12 gone after the merge, 9 becomes the new selection.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (CUnit* survivor = UnitOf(*it)) {
            player.Selection().Select(survivor);
            break;
        }
    player.OpenMilitaryOverview(false);
    return true;
}

// The province to tidy is taken from the first selected unit, so an empty selection leaves nothing
// to do.
void CReorgWindow::OnClose() {
    if (!m_Owner || m_Owner->Selection().IsEmpty()) return;
    CUnit* first = FirstSelected(*m_Owner);
    if (first) MergeEmptyUnits(*m_Owner, first->province);
}

int CReorgWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    const uint16_t grey = windowkit::Label();
    windowkit::Left(FontProforma12, Key("MIL_ARMYNAVY"), x + 16, y + 26, grey);
    windowkit::Left(FontProforma12, "#", x + 192, y + 26, grey);
    windowkit::Line(x + 16, y + 38, x + 230, y + 38, grey);
    m_List->SetPosition(x + 16, y + 44);
    m_List->Draw(pass);
    windowkit::Line(x + 16, y + 515, x + 230, y + 515, grey);
    // The button's position is set in HandleEvent, not here, so it is drawn where the last event
    // put it.
    m_Reorganise->Draw(pass);
    return 0;
}

// ---- CReorgTargetRow ----------------------------------------------------------------------------

CReorgTargetRow::CReorgTargetRow(CPanelWindow* window, const CObjectId& division, const CObjectId& t, bool l)
    : CUnitValueRow(window, division), targetUnit(t), left(l) {
    // The flag chooses the picture alone: plus for rows of the left list, minus for the right.
    // Where the division goes is decided by targetUnit.
    move = std::make_unique<CButton>(
        l ? "gfx\\interface\\button area\\btn_plus.bmp" : "gfx\\interface\\button area\\btn_minus.bmp", 0, -1);
}

CReorgTargetRow::~CReorgTargetRow() = default;

// The name takes the top 16 pixels, the icon follows, and 13 pixels remain below it: an icon 36
// high gives a row of 65.
int CReorgTargetRow::GetHeight() const { return typeIcon->GetHeight() + 29; }

// Answers 2 after a click, which the window's HandleEvent takes as the sign to rebuild both lists.
// The row cannot do that itself, as the rebuild would delete it while it is running. The answer is
// 2 even if the division or target has vanished, so that the lists catch up.
int CReorgTargetRow::HandleEvent(CZUEvent* message) {
    move->SetPosition(x + 50, y + 22);
    const int answer = move->HandleEvent(message);
    if (move->clicked) {
        move->clicked = false;
        CDivision* d = GetDivision();
        CUnit* into = UnitOf(targetUnit);
        // The command is posted through the division's owner, so a division without one stays
        // where it is.
        if (d && into && d->owner) {
            d->owner->PostMoveDivisionToUnitOf(*into, *d);
        }
        return 2;
    }
    return answer;
}

int CReorgTargetRow::Draw(int pass) {
    // A value of -1 stands for nothing drawn. The two fields are set only after DrawFrame
    // succeeds, so they record what is really on screen.
    shownType = shownExtra = -1;
    const CDivision* d = GetDivision();
    if (!d) return 0;
    move->SetPosition(x + 50, y + 22);
    move->Draw(pass);
    if (DrawFrame(*typeIcon, d->type, 25, x + 2, y + 16)) shownType = d->type;
    if (d->extra != 0 &&
        DrawFrame(*extraIcon, d->extra, 16, x + typeIcon->GetFrameWidth() - extraIcon->GetFrameWidth(), y + 36))
        shownExtra = d->extra;
    // The name is shortened to the row's width, which keeps the left column from running into the
    // right one.
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawTextShadowed(CTextItem::CutToWidth(&FontProforma12, d->GetName(), GetWidth()).c_str(),
                                        x + 2, y, BackImage, windowkit::White());
    return 0;
}

// Needs the target unit as well as the division, because the text for the button names the unit
// the division would join.
const char* CReorgTargetRow::GetInstantTooltip() const {
    const CDivision* d = GetDivision();
    const CUnit* into = UnitOf(targetUnit);
    if (!d || !into) return nullptr;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    if (Inside(*typeIcon, mx, my)) return milwin::Tooltip(UnitTypeShortDesc(d->type));
    if (Inside(*move, mx, my))
        return milwin::Tooltip(FormatText(CTextDb::GetText("REORG_TO"), into->GetName()));
    return nullptr;
}

const char* CReorgTargetRow::GetDelayedTooltip() const {
    const CDivision* d = GetDivision();
    if (!d) return nullptr;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    if (Inside(*typeIcon, mx, my)) return milwin::Tooltip(UnitTypeLongDesc(d->type));
    return nullptr;
}

// ---- CReorgTargetWindow -------------------------------------------------------------------------

CReorgTargetWindow::CReorgTargetWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // Two columns share the frame: a width of 246 gives (246 - 50) / 2 - 16 = 82 for each.
    const int width = (GetFrameWidth() - 50) / 2 - 16;
    m_Left = std::make_unique<CScrollList>(width, 450, 0, 0);
    m_Right = std::make_unique<CScrollList>(width, 450, 0, 0);
}

CReorgTargetWindow::~CReorgTargetWindow() {
    if (m_Left) m_Left->DeleteAllItems();
    if (m_Right) m_Right->DeleteAllItems();
}

// Rebuilds both columns from the two units while keeping the scroll positions. Without that, each
// move of a division would throw the lists back to the top.
void CReorgTargetWindow::RebuildRows() {
    CScrollList* lists[2] = {m_Left.get(), m_Right.get()};
    // The division at the top of each list is remembered by id, because the rows and their nodes
    // are deleted next.
    CObjectId remembered[2];
    for (int i = 0; i < 2; ++i)
        if (auto first = lists[i]->GetFirstVisible())
            remembered[i] = static_cast<CReorgTargetRow*>(first->value)->division;
    for (CScrollList* list : lists) list->DeleteAllItems();
    CUnit* leftUnit = UnitOf(m_LeftUnit);
    CUnit* rightUnit = UnitOf(m_RightUnit);
    // Each row needs the opposite unit as its target, so if either unit is gone both columns stay
    // empty.
    if (leftUnit && rightUnit) {
        for (CDivision* d : leftUnit->divisions)
            if (d) {
                auto* row = new CReorgTargetRow(this, d->GetId(), m_RightUnit, true);
                row->target = BackImage;
                m_Left->AddTail(row);
            }
        for (CDivision* d : rightUnit->divisions)
            if (d) {
                auto* row = new CReorgTargetRow(this, d->GetId(), m_LeftUnit, false);
                row->target = BackImage;
                m_Right->AddTail(row);
            }
    }
    for (int i = 0; i < 2; ++i) {
        lists[i]->ScrollToTop();
        if (remembered[i].IsNull()) continue;
        // If the remembered division has moved to the other column or vanished, no node matches
        // and the list stays at its top.
        for (auto node = lists[i]->First(); node; node = CScrollList::Next(node))
            if (static_cast<CReorgTargetRow*>(node->value)->division == remembered[i]) {
                lists[i]->SetFirstVisible(node);
                break;
            }
    }
}

// Takes the first two units of the selection in its order; a third or later one is ignored. The
// ids are cleared first, so a shorter selection leaves a null id instead of one from the last
// opening.
int CReorgTargetWindow::OnOpen() {
    DeselectProvince();
    m_LeftUnit = m_RightUnit = CObjectId();
    if (m_Owner) {
        int i = 0;
        for (CUnit* u : m_Owner->Selection()) {
            if (i == 0) m_LeftUnit = u->GetId();
            if (i == 1) m_RightUnit = u->GetId();
            if (++i == 2) break;
        }
        m_Owner->SetTitleText(Key("REORG_IW"));
    }
    RebuildRows();
    return 0;
}

// Moving divisions across can leave one unit without any, so empty units in the province are
// merged on closing. This goes through the stored owner of the first unit.
void CReorgTargetWindow::OnClose() {
    if (!m_Owner || m_Owner->Selection().IsEmpty()) return;
    CUnit* first = FirstSelected(*m_Owner);
    CCountry* holder = first ? StoredOwner(*first) : nullptr;
    if (holder) MergeEmptyUnits(*holder, first->province);
}

// Drops back to the overview under the same conditions as the unit list window. Otherwise stale
// rows are replaced first, then the event goes to move orders, the left column, the right column
// and the base window, until one of them answers.
int CReorgTargetWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    CPlayerCountry& player = *m_Owner;
    CUnit* first = FirstSelected(player);
    if (player.Selection().GetCount() < 2 || !first || first->battle) {
        player.OpenMilitaryOverview(false);
        return kEventNotTaken;
    }
    // The loop merely notes that a division is missing. Rebuilding inside it would delete the rows
    // being walked.
    bool stale = false;
    for (CScrollList* list : {m_Left.get(), m_Right.get()})
        for (CListItem* item : *list)
            if (!static_cast<CReorgTargetRow*>(item)->GetDivision()) stale = true;
    if (stale) RebuildRows();
    if (const int answer = player.IssueMoveOrder(message)) return answer;
    // Set before the lists see the event, since their hit tests depend on it; Draw uses the same
    // offsets.
    m_Left->SetPosition(x + 12, y + 57);
    m_Right->SetPosition(x + 118, y + 57);
    int answer = m_Left->HandleEvent(message);
    if (!answer) answer = m_Right->HandleEvent(message);
    // The row's signal for a moved division. By now both lists are done with the event, so their
    // rows may be deleted.
    if (answer == 2) RebuildRows();
    if (!answer) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

// The unit names are looked up by id on each draw, so a unit that has gone simply loses its
// heading.
int CReorgTargetWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    const CUnit* leftUnit = UnitOf(m_LeftUnit);
    const CUnit* rightUnit = UnitOf(m_RightUnit);
    if (FontProformaB12.IsLoaded()) {
        if (leftUnit) FontProformaB12.DrawTextShadowed(leftUnit->GetName(), x + 18, y + 24, BackImage, windowkit::White());
        if (rightUnit)
            windowkit::Right(FontProformaB12, rightUnit->GetName(), x + GetFrameWidth() - 16, y + 24, windowkit::White(),
                             true);
    }
    m_Left->SetPosition(x + 12, y + 57);
    m_Right->SetPosition(x + 118, y + 57);
    m_Left->Draw(pass);
    m_Right->Draw(pass);
    return 0;
}

// Asks the rows of both columns and lets the first one under the point answer, even if its answer
// is null.
const char* CReorgTargetWindow::GetInstantTooltip(int px, int py) {
    for (CScrollList* list : {m_Left.get(), m_Right.get()})
        for (CListItem* item : *list)
            if (item->HitTest(px, py)) return item->GetInstantTooltip();
    return nullptr;
}

// Same search as for the instant tooltip, asking the row for its longer text.
const char* CReorgTargetWindow::GetDelayedTooltip(int px, int py) {
    for (CScrollList* list : {m_Left.get(), m_Right.get()})
        for (CListItem* item : *list)
            if (item->HitTest(px, py)) return item->GetDelayedTooltip();
    return nullptr;
}

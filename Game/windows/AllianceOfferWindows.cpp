/*
 * Completes a diplomatic action toward the player's diplomacy target: an alliance offer, or a
 * demand that the target stop colonising one continent. OnOpen fills the list and sets the
 * starting choice, HandleEvent turns clicks into that choice, and the send button posts it through
 * PostDiplomaticRequest. The base window sees each event first, and a control gets it only while
 * the answer is still kEventNotTaken. Layout derives the positions from y, so it runs before
 * events, drawing and tooltips use them.
 */
#include "windows/AllianceOfferWindows.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/ScrollList.h"
#include "military/DiplomaticAction.h"
#include "screen/InterfaceRoot.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"

using namespace windowkit;

namespace {

// Where the radio row stands below the top frame when no history entry
// pushes the window down.
constexpr int kRadioRowBelowTop = 159;
constexpr int kContinents = 5;

int TopOfEmptyHistory() {
    const CInterfaceRoot* root = GetInterfaceRoot();
    return root ? root->TopFrameBottom() : 0;
}

CCountry* TargetOf(const CPlayerCountry* player) { return player ? player->diplomacyTarget : nullptr; }

// Draw calls this every time, so the image is set again only when the file name differs. Without a
// target the sprite keeps the image it has.
void ShowShield(CSprite& shield, const CCountry* target) {
    if (!target) return;
    const std::string file = GetShieldBitmapName(target->GetIndex());
    if (file != shield.GetImageName()) {
        shield.SetImage(file);
        shield.SetFrameCount(4);
    }
}

// Black rows, the selected one white.
void MarkSelection(CScrollList& list) {
    for (CListItem* item : list) item->colour = item == list.selectedItem ? White() : Black();
}

// The value is what a chosen item hands back: a country index or a continent number, not the row
// in the list. The item is returned so that the caller can select it.
CLinkItem* AddLink(CScrollList& list, const std::string& text, int value) {
    auto* item = new CLinkItem(&FontProformaB12, text, 180, value, CObjectId());
    item->target = list.target;
    item->SetSelectable(true);
    item->SetLineHeight(FontProformaB12.GetLineHeight());
    list.AddTail(item);
    return item;
}

} // namespace

// ---- CAllianceOfferWindow ---------------------------------------------------------------------

CAllianceOfferWindow::CAllianceOfferWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    shield = std::make_unique<CSprite>();
    countryList = std::make_unique<CScrollList>(180, 330, 0, 0);
    countryList->font = &FontProformaB12;
    countryList->clearSelectionOnRelease = false;
    countryBox = std::make_unique<CBoxPanel>(214, 360, CTextDb::GetText("COUNTRIES"));
    kindGroup = std::make_unique<CButtonGroup>();
    kindGroup->SetTargetSurface(BackImage);
    kindGroup->AddButton("gfx\\settings\\btn_radio.bmp", 0, false)->momentary = false;
    kindGroup->AddButton("gfx\\settings\\btn_radio.bmp", 1, false)->momentary = false;
    exceptionBox = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
    exceptionBox->momentary = false;
    exceptionBox->solid = true;
    sendButton = std::make_unique<CTextButton>(CTextDb::GetText("BTNSEND"), &FontProformaB12, 0);
}

// Defined here, where CScrollList, CButtonGroup and CTextButton are complete types: the header
// only declares them, and unique_ptr needs the full type to delete its object.
CAllianceOfferWindow::~CAllianceOfferWindow() = default;

// The row is 159 when y equals the bottom of the top frame, and each pixel the window lies lower
// moves it by one: with the frame ending at 100 and y at 130 it is 189. Without an interface root
// the bottom counts as 0.
int CAllianceOfferWindow::RadioRowY() const { return y + kRadioRowBelowTop - TopOfEmptyHistory(); }

bool CAllianceOfferWindow::IsDefensive() const { return kindGroup->selected == 0; }

std::string CAllianceOfferWindow::ExceptionText() const {
    // Index 0 stands for no exception and is not looked up; an index without a country gives the
    // same text.
    const CCountry* c = exceptionCountry ? GetCountryByIndex(exceptionCountry) : nullptr;
    return FormatText("%s: %s", CTextDb::GetText("EXCEPTION"),
                      c ? c->GetName() : CTextDb::GetText("NOEXCEPTION"));
}

void CAllianceOfferWindow::Layout() {
    shield->SetPosition(110, y + 30);
    const int row = RadioRowY();
    kindGroup->x = kindGroup->y = 0;
    kindGroup->members[0].offsetX = 24;
    kindGroup->members[1].offsetX = 205;
    for (auto& m : kindGroup->members) {
        m.offsetY = row;
        m.button->SetPosition(m.offsetX, row);
    }
    exceptionBox->SetPosition(21, y + 120);
    countryBox->SetPosition(16, y + 150);
    countryList->SetPosition(28, y + 164);
    sendButton->SetPosition(74, y + 535);
}

int CAllianceOfferWindow::OnOpen() {
    const CCountry* target = TargetOf(m_Owner);
    countryList->DeleteAllItems();
    countryList->selectedItem = nullptr;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        // Neither partner can be the exception. Skipped countries leave gaps, so the row in the
        // list and the index i can differ; the item carries i.
        if (!c || c == m_Owner || c == target) continue;
        AddLink(*countryList, c->GetName(), i);
    }
    exceptionCountry = 0;
    exceptionBox->SetUp();
    countryList->ScrollToTop();
    kindGroup->Select(1);
    kindGroup->EnableAll();
    ShowShield(*shield, target);
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("DIP_BRING_TO_ALLIANCE"));
    return 0;
}

int CAllianceOfferWindow::HandleEvent(CZUEvent* message) {
    Layout();
    // Cleared before the event so that the test at the end sees only a click made by this event.
    sendButton->clicked = false;
    int answer = CInfoWindow::HandleEvent(message);
    if (answer == kEventNotTaken) {
        answer = exceptionBox->HandleEvent(message);
        // The box and the list are kept in step. With the box not down there is no exception, so
        // the selection goes too; a box put down with nothing selected takes the first country in
        // the list.
        if (!exceptionBox->IsDown()) {
            countryList->selectedItem = nullptr;
            exceptionCountry = 0;
        } else if (!countryList->IsEmpty() && !countryList->selectedItem) {
            countryList->selectedItem = countryList->First()->value;
            exceptionCountry = static_cast<CLinkItem*>(countryList->selectedItem)->value;
        }
        MarkSelection(*countryList);
    }
    if (answer == kEventNotTaken) {
        answer = countryList->HandleEvent(message);
        MarkSelection(*countryList);
        if (auto* chosen = dynamic_cast<CLinkItem*>(countryList->selectedItem)) {
            exceptionCountry = chosen->value;
            // Picking a country puts the box down as well. Left up, it would make the next event
            // that reaches the step above clear the choice.
            if (exceptionBox->IsUp()) exceptionBox->SetDown();
        }
    }
    if (answer == kEventNotTaken) {
        answer = sendButton->HandleEvent(message);
        if (answer == kEventNotTaken) {
            answer = kindGroup->HandleEvent(message);
            kindGroup->RaiseOthers();
        }
    }
    // Without a target nothing is posted, but the window still goes back. The request carries 1
    // for a defensive alliance and 0 for a normal one, then the exception's country index.
    if (sendButton->clicked && m_Owner) {
        sendButton->clicked = false;
        if (const CCountry* target = TargetOf(m_Owner))
            m_Owner->PostDiplomaticRequest(DIP_BRING_TO_ALLIANCE, DIP_ANSWER_REQUEST, target->GetIndex(),
                                           IsDefensive() ? 1 : 0, exceptionCountry, 0);
        m_Owner->WindowBack();
        return kEventTaken;
    }
    return answer;
}

int CAllianceOfferWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Owner) return 0;
    m_Owner->SetTitleText(CTextDb::GetText("DIP_BRING_TO_ALLIANCE"));
    ShowShield(*shield, TargetOf(m_Owner));
    Layout();
    shield->Draw(pass);
    kindGroup->Draw(pass);
    Layout();
    const int row = RadioRowY();
    const std::string defensive = CTextDb::GetText("DEFENSIVE"), normal = CTextDb::GetText("NORMAL");
    // The right edge is passed, so adding the text's width to x + 45 makes the label start there,
    // however long the translated word is.
    Right(FontProformaB12, defensive, x + 45 + TextWidth(FontProformaB12, defensive), row, White(), true);
    Right(FontProformaB12, normal, x + 193, row, White(), true);
    exceptionBox->Draw(pass);
    const std::string line = ExceptionText();
    Right(FontProformaB12, line, 46 + TextWidth(FontProformaB12, line), y + 122, White(), true);
    countryBox->Draw(pass);
    countryList->Draw(pass);
    sendButton->Draw(pass);
    return 0;
}

const char* CAllianceOfferWindow::GetDelayedTooltip(int px, int py) {
    Layout();
    if (exceptionBox->HitTest(px, py) || countryList->IsInside(px, py))
        return CTextDb::GetText("DIPROL_ALLEXCEPTION");
    const int row = RadioRowY();
    if (py >= row + 1 && py <= row + 19 && px < 220) return CTextDb::GetText("DIPROL_ALLDEFENSIVE");
    return nullptr;
}

// ---- CColonyStopWindow ------------------------------------------------------------------------

CColonyStopWindow::CColonyStopWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    shield = std::make_unique<CSprite>();
    continentList = std::make_unique<CScrollList>(180, 75, 0, 0);
    continentList->font = &FontProformaB12;
    continentList->clearSelectionOnRelease = false;
    continentBox = std::make_unique<CBoxPanel>(214, 100, CTextDb::GetText("CONTINENT"));
    sendButton = std::make_unique<CTextButton>(CTextDb::GetText("BTNSENDDEMAND"), &FontProformaB12, 0);
}

CColonyStopWindow::~CColonyStopWindow() = default;

void CColonyStopWindow::Layout() {
    shield->SetPosition(110, y + 30);
    continentBox->SetPosition(16, y + 80);
    continentList->SetPosition(28, y + 94);
    sendButton->SetPosition(70, y + 205);
}

int CColonyStopWindow::OnOpen() {
    continentList->DeleteAllItems();
    // Each pass selects the item it has just added, so the loop ends with continent 5 selected and
    // the field in step with it. There is thus a choice to send from the start.
    for (int c = 1; c <= kContinents; ++c) {
        const char* name = ContinentLocalName(c);
        continentList->selectedItem = AddLink(*continentList, name ? name : "", c);
        continent = c;
    }
    MarkSelection(*continentList);
    continentList->ScrollToTop();
    ShowShield(*shield, TargetOf(m_Owner));
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("TREATY_COLONY_STOP"));
    return 0;
}

int CColonyStopWindow::HandleEvent(CZUEvent* message) {
    Layout();
    sendButton->clicked = false;
    int answer = CInfoWindow::HandleEvent(message);
    if (answer == kEventNotTaken) {
        answer = continentList->HandleEvent(message);
        if (auto* chosen = dynamic_cast<CLinkItem*>(continentList->selectedItem)) {
            MarkSelection(*continentList);
            continent = chosen->value;
        }
    }
    if (answer == kEventNotTaken) answer = sendButton->HandleEvent(message);
    // If there is no target or the action is not allowed, the window stays open and the click
    // still counts as taken. A posted demand carries the player's own index and the continent
    // number.
    if (sendButton->clicked && m_Owner) {
        sendButton->clicked = false;
        const CCountry* target = TargetOf(m_Owner);
        // A demand the player may no longer make is dropped.
        if (target && m_Owner->CanDoDiplomaticAction(DIP_DEMAND_STOP_COLONIALISM, target->GetIndex())) {
            m_Owner->PostDiplomaticRequest(DIP_DEMAND_STOP_COLONIALISM, DIP_ANSWER_REQUEST, target->GetIndex(), 0,
                                           m_Owner->GetIndex(), continent);
            m_Owner->WindowBack();
        }
        return kEventTaken;
    }
    return answer;
}

int CColonyStopWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Owner) return 0;
    m_Owner->SetTitleText(CTextDb::GetText("TREATY_COLONY_STOP"));
    ShowShield(*shield, TargetOf(m_Owner));
    Layout();
    shield->Draw(pass);
    continentBox->Draw(pass);
    continentList->Draw(pass);
    sendButton->Draw(pass);
    return 0;
}

const char* CColonyStopWindow::GetDelayedTooltip(int px, int py) {
    Layout();
    const CCountry* target = TargetOf(m_Owner);
    if (!target || !continentList->IsInside(px, py)) return nullptr;
    // The text is kept in a member because the caller gets a pointer into it; the next call that
    // builds a tooltip replaces it.
    m_Tooltip = FormatText(CTextDb::GetText("DIPROL_COLSTOP_CONT"), target->GetName());
    return m_Tooltip.c_str();
}

CPanelWindow* MakeAllianceOfferWindow(int id, CPlayerCountry* owner) {
    if (id == CAllianceOfferWindow::kId) return new CAllianceOfferWindow(owner);
    if (id == CColonyStopWindow::kId) return new CColonyStopWindow(owner);
    return nullptr;
}

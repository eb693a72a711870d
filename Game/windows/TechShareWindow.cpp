/*
 * Lists the technologies the owner can hand to the country picked for diplomacy, and turns a press
 * on a give button into a broadcast event. Opening the window stores the target's index and builds
 * one row per technology. Rows reach the owner and the target through a pointer to the window, so
 * they must not outlive it. A row answers 2 after a gift, and the window then rebuilds the whole
 * list.
 */
#include "windows/TechShareWindow.h"

#include <cmath>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Technology.h"

namespace {

constexpr int kEscape = 14;

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN and infinities give 0.
// Converting a float beyond the int range is undefined, hence the limits: 2147483520 is the
// largest float below 2^31, and from there on the result is the largest int.
int Nearest(float v) {
    if (!std::isfinite(v)) return 0;
    const float r = std::round(v);
    return r >= 2147483520.0f ? 2147483647 : r <= -2147483648.0f ? (-2147483647 - 1) : static_cast<int>(r);
}

} // namespace

// ---- CTechRow --------------------------------------------------------------------------------

CTechRow::CTechRow(CTechShareWindow* window, const CObjectId& tech) : technology(tech), m_Window(window) {
    give = std::make_unique<CTextButton>(CTextDb::GetText("SRWIN_GIVE"), &FontProformaB12, 172);
    const CTechnology* record = FindTechnology(technology);
    // An unknown technology falls back to the plain icon set.
    const bool metal = record && record->IsApplication();
    icon = std::make_unique<CSprite>(metal ? "gfx\\interface\\techtypes_metal.bmp" : "gfx\\interface\\techtypes.bmp");
    icon->SetPalette(GetPalette("techtypes_palette.bmp"));
    icon->SetFrameCount(5);
}

// Defined here because unique_ptr needs the complete CTextButton to delete it, and the header only
// declares that class.
CTechRow::~CTechRow() = default;

// Both numbers stay 0 without a record or an owner. The cost is multiplied by its modifier, while
// the time modifier is first added to the research factor: 1.0 and -0.1 turn a time of 100 into
// 90.
void CTechRow::CostLine(int& cost, int& time) const {
    cost = time = 0;
    const CTechnology* record = FindTechnology(technology);
    CCountry* player = m_Window->GetOwner();
    if (!record || !player) return;
    cost = Nearest(record->cost * player->researchModifiers[RESEARCH_COST_APP]);
    time = Nearest((player->ResearchCostFactor() + player->researchModifiers[RESEARCH_TIME_APP]) * record->time);
}

int CTechRow::Draw(int pass) {
    const CTechnology* record = FindTechnology(technology);
    if (!record) return 0;
    windowkit::SetFrameClamped(*icon, record->categoryType);
    windowkit::DrawAt(*icon, x, y);
    const int textX = x + icon->GetFrameWidth() + 4;
    if (FontProforma12.IsLoaded()) {
        FontProforma12.DrawTextShadowed(record->GetName(), textX, y, BackImage, windowkit::White());
        int cost = 0, time = 0;
        CostLine(cost, time);
        // The cost text carries floating-point codes: the whole numbers go
        // in as such and print without a fraction.
        const std::string line =
            FormatText(CTextDb::GetText("TECHCOST"), static_cast<double>(cost), static_cast<double>(time));
        FontProforma12.DrawTextShadowed(line.c_str(), textX, y + 13, BackImage, windowkit::Caption());
    }
    // HandleEvent uses the same offset; the two must change together, or the button would react
    // away from where it is drawn.
    give->SetPosition(x, y + 36);
    give->Draw(pass);
    return 0;
}

int CTechRow::HandleEvent(CZUEvent* message) {
    CPlayerCountry* player = m_Window->GetOwner();
    const int target = m_Window->Target();
    if (!player || !GetCountryByIndex(target)) return kEventNotTaken;
    give->SetPosition(x, y + 36);
    // Enabled first and then disabled again if need be, on each event, so the button comes back
    // once the cooldown is over.
    give->Enable();
    if (!player->IsDiplomacyCooldownOver(target)) DisableButton(*give);
    const int answer = give->HandleEvent(message);
    const CTechnology* record = FindTechnology(technology);
    // The disabled flag is tested as well as the click, so nothing is sent during the cooldown.
    // The row changes no country itself; it broadcasts the event and returns 2 to have the list
    // rebuilt.
    if (give->clicked && record && !give->disabled) {
        BroadcastEvent(new CGainTechnologyEvent(CTechShareWindow::kGiveTechnology, kDiplomacyExecutorId,
                                                record->GetId(), player->GetIndex(), target));
        return 2;
    }
    return answer;
}

// ---- CTechShareWindow ------------------------------------------------------------------------

CTechShareWindow::CTechShareWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Rows = std::make_unique<CScrollList>(GetFrameWidth() - 42, GetHeight() - 100, 0, 0);
    m_Back = std::make_unique<CTextButton>(CTextDb::GetText("BACK"), &FontProformaB12, 0);
    m_Back->hotKey = kEscape;
}

CTechShareWindow::~CTechShareWindow() {
    // Deletes the rows explicitly while the window they point to still exists.
    if (m_Rows) m_Rows->DeleteAllItems();
}

int CTechShareWindow::OnOpen() {
    // -1 stands for no target.
    m_Target = m_Owner && m_Owner->diplomacyTarget ? m_Owner->diplomacyTarget->GetIndex() : -1;
    DeselectProvince();
    RefreshList();
    return 0;
}

void CTechShareWindow::RefreshList() {
    m_Rows->DeleteAllItems();
    if (m_Owner) {
        // The unique_ptr frees the returned list when the block ends, but not the technologies in
        // it. Rows copy the id, so they do not depend on that list.
        std::unique_ptr<CList<CTechnology*>> techs(m_Owner->ListTransferableTechs(m_Target));
        if (techs)
            for (CTechnology* tech : *techs) {
                if (!tech) continue;
                auto* row = new CTechRow(this, tech->GetId());
                row->target = BackImage;
                m_Rows->AddTail(row);
            }
    }
    m_Rows->SetPosition(x + 12, y + 52);
    m_Rows->ScrollToTop();
}

int CTechShareWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    m_Rows->SetPosition(x + 12, y + 52);
    m_Rows->Draw(pass);
    windowkit::DrawAt(*bar, x + 10, y + 40);
    windowkit::DrawAt(*bar, x + 10, y + 400);
    if (FontCorvanell30.IsLoaded())
        FontCorvanell30.DrawTextCentredShadowed(CTextDb::GetText("SRWIN_TITLE"), x + GetFrameWidth() / 2, y + 12,
                                                BackImage, windowkit::White());
    m_Back->SetPosition(x + (GetFrameWidth() - m_Back->GetFrameWidth()) / 2, y + 408);
    m_Back->Draw(pass);
    return 0;
}

int CTechShareWindow::HandleEvent(CZUEvent* message) {
    m_Back->SetPosition(x + (GetFrameWidth() - m_Back->GetFrameWidth()) / 2, y + 408);
    m_Rows->SetPosition(x + 12, y + 52);
    int answer = m_Back->HandleEvent(message);
    // The click counts as taken even if the button answered otherwise, so the rows and the base
    // class do not see it after the window has gone back.
    if (m_Back->clicked && m_Owner) {
        m_Owner->WindowBack();
        return answer ? answer : kEventTaken;
    }
    if (answer != kEventNotTaken) return answer;
    answer = m_Rows->HandleEvent(message);
    // RefreshList deletes the very row that answered, so it must wait until the list's HandleEvent
    // has returned.
    if (answer == 2) {
        RefreshList();
        return 2;
    }
    if (answer != kEventNotTaken) return answer;
    return CInfoWindow::HandleEvent(message);
}

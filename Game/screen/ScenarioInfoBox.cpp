/*
 * Builds the box shown when a game starts and turns its button click into the start event. The
 * texts are filled first, then CreateButton lays the box out, since the height depends on them.
 * The finished background is drawn once, and Draw renews just the button on it. A click queues the
 * start of the clock, or in a game with others this player's ready event, and then asks for the
 * box to be deleted. LastGameDayText also supplies the date for other screens.
 */
#include "screen/ScenarioInfoBox.h"

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/NamedObject.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/ListItem.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/TextWindow.h"
#include "gfx/WidgetHooks.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"

namespace {

constexpr int kStartGameTimer = 262;
constexpr int kPlayerStart = 263;

} // namespace

std::string LastGameDayText() {
    CDate date = GetEndDate();
    // Works on a copy, so the game's end date stays as it is. An end date of 1 January 1950 gives
    // 31 December 1949.
    date.AddDays(-1);
    if (ScreenParts().formatDate) return ScreenParts().formatDate(date);
    // Month and calendar day count from zero, hence the two additions: month 11 and day 30 print
    // as 12-31.
    return FormatText("%d-%02d-%02d", date.year, date.month + 1, date.GetCalendarDay() + 1);
}

CScenarioInfoBox::CScenarioInfoBox(int countryIndex)
    : CTextAreaBox(Styles(CGfxAccess::PackColor(208, 232, 248))), country(countryIndex) {}

CScenarioInfoBox::~CScenarioInfoBox() {
    // The box leaves the overlay list before its button goes, so the list keeps no pointer to a
    // dying box.
    RemoveOverlayWidget(this);
    delete m_Button;
}

void CScenarioInfoBox::SetTexts(const std::string& stem) {
    std::string t = JoinBoxLines(stem, 4);
    t += ";";
    t += CTextDb::GetText("SCENARIO_STANDSUP_INFO1");
    t += "\n\n";
    // The text is a format with the end date as its one argument; anything
    // else in it prints as it stands.
    const std::string text = FormatText(t, LastGameDayText());
    FillAreas(text, 1u << 3);
}

void CScenarioInfoBox::Layout() {
    const int h = 80 + AreasHeight();
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 - 160, CGfxAccess::GetScreenHeight() / 2 - h / 2};
    Init(&at, 320, h, 16);
    // A negative country means there is no player, and the corners stay empty.
    if (WidgetHooks().shieldFile && country >= 0) DrawCornerShields(image, WidgetHooks().shieldFile(country));
    DrawAreas();
    AddOverlayWidget(this);
}

void CScenarioInfoBox::CreateButton() {
    Layout();
    // The box owns the button through a plain pointer, so an earlier one is deleted before it is
    // replaced.
    delete m_Button;
    m_Button = new CTextButton(CTextDb::GetText("BOX_BUTTON"), &FontProformaB12, 0);
    m_Button->hotKey = 13;
    PlaceButton();
}

void CScenarioInfoBox::PlaceButton() {
    if (!m_Button) return;
    m_Button->SetTargetSurface(image);
    m_Button->SetPosition(width / 2 - m_Button->GetFrameWidth() / 2, height - 16 - m_Button->GetHeight());
    m_Button->parentOffsetX = x;
    m_Button->parentOffsetY = y;
}

int CScenarioInfoBox::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    if (m_Button) {
        PlaceButton();
        const int answer = m_Button->HandleEvent(message);
        if (m_Button->clicked) {
            if (!IsMultiplayerWithOthers()) {
                QueueEvent(new CSimpleEvent(kStartGameTimer, kGameId));
            } else {
                const int slot = g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
                auto* ready = new CValueEvent(kPlayerStart, kGameId, slot);
                // The machine that may simulate queues the event for itself; the others have to
                // broadcast it.
                if (IsSimulationAllowed())
                    QueueEvent(ready);
                else
                    QueueBroadcastEvent(ready);
            }
            if (CConfigFile* config = GetConfigFile(); config && config->Record().hintsShown)
                RunSeam(ScreenParts().openHintWindow);
            return kEventDeleteMe;
        }
        if (answer != kEventNotTaken) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CScenarioInfoBox::Draw(int pass) {
    if (m_Button) {
        PlaceButton();
        // The button is drawn into the window image, so the screen offsets are zero here and are
        // set again afterwards for events.
        m_Button->parentOffsetX = m_Button->parentOffsetY = 0;
        m_Button->Draw(pass);
        PlaceButton();
    }
    return CWindow::Draw(pass);
}

void OpenScenarioInfoBox() {
    CPlayerCountry* player = GetPlayerCountry();
    auto* box = new CScenarioInfoBox(player ? player->GetIndex() : -1);
    box->SetTexts("STANDARDGAME");
    box->CreateButton();
}

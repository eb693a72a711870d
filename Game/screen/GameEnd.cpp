// The player country's two timers: the monthly autosave and the end of the
// game, decided where the simulation runs and told to every machine.
#include <string>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/OwningList.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/SessionReceiver.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "screen/InterfaceRoot.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Rankings.h"
#include "platform/Files.h"

namespace {

constexpr int kGameEnd = 74, kGameWinner = 75, kGameOver = 264, kFirstAnswer = 266;
constexpr int kResearchWindow = 23;
constexpr const char* kAutosave = "scenarios\\save games\\autosave.zug";
constexpr const char* kOldAutosave = "scenarios\\save games\\oldautosave.zug";
constexpr const char* kOldAutosaveTemp = "scenarios\\save games\\oldautosave.zug.tmp";

int AutosaveSetting() {
    const CConfigFile* config = GetConfigFile();
    return config ? config->Record().autosave : 0;
}

// The previous autosave is kept beside the next one. It is written aside and
// renamed, so a failed copy never leaves a truncated file in its place.
void KeepPreviousAutosave() {
    const auto bytes = platform::readFile(kAutosave);
    if (!bytes) return;
    if (!platform::writeFile(kOldAutosaveTemp, *bytes)) {
        platform::removeFile(kOldAutosaveTemp);
        return;
    }
    if (!platform::renameFile(kOldAutosaveTemp, kOldAutosave)) platform::removeFile(kOldAutosaveTemp);
}

} // namespace

// Brings a running countdown down to what the setting allows and does not lengthen it: with
// setting 2 a countdown of 9 becomes 3, but one of 2 stays. A countdown of -1 takes whatever the
// setting gives, and a setting outside 0 to 4 counts as -1, on which AutosaveMonth does not save.
void CPlayerCountry::CutAutosaveCountdown() {
    static constexpr int kCut[5] = {-1, 0, 3, 5, 10};
    const int setting = AutosaveSetting();
    const int cut = setting >= 0 && setting < 5 ? kCut[setting] : -1;
    if (cut < autosaveCountdown || autosaveCountdown == -1) autosaveCountdown = cut;
}

// Requests a save when the countdown stands at 0 and otherwise takes one off a positive value; a
// negative one stays put and means no autosave. After a save, setting 2 puts it at 2, so the next
// calls go 1, 0, save: every third call saves.
void CPlayerCountry::AutosaveMonth() {
    if (!IsSimulationAllowed() || IsTutorialScenario()) return;
    if (autosaveCountdown != 0) {
        if (autosaveCountdown > 0) --autosaveCountdown;
        return;
    }
    autosaveFlag = true;
    // Must come before the save request, which aims at the same path and would replace the file
    // that is to be kept.
    KeepPreviousAutosave();
    if (CGame* game = GetGame()) {
        game->SetPath(kAutosave);
        game->RequestSave();
    }
    static constexpr int kNext[5] = {-2, 0, 2, 4, 9};
    const int setting = AutosaveSetting();
    autosaveCountdown = setting >= 0 && setting < 5 ? kNext[setting] : -2;
}

void CPlayerCountry::CheckGameEnd() {
    if (!g_pGame || !IsGameActive()) return;
    // An end flagged by OnEndGameRequest skips the date and the ranking and names the player's own
    // country. It is tested before IsSimulationAllowed, so a machine that does not run the
    // simulation gets through too.
    if (g_pGame->noDrawing) {
        QueueEvent(new CValueEvent(kGameWinner, kGameId, GetIndex()));
        return;
    }
    if (!IsSimulationAllowed() || IsTutorialScenario() || endPosted) return;
    const bool lastCountry = GetCountryReceiverList().GetCount() == 1;
    // A negative comparison means the end date is still ahead, so reaching it is enough; a single
    // remaining country receiver ends the game at any date.
    if (!lastCountry && GetCurrentDate().Compare(GetEndDate()) < 0) return;
    UpdateCountryRankings();
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    // The first entry of the ranking wins; with an empty ranking, or a negative index in it, the
    // player's own country takes its place.
    const int top = ranking && GetRankingSize(RANKING_TOTAL) > 0 ? ranking[0].country : GetIndex();
    QueueBroadcastEvent(new CValueEvent(kGameOver, kSessionReceiverId, top < 0 ? GetIndex() : top));
    // Keeps later checks from announcing the end again.
    endPosted = true;
}

int CPlayerCountry::OnEndGameRequest(CZUEvent* message) {
    // Goes on only for answer 266 with value 0; everything else is swallowed here.
    if (message->GetId() != kFirstAnswer || message->GetInt(CValueEvent::kValueOffset) != 0) return kEventTaken;
    ClearWindowHistory();
    OpenWindow(0, true);
    // Raised before the event goes out, because CheckGameEnd reads it when kGameEnd arrives.
    if (g_pGame) g_pGame->noDrawing = 1;
    auto* end = new CSimpleEvent(kGameEnd, kGameId);
    if (IsSessionActive())
        QueueBroadcastEvent(end);
    else
        ExecuteEvent(end);
    return kEventTaken;
}

int CPlayerCountry::OnGameEndMessage(CZUEvent* message) {
    switch (message->GetId()) {
    case kGameEnd: CheckGameEnd(); break;
    case kGameWinner:
        if (m_CurrentWindow == kResearchWindow)
            if (CPanelWindow* window = GetWindow(kResearchWindow)) window->OnClose();
        winner = message->GetInt(CValueEvent::kValueOffset);
        // The game is over whoever won: a winner of country index 0 ends the
        // game frame as well as any other.
        if (g_pGame) g_pGame->gameOver = 1;
        break;
    default: return OnEndGameRequest(message);
    }
    return kEventTaken;
}

void CPlayerCountry::ShowGameEnd() {
    std::string text;
    if (const CSessionReceiver* receiver = GetSessionReceiver()) {
        if (receiver->GetGameEndReason() == 0) text = "GAME_END_QUIT";
        if (receiver->GetGameEndReason() == 1) text = "GAME_END_ELIMINATED";
    }
    if (ScreenParts().showEndScreen) ScreenParts().showEndScreen(text, GetIndex());
    if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
}

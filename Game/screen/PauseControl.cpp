/*
 * Runs the pause from request to release. In a session a kPause message starts a first wait with
 * the clock still running; when it ends the clock stops and a second wait begins, during which the
 * requester alone may lift the pause. Outside a session the clock stops at once and there is no
 * wait. The release is a kUnpause message that HandleEvent carries out, and Draw shows the state
 * that the messages have left in the fields.
 */
#include "screen/PauseControl.h"

#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/GameClock.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"

namespace {

// The session's player slots a pause message may name.
constexpr int kMaxPlayers = 32;

// Without network access the local player counts as slot 0.
int LocalSlot() { return g_pNetAccess ? g_pNetAccess->LocalSlot() : 0; }
bool ValidPlayer(int player) { return player >= 0 && player < kMaxPlayers; }

void StopClock() {
    if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
}

bool BookOpen() { return AskScreenPart(ScreenParts().bookOpen); }

} // namespace

CPauseControl::CPauseControl(CPlayerCountry* o) : CGfxObject("pausecontrol"), owner(o) {}

CPauseControl::~CPauseControl() = default;

// Does nothing when the owner or its pause button is missing, so the pause itself works without
// the button bar.
void CPauseControl::SetButtonTexts(const std::string& upper) {
    if (!owner) return;
    CInterfaceButtonBar& bar = owner->ButtonBar();
    if (CInterfaceButton* button = bar.GetButton(kPauseButton)) {
        button->Refresh();
        bar.SetTexts(button, upper, "Shortcut Pause/Break");
    }
}

int CPauseControl::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    const int id = message->GetId();
    if (id == kUnpause) {
        // Another machine lifts the pause only where its player could have
        // lifted it here: the requester at any time, others once the wait
        // has run out.
        if (paused && timer && message->IsFromPeer() && message->GetSenderPlayer() != requester)
            return kEventTaken;
        // Lifting a pause that is not running changes nothing, so a repeated kUnpause does not
        // resume the clock twice.
        if (paused) {
            countdown = true;
            paused = false;
            unpauseAllowed = false;
            timer.reset();
            if (CGameClock* clock = GetGameClock()) clock->Resume();
        }
        return kEventTaken;
    }
    // Slots outside 0 to 31 are dropped here, before the value can become requester or be used to
    // look up a country name.
    if ((id == kPause || id == kPauseAgain) && !ValidPlayer(message->GetInt(CValueEvent::kValueOffset)))
        return kEventTaken;
    // A machine asks only for its own player.
    if (id == kPause && message->GetInt(CValueEvent::kValueOffset) != message->GetSenderPlayer())
        return kEventTaken;
    // From here on a running pause has its own handling; kUnpause was dealt with above and does
    // not reach it.
    if (paused) return PausedEvent(message);
    if (id == kPauseAgain) {
        // The message names the player whose pause is available again; other machines leave it
        // alone.
        if (message->GetInt(CValueEvent::kValueOffset) != LocalSlot()) return 0;
        pauseAvailable = true;
        SetButtonTexts("Pause Available");
        return kEventTaken;
    }
    if (id == kPause) {
        requester = message->GetInt(CValueEvent::kValueOffset);
        if (IsSessionActive()) {
            SetButtonTexts(CTextDb::GetText("NOPAUSE"));
            // The clock is not stopped yet: countdown marks the first wait, and PausedEvent stops
            // the clock when this timer ends.
            timer = std::make_unique<CHintText>(0, "");
            unpauseAllowed = false;
            paused = true;
            countdown = true;
        } else {
            text = CTextDb::GetText("PAUSE");
            countdown = false;
            paused = true;
            // With no timer set, the requester test in PausedEvent does not apply and the next
            // kPause lifts the pause.
            timer.reset();
            StopClock();
        }
        return kEventTaken;
    }
    return 0;
}

// Passes each message to the current timer, whose answer of 1 means its wait is over. A second
// kPause during the pause is taken as a wish to end it.
int CPauseControl::PausedEvent(CZUEvent* message) {
    const int id = message->GetId();
    if (id == kPause) {
        // Only the player who asked may end the pause while a wait runs.
        if (timer && message->GetInt(CValueEvent::kValueOffset) != requester) return kEventTaken;
        // Nothing is lifted here. The broadcast brings kUnpause to HandleEvent, where the fields
        // are reset and the clock resumes.
        QueueBroadcastEvent(new CSimpleEvent(kUnpause, kGameId));
        return kEventTaken;
    }
    if (countdown) {
        if (timer && timer->HandleEvent(message) == 1) {
            timer.reset();
            countdown = false;
            StopClock();
            // Only the requester's machine uses up its pause and schedules its return, five game
            // years on: a pause in 1936 is available again in 1941.
            if (requester == LocalSlot()) {
                unpauseAllowed = true;
                pauseAvailable = false;
                auto* again = new CValueEvent(kPauseAgain, kGameId, requester);
                CDate due = GetCurrentDate();
                due.year = static_cast<int16_t>(due.year + 5);
                again->SetDueDate(due);
                GetScheduler().Schedule(again, false);
                text = CTextDb::GetText("PAUSE");
            }
            // The second wait starts on all machines, with countdown now false, so that the branch
            // below handles its end.
            timer = std::make_unique<CHintText>(kLiftWait, "");
        }
        return 0;
    }
    if (timer) {
        if (timer->HandleEvent(message) == 1) {
            timer.reset();
            unpauseAllowed = true;
            text = CTextDb::GetText("PAUSE");
        } else {
            // Rebuilt at each message while the wait runs, so the text shows the time left.
            text = FormatText(CTextDb::GetText("PAUSEREMOVAL"), timer->GetRemaining());
        }
    }
    return 0;
}

// Also draws when the local player's time is held or, without other players, when the book is
// open.
int CPauseControl::Draw(int) {
    CImageBase* out = BackImage;
    if (!out || !FontProformaB12.IsLoaded()) return 0;
    const bool others = IsMultiplayerWithOthers();
    const bool book = BookOpen() && !others;
    if (!paused && !IsLocalPlayerTimeHeld() && !book) return 0;
    const int w = GetScreenWidth();
    const uint16_t white = PackColor(255, 255, 255);
    if (countdown && timer) {
        const std::string line = FormatText(CTextDb::GetText("PAUSETIMEOUT"), timer->GetRemaining());
        if (book)
            FontProformaB12.DrawTextCentred(line.c_str(), w / 2, 2, out, white);
        else
            FontProformaB12.DrawTextCentred(line.c_str(), w / 2 + 244, 58, out, white);
        return 0;
    }
    // An open book borrows the pause text and resets the requester, so drawing changes fields
    // here.
    if (book) {
        text = CTextDb::GetText("PAUSE");
        requester = 0;
    }
    // With the book the text is centred on the whole screen at the top. Otherwise it is centred
    // right of the 244 pixel panel: a width of 1024 gives 390 + 244 = 634.
    if (!text.empty()) {
        if (book)
            FontProformaB12.DrawTextCentred(text.c_str(), w / 2, 2, out, white);
        else
            FontProformaB12.DrawTextCentred(text.c_str(), (w - 244) / 2 + 244, 58, out, white);
    }
    if (others && g_pNetAccess) {
        const std::string name = g_pNetAccess->PlayerCountryName(requester);
        FontProformaB12.DrawTextCentred(name.c_str(), (w - 244) / 2 + 244, 72, out, white);
    }
    return 0;
}

// Each function looks up the player's country anew when called, so no pointer is kept; with no
// country or pause control they answer 0 or false, or draw nothing.
void InstallPauseControl() {
    SScreenParts& parts = ScreenParts();
    parts.pauseControl = [](CZUEvent* m) {
        CPlayerCountry* player = GetPlayerCountry();
        return player && player->Pause() ? player->Pause()->HandleEvent(m) : 0;
    };
    parts.drawPauseControl = [] {
        if (CPlayerCountry* player = GetPlayerCountry(); player && player->Pause()) player->Pause()->Draw(0);
    };
    Seams().isPaused = [] {
        CPlayerCountry* player = GetPlayerCountry();
        return player && player->Pause() && player->Pause()->IsPaused();
    };
}

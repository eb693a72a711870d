/*
 * Runs the program one pass at a time: RunMainLoopPass pumps platform events, then runs either a
 * front end frame or a game frame, creating the game on the first pass after the front end hands
 * over. The passes share MainLoopState, where gameCreated tells whether that creation is done and
 * loadImage doubles as a sign that loading is still being shown. A game that ends or fails to load
 * is deleted, and the front end's screen mode comes back.
 */
#include "app/MainLoop.h"

#include <cstdio>
#include <utility>

#include "app/Startup.h"
#include "core/CriticalError.h"
#include "core/Date.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "platform/Input.h"
#include "platform/System.h"

namespace {

constexpr int32_t kIdLoopTick = 26;    // _CZUEVT_TIMER_TICK_LOOP_
constexpr int32_t kIdPing = 270;       // _CZUEVT_PING_
constexpr int32_t kFrameBudget = 3;    // timer ticks of message execution a frame
constexpr int32_t kPingInterval = 100; // a ping after more than this many ticks

constexpr const char* kMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                        "MAY",     "JUNE",     "JULY",      "AUGUST",
                                        "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

int32_t TimerTicks() {
    const CGameClock* clock = GetGameClock();
    return clock ? clock->GetTimerTicks() : 0;
}

// The ticks at the last clock update, for the lag count.
int32_t TicksAtLastUpdate() {
    const CGameClock* clock = GetGameClock();
    return clock ? clock->GetLastTimerTicks() : 0;
}

// Clears the pointer as well, because other code tests loadImage to decide what to draw. Calling
// it with no image is harmless.
void DeleteLoadImage() {
    SMainLoopState& s = MainLoopState();
    delete s.loadImage;
    s.loadImage = nullptr;
}

const char* LoadImagePath(int width) {
    return width == 1280 ? "gfx\\load_1280.bmp" : "gfx\\load_1024.bmp";
}

void DrawTextCentredShadowed(CFont& font, const std::string& text, int x, int y, uint16_t colour) {
    if (font.IsLoaded() && BackImage) font.DrawTextCentredShadowed(text.c_str(), x, y, BackImage, colour);
}

// The front end's screen mode after a game ends.
void ReturnToFrontEndMode() {
    CGfxAccess::SetMode(1024, 768, 16, true);
    CGfxAccess::ResetMode();
    RunSeam(Seams().loadInterfaceFrames);
}

// The waiting list over the load image while the others load.
void DrawWaitingList() {
    SMainLoopState& s = MainLoopState();
    s.loadImage->BlitAt(0, 0, BackImage);
    const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
    const int players = g_pNetAccess ? g_pNetAccess->PlayerCount() : 0;
    // One row per player, 16 pixels apart, starting 100 below the centre: on a 768-pixel-high
    // screen at 484, 500, 516 and so on.
    for (int i = 0; i < players; ++i) {
        const char* state = CTextDb::GetText(g_pNetAccess->PlayerReady(i) ? "MP_OK" : "MP_WAITING");
        char line[512];
        std::snprintf(line, sizeof line, "%s(%s)   -    %s", g_pNetAccess->PlayerName(i).c_str(),
                      g_pNetAccess->PlayerCountryName(i).c_str(), state);
        DrawTextCentredShadowed(FontProformaB12, line, w / 2, h / 2 + 16 * i + 100,
                                0xFFFF);
    }
}

// The dialog seam is called on every pass while someone lags and once more with false when the lag
// ends, which lets it close. It needs a live g_pNetAccess; RunGameFrame calls it only during an
// active session.
void UpdateLagDialog() {
    const bool lagging = g_pNetAccess->AddLag(TicksAtLastUpdate(), TimerTicks());
    SMainLoopState& s = MainLoopState();
    if (lagging || s.dropDialogShown) {
        if (const auto& f = Seams().showPlayerDropDialog) f(lagging);
        s.dropDialogShown = lagging;
    }
}

// The first pass after the front end handed over: the screen mode of the
// settings, the load image, and the running game. False when the mode could
// not be set (the program has shut down then).
bool CreateGameFromFrontEnd() {
    SMainLoopState& s = MainLoopState();
    const SStartupSettings& settings = StartupSettings();
    if (g_AppActive) {
        if (!CGfxAccess::SetMode(settings.screenWidth, settings.screenHeight, 16, true)) {
            LogSaveDebug("Failed to initialize video.\r\n");
            CriticalError("%s", "Fatal error: Could not initialize Video!\n");
            s.videoModeFailed = true;
            ShutdownApplication();
            return false;
        }
        CGfxAccess::ResetMode();
        RunSeam(Seams().loadInterfaceFrames);
        if (const auto& f = Seams().setupMapView) f(0, 0);
        const int w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
        DeleteLoadImage();
        s.loadImage = new CImage(LoadImagePath(w), 1, false);
        s.loadImage->BlitAt(0, 0, BackImage);
        CGfxAccess::Present();
        CGfxAccess::Present();
        // The untinted image has already been presented; the darkening and the heading go into the
        // image itself, so each later blit by DrawWaitingList brings them along without drawing
        // them again.
        s.loadImage->TintRect(GfxRect{100, 100, w - 100, h - 100}, 0.5f, 0.5f, 0.5f);
        if (FontCorvanell36.IsLoaded())
            FontCorvanell36.DrawTextCentredShadowed(CTextDb::GetText("WAITING_FOR_PLAYERS"), w / 2,
                                                    h / 2, s.loadImage, 0xFFFF);
    }
    const std::string path = (g_pFrontEnd ? g_pFrontEnd->chosenFile : std::string()) + ".zug";
    // Reads the screen and resets it in one step, so a later hand-over cannot pick up a stale
    // value. It is needed below only if the load fails.
    const int handedOverFrom =
        g_pFrontEnd ? std::exchange(g_pFrontEnd->handedOverFrom, CFrontEndBase::kNoScreen)
                    : CFrontEndBase::kNoScreen;
    CreateRunningGame(path, g_pFrontEnd ? g_pFrontEnd->gameSeed : 0);
    if (g_pGame && !g_pGame->IsLoaded()) {
        // The file could not be loaded (the game has said why): no game
        // starts and the front end comes back with the screen it handed over from.
        DeleteRunningGame();
        DeleteLoadImage();
        if (g_AppActive) ReturnToFrontEndMode();
        if (g_pFrontEnd)
            g_pFrontEnd->ShowScreen(handedOverFrom == CFrontEndBase::kNoScreen
                                        ? CFrontEndBase::kMainMenu
                                        : handedOverFrom);
        // A failed load is not fatal, so the answer is still true. RunMainLoopPass notices that
        // the front end is active again and skips the game frame.
        return true;
    }
    if (g_pGame) g_pGame->gameOver = 0;
    // With other players the image stays as the backdrop of the waiting list until the game
    // starts.
    if (!IsMultiplayerWithOthers()) DeleteLoadImage();
    return true;
}

} // namespace

SMainLoopState& MainLoopState() {
    static SMainLoopState state;
    return state;
}

void ResetMainLoopState() {
    // The image must go first: the assignment below overwrites the only pointer to it.
    DeleteLoadImage();
    MainLoopState() = SMainLoopState{};
}

void SendPingIfDue() {
    SMainLoopState& s = MainLoopState();
    const int32_t now = TimerTicks();
    const int32_t elapsed = now - s.lastPingTick;
    // The tick count went backwards, so the old mark is useless. With a mark of 5000 and a count
    // of 40, the mark becomes 0 and the next ping goes out once the count passes 100.
    if (elapsed < 0) {
        s.lastPingTick = 0;
        return;
    }
    if (elapsed > kPingInterval) {
        const int slot = g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
        SendEventToOthers(new CValueEvent(kIdPing, kSessionReceiverId, slot));
        s.lastPingTick = now;
    }
}

void RunGameFrame() {
    SMainLoopState& s = MainLoopState();
    // A nested call, such as from a message handler run below, returns at once. The flag is
    // cleared only on the last line, so any new early return must clear it too.
    if (s.inGameFrame) return;
    s.inGameFrame = true;

    if (CGameClock* clock = GetGameClock()) clock->Update();
    if (g_pNetAccess) g_pNetAccess->CheckGameStart(0);
    CInputAccess::PollMouse();
    GetScheduler().RunInput();
    GetScheduler().RunBudgeted(&TimerTicks, kFrameBudget);
    if (g_pNetAccess) g_pNetAccess->CheckGameStart(0);
    if (Seams().needsVisibilityUpdate && Seams().needsVisibilityUpdate())
        RunSeam(Seams().updateVisibility);

    if (!IsFrontEndActive() && g_pGame && g_pGame->gameStarted && !g_pGame->noDrawing) {
        if (g_pLayerList) g_pLayerList->DrawAll();
        RunSeam(Seams().drawConsole);
    }

    if (g_pGame && g_pGame->gameOver) {
        ReturnToFrontEndMode();
        const bool tutorial = Seams().isTutorialScenario && Seams().isTutorialScenario();
        if (!tutorial) {
            RunSeam(Seams().showGameEnd);
        } else {
            if (g_pFrontEnd) g_pFrontEnd->ShowScreen(CFrontEndBase::kTutorialChapters);
            RunSeam(Seams().clearOverlayWidgets);
        }
        // Deleted only after the end screen or tutorial seams have run, so they still find the
        // game in place.
        DeleteRunningGame();
    }

    if (g_pGame && g_pGame->gameStarted) DeleteLoadImage();
    // Past this point an image survives only while others are awaited and the front end is
    // inactive. One left over would keep RunMainLoopPass from running front end frames.
    if (s.loadImage && IsMultiplayerWithOthers()) {
        if (IsFrontEndActive())
            DeleteLoadImage();
        else
            DrawWaitingList();
    } else {
        DeleteLoadImage();
    }

    CGfxAccess::Present();

    const bool frontEndScreenOpen =
        g_pFrontEnd && g_pFrontEnd->currentScreen != CFrontEndBase::kNoScreen;
    if (IsSessionActive() && !frontEndScreenOpen) {
        SendPingIfDue();
        UpdateLagDialog();
    }

    GetScheduler().FlushOutgoing();
    ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
    // Pending saves and loads wait until the frame's drawing and messages are finished, so the
    // game is not replaced halfway through them.
    if (g_pGame) g_pGame->ProcessPendingSaveLoad();
    s.inGameFrame = false;
}

// Unlike the game frame, this sends the loop tick before updating the clock and runs due messages
// without a tick budget. In the two lobby screens lag is recorded, but no drop dialog follows.
void RunFrontEndFrame() {
    CInputAccess::PollMouse();
    GetScheduler().RunInput();
    ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
    if (CGameClock* clock = GetGameClock()) clock->Update();
    GetScheduler().RunDue();
    if (g_pFrontEnd) g_pFrontEnd->Draw(0);
    if (g_pLayerList) g_pLayerList->DrawAll();
    CGfxAccess::Present();
    if (IsSessionActive() && g_pFrontEnd &&
        (g_pFrontEnd->currentScreen == CFrontEndBase::kClientLobby ||
         g_pFrontEnd->currentScreen == CFrontEndBase::kHostSetup)) {
        SendPingIfDue();
        g_pNetAccess->AddLag(TicksAtLastUpdate(), TimerTicks());
    }
    GetScheduler().FlushOutgoing();
}

bool RunMainLoopPass() {
    SMainLoopState& s = MainLoopState();
    bool running = true;
    platform::sleepMs(10);
    platform::Event event;
    while (platform::pollEvent(event)) {
        MainWindowProc(event);
        // The queue is still drained after a quit event; the false answer is given at the end of
        // the pass.
        if (event.type == platform::EventType::Quit) running = false;
    }
    if (g_pNetAccess) g_pNetAccess->Poll();
    RunSeam(Seams().updateMusicPlayer);
    if (g_QuitFlag) return running;

    if (Seams().videoPlaying && Seams().videoPlaying() && Seams().updateVideoFrame)
        Seams().updateVideoFrame();

    if (IsFrontEndActive()) {
        // Clearing gameCreated here is what makes the next hand-over create a new game.
        if (!s.loadImage) {
            RunFrontEndFrame();
            s.gameCreated = false;
        }
        return running;
    }
    if (!s.gameCreated) {
        if (!CreateGameFromFrontEnd()) return false;
        if (IsFrontEndActive()) return running; // the game did not load
    }
    RunGameFrame();
    s.gameCreated = true;
    return running;
}

// Replaces every capital D, M and Y in the pattern and copies other characters unchanged. Calendar
// days count from 0, hence the added 1.
std::string FormatGameDate(const CDate& date) {
    std::string out;
    for (char c : StartupSettings().datePattern) {
        switch (c) {
        case 'D':
            out += std::to_string(date.GetCalendarDay() + 1);
            break;
        case 'M': {
            // Brings any month into 0..11, since % keeps the sign of a negative number: 12 gives 0
            // (JANUARY) and -1 gives 11 (DECEMBER). The year is not adjusted to match.
            const int m = ((date.month % 12) + 12) % 12;
            out += CTextDb::GetText(kMonthKeys[m]);
            break;
        }
        case 'Y':
            out += std::to_string(date.year);
            break;
        default:
            out += c;
        }
    }
    return out;
}

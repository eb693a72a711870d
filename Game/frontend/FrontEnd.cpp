/*
 * Runs the menus as a state machine with one live screen. Events go to that screen, and once it
 * answers that it has finished, its direction and next id decide what replaces it. Going forward
 * pushes the finished screen's id on the back stack, going back pops one, and the start id leaves
 * no screen but keeps the chosen file and the seed for the game. The seed comes from the clock and
 * is taken as certain screens open. Installation registers the factories and picks the background.
 */
#include "frontend/FrontEnd.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "core/ConfigFile.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "frontend/ConnectionScreens.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/LoadGame.h"
#include "frontend/LobbyScreen.h"
#include "frontend/ProgressBar.h"
#include "frontend/SetupScreens.h"
#include "frontend/SimpleScreens.h"
#include "screen/MapHooks.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"

namespace {

constexpr const char* kBackgrounds[3] = {"GFX\\interface\\frontend\\bg_start.bmp",
                                         "GFX\\interface\\frontend\\bg_start1.bmp",
                                         "GFX\\interface\\frontend\\bg_start2.bmp"};
int g_Variant = 0;
constexpr int kLobbyFailureTimeout = 666;
// Never null: the setter puts the system clock back when it is given a null source.
SSystemTimeWords (*g_TimeSource)() = &CurrentSystemTimeWords;

} // namespace

SSystemTimeWords CurrentSystemTimeWords() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Rounding down to whole days splits the UTC time into a calendar date and the time since
    // midnight. Both come from one clock reading, so they cannot disagree around midnight.
    const auto days = floor<std::chrono::days>(now);
    const year_month_day date{days};
    const hh_mm_ss<milliseconds> time{duration_cast<milliseconds>(now - days)};
    SSystemTimeWords w;
    w.year = static_cast<uint16_t>(static_cast<int>(date.year()));
    w.month = static_cast<uint16_t>(static_cast<unsigned>(date.month()));
    // Sunday is 0 and Saturday 6, so every Sunday supplies one of the zeros that SeedFromTime
    // counts as 1.
    w.dayOfWeek = static_cast<uint16_t>(weekday{days}.c_encoding());
    w.day = static_cast<uint16_t>(static_cast<unsigned>(date.day()));
    w.hour = static_cast<uint16_t>(time.hours().count());
    w.minute = static_cast<uint16_t>(time.minutes().count());
    w.second = static_cast<uint16_t>(time.seconds().count());
    w.millisecond = static_cast<uint16_t>(time.subseconds().count());
    return w;
}

uint32_t SeedFromTime(const SSystemTimeWords& t) {
    const uint16_t words[8] = {t.year, t.month,  t.dayOfWeek, t.day,
                               t.hour, t.minute, t.second,    t.millisecond};
    uint32_t product = 1;
    // The words 2024, 1, 0, 15, 0, 30, 0, 0 give 2024 * 15 * 30 = 910800.
    for (uint16_t w : words)
        product *= w == 0 ? 1u : static_cast<uint32_t>(w);
    // Words with many factors of two can still wrap the product to exactly 0, which the test
    // inside the loop cannot catch.
    return product == 0 ? 1u : product;
}

void SetFrontEndBackgroundVariant(int variant) {
    g_Variant = variant;
}

const char* FrontEndBackground() {
    // A variant outside 1 and 2 falls back to the first picture, so the index never leaves the
    // table.
    return g_Variant == 1 || g_Variant == 2 ? kBackgrounds[g_Variant] : kBackgrounds[0];
}

// ---- CFrontEnd --------------------------------------------------------------------------

CFrontEnd::CFrontEnd() {
    gameSeed = kInitialSeed;
}

CFrontEnd::~CFrontEnd() = default;

void CFrontEnd::SetTimeSource(SSystemTimeWords (*source)()) {
    g_TimeSource = source ? source : &CurrentSystemTimeWords;
}

void CFrontEnd::TakeSeedFromClock() {
    gameSeed = SeedFromTime(g_TimeSource());
}

void CFrontEnd::PushBack(int id) {
    if (m_Depth == kBackStackSize) {
        // The oldest id goes.
        for (int i = 1; i < kBackStackSize; ++i)
            m_Stack[i - 1] = m_Stack[i];
        // With ten ids stored, the shift frees index 9; the push below fills it and the depth is
        // ten again.
        --m_Depth;
    }
    m_Stack[m_Depth++] = id;
}

int CFrontEnd::PopBack() {
    if (m_Depth == 0) return kScreenMainMenu;
    return m_Stack[--m_Depth];
}

std::unique_ptr<CFrontEndScreen> CFrontEnd::BuildScreen(int id) {
    switch (id) {
    case kScreenMainMenu:
        return std::make_unique<CFEMainMenu>();
    case kScreenTutorial:
        return std::make_unique<CFETutorialChoice>();
    case kScreenSinglePlayer:
        return std::make_unique<CFELoadGame>();
    case kScreenOkBox:
        return std::make_unique<CFEOkBox>();
    case kScreenEndGame:
        return std::make_unique<CFEEndGameBox>();
    case kScreenIntroVideo:
        return std::make_unique<CFEIntroVideo>();
    case kScreenCredits:
        return std::make_unique<CFECredits>();
    case kScreenConnection:
        return std::make_unique<CFEConnection>();
    case kScreenTcpIpx:
        return std::make_unique<CFETcpIpxChoose>();
    case kScreenAddress:
        return std::make_unique<CFEIpAddress>();
    case kScreenClientSetup:
        return std::make_unique<CFEMultiplayerSetup>();
    case kScreenHostSetup:
        return std::make_unique<CFEGameSetup>();
    case kScreenLobby:
        return std::make_unique<CLobbyScreen>();
    default:
        return nullptr;
    }
}

void CFrontEnd::ShowScreen(int id) {
    if (id < 0 || id == kScreenNone || id > kScreenLobby) return;
    // This also forgets the id that HandleEvent pushed just before coming here.
    if (id == kScreenMainMenu) m_Depth = 0;
    // Drawn before the build, so gameSeed is already new while the screen's constructor runs.
    if (id == kScreenSinglePlayer || id == kScreenHostSetup) TakeSeedFromClock();
    if (id == kScreenLobby) {
        // The one screen that may fail to build: the main menu instead, the
        // back stack as it was.
        try {
            // The assignment happens only after the build succeeds, so a throw leaves m_Screen
            // untouched until the menu replaces it.
            m_Screen = BuildScreen(id);
        } catch (const std::exception&) {
            ShowFrontEndBox(CTextDb::GetText("MN_NO_NAME_SERVER"), CTextDb::GetText("MN_NAME"),
                            kLobbyFailureTimeout);
            // Built directly, because going through ShowScreen would empty the back stack.
            m_Screen = std::make_unique<CFEMainMenu>();
            currentScreen = kScreenMainMenu;
            active = true;
            return;
        }
        currentScreen = m_Screen ? id : kNoScreen;
        active = true;
        return;
    }
    m_Screen = BuildScreen(id);
    currentScreen = m_Screen ? id : kNoScreen;
    active = true;
}

CFrontEndScreen* CFrontEnd::ShowMultiplayerScreen(int id, CFrontEndScreen* lobbyScreen) {
    if (id != kScreenClientSetup && id != kScreenHostSetup) return nullptr;
    if (id == kScreenHostSetup) TakeSeedFromClock();
    // The lobby screen calls this from its own handler: it is handed to the
    // set-up screen, never deleted under its own feet.
    std::unique_ptr<CFrontEndScreen> lobby;
    // Only a lobby that is the current screen changes hands; for any other pointer the ownership
    // stays where it was.
    if (lobbyScreen && lobbyScreen == m_Screen.get()) lobby.reset(m_Screen.release());
    std::unique_ptr<CFESetupScreen> setup;
    if (id == kScreenHostSetup)
        setup = std::make_unique<CFEGameSetup>(lobbyScreen);
    else
        setup = std::make_unique<CFEMultiplayerSetup>(lobbyScreen);
    setup->ownedLobby = std::move(lobby);
    // If the lobby was released above, m_Screen is empty here and the assignment deletes nothing;
    // the lobby now belongs to the set-up screen.
    m_Screen = std::move(setup);
    currentScreen = id;
    active = true;
    return m_Screen.get();
}

void CFrontEnd::DestroyScreen() {
    active = false;
    m_Screen.reset();
    currentScreen = kNoScreen;
}

void CFrontEnd::SaveConfig() {
    if (CConfigFile* config = GetConfigFile()) config->Save();
}

int CFrontEnd::HandleEvent(CZUEvent* message) {
    if (!m_Screen) return 0;
    const int answer = m_Screen->HandleEvent(message);
    if (answer != kScreenFinished) return answer;
    // m_Screen is asked afresh, since the handler may have swapped the screen through
    // ShowMultiplayerScreen.
    const int id = m_Screen->GetId();
    if (id == kScreenConnection) {
        // The name typed on the connection screen, forwards or backwards.
        const auto* connection = dynamic_cast<const CFEConnection*>(m_Screen.get());
        if (CConfigFile* config = GetConfigFile(); config && connection)
            config->SetPlayerName(connection->playerName);
        SaveConfig();
    }
    if (m_Screen->forward && m_Screen->GetNextId() == kScreenStartGame) {
        // Copied out first, because DestroyScreen deletes the screen that supplies the name.
        chosenFile = m_Screen->GetFileName();
        m_Depth = 0;
        DestroyScreen();
        SaveConfig();
        return kEventTaken;
    }
    if (m_Screen->forward) {
        // The next id is read before the screen is deleted. The push must come before ShowScreen,
        // whose main menu case empties the stack; pushed afterwards, the old id would survive on
        // it.
        const int next = m_Screen->GetNextId();
        PushBack(id);
        DestroyScreen();
        ShowScreen(next);
        return kEventTaken;
    }
    DestroyScreen();
    // Nothing is pushed on the way back. With an empty stack the pop answers id 0, so the player
    // ends at the main menu.
    ShowScreen(PopBack());
    SaveConfig();
    return kEventTaken;
}

void CFrontEnd::Draw(int pass) {
    if (m_Screen) m_Screen->Draw(pass);
}

CFrontEnd* GetFrontEnd() {
    return dynamic_cast<CFrontEnd*>(g_pFrontEnd);
}

void InstallFrontEnd() {
    // The remainder is 0, 1 or 2; a start at millisecond 500 gives 2. The clock is read directly,
    // so a source given to SetTimeSource has no effect here.
    SetFrontEndBackgroundVariant(static_cast<int>(CurrentSystemTimeWords().millisecond % 3));
    SetFrontEndFactory([] { return new CFrontEnd; });
    SetLoadingOverlayFactory([](int value) { return new CLoadingOverlay(value); });
    // Map mode 9 of the nation panel's small map: the owners the header of
    // the chosen scenario or save gives.
    MapHooks().scenarioStartOwner = [](int province) {
        return province >= 0 && province < kProvinceOwnerSlots
                   ? ScenarioHeader().provinceOwners[province]
                   : 0;
    };
}

// The front-end manager: the one object that runs the menus shown before a
// game starts and after it ends. It builds the screen of an id, keeps a back
// stack of the screens left forward, and when a screen finishes with the
// next id 14 hands the chosen scenario or save and the game seed to the
// main loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Services.h"

class CFrontEndScreen;
class CZUEvent;

// The ids of the screens.
enum FrontEndScreenId : int {
    kScreenMainMenu = 0,
    kScreenTutorial = 1,
    kScreenSinglePlayer = 2,
    kScreenConnection = 3,
    kScreenTcpIpx = 4,
    kScreenAddress = 5,
    kScreenClientSetup = 6,
    kScreenHostSetup = 7,
    kScreenOkBox = 8,
    kScreenEndGame = 9,
    kScreenNone = 10,
    kScreenIntroVideo = 11,
    kScreenCredits = 12,
    kScreenLobby = 13,
    kScreenStartGame = 14,
};

// A UTC system time as its eight 16-bit words.
struct SSystemTimeWords {
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
};
SSystemTimeWords CurrentSystemTimeWords();
// The game seed of a time: the product of the eight words, wrapping in 32
// bits. A word of 0 counts as 1 and a product that wraps to 0 becomes 1, so
// that no time of day or week gives every game the same seed of 0.
uint32_t SeedFromTime(const SSystemTimeWords& time);

class CFrontEnd : public CFrontEndBase {
public:
    static constexpr int kBackStackSize = 10;
    static constexpr uint32_t kInitialSeed = 4711;

    CFrontEnd();
    ~CFrontEnd() override;

    // Builds the screen of the id and makes it current (a current screen is
    // not deleted here). Id 0 empties the back stack; ids 2 and 7 take a new
    // seed first; 10 and ids above 13 build nothing.
    void ShowScreen(int id) override;
    // The set-up screen of a game found in the lobby (6 joins, 7 hosts),
    // given the lobby screen it came from; null for any other id.
    CFrontEndScreen* ShowMultiplayerScreen(int id, CFrontEndScreen* lobbyScreen);
    void DestroyScreen() override;
    // The current screen's answer; when it finished, the next screen (or the
    // game's start, or the screen before) and 3.
    int HandleEvent(CZUEvent* message) override;
    void Draw(int pass) override;

    CFrontEndScreen* GetScreen() const { return m_Screen.get(); }
    int GetStackDepth() const { return m_Depth; }
    int GetStackEntry(int i) const { return i >= 0 && i < m_Depth ? m_Stack[i] : -1; }
    // A push onto a full stack drops the oldest id; a pop from an empty one
    // answers the main menu.
    void PushBack(int id);
    int PopBack();
    // The seed from the system time (set-up screens call this as they open).
    void TakeSeedFromClock();
    // Tests give the clock a fixed time.
    static void SetTimeSource(SSystemTimeWords (*source)());

private:
    std::unique_ptr<CFrontEndScreen> BuildScreen(int id);
    void SaveConfig();

    std::unique_ptr<CFrontEndScreen> m_Screen;
    int m_Stack[kBackStackSize] = {};
    int m_Depth = 0;
};

// The front end as the program's: null when the factory made another.
CFrontEnd* GetFrontEnd();
// Installs the factories of the front end and the loading overlay.
void InstallFrontEnd();

// The background of the main menu, the credits and the connection screens,
// chosen once at start-up: variant 1 and 2 the alternative pictures, any
// other the plain one.
void SetFrontEndBackgroundVariant(int variant);
const char* FrontEndBackground();

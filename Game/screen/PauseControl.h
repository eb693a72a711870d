// The pause: in single player the clock simply stops; in a game of several
// machines any player may ask, a countdown runs on every machine before the
// game stops, the pause can be lifted only after a further wait, and the
// player who asked may pause again only five game years later.
#pragma once

#include <memory>
#include <string>

#include "gfx/Sprite.h"

class CHintText;
class CPlayerCountry;

class CPauseControl : public CGfxObject {
public:
    static constexpr int kPause = 159, kUnpause = 160, kPauseAgain = 161;
    // The wait after the countdown, in units of 70 timer ticks.
    static constexpr int kLiftWait = 30;
    static constexpr int kPauseButton = 27;

    explicit CPauseControl(CPlayerCountry* owner);
    ~CPauseControl() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    bool IsPaused() const { return paused; }

    CPlayerCountry* owner = nullptr;
    int requester = 0;
    bool paused = false;
    bool countdown = true;
    bool unpauseAllowed = false;
    bool pauseAvailable = true;
    std::string text;
    std::unique_ptr<CHintText> timer;

private:
    int PausedEvent(CZUEvent* message);
    void SetButtonTexts(const std::string& upper);
};

// Fills the pause control's screen parts and the clock's paused question.
void InstallPauseControl();

// The tutorial: in a tutorial scenario the local player's country runs a
// script of steps. A step shows a message, points arrows, gates bar buttons,
// holds time, gives orders for the player or waits until the player has done
// something; a waiting step is tested again on every loop tick. The number of
// steps begun goes with a save, so a loaded tutorial starts again at the step
// that was running.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gfx/TextWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/TutorialScript.h"

class CInfoArrow;

// A note of the tutorial that stays until a step removes it: the title in
// area 1 and the description in area 2, 384 wide.
class CTutorialMessage : public CChoiceWindow {
public:
    static constexpr int kWidth = 384;
    CTutorialMessage(int country, const std::string& title, const std::string& description);
    void Layout() override;
};

class CTutorialCountry : public CPlayerCountry {
public:
    explicit CTutorialCountry(int index);
    ~CTutorialCountry() override;

    // Reads the script ("db\tutorial.csv" for an empty name); false when it
    // holds no step. A name that leads out of the game folder loads nothing.
    bool LoadScript(const std::string& file);
    // A loaded save: n steps had begun, so the first n - 1 are dropped and
    // the n-th runs again.
    void SkipSteps(int n);
    // One loop tick of the script.
    void RunStep();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int layer) override;

    // What the button bar and the map tell the tutorial.
    void NoteButtonPressed(int button) { lastPressedButton = button; }
    void NoteMapScroll() { ++scrollCount; }
    bool IsButtonDisabled(int button) const;

    int StepsBegun() const { return m_StepsBegun; }
    const TutorialStep* CurrentStep() const { return m_Current.get(); }
    size_t StepsLeft() const { return m_Steps.size(); }
    const std::vector<int>& DisabledButtons() const { return m_Disabled; }
    size_t ArrowCount() const { return m_Arrows.size(); }
    const std::vector<std::unique_ptr<CInfoArrow>>& Arrows() const { return m_Arrows; }
    const std::vector<std::unique_ptr<CTutorialMessage>>& Messages() const { return m_Messages; }
    CGfxObject* OpenBox() const { return m_Box; }

    int lastPressedButton = -1;
    int scrollCount = 0;

private:
    // Runs the current step once: true when it is done.
    bool RunCurrent(TutorialStep& step);
    bool ShowMessageStep(TutorialStep& step);
    void MakeArrows(const TutorialStep& step);
    void DoneStep();

    std::deque<TutorialStep> m_Steps;
    std::unique_ptr<TutorialStep> m_Current;
    int m_StepsBegun = 0;
    std::vector<int> m_Disabled;
    std::vector<std::unique_ptr<CTutorialMessage>> m_Messages;
    std::vector<std::unique_ptr<CInfoArrow>> m_Arrows;
    CGfxObject* m_Box = nullptr;
    bool m_BoxShown = false;
    bool m_HoldsTime = false;
};

// The tutorial country of this game, or null.
CTutorialCountry* GetTutorialCountry();
// Registers the tutorial country with the country factory and fills the
// hooks through which the bar, the map and the save reach it.
void InstallTutorialCountry();

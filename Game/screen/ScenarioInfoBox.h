// The start box of a loaded game: the player's shield twice, the scenario's
// introduction, the day the game ends, and one button that starts the clock
// (or, in a game with other players, reports this player ready).
#pragma once

#include <string>

#include "gfx/Window.h"

class CScrollList;
class CTextButton;

class CScenarioInfoBox : public CWindow {
public:
    static constexpr int kAreas = 8;

    explicit CScenarioInfoBox(int country);
    ~CScenarioInfoBox() override;

    // Fills the areas from the key stem's texts and the end date.
    void SetTexts(const std::string& stem);
    // Lays the box out, joins the overlay list and adds the button.
    void CreateButton();
    void Layout();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CScrollList* GetArea(int i) const { return i >= 0 && i < kAreas ? m_Areas[i] : nullptr; }
    CTextButton* GetButton() const { return m_Button; }
    // The areas' texts as split from the formatted text.
    std::string segments[kAreas];
    int country;

private:
    void PlaceButton();
    CScrollList* m_Areas[kAreas] = {};
    CTextButton* m_Button = nullptr;
};

// The day before the scenario's end date, as the start-up's date pattern
// writes it: the last day of the game.
std::string LastGameDayText();

// The game start's box: made for the local player's country with the
// "STANDARDGAME" texts.
void OpenScenarioInfoBox();

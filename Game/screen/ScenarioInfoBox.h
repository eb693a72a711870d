// The start box of a loaded game: the player's shield twice, the scenario's
// introduction, the day the game ends, and one button that starts the clock
// (or, in a game with other players, reports this player ready).
#pragma once

#include <string>

#include "screen/TextAreaBox.h"

class CTextButton;

class CScenarioInfoBox : public CTextAreaBox {
public:
    explicit CScenarioInfoBox(int country);
    ~CScenarioInfoBox() override;

    // Fills the areas from the key stem's texts and the end date.
    void SetTexts(const std::string& stem);
    // Lays the box out, joins the overlay list and adds the button.
    void CreateButton();
    void Layout();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CTextButton* GetButton() const { return m_Button; }
    int country;

private:
    void PlaceButton();
    CTextButton* m_Button = nullptr;
};

// The day before the scenario's end date, as the start-up's date pattern
// writes it: the last day of the game.
std::string LastGameDayText();

// The game start's box: made for the local player's country with the
// "STANDARDGAME" texts.
void OpenScenarioInfoBox();

// The window that tells the local player how the game ended: whether the
// player's side won, the leading countries with their scores, and two
// buttons: one that ends the game and one that first exports the running
// game into the other strategy game's scenario format.
#pragma once

#include <memory>
#include <string>

#include "screen/ResumeScreen.h"
#include "screen/TextAreaBox.h"

class CSaveLoadDialog;
class CScrollList;
class CTextButton;

class CGameEndScreen : public CTextAreaBox {
public:
    static constexpr int kGameWinner = 75;

    CGameEndScreen(int player, int winner);
    ~CGameEndScreen() override;

    // "END_GOOD" when the player won or is allied with the winner, else
    // "END_BAD"; the header and two lines fill the areas.
    void SetTexts();
    // Lays the window out, joins the overlay list and adds the buttons.
    void CreateButtons();
    void Layout();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CScrollList* GetList() const { return m_List.get(); }
    CTextButton* EndButton() const { return m_End.get(); }
    CTextButton* ExportButton() const { return m_Export.get(); }
    CSaveLoadDialog* ExportDialog() const { return m_Dialog.get(); }
    CSprite* Background() const { return m_Background.get(); }
    bool ExportOpen() const { return m_Dialog != nullptr; }

    std::string textKey;
    int player;
    int winner;
    int listY = 0;

private:
    void PlaceButtons();
    void PlaceList();
    int DialogEvent(CZUEvent* message);

    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_End, m_Export;
    std::unique_ptr<CSaveLoadDialog> m_Dialog;
    std::unique_ptr<CSprite> m_Background;
    CSavedWindowImage m_Saved;
};

// The session receiver's end of the game (message 264): the end screen for
// the local player with the winner's country index.
void OpenGameEndScreen(int winner);

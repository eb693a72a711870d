// The hint window: the numbered hint texts one at a time, the way back and
// forth through them, and the check box that opens it at every game start.
// The next hint and the check box outlive the game in the options record.
#pragma once

#include <string>

#include "gfx/Window.h"

class CButton;
class CScrollList;
class CTextButton;

class CHintWindow : public CWindow {
public:
    static constexpr int kWidth = 300, kHeight = 200;
    // Hint numbers are looked for from here down.
    static constexpr int kHighestHint = 100;

    // Shows the next hint and joins the overlay layer.
    CHintWindow();
    ~CHintWindow() override;

    void ShowNext();
    void ShowPrevious();
    // 1 (delete me) once Close was pressed.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    int Current() const { return m_Current; }
    // The text shown, empty when no hint is defined.
    const std::string& Text() const { return m_Text; }
    CTextButton* NextButton() const { return m_Next; }
    CTextButton* PreviousButton() const { return m_Previous; }
    CTextButton* CloseButton() const { return m_Close; }
    CButton* CheckBox() const { return m_CheckBox; }

private:
    void PlaceButtons();
    void ShowText(int n, int top);

    CButton* m_CheckBox = nullptr;
    CTextButton* m_Previous = nullptr;
    CTextButton* m_Next = nullptr;
    CTextButton* m_Close = nullptr;
    CScrollList* m_List = nullptr;
    int m_Current = 0;
    bool m_AfterNext = true;
    std::string m_Text;
};

// The text of "HINT_<n>", or empty when the database has none.
std::string HintText(int n);
// Opens a hint window on the overlay layer.
void OpenHintWindow();

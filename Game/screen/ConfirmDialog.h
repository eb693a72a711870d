// The game screen's modal yes/no box. It confirms disbanding a division:
// while it is open the player country gives every event to it alone.
#pragma once

#include <string>
#include <vector>

#include "gfx/Window.h"

class CPlayerCountry;
class CTextButton;

class CConfirmDialog : public CWindow {
public:
    static constexpr int kWidth = 320;
    static constexpr int kTextWidth = 288;

    CConfirmDialog(const std::string& text, int flag, CPlayerCountry* owner);
    ~CConfirmDialog() override;
    // 1 (close) once OK or CANCEL was pressed; OK runs the confirmed action.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CTextButton* OkButton() const { return m_Ok; }
    CTextButton* CancelButton() const { return m_Cancel; }
    // The message's lines as wrapped into the box.
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    void PlaceButtons();

    int m_Flag;
    CPlayerCountry* m_Owner;
    int m_TextHeight = 0;
    std::vector<std::string> m_Lines;
    CTextButton* m_Ok = nullptr;
    CTextButton* m_Cancel = nullptr;
};

// The message wrapped into lines of at most `width` pixels in the font
// (words longer than a line stand on a line of their own).
std::vector<std::string> WrapText(const std::string& text, const class CFont& font, int width);

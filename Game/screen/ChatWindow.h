// The chat line of a game with other players: an entry line at the bottom of
// the screen with one toggle button per session player who has a country and
// five group buttons that choose the recipients.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CButton;
class CEditField;
class CTextButton;

class CChatWindow : public CGfxObject {
public:
    static constexpr int kX = 252;
    static constexpr int kY = 728;
    enum Group { kAll, kNone, kAllies, kEnemy, kNeighbour, kGroups };

    CChatWindow(int x, int y);
    ~CChatWindow() override;

    // 1 on Esc (close), 3 for a player button's click, else what the group
    // buttons or the entry line answer.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // The player button of a session slot (null without a country).
    CButton* PlayerButton(int slot) const;
    CTextButton* GroupButton(int group) const { return m_Groups[group].get(); }
    CEditField* Field() const { return m_Field.get(); }
    GfxRect Box() const { return m_Box; }

private:
    void ApplyGroup(int group);

    int m_X, m_Y;
    std::unique_ptr<CEditField> m_Field;
    std::vector<std::unique_ptr<CButton>> m_Players; // by slot; null without a country
    std::unique_ptr<CTextButton> m_Groups[kGroups];
    GfxRect m_Box{};
};

// The chat line: opened on the chat key in a game with other players,
// deleted on Esc or once a line was sent. Fills the screen parts.
CChatWindow* GetChatWindow();
void OpenChatWindow();
void CloseChatWindow();
// The interface root's chat entry: the window gets the event; an entered
// line goes to this machine's own player and to the chosen players.
int SendChatLine(CZUEvent* message);
void InstallChatWindow();

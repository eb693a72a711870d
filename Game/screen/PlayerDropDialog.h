// The lag dialog of a game with other players: when a player has not been
// heard of for more than 999 timer ticks, the game stops and this window
// lists the players that lag. The player can wait, drop them and go on (the
// host only, once the dialog has been open for a while) or save the game
// and quit, which ends the game on every machine. When the lag ends by
// itself the dialog closes and the clock runs again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ListItem.h"
#include "gfx/Window.h"

class CScrollList;
class CTextButton;

// One lagging player: its name under a red marker.
class CPlayerLagRow : public CListItem {
public:
    static constexpr int kHeight = 32;

    explicit CPlayerLagRow(const std::string& name);
    int Draw(int pass) override;
    int GetHeight() const override { return kHeight; }
    int GetWidth() const override { return 260; }

    std::string name;
    std::string marker = "!!!!!!";
};

class CPlayerDropDialog : public CWindow {
public:
    static constexpr int kWidth = 300;
    static constexpr int kLagLimit = 1000;
    // Animation ticks the dialog stays open before the host may drop.
    static constexpr int kDropDelay = 989;

    // The copy of a lagging player's session record that the dialog keeps.
    struct SLaggingPlayer {
        uint32_t id = 0;
        std::string name;
    };

    CPlayerDropDialog();
    ~CPlayerDropDialog() override;

    // Lists the players that lag, stops the clock and joins the overlay list.
    void Build();
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CTextButton* WaitButton() const { return m_Wait.get(); }
    CTextButton* DropButton() const { return m_Drop.get(); }
    CTextButton* SaveButton() const { return m_Save.get(); }
    CScrollList* GetList() const { return m_List.get(); }

    std::vector<SLaggingPlayer> listed;
    int sessionPlayers = 0;
    std::string header;
    bool visible = false;
    bool saveRequested = false;
    int openTicks = 0;

private:
    bool SessionUnchanged() const;
    void PlaceButtons();
    void ClearLag();

    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Wait, m_Drop, m_Save;
};

// The game frame's report after the lag counters grew: lagging builds the
// dialog when there is none and shows it; not lagging hides it and forgets
// it (it closes itself at its next event).
void ShowPlayerDropDialog(bool lagging);
// The dialog the game frame keeps, or null.
CPlayerDropDialog* GetPlayerDropDialog();

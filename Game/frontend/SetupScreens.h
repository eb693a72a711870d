// The multiplayer set-up screens: the host's (CFEGameSetup) and a joined
// player's (CFEMultiplayerSetup). They share the layout, the chat with its
// colours, the option lines, the saved players' lines and the players list;
// the host chooses the game, arbitrates the countries, ships the game file,
// may ban a player and starts; a client follows the host.
//
// Everything the other machines send here is outside input: a message that
// speaks for another slot, names a file outside the game folders, or carries
// values out of range is dropped and logged, never shown in a box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/FrontEndScreen.h"
#include "frontend/GameFileTransfer.h"
#include "frontend/ScenarioPanel.h"

class CEditField;
class CFEProgressBar;

class CFESetupScreen : public CFrontEndScreen {
public:
    static constexpr const char* kBackground = "GFX\\interface\\frontend\\bg_frontend.bmp";
    enum Button {
        kOptions = 0,
        kStart,
        kAccept,
        kBack,
        kBackUnused,
        kPanelBack,
        kCancel,
        kButtons
    };

    CFESetupScreen(CFrontEndScreen* lobbyLink, bool host);
    ~CFESetupScreen() override;
    int Draw(int pass) override;
    int GetId() const override { return 7; }
    int GetNextId() const override { return 14; }
    std::string GetFileName() const override { return gameFile; }

    // A chat line in the sender's colour: white for the local slot, green
    // for -1 (the session's notices), yellow for the others.
    void AddChatLine(const std::string& text, int senderSlot);
    void AddLine(const std::string& text, uint16_t colour);
    void RebuildPlayers();
    // The local player's country; sent to the others when it changed.
    void SetLocalCountry(int country);
    int LocalCountry() const;
    // Builds the scenario panel of a game file (path without extension);
    // lists and applies the saved players' lines and loads the header's
    // options file. False when the file has no readable header.
    bool ShowGameFile(const std::string& name);
    void SelectNation(int nation);

    std::unique_ptr<CScrollList> chatList;
    std::unique_ptr<CEditField> chatEntry;
    std::unique_ptr<CSprite> chatLine;
    std::unique_ptr<CButton> buttons[kButtons];
    std::unique_ptr<CFEOptionsPanel> optionsPanel;
    bool optionsOpen = false;
    std::unique_ptr<CScrollList> playersList;
    std::string gameFile;
    std::unique_ptr<CFEScenarioPanel> scenarioPanel;
    int selectedNation = -1;
    std::unique_ptr<CFENationPanel> nationPanel;
    CFrontEndScreen* lobbyLink = nullptr;
    // The lobby screen that built this one, kept alive while it may still be
    // told about the end of the set-up.
    std::unique_ptr<CFrontEndScreen> ownedLobby;

protected:
    // The chat message: shown when it speaks for its own sender.
    void OnChat(CZUEvent* message);
    // The chat entry, the scenario panel and the nation panel; an answer
    // other than 0 is the event's.
    int HandleChatEntry(CZUEvent* message);
    int HandleScenarioPanel(CZUEvent* message);
    void TellLobby();
    void DisableStart();
    void ApplySavedPlayers();
    void DrawCommon(int pass);

    bool m_Host;
};

class CFEGameSetup : public CFESetupScreen {
public:
    static constexpr int kBackupSize = 116; // the options record from byte 576

    explicit CFEGameSetup(CFrontEndScreen* lobbyLink = nullptr);
    ~CFEGameSetup() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // Chooses a file of the file list as a click on it does.
    void ChooseFile(CFEFileEntry* entry);
    // Announces the game: message 2, the moved nations (21), the options
    // (6) and the scenario option flags (277).
    void Announce();
    // Start: every choice confirmed, the humans marked and the load begun.
    bool CanStart() const;
    // The message handler; 0 when the message is not the screen's.
    int HandleMessage(CZUEvent* message);

    std::unique_ptr<CFEFileList> fileList;
    CFEFileEntry* selectedFile = nullptr;
    CFEPlayerEntry* selectedPlayer = nullptr;
    std::unique_ptr<CButton> banButton;
    std::unique_ptr<CGameFileSender> transfers[32];
    std::unique_ptr<CFEProgressBar> progress;
    uint8_t optionsBackup[kBackupSize] = {};

private:
    void OnCountryRequest(const CZUEvent& message);
    void OnFileRequest(const CZUEvent& message);
    void AddOptionLines();
};

class CFEMultiplayerSetup : public CFESetupScreen {
public:
    explicit CFEMultiplayerSetup(CFrontEndScreen* lobbyLink = nullptr);
    ~CFEMultiplayerSetup() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // The message handler; 0 when the message is not the screen's.
    int HandleMessage(CZUEvent* message);

    CGameFileReceiver receiver;
    int playersSeen = -1;
    bool banned = false;

private:
    void OnAnnouncement(const CZUEvent& message);
    void OnCountry(const CZUEvent& message);
    bool OnOptions(const CZUEvent& message);
    void OnScenarioOptions(const CZUEvent& message);
    bool FromHost(const CZUEvent& message) const;
};

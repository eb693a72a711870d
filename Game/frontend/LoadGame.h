// The single-player set-up screen: two file lists (scenarios and saved
// games), the description of the chosen file, its nations, the nation's
// information, the game options and Start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/FrontEndScreen.h"
#include "frontend/ScenarioPanel.h"

class CFELoadGame : public CFrontEndScreen {
public:
    static constexpr int kBackupSize = 116; // the options record from byte 576

    CFELoadGame();
    ~CFELoadGame() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 2; }
    int GetNextId() const override { return 14; }
    std::string GetFileName() const override { return fileName; }

    // Chooses the file of a list entry as a left click on it does.
    void ChooseFile(CFEFileEntry* entry);
    // Selects the nation (an index into the scenario panel's nations) and
    // builds its information panel; -1 clears it.
    void SelectNation(int nation);
    // Start is enabled only while the options are closed and a nation is
    // chosen.
    void RefreshButtons();

    std::unique_ptr<CFEFileList> lists[2];
    std::unique_ptr<CButton> buttons[7];
    std::string fileName;
    CFEFileEntry* chosenItem = nullptr;
    std::unique_ptr<CFEScenarioPanel> scenarioPanel;
    int selectedNation = -1;
    bool optionsAccepted = false;
    bool optionsOpen = false;
    std::unique_ptr<CFENationPanel> nationPanel;
    std::unique_ptr<CFEOptionsPanel> optionsPanel;
    std::unique_ptr<CScrollList> description;
    uint8_t optionsBackup[kBackupSize] = {};

private:
    void OpenOptions();
    void CloseOptions();
    void AddPlayerLines();
    void AddOptionLines();
    void AddLine(const std::string& text, uint16_t colour);
};

// The five options whose changes the set-up screens report: AI
// aggressiveness, difficulty, game speed, fog of war and counters (bytes
// 576, 580, 584, 588 and 612 of the options record).
constexpr int kWatchedOptions = 5;
struct ConfigRecord;
int32_t OptionRecordValue(const ConfigRecord& record, int option);
// "<option> is now <value>" from the texts of the option's and the value's
// keys.
std::string OptionLineText(int option, int32_t value);

// A saved player line "<country> : <player>": the country name and the
// player name; false when the line has no " : ".
bool SplitPlayerLine(const std::string& line, std::string& country, std::string& player);
// The country index 1..296 whose localised name is the name (without regard
// to case), or -1.
int CountryByName(const std::string& name);

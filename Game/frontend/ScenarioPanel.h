// The set-up screens' panels: the scenario panel with the chosen nations as
// a row of shield buttons (and the plate of countries that may take a
// nation's place), the nation information panel and the game options panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndScreen.h"

class CScenarioInfo;
class CRadioList;

// The country-change message: the nation of the old country is played as
// the new one. From the machine that runs the simulation to every machine.
constexpr int32_t kIdFrontEndCountryChange = 21;

class CFENationItem : public CListItem {
public:
    explicit CFENationItem(int countryIndex);
    ~CFENationItem() override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 256; }

    int countryIndex = 0;
    std::string name;
    std::unique_ptr<CSprite> shield;
};

class CFEScenarioPanel;

class CFENationPlate : public CGfxObject {
public:
    CFENationPlate(CFEScenarioPanel* panel, int countryIndex);
    ~CFENationPlate() override;
    // 1 when the plate is to close (a country was chosen: message 21 is
    // broadcast; or a click fell outside it), else the list's answer.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int Count() const { return list ? list->GetCount() : 0; }
    CFENationItem* ItemAt(int index) const;

    int countryIndex = 0;
    std::unique_ptr<CSprite> plate;
    std::unique_ptr<CScrollList> list;
    CFEScenarioPanel* panel = nullptr;
};

class CFEScenarioPanel : public CGfxObject {
public:
    static constexpr int kMaxNations = 20;

    // Reads the header of the file (the name without ".zug"), which becomes
    // the current scenario header, and makes a button for each chosen
    // nation. A file without a readable header makes an invalid panel.
    explicit CFEScenarioPanel(const std::string& fileName);
    ~CFEScenarioPanel() override;
    bool IsValid() const { return header != nullptr; }

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // Selects the nation of the country (its button down); -1 when none has it.
    void Select(int countryIndex);
    void SetMarked(int nation, bool on);
    // Message 21, checked: both indices 0..296 and the old one a chosen
    // nation; false (and logged) otherwise.
    bool ChangeNation(int newCountry, int oldCountry);
    int NationCountry(int nation) const;
    CFECountryButton* Button(int nation) const {
        return nation >= 0 && nation < nationCount ? buttons[nation].get() : nullptr;
    }
    void ClosePlate() { plate.reset(); }

    std::string fileName;
    std::unique_ptr<CFECountryButton> buttons[kMaxNations];
    int nationCount = 0;
    int selected = -1;
    std::unique_ptr<CSprite> border;
    CScenarioInfo* header = nullptr; // the current header (owned by the session)
    std::unique_ptr<CFENationPlate> plate;

private:
    std::unique_ptr<CFECountryButton> MakeButton(int country, int nation) const;
};

// The nation replacement table: the country that took the place of the
// chosen nation at a position (0: none).
void ClearNationReplacements();

class CFENationPanel : public CGfxObject {
public:
    static constexpr int kMapLeft = 640, kMapTop = 160, kMapRight = 960, kMapBottom = 384;

    CFENationPanel(CScenarioInfo* header, int nation, CButton* unused);
    ~CFENationPanel() override;
    int HandleEvent(CZUEvent*) override { return 0; }
    int Draw(int pass) override;

    // A ranking's place (0 first) and value of a country; a country missing
    // from it stands first with 0.
    static void RankOf(int kind, int country, int& position, int& value);
    // The flag frame's frame for a place in the total ranking.
    static int FlagFrame(int totalPosition) { return totalPosition >= 8 ? 1 : 0; }

    int Country() const;

    std::unique_ptr<CSprite> flagFrame, shield, mapFrame;
    CScenarioInfo* header = nullptr;
    int nation = 0;
    bool drawMap = true;
};

class CFEOptionsPanel : public CGfxObject {
public:
    CFEOptionsPanel(CButton* back, CButton* accept);
    ~CFEOptionsPanel() override;
    // Refreshes the controls from the options record (and a header that
    // fixes options) before the panel is shown.
    void Open();
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // The control of an id (0 difficulty, 1 aggressiveness, 2 speed, 3 fog
    // of war, 4 counters, 5 autosave), or null.
    CRadioList* Control(int id) const;
    // The header's game speed is a choice 0..4; the record keeps 2 + it.
    static int SpeedChoice(int recordSpeed);

    std::unique_ptr<CScrollList> controls;
    std::unique_ptr<CSprite> box;
    CButton* backButton = nullptr;
    CButton* acceptButton = nullptr;
    std::unique_ptr<CButton> okButton;
    int result = 0;
    CListItem* selectedControl = nullptr;
    std::vector<CRadioList*> scenarioControls;
};

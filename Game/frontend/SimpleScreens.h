// The front-end screens without set-up logic of their own: the main menu,
// the tutorial chapters, the two boxes with an OK button (the second with
// the end-of-game panel), the intro video and the scrolling credits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndScreen.h"

class CFont;
class CSoundDevice;

class CFEMainMenu : public CFrontEndScreen {
public:
    CFEMainMenu();
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 0; }
    int GetNextId() const override { return m_Next; }

    std::unique_ptr<CButton> buttons[4]; // single, multiplayer, credits, exit

private:
    int m_Next = -1;
};

class CFETutorialChoice : public CFrontEndScreen {
public:
    static constexpr int kChapters = 6;
    static constexpr int kTutorialCountry = 30;
    static constexpr int kTutorialEndYear = 1936;

    CFETutorialChoice();
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 1; }
    int GetNextId() const override { return m_Next; }
    std::string GetFileName() const override { return m_File; }

    std::unique_ptr<CButton> buttons[7];

private:
    int m_Next = -1;
    std::string m_File = kDefaultFile;
};

// The end-of-game panel: the eight leading countries with their shields,
// leaders and values, and the player's country with its figures.
class CFEEndGamePanel : public CGfxObject {
public:
    static constexpr int kLeaders = 8;
    static constexpr int kTexts = 17;
    static constexpr const char* kLeaderStrip = "gfx\\interface\\frontend\\leaders.bmp";

    explicit CFEEndGamePanel(int playerCountry);
    ~CFEEndGamePanel() override;
    int Draw(int pass) override;

    // The population line of a population sum P: "<label>: <P x 0.1>,
    // <P x 100 mod 1000, three digits> 000".
    static std::string PopulationText(const std::string& label, float p);
    // The leader picture of a country: a strip cut into a hundredth of its
    // width; null when the index lies past the strip (no picture then).
    static std::unique_ptr<CSprite> LeaderSprite(int countryIndex);

    int values[kLeaders] = {};
    int countries[kLeaders] = {};
    int leaderCount = 0;
    int playerValue = 0;
    int playerCountry = -1;
    std::unique_ptr<CSprite> shields[kLeaders + 1];
    std::unique_ptr<CSprite> leaders[kLeaders + 1];
    bool playerAmongLeaders = false;
    std::string texts[kTexts];
    int year = 0;
};

// One big OK button at the bottom centre; forward to the main menu.
class CFEOkBox : public CFrontEndScreen {
public:
    CFEOkBox();
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 8; }
    int GetNextId() const override { return 0; }

    std::unique_ptr<CButton> okButton;
    std::string endText;
    std::unique_ptr<CFEEndGamePanel> panel;
};

class CFEEndGameBox : public CFEOkBox {
public:
    int GetId() const override { return 9; }
    // The game screen's end text; the box shows the panel, not the text.
    void SetText(const std::string& text) { endText = text; }
    void CreateCountryPanel(int countryIndex);
};

// The intro video: the first message starts it and goes back at once. The
// sound effects device is set aside while the screen lives and comes back
// when it ends, so that later clicks are heard.
class CFEIntroVideo : public CFrontEndScreen {
public:
    CFEIntroVideo();
    ~CFEIntroVideo() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int) override { return 0; }
    int GetId() const override { return 11; }

private:
    CSoundDevice* m_SoundDevice = nullptr;
};

// One line of db\credits.txt as the credits show it: the text and the font
// digit (-1: the default font).
struct SCreditsLine {
    std::string text;
    int font = -1;
};
// The lines of a credits text: lines longer than 254 characters are cut,
// "-END" ends the reading, other lines beginning with "-" are skipped, "#"
// with a digit 0..4 picks that font (any other "#" line is an ordinary one).
std::vector<SCreditsLine> ParseCredits(const std::string& bytes);

class CFECredits : public CFrontEndScreen {
public:
    static constexpr int kRows = 40;
    static constexpr int kWidth = 620;

    CFECredits();
    ~CFECredits() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 12; }

    struct Row {
        std::string text;
        CFont* font = nullptr;
        int height = 0;
    };
    // The 40 rows in view, top first; the countdown to the next row; the
    // next line of the list.
    std::vector<Row> rows;
    std::vector<Row> list;
    int countdown = 0;
    size_t next = 0;

private:
    void Scroll();
    std::unique_ptr<CSprite> m_Back, m_Bar[2];
    uint16_t m_Colour = 0;
};


// The overview the player opens with F1: the player's shield, the game's
// standing instructions, the day the game ends and the leading countries
// with their total scores. A country's shield centres the map on its
// capital; the button closes the overview and puts the map back where it
// was. The country rows serve the game-end screen too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/ListItem.h"
#include "screen/TextAreaBox.h"

class CButton;
class CScrollList;
class CTextButton;

// The countries both screens list: the eight at the top of the total
// ranking in ranking order (countries that no longer exist, and a second
// entry of one country, are left out),
// then the player's own country when it is not among them.
std::vector<int> ListedCountries(int player);

// One listed country: its shield as a button, its total score and its name.
class CResumeCountryRow : public CListItem {
public:
    static constexpr int kHeight = 30;

    explicit CResumeCountryRow(int country);
    ~CResumeCountryRow() override;

    // Never takes the event; a click on the shield centres the map on the
    // country's capital.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return kHeight; }
    int GetWidth() const override { return 320; }

    CButton* Shield() const { return m_Shield.get(); }
    int country;

private:
    std::unique_ptr<CButton> m_Shield;
};

// The window image of a screen kept aside after its layout, so that its
// list draws over a clean picture every frame.
class CSavedWindowImage {
public:
    void Take(CImageBase* image);
    void Restore(CImageBase* image) const;

private:
    std::vector<uint8_t> m_Bytes;
    int m_Rows = 0, m_RowBytes = 0;
};

class CResumeScreen : public CTextAreaBox {
public:
    explicit CResumeScreen(int country);
    ~CResumeScreen() override;

    // Fills the areas from the key stem's texts; with a "%s_5" text the
    // whole is a format given the last day of the game.
    void SetTexts(const std::string& stem);
    // Lays the window out, adds the button and joins the overlay list.
    void CreateButton();
    void Layout();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CScrollList* GetList() const { return m_List.get(); }
    CTextButton* GetButton() const { return m_Button.get(); }
    // The list's place in the window, and on the screen for its events.
    void PlaceList();

    int country;
    std::string keyBuffer = "mon";
    int listY = 0;

private:
    void PlaceButton();

    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Button;
    std::unique_ptr<CSprite> m_Flap;
    CSavedWindowImage m_Saved;
    int m_MapX = 0, m_MapY = 0;
};

// F1 on the game screen: opens the overview for the player's country with
// the "STANDARDGAME_INFO" texts; nothing while one is open.
void OpenResumeScreen();
// The open overview, or null.
CResumeScreen* GetResumeScreen();

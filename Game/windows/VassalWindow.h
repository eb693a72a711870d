// The vassal window (id 48): the nations the player can release from his own
// provinces, the map following the one picked, and the grant that releases
// it as a vassal.
#pragma once

#include <memory>
#include <string>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CDrawnButton;
class CScrollList;
class CTextButton;

class CVassalRow : public CListItem {
public:
    CVassalRow(CInfoWindow* window, int nation);
    ~CVassalRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override;

    // "LIBVAS_TITLE" with the nation's name, then the names of its release
    // provinces the country owns: "INVAND" before the last, ", " between
    // the others.
    static std::string Description(const CCountry& owner, int nation);

    int nation;
    std::string description;
    std::unique_ptr<CDrawnButton> frame;
    std::unique_ptr<CSprite> shield;
    std::unique_ptr<CScrollList> text;
};

class CVassalWindow : public CInfoWindow {
public:
    static constexpr int kId = 48;

    explicit CVassalWindow(CPlayerCountry* owner);
    ~CVassalWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;

    CScrollList* GetList() { return m_List.get(); }
    CTextButton& GetGrantButton() { return *m_Grant; }
    int GetSelection() const { return m_Selection; }
    CVassalRow* FindRow(int nation);
    // How often the map followed a new selection since the window opened
    // (tests).
    int mapMoves = 0;
    std::string lastCurrent;

private:
    void Select(int nation);

    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Grant;
    int m_Selection = 0;
};

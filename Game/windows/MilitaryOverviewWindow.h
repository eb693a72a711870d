// The unit row of the military windows: one army or fleet with its symbol,
// name, place and division count on a button. The military overview lists
// the country's units with it; the reorganisation and expeditionary force
// windows list the selected units with it and give it their own handling.
// The military overview (id 26): the country's armies and fleets, the units
// under recruitment and in reserve, the leaders and the mobilisation, with
// the buttons that order units and change the reserves.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CDrawnButton;
class CPanelWindow;
class CScrollList;
class CTextButton;
class CUnit;
class CZUEvent;

class CMilitaryUnitRow : public CListItem {
public:
    // The handling a window gives its rows: called after the background got
    // the event, with the background's answer; answers the row's answer.
    using Handler = std::function<int(CMilitaryUnitRow& row, CZUEvent* message, int answer)>;

    // Without a handler a click selects the unit, scrolls the map to it (to
    // the fleet that carries an army aboard) and shows it in its window.
    CMilitaryUnitRow(CPanelWindow* window, const CObjectId& unit, Handler handler = {});
    ~CMilitaryUnitRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 224; }
    CUnit* GetUnit() const;

    CObjectId unit;
    std::unique_ptr<CSprite> symbol;
    std::unique_ptr<CDrawnButton> background;
    // What the last draw wrote (tests).
    std::string shownPlace;

private:
    CPanelWindow* m_Window;
    Handler m_Handler;
};

class CMilitaryWindow : public CInfoWindow {
public:
    static constexpr int kId = 26;
    static constexpr int kRecruitmentWindow = 27, kReserveWindow = 28, kArmyBuildWindow = 29,
                         kNavyBuildWindow = 30, kLeadersWindow = 11;

    explicit CMilitaryWindow(CPlayerCountry* owner);
    ~CMilitaryWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    const char* GetInstantTooltip(int px, int py) override;

    void RefreshList();
    // Enables the command buttons by the country's state.
    void UpdateButtons();
    // Places the widgets for the window's position and the reserve counter.
    void Layout();

    CScrollList& Rows() { return *m_Rows; }
    CDrawnButton& LeadersButton() { return *m_Leaders; }
    CDrawnButton& ReservesButton() { return *m_Reserves; }
    CDrawnButton& RecruitmentButton() { return *m_Recruitment; }
    CTextButton& MobiliseButton() { return *m_Mobilise; }
    CTextButton& DemobiliseButton() { return *m_Demobilise; }
    CTextButton& IncreaseButton() { return *m_Increase; }
    CTextButton& DecreaseButton() { return *m_Decrease; }
    CTextButton& BuildArmyButton() { return *m_BuildArmy; }
    CTextButton& BuildNavyButton() { return *m_BuildNavy; }
    // What the last draw wrote under the reserves button (tests).
    const std::string& ShownMobilisation() const { return m_ShownMobilisation; }

private:
    bool RowsOutOfDate() const;
    // The text of the increase button's tooltip.
    std::string IncreaseTooltip() const;

    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CDrawnButton> m_Leaders, m_Reserves, m_Recruitment;
    std::unique_ptr<CTextButton> m_Mobilise, m_Demobilise, m_Increase, m_Decrease, m_BuildArmy, m_BuildNavy;
    std::unique_ptr<CSprite> m_LeaderPicture, m_ArmySymbol, m_NavySymbol;
    std::string m_ShownMobilisation;
};

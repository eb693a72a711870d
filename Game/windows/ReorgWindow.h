// The reorganisation windows: window 9 lists the selected units and merges
// them when they stand together; window 10 shows the divisions of the first
// two selected units side by side, each with a button that moves it to the
// other unit.
#pragma once

#include <memory>
#include <vector>

#include "core/ObjectId.h"
#include "windows/InfoWindow.h"
#include "windows/UnitWindow.h"

class CMilitaryUnitRow;
class CScrollList;
class CTextButton;
class CUnitList;

class CReorgWindow : public CInfoWindow {
public:
    static constexpr int kId = 9;
    static constexpr int kMergeButton = 11;
    static constexpr int kReorganiseArmyButton = 9;

    explicit CReorgWindow(CPlayerCountry* owner);
    ~CReorgWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    // Code 11 merges the selection; the others go to the base.
    void OnCommand(int code) override;

    void RebuildRows();
    // Merges the selection into its last unit; false when it may not.
    bool Merge();
    CScrollList& GetList() { return *m_List; }
    CTextButton& ReorganiseButton() { return *m_Reorganise; }

private:
    int OnRowEvent(CMilitaryUnitRow& row, CZUEvent* message, int answer);
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Reorganise;
    bool m_PendingOverview = false;
    // A Shift click took this unit out of the selection; the screen hears of
    // it once the list is done with the event.
    CObjectId m_PendingRemoval;
};

class CReorgTargetRow : public CUnitValueRow {
public:
    CReorgTargetRow(CPanelWindow* window, const CObjectId& division, const CObjectId& target, bool left);
    ~CReorgTargetRow() override;

    // Answers 2 when the division was moved.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetWidth() const override { return 100; }
    int GetHeight() const override;
    const char* GetInstantTooltip() const override;
    const char* GetDelayedTooltip() const override;

    CObjectId targetUnit;
    bool left;
    std::unique_ptr<CButton> move;
};

class CReorgTargetWindow : public CInfoWindow {
public:
    static constexpr int kId = 10;

    explicit CReorgTargetWindow(CPlayerCountry* owner);
    ~CReorgTargetWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    void RebuildRows();
    CScrollList& Left() { return *m_Left; }
    CScrollList& Right() { return *m_Right; }
    const CObjectId& LeftUnit() const { return m_LeftUnit; }
    const CObjectId& RightUnit() const { return m_RightUnit; }

private:
    CObjectId m_LeftUnit, m_RightUnit;
    std::unique_ptr<CScrollList> m_Left;
    std::unique_ptr<CScrollList> m_Right;
};

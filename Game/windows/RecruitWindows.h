// The recruitment window (id 27): every unit the country has under
// recruitment, ready ones first, with their completion date, a scrap button
// for unfinished ones, a deploy button for finished ones and deploy-all.
// The reserve window (id 28): the country's divisions outside any army or
// fleet, each with its strength, ready date and home, and deploy-all.
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CDevelopment;
class CDivision;
class CScrollList;
class CTextButton;
class CRecruitmentWindow;

class CRecruitmentRow : public CListItem {
public:
    CRecruitmentRow(CRecruitmentWindow* window, const CObjectId& development);
    ~CRecruitmentRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 60; }
    int GetWidth() const override { return 186; }
    const char* GetInstantTooltip() const override;

    // The unit under recruitment of the row; null when it is gone.
    CDevelopment* Unit() const;
    void Layout();

    CObjectId development;
    std::unique_ptr<CButton> deploy, scrap;
    std::unique_ptr<CSprite> unitIcons, extraIcons, readyFrame, waitingFrame;

private:
    CRecruitmentWindow* m_Window;
};

class CRecruitmentWindow : public CInfoWindow {
public:
    static constexpr int kId = 27;
    static constexpr int kDeploymentListId = 31;

    explicit CRecruitmentWindow(CPlayerCountry* owner);
    ~CRecruitmentWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    void RefreshList();
    // Deploys every ready unit that has a home province allowing it.
    void DeployAll();

    CScrollList& Rows() { return *m_Rows; }
    CTextButton& DeployAllButton() { return *m_DeployAll; }

private:
    bool RowsOutOfDate() const;
    CListItem* RowAt(int px, int py) const;

    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CTextButton> m_DeployAll;
};

class CReserveWindow;

class CReserveRow : public CListItem {
public:
    CReserveRow(CReserveWindow* window, const CObjectId& division);
    ~CReserveRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 60; }
    int GetWidth() const override { return 186; }
    const char* GetInstantTooltip() const override;

    // The division of the row; null when it is gone or no longer a reserve.
    CDivision* Division() const;
    void Layout();

    CObjectId division;
    std::unique_ptr<CButton> deploy;
    std::unique_ptr<CSprite> unitIcons, extraIcons, readyFrame, waitingFrame, strengthIcon;

private:
    CReserveWindow* m_Window;
};

class CReserveWindow : public CInfoWindow {
public:
    static constexpr int kId = 28;

    explicit CReserveWindow(CPlayerCountry* owner);
    ~CReserveWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    void RefreshList();
    // Raises every ready division in its home province (the capital for a
    // division without one) as a new army or fleet.
    void DeployAll();

    CScrollList& Rows() { return *m_Rows; }
    CTextButton& DeployAllButton() { return *m_DeployAll; }

private:
    bool RowsOutOfDate() const;
    CListItem* RowAt(int px, int py) const;

    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CTextButton> m_DeployAll;
};

// Windows 27 and 28; null for the rest.
CPanelWindow* MakeRecruitWindow(int id, CPlayerCountry* owner);
// A new army (land division) or fleet in the province under a fresh id, and
// the division moved into it: both at once on every machine.
void RaiseInNewUnit(CCountry& country, const CDivision& division, int province);

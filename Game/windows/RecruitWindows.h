// The recruitment window (id 27): every unit the country has under
// recruitment, ready ones first, with their completion date, a scrap button
// for unfinished ones, a deploy button for finished ones and deploy-all.
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CDevelopment;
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

// Windows 27 (and the recruitment family's others once they exist); null
// for the rest.
CPanelWindow* MakeRecruitWindow(int id, CPlayerCountry* owner);
// Whether the unit under recruitment may be placed in the province.
bool CanDeployRecruitIn(const CCountry& country, const CDevelopment& unit, int province);

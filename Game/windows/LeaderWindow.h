// The leaders window (id 11): the player's generals and admirals without a
// unit, sorted by name; recruiting a new one with leadership points,
// dismissing one, the two leader automations, and putting a leader in
// command of the unit the window was opened for.
#pragma once

#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CBoxPanel;
class CDrawnButton;
class CLeader;
class CLeaderWindow;
class CScrollList;
class CTextButton;

class CLeaderRow : public CListItem {
public:
    CLeaderRow(CLeaderWindow* window, const CObjectId& leader, const CObjectId& unit);
    ~CLeaderRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 200; }
    const char* GetInstantTooltip() const override;
    CLeader* GetLeader() const;

    CObjectId leader, unit;
    std::unique_ptr<CDrawnButton> background;
    std::unique_ptr<CSprite> portrait;
    std::unique_ptr<CButton> dismiss;

private:
    CLeaderWindow* m_Window;
};

class CLeaderWindow : public CInfoWindow {
public:
    static constexpr int kId = 11;

    explicit CLeaderWindow(CPlayerCountry* owner);
    ~CLeaderWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;

    void RebuildRows();
    // The leader passes the kind filter (always when no unit is shown).
    bool Passes(const CLeader& leader) const;

    CScrollList& GetList() { return *m_List; }
    CTextButton& NewGeneralButton() { return *m_NewGeneral; }
    CTextButton& NewAdmiralButton() { return *m_NewAdmiral; }
    CButton& AutoCreateBox() { return *m_AutoCreate; }
    CButton& AutoAssignBox() { return *m_AutoAssign; }
    const CObjectId& GetLeaderId() const { return m_Leader; }
    const CObjectId& GetUnitId() const { return m_Unit; }
    bool generals = true;

private:
    void Layout();

    CObjectId m_Leader, m_Unit;
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_NewGeneral;
    std::unique_ptr<CTextButton> m_NewAdmiral;
    std::unique_ptr<CBoxPanel> m_LeaderBox;
    std::unique_ptr<CBoxPanel> m_LeadershipBox;
    std::unique_ptr<CSprite> m_Portrait;
    std::unique_ptr<CButton> m_AutoCreate;
    std::unique_ptr<CButton> m_AutoAssign;
    std::unique_ptr<CSprite> m_ManpowerIcon;
    int m_ListY = 0;
};

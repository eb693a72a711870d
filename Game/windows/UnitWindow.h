// The unit window (id 8): one army or fleet of the player with a row per
// division and its six combat values; renaming, reinforcing or repairing,
// splitting, unloading a carrying fleet and sending a lent unit back. The
// unit row of the military windows and the game screen's unit orders these
// windows call live here too.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CButton;
class CDivision;
class CDrawnButton;
class CEditField;
class CScrollList;
class CTextButton;
class CUnit;
class CUnitWindow;

// The window of that id among the military windows (3, 4, 8, 9, 10, 11,
// 22, 36); null for the others.
CPanelWindow* MakeMilitaryWindow(int id, CPlayerCountry* owner);

namespace milwin {

// Lookups by id that answer null for a gone (or deleted) object.
CUnit* UnitOf(const CObjectId& id);
CDivision* DivisionOf(const CObjectId& id);
// The country that holds and commands the unit (the one it is lent to, else
// its owner).
CCountry* StoredOwner(const CUnit& unit);
// The unit is lent: the country that commands it is not its owner.
bool IsLent(const CUnit& unit);
bool IsShip(const CDivision& division);
// A strip frame from game data: -1 (nothing drawn) outside 0..frames-1.
int StripFrame(int value, int frames);
// Shows that frame of the sprite and draws it at (x, y); a value outside
// the strip draws nothing. Answers whether it drew.
bool DrawFrame(CSprite& sprite, int value, int frames, int x, int y);
// The rename message (55) for an object when the field's text differs from
// its name other than in letter case: queued for every machine.
bool PostRename(const CObjectId& recipient, const CObjectId& object, const std::string& oldName,
                const std::string& newName);
// Tooltip texts share one buffer: valid until the next tooltip.
const char* Tooltip(std::string text);

} // namespace milwin

class CUnitValueRow : public CListItem {
public:
    CUnitValueRow(CPanelWindow* window, const CObjectId& division);
    ~CUnitValueRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override;
    const char* GetInstantTooltip() const override;
    const char* GetDelayedTooltip() const override;
    CDivision* GetDivision() const;

    CObjectId division;
    std::unique_ptr<CSprite> typeIcon;
    std::unique_ptr<CSprite> extraIcon;
    std::unique_ptr<CDrawnButton> background;
    std::unique_ptr<CSprite> valuesBackground;
    // What the last draw showed (tests): the type and extra frames (-1 none).
    int shownType = -1, shownExtra = -1;

protected:
    std::string Tooltip(bool delayed) const;
    CPanelWindow* m_Window;
};

class CUnitWindow : public CInfoWindow {
public:
    static constexpr int kId = 8;

    explicit CUnitWindow(CPlayerCountry* owner);
    ~CUnitWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;
    CObjectId GetSubject() const override { return m_Subject; }

    void RebuildRows();
    CUnit* GetUnit() const;

    CScrollList& GetList() { return *m_List; }
    CTextButton& ReorganiseButton() { return *m_Reorganise; }
    CTextButton& UnloadButton() { return *m_Unload; }
    CTextButton& ReturnButton() { return *m_Return; }
    CButton& ReinforceButton() { return *m_Reinforce; }
    CDrawnButton& LeaderButton() { return *m_LeaderButton; }
    CEditField& NameField() { return *m_Name; }
    CSprite& AttritionIcon() { return *m_Attrition; }
    CSprite& LoadIcon() { return *m_Load; }
    CSprite& TypeBar() { return *m_TypeBar; }
    CSprite& Portrait() { return *m_Portrait; }
    // The order line and the strength text the last draw wrote (tests).
    std::string shownOrder, shownStrength, shownLoad;

private:
    void PlaceButtons(CUnit& unit);
    bool Split(CUnit& unit);
    void Unload(CUnit& unit);
    std::string TypeBarTooltip(const CUnit& unit, int px, int py, bool delayed) const;

    CObjectId m_Subject;
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Reorganise;
    std::unique_ptr<CTextButton> m_Unload;
    std::unique_ptr<CSprite> m_Portrait;
    std::unique_ptr<CDrawnButton> m_LeaderButton;
    std::unique_ptr<CTextButton> m_Return;
    std::unique_ptr<CSprite> m_Orders;
    std::unique_ptr<CButton> m_Reinforce;
    std::unique_ptr<CEditField> m_Name;
    std::unique_ptr<CSprite> m_TypeBar;
    std::unique_ptr<CSprite> m_Attrition;
    std::unique_ptr<CSprite> m_Load;
    std::string m_PortraitPath;
};

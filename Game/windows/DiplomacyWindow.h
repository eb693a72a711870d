// The diplomacy window (id 2): the diplomatic situation of the shown
// country (shield, name, type, our relation, its wars, alliances and other
// ties, its relations with the great powers) and, once a foreign country is
// clicked on the map, the actions the player can take against it, with
// their costs and refusals in the tooltips and a confirmation popup for
// declarations of war and leaving an alliance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/ListItem.h"
#include "windows/DiplomacyLists.h"
#include "windows/InfoWindow.h"

class CCountry;
class CTextButton;

// One great power in the relation list: its flag, our value and its name.
class CGreatPowerRelationRow : public CListItem {
public:
    CGreatPowerRelationRow(const std::string& name, int value, int country);

    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 158; }

    // The colour of a relation value and its text ("+%d" from 1 up).
    static uint16_t ValueColour(int value);
    static std::string ValueText(int value);

    CFont* font = nullptr;
    std::string name;
    int value = 0;
    bool highlight = true;
    int country = 0;
};

class CDiplomacyWindow : public CInfoWindow {
public:
    static constexpr int kId = 2;
    static constexpr int kDiplomaticActions = 23;

    explicit CDiplomacyWindow(CPlayerCountry* owner);
    ~CDiplomacyWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;
    void OnCommand(int code) override;

    void RefreshInfo();
    void SelectTarget(CCountry* country);
    void BuildActionList(CCountry* country);
    void RunAction(CCountry* target, int action);
    // The first stage of an action: a window id to open, or 0.
    int DoAction(CCountry* target, int action);
    // After the popup's OK: the decision checked again and posted; 2.
    int DoConfirmedAction(CCountry* target, int action);
    void SetConfirmState(int state);
    // The cost and refusal text of an action toward the target.
    std::string ActionTooltip(int action);
    void CloseActionList();
    bool IsForeignCountry(const CCountry* country) const;
    void RecolourForTarget();
    int HandleListEvents(CZUEvent* message);

    // The button of an action's row, made once (null outside 0..22).
    CTextButton* RowButton(int action);

    // The question of the confirmation popup for the pending action.
    std::string ConfirmationText() const;

    CCountry* GetTarget() const { return m_Target; }
    int GetConfirmState() const { return m_ConfirmState; }
    int GetPendingAction() const { return m_PendingAction; }
    CDiplomacyActionList* GetActionList() const { return m_ActionList.get(); }
    CDiplomacyInfoList& WarList() { return *m_WarList; }
    CDiplomacyInfoList& AllianceList() { return *m_AllianceList; }
    CDiplomacyInfoList& OtherList() { return *m_OtherList; }
    CScrollList& RelationList() { return *m_RelationList; }
    CTextButton& OkButton() { return *m_Ok; }
    CTextButton& CancelButton() { return *m_Cancel; }
    CTextButton& VassalButton() { return *m_MakeVassal; }
    CSprite& ConfirmPopup() { return *m_Confirm; }
    CSprite& Shield() { return *m_Shield; }

private:
    void Layout();
    void ShowShield(int country);
    void FillOtherList(const CCountry& shown);

    std::unique_ptr<CTextButton> m_MakeVassal;
    std::unique_ptr<CDiplomacyActionList> m_ActionList;
    // A list closed while one of its own rows was running its action: freed
    // at the next event or drawing, when nothing of it is on the stack.
    std::vector<std::unique_ptr<CDiplomacyActionList>> m_ClosedLists;
    std::unique_ptr<CBoxPanel> m_WarBox, m_AllianceBox, m_OtherBox, m_RelationBox;
    std::unique_ptr<CDiplomacyInfoList> m_WarList, m_AllianceList, m_OtherList;
    std::unique_ptr<CScrollList> m_RelationList;
    std::unique_ptr<CTextButton> m_Ok, m_Cancel;
    std::unique_ptr<CTextButton> m_RowButtons[kDiplomaticActions];
    std::unique_ptr<CSprite> m_Confirm;
    std::unique_ptr<CSprite> m_Shield;
    CCountry* m_Target = nullptr;
    int m_PendingAction = 0;
    int m_ConfirmState = 0;
    std::string m_Tooltip;
};

// The windows of the table's diplomacy slots (2, 41 to 44); null for any
// other id.
CPanelWindow* MakeDiplomacyWindow(int id, CPlayerCountry* owner);

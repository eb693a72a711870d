// The division window (id 36): one regiment or ship of the player with its
// type and extra icons, an editable name, its attrition and a column of its
// values; reinforcing a land division and disbanding; the arrows step
// through the other divisions of its unit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "windows/InfoWindow.h"

class CBoxPanel;
class CDivision;
class CEditField;
class CTextButton;

class CDivisionWindow : public CInfoWindow {
public:
    static constexpr int kId = 36;

    explicit CDivisionWindow(CPlayerCountry* owner);
    ~CDivisionWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;
    bool HasArrows() const override { return true; }
    void ShowNext() override { Step(1); }
    void ShowPrevious() override { Step(-1); }

    CDivision* GetDivision() const;
    const CObjectId& GetDivisionId() const { return m_Division; }
    CTextButton& ReinforceButton() { return *m_Reinforce; }
    CTextButton& DisbandButton() { return *m_Disband; }
    CEditField& NameField() { return *m_Name; }
    CBoxPanel& AttritionPanel() { return *m_AttritionPanel; }
    // The label and value lines the last draw wrote (tests).
    struct SLine {
        std::string label, value;
        int y;
    };
    std::vector<SLine> shownLines;
    int shownType = -1, shownExtra = -1;

private:
    void Layout(const CDivision& division);
    void Step(int direction);
    // The enemy fort sum and the divisions in the province of the unit (both
    // 0 without a unit).
    void AttritionInputs(const CDivision& division, int& forts, int& stack) const;

    CObjectId m_Division;
    std::unique_ptr<CTextButton> m_Reinforce;
    std::unique_ptr<CTextButton> m_Disband;
    std::unique_ptr<CSprite> m_TypeIcon;
    std::unique_ptr<CSprite> m_ExtraIcon;
    std::unique_ptr<CEditField> m_Name;
    std::unique_ptr<CBoxPanel> m_ValuesPanel;
    std::unique_ptr<CSprite> m_LandSymbols;
    std::unique_ptr<CSprite> m_NavalSymbols;
    std::unique_ptr<CBoxPanel> m_AttritionPanel;
};

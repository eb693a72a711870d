// The unit construction windows: window 29 orders regiments, window 30
// ships. The player picks the unit type, the extra, the culture, the
// quality, the home province and a count of 1 to 99; the window shows the
// resulting division, the completion date and the total cost, and OK posts
// one construction order per unit.
#pragma once

#include <memory>

#include "core/Date.h"
#include "windows/InfoWindow.h"
#include "world/Price.h"

class CBoxPanel;
class CDivision;
class CDropDown;
class CTextButton;

class CUnitBuildWindow : public CInfoWindow {
public:
    static constexpr int kArmyId = 29;
    static constexpr int kNavyId = 30;
    static constexpr int kMaxCount = 99;

    CUnitBuildWindow(CPlayerCountry* owner, bool navy);
    ~CUnitBuildWindow() override;

    virtual bool IsNavyWindow() const { return m_Navy; }
    virtual bool IsArmyWindow() const { return !m_Navy; }

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;

    // Price, date and preview from the selections.
    void Recompute();
    // The selections read back from the lists.
    void ApplySelections();
    // The price of the whole order.
    CPrice TotalPrice() const;

    // The regiments the country has raised from a culture.
    static int RaisedUnits(const CCountry& country, int culture);

    CDropDown* TypeList() const { return m_Lists[kType].get(); }
    CDropDown* ExtraList() const { return m_Lists[kExtra].get(); }
    CDropDown* CultureList() const { return m_Lists[kCulture].get(); }
    CDropDown* QualityList() const { return m_Lists[kQuality].get(); }
    CDropDown* HomeList() const { return m_Lists[kHome].get(); }
    CTextButton& OkButton() { return *m_Ok; }
    CTextButton& CancelButton() { return *m_Cancel; }
    CButton& Plus() { return *m_Plus; }
    CButton& Minus() { return *m_Minus; }
    const CDivision& Preview() const;

    int unitType = -1;
    int culture = -1;
    int quality = -1;
    int extra = 0;
    int home = -1;
    int model = 0;
    int count = 1;
    CDate completion;
    CPrice unitPrice;

private:
    enum { kType, kExtra, kCulture, kQuality, kHome, kListCount };

    void UpdateButtons();
    void BuildTypeList();
    void BuildExtraList();
    void BuildCultureList();
    void BuildQualityList();
    void BuildHomeList();
    std::unique_ptr<CDropDown> NewList() const;

    bool m_Navy;
    std::unique_ptr<CTextButton> m_Ok, m_Cancel;
    std::unique_ptr<CButton> m_Plus, m_Minus;
    std::unique_ptr<CSprite> m_UnitIcons, m_ArmySymbol, m_NavySymbol;
    std::unique_ptr<CBoxPanel> m_CostBox;
    std::unique_ptr<CDropDown> m_Lists[kListCount];
    std::unique_ptr<CDivision> m_LandPreview, m_NavalPreview;
    int m_CostX = 0, m_CostY = 0;
};

// Windows 29 and 30; null for the others.
CPanelWindow* MakeUnitBuildWindow(int id, CPlayerCountry* owner);

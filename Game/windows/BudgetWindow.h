// The budget window (id 33): the three class tax rates, the four spending
// levels, the tariff and the army and navy maintenance on sliders, the daily
// figures they give, and the repayment of debt. Nothing is sent while the
// sliders move; leaving the window commits every setting.
#pragma once

#include <memory>

#include "windows/InfoWindow.h"

class CRangeSlider;
class CTextButton;

class CBudgetWindow : public CInfoWindow {
public:
    static constexpr int kId = 33;
    enum Slider { kPoor, kMiddle, kRich, kEducation, kPolice, kSocial, kDefence, kTariff, kArmy, kNavy, kSliders };

    // The daily figures of the current slider positions.
    struct SFigures {
        float classIncome[3] = {}; // poor, middle, rich
        float stateBonds = 0.0f;
        float incomeTotal = 0.0f;
        float imports = 0.0f;
        float spendingCost[4] = {}; // education, police, social, defence
        float armyUpkeep = 0.0f;
        float navyUpkeep = 0.0f;
        float interest = 0.0f;
        float expenseTotal = 0.0f;
        float tariffIncome = 0.0f;
        float net = 0.0f;
    };

    explicit CBudgetWindow(CPlayerCountry* owner);
    ~CBudgetWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    // The commit: tax rates, spending, tariff and maintenance, then the
    // reform upkeep recomputed here.
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // The knobs of the tariff, tax and spending sliders take drags again
    // (after a change of ruling party).
    void RefreshSliders();

    SFigures ComputeFigures() const;
    CRangeSlider& GetSlider(int which) { return *m_Sliders[which]; }
    CTextButton& GetRepayButton() { return *m_Repay; }

private:
    CCountry* Country() const;
    // The sliders and the button at their places for the window's position.
    void Layout();

    std::unique_ptr<CRangeSlider> m_Sliders[kSliders];
    std::unique_ptr<CSprite> m_Icons[12];
    std::unique_ptr<CFilledBoxPanel> m_Totals[4];
    std::unique_ptr<CBoxPanel> m_Sections[7];
    std::unique_ptr<CTextButton> m_Repay;
};

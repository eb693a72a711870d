// The production allocation window (id 21): the country's investment split
// between consumer goods, supply, research and production on four coupled
// sliders held at 100 % together, a row naming the capital, and a button to
// the convoy window. The split is sent when the window is left.
#pragma once

#include <memory>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CRangeSlider;
class CScrollList;
class CTextButton;

class CCapitalRow : public CListItem {
public:
    explicit CCapitalRow(int province);
    ~CCapitalRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 38; }
    int GetWidth() const override { return 200; }

    int province;
    std::unique_ptr<CSprite> background;
};

class CProductionSliderWindow : public CInfoWindow {
public:
    static constexpr int kId = 21;
    static constexpr int kSliders = 4;

    explicit CProductionSliderWindow(CPlayerCountry* owner);
    ~CProductionSliderWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    // Sends the split, scaled to add up to 1.
    void OnClose() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // Moves the sliders that may move by their parts of what the four lack
    // of 1000.
    void Rebalance();
    // The four shares to send: the sliders scaled to add up to 1, or the
    // country's own shares when the sliders are all at 0.
    void SharesToSend(float (&out)[kSliders]) const;

    CRangeSlider& GetSlider(int n) { return *m_Sliders[n]; }
    CSprite& GetIcon(int n) { return *m_Icons[n]; }
    CTextButton& GetConvoyButton() { return *m_Convoys; }
    CScrollList& GetList() { return *m_List; }
    float Sum() const;

private:
    void Layout();

    std::unique_ptr<CRangeSlider> m_Sliders[kSliders];
    std::unique_ptr<CSprite> m_Icons[kSliders];
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CTextButton> m_Convoys;
};

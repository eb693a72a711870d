// The world-market trade window (id 18): every good in play with the
// player's stock, the market's amount and price and the standing order,
// sortable by five columns; the order area for the selected good with its
// sell/buy toggle, amount slider and confirm button; automatic trade and the
// goods it may handle.
#pragma once

#include <memory>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CRangeSlider;
class CScrollList;
class CTextButton;
class CTradeWindow;

class CGoodsRow : public CListItem {
public:
    CGoodsRow(CTradeWindow* window, int good);
    ~CGoodsRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 26; }
    int GetWidth() const override { return 200; }
    const char* GetInstantTooltip() const override { return InstantTooltipAt(x + 20, y + 1); }
    const char* GetDelayedTooltip() const override;
    // Over the box: what automatic trade does with the good; elsewhere the
    // goods tooltip.
    const char* InstantTooltipAt(int px, int py) const;
    // The marker: little stock of a good some building needs and uses now.
    bool IsRunningShort() const;

    int good;
    std::unique_ptr<CButton> box;
    std::unique_ptr<CSprite> marker;

private:
    CTradeWindow* m_Window;
};

class CTradeWindow : public CInfoWindow {
public:
    static constexpr int kId = 18;
    static constexpr int kNoGood = 49;

    explicit CTradeWindow(CPlayerCountry* owner);
    ~CTradeWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // Makes the good (0..48, or 49 for none) the selected one and fills the
    // order controls from the player's order for it; other values are
    // ignored.
    void SelectGood(int good);
    void RebuildList();
    // The sort key of a good in a column (larger first, but by name for
    // column 0).
    float SortKey(int good, int column) const;

    int GetSelectedGood() const { return m_Selected; }
    int GetSortColumn() const { return m_SortColumn; }
    CScrollList& GetList() { return *m_List; }
    CRangeSlider& GetSlider() { return *m_Slider; }
    CButton& GetToggle() { return *m_Toggle; }
    CButton& GetConfirm() { return *m_Confirm; }
    CButton& GetAutoTradeBox() { return *m_AutoTrade; }
    CButton& GetHeading(int column) { return *m_Headings[column]; }
    bool IsAutoTradeOn() const;

private:
    void Layout();

    std::unique_ptr<CSprite> m_Background;
    std::unique_ptr<CScrollList> m_List;
    int m_SortColumn = 1;
    std::unique_ptr<CButton> m_Headings[5];
    int m_Selected = kNoGood;
    std::unique_ptr<CBoxPanel> m_OrderFrame;
    std::unique_ptr<CSprite> m_Picture;
    std::unique_ptr<CTextButton> m_Confirm;
    std::unique_ptr<CRangeSlider> m_Slider;
    std::unique_ptr<CButton> m_Toggle;
    std::unique_ptr<CButton> m_AutoTrade;
};

// The production overview (id 19): every good in play with the player's
// stock, production and trade, sortable by five columns, with the producers
// of a good in its delayed tooltip; automatic resource producers and
// factories.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CScrollList;
class CProductionWindow;

class CProductionRow : public CListItem {
public:
    CProductionRow(CProductionWindow* window, int good) : good(good), m_Window(window) {}

    int Draw(int pass) override;
    int GetHeight() const override { return 26; }
    int GetWidth() const override { return 200; }
    const char* GetInstantTooltip() const override;
    const char* GetDelayedTooltip() const override;
    // The four figures as drawn: stock, production, traded for, traded away.
    std::array<std::string, 4> Cells() const;

    int good;

private:
    CProductionWindow* m_Window;
};

class CProductionWindow : public CInfoWindow {
public:
    static constexpr int kId = 19;

    explicit CProductionWindow(CPlayerCountry* owner);
    ~CProductionWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    void RebuildList();
    // Whether the new good goes before the row's good in the sort column.
    bool Precedes(int good, int rowGood) const;

    // Bought today, and sold today as a negative amount.
    float TradedFor(int good) const;
    float TradedAway(int good) const;
    // The key of both trade columns: what came in less what went out.
    float TradeKey(int good) const { return TradedFor(good) + TradedAway(good); }

    int GetSortColumn() const { return m_SortColumn; }
    CScrollList& GetList() { return *m_List; }
    CButton& GetHeading(int column) { return *m_Headings[column]; }
    CButton& GetAutoFactoryBox() { return *m_AutoFactories; }
    CButton& GetAutoProducerBox() { return *m_AutoProducers; }

private:
    void Layout();
    CListItem* RowAt(int px, int py) const;

    std::unique_ptr<CScrollList> m_List;
    int m_SortColumn = 1;
    std::unique_ptr<CButton> m_Headings[5];
    std::unique_ptr<CButton> m_AutoProducers;
    std::unique_ptr<CButton> m_AutoFactories;
    std::unique_ptr<CSprite> m_Background;
};

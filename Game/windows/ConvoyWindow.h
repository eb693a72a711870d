// The convoy window (id 20): the clipper and steamer convoys that run, are
// needed and can still be added, their coverage, one click to add or remove
// a convoy of a kind, the states outside the capital's cluster that depend
// on convoys, and automatic convoys.
#pragma once

#include <memory>
#include <vector>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CScrollList;
class CTextButton;
class CConvoyWindow;

class CConvoyStateRow : public CListItem {
public:
    CConvoyStateRow(CConvoyWindow* window, int province);
    ~CConvoyStateRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 26; }
    int GetWidth() const override { return 198; }
    const char* GetInstantTooltip() const override;

    // The state's goods by their total output, largest first (equal totals
    // in goods order), only those above 0; at most three.
    std::vector<int> TopGoods() const;
    // The blockaded share of the province's cluster, 0..1.
    float BlockadeShare() const;

    int province;
    std::unique_ptr<CSprite> background;

private:
    CConvoyWindow* m_Window;
};

class CConvoyWindow : public CInfoWindow {
public:
    static constexpr int kId = 20;
    enum Button { kAddClipper, kRemoveClipper, kAddSteamer, kRemoveSteamer };

    explicit CConvoyWindow(CPlayerCountry* owner);
    ~CConvoyWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    CScrollList& GetList() { return *m_List; }
    CTextButton& GetButton(int which) { return *m_Buttons[which]; }
    CButton& GetAutoConvoyBox() { return *m_AutoConvoys; }

private:
    void Layout();
    CListItem* RowAt(int px, int py) const;

    std::unique_ptr<CSprite> m_SteamerIcon;
    std::unique_ptr<CSprite> m_ClipperIcon;
    std::unique_ptr<CSprite> m_Background;
    std::unique_ptr<CTextButton> m_Buttons[4];
    std::unique_ptr<CScrollList> m_List;
    std::unique_ptr<CButton> m_AutoConvoys;
};

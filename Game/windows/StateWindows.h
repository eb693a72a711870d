// The state windows: the player's states as sortable rows with the convoy
// situation (the state overview), and one state with its provinces, its
// factories and pops and, for a colony, the statehood button (the state
// window).
#pragma once

#include <string>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"

class CDrawnButton;
class CScrollList;
class CTextButton;

class CStateRow : public CListItem {
public:
    explicit CStateRow(int province);
    ~CStateRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 60; }
    int GetWidth() const override { return 224; }
    const char* GetInstantTooltip() const override;

    int province;
    CDrawnButton* face;
    CSprite *popIcons, *goods;
    // The pop-type icons the last draw placed, with their x.
    std::vector<std::pair<int, int>> lastIcons;
    int mouseX = 0, mouseY = 0;

private:
    mutable std::string m_Tooltip;
};

class CStateListRow : public CListItem {
public:
    explicit CStateListRow(int province);
    ~CStateListRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 27; }
    int GetWidth() const override { return 198; }
    const char* GetInstantTooltip() const override;

    int province;
    CDrawnButton* face;

private:
    mutable std::string m_Tooltip;
};

class CStateOverviewWindow : public CInfoWindow {
public:
    enum SortKey { kByPops = 0, kByProvinces = 1, kByFactories = 2 };
    explicit CStateOverviewWindow(CPlayerCountry* owner);
    ~CStateOverviewWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    const char* GetDelayedTooltip(int x, int y) override;

    void Rebuild();
    int sortKey = kByFactories;

    CScrollList* list;
    CDrawnButton* convoy;
    CButton *factoriesSort, *popsSort, *provincesSort;
    CSprite *clipper, *steamer;

private:
    std::string m_Tooltip;
};

class CStateWindow : public CInfoWindow {
public:
    explicit CStateWindow(CPlayerCountry* owner);
    ~CStateWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    const char* GetDelayedTooltip(int x, int y) override;
    CObjectId GetSubject() const override;
    bool HasArrows() const override { return true; }
    void ShowNext() override { Step(1); }
    void ShowPrevious() override { Step(-1); }

    int GetProvinceId() const { return m_Province; }

    CScrollList* list;
    CDrawnButton *factories, *population;
    CSprite *factoryPicture, *populationPicture;
    CTextButton* statehood;

private:
    void Step(int direction);

    int m_Province = 0;
    std::string m_Tooltip;
};

// The sort value of a state: pops, provinces or factories.
float StateSortValue(const CState& state, int key);

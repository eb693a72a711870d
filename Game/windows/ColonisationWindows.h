// The windows that start new things: the colonisation window of an unowned
// province (its area's unowned provinces with their colonial projects, the
// four projects to start or the one under way with the claim of the whole
// area) and the build factory window (the factory types the selected
// province may take, with inputs, output and cost).
#pragma once

#include <string>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"
#include "world/Price.h"

class CDrawnButton;
class CPieChart;
class CScrollList;
class CTextButton;
class CColonisationWindow;

class CColonyProjectRow : public CListItem {
public:
    CColonyProjectRow(int province, CColonisationWindow* window);
    ~CColonyProjectRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 22; }
    int GetWidth() const override { return 198; }
    const char* GetInstantTooltip() const override;

    int province;
    CColonisationWindow* window;
    CSprite *mission, *fort, *coaling, *tradePost, *hammer;

private:
    mutable std::string m_Tooltip;
};

class CColonisationWindow : public CInfoWindow {
public:
    // Build buttons 1..4 start these project kinds.
    static constexpr int kButtonKinds[4] = {1, 2, 0, 3};

    explicit CColonisationWindow(CPlayerCountry* owner);
    ~CColonisationWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    const char* GetDelayedTooltip(int x, int y) override;
    CObjectId GetSubject() const override;

    int GetProvinceId() const { return m_Province; }
    // Why the player may not start a colonial project of the kind here: the
    // first reason, then the further ones appended as they are.
    std::string RefusalText(int kind);
    // The building kind the window shows for a province (its own colonial
    // building, else the one its project makes; 0 for none).
    static int ShownKind(const CProvince& p);

    // A row picked its province; the window goes to it after the list.
    int chosenProvince = 0;

    CBoxPanel* provincesBox;
    CTextButton* build[4];
    CTextButton* claim;
    CScrollList* projects;
    CSprite *missionIcon, *fortIcon, *coalingIcon, *tradePostIcon, *hammer, *topology, *vegetation,
        *goods;
    CBoxPanel *terrainBox, *resourceBox, *populationBox, *nationalityBox;
    CPieChart* pie;

private:
    int m_Province = 0;
    windowkit::SShareTable m_Nationalities;
    std::string m_Reasons;
    std::string m_Tooltip;
};

class CResourceRow : public CListItem {
public:
    explicit CResourceRow(int type);
    ~CResourceRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override;
    bool IsSelectable() const override { return true; }

    int type;
    CSprite* goods;
    CDrawnButton* face;
    bool lastRed = false;
};

class CBuildFactoryWindow : public CInfoWindow {
public:
    explicit CBuildFactoryWindow(CPlayerCountry* owner);
    ~CBuildFactoryWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;

    int GetType() const { return m_Type; }
    // The last drawn production line: where the inputs, the arrow, the
    // output icon and the cost panel started.
    int lineX = 0, arrowX = 0, outputX = 0, costX = 0;

    CTextButton* buildButton;
    CScrollList* types;
    CSprite* picture;
    CBoxPanel* box;
    CScrollList* description;
    CSprite *arrow, *output;

private:
    void ShowSelectedType();

    int m_Province = 0;
    int m_Type = 59;
    std::string m_Tooltip;
};

// The factory windows: one building with its inputs, output, profit and
// workers (the factory window, whose worker rows are pop rows), and the
// factories of a state as rows with their own worker buttons and open
// checkbox (the state factories window).
#pragma once

#include <string>
#include <vector>

#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"

class CBuilding;
class CDrawnButton;
class CScrollList;
class CTextButton;

class CPopRow : public CListItem {
public:
    explicit CPopRow(const CObjectId& pop);
    ~CPopRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 198; }

    CObjectId pop;
    CSprite* icons;
    CDrawnButton* face;
};

class CFactoryWindow : public CInfoWindow {
public:
    explicit CFactoryWindow(CPlayerCountry* owner);
    ~CFactoryWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int x, int y) override;
    CObjectId GetSubject() const override { return m_Building; }
    bool HasArrows() const override { return true; }
    void ShowNext() override { Step(1); }
    void ShowPrevious() override { Step(-1); }

    void RebuildWorkers();
    // The goods of the input columns of the last draw, left to right.
    std::vector<int> lastInputs;

    CSprite* picture;
    CBoxPanel *productionBox, *workersBox;
    CScrollList* description;
    CTextButton *addWorker, *removeWorker, *expand, *close, *remove, *reopen;
    CSprite* productionBackground;
    CScrollList* workers;
    CSprite* goodsIcon;

private:
    void Step(int direction);

    CObjectId m_Building;
    std::string m_Tooltip;
};

class CStateFactoriesWindow;

class CFactoryRow : public CListItem {
public:
    CFactoryRow(const CObjectId& building, CStateFactoriesWindow* window);
    ~CFactoryRow() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 58; }
    int GetWidth() const override { return 224; }
    const char* GetInstantTooltip() const override;

    CObjectId building;
    CStateFactoriesWindow* window;
    CDrawnButton* face;
    CSprite *picture, *goods;
    CButton *plus, *minus, *open;
    // The checkbox wish last sent (closed) and the building's closed mark
    // when it went; no request is outstanding while `sent` is false.
    bool sent = false, sentClosed = false, markWhenSent = false;
    // Mouse position the tooltip reads.
    int mouseX = 0, mouseY = 0;

private:
    mutable std::string m_Tooltip;
};

class CStateFactoriesWindow : public CInfoWindow {
public:
    explicit CStateFactoriesWindow(CPlayerCountry* owner);
    ~CStateFactoriesWindow() override;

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
    CTextButton* newFactory;

private:
    void Step(int direction);

    int m_Province = 0;
    std::string m_Tooltip;
};

// The state of the selected province, or null.
CState* SelectedState();
// Steps through the player's states from the state of a province (forward
// +1, back -1); null when the player holds fewer than two states.
CState* StepPlayerState(CPlayerCountry* player, int province, int direction);

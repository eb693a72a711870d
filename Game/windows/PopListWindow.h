// The pops of the selected province (window 39), one row each, and one pop
// in detail (window 40): its figures, its needs, and the buttons that
// convert it to another pop type, demobilise a soldier pop or split it.
#pragma once

#include <memory>
#include <string>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"
#include "world/Price.h"

class CDrawnButton;
class CPop;
class CScrollList;
class CTextButton;

// A pop's workplace as the pop windows write it: dashes for the upper
// classes, else the type name of the employing building, else "UNEMPLOYED".
std::string PopWorkplaceText(const CPop& pop);
// The rebel country's flag at (x, y) when the pop has raised a unit that
// still exists and the rebels exist. Answers whether it was drawn.
bool DrawPopRebelMark(const CPop& pop, int x, int y);

// One pop of the list: its face button, type icon and four lines.
class CPopListRow : public CListItem {
public:
    explicit CPopListRow(const CObjectId& pop);
    ~CPopListRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 200; }
    // Militancy and consciousness with their daily changes and causes.
    const char* GetInstantTooltip() const override;

    CObjectId pop;
    std::unique_ptr<CDrawnButton> face;
    std::unique_ptr<CSprite> icons;

private:
    mutable std::string m_Tooltip;
};

class CPopListWindow : public CInfoWindow {
public:
    static constexpr int kId = 39;

    explicit CPopListWindow(CPlayerCountry* owner);
    ~CPopListWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    CScrollList& GetList() { return *m_List; }
    int RowCount() const;
    CPopListRow* RowOf(const CObjectId& pop);

private:
    void FillRows();
    CListItem* RowAt(int px, int py) const;

    std::unique_ptr<CScrollList> m_List;
};

class CPopInfoWindow : public CInfoWindow {
public:
    static constexpr int kId = 40;
    static constexpr int kTypes = 10;

    explicit CPopInfoWindow(CPlayerCountry* owner);
    ~CPopInfoWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    CObjectId GetSubject() const override { return m_Pop; }
    // Offered when the history is empty or its newest entry is the pop list.
    bool HasArrows() const override;
    void ShowNext() override { Step(1); }
    void ShowPrevious() override { Step(-1); }

    CTextButton& GetConvertButton(int type) { return *m_Convert[static_cast<size_t>(type)]; }
    CTextButton& GetDemobiliseButton() { return *m_Demobilise; }
    CTextButton& GetSplitButton() { return *m_Split; }
    // The three need records: life, everyday, luxury.
    const CPrice& GetNeeds(int kind) const { return m_Needs[static_cast<size_t>(kind)]; }
    // Where the last draw put them.
    int needX[3] = {};
    int needY[3] = {};

private:
    // Places the buttons as the pop's type shows them.
    void Layout(const CPop* pop);
    void RebuildNeeds(const CPop& pop);
    void Step(int direction);
    std::string ConvertTooltip(const CPop& pop, int type) const;

    CObjectId m_Pop;
    std::unique_ptr<CSprite> m_Icons;
    std::unique_ptr<CBoxPanel> m_Supplies, m_MilitancyFrame, m_ConsciousnessFrame;
    std::unique_ptr<CTextButton> m_Convert[kTypes];
    std::unique_ptr<CTextButton> m_Demobilise, m_Split;
    CPrice m_Needs[3];
    std::string m_Tooltip;
};

// The pop windows by id; null for any other id.
CPanelWindow* MakePopWindow(int id, CPlayerCountry* owner);

// The research window (id 23): the country's tech school and the button
// that replaces it, the technology under research with its date, cost,
// progress and effects or, with nothing under research, the technologies
// that may be started, and the known technologies counted per category with
// a button that opens each category's window.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CBoxPanel;
class CDrawnButton;
class CScrollList;
class CTechProject;
class CTextButton;
class CResearchWindow;

class CResearchRow : public CListItem {
public:
    CResearchRow(CResearchWindow* window, const CObjectId& technology);
    ~CResearchRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 232; }
    const char* GetInstantTooltip() const override;
    const char* GetDelayedTooltip() const override;

    // Whether the point lies on the books icon as last drawn.
    bool OverBooks(int px, int py) const;

    CObjectId technology;
    std::unique_ptr<CDrawnButton> name;
    std::unique_ptr<CSprite> books;
    std::unique_ptr<CTextButton> start;

private:
    CResearchWindow* m_Window;
};

class CResearchWindow : public CInfoWindow {
public:
    static constexpr int kId = 23;
    static constexpr int kReplaceCost = 10;
    static constexpr int kTechsPerCategory = 30;

    explicit CResearchWindow(CPlayerCountry* owner);
    ~CResearchWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    void OnClose() override {}
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // Rebuilds the offered technologies and the effects of the current
    // project.
    void RefreshList();
    // Draws a school for the country other than the one it has, from the
    // interface's own generator.
    int DrawNewSchool(int current);
    // The length of the progress bar's fill for a project on a day; 0..
    // (bar image width - 2).
    int ProgressFill(const CTechProject& project, int today) const;

    CScrollList& Rows() { return *m_Rows; }
    CScrollList& Effects() { return *m_Effects; }
    CDrawnButton& CategoryButton(int i) { return *m_CategoryButtons[i]; }
    CTextButton& ReplaceButton() { return *m_Replace; }
    CSprite& Progress() { return *m_Progress; }
    // The known technologies counted per category at the last draw.
    const int* LastCounts() const { return m_Counts; }
    // The fill of the progress bar at the last draw (-1: no project drawn).
    int LastFill() const { return m_LastFill; }

private:
    CTechProject* CurrentProject() const;
    void Layout();
    CResearchRow* RowAt(int px, int py) const;

    std::unique_ptr<CScrollList> m_Rows;
    std::unique_ptr<CScrollList> m_Effects;
    std::unique_ptr<CDrawnButton> m_CategoryButtons[5];
    std::unique_ptr<CSprite> m_CategoryIcons[5];
    std::unique_ptr<CSprite> m_Progress;
    std::unique_ptr<CBoxPanel> m_SchoolBox;
    std::unique_ptr<CTextButton> m_Replace;
    int m_Counts[5] = {};
    int m_LastFill = -1;
};

// The generator of draws that only the interface makes (the tech school the
// research window offers): it never touches the simulation's shared
// generator, so a draw on one machine leaves every later shared draw alike
// on all machines. Same formula, own state.
int InterfaceRandom();
void SeedInterfaceRandom(uint32_t seed);

// The research, technology, recruitment and unit construction windows by
// id (23, 24, 25, 27 to 31 and 37); null for the others.
CPanelWindow* MakeTechWindow(int id, CPlayerCountry* owner);

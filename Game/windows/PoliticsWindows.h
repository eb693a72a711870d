// The politics window (id 34): government, ruling party and its policies,
// the reform summaries, the election state with the button that calls an
// election, and an opinion poll of the voters the voting rights admit. Its
// three large buttons open the party overview and the two reform windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"
#include "windows/WindowKit.h"

class CBoxPanel;
class CDrawnButton;
class CPieChart;
class CTextButton;
class CButton;
class CReform;
class CScrollList;

class CPoliticsWindow : public CInfoWindow {
public:
    static constexpr int kId = 34;

    explicit CPoliticsWindow(CPlayerCountry* owner);
    ~CPoliticsWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;

    // Whether the voting rights admit a pop type to the poll: LANDED types
    // 0..2, WEALTH 0..4, SUFFRAGE 0..8; NONE none.
    static bool Admits(int votingRights, int popType);

    const windowkit::SShareTable& Poll() const { return m_Poll; }
    CPieChart& GetPie() { return *m_Pie; }
    CTextButton& GetElectionButton() { return *m_Election; }
    CDrawnButton& GetPartiesButton() { return *m_Parties; }
    CDrawnButton& GetPoliticalButton() { return *m_Political; }
    CDrawnButton& GetSocialButton() { return *m_Social; }

    // What the last draw showed (tests): the poll lines and whether the
    // election button stood on the screen.
    int lastPollLines = 0;
    bool lastElectionShown = false;
    std::string lastElectionDate;

private:
    void Layout();
    void DrawPartyLines(const CCountry& country, int top);

    std::unique_ptr<CDrawnButton> m_Parties, m_Political, m_Social;
    std::unique_ptr<CBoxPanel> m_PollFrame, m_ElectionFrame;
    std::unique_ptr<CPieChart> m_Pie;
    std::unique_ptr<CTextButton> m_Election;
    windowkit::SShareTable m_Poll;
};

// One party of the party overview: its name, vote share, policies and
// icons, and the buttons that appoint it, ban it or allow it again.
class CPartyRow : public CListItem {
public:
    CPartyRow(CInfoWindow* window, const CObjectId& party);
    ~CPartyRow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return 196; }
    const char* GetInstantTooltip() const override;

    // The second icon: 0 double vote, 1 minority, 2 third party.
    int SecondIcon() const;
    bool IsBanned() const;

    CObjectId party;
    std::unique_ptr<CBoxPanel> frame;
    std::unique_ptr<CSprite> ideologyIcon;
    std::unique_ptr<CSprite> secondIcons[3];
    std::unique_ptr<CTextButton> ban, allow, select;

private:
    void Layout();
    // Sets the buttons' enabled states by the party and the campaign.
    void UpdateButtons();

    CInfoWindow* m_Window;
    const CTextButton* m_Pressed = nullptr; // the button the last press took
    mutable std::string m_Tooltip;
};

// The party overview (id 45): the country's available parties.
class CPartyWindow : public CInfoWindow {
public:
    static constexpr int kId = 45;

    explicit CPartyWindow(CPlayerCountry* owner);
    ~CPartyWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    CScrollList& GetList() { return *m_List; }
    CPartyRow* FindRow(const CObjectId& party);

private:
    CListItem* RowAt(int px, int py) const;
    std::unique_ptr<CScrollList> m_List;
};

// The political (id 46) and social (id 47) reforms windows: a frame per
// reform with its current level, that level's monthly cost and a button for
// every other level; a click posts the reform's command with the level.
class CReformsWindow : public CInfoWindow {
public:
    // One reform of a window: its frame, icon, level buttons (text key and
    // the value posted) and its first row in the reform effect table.
    struct SLevel {
        const char* key;
        int value;
    };
    struct SGroup {
        const char* frameKey;
        int height;
        const char* icon;
        int reform; // the world's reform (Reform.h)
        std::vector<SLevel> levels;
    };

    CReformsWindow(CPlayerCountry* owner, bool social);
    ~CReformsWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // The country's current level of a reform (public meetings: 1 allowed).
    static int CurrentLevel(const CCountry& country, int reform);
    // Whether the country may take the level, its refusal text, and the post
    // of the reform's command.
    static bool IsAllowed(const CCountry& country, int reform, int value);
    static const char* Refusal(const CCountry& country, int reform, int value);
    static void Post(CCountry& country, int reform, int value);

    const std::vector<SGroup>& Groups() const { return m_Groups; }
    // The level button n (window order) and its reform group.
    CButton& GetLevelButton(int n) { return *m_Buttons[static_cast<size_t>(n)]; }
    int ButtonCount() const { return static_cast<int>(m_Buttons.size()); }
    int ButtonGroup(int n) const { return m_ButtonGroup[static_cast<size_t>(n)]; }
    int ButtonValue(int n) const { return m_ButtonValue[static_cast<size_t>(n)]; }
    CBoxPanel& GetFrame(int group) { return *m_Frames[static_cast<size_t>(group)]; }
    // The one-time cost of each button's level, as the last draw stored it.
    std::vector<float> oneTimeCosts;

private:
    void Layout();
    int ButtonAt(int px, int py) const;
    const CReform* LevelRecord(int n) const;
    float MonthlyCostOf(int reform, int level) const;

    bool m_Social;
    std::vector<SGroup> m_Groups;
    std::vector<std::unique_ptr<CBoxPanel>> m_Frames;
    std::vector<std::unique_ptr<CSprite>> m_Icons;
    std::vector<std::unique_ptr<CButton>> m_Buttons;
    std::vector<int> m_ButtonGroup, m_ButtonValue;
    int m_Pressed = -1; // the level button the last press took
    std::string m_Tooltip;
};

class CPoliticalReformsWindow : public CReformsWindow {
public:
    static constexpr int kId = 46;
    explicit CPoliticalReformsWindow(CPlayerCountry* owner) : CReformsWindow(owner, false) {}
};

class CSocialReformsWindow : public CReformsWindow {
public:
    static constexpr int kId = 47;
    explicit CSocialReformsWindow(CPlayerCountry* owner) : CReformsWindow(owner, true) {}
};

// The five policy lines of a party from (x, y), 13 px apart: the labels
// right-aligned at x, the policy names from x + 10.
void DrawPolicyLines(const class CParty& party, int x, int y);

// The politics windows by id; null for any other id.
CPanelWindow* MakePoliticsWindow(int id, CPlayerCountry* owner);

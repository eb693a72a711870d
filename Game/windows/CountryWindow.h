// The country overview (id 32): the player's own country at a glance. Flag,
// shield and rankings at the top, then seven sections (stockpile, trade,
// budget, politics, relations, population, technology), each a large button
// with a hot key that opens the window of its subject. Two small line graphs
// follow the national stockpile and the cash flow day by day.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "windows/InfoWindow.h"

class CDrawnButton;
class CLineGraph;

class CCountryWindow : public CInfoWindow {
public:
    static constexpr int kId = 32;
    enum Section { kStockpile, kTrade, kBudget, kPolitics, kRelations, kPopulation, kTechnology, kSections };

    explicit CCountryWindow(CPlayerCountry* owner);
    ~CCountryWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int px, int py) override;

    // Appends the day's national stockpile value and cash flow to the two
    // graphs and recomputes both maxima.
    void SetMoneyFigures(float stockpile, float cashFlow);

    // The window each section's button opens.
    static int SectionWindow(int section);
    // A population P written as "<P/10>, <(100 P) mod 1000 in three digits> 000".
    static std::string PopulationText(float population);
    // The country-type key: great power, primitive, satellite, dominion or
    // any other country.
    static const char* CountryTypeKey(const CCountry& country);

    CDrawnButton& GetSectionButton(int section) { return *m_Buttons[section]; }
    CLineGraph& StockpileGraph() { return *m_StockGraph; }
    CLineGraph& CashFlowGraph() { return *m_CashGraph; }

    // The pop types by people, largest first (filled on open).
    std::vector<SFloatRecord> popTypes;

    // What the last draw showed (tests): the flag frame, the country-type
    // key, the war exhaustion line (empty at peace), the scores, the flags of
    // the war and alliance rows (country indices), the goods of the
    // stockpile and trade sections, the population text, the largest pop
    // types, whether the research bar and its arrow were drawn and the bar's
    // fill width.
    int lastFlagFrame = 0;
    std::string lastTypeKey, lastWarExhaustion, lastPopulation, lastRuling;
    int lastIndustryScore = 0, lastMilitaryScore = 0;
    std::vector<int> lastWarFlags, lastAllianceFlags, lastStockGoods, lastTradeGoods, lastPopIcons;
    bool lastResearchBar = false;
    int lastResearchFill = 0;

private:
    void Layout();
    // Section tops, from the first button down.
    int SectionTop(int section) const;
    // The flag rows of the relations section, as the draw places them.
    void FlagRows(const CCountry& country, std::vector<int>& war, std::vector<int>& alliance) const;
    void DrawTop(CCountry& country);
    void DrawSections(CCountry& country);

    std::unique_ptr<CDrawnButton> m_Buttons[kSections];
    std::unique_ptr<CSprite> m_Icons[kSections];
    std::unique_ptr<CLineGraph> m_StockGraph, m_CashGraph;
    std::unique_ptr<CSprite> m_FlagFrame, m_Shield, m_PrestigeFlag, m_MilitaryFlag, m_IndustryFlag;
    std::unique_ptr<CSprite> m_Arrow, m_ResearchBar, m_PopTypeIcons;
    // Whether the prestige, military and industry rankings have a leader.
    bool m_HasLeader[3] = {};
    std::string m_Tooltip;
};

// Feeds the overview's graphs when the window is one (the player's
// country's daily call).
void SetCountryWindowMoneyFigures(CPanelWindow* window, float stockpile, float cashFlow);

// The politics, country, pop, rankings and vassal windows by id; null for
// any other id.
CPanelWindow* MakeCountryFamilyWindow(int id, CPlayerCountry* owner);

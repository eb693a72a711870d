/*
 * Draws a country's overview: a head with scores, ranks and flags, and below it seven sections
 * whose buttons open the detailed windows. One table gives each section its height, hot key,
 * target window and icon, and layout, drawing, events and tooltips all index it by section.
 * Opening loads the flags and sorts the population types once, while most other figures are read
 * again at each drawing. What was drawn is also kept in the last... members. The money graphs are
 * fed from outside through SetCountryWindowMoneyFigures. A factory function at the end creates
 * this window and its relatives by id.
 */
#include "windows/CountryWindow.h"

#include <algorithm>
#include <cmath>

#include "core/FormatText.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/ListBox.h"
#include "gfx/Palette.h"
#include "military/Relation.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "windows/PoliticsWindows.h"
#include "windows/RankingsWindow.h"
#include "windows/VassalWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Politics.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/Rankings.h"
#include "world/State.h"
#include "world/Technology.h"

using namespace windowkit;

namespace {

// One section of the window. The entries of kSectionInfo must stand in the order of the section
// constants, because those are used as indexes into it, and the same order stacks the sections
// from top to bottom.
struct SSectionInfo {
    const char* caption;
    int height;
    int hotKey;
    int window;
    const char* tooltip;
    const char* icon;
};

constexpr SSectionInfo kSectionInfo[CCountryWindow::kSections] = {
    {"COIW_STO", 50, 's', 19, "COIW_DRO_STOCKPILE", "gfx\\interface\\production_btn.bmp"},
    {"COIW_TRA", 50, 'w', 18, "COIW_DRO_TRADE", "gfx\\interface\\globe_btn.bmp"},
    {"COIW_BUD", 55, 'b', 33, "COIW_DRO_BUDGET", "gfx\\interface\\cash_btn.bmp"},
    {"COIW_POL", 52, 'p', 34, "COIW_DRO_POLITICS", "gfx\\interface\\palace_btn.bmp"},
    {"COIW_REL", 49, 'r', 2, "COIW_DRO_RELATIONS", "gfx\\interface\\letter_btn.bmp"},
    {"COIW_POP", 64, 'i', 35, "COIW_DRO_POPULATION", "gfx\\interface\\population_btn.bmp"},
    {"COIW_TEC", 72, 't', 23, "COIW_DRO_TECHNOLOGY", "gfx\\interface\\books_btn.bmp"},
};

// The order in which the buttons are offered an event.
constexpr int kEventOrder[CCountryWindow::kSections] = {
    CCountryWindow::kTrade,      CCountryWindow::kPolitics,  CCountryWindow::kPopulation,
    CCountryWindow::kBudget,     CCountryWindow::kTechnology, CCountryWindow::kRelations,
    CCountryWindow::kStockpile};

// Offset of the first section from the window's top; the head drawn by DrawTop lies above it.
constexpr int kFirstSectionY = 162;
constexpr int kSectionGap = 2;

// The first `count` keys of the records whose value is above 0 (only when
// asked), largest first; equal values keep the key order.
std::vector<int> TopKeys(const float* values, int size, size_t count, bool positiveOnly) {
    std::vector<SFloatRecord> records;
    for (int i = 0; i < size; ++i) records.push_back({i, values[i]});
    SortRecordsByFloat(records);
    std::vector<int> out;
    for (const SFloatRecord& r : records) {
        // The count is tested before a key is added, so the list never grows past it. It may be
        // shorter when there are fewer records or when the positive test ends it.
        if (out.size() == count) break;
        // After the sort no later record can be larger, so the first value not above 0 ends the
        // list. Values 5, 0 and 3 give keys 0 and 2.
        if (positiveOnly && !(r.value > 0.0f)) break;
        out.push_back(r.key);
    }
    return out;
}

// The project the country is researching: the first under way, else the
// first with a technology.
const CTechProject* CurrentResearch(const CCountry& c) {
    const CTechProject* first = nullptr;
    for (const CTechProject* p : c.researchProjects) {
        // Entries without a technology are passed over, so a project returned from here always has
        // one, and DrawSections relies on that when it asks for the name.
        if (!p || !p->technology) continue;
        if (p->ongoing) return p;
        if (!first) first = p;
    }
    return first;
}

// The share of the research's days already gone: (T - R) / T with T the
// technology's research days and R the days left until the project's date.
float ResearchDone(const CTechProject& project) {
    const float total = project.technology ? project.technology->time : 0.0f;
    // Stops a missing or zero research time from reaching the division below.
    if (!(total > 0.0f)) return 0.0f;
    const CDate* today = HookCurrentDate();
    // Without a current date the days left count as 0, and the research then shows as complete.
    const int left = today ? project.date.DayCount() - today->DayCount() : 0;
    // With 400 research days and 100 left this gives 0.75. The clamp covers a project date already
    // past, which would give more than 1, and one further away than the whole research time, which
    // would give less than 0.
    return std::clamp((total - static_cast<float>(left)) / total, 0.0f, 1.0f);
}

} // namespace

CCountryWindow::CCountryWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    for (int i = 0; i < kSections; ++i) {
        const std::string caption = Text(kSectionInfo[i].caption);
        m_Buttons[i] = std::make_unique<CDrawnButton>(214, kSectionInfo[i].height, &caption);
        m_Buttons[i]->hotKey = kSectionInfo[i].hotKey;
        m_Icons[i] = std::make_unique<CSprite>(kSectionInfo[i].icon);
    }
    m_StockGraph = std::make_unique<CLineGraph>("gfx\\interface\\graph.bmp");
    // The series name is the link to SetMoneyFigures, which adds its values under the same "x" in
    // both graphs.
    m_StockGraph->AddSeries(White(), "x");
    m_CashGraph = std::make_unique<CLineGraph>("gfx\\interface\\graph.bmp");
    m_CashGraph->AddSeries(White(), "x");
    m_FlagFrame.reset(Strip("gfx\\interface\\flagframe_mn.bmp", 2));
    // The shield and the three leader flags start without an image, because they depend on the
    // country and the rankings; OnOpen loads them.
    m_Shield = std::make_unique<CSprite>();
    m_PrestigeFlag = std::make_unique<CSprite>();
    m_MilitaryFlag = std::make_unique<CSprite>();
    m_IndustryFlag = std::make_unique<CSprite>();
    m_Arrow.reset(Strip("gfx\\interface\\direction_arrow.bmp", 30));
    m_ResearchBar = std::make_unique<CSprite>("gfx\\interface\\tech_progress.bmp");
    // Ten frames, one for each population type 0 to 9; DrawSections uses the type directly as the
    // frame number.
    m_PopTypeIcons.reset(Strip("gfx\\interface\\pops_small.bmp", 10));
    Layout();
}

CCountryWindow::~CCountryWindow() = default;

// Gives 0 for a section outside the table instead of reading past it.
int CCountryWindow::SectionWindow(int section) {
    return section >= 0 && section < kSections ? kSectionInfo[section].window : 0;
}

// Adds up the heights and gaps of the sections above. Section 2 starts at 162 + 52 + 52 = 266
// below the window's top. A changed height in the table therefore moves all later sections, their
// graphs and their flag tooltips along.
int CCountryWindow::SectionTop(int section) const {
    int top = y + kFirstSectionY;
    for (int i = 0; i < section && i < kSections; ++i) top += kSectionInfo[i].height + kSectionGap;
    return top;
}

// Moves buttons, icons and graphs to the window's current position. It runs before events are
// handled and before drawing, so that hit tests and picture agree.
void CCountryWindow::Layout() {
    for (int i = 0; i < kSections; ++i) {
        const int top = SectionTop(i);
        m_Buttons[i]->SetPosition(x + 16, top);
        m_Icons[i]->SetPosition(x + 22, top + 6);
    }
    m_StockGraph->SetPosition(x + 66, SectionTop(kStockpile) + 7);
    m_CashGraph->SetPosition(x + 160, SectionTop(kBudget) + 16);
}

std::string CCountryWindow::PopulationText(float population) {
    const double p = static_cast<double>(population);
    const long long thousands = static_cast<long long>(p * 0.1);
    const long long rest = static_cast<long long>(p * 100.0) % 1000;
    return FormatText("%d, %s%s%d 000", thousands, rest < 100 ? "0" : "", rest < 10 ? "0" : "", rest);
}

// The order decides when several conditions hold: a great power that is also primitive is shown as
// a great power. GetInstantTooltip tests in the same order, so a change here has to be made there
// too.
const char* CCountryWindow::CountryTypeKey(const CCountry& c) {
    if (c.IsGreatPower()) return "CTYPE_GREATER";
    if (c.primitive) return "CTYPE_PRIMITIVE";
    if (c.IsSatellite()) return "CTYPE_SATELLITE";
    if (c.IsDominion()) return "CTYPE_DOMINION";
    return "CTYPE_NORMAL";
}

void CCountryWindow::SetMoneyFigures(float stockpile, float cashFlow) {
    m_StockGraph->AddValue("x", stockpile);
    m_CashGraph->AddValue("x", cashFlow);
    // The maximum is updated after the new value is in, so that the value counts towards it.
    m_StockGraph->UpdateMaximum();
    m_CashGraph->UpdateMaximum();
}

// Prepares what stays fixed while the window is open: title, shield, leader flags and the ranking
// of population types. A later change in those shows only after the window is opened again.
// Without an owner nothing is set up.
int CCountryWindow::OnOpen() {
    CCountry* c = m_Owner;
    if (!c) return 0;
    m_Owner->SetTitleText(c->GetName());
    m_Shield->SetImage(GetShieldBitmapName(c->GetIndex()));
    m_Shield->SetPalette(::GetPalette("shield palette.bmp"));
    m_Shield->SetFrameCount(4);
    // The sprites, the ranking kinds and m_HasLeader share one index, so all three must keep the
    // same order.
    CSprite* leaders[3] = {m_PrestigeFlag.get(), m_MilitaryFlag.get(), m_IndustryFlag.get()};
    const int kinds[3] = {RANKING_PRESTIGE, RANKING_MILITARY, RANKING_INDUSTRY};
    for (int i = 0; i < 3; ++i) {
        const CRankEntry* ranking = GetRanking(kinds[i]);
        // The ranking's first entry is read only after the list is known to exist and to have
        // entries. The flag is left out if no country has that index.
        m_HasLeader[i] = ranking && GetRankingSize(kinds[i]) > 0 && GetCountryByIndex(ranking[0].country);
        if (!m_HasLeader[i]) continue;
        leaders[i]->SetImage(GetFlagBitmapName(ranking[0].country));
        leaders[i]->SetPalette(::GetPalette("flag palette.bmp"));
        leaders[i]->SetFrameCount(25);
    }
    popTypes.clear();
    float people[10] = {};
    for (int id : c->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        // The type indexes a ten element array, so pops with a type outside 0 to 9 are left out of
        // this count.
        for (const CPop* pop : p->pops)
            if (pop && pop->type >= 0 && pop->type < 10) people[pop->type] += pop->size;
    }
    for (int t = 0; t < 10; ++t) popTypes.push_back({t, people[t]});
    SortRecordsByFloat(popTypes);
    Layout();
    return 0;
}

// Offers the event to the buttons in kEventOrder until one takes it, then opens the window of a
// clicked section. The base window gets the event only when no button took it.
int CCountryWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = kEventNotTaken;
    for (int section : kEventOrder) {
        // Every flag is cleared, even after a button has taken the event, so that no click from an
        // earlier message can open a window now.
        m_Buttons[section]->clicked = false;
        if (answer == kEventNotTaken) answer = m_Buttons[section]->HandleEvent(message);
    }
    for (int section : kEventOrder)
        if (m_Buttons[section]->clicked && m_Owner) {
            // The click is used up before the window opens, and the break below limits one event
            // to one opened window.
            m_Buttons[section]->clicked = false;
            m_Owner->OpenWindow(kSectionInfo[section].window, false);
            break;
        }
    if (answer != kEventNotTaken) return answer;
    return CInfoWindow::HandleEvent(message);
}

// Collects the countries for the two flag rows in country index order. War is tested first, so a
// country that is both enemy and ally appears in the war row only. DrawSections and
// GetInstantTooltip both use this, which keeps each flag and its tooltip at the same place.
void CCountryWindow::FlagRows(const CCountry& c, std::vector<int>& war, std::vector<int>& alliance) const {
    war.clear();
    alliance.clear();
    const CRelationTable* relations = c.GetRelationTable();
    if (!relations) return;
    // Six flags 18 px apart fill the 108 px of a row.
    constexpr size_t kPerRow = 6;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* other = GetCountryByIndex(i);
        if (!other || other == &c) continue;
        const CRelation* r = relations->Get(i);
        if (r && r->atWar) {
            // Flags beyond the sixth are dropped; with seven wars the one with the highest country
            // index is missing.
            if (war.size() < kPerRow) war.push_back(i);
        } else if (relations->IsAllied(i)) {
            if (alliance.size() < kPerRow) alliance.push_back(i);
        }
    }
}

void CCountryWindow::DrawTop(CCountry& c) {
    const int X = x, Y = y;
    DrawAt(*m_Shield, X + 28, Y + 63);
    // Ranks count from 0, so the first eight countries get frame 0. That is also why 1 is added
    // wherever a rank is printed.
    lastFlagFrame = c.GetTotalRank() < 8 ? 0 : 1;
    m_FlagFrame->SetFrame(lastFlagFrame);
    DrawAt(*m_FlagFrame, X + 8, Y + 21);
    const std::string name = c.GetName();
    // A name wider than 134 px starts further left by the excess, so that it still ends at X +
    // 225. A name of 150 px starts at X + 75.
    Left(FontCorvanell30, name, X + 91 - std::max(0, TextWidth(FontCorvanell30, name) - 134), Y + 26, White());
    const char* religion = ReligionName(c.religion);
    Left(FontProforma12, religion ? religion : "", X + 91, Y + 48, Black());
    Left(FontProforma12, Text("COTIW_PRESTIGE"), X + 92, Y + 64, Label());
    Left(FontProforma12, Text("COTIW_INDP"), X + 92, Y + 86, Label());
    Left(FontProforma12, Text("COTIW_MILP"), X + 92, Y + 109, Label());
    // The scores as the rankings last stored them: working them out again
    // here, even with the stored values put back afterwards, made two
    // machines that show different countries end in different saves.
    lastIndustryScore = static_cast<int>(c.industryScore);
    lastMilitaryScore = static_cast<int>(c.militaryScore);
    Right(FontProforma12, FormatText("%.f", c.prestige), X + 175, Y + 64, White());
    Right(FontProforma12, FormatText("%d", lastIndustryScore), X + 175, Y + 86, White());
    Right(FontProforma12, FormatText("%d", lastMilitaryScore), X + 175, Y + 109, White());
    Left(FontProforma12, FormatOrdinal(c.GetPrestigeRank() + 1), X + 182, Y + 64, White());
    Left(FontProforma12, FormatOrdinal(c.GetIndustryRank() + 1), X + 182, Y + 86, White());
    Left(FontProforma12, FormatOrdinal(c.GetMilitaryRank() + 1), X + 182, Y + 109, White());
    if (m_HasLeader[0]) DrawAt(*m_PrestigeFlag, X + 206, Y + 59);
    if (m_HasLeader[1]) DrawAt(*m_MilitaryFlag, X + 206, Y + 81);
    if (m_HasLeader[2]) DrawAt(*m_IndustryFlag, X + 206, Y + 104);
    lastTypeKey = CountryTypeKey(c);
    Left(FontProforma12, Text(lastTypeKey.c_str()), X + 92, Y + 132, Black());
    // Cleared first, so that no text from a past war remains when the country is at peace.
    lastWarExhaustion.clear();
    if (c.IsAtWar()) {
        // The string literal is split after \xA7 because B is a hex digit and would otherwise be
        // read as part of the escape. The stored value is multiplied by 10, so 0.42 is shown as
        // 4.2%.
        lastWarExhaustion = FormatText("%s: \xA7"
                                       "B%.1f%%",
                                       Text("WAREXHAUSTION"), static_cast<double>(c.warExhaustion * 10.0f));
        Left(FontProforma12, lastWarExhaustion, X + 92, Y + 145, Label());
    }
    Centred(FontProforma12, FormatText("%d", c.GetTotalRank() + 1), X + 57, Y + 129, White());
}

// Draws the buttons and icons first and then each section's content on top of them. T is set again
// for each section, and its content is placed relative to it.
void CCountryWindow::DrawSections(CCountry& c) {
    const int X = x;
    for (int i = 0; i < kSections; ++i) {
        m_Buttons[i]->Draw(0);
        m_Icons[i]->Draw(0);
    }
    // Stockpile.
    int T = SectionTop(kStockpile);
    // Only goods in stock are listed; the largest stock stands rightmost and the others follow 28
    // px further left each.
    lastStockGoods = TopKeys(c.stock, kGoodsCount, 3, true);
    for (size_t i = 0; i < lastStockGoods.size(); ++i)
        econwin::DrawGoodsIcon(econwin::GoodsIcons(m_Owner), lastStockGoods[i], X + 200 - 28 * static_cast<int>(i), T + 16);
    m_StockGraph->Draw(0);
    // Trade.
    T = SectionTop(kTrade);
    Left(FontProforma12, Text("COTIW_IMPORT"), X + 66, T + 6, Label());
    Left(FontProforma12, Text("COTIW_EXPORT"), X + 104, T + 6, Label());
    // A country may have no ledger; the trade and budget figures then show 0.
    const CLedger* ledger = c.ledger;
    Left(FontProforma12, FormatText("%.f", ledger ? ledger->previousDayExpense[EXPENSE_IMPORT] : 0.0f), X + 66,
         T + 22, White());
    Left(FontProforma12, FormatText("%.f", ledger ? ledger->previousDayIncome[INCOME_EXPORT] : 0.0f), X + 104,
         T + 22, White());
    float traded[kGoodsCount];
    for (int g = 0; g < kGoodsCount; ++g) traded[g] = c.goodsWorkA[g] + c.goodsWorkB[g];
    // Here the positive test is off, so goods with a sum of 0 can fill the three places too. If
    // all sums are 0, the first three goods appear.
    lastTradeGoods = TopKeys(traded, kGoodsCount, 3, false);
    for (size_t i = 0; i < lastTradeGoods.size(); ++i)
        econwin::DrawGoodsIcon(econwin::GoodsIcons(m_Owner), lastTradeGoods[i], X + 200 - 28 * static_cast<int>(i), T + 30);
    // Budget.
    T = SectionTop(kBudget);
    m_CashGraph->Draw(0);
    Left(FontProforma12, Text("COTIW_MOHTLY"), X + 66, T + 4, Label());
    Left(FontProforma12, Text("COTIW_CASHFLOW"), X + 160, T + 4, Label());
    Left(FontProforma12, Text("COTIW_INCOME"), X + 66, T + 20, Label());
    Left(FontProforma12, Text("COTIW_EXPENSE"), X + 66, T + 36, Label());
    Right(FontProforma12, FormatText("%.0f", ledger ? ledger->previousDayIncomeTotal : 0.0f), X + 146, T + 20,
          White());
    Right(FontProforma12, FormatText("%.0f", ledger ? ledger->previousDayExpenseTotal : 0.0f), X + 146, T + 36,
          White());
    // Politics.
    T = SectionTop(kPolitics);
    const char* government = GovernmentName(c.government);
    Left(FontProforma12, government ? government : "", X + 66, T + 6, White());
    if (c.IsElectionCampaign()) Left(FontProforma12, Text("IWPOL_CAMPAIGN"), X + 66, T + 20, Black());
    const char* party = c.rulingPartyObject ? c.rulingPartyObject->GetName() : nullptr;
    // A missing or empty party name is replaced by the NONE text. The doubled percent sign leaves
    // a single %000 in the string that goes to the font.
    lastRuling = FormatText("%s:%%000 %s", Text("IWPOL_RULING"), party && *party ? party : Text("NONE"));
    if (FontProforma12.IsLoaded()) {
        // The clip cuts a long party name at X + 220 and keeps it within the 52 px height of the
        // section.
        const GfxRect clip{X + 66, T, X + 220, T + 52};
        FontProforma12.DrawText(lastRuling.c_str(), X + 66, T + 34, BackImage, Black(), &clip);
    }
    // Relations.
    T = SectionTop(kRelations);
    Left(FontProforma12, Text("COTIW_WAR"), X + 66, T + 10, Label());
    Left(FontProforma12, Text("COTIW_ALLIANCE"), X + 66, T + 28, Label());
    FlagRows(c, lastWarFlags, lastAllianceFlags);
    for (size_t i = 0; i < lastWarFlags.size(); ++i) {
        // The sprite lives just for this one drawing. Its place, 18 px per flag from X + 116, must
        // match the areas tested in GetInstantTooltip.
        CSprite flag(GetFlagBitmapName(lastWarFlags[i]));
        DrawAt(flag, X + 116 + 18 * static_cast<int>(i), T + 6);
    }
    for (size_t i = 0; i < lastAllianceFlags.size(); ++i) {
        CSprite flag(GetFlagBitmapName(lastAllianceFlags[i]));
        DrawAt(flag, X + 116 + 18 * static_cast<int>(i), T + 25);
    }
    // Population.
    T = SectionTop(kPopulation);
    // The total is added up again at each drawing and includes every pop, whatever its type. A sum
    // of 30.125 becomes 120.5 and reads "12, 050 000".
    float sizes = 0.0f;
    for (int id : c.ownedProvinces)
        if (const CProvince* p = FindProvince(id))
            for (const CPop* pop : p->pops)
                if (pop) sizes += pop->size;
    lastPopulation = PopulationText(4.0f * sizes);
    Left(FontProforma12, lastPopulation, X + 66, T + 6, White());
    // The arrow sprite is shared with the technology section, so each use sets its own frame
    // before drawing.
    m_Arrow->SetFrame(15);
    DrawAt(*m_Arrow, X + 66, T + 20);
    lastPopIcons.clear();
    for (const SFloatRecord& r : popTypes) {
        // popTypes was sorted in OnOpen, so the first empty type ends the row of at most three
        // icons.
        if (lastPopIcons.size() == 3 || !(r.value > 0.0f)) break;
        lastPopIcons.push_back(r.key);
    }
    for (size_t i = 0; i < lastPopIcons.size(); ++i) {
        m_PopTypeIcons->SetFrame(lastPopIcons[i]);
        DrawAt(*m_PopTypeIcons, X + 200 - 20 * static_cast<int>(i), T + 22);
    }
    const std::string cultures = c.cultures ? c.cultures->GetNamesText() : std::string();
    const int wide = TextWidth(FontProforma12, cultures) - 154;
    // Text wider than 154 px moves left by the excess, but by no more than 50 px. A width of 180
    // starts at X + 40, and one of 300 at X + 16.
    Left(FontProforma12, cultures, X + 66 - std::clamp(wide, 0, 50), T + 44, Black());
    // Technology.
    T = SectionTop(kTechnology);
    // Reset first, so that a country without research does not keep the bar of an earlier drawing.
    lastResearchBar = false;
    lastResearchFill = 0;
    const CTechProject* research = CurrentResearch(c);
    if (!research) {
        Left(FontProforma12, Text("COIW_NORESEARCH"), X + 66, T + 6, Black());
    } else {
        Left(FontProforma12, FormatText(Text("COIW_RESEARCH_N"), ""), X + 66, T + 4, Label());
        Left(FontProforma12, research->technology->GetName(), X + 66, T + 17, White());
        DrawAt(*m_ResearchBar, X + 66, T + 32);
        lastResearchBar = true;
        // Two pixels of the bar's width are left out, one at each side. A bar of 102 px with 0.75
        // of the research done is filled by 75.
        lastResearchFill =
            static_cast<int>(static_cast<float>(m_ResearchBar->GetFrameWidth() - 2) * ResearchDone(*research));
        if (BackImage && lastResearchFill > 0) {
            // BackImage is shared with other drawing, so its pen colour is put back after the
            // seven lines.
            const uint16_t pen = BackImage->penColor;
            BackImage->penColor = White();
            for (int row = 0; row < 7; ++row)
                BackImage->DrawLine(X + 67, T + 33 + row, X + 66 + lastResearchFill, T + 33 + row);
            BackImage->penColor = pen;
        }
        // Frame 15 stands for a rate of 0, and each 3 points of rate take one frame off: 9 gives
        // 12, and 45 or more gives 0. The clamp keeps a negative rate within the 30 frames.
        const int frame = 15 - static_cast<int>(std::min(c.researchRate / 3.0f, 15.0f));
        m_Arrow->SetFrame(std::clamp(frame, 0, 29));
        DrawAt(*m_Arrow, X + 200, T + 28);
    }
    Left(FontProforma12, FormatText(Text("COIW_LITERACY"), static_cast<double>(c.literacy * 100.0f)), X + 66,
         T + 54, Black());
}

int CCountryWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CCountry* c = m_Owner;
    if (!c) return 0;
    // The children must be in place before DrawSections draws them. Without an owner just the base
    // window appears.
    Layout();
    DrawTop(*c);
    DrawSections(*c);
    return 0;
}

const char* CCountryWindow::GetInstantTooltip(int px, int py) {
    const CCountry* c = m_Owner;
    if (!c) return nullptr;
    // The rectangle lies over the country type that DrawTop writes at the same height. An ordinary
    // country has no tooltip there.
    if (px >= x + 93 && px <= x + 143 && py >= y + 132 && py <= y + 142) {
        const char* key = c->IsGreatPower()  ? "ROL_GREATER_POWER"
                          : c->primitive     ? "ROL_PRIMITIVE"
                          : c->IsSatellite() ? "ROL_SATELLITE"
                          : c->IsDominion()  ? "ROL_DOMINION"
                                             : nullptr;
        if (!key) return nullptr;
        m_Tooltip = Text(key);
        return m_Tooltip.c_str();
    }
    // Local lists are used, so the tooltip reflects the present relations and leaves the record of
    // the last drawing alone.
    std::vector<int> war, alliance;
    FlagRows(*c, war, alliance);
    const int T = SectionTop(kRelations);
    const std::vector<int>* rows[2] = {&war, &alliance};
    const int rowY[2] = {T + 6, T + 25};
    for (int r = 0; r < 2; ++r) {
        if (py < rowY[r] || py >= rowY[r] + 16) continue;
        for (size_t i = 0; i < rows[r]->size(); ++i) {
            const int fx = x + 116 + 18 * static_cast<int>(i);
            // Each flag owns 18 px, the right edge excluded: the second one reaches from x + 134
            // to x + 151.
            if (px < fx || px >= fx + 18) continue;
            const CCountry* other = GetCountryByIndex((*rows[r])[i]);
            if (!other) return nullptr;
            // The text is kept in the member so that the returned pointer stays valid after the
            // call. The next tooltip, instant or delayed, overwrites it.
            m_Tooltip = other->GetName();
            return m_Tooltip.c_str();
        }
    }
    return nullptr;
}

const char* CCountryWindow::GetDelayedTooltip(int px, int py) {
    for (int i = 0; i < kSections; ++i)
        if (m_Buttons[i]->HitTest(px, py)) {
            m_Tooltip = Text(kSectionInfo[i].tooltip);
            return m_Tooltip.c_str();
        }
    return nullptr;
}

// The cast gives null for a null pointer or another kind of window, and the figures are then
// ignored, so callers can pass whichever window is open.
void SetCountryWindowMoneyFigures(CPanelWindow* window, float stockpile, float cashFlow) {
    if (auto* overview = dynamic_cast<CCountryWindow*>(window)) overview->SetMoneyFigures(stockpile, cashFlow);
}

// The window is created with new and handed over as a raw pointer. Ids not known here go on to
// MakePoliticsWindow, whose answer is returned as it is.
CPanelWindow* MakeCountryFamilyWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CCountryWindow::kId: return new CCountryWindow(owner);
    case CRankingsWindow::kId: return new CRankingsWindow(owner);
    case CVassalWindow::kId: return new CVassalWindow(owner);
    default: return MakePoliticsWindow(id, owner);
    }
}

/*
 * Builds the book's pages by number and fills the table pages with rows taken from the live game
 * state. MakeEyrPage picks the page; when a table page is activated it adds a row per country,
 * pop, province, factory, good, budget kind or division, and then lets the base table page finish.
 * Rows carry a key and often an object id rather than a pointer, and the click handlers look the
 * object up again before using it. Double clicks open game windows in sequence and close the book,
 * while right clicks build a menu that ShowMenu hands to the player. The icon strips must be
 * loaded before the provinces page is filled, since its level cells take the strip pointers.
 */
#include "report/EyrPages.h"

#include "core/IdTable.h"
#include "core/TextDb.h"
#include "gfx/Palette.h"
#include "gfx/Sprite.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "report/EyrGraph.h"
#include "report/EyrHistory.h"
#include "report/EyrTable.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/PopupMenu.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Politics.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"
#include "windows/TradeWindow.h"
#include "world/WorldMarket.h"

namespace {

// Owned by this table: LoadEyrIconStrips creates the sprites and FreeEyrIconStrips deletes them.
// An entry is null while nothing is loaded.
CSprite* g_Strips[kEyrStripCount] = {};
// A copy of the menu ShowMenu last received, with its texts filled in, kept for LastEyrMenu.
SEyrMenu g_LastMenu;

std::string Text(const char* key) { return CTextDb::GetText(key); }
// The name lookups are passed through here because building a std::string from a null pointer is
// undefined; null becomes an empty cell.
std::string Safe(const char* text) { return text ? text : ""; }

CPlayerCountry* Player() { return GetPlayerCountry(); }

// Gives null when the province array does not exist yet or the id is out of range, so callers can
// pass stored ids unchecked and test only the result.
CProvince* ProvinceOf(int id) { return g_ProvinceArray && IsProvinceId(id) ? GetProvince(id) : nullptr; }

// The scores the rankings show, computed without changing what the country
// and its states keep: the simulation reads the stored scores and averages
// on its own days, and a book opened on one machine must not change them.
float MilitaryScoreOf(CCountry& c) {
    // ComputeMilitaryScore writes its result and the land and naval parts into the country. All
    // three are kept here and put back after the call, and only the returned value reaches the
    // page.
    const float military = c.militaryScore, land = c.landScore, naval = c.navalScore;
    const float value = c.ComputeMilitaryScore();
    c.militaryScore = military;
    c.landScore = land;
    c.navalScore = naval;
    return value;
}

float IndustryScoreOf(CCountry& c) {
    const float kept = c.industryScore;
    std::vector<float> infrastructure;
    // One entry per list position, with 0 for a null state, so the positions still match when the
    // values are put back below.
    for (const CState* state : c.states) infrastructure.push_back(state ? state->infrastructure : 0.0f);
    const float value = c.ComputeIndustryScore(false);
    c.industryScore = kept;
    size_t i = 0;
    for (CState* state : c.states) {
        if (state) state->infrastructure = infrastructure[i];
        // Advances for null states as well. Moving it under the test would shift the remaining
        // values onto the wrong states.
        ++i;
    }
    return value;
}

// The windows a double click opens: the history is cleared, the first
// window forgets the one before, later ones remember theirs.
class CWindowRun {
public:
    CWindowRun() {
        if (CPlayerCountry* p = Player()) p->ClearWindowHistory();
    }
    void Open(int window) {
        // The flag passed along is true for the first window of the run and false from the second
        // on. It drops even without a player, when nothing opens.
        if (CPlayerCountry* p = Player()) p->OpenWindow(window, m_First);
        m_First = false;
    }

private:
    bool m_First = true;
};

void ShowOnMap(int province) {
    // An id that names no province leaves the map where it is, but the map is still redrawn,
    // because callers may have changed the selection just before.
    if (CProvince* p = ProvinceOf(province)) {
        const SPoint centre = GetProvinceCentre(province);
        ScrollMapTo(centre.x, centre.y);
        (void)p;
    }
    InvalidateMap();
}

void CloseBook() {
    if (CEyrWindow* book = GetEyrWindow()) book->Close();
}

// The row's menu becomes the player's popup menu, with the row's key as its
// province and the row's subject as its object; choosing an entry runs the
// player's menu command of its id.
void ShowMenu(SEyrMenu menu) {
    // Texts are filled in on this function's own copy of the menu; the caller's menu keeps only
    // the keys.
    for (SEyrMenuItem& item : menu.items) item.text = Text(item.key.c_str());
    // Stored before the player test, so LastEyrMenu reports the menu even when there is no player
    // to show a popup to.
    g_LastMenu = menu;
    CPlayerCountry* player = Player();
    if (!player) return;
    auto* popup = new CPopupMenu;
    // Disabled entries are added too, with their state, so the player sees the command but cannot
    // choose it.
    for (const SEyrMenuItem& item : menu.items) popup->AddItem(item.key, item.command, item.enabled);
    player->ShowPopupMenu(popup, menu.province, menu.subject.type, menu.subject.id);
}

// The status text of the rankings and comparison pages.
std::string StatusText(const CCountry& c) {
    // The first match wins, so the order is a ranking: a great power that is also primitive shows
    // as a great power, and a country that matches none of the four shows as normal.
    if (c.IsGreatPower()) return Text("CTYPE_GREATER");
    if (c.primitive) return Text("CTYPE_PRIMITIVE");
    if (c.IsSatellite()) return Text("CTYPE_SATELLITE");
    if (c.IsDominion()) return Text("CTYPE_DOMINION");
    return Text("CTYPE_NORMAL");
}

// Adds up the pops of the provinces that can be found. A country that owns nothing gives 0.
float OwnedPopSize(const CCountry& c) {
    float sum = 0.0f;
    for (int id : c.ownedProvinces)
        if (CProvince* p = ProvinceOf(id)) sum += p->TotalPopSize();
    return sum;
}

// ---- pages of one row per country ---------------------------------------------------------------

class CCountryTablePage : public CEyrTablePage {
public:
    using CEyrTablePage::CEyrTablePage;
    // Shared filling for the pages with a row per country: the country cell goes in first, the
    // derived page appends the rest, and the base activation runs last, on the finished rows. The
    // row key is the country slot, which the double click reads back. Empty slots and slots that
    // are not real countries get no row.
    void Activate() override {
        for (int slot = 0; slot < kCountryCount; ++slot) {
            CCountry* c = GetCountryByIndex(slot);
            if (!c || !IsRealCountry(slot)) continue;
            CEyrTableRow* row = NewRow(slot);
            row->AddCell(new CEyrCountryCell(slot));
            AddCells(*row, *c);
        }
        CEyrTablePage::Activate();
    }
    // Show the country's capital.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        CCountry* c = GetCountryByIndex(row.key);
        if (!c) return;
        // The history is cleared and the capital selected before window 7 opens, so the window
        // comes up on that province with no earlier window behind it. The map is then moved and
        // the book closed to uncover it.
        if (CPlayerCountry* p = Player()) p->ClearWindowHistory();
        SelectProvince(c->capital);
        if (CPlayerCountry* p = Player()) p->OpenWindow(7, true);
        ShowOnMap(c->capital);
        CloseBook();
    }
    // Must append one cell for each column after the country column, in the order the constructor
    // added the columns. Nothing here checks the count, so a column added in one place needs its
    // cell in the other.
    virtual void AddCells(CEyrTableRow& row, CCountry& c) = 0;
};

class CRankingPage : public CCountryTablePage {
public:
    CRankingPage() : CCountryTablePage(Text("EYR_RANKING"), 0, 600) {
        AddColumn(Text("EYR_COUNTRY"), 120);
        AddColumn(Text("EYR_STATUS"), 120);
        AddColumn(Text("EYR_GP"), 0);
        AddColumn(Text("EYR_PRESTIGE"), 0);
        AddColumn(Text("EYR_MILITARY"), 0);
        AddColumn(Text("EYR_INDUSTRY"), 0);
    }
    void AddCells(CEyrTableRow& row, CCountry& c) override {
        row.AddCell(new CEyrTextCell(StatusText(c)));
        // GetTotalRank counts from 0, so the leader's 0 is shown as 1.
        row.AddCell(new CEyrIntCell(c.GetTotalRank() + 1));
        // The casts cut off the fraction instead of rounding: a prestige of 12.9 is shown as 12.
        row.AddCell(new CEyrIntCell(static_cast<int>(c.prestige)));
        // Both scores go through the helpers above, because calling the country's compute methods
        // directly would change the stored scores.
        row.AddCell(new CEyrIntCell(static_cast<int>(MilitaryScoreOf(c))));
        row.AddCell(new CEyrIntCell(static_cast<int>(IndustryScoreOf(c))));
    }
};

class CComparisonPage : public CCountryTablePage {
public:
    CComparisonPage() : CCountryTablePage(Text("EYR_COUNTRIESCOMP"), 2, 600) {
        AddColumn(Text("EYR_COUNTRY"), 110);
        AddColumn(Text("EYR_STATUS"), 110);
        for (const char* key : {"EYR_T_POP", "EYR_PROVINCES", "EYR_FACT", "EYR_RESEARCH", "EYR_LITERACY",
                                "EYR_MANPOWER", "EYR_LEADERSHIP", "EYR_DIVISIONS", "EYR_SHIPS"})
            AddColumn(Text(key), 0);
        AddColumn(Text("EYR_IMPORT"), 84);
        AddColumn(Text("EYR_EXPORT"), 84);
    }
    void AddCells(CEyrTableRow& row, CCountry& c) override {
        row.AddCell(new CEyrTextCell(StatusText(c)));
        // The figure handed to the cell is four times the summed pop size: a sum of 2.5 gives 10.
        row.AddCell(new CEyrPopulationCell(4.0f * OwnedPopSize(c)));
        row.AddCell(new CEyrIntCell(c.ownedProvinces.GetCount()));
        int factories = 0;
        // Counts list entries in all the country's states, whatever their level or whether they
        // are working.
        for (CState* s : c.states)
            if (s) factories += s->factories.GetCount();
        row.AddCell(new CEyrIntCell(factories));
        row.AddCell(new CEyrIntCell(static_cast<int>(c.researchPoints)));
        // Literacy is kept as a fraction, so 0.35 becomes 35 for the percent cell.
        row.AddCell(new CEyrPercentCell(c.literacy * 100.0f));
        row.AddCell(new CEyrIntCell(static_cast<int>(c.manpower)));
        row.AddCell(new CEyrIntCell(static_cast<int>(c.leadership)));
        int divisions = 0, ships = 0;
        for (CUnit* u : c.units) {
            // The choice in brackets yields one of the two counters itself, and the unit's
            // divisions are added to it. A unit that is not an army therefore counts towards the
            // ships.
            if (!u) continue;
            (u->IsArmy() ? divisions : ships) += u->DivisionCount();
        }
        row.AddCell(new CEyrIntCell(divisions));
        row.AddCell(new CEyrIntCell(ships));
        // The trade columns show the previous day's amounts, not the year's. A country without a
        // ledger shows 0 in both.
        const CLedger* ledger = c.GetLedger();
        row.AddCell(new CEyrPriceCell(ledger ? ledger->previousDayExpense[EXPENSE_IMPORT] : 0.0f));
        row.AddCell(new CEyrPriceCell(ledger ? ledger->previousDayIncome[INCOME_EXPORT] : 0.0f));
    }
};

class CPoliticsPage : public CCountryTablePage {
public:
    CPoliticsPage() : CCountryTablePage(Text("EYR_POLITICS"), 3, 600) {
        AddColumn(Text("EYR_COUNTRY"), 120);
        for (const char* key : {"EYR_GOVERNMENT", "EYR_EXECUTIVE", "EYR_PARTYSYSTEM", "EYR_NATIONALVALUE"})
            AddColumn(Text(key), 0);
        AddColumn(Text("EYR_PARTY"), 160);
        AddColumn(Text("EYR_PARTYTYPE"), 120);
    }
    void AddCells(CEyrTableRow& row, CCountry& c) override {
        row.AddCell(new CEyrTextCell(Safe(GovernmentName(c.government))));
        row.AddCell(new CEyrTextCell(Safe(ExecutiveDesignationName(c.executiveDesignation))));
        row.AddCell(new CEyrTextCell(Safe(PartySystemName(c.partySystem))));
        row.AddCell(new CEyrTextCell(Safe(NationalValueName(c.nationalValue))));
        // The ruling party is found by id and may be missing. Both party cells are then added with
        // empty text, so the row keeps its full number of cells.
        auto* party = dynamic_cast<CParty*>(FindObjectById(c.rulingParty));
        row.AddCell(new CEyrTextCell(party ? party->GetName() : ""));
        row.AddCell(new CEyrTextCell(party ? Safe(IdeologyName(party->ideology)) : ""));
    }
};

class CReformsPage : public CCountryTablePage {
public:
    CReformsPage() : CCountryTablePage(Text("EYR_REFORMS"), 4, 600) {
        AddColumn(Text("EYR_COUNTRY"), 120);
        for (const char* key : {"EYR_VRIGHT", "EYR_PUBME", "EYR_PRIG", "EYR_PPA", "EYR_TRAU", "EYR_MWAGES", "EYR_MAXH",
                                "EYR_SAFRE", "EYR_HCARE", "EYR_UES", "EYR_PENS"})
            AddColumn(Text(key), 0);
    }
    void AddCells(CEyrTableRow& row, CCountry& c) override {
        row.AddCell(new CEyrTextCell(Safe(VotingRightsName(c.votingRights))));
        row.AddCell(new CEyrTextCell(Text(c.publicMeetings ? "YES" : "NO")));
        row.AddCell(new CEyrTextCell(Safe(PressRightsName(c.pressRights))));
        row.AddCell(new CEyrTextCell(Safe(PoliticalPartiesName(c.politicalParties))));
        row.AddCell(new CEyrTextCell(Safe(TradeUnionsName(c.tradeUnions))));
        // Minimum wages stands apart from the loop below because the working hours column, which
        // has its own name table, lies between it and the other welfare columns.
        row.AddCell(new CEyrTextCell(Safe(SocialReformLevelName(c.welfare[WELFARE_MINIMUM_WAGES]))));
        row.AddCell(new CEyrTextCell(Safe(MaximumWorkhoursName(c.maximumWorkhours))));
        for (int w : {WELFARE_SAFETY_REGULATIONS, WELFARE_HEALTH_CARE, WELFARE_UNEMPLOYMENT_SUBSIDIES,
                      WELFARE_PENSION_FUNDS})
            row.AddCell(new CEyrTextCell(Safe(SocialReformLevelName(c.welfare[w]))));
    }
};

// ---- the population page ------------------------------------------------------------------------

CPop* PopOf(const CObjectId& id) { return dynamic_cast<CPop*>(CIdTable::FindById(id)); }

class CPopsPage : public CEyrTablePage {
public:
    CPopsPage() : CEyrTablePage(Text("EYR_POPULATION_PAGE"), 5, 600) {
        AddColumn(Text("EYR_T_PROVINCE"), 100);
        AddColumn(Text("EYR_SIZE"), 52);
        for (const char* key : {"EYR_WORKFORCE", "EYR_RELIGION", "EYR_CULTURE", "EYR_IDEOLOGY", "EYR_MILITANCY",
                                "EYR_CMILITANCY", "EYR_CONSCOUSNESS", "EYR_CCONSCOUSNESS", "EYR_ITEM1", "EYR_ITEM2"})
            AddColumn(Text(key), 0);
        AddColumn(Text("EYR_CASH"), 74);
        AddColumn(Text("EYR_LIFE"), 44);
        AddColumn(Text("EYR_EVERY"), 0);
        AddColumn(Text("EYR_LUXURY"), 0);
        AddColumn(Text("EYR_WORK"), 0);
    }
    void Activate() override {
        CPlayerCountry* player = Player();
        // Adds a row per pop in the player's owned provinces. The key is the province id and the
        // subject the pop id, and the tooltip, double click and menu below rely on that pairing.
        // Without a player the table stays without new rows.
        if (player)
            for (int id : player->ownedProvinces) {
                CProvince* p = ProvinceOf(id);
                if (!p) continue;
                for (CPop* pop : p->pops) {
                    if (!pop) continue;
                    CEyrTableRow* row = NewRow(id, pop->GetId());
                    row->AddCell(new CEyrTextCell(p->GetName()));
                    // Sizes are kept in units of 100 000 people: a pop of size 0.25 is shown as
                    // 25000.
                    row->AddCell(new CEyrIntCell(static_cast<int>(pop->size * 100000.0f)));
                    row->AddCell(new CEyrTextCell(Safe(PopTypeName(pop->type))));
                    row->AddCell(new CEyrTextCell(Safe(ReligionName(pop->religion))));
                    row->AddCell(new CEyrTextCell(Safe(CultureName(pop->culture))));
                    row->AddCell(new CEyrTextCell(Safe(IdeologyName(pop->ideology))));
                    row->AddCell(new CEyrIntCell(static_cast<int>(pop->militancy)));
                    // This cell and the consciousness change below are columns 7 and 9, the
                    // numbers GetCellTooltip tests. Inserting a column before them means changing
                    // those numbers too.
                    row->AddCell(new CEyrChangeCell(pop->MilitancyChange(*player, p)));
                    row->AddCell(new CEyrIntCell(static_cast<int>(pop->consciousness)));
                    row->AddCell(new CEyrChangeCell(pop->ConsciousnessChange(*player, p)));
                    // The issue gives a text key, and the key gives the text. A null key is turned
                    // into an empty one before the second lookup.
                    row->AddCell(new CEyrTextCell(Text(Safe(PolicyNameKey(pop->dominantIssue)).c_str())));
                    row->AddCell(new CEyrTextCell(Text(Safe(PolicyNameKey(pop->secondaryIssue)).c_str())));
                    row->AddCell(new CEyrPriceCell(pop->cash));
                    row->AddCell(new CEyrPercentCell(pop->lifeSatisfaction * 100.0f));
                    row->AddCell(new CEyrPercentCell(pop->everydaySatisfaction * 100.0f));
                    row->AddCell(new CEyrPercentCell(pop->luxurySatisfaction * 100.0f));
                    // Upper class pops count as working even without an employer; the others need
                    // one.
                    row->AddCell(new CEyrTextCell(Text(pop->IsUpperClass() || pop->employer ? "YES" : "NO")));
                }
            }
        CEyrTablePage::Activate();
    }
    // Show the pop.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        // Opens the province windows first and the pop windows last, so the later ones lead back
        // through those before them. The province is selected again after window 13 opens.
        CWindowRun run;
        run.Open(12);
        SelectProvince(row.key);
        run.Open(13);
        SelectProvince(row.key);
        run.Open(5);
        run.Open(39);
        // The pop must be the player's subject before window 40 opens, because the window number
        // alone does not say which pop to show.
        if (CPlayerCountry* p = Player()) p->SetSubject(row.subject.type, row.subject.id);
        run.Open(40);
        ShowOnMap(row.key);
        CloseBook();
    }
    std::string GetCellTooltip(CEyrTableRow& row, int column) override {
        // The columns of daily change explain their figure; the rest have no tooltip. An empty
        // string also answers for a pop that is gone.
        if (column != 7 && column != 9) return {};
        CPop* pop = PopOf(row.subject);
        CPlayerCountry* player = Player();
        if (!pop || !player) return {};
        CProvince* p = ProvinceOf(row.key);
        return column == 7 ? pop->MilitancyTooltip(*player, p) : pop->ConsciousnessTooltip(*player, p);
    }
    // The conversion menu.
    void OnRowRightClick(CEyrTableRow& row) override {
        CPop* pop = PopOf(row.subject);
        CPlayerCountry* player = Player();
        CProvince* p = ProvinceOf(row.key);
        // CanConvertPop needs all three, so if one is missing no menu appears at all.
        if (!pop || !player || !p) return;
        struct Item {
            const char* key;
            int command, target;
        };
        // The target is only used to ask CanConvertPop whether the entry is enabled. Choosing it
        // runs the command, so command and target must be kept in step within an entry.
        static const Item kSoldiers[] = {{"RCDM_DEMOB_POP", 20, 8}};
        static const Item kOthers[] = {{"RCDM_MOB_POP", 21, 6},    {"RCDM_EDU_POP", 22, 5},
                                       {"RCDM_LABO_POP", 23, 8},   {"RCDM_FARMER_POP", 24, 7},
                                       {"RCDM_CLERK_POP", 26, 4},  {"RCDM_OFFICER_POP", 27, 1},
                                       {"RCDM_CAPITALIST_POP", 28, 3}};
        SEyrMenu menu;
        menu.province = row.key;
        menu.subject = pop->GetId();
        // Adds the entry whether or not the conversion is allowed; the answer only decides if it
        // can be chosen.
        auto add = [&](const Item& item) {
            menu.items.push_back({item.command, item.key, {}, player->CanConvertPop(*pop, item.target, *p, false)});
        };
        // A pop of type 6 is offered the single demobilising entry, while any other type is
        // offered the seven conversions, with those it cannot make disabled.
        if (pop->type == 6)
            for (const Item& item : kSoldiers) add(item);
        else
            for (const Item& item : kOthers) add(item);
        ShowMenu(menu);
    }
};

// ---- the economy chapter ------------------------------------------------------------------------

class CProvincesPage : public CEyrTablePage {
public:
    CProvincesPage() : CEyrTablePage(Text("EYR_PROVINCE"), 9, 600) {
        AddColumn(Text("EYR_T_PROVINCE"), 110);
        AddColumn(Text("EYR_T_STATE"), 90);
        AddColumn(Text("EYR_T_POPS"), 0);
        AddColumn(Text("EYR_T_RESOURCE"), 80);
        for (const char* key : {"EYR_T_RESOURCEAMT", "EYR_T_RGOLEVEL", "EYR_T_RGOWORKERS", "EYR_T_FACTORYW",
                                "EYR_T_UNEMPLOYED", "EYR_T_PARASITES", "EYR_T_FORT", "EYR_T_RAILROAD"})
            AddColumn(Text(key), 0);
        AddColumn(Text("EYR_CRIME"), 110);
    }
    bool HasTotals() const override { return true; }
    void Activate() override {
        if (CPlayerCountry* player = Player())
            for (int id : player->ownedProvinces) {
                CProvince* p = ProvinceOf(id);
                if (!p) continue;
                CBuilding* rgo = p->resourceBuilding;
                // The key is the province and the subject its resource building, or an empty id
                // where it has none.
                CEyrTableRow* row = NewRow(id, rgo ? rgo->GetId() : CObjectId());
                row->AddCell(new CEyrTextCell(p->GetName()));
                row->AddCell(new CEyrTextCell(p->state ? p->state->GetName() : ""));
                row->AddCell(new CEyrIntCell(p->GetPopCount()));
                row->AddCell(new CEyrGoodsCell(p->goods));
                // A twentieth of the stored amount, with the fraction cut off: an amount of 50
                // gives 2.5 and is shown as 2.
                row->AddCell(new CEyrIntCell(static_cast<int>(static_cast<float>(p->amount) * 0.05f)));
                row->AddCell(new CEyrIntCell(rgo ? static_cast<int>(rgo->level) : 0));
                int rgoWorkers = 0, factoryWorkers = 0, unemployed = 0, parasites = 0;
                // Counts pops, not people, and puts each in one of four groups. The employer is
                // tested first, so a pop of type 3 with a job in a factory counts as a factory
                // worker; without a job it counts as a parasite. A jobless pop of type 5 counts as
                // unemployed.
                for (CPop* pop : p->pops) {
                    if (!pop) continue;
                    if (pop->employer)
                        (IsFactoryType(pop->employer->GetType()) ? factoryWorkers : rgoWorkers) += 1;
                    else if (pop->type <= 3 || pop->type == 6)
                        ++parasites;
                    else
                        ++unemployed;
                }
                row->AddCell(new CEyrIntCell(rgoWorkers));
                row->AddCell(new CEyrIntCell(factoryWorkers));
                row->AddCell(new CEyrIntCell(unemployed));
                row->AddCell(new CEyrIntCell(parasites));
                // The cell is given the level together with the strip pointer, which is null if
                // the strips are not loaded.
                row->AddCell(new CEyrLevelCell(p->GetLandFortLevel(), EyrIconStrip(kEyrFortStrip)));
                row->AddCell(new CEyrLevelCell(p->railroadLevel, EyrIconStrip(kEyrRailroadStrip)));
                row->AddCell(new CEyrTextCell(
                    p->corruptionBuilding ? Safe(BuildingTypeName(p->corruptionBuilding->GetType())) : ""));
            }
        CEyrTablePage::Activate();
    }
    // Show the province.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        // Opens windows 12, 13 and 5 in that order, selecting the province after the first two,
        // and then uncovers the map by closing the book.
        CWindowRun run;
        run.Open(12);
        SelectProvince(row.key);
        run.Open(13);
        SelectProvince(row.key);
        run.Open(5);
        ShowOnMap(row.key);
        CloseBook();
    }
    // The province menu.
    void OnRowRightClick(CEyrTableRow& row) override {
        CPlayerCountry* player = Player();
        CProvince* p = ProvinceOf(row.key);
        if (!player || !p) return;
        CBuilding* rgo = p->resourceBuilding;
        SEyrMenu menu;
        menu.province = row.key;
        menu.subject = row.subject;
        if (rgo) {
            // The search for a worker runs over the state, so a province without one gets the
            // entry disabled.
            CPop* best = p->state ? p->state->FindBestPop(rgo) : nullptr;
            menu.items.push_back({12, "RCDM_ADD_WORKER", {}, best && rgo->CanEmploy(best)});
            // The list is tested before its first element is read. Removal is enabled only if that
            // worker's own employer pointer leads back to this building.
            CPop* first = rgo->workers.IsEmpty() ? nullptr : *rgo->workers.begin();
            menu.items.push_back({13, "RCDM_REM_WORKER", {}, first && first->employer == rgo});
        }
        const CParty* party = player->rulingPartyObject;
        // With no ruling party, or with economic policy 0, the railroad entry is left out
        // altogether instead of being shown disabled.
        if (party && party->economicPolicy != 0)
            menu.items.push_back({10, "RCDM_BUILDTRAIN", {}, player->CanBuildRailroad(row.key, true, false)});
        menu.items.push_back({11, "RCDM_BUILDFORT", {}, player->CanBuildInProvince(2, row.key, true, false, false)});
        // Unlike the two worker entries, this one is listed even without a resource building, and
        // is then disabled.
        menu.items.push_back({32, "RCDM_EXPAND_RGO", {}, rgo && player->CanUseBuilding(*rgo)});
        ShowMenu(menu);
    }
};

// Turns a row's subject back into a building; null if it no longer exists or is something else.
CBuilding* BuildingOf(const CObjectId& id) { return dynamic_cast<CBuilding*>(CIdTable::FindById(id)); }

class CFactoriesPage : public CEyrTablePage {
public:
    CFactoriesPage() : CEyrTablePage(Text("EYR_FACTORIES"), 10, 600) {
        AddColumn(Text("EYR_T_STATE"), 110);
        AddColumn(Text("EYR_T_OUTPUT"), 100);
        for (const char* key : {"EYR_T_DAILY", "EYR_T_WORKERS", "EYR_T_LEVEL", "EYR_T_EFFICIENCY"})
            AddColumn(Text(key), 0);
        AddColumn(Text("PROFIT"), 100);
        AddColumn(Text("EYR_T_NEEDED"), 240);
    }
    void Activate() override {
        if (CPlayerCountry* player = Player())
            for (CState* s : player->states) {
                if (!s) continue;
                CProvince* p = s->GetFirstProvince();
                for (CBuilding* f : s->factories) {
                    if (!f) continue;
                    // A factory belongs to a state, not a province, so the state's first province
                    // serves as the key for the map and the windows, and the factory's id is the
                    // subject.
                    CEyrTableRow* row = NewRow(s->GetFirstProvinceId(), f->GetId());
                    row->AddCell(new CEyrTextCell(s->GetName()));
                    // The building type indexes a fixed table, so it is checked first; a type
                    // outside the table shows good 0.
                    row->AddCell(new CEyrGoodsCell(f->GetType() >= 0 && f->GetType() < kBuildingTypeCount ? FactoryOutputGood[f->GetType()] : 0));
                    row->AddCell(new CEyrRealCell(f->lastOutput));
                    row->AddCell(new CEyrIntCell(f->GetWorkerCount()));
                    row->AddCell(new CEyrIntCell(static_cast<int>(f->level)));
                    row->AddCell(new CEyrPercentCell(f->ComputeOutput(*player, p, false) * 100.0f));
                    // A shortage comes first and replaces the profit by a marker cell with a fixed
                    // value. A frozen factory has its profit estimated: an estimate of 2 at level
                    // 3 gives 2 * 3 * 5 = 30. Any other factory shows its recorded daily profit.
                    if (f->shortage)
                        row->AddCell(new CEyrNumberCell("%777 ", -99999.0f));
                    else if (f->frozen)
                        row->AddCell(new CEyrPriceCell(f->EstimateProfit(*player, p) * f->level * 5.0f));
                    else
                        row->AddCell(new CEyrPriceCell(f->GetDailyProfit()));
                    row->AddCell(new CEyrFactoryNoteCell(f->GetId()));
                }
            }
        CEyrTablePage::Activate();
    }
    // Show the factory.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        CWindowRun run;
        run.Open(12);
        SelectProvince(row.key);
        run.Open(13);
        SelectProvince(row.key);
        run.Open(14);
        // The factory becomes the subject before window 16 opens, since the windows before it were
        // given only the province.
        if (CPlayerCountry* p = Player()) p->SetSubject(row.subject.type, row.subject.id);
        run.Open(16);
        ShowOnMap(row.key);
        CloseBook();
    }
    std::string GetCellTooltip(CEyrTableRow& row, int column) override {
        if (column != 1) return {};
        // The row knows the factory but not the good, so the good is read from the output cell.
        // Column 1 must therefore stay the goods cell.
        auto* cell = dynamic_cast<CEyrGoodsCell*>(row.Cell(1));
        return cell ? GoodsInfoText(Player(), cell->goods) : std::string();
    }
    // The factory menu.
    void OnRowRightClick(CEyrTableRow& row) override {
        CPlayerCountry* player = Player();
        CBuilding* f = BuildingOf(row.subject);
        SEyrMenu menu;
        menu.province = row.key;
        menu.subject = row.subject;
        // If the factory is gone or there is no player, the menu is still passed on, but without
        // entries.
        if (f && player) {
            CProvince* p = ProvinceOf(row.key);
            CPop* best = p && p->state ? p->state->FindBestPop(f) : nullptr;
            menu.items.push_back({14, "RCDM_ADD_FWORKER", {}, best && f->CanEmploy(best)});
            CPop* first = f->workers.IsEmpty() ? nullptr : *f->workers.begin();
            menu.items.push_back({15, "RCDM_REM_FWORKER", {}, first && first->employer == f});
            menu.items.push_back({25, "RCDM_EXPAND_FACTORY", {}, player->CanUseBuilding(*f)});
        }
        ShowMenu(menu);
    }
};

class CResourcesPage : public CEyrTablePage {
public:
    CResourcesPage() : CEyrTablePage(Text("EYR_RESOURCES"), 11, 600) {
        AddColumn(Text("EYR_T_NAME"), 110);
        for (const char* key : {"EYR_T_STOCKPILE", "EYR_T_PROD", "EYR_T_TRADED"}) AddColumn(Text(key), 0);
        AddColumn(Text("EYR_T_USED"), 80);
        AddColumn(Text("EYR_T_NEED"), 0);
        AddColumn(Text("EYR_T_PRICE"), 80);
        for (const char* key : {"EYR_T_DDEMAND", "EYR_T_DEMAND", "EYR_T_SUPPLY", "EYR_T_WPROD", "EYR_T_BIGGEST"})
            AddColumn(Text(key), 0);
    }
    void Activate() override {
        CPlayerCountry* player = Player();
        const CWorldMarket* market = GetWorldMarket();
        if (player)
            for (int g = 1; g <= kGoodsLast; ++g) {
                if (!IsGoodAvailableInWorld(g)) continue;
                CEyrTableRow* row = NewRow(g);
                row->AddCell(new CEyrGoodsCell(g));
                row->AddCell(new CEyrIntCell(static_cast<int>(player->stock[g])));
                row->AddCell(new CEyrRealCell(player->produced[g]));
                // The net of the two work figures, negative where the second is larger: with 5 in
                // B and 7 in A the cell shows -2.
                row->AddCell(new CEyrRealCell(player->goodsWorkB[g] - player->goodsWorkA[g]));
                row->AddCell(new CEyrRealCell(player->used[g]));
                row->AddCell(new CEyrRealCell(player->needed[g]));
                row->AddCell(new CEyrPriceCell(market ? market->price[g] : 0.0f));
                // This column is the player's own demand, taken from the market's record for the
                // player's slot. The two after it are totals for the whole market.
                row->AddCell(new CEyrRealCell(market ? market->records[player->GetIndex()].demand[g] : 0.0f));
                row->AddCell(new CEyrIntCell(market ? static_cast<int>(market->demand[g]) : 0));
                row->AddCell(new CEyrIntCell(market ? static_cast<int>(market->supply[g]) : 0));
                // One pass over the countries finds both the world output and the largest
                // producer. With outputs 3, 5 and 5 in slots 0, 1 and 2, the total is 13 and slot
                // 1 is named, since an equal amount does not replace the earlier one. If nobody
                // produces the good, biggest stays -1 and the cell is left empty.
                float world = 0.0f, most = 0.0f;
                int biggest = -1;
                for (int slot = 0; slot < kCountryCount; ++slot) {
                    const CCountry* c = GetCountryByIndex(slot);
                    if (!c) continue;
                    world += c->produced[g];
                    if (c->produced[g] > most) {
                        most = c->produced[g];
                        biggest = slot;
                    }
                }
                row->AddCell(new CEyrIntCell(static_cast<int>(world)));
                if (biggest >= 0)
                    row->AddCell(new CEyrCountryCell(biggest));
                else
                    row->AddCell(new CEyrTextCell(""));
            }
        CEyrTablePage::Activate();
    }
    // Show the goods in the trade window.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        CWindowRun run;
        run.Open(32);
        run.Open(18);
        if (CPlayerCountry* p = Player())
            if (auto* trade = dynamic_cast<CTradeWindow*>(p->GetWindow(18))) trade->SelectGood(row.key);
        CloseBook();
    }
    std::string GetCellTooltip(CEyrTableRow& row, int column) override {
        return column == 0 ? GoodsInfoText(Player(), row.key) : std::string();
    }
};

// Show the budget.
void ShowBudget() {
    // Opens window 32 and then 33, and closes the book. It needs no row, which is why the budget
    // rows carry no key.
    CWindowRun run;
    run.Open(32);
    run.Open(33);
    CloseBook();
}

class CBudgetPage : public CEyrTablePage {
public:
    CBudgetPage(bool income)
        : CEyrTablePage(Text(income ? "EYRINCOME" : "EYREXPENSE"), income ? 12 : 13, income ? 160 : 260),
          m_Income(income) {
        AddColumn(Text("EYRSOURCE"), 128);
        AddColumn(Text("EYRLASTYEAR"), 160);
        AddColumn(Text("EYRTHISYEAR"), 160);
        AddColumn(Text(income ? "EYRPERCENTAGE" : "EYRPERCENTAGEE"), 0);
    }
    bool HasTotals() const override { return true; }
    void Activate() override {
        CPlayerCountry* player = Player();
        const CLedger* ledger = player ? player->GetLedger() : nullptr;
        if (ledger) {
            // Export income is taken out of the divisor because its row is skipped below, so the
            // listed shares add up to the whole. With a year's income of 1000, of which 200 from
            // exports, the divisor is 800 and a source that brought 400 shows 50 percent.
            float d = m_Income ? ledger->GetYearIncome() - ledger->yearIncome[INCOME_EXPORT] : ledger->GetYearExpense();
            // Written as a negated test so that not-a-number is caught as well as zero and
            // negative totals. Dividing by 1 then keeps the percentages finite at the start of a
            // year.
            if (!(d > 0.0f)) d = 1.0f;
            const int kinds = m_Income ? static_cast<int>(INCOME_KIND_COUNT) : static_cast<int>(EXPENSE_KIND_COUNT);
            for (int k = 0; k < kinds; ++k) {
                if (m_Income && k == INCOME_EXPORT) continue;
                const float thisYear = m_Income ? ledger->yearIncome[k] : ledger->yearExpense[k];
                CEyrTableRow* row = NewRow();
                // Kinds are walked in ledger order, so the name, last year's amount and this
                // year's amount share the index k.
                row->AddCell(new CEyrTextCell(m_Income ? IncomeKindName(k) : ExpenseKindName(k)));
                row->AddCell(new CEyrPriceCell(m_Income ? ledger->lastYearIncome[k] : ledger->lastYearExpense[k]));
                row->AddCell(new CEyrPriceCell(thisYear));
                row->AddCell(new CEyrPercentCell(thisYear * 100.0f / d));
            }
        }
        CEyrTablePage::Activate();
    }
    void OnRowDoubleClick(CEyrTableRow&) override { ShowBudget(); }

private:
    bool m_Income;
};

class CMigrationPage : public CEyrTablePage {
public:
    CMigrationPage() : CEyrTablePage(Text("EYR_EMIGRATION"), 16, 600) {
        AddColumn(Text("EYR_T_PROVINCE"), 110);
        for (const char* key : {"EYR_T_POP", "EYR_T_GROWTH", "EYR_T_IMMIGRATION", "EYR_T_DESTINATION"})
            AddColumn(Text(key), 0);
        AddColumn(Text("EYR_T_TYPE"), 120);
        AddColumn(Text("EYR_T_SIZE"), 120);
    }
    void Activate() override {
        if (CPlayerCountry* player = Player())
            for (int id : player->ownedProvinces) {
                CProvince* p = ProvinceOf(id);
                if (!p) continue;
                const float size = p->TotalPopSize();
                CEyrTableRow* row = NewRow(id);
                row->AddCell(new CEyrTextCell(p->GetName()));
                row->AddCell(new CEyrPopulationCell(size));
                // Growth and migration are stored as amounts and shown as a share of the
                // province's size: growth of 0.02 in a size of 4 gives 0.5 percent. An empty
                // province shows 0 instead of dividing by zero.
                row->AddCell(new CEyrPercentCell(size > 0.0f ? p->monthlyGrowth * 100.0f / size : 0.0f));
                row->AddCell(new CEyrPercentCell(size > 0.0f ? p->NetMigration() * 100.0f / size : 0.0f));
                // The migration type tells whether there is any movement. The target is looked up
                // only if there is, so a leftover target is not shown.
                const bool migrating = p->migrationType != CProvince::kNoMigrationType;
                CProvince* to = migrating ? ProvinceOf(p->migrationTarget) : nullptr;
                row->AddCell(new CEyrTextCell(to ? to->GetName() : ""));
                row->AddCell(new CEyrTextCell(migrating ? Safe(PopTypeName(p->migrationType)) : ""));
                // Both branches add one cell, so the row stays complete. A migrating amount of
                // 0.05 is shown as 5000 people.
                if (migrating)
                    row->AddCell(new CEyrIntCell(static_cast<int>(p->migrationAmount * 100000.0f)));
                else
                    row->AddCell(new CEyrTextCell(""));
            }
        CEyrTablePage::Activate();
    }
    void OnRowDoubleClick(CEyrTableRow& row) override {
        CWindowRun run;
        run.Open(12);
        SelectProvince(row.key);
        run.Open(13);
        SelectProvince(row.key);
        run.Open(5);
        ShowOnMap(row.key);
        CloseBook();
    }
};

// ---- the military chapter -----------------------------------------------------------------------

CDivision* DivisionOf(const CObjectId& id) { return dynamic_cast<CDivision*>(CIdTable::FindById(id)); }

float DivisionCost(const CDivision& d) {
    const CCountry* owner = d.owner;
    // The price comes from the owner's own record for the type. No owner, a type outside the table
    // or a missing record makes the cost 0.
    const CUnitTypeRecord* record =
        owner && d.type >= 0 && d.type < kDivisionTypeSlots ? owner->divisionTypeRecords[d.type] : nullptr;
    // Strength counts in hundredths of the full price, and quality then reduces it: strength 80 of
    // a type costing 500 gives 400, and quality 2 brings that to 160. At most one of the three
    // tests applies, and other qualities pay in full.
    float cost = d.strength * 0.01f * (record ? record->cost.cash : 0.0f);
    if (d.quality == 1) cost *= 0.5f;
    if (d.quality == 2) cost *= 0.4f;
    if (d.quality == 3) cost *= 0.1f;
    return cost;
}

// The province where a unit stands (an army aboard a fleet: the fleet's).
int UnitProvince(const CUnit& unit) {
    // An army that is being carried is placed by its carrier, so its own province is not used.
    if (const auto* army = dynamic_cast<const CArmy*>(&unit); army && army->carrier)
        return army->carrier->province;
    return unit.province;
}

class CForcesPage : public CEyrTablePage {
public:
    explicit CForcesPage(bool land)
        : CEyrTablePage(Text(land ? "EYRARMIES" : "EYRFLEETS"), land ? 22 : 23, 600), m_Land(land) {
        AddColumn(Text("EYRANAME"), 160);
        AddColumn(Text("EYRTYPE"), 100);
        AddColumn(Text("EYRATT"), 100);
        AddColumn(Text("EYRUNIT"), 150);
        AddColumn(Text("EYRAPROV"), 100);
        AddColumn(Text("EYRASTR"), 80);
        AddColumn(Text("EYRAELAN"), 60);
        AddColumn(Text("EYRACOST"), 60);
    }
    bool HasTotals() const override { return true; }
    void AddDivision(CDivision& d, const std::string& unitName, const std::string& where, int strength) {
        // The key is 0, not a province, so the handlers below must work from the subject, the
        // division's id.
        CEyrTableRow* row = NewRow(0, d.GetId());
        row->AddCell(new CEyrTextCell(d.GetName()));
        row->AddCell(new CEyrTextCell(UnitTypeName(d.type)));
        row->AddCell(new CEyrTextCell(d.extra ? ExtraTypeName(d.extra) : ""));
        row->AddCell(new CEyrTextCell(unitName));
        row->AddCell(new CEyrTextCell(where));
        row->AddCell(new CEyrIntCell(strength));
        row->AddCell(new CEyrIntCell(static_cast<int>(d.elan)));
        row->AddCell(new CEyrPriceCell(DivisionCost(d)));
    }
    void Activate() override {
        if (CPlayerCountry* player = Player()) {
            for (CUnit* u : player->units) {
                // The same class lists armies or fleets: a unit of the other branch is skipped
                // here, and the reserve loop applies the same test to single divisions.
                if (!u || u->IsArmy() != m_Land) continue;
                const int at = UnitProvince(*u);
                CProvince* p = ProvinceOf(at);
                std::string where = p ? p->GetName() : "";
                // Brackets round the province name mark an army aboard a fleet.
                if (const auto* army = dynamic_cast<const CArmy*>(u); army && army->carrier) where = "(" + where + ")";
                for (CDivision* d : u->divisions)
                    if (d)
                        AddDivision(*d, u->GetName(), where,
                                    m_Land ? static_cast<int>(d->strength * 100.0f) : static_cast<int>(d->strength));
            }
            // Reserve divisions belong to no unit, so they are missed by the loop above. They get
            // the reserve text as their unit and no place.
            for (CDivision* d : player->reserveDivisions)
                if (d && d->IsLand() == m_Land)
                    AddDivision(*d, Text("EYR_RESERVE"), "", static_cast<int>(d->strength));
        }
        CEyrTablePage::Activate();
    }
    // Show the division.
    void OnRowDoubleClick(CEyrTableRow& row) override {
        CDivision* d = DivisionOf(row.subject);
        CPlayerCountry* player = Player();
        if (!d || !player) return;
        CWindowRun run;
        run.Open(26);
        // A division in a unit is shown through the map: the old selection is cleared, its unit is
        // selected, and only then is the overview opened and the map moved. A reserve division has
        // no place on the map, so windows 28 and 31 are opened instead, with the division set as
        // subject before the last.
        if (d->unit) {
            player->Selection().DeselectAll();
            player->Selection().Select(d->unit);
            player->OpenMilitaryOverview(false);
            ShowOnMap(UnitProvince(*d->unit));
        } else {
            run.Open(28);
            player->SetSubject(row.subject.type, row.subject.id);
            run.Open(31);
        }
        CloseBook();
    }
    // The reinforce menu.
    void OnRowRightClick(CEyrTableRow& row) override {
        SEyrMenu menu;
        menu.province = row.key;
        menu.subject = row.subject;
        // The entry is added only while the division still exists; otherwise the menu is passed on
        // empty.
        if (CDivision* d = DivisionOf(row.subject)) menu.items.push_back({31, "RCDM_REINFORCE", {}, CanReinforce(*d)});
        ShowMenu(menu);
    }
    // The player may reinforce the division now.
    static bool CanReinforce(const CDivision& d) {
        const CPlayerCountry* player = Player();
        // Without a player the answer is no, which leaves the menu entry disabled.
        return player && player->CanReinforceInProvince(d);
    }

private:
    bool m_Land;
};

class CComparisonForcesPage : public CCountryTablePage {
public:
    explicit CComparisonForcesPage(bool land)
        : CCountryTablePage(Text(land ? "EYRCOMARMIES" : "EYRCOMNAVIES"), land ? 24 : 25, 600), m_Land(land) {
        static const char* const kArmy[] = {"EYR_INF", "EYR_CAV", "EYR_DRA", "EYR_IRR"};
        static const char* const kNavy[] = {"EYR_N_BAT", "EYR_N_CRU", "EYR_N_DRE", "EYR_N_MON",
                                            "EYR_N_IRO", "EYR_N_MAN", "EYR_N_HCR", "EYR_N_FRI",
                                            "EYR_N_COM", "EYR_N_SUB", "EYR_N_ST",  "EYR_N_CP"};
        AddColumn(Text("EYR_COUNTRY"), 120);
        if (land)
            for (const char* key : kArmy) AddColumn(Text(key), 0);
        else
            for (const char* key : kNavy) AddColumn(Text(key), 0);
        AddColumn(Text("EYRTOTAL"), 0);
    }
    void AddCells(CEyrTableRow& row, CCountry& c) override {
        static const int kArmyTypes[] = {0, 1, 2, 3};
        // These types run parallel to the column keys in the constructor, position by position:
        // the third entry, 16, fills the third ship column, EYR_N_DRE. Reordering one list without
        // the other puts counts under the wrong heading.
        static const int kNavyTypes[] = {4, 11, 16, 17, 18, 19, 12, 20, 21, 22, 23, 24};
        int counts[kDivisionTypeSlots] = {};
        int total = 0;
        for (CUnit* u : c.units)
            if (u)
                for (CDivision* d : u->divisions) {
                    if (!d) continue;
                    // The type is checked before it is used as an index, so an unknown one is left
                    // out of the counts. It can still enter the total below, which tests only the
                    // branch; the total may therefore be larger than the sum of the columns.
                    if (d->type >= 0 && d->type < kDivisionTypeSlots) ++counts[d->type];
                    if (d->IsLand() == m_Land) ++total;
                }
        if (m_Land)
            for (int t : kArmyTypes) row.AddCell(new CEyrIntCell(counts[t]));
        else
            for (int t : kNavyTypes) row.AddCell(new CEyrIntCell(counts[t]));
        row.AddCell(new CEyrIntCell(total));
    }

private:
    bool m_Land;
};

} // namespace

// ---- the book's pages ---------------------------------------------------------------------------

std::unique_ptr<CEyrPage> MakeEyrPage(int index) {
    using G = CEyrGraphPage;
    // The number each page passes to its base must equal its index here, as the save hooks and the
    // graph pages go by these numbers. A new case needs both set alike.
    switch (index) {
    case 0: return std::make_unique<CRankingPage>();
    case 1: return std::make_unique<G>(Text("EYRPRESTIGE"), 1, G::kPrestige);
    case 2: return std::make_unique<CComparisonPage>();
    case 3: return std::make_unique<CPoliticsPage>();
    case 4: return std::make_unique<CReformsPage>();
    case 5: return std::make_unique<CPopsPage>();
    case 6: return std::make_unique<G>(Text("EYR_POP"), 6, G::kPopulation);
    case 7: return std::make_unique<G>(Text("EYR_NPOP"), 7, G::kNationalPopulation);
    case 8: return std::make_unique<CEyrWarsPage>(Text("EYR_WARS"), 8);
    case 9: return std::make_unique<CProvincesPage>();
    case 10: return std::make_unique<CFactoriesPage>();
    case 11: return std::make_unique<CResourcesPage>();
    case 12: return std::make_unique<CBudgetPage>(true);
    case 13: return std::make_unique<CBudgetPage>(false);
    case 14: return std::make_unique<CEyrBudgetGraph>(Text("EYRINCOMES"), 14, true);
    case 15: return std::make_unique<CEyrBudgetGraph>(Text("EYREXPENSES"), 15, false);
    case 16: return std::make_unique<CMigrationPage>();
    case 17: case 18: case 19: case 20: case 21: {
        static const char* const kKeys[] = {"EYRLANDTECH", "EYRNAVALTECH", "EYRCOMMERCETECH", "EYRCULTURETECH",
                                            "EYRINDUSTRYTECH"};
        // The distance from 17 picks both the title and the technology category: page 19 gives 2,
        // hence EYRCOMMERCETECH and category 2. The five cases must stay consecutive and in the
        // order of the keys.
        return std::make_unique<G>(Text(kKeys[index - 17]), index, G::kTechnology, index - 17);
    }
    case 22: return std::make_unique<CForcesPage>(true);
    case 23: return std::make_unique<CForcesPage>(false);
    case 24: return std::make_unique<CComparisonForcesPage>(true);
    case 25: return std::make_unique<CComparisonForcesPage>(false);
    case 26: return std::make_unique<CEyrHistoryPage>(Text("EYRHISTORY"), 26);
    // An index with no page gives an empty pointer, which the caller has to expect.
    default: return nullptr;
    }
}

// Lends the sprite without giving it away. The result is null for a number outside the table and
// before the strips are loaded, and it must not be kept past FreeEyrIconStrips.
CSprite* EyrIconStrip(int strip) { return strip >= 0 && strip < kEyrStripCount ? g_Strips[strip] : nullptr; }

void LoadEyrIconStrips() {
    // Frees any earlier strips first, so loading twice does not leak them.
    FreeEyrIconStrips();
    g_Strips[kEyrGoodsStrip] = new CSprite("gfx\\interface\\eyr\\eyr_small_resources.bmp");
    g_Strips[kEyrGoodsStrip]->SetFrameCount(49);
    // The strip keeps the colours it was loaded with if the palette cannot be found.
    if (CPalette* palette = GetPalette("small_resources_palette.bmp")) g_Strips[kEyrGoodsStrip]->SetPalette(palette);
    g_Strips[kEyrFortStrip] = new CSprite("gfx\\interface\\eyr\\small_forts.bmp");
    g_Strips[kEyrFortStrip]->SetFrameCount(7);
    g_Strips[kEyrRailroadStrip] = new CSprite("gfx\\interface\\eyr\\small_trains.bmp");
    g_Strips[kEyrRailroadStrip]->SetFrameCount(7);
}

void FreeEyrIconStrips() {
    // The loop variable is a reference to the table entry, so setting it to null clears the table
    // itself. Deleting null does nothing, which makes a repeated call harmless.
    for (CSprite*& strip : g_Strips) {
        delete strip;
        strip = nullptr;
    }
}

// Returns a reference to the stored menu, so its contents change with the next ShowMenu or
// ForgetLastEyrMenu; copy it to keep it.
const SEyrMenu& LastEyrMenu() { return g_LastMenu; }
void ForgetLastEyrMenu() { g_LastMenu = SEyrMenu{}; }

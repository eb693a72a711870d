// The world state: everything that belongs to the game world as a whole and
// to no country. One program-wide object (Globals()); it loads the world's
// data once at start-up, is read and written as the "globaldata" block of a
// scenario or save, and takes the day, month and game-start messages that
// reach the running game.
#pragma once

#include <string>
#include <vector>

#include "core/Date.h"
#include "core/List.h"
#include "world/CountrySetup.h"

class CAlliance;
class CFieldDescriptor;
class CFlagTable;
class CParser;
class CPeaceOffer;
class CTreaty;
class CUnitTypeRecord;
class CWorldMarket;
class CWar;
class CZUEvent;

// The game switches of the console (and, for the fog, the options dialog).
// They belong to this machine's running game and are cleared at every start.
struct SGameSwitches {
    bool fogOff = false;          // every province visible
    bool fullControl = false;     // every unit can be selected and commanded
    bool noTroopLimit = false;    // the unit creation checks are skipped
    bool noRevolts = false;       // no rebel army is spawned
    bool noWar = false;           // read by nothing else
    bool handsOff = false;        // the event window does not hold the game's time
    bool aiFolds = false;         // the computer accepts every human demand and offer
    bool showProvinceIds = false; // the game screen writes each province's id
};

class CGlobals {
public:
    static constexpr int kGoods = 49;
    static constexpr int kBuildingTypes = 59;
    static constexpr int kCountries = 297;
    static constexpr int kGreatPowers = 8;

    CGlobals();
    ~CGlobals();
    CGlobals(const CGlobals&) = delete;
    CGlobals& operator=(const CGlobals&) = delete;

    // Loads the world's data files once at start-up: the world market with
    // its base prices, the revolt table (and
    // each province's list of the countries that may rise there), the unit
    // models of every unit and extra type; then the goods availability and
    // the world totals start afresh.
    void LoadData();
    // Frees what LoadData made: the unit models, the revolt set-ups and the
    // provinces' revolt lists, the world market, the global flags.
    void Unload();

    // The "globaldata" block: start date (the current game date), end date,
    // "desc" when the fantasy flag is set, the treaties, alliances and wars,
    // the world market, the global flags and the income modifier.
    CFieldDescriptor* Write() const;
    // Reads the body of a "globaldata" block: 0 at its closing brace, -1 at
    // the end of the file, -2 on an unknown key, a statement without "=" or
    // an error of a record's block.
    int Read(CParser& parser);

    // The messages of the running game: the day (23) clears the countries'
    // daily trade, sums the world totals and runs the market's day; the month
    // (24) ranks the countries; the game start (73) runs a market day (only
    // the prices for a saved game), ranks the countries, marks the great
    // wars and makes the relations symmetric; 439 and 440 set and add a global flag,
    // 457 sets the income modifier. Every message but the frame's loop tick
    // (26) then goes to the treaties and then to the alliances, whose answer
    // is returned.
    int HandleMessage(CZUEvent* message);
    // Just before each day, on every machine alike: the treaties and then the
    // alliances that ran out go, one at a time in the order in which loop
    // ticks would take them, until none is due. (The loop tick comes with
    // each machine's own frames, which fall at different points of the game:
    // an expiry there took effect days apart on host and client, and only
    // one went a frame.)
    void ExpireTreatiesAndAlliances();

    // A new world market with its base prices replaces the one in force
    // (every game start, and the world data load).
    void CreateWorldMarket();
    CWorldMarket* GetMarket() const { return m_Market; }

    void CreateGlobalFlags();
    void DestroyGlobalFlags();
    CFlagTable* GetGlobalFlags() const { return m_Flags; }

    // Recomputes the military and industry scores and rebuilds the four
    // rankings (equal values keep country-index order, so every machine ranks
    // alike).
    void UpdateRankings();
    // Marks the wars that involve great powers at war with at least two other
    // great powers while associated with another. The mark is never cleared.
    void UpdateGreatWarFlags();
    // Sums the building counters, production and demand of every country
    // 0..295, and the production-to-demand ratio of every good.
    void UpdateWorldTotals();

    // A unit type's model (the first when the number is out of range) and an
    // extra type's first model; null for a type without models.
    const CUnitTypeRecord* GetUnitModel(int type, int number) const;
    const CUnitTypeRecord* GetExtraUnitModel(int extra) const;
    // Reads a scenario pop table into the provinces; the number of pops made.
    int LoadPopFile(const char* path);
    // Reads the revolt table into the set-ups and the provinces' revolt lists.
    // Tags that name no country and province ids outside 1..2863 are reported
    // and left out. Answers the number of set-ups read.
    int LoadRevoltTable(const char* path);
    const CCountrySetup& GetRevoltSetup(int country) const;
    // Gives every province the countries whose set-up may rise there again,
    // in the table's order: reading the province table afresh for a game
    // clears those lists.
    void MarkRevoltProvinces();

    // The end of a game: the treaties, alliances, wars and peace offers are
    // deleted, the global flags go, the dates, name and fantasy flag start
    // again.
    void EndGame();
    // Deletes the treaties, alliances, wars and peace offers and starts the
    // read id counters of such records again.
    void ClearDiplomacy();

    CDate startDate;
    CDate endDate;
    std::string name;     // the top-level "name" of the scenario or save
    bool fantasy = false; // "desc" in globaldata
    SGameSwitches switches;

    float buildingTotals[kBuildingTypes] = {};
    float worldProduction[kGoods] = {};
    float worldDemand[kGoods] = {};
    float productionRatio[kGoods] = {};
    bool goodsAvailable[kGoods] = {};

    // Each list owns its records.
    CList<CWar*> wars;
    CList<CAlliance*> alliances;
    CList<CTreaty*> treaties;
    CList<CPeaceOffer*> peaceOffers; // not saved here

private:
    void ClearRevoltSetups();
    void ResetTotals();

    CCountrySetup m_RevoltSetups[kCountries];
    std::vector<int> m_RevoltTableOrder; // the countries in the order the table gives them
    CFlagTable* m_Flags = nullptr;
    CWorldMarket* m_Market = nullptr; // owned
};

namespace globals_detail {
// The world state once made: null before the first call of Globals().
extern CGlobals* g_Made;
CGlobals& Make();
} // namespace globals_detail

// The one world state; made on the first call. Busy loops ask for it, so the
// made state is a plain pointer load here.
inline CGlobals& Globals() {
    CGlobals* made = globals_detail::g_Made;
    return made ? *made : globals_detail::Make();
}

// Fills the start-up entries (load and unload of the world data) and the
// router's world-state receiver; the uninstall empties them again.
void InstallWorldStateServices();
void UninstallWorldStateServices();

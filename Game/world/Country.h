// A country of the game: its money, standing, politics, economy, units and
// territory. Countries live in one table of 297 pointers indexed by country
// index (world/CountryTag.h gives the index ranges); a second table of
// controller kinds says who runs each of them.
#pragma once

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "core/ObjectId.h"
#include "military/CountryUnitList.h"
#include "military/Relation.h"
#include "world/AIEconomyState.h"
#include "world/CountryTag.h"
#include "world/Price.h"

#include <string>
#include <vector>

class CCountryAiPrefs;
class CBuilding;
class CPop;
struct CDatedId;
class CArmy;
class CNavy;
class CAlliance;
class CWar;
class CCultureSet;
class CDevelopment;
class CDivision;
class CColonySurvey;
class CFieldDescriptor;
class CFlagSpritePair;
class CLedger;
class CParty;
class CPalette;
class CParser;
class CProvince;
class CProvinceCluster;
class CRelationTable;
class CSprite;
class CState;
class CTechProject;
class CTechnology;
class CTradeDeal;
class CUnit;
class CUnitList;
class CUnitTypeRecord;
class CZUEvent;
struct SPeaceOfferPair;
struct SPeaceOfferRecord;
class LeaderTable;
class CLeader;

// The message that raises the minimum life rating of colonisation.
constexpr int kEventAddToColonyLifeRating = 458;

// Who runs a country.
enum ControllerKind : int {
    CONTROLLER_COMPUTER = 0,
    CONTROLLER_LOCAL_HUMAN = 1,
    CONTROLLER_REMOTE_HUMAN = 2,
    CONTROLLER_REBELS = 4,
};

// Lists of the country's fields.
using CObjectIdList = CList<CObjectId>;
using CIndexList = CList<int>;
using CCountryIndexList = CList<int>;
using CClusterList = CList<CProvinceCluster*>;
using CStateList = CList<CState*>;
using CUnitRefList = CList<CDivision*>;

// One record of the country's event chances: an event id and its chance.
struct CEventChance {
    int key = 0;
    float chance = 0.0f;
};

// Sizes of the per-index arrays.
constexpr int kPopTypeSlots = 10;
constexpr int kGoodsSlots = 49;
constexpr int kBuildingCounterSlots = 50; // building types 0..49
constexpr int kDivisionTypeSlots = 25;
constexpr int kExtraTypeSlots = 16;
constexpr int kIdeologySlots = 7;
constexpr int kCultureTableSize = 329; // cultures 0..328

// Spending accounts (sliders, account efficiencies).
enum SpendingAccount : int {
    ACCOUNT_EDUCATION = 0,
    ACCOUNT_POLICE = 1,
    ACCOUNT_SOCIAL = 2,
    ACCOUNT_DEFENSE = 3,
    ACCOUNT_COUNT = 4
};

// The five welfare reforms.
enum WelfareReform : int {
    WELFARE_MINIMUM_WAGES = 0,
    WELFARE_SAFETY_REGULATIONS = 1,
    WELFARE_HEALTH_CARE = 2,
    WELFARE_UNEMPLOYMENT_SUBSIDIES = 3,
    WELFARE_PENSION_FUNDS = 4,
    WELFARE_COUNT = 5
};

// Positions in the research modifier array.
enum ResearchModifier : int {
    RESEARCH_COST_APP = 0,
    RESEARCH_TIME_APP = 1,
    RESEARCH_COST_THEO = 2,
    RESEARCH_TIME_THEO = 3,
    RESEARCH_POS_OFFSET_APP = 4,
    RESEARCH_POS_OFFSET_THEO = 5,
    RESEARCH_NEG_OFFSET_APP = 6,
    RESEARCH_NEG_OFFSET_THEO = 7,
    RESEARCH_MODIFIER_COUNT = 8
};

// What a division adds to its country's military score.
struct DivisionScoreInput {
    int type = 0;    // unit type 0..24
    int extra = 0;   // extra (brigade) type 0..15
    int quality = 0; // 0..3
    bool land = true;
};

class CCountry : public CIdRef, public CNamedObject {
public:
    // Builds the country of that index by its controller kind, stores it in
    // the country table and links it into the game's receiver list. Returns
    // the new country, or null for an index outside 0..296.
    static CCountry* Create(int index);

    // A country of that index with every default; Create is the way in.
    explicit CCountry(int index);
    // Tears the country down and clears its entry of the country table.
    ~CCountry() override;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    int GetIndex() const { return m_Index; }
    const char* GetTag() const { return tag.c_str(); }

    // --- Main interface (operations subclasses replace) -----------------
    int HandleEvent(CZUEvent* message) override;
    // The message's id picks one slot below through the dispatch table
    // (CountryRoutes.inc); message 71 is answered 0 and goes nowhere; every
    // other id goes to the units in list order until one answers non-zero,
    // then to the relation table, and is answered 0.
    // The fallback as an operation of its own, which the day, month, year and
    // game-started steps run last. Month: the units only, with their answer.
    // Year and game started: the relation table, then the units, with the
    // units' answer. Any other id: the units, then the relation table, with
    // the relation table's answer.
    int PassToUnitsAndRelations(CZUEvent* message);
    // Messages 155 and 156: stores the flag the console reads; answers 0.
    virtual int SetGodMode(int on);
    bool IsGodMode() const { return godMode != 0; }

    // Time and the game start: answered 0, so the message goes on to every
    // country. Until the country's own steps are installed, each passes the
    // message to the units and the relation table.
    virtual int OnDay(CZUEvent* message);
    virtual int OnMonth(CZUEvent* message);
    virtual int OnYear(CZUEvent* message);
    virtual int OnGameStarted(CZUEvent* message);
    // Message 144: the execute-event message reaches the event database, not
    // a country; answered 0.
    virtual int OnExecuteEvent(CZUEvent* message);
    // Messages 200, 179, 276, 404 and 354: taken; the base class does nothing
    // with them (the computer and player countries answer 200 and 179).
    virtual int OnAnnexOffer(CZUEvent* message);
    virtual int OnRequestHonorGuarantee(CZUEvent* message);
    virtual int OnMessage276(CZUEvent* message);
    virtual int OnMessage404(CZUEvent* message);
    virtual int OnMessage354(CZUEvent* message);
    // Message 458: adds the float after the header to the minimum life rating
    // of colonisation; taken.
    virtual int AddToColonyLifeRating(CZUEvent* message);
#define COUNTRY_HANDLER(slot, name, answer) virtual int name(CZUEvent* message);
#include "world/CountrySlots.inc"
#undef COUNTRY_HANDLER
    virtual void StopComputerPlay() {}
    virtual int StartComputerPlay() { return 0; }
    virtual int OnGameEnd() { return 0; }
    virtual bool IsAI() const { return false; }
    // Manpower, kept between 0 and the manpower cap. An amount of zero
    // changes nothing but by the clamp, and a zero leadership nothing at
    // all, so callers may leave such calls out: an override keeps it so.
    virtual void AddManpower(float amount);
    virtual void AddLeadership(float amount);
    virtual void AddCluster(CProvinceCluster* cluster) { clusters.AddTail(cluster); }
    virtual bool RemoveCluster(CProvinceCluster* cluster) { return clusters.Remove(cluster); }
    // The selection-drop notice of the local player's country.
    virtual void OnUnitDropped(CUnit*) {}
    // The pre-day step; the rebels have one of their own.
    virtual void PreDayStep() {}
    // Once after the country's entry of a save or scenario was read; no
    // country of ours has anything to do there yet.
    virtual void OnLoaded() {}
    // cash += amount. The flag is passed on to subclasses (the computer
    // country tells its agents of gains and spending when it is set).
    virtual void AddMoney(float amount, int flag);
    // What AddMoney(amount, 1) does with an amount, for a caller that books
    // many amounts in a row and reads nothing of the country meanwhile: it may
    // then keep the cash itself and add the amounts in the same order. A
    // subclass that overrides AddMoney overrides this too.
    enum class MoneyPath {
        kCash,           // cash += amount
        kCashUnlessZero, // cash += amount, a zero left out
        kCashAndMirror,  // as kCashUnlessZero, each amount added to a second
                         // account too (see MirroredMoney)
        kCall,           // more than the cash: call AddMoney for each amount
    };
    virtual MoneyPath GetMoneyPath() const { return MoneyPath::kCash; }
    // For kCashAndMirror: the second account when the amounts begin, and
    // what it holds after them, in the order they came, with whether one
    // of them was above zero.
    virtual float MirroredMoney() const { return 0.0f; }
    virtual void EndMoneyBatch(float /*mirrored*/, bool /*gained*/) {}

    // --- Receiver interface ----------------------------------------------
    // The localised name of the country.
    const char* GetName() const override { return CNamedObject::GetName(); }

    // --- Tags, names and pictures ----------------------------------------
    // Copies the tag and reloads the counter palette as creation does.
    void SetTagAndCounter(const char* newTag);
    // Moves the country to the table slot of the index under the id of that
    // index; its old slot is emptied. False (nothing changes) when the index
    // lies outside 0..296 or its slot holds a country.
    bool MoveToIndex(int index);
    void SetFlagSuffix(const char* suffix);
    const std::string& GetFlagSuffix() const { return flagSuffix; }
    // The country whose unit graphics this one uses.
    int GetUnitSpriteSet() const;

    // --- Accounts --------------------------------------------------------
    // Books income of a kind and adds it to the cash; export income (kind 5)
    // reaches the ledger only.
    void AddIncome(int kind, float amount);
    // Books the expense and takes it from the cash.
    void AddExpense(int kind, float amount);
    // stock[good] += amount, kept in 0..99999; a good out of range is ignored.
    void AddToStockpile(int good, float amount) {
        if (good < 0 || good >= kGoodsSlots) return;
        float v = stock[good] + amount;
        if (!(v >= 0.0f)) v = 0.0f;
        if (v > 99999.0f) v = 99999.0f;
        stock[good] = v;
    }
    float GetStock(int good) const;
    void AddPrestige(float amount) { prestige += amount; }
    // A gain (amount > 0) is scaled by prestige_mod and by the first of the
    // colony, same-culture and defense modifiers whose flag is set.
    void AddPrestigeModified(float amount, bool colonyCreation, bool sameCultureProvince,
                             bool defenseSpending);
    void ResetFactors();
    // (defense slider x 0.75 + 0.25) x pop size x 100.
    float SoldierPopManpower(float popSize) const;
    // Daily: the manpower and leadership caps from the soldier and officer
    // pops, less the manpower the country's divisions hold.
    void UpdatePoolCaps();
    // The same with the manpower held by land and by naval divisions given.
    // The leadership cap has the economy constant `leader` as its floor; the
    // manpower cap has no floor.
    void UpdatePoolCaps(float landManpowerHeld, float navalManpowerHeld);
    // Monthly: every war-indemnities treaty this country pays moves 15 days'
    // income (by the previous day's total) to the country it pays.
    void PayTreatyTribute();

    // --- Scores and standing ---------------------------------------------
    // The military score of the country's divisions; stores and returns it.
    float ComputeMilitaryScore();
    // Land and naval score from the divisions given, plus mobilisation;
    // stores and returns the military score.
    float ComputeMilitaryScore(const DivisionScoreInput* divisions, int count);
    // The industry score from the factories of the states and the resource
    // buildings of the owned provinces; stores and returns it.
    float ComputeIndustryScore(bool skipDebt);
    // The industry score from its factory part F and resource part R:
    // (R + F) x literacy + owned provinces x 0.5, less the debt penalty
    // unless skipped, halved for a primitive country. Stores and returns it.
    float ComputeIndustryScoreFrom(float factoryPart, float resourcePart, bool skipDebt);
    float GetTotalScore() const;
    int GetTotalRank() const;
    int GetMilitaryRank() const;
    int GetIndustryRank() const;
    int GetPrestigeRank() const;
    // Among the first eight of the total ranking.
    bool IsGreatPower() const;
    float GetTechCategoryFactor() const { return techCategoryFactor; }
    // (known commerce and industry technologies + 1) / 61; known ids that
    // name no technology are passed over.
    void UpdateTechCategoryFactor();
    // Coverage of the convoy need by the clipper and steamer convoys, 0..1.
    float GetConvoyCoverage(int convoyNeed) const;
    // Over the country's clusters other than the capital's: the provinces of
    // each cluster whose recorded port province has a harbour.
    int CountConvoyNeed() const;
    // Sum of the levels of the factory types 20..49.
    int CountFactories() const;

    // --- Controller ------------------------------------------------------
    bool IsLocalHuman() const;
    // Difficulty option - 2 for human players, 0 for every other country.
    int GetDifficultyModifier() const;
    // The ruling party's economic policy as a factor on input costs: 0.5
    // laissez faire, 0.8 interventionism, 0.9 state capitalism; 1.0 for a
    // planned economy and without a ruling party.
    float GetPartyEconomicFactor() const;

    // --- Relation tests and territory (world/CountryQueries.cpp) ---------
    // Never with itself; always when either side is the rebels; otherwise
    // the at-war flag of the relation record toward the index. Inline: the
    // computer opponents ask it many thousand times a day.
    bool IsAtWarWith(int index) const {
        if (index == m_Index) return false;
        if (index == kCountryRebels || m_Index == kCountryRebels) return true;
        return relationTable != nullptr && relationTable->IsAtWarFlag(index);
    }
    // Same alliance or same war side.
    bool IsAlliedWith(int index) const;
    // True for the country itself, else the same-war-side flag.
    bool IsOnSameWarSide(int index) const;
    // At war with anyone.
    bool IsAtWar() const;
    // The cluster of the capital province; null without one.
    CProvinceCluster* GetCapitalCluster() const;
    // A satellite, resp. a dominion, of some overlord.
    bool IsSatellite() const;
    bool IsDominion() const;
    // --- Commands (world/CountryCommands.cpp) ------------------------------
    // Each builds one message. Politics: broadcast to the country itself.
    void PostSelectRulingParty(int party);
    void PostSetPoliticalReform0(int value);
    void PostSetPoliticalReform1(int value);
    void PostSetPoliticalReform2(int value);
    void PostSetPoliticalReform3(int value);
    // Posts only the low byte of the value (a yes/no switch).
    void PostSetPoliticalReform4(int value);
    void PostSetSocialReform0(int value);
    void PostSetSocialReform1(int value);
    void PostSetSocialReform2(int value);
    void PostSetSocialReform3(int value);
    void PostSetSocialReform4(int value);
    void PostSetSocialReform5(int value);
    void PostBanParty(const CObjectId& party);
    void PostAllowParty(const CObjectId& party);
    // 155 when on is not 0, else 156.
    void PostSetGodMode(uint8_t on);
    // Broadcasts the send date toward X (today + 7 days) to this country,
    // then the message.
    virtual void PostSetSendDate(CZUEvent* message, int x);
    // Economy: requests to the country executor {2, 6}; none changes the
    // country here.
    void PostSetTariff(float tariff);
    void PostSetTaxRates(float rich, float middle, float poor);
    void PostSetSpending(float education, float police, float social, float defense);
    void PostSetMaintenance(float land, float naval);
    void PostRepayLoan();
    void PostInvestmentChange(float consumer, float supply, float research, float production);
    void PostBuildConvoys(float steamers, float clippers);
    void PostSetTradeOrder(int goods, uint8_t sell, float amount, float demand, float price);
    void PostClaimColony(int area);
    // Kind 4 goes as PostBuildRailroad(province, 0, 0).
    void PostBuildInProvince(int kind, int provinceId, uint8_t value);
    void PostProvinceImprovement(int provinceId, uint8_t flag);
    void PostBuildRailroad(int provinceId, uint8_t first, uint8_t second);
    // The new factory's id comes from this machine's range; flag set: no
    // construction cost.
    void PostBuildFactory(int type, int provinceId, uint8_t flag);
    void PostExpandBuilding(const CBuilding& building);
    void PostAddFactoryWorkers(const CBuilding& building, const CPop* pop);
    void PostRemoveFactoryWorkers(const CBuilding& building, const CPop* pop);
    void PostDeleteFactory(const CBuilding& factory);
    void PostCloseFactory(const CBuilding& factory);
    void PostReopenFactory(const CBuilding& factory);
    void PostGrantStatehood(int provinceId);
    void PostConvertPop(const CPop* pop, int type, uint8_t free);
    void PostSplitPop(const CPop* pop);
    // The new research entry's id comes from this machine's range.
    void PostStartResearch(const CObjectId& technology, uint8_t flag);
    void PostRemoveResearchEntry(const CObjectId& entry);

    // --- Predicates the host executors ask again (world/CountryPredicates.cpp)
    // Convoys: with s > 0 or c > 0, whether the stock holds s steamer convoy
    // goods (32) and c clipper convoy goods (31); with both <= 0, true when
    // both are 0, else whether neither convoy count would fall below 0.
    bool CanChangeConvoys(float steamers, float clippers) const;
    // The country allows the type and the province has a state; a factory
    // type (20..49) needs a state that is no colony and holds no factory of
    // the type (31 and 32 a coastal province in it too); any other type a
    // province without a resource building.
    bool CanPlaceBuildingType(int type, int provinceId) const;
    bool CanPlaceBuildingType(int type, const CProvince* province) const;
    // A loan of at least 0.01 and cash of at least 100.
    bool CanRepayLoan() const;
    // mobilization > 0.
    bool HasReserves() const;
    // mobilization < 1 and not at war.
    bool IsDemobilisedAtPeace() const;
    // Whether the free provinces of the area that this country claims may
    // become its colonies now (see CountryPredicates.cpp).
    bool CanFinishColonyArea(int area) const;
    // The alliance that holds both countries; null when none does.
    CAlliance* FindAllianceWith(int index) const;
    // Rebuilds the kept list of allies: every index 1..296 this country is
    // allied with, ascending. Returns the kept list.
    CCountryIndexList* BuildAlliesList();
    // A capital of 0 becomes 399; a capital it no longer owns moves to the
    // first owned province. The operational centre and the working capital
    // follow the capital.
    void UpdateCapital();
    // The owned and controlled province with a usable port and the most pops
    // (the first of equals); 0 when there is none.
    int GetLargestProvince() const;
    // The same among the provinces of the capital's cluster that it owns.
    int GetLargestCapitalClusterProvince() const;
    // Distance between the capitals toward every country; 9999 where either
    // has no capital or the other country does not exist.
    void UpdateCapitalDistances();
    // National holders, border neighbours with their shares, home ports and
    // the coastal share of the owned provinces.
    void UpdateNeighbourStats();
    // The highest model number of a unit type the country knows; -1 for an
    // empty list.
    int GetBestUnitModelNumber(int unitType) const;
    // The world's model of that number (the type's first when unknown).
    const CUnitTypeRecord* GetBestUnitModel(int unitType) const;
    // Inserts the model number keeping the list descending without repeats.
    void AddUnitModel(int unitType, int number);
    // The world's model of an extra type at the position the country chose.
    const CUnitTypeRecord* GetChosenItem(int extraType) const;
    // The technologies this country knows that the country at `index` lacks
    // and could take over: each of its requirements known there and none of
    // them deactivated there. Known ids that name no technology are passed
    // over; an unknown country gets an empty list. The caller owns the list,
    // not the technologies.
    CList<CTechnology*>* ListTransferableTechs(int index) const;

    // --- Politics and relation drift (world/CountryPolitics.cpp) ----------
    // The first of its parties of the ideology that is available and not
    // banned; otherwise the best by availability, bans and partner ideology
    // (the first of equals; none when nothing scores). Stored in `out` and
    // returned.
    CObjectId FindPartyForIdeology(CObjectId& out, int ideology) const;
    // The share 0..1 of the votes of the pops of its owned provinces that
    // the party would win.
    float GetPartyVoteShare(const CObjectId& party) const;
    // Sets the maximum-workhours level, kept within 0..4 so that the reform
    // tables can index it whatever a file or message asked for.
    void SetMaximumWorkhours(int level);
    // Adds delta to the relation toward the index and copies the clamped
    // value into that country's record toward this one; nothing when that
    // country does not exist.
    void ChangeRelationBothWays(int index, float delta);
    // The value the relation toward an existing country drifts to, from
    // governments, parties, culture, ties and rivalry.
    float RelationTarget(int index) const;
    // Monthly: every relation toward an existing country (itself included)
    // moves a step toward its target, on both sides.
    void UpdateRelationTargets();
    // The same for every existing country in index order.
    static void UpdateAllRelationTargets();

    // --- Units and the provinces it holds (world/CountryUnits.cpp) ---------
    // A new army of the country in the province, with the leader and (where
    // the simulation runs) the agent of the ids given; it takes the id given
    // (every machine must use the same one) or, for the null id, a new one.
    // Shows the partisan or revolt notice to the local player.
    CArmy* CreateArmy(int province, const char* name, const CDate& date, const CObjectId* leader,
                      const CObjectId* agent, const CObjectId& id = kNullId);
    // The same for a fleet; none (null) on land without a harbour.
    CNavy* CreateNavy(int province, const char* name, const CDate& date, const CObjectId* leader,
                      const CObjectId* agent, const CObjectId& id = kNullId);
    // The army or fleet registered under the id (any country's); null for an
    // unknown id or an object that is no unit.
    CUnit* FindUnitById(const CObjectId& id) const;
    // Takes the unit (and a fleet's cargo first) out of the game: unit lists,
    // province, leader, battle; the unit object is deleted by a message 158
    // queued on this machine. Nothing for an unknown id. Returns 0.
    virtual int DeleteUnit(const CObjectId& unit);
    // Message 154: the unit of the payload's id becomes this country's; with
    // the flag byte 0 its leader stays with the old owner. Taken.
    virtual int OnSwitchAllegiance(CZUEvent* message);
    // Daily: province flags refreshed; sieges of controlled provinces that
    // no hostile unit keeps up are lifted.
    void UpdateControlledProvinces();
    // Every owned province without a state joins the state of an owned
    // province of its area, or a new state of the area.
    void CreateMissingStates();

    // --- Province projects (world/ProvinceProjects.cpp) ------------------
    // The price of a project kind in a province for this country: the kind's
    // price record x railroad_cost_mod for a railroad (also x (railroad level
    // x 0.5 + 1)), x factory_cost_mod for the other kinds; empty for a kind
    // outside 0..5.
    void GetProjectPrice(CPrice& out, int kind, int provinceId) const;

    // --- Construction, colonisation and unit predicates
    // (world/ConstructionPredicates.cpp). Each reads shared state only.
    // A project of the kind 0..5 in the province: the state's prestige rule,
    // no running project, the level limits (6 at most; the country's own
    // level unless free), ownership or colonisation, the price (unless free,
    // cash only with cashFlag), then life rating, range and colony count.
    bool CanBuildInProvince(int kind, int provinceId, bool cashFlag, bool free, bool range) const;
    bool CanBuildRailroad(int provinceId, bool cashFlag, bool free) const;
    bool CanBuildNavalBase(int provinceId, bool cashFlag, bool free) const;
    void GetRailroadPrice(CPrice& out, int provinceId) const;
    // This country claims in p's area, or country c owns a neighbour of p;
    // otherwise the naval distance (less 10 per naval base level) from c's
    // naval bases, written to outDistance, is below 40.
    bool IsInColonialRange(float& outDistance, int c, int provinceId) const;
    // This country claims in the area, or no other claimant there (c
    // excepted) has more prestige than c; outFlag tells whether one exists.
    bool HasColonialPrestige(int area, int c, bool* outFlag) const;
    bool IsLifeRatingHighEnough(int provinceId) const;
    // At most five areas with unowned claimed provinces at a time.
    bool CanStartAnotherColony(int provinceId) const;
    // Parts of CanBuildInProvince that a CColonySurvey (if any) keeps: the
    // capital cluster has a port; the project kind's price is affordable.
    bool HasCapitalClusterPort(CColonySurvey* survey) const;
    bool CanPayForProject(int kind, int provinceId, bool cashFlag, CColonySurvey* survey) const;
    // One more level's price (the expansion cost) affordable without cash,
    // a primitive country only factories, and the building operating and
    // finished.
    bool CanUseBuilding(const CBuilding& building) const;
    bool CanAffordBuilding(int type, int provinceId, bool cashFlag) const;
    bool KnowsTechnology(const CObjectId& technology) const;
    // In the capital's cluster, or in a cluster under the control of this
    // country, an ally or a country granting military access.
    bool HasSupplyInProvince(const CProvince& province) const;
    // Divisions of each unit type: in armies, reserves and land recruitments.
    void CountUnitsByType(int (&out)[kDivisionTypeSlots]) const;
    // The same counted by the divisions' cultures 0..328.
    void CountUnitsByCulture(int (&out)[kCultureTableSize]) const;
    // Allowed divisions; type 3 only for a primitive country.
    bool IsUnitTypeAllowed(int type) const;
    bool HasUnitModel(int type, int model) const;
    // Reserves: the price of one (the first infantry model without cash and
    // manpower, x the economy constant mobilization), the most the country
    // may hold, the military policy's limit and whether one may be added.
    void GetReservePrice(CPrice& out) const;
    int GetMaxReserves() const;
    bool ReservesWithinPolicy() const;
    bool CanAddReserve() const;
    bool HasLeadershipForLeader() const;
    // A pop may take the target type in province p: control, no raised
    // unit alive, the cost (unless free), the ruling party's policies, the
    // manpower a soldier leaves, colonial cultures and the conversion paths.
    bool CanConvertPop(const CPop& pop, int target, const CProvince& p, bool free) const;
    // Regiments each culture 0..328 may raise: the soldier pops' size of the
    // owned provinces over 1% of the manpower price of the first infantry
    // model (10 without one, or when it costs no manpower).
    void RaisableUnitsByCulture(float (&out)[kCultureTableSize]) const;
    // Not known here and available to this country.
    bool CanTradeTechnology(const CTechnology& technology) const;
    // p is controlled and owned here, its state colonial, with an accepted
    // dominant culture in the state or on the capital's continent.
    bool CanBecomeState(int provinceId) const;
    // Why the province can or cannot become a state: the localised text of
    // "ROL_STATEHOOD_1" (not owned and controlled), "_2" (no state), "_0"
    // (it can), "_4" (a colony that cannot) or "_3" (not a colony), the last
    // two with the state's name.
    std::string StatehoodTooltip(int provinceId) const;
    bool HasNegativeCash() const { return !(cash >= 0.0f); }

    // --- Annexation (world/CountryAnnex.cpp) ------------------------------
    // This country absorbs the country of the index (nothing for the rebels
    // or while another annexation runs): provinces, claims, units, pools and
    // ties are settled and the country leaves the game, or, when it is the
    // local player's, the game ends with this country as winner. Inheritance
    // (and a civil war between the two) hands units and pools over.
    void Annex(int index, bool inheritance);

    // --- Entering provinces (world/UnitPredicates.cpp) -------------------
    // Whether the country's units may enter the province under the
    // ownership, control and access rules.
    bool CanEnterProvince(const CProvince* province, bool naval) const;
    // Both provinces lie in clusters, the same one or clusters linked by a
    // path over clusters the country may enter.
    bool AreProvincesConnected(const CProvince* a, const CProvince* b) const;
    // The division may be reinforced (a ship repaired) where its unit stands:
    // the unit is supplied, not fighting or retreating; the division is below
    // its maximum strength, not marked for disbanding, and it, its unit and
    // the unit's commanding country are this country's; at least 1 manpower;
    // no ship at sea; no siege under way in the unit's province.
    bool CanReinforceInProvince(const CDivision& division) const;
    // The division may be refitted: it is this country's, and its unit (if
    // any) commanded by it in the capital's cluster, a ship's at a usable
    // port; then either a newer land model is known, or the country's
    // current records give some value above the division's own.
    bool CanUpgradeDivision(const CDivision& division) const;
    // The unit under recruitment may be placed in the province: owned, a
    // port for a ship, controlled here or the unit's own location, in a
    // state, no enemy unit there and, for land units, in the cluster of the
    // unit's location. A unit without a location gets one once the first
    // tests pass: the largest province of the capital's cluster for a ship,
    // the capital otherwise.
    bool CanDeployUnitInProvince(CDevelopment& recruitment, int provinceId) const;
    // A new army or fleet may be formed from the division in the province:
    // not held by an enemy, not water, enterable, no enemy unit there; a land
    // division's home province in the same cluster; a ship's home no other
    // naval base, and a usable port. A division without a home province takes
    // the capital; one whose home the country may not enter loses its
    // pending destination.
    bool CanRaiseUnitInProvince(CDivision& division, int provinceId) const;

    // --- Daily country values (world/CountryValues.cpp) -------------------
    // Diplomatic points gained per day and the lines that explain them.
    float DiplomaticPointsPerDay() const;
    std::string DiplomaticPointsTooltip() const;
    // Research points of the owned provinces' pops per accepted pop size,
    // times the factor (the plain sum when no pop of an accepted culture).
    float ComputeResearchRate(float factor) const;
    // The daily pop step: every pop's own day, the population statistics,
    // the four spending expenses, research points, manpower and leadership.
    void DailyPopAndBudgetStep();
    // 1.0 when among the three biggest defence spenders, else 0.0.
    float IsTopDefenceSpender() const;
    // The monthly literacy change the education slider s would give.
    float LiteracyChangeRate(float s) const;
    float LeadershipFromOfficers() const;
    float GetDailyManpowerGain() const;
    float LandUpkeep() const;
    float NavalUpkeep() const;
    // LandUpkeep and, before its floor at 0, NavalUpkeep, in one walk.
    void UnitUpkeeps(float& land, float& naval) const;
    void BookUnitUpkeep();
    // The monthly growth of transports (0 without home ports).
    float GetTransportGrowth() const;
    // Refills total population and the per-type sizes without the pops' day.
    void RecountPopulation();
    float GetTotalPopulation() const { return totalPopulation; }
    // War exhaustion kept within 0..10.
    void SetWarExhaustion(float value);

    // --- Budget bounds and costs (world/CountryBudget.cpp) ----------------
    float GetPartyMinTaxRate() const;
    float GetPartyMaxTaxRate() const;
    float GetPartyMinSocialSpending() const;
    float GetPartyMaxSocialSpending() const;
    float GetPartyMinDefenceSpending() const;
    float GetPartyMaxDefenceSpending() const;
    float GetPartyMaxTariff() const;
    float GetPartyMinTariff() const;
    // Tax rates, spending sliders and tariff held to the bounds above.
    void ClampBudgetSliders();
    // reform_upkeep from the monthly cost of every current reform level.
    void ComputeReformUpkeep();
    float EducationCost() const;
    float CrimeFightingCost() const;
    float SocialSpendingCost() const;
    float DefenceCost() const;
    // Multiplier of research costs by the research rate (recomputed first
    // when it is exactly 0).
    float ResearchCostFactor();
    // Daily, where the simulation runs: corruption buildings appear and go
    // by the police slider, announced by messages 289 and 290.
    void UpdateCorruptionBuildings();

    // --- Reform validity (world/CountryReforms.cpp) ------------------------
    // Each test says whether the level may be chosen now; each refusal gives
    // the localised reason, or null when the level is allowed.
    bool IsVotingRightsAllowed(int level) const;
    bool IsPressRightsAllowed(int level) const;
    bool IsPoliticalPartiesAllowed(int level) const;
    bool IsTradeUnionsAllowed(int level) const;
    bool IsPublicMeetingsAllowed(int level) const;
    bool IsWorkhoursAllowed(int level) const;
    bool IsMinimumWagesAllowed(int level) const;
    bool IsSafetyRegulationsAllowed(int level) const;
    bool IsHealthCareAllowed(int level) const;
    bool IsUnemploymentSubsidiesAllowed(int level) const;
    bool IsPensionFundsAllowed(int level) const;
    const char* VotingRightsRefusal(int level) const;
    const char* PressRightsRefusal(int level) const;
    const char* PoliticalPartiesRefusal(int level) const;
    const char* TradeUnionsRefusal(int level) const;
    const char* PublicMeetingsRefusal(int level) const;
    const char* WorkhoursRefusal(int level) const;
    const char* MinimumWagesRefusal(int level) const;
    const char* SafetyRegulationsRefusal(int level) const;
    const char* HealthCareRefusal(int level) const;
    const char* UnemploymentSubsidiesRefusal(int level) const;
    const char* PensionFundsRefusal(int level) const;

    // --- Diplomatic and political predicates (world/DiplomacyPredicates.cpp)
    // Each reads shared state only, draws nothing and changes nothing. A
    // valid target is an existing country other than 0, the rebels and this
    // one; the cool-down toward it is over when its diplomatic date is not
    // after today.
    // Months since the last campaign start below 9.
    bool IsElectionCampaign() const;
    // Voting rights and a democracy or a monarchy of either kind.
    bool HoldsElections() const;
    bool CanCallElection() const;
    bool CanAppointRulingParty(const CObjectId& party) const;
    bool CanBanParty(const CObjectId& party) const;
    bool CanUnbanParty(const CObjectId& party) const;
    bool CanDoDiplomaticAction(int action, int target) const;
    bool IsDiplomacyCooldownOver(int target) const;
    virtual bool CanDeclareWar(int target, bool ignoreChecks) const;
    virtual bool CanDeclareColonialWar(int target, bool ignoreChecks) const;
    bool CanInviteToAlliance(int target) const;
    bool CanInviteToAllianceStrict(int target) const;
    bool CanJoinAlliance(const CAlliance* alliance) const;
    bool CanLeaveAlliance(const CAlliance* alliance) const;
    bool IsAllianceLeader(int country) const;
    bool CanAnnexNation(int target) const;
    bool IsNeighbourAtPeace(int target) const;
    bool IsNotAtWarWith(int target) const;
    // At most 1800 days since the war date toward the index (never itself).
    bool IsWithinTruce(int index) const;
    bool CanOfferPeace(int target) const;
    bool CanNegotiatePeace(int acting, int target, const CAlliance* own, const CAlliance* other,
                           const CObjectId& war) const;
    bool IsPeaceBlocked(int acting, int target, const CAlliance* own, const CAlliance* other,
                        const CObjectId& war) const;
    bool IsInGreatWar() const;
    // Any of the country's states is colonial.
    bool HasColonialState() const;
    // The prestige (1..100) a declaration of war on the target costs: 100
    // while a peace treaty binds the two, else the ratio of the two
    // prestiges (each + 100) x 50, halved against a great power or a
    // primitive country.
    float GetWarPrestigeCost(int target) const;
    bool CanReleaseNation() const;
    // Tag indices without a country whose release window is open, that are
    // releasable and one of whose provinces this country owns and it or the
    // rebels control; ascending.
    void ListReleasableNations(CIndexList& out) const;
    // 1..100: how readily the target takes a proposal of this country.
    float GetAcceptanceChance(int target) const;
    // The military score (land, else naval, else the whole) of the country
    // and of every other member of each of its alliances; an alliance is
    // skipped when it is defensive and skipDefensive is set, or when its
    // exception is `excluded` (0 excludes nothing).
    float SumAllianceStrength(int excluded, bool skipDefensive, bool land, bool naval) const;
    float ValueScaledForAI() const;

    // --- Diplomacy commands and war-state operations (world/DiplomacyCommands.cpp)
    // Each builds one message; all but the founding of an alliance and the
    // call to arms go by request to the diplomacy executor {2, 9}, which
    // checks them where the simulation runs.
    // Types 0 and 19 declare war, 1 and 2 found an alliance with the target
    // (nothing when the two already share one), 3 leaves the alliance shared
    // with the target (nothing without one); 5 and 8 ask for access; every
    // other type posts 117 by queued request.
    void PostDiplomaticRequest(int type, int answer, int target, uint8_t defensive, int exception,
                               int extra);
    void PostAcceptMilitaryControl(int target);
    void PostAcceptStopColonising(int target, int extra);
    void PostRefuseStopColonising(int target, int extra);
    void PostAcceptExclusionAct(int target, int extra);
    void PostRefuseExclusionAct(int target, int extra);
    // items[list][slot]: see the diplomatic action message (117).
    void PostTradeOffer(int target, float money, int value2, const int32_t (&items)[6][5]);
    // Answers a received trade offer: its sender, target, items and values
    // copied.
    void PostAcceptTradeOffer(const CZUEvent& offer);
    void PostRefuseTradeOffer(const CZUEvent& offer);
    void PostAskMilitaryAccess(int target);
    void PostAskNavalAccess(int target);
    void PostGrantMilitaryAccess(int target);
    void PostGrantNavalAccess(int target);
    void PostDeclineMilitaryAccess(int target);
    void PostDeclineNavalAccess(int target);
    void PostCancelMilitaryAccess(int target);
    void PostCancelNavalAccess(int target);
    void PostRevokeMilitaryAccess(int target);
    void PostRevokeNavalAccess(int target);
    void PostGuaranteeIndependence(int target);
    void PostReleaseNation(int nation, uint8_t units, uint8_t overlord);
    // Founds a new alliance with this country as its only member (170,
    // broadcast) and invites the partner to it (188, request); nothing with
    // itself as partner.
    void PostCreateAlliance(int partner, uint8_t defensive, int exception);
    void PostDestroyAllianceRequest(const CObjectId& alliance, uint8_t flag);
    void PostAcceptAllianceInvitation(const CObjectId& alliance, int inviter);
    void PostDeclineAllianceInvitation(const CObjectId& alliance, int inviter);
    void PostAcceptJoinRequest(const CObjectId& alliance, int asking);
    void PostDeclineJoinRequest(const CObjectId& alliance, int asking);
    void PostAcceptAnnexation(int offering);
    void PostDeclineAnnexation(int offering);
    // Asks every ally of the alliances that hold this country, and are not
    // defensive while it attacks or excepted for the enemy, to honour them
    // (178, queued broadcast); allies at war with the enemy or in the war
    // already are not asked.
    void PostCallToArms(int enemy, const CObjectId& side, const CObjectId& war);
    // Answers a received call to arms (178) or guarantee call (179).
    void PostHonorAlliance(const CZUEvent& call);
    void PostDishonorAlliance(const CZUEvent& call);
    void PostHonorGuarantee(const CZUEvent& call);
    void PostDishonorGuarantee(const CZUEvent& call);
    void PostDeclareWarRequest(int target, uint8_t colonial);
    // The same request for a country that a message still on its way is to
    // create: it waits behind the messages already queued.
    static void QueueDeclareWarRequest(int attacker, int target, uint8_t colonial);
    // A computer country leaves out the provinces a third country occupies;
    // the separate-peace flags are set to what the war's sides allow.
    void PostPeaceOffer(const SPeaceOfferRecord& offer, const SPeaceOfferPair* pairs, int count);
    void PostAcceptPeace(int offering, const CObjectId& offer);
    void PostDeclinePeace(int offering, const CObjectId& offer);
    // Provinces the occupier controls and the owner owns go back under the
    // owner's control, resp. pass to the occupier; nothing while the owner
    // carries the annexation mark.
    static void ReturnOccupiedProvinces(int occupier, int owner);
    static void TransferOccupiedProvinces(int owner, int occupier);
    // The leaving country makes peace with every member of the opposing side
    // and leaves its own side.
    static void MakeSeparatePeace(CAlliance* leavingSide, int leaving, CAlliance* opposing);
    bool IsSimulationAllowedFor(const CCountry* country) const;
    // Peace between this country and the other side of the war it fights
    // against `other`: peace treaties, occupied provinces returned
    // (returnOccupied) or ceded to their occupiers (cedeOccupied), this
    // country out of the war.
    void LeaveWarAgainst(int other, int returnOccupied, int cedeOccupied);
    // The country of the index joins the alliance or war side of the id
    // unless it is there already; with the flag the relation flags are
    // rebuilt. Windows are refreshed.
    void AddToAlliance(const CObjectId& alliance, int country, bool flag);
    // Going to war with X: access and guarantees between the two end, their
    // first treaty is dropped, a shared alliance is left (asked where the
    // simulation runs), units in X's provinces lose prestige, reliability and
    // elan (those X commands go back), and the record toward X is at war.
    void BreakPeacetimeTies(int x);
    // A war this country fights against the enemy on the side has begun or
    // grown; the player's and the computer's countries call their allies.
    virtual void OnCallToArms(int /*enemy*/, CWar* /*war*/, CAlliance* /*side*/) {}
    // What the fog of war depends on may have changed (a unit moved); the
    // local player's country computes it again.
    virtual void OnVisibilityChanged() {}
    // The country's flag picture changed (a new tag or flag name); the local
    // player's country reloads the top bar's flag.
    virtual void OnFlagChanged() {}

    // --- Commands (world/PoliticsCommands.cpp, world/MilitaryCommands.cpp)
    // 396 to itself, broadcast: a new election campaign.
    void PostCallElection();
    // 395 to itself by request: the election is held where the simulation runs.
    void PostHoldElection();
    // 363 {own index; 1} to the country executor by request.
    void PostDemobilise();
    // The forces' commands. Reorganisations (96, 99, 100 to 104, 239) are
    // broadcast to the country itself; the rest are requests to the host's
    // executors. The caller picks the ids of new divisions and recruitments.
    CObjectId OwnId() const;
    // 96 (army) or 99 (fleet): a new empty unit of the caller's id (take it
    // with NewObjectId) in the province. Outside a simulated day it exists
    // when the call returns; inside one, after the day, as on the others.
    void PostCreateArmy(const CObjectId& unit, int province);
    void PostCreateFleet(const CObjectId& unit, int province);
    // 101: the division leaves its unit (or the reserve) and joins the unit.
    // The division is named by its id, so that it may be one whose creation
    // is still on its way (posted inside a day).
    void PostMoveDivisionToUnit(const CObjectId& unit, const CObjectId& division);
    void PostMoveDivisionToUnitOf(const CUnit& unit, const CDivision& division);
    void PostCreateUnit(const CObjectId& division, int type, int extra, int model, int province, int culture,
                        int quality, int days, float strength, const CObjectId& pop, uint8_t partisan);
    void PostDetachDivision(const CDivision& division);
    // full: all of the division's manpower comes back, else half.
    void PostDisbandDivision(const CDivision& division, uint8_t full);
    // A null leader takes the unit's leader away.
    void PostAssignLeader(const CObjectId& unit, const CObjectId& leader);
    // Only a leader that commands no unit can be dismissed.
    void DismissLeader(const CLeader* leader);
    // 104 {division id; 0}: the division goes back into the country's
    // recruitment list as its best model, to come out at full strength.
    // Every machine takes it out of its unit; the simulating one orders the
    // recruitment (280) at the price of a new one.
    void PostRefitDivision(const CDivision& division);
    void PostReinforceDivision(const CDivision& division);
    void PostSendExpeditionaryForce(const CUnit& unit, int country);
    void PostDisbandUnit(const CUnit& unit);
    // The first unit with each later one.
    void PostMergeRequest(const std::vector<const CUnit*>& units);
    void PostCancelConstruction(const CObjectId& construction);
    void PostBuildUnit(const CObjectId& recruitment, int type, int extra, int location, const CDate& completion,
                       const char* name, int model, int culture, int quality);
    // join null: a new army or fleet is made in the province.
    void PostDeployUnit(const CDevelopment& ready, int province, const CUnit* join);
    void PostDeployUnitAtCapital(const CDevelopment& ready);
    // 427: the handler puts the ready unit or construction at the head of the
    // country's list; it removes nothing. The computer's production knows the
    // command by its effect.
    void PostRemoveReadyUnit(const CObjectId& ready);
    void PostMoveConstructionToFront(const CObjectId& construction) { PostRemoveReadyUnit(construction); }
    void PostScrapReadyUnit(const CObjectId& ready);
    // kind 0: an admiral; any other value: a general.
    void PostNewLeaderRequest(uint8_t kind);
    void PostIncreaseMilitarySize();
    void PostDecreaseMilitarySize();
    void PostMobilise();

    // --- Accessors -------------------------------------------------------
    CObjectIdList& GetBannedPartyList() { return bannedParties; }
    CObjectIdList& GetKnownTechList() { return techApps; }
    CObjectIdList& GetTechListB() { return deactivated; }
    int GetCapitalIndex() const { return capital; }
    // The first culture of the culture set (0 when it is empty).
    int GetPrimaryCulture() const;
    CLedger* GetLedger() const { return ledger; }
    CRelationTable* GetRelationTable() const { return relationTable; }
    // The record of a unit type 0..24, of an extra type 0..15; null outside.
    CUnitTypeRecord* GetDivisionTypeRecord(int type) const;
    CUnitTypeRecord* GetItemTypeRecord(int extra) const;

    // --- The country block of scenarios and saves (session/CountryBlock.cpp)
    // The block's value tree, keys in their fixed order.
    CFieldDescriptor* Write() const;
    // Reads the block after its tag statement up to and including its
    // closing brace: 0 at the brace, -1 when the input ends inside the block,
    // -2 on an error (an unknown key, an illegal province id).
    int Read(CParser& parser);
    using CNamedObject::Read;
    // The sub-blocks (session/CountrySubBlocks.cpp). Readers take the parser
    // after the block's opening brace and answer 0 (-2 for an illegal model).
    CFieldDescriptor* WriteUpgrades() const;
    CFieldDescriptor* WriteModels() const;
    CFieldDescriptor* WriteModelList(int unitType) const;
    CFieldDescriptor* WriteAllowedDivisions() const;
    CFieldDescriptor* WriteAllowedBrigades() const;
    CFieldDescriptor* WriteAllowedBuildings() const;
    CFieldDescriptor* WriteBuildingEfficiencies() const;
    CFieldDescriptor* WriteRebelSpawnRates() const;
    int ReadUpgrades(CParser& parser);
    int ReadAllowedDivisions(CParser& parser);
    int ReadAllowedBrigades(CParser& parser);
    int ReadAllowedBuildings(CParser& parser);
    int ReadRebelSpawnRates(CParser& parser);
    int ReadBuildingEfficiencies(CParser& parser);
    int ReadModels(CParser& parser);
    int ReadResources(CParser& parser);
    int ReadAccountEfficiencies(CParser& parser);
    int ReadPopResearchModifiers(CParser& parser);
    // "db\leaders\leaders.<tag>" into the leader table; a missing file reads
    // nothing.
    void ReadLeadersFile();
    bool HasControlFlag(int index) const {
        return index >= 0 && index < kCountryCount && militaryControlGiven[index];
    }

    // ===== Fields =========================================================
    // Identity and presentation
    std::string tag;                    // country tag
    CPalette* counterPalette = nullptr; // colours of the unit counters
    CCountryAiPrefs* aiPrefs = nullptr; // owned; null without an AI preference factory
    std::string flagSuffix;             // appended to the tag in flag file names
    float factors[3] = {1.0f, 1.0f, 1.0f};
    float coastalShare = 0.0f;
    CSprite* flagSprite = nullptr;     // owned
    CList<CEventChance*> eventChances; // owned records
    CDate lastPeace;
    CRelationTable* relationTable = nullptr;   // owned
    CFlagSpritePair* flagSpritePair = nullptr; // owned
    CCountryIndexList* allies = nullptr;       // owned
    CDate diplomaticDates[kCountryCount];
    CDate warDates[kCountryCount];

    // Standing, politics and reforms
    CDate warDate;
    float badboy = 0.0f;
    CCountryIndexList defeated;
    float prestige = 0.0f;
    float influence = 2.0f;
    bool nationalHolders[kCountryCount] = {};
    bool militaryControlGiven[kCountryCount] = {};
    bool primitive = false;
    bool slaves = false;
    float militaryScore = 0.0f;
    float landScore = 0.0f;
    float navalScore = 0.0f;
    float industryScore = 0.0f;
    CObjectIdList dormantParties;
    CObjectId rulingParty;
    CObjectIdList bannedParties;
    CObjectIdList wokenParties;
    CObjectIdList sleptParties;
    CObjectIdList doubleVotingParties;
    CDate lastCampaignStart{1, 1, 1835};
    CParty* rulingPartyObject = nullptr;
    // The parties of the country that are available today (not owned); the
    // country's day step brings the list up to date before its pops read it
    // (keeping the nodes of the parties still in place).
    CList<CParty*> availableParties;
    int government = 2;
    int executiveDesignation = 1;
    int partySystem = 1;
    int nationalValue = 1;
    bool nationalTrauma = false;
    bool revanchism = false;
    bool separatism = false;
    int votingRights = 0;
    int pressRights = 0;
    int politicalParties = 1;
    int tradeUnions = 0;
    bool publicMeetings = false;
    int maximumWorkhours = 0; // 0..4: set through SetMaximumWorkhours
    int welfare[WELFARE_COUNT] = {};
    CObjectIdList techApps;
    CObjectIdList deactivated;
    CObjectIdList inventions;
    CList<CTechProject*> researchProjects; // owned
    int establishment = 4;
    float researchPoints = 0.0f;
    float literacy = 0.02f;
    float buildingEfficiencies[kBuildingCounterSlots];
    float researchModifiers[RESEARCH_MODIFIER_COUNT];
    int expansionTarget = 0;
    CPrice budgetReserves[7]; // cost records of the automatic economy

    // Economy, modifiers and pools
    CLedger* ledger = nullptr; // owned
    float popSizeByType[kPopTypeSlots] = {};
    float effectiveSizeByType[kPopTypeSlots] = {};
    float popArrayB[kPopTypeSlots] = {};
    float popArrayC[kPopTypeSlots] = {};
    float stateBonds = 0.0f;
    float steamerConvoys = 0.0f;
    float clipperConvoys = 0.0f;
    int buildingLevels[kBuildingCounterSlots] = {};
    int buildingsUnderConstruction[kBuildingCounterSlots] = {};
    float loan = 0.0f;
    float tariff = 0.0f;
    float rich = 0.0f;
    float middle = 0.0f;
    float poor = 0.0f;
    CCultureSet* cultures = nullptr; // owned
    int religion = 1;
    float spending[ACCOUNT_COUNT] = {0.5f, 0.5f, 0.5f, 0.5f};
    float richTax = 0.33f;
    float middleTax = 0.33f;
    float poorTax = 0.33f;
    float landMaintenance = 1.0f;
    float navalMaintenance = 1.0f;
    int revolt = 0;
    float manpower = 0.0f;
    float leadership = 0.0f;
    float manpowerCap = 0.0f;
    float leadershipCap = 0.0f;
    float plurality = 0.0f;
    float warExhaustion = 0.0f;
    int railroadLevel = 0;
    int fortLevel = 1;
    float railroadCostMod = 1.0f;
    float popGrowthMod = 1.0f;
    float workHourEff = 1.0f;
    float bondSaleMod = 1.0f;
    float taxEff = 1.0f;
    float tariffEff = 1.0f;
    float loanInterestRate = 0.2f;
    float loanRepaymentEff = 1.0f;
    float capacityCostMod = 1.0f;
    float factoryCostMod = 1.0f;
    float capitalistBonus = 1.0f;
    float aristocratBonus = 1.0f;
    float minorityEmigration = 0.0f;
    float prestigeMod = 1.0f;
    float researchMod = 1.0f;
    float colonialMigration = 1.0f;
    float colonyCreationPrestigeMod = 1.0f;
    float sameCultureProvPrestigeMod = 1.0f;
    float defenseSpendingPrestigeMod = 1.0f;
    float educationModifier = 1.0f;
    float socialReformCostMod = 1.0f;
    float politicalReformCostMod = 1.0f;
    float diplomaticEfficiency = 1.0f;
    float crimeFightingEff = 1.0f;
    bool socialAnthropology = false;
    bool voteOnIdeology = true;
    float popResearchMod[kPopTypeSlots];
    float richStrata = 1.0f;
    float middleStrata = 1.0f;
    float poorStrata = 1.0f;
    float barrelExploits = 0.0f;
    float infantryExploits = 0.0f;
    bool gasAttack = false;
    bool gasProtection = false;
    bool mayIncCapacity = false;
    bool mayDecCapacity = false;
    float revoltRisk = 0.0f;
    CDate revoltRiskDate;
    float cash = 0.0f;
    float accountEff[ACCOUNT_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f};
    float stock[kGoodsSlots] = {};
    float produced[kGoodsSlots] = {};
    float needed[kGoodsSlots] = {};
    float used[kGoodsSlots] = {};
    // What the world market sold of the country's stock (A) and bought into
    // it (B) today; the world's day step clears both.
    float goodsWorkA[kGoodsSlots] = {};
    float goodsWorkB[kGoodsSlots] = {};
    // The value of today's purchases the tariff applies to (cleared by the
    // world market at the start of every market day).
    float tariffBase = 0.0f;
    CTradeDeal* tradeDeal = nullptr; // owned; its owner is this country

    // Units, technology and territory
    CList<CDevelopment*> developments; // owned
    int mobilization = 0;
    CDate mobilizationDate;
    CCountryUnitList units;        // owned armies and fleets
    CUnitRefList reserveDivisions; // owned divisions outside any unit
    int chosenExtraModels[kExtraTypeSlots] = {};
    // The country's own values of each unit type and extra type: land records
    // for unit types 0..3 and extras 0..10, naval records for the others.
    CUnitTypeRecord* divisionTypeRecords[kDivisionTypeSlots] = {}; // owned
    CUnitTypeRecord* extraTypeRecords[kExtraTypeSlots] = {};       // owned
    bool allowedDivisions[kDivisionTypeSlots] = {};
    bool allowedBrigades[kExtraTypeSlots] = {};
    bool allowedBuildings[59] = {}; // building types 0..58
    float rebelSpawnRates[kIdeologySlots];
    CIndexList modelLists[kDivisionTypeSlots];
    float taToHit = 0.66f;
    float gaToHit = 0.66f;
    float attritionMod = 1.0f;
    bool torpedoAttack = false;
    CClusterList clusters;
    CStateList states; // owned
    CIndexList ownedProvinces;
    CIndexList controlledProvinces;
    CIndexList nationalProvinces;
    bool borderNeighbours[kCountryCount] = {};
    float borderShares[kCountryCount] = {};
    float capitalDistances[kCountryCount];
    int capital = 0;
    bool dead = false;
    // Set by an accepted peace that annexes the country: its provinces stay
    // where they are while the peace is carried out.
    bool annexationMark = false;
    int homePorts = 0;
    int operationalCentre = 0;
    CList<CLeader*> leaders;            // in service; not owned (the leader table owns them)
    LeaderTable* leaderTable = nullptr; // owned
    float baseValues[7] = {};
    int civilWarPartner = 0;
    // Set when a computer-run country's civil war starts; its computer
    // opponent reads and clears it.
    bool civilWarPending = false;
    float minimumColonizationLifeRating = 0.3f;
    unsigned char godMode = 0; // 0 or 1; the console's god-mode switch
    float techCategoryFactor = 0.0f;
    float budgetAverages[11][2] = {};
    SAIEconomyState aiEconomy; // the computer economy's working state and force plan

    // Kept by the country block
    int workingCapital = 0; // the capital in use while the capital is lost
    float consumer = 0.0f;
    float supply = 0.0f;
    float research = 0.0f;
    float production = 0.0f;
    float transports = 0.0f;
    float vp = 0.0f;
    float vpCopy = 0.0f;
    CList<CDatedId>* archivedGameEvents = nullptr; // owned
    CList<CBuilding*> looseFactories;             // owned: "factory" entries of a scenario

    // Kept by the daily steps (not saved)
    bool wasAtWar = false;
    float lastNetWorth = 0.0f;
    bool netWorthRising = false;
    float reformUpkeep = 0.0f;
    int reformTotal = 0;
    // The education and defence points of the pops as the day's walk of
    // them summed them, and the day count of that walk (see
    // DayEducationAndDefenceCost).
    float dayEducationPoints = 0.0f;
    float dayDefencePoints = 0.0f;
    int dayPopPointsDay = -1;
    // The crime fighting cost base the day's budget step booked, and its day
    // count (see DayCrimeFightingCost).
    float dayCrimeFightingCost = 0.0f;
    int dayCrimeFightingCostDay = -1;
    float researchRate = 0.0f;
    float totalPopulation = 0.0f;
    float acceptedPopulation = 0.0f;
    float consciousnessByType[kPopTypeSlots] = {};
    float militancyByType[kPopTypeSlots] = {};
    float averageConsciousness = 0.0f;
    float averageMilitancy = 0.0f;

private:
    // The annexed country's leaders go with it, except those units hold.
    static void RetireLeaders(CCountry& annexed);
    int m_Index;
};

// While a survey of a country lives, the country's construction predicates
// keep the answers that depend on the country alone: whether its capital
// cluster has a port, whether it can pay for a project kind (railroads aside,
// whose price depends on the province), and whether it colonises fewer than
// five areas. For a caller that asks about many provinces in a row and
// changes nothing meanwhile; the answers are taken afresh by the next survey.
// Surveys nest: the innermost one of the country is used.
class CColonySurvey {
public:
    explicit CColonySurvey(const CCountry& country);
    ~CColonySurvey();
    CColonySurvey(const CColonySurvey&) = delete;
    CColonySurvey& operator=(const CColonySurvey&) = delete;

    // The innermost living survey of the country, or null.
    static CColonySurvey* Of(const CCountry& country);

    // Answers not yet known are -1.
    static constexpr int kKinds = 6;
    signed char capitalPort = -1;
    signed char affordable[kKinds][2];
    signed char fewerColonyAreas = -1;

private:
    const CCountry* m_Country;
    CColonySurvey* m_Outer;
};

// A pop of the source type may be converted into the target type (no path
// leads to aristocrats or slaves).
bool IsPopConversionPath(int source, int target);
// An annexation is under way.
bool IsAnnexationUnderWay();
// Queues message 71 to the game id: the windows refresh once the current
// message has been handled.
void RequestRefreshWindows();
// Takes the country out of the game at once (the receiver list, the country
// table) and frees it, with the units still in its list, when the scheduler
// next runs its immediate messages: the country may be inside a walk of the
// receiver list or on the call stack of its own handler.
void RetireCountry(CCountry* country);
// Frees every retired country now (also done by DestroyAllCountries).
void FreeRetiredCountries();
int RetiredCountryCount();

// The country table, written only by world/Country.cpp; read it through
// GetCountryByIndex.
extern CCountry* g_Countries[kCountryCount];
// The table entry of a country index; null when the country does not exist
// or the index is outside 0..296.
inline CCountry* GetCountryByIndex(int index) {
    return IsCountryIndex(index) ? g_Countries[index] : nullptr;
}
// Sets all 297 table entries to null (the countries are not deleted).
void ClearCountryPointers();

// The controller kind of an index (0 outside 0..296) and its setter.
extern int g_ControllerKinds[kCountryCount];
inline int GetControllerKind(int index) {
    return IsCountryIndex(index) ? g_ControllerKinds[index] : CONTROLLER_COMPUTER;
}
void SetControllerKind(int index, int kind);
// The lowest index whose controller kind is the local human, or -1.
int FirstLocalHumanCountry();
// The indices whose controller kind is a human, local or remote, in
// ascending order: how many, and the n-th of them.
int HumanControlledCount();
int HumanControlledIndex(int n);
// Every controller kind becomes 0 (computer), then index 296 becomes 4.
void ResetPlayerAssignments();

// The classes a country can be made as.
enum class CountryClass { Plain, Computer, Player, Tutorial, Rebels };
// The class of the country an index gets: by its controller kind, whether
// this machine runs the simulation and whether the scenario is the tutorial.
CountryClass ChooseCountryClass(int controllerKind, bool simulationAllowed, bool tutorial);
// The subsystems that build the country subclasses register how to make them.
// Until one is registered, the class is made as a plain CCountry.
using CountryFactory = CCountry* (*)(int index);
void RegisterCountryFactory(CountryClass cls, CountryFactory factory);

// The receiver list of the running game: every country sits in it from its
// creation; deleting it deletes every country.
class COwningList;
COwningList& GetCountryReceiverList();
// Ends every country of the game and returns the country table and the
// controller kinds to their start state.
void DestroyAllCountries();

// Appends the names of the listed countries except skip1 and skip2 to the
// text, separated by ", " and the localised "INVAND" before the last one.
// Answers whether the list holds skip1 or skip2.
bool AppendCountryList(std::string& text, const CCountryIndexList& list, int skip1, int skip2);

// One month's move of a relation value toward its target, before the 0.025
// scale: a 24th of the gap while it closes toward a positive target or away
// from a negative one, a hundredth otherwise.
float RelationDriftStep(float current, float target);

// The difficulty option of the options record (0..4; 2 is normal).
int GetDifficultyOption();
// Sets it (kept within 0..4).
void SetDifficultyOption(int difficulty);

// Score weight of one division (type, extra and quality).
float DivisionScoreValue(int type, int extra, int quality);

// Whether the listed units may be merged into one: at least two, all armies
// or all fleets, none in a battle, all in one province, each owned and
// commanded by the country, no army aboard a fleet, no fleet carrying armies,
// and none with a move path still to go.
bool CanMergeUnitList(const CCountry& country, const CUnitList& units);

// CCountry::CanDeployUnitInProvince and CanRaiseUnitInProvince for callers
// that run on one machine only (the player's windows and map, the computer's
// agents): the same answers, with the recruitment's location, and the
// division's home and destination, left as they were. Those are saved, and a
// change that one machine alone makes would part its records from the
// others'.
bool CanDeployKeepingRecords(const CCountry& country, CDevelopment& recruitment, int provinceId);
bool CanRaiseKeepingRecords(const CCountry& country, CDivision& division, int provinceId);

/*
 * Keeps the table of countries and of who controls each, and creates, accounts for, scores and
 * destroys them. The controller kind has to be set before Create, which picks the class of the new
 * country from it. A created country stands in the table for lookup and in the receiver list,
 * which owns it. RetireCountry takes it out of both at once and leaves the deletion to a queued
 * event. The score methods store their results in the country, and GetTotalScore only adds up what
 * they last stored.
 */
#include "world/Country.h"
#include "world/FlagSprite.h"

#include <new>

#include "core/ConfigFile.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/OwningList.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "gfx/Palette.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/UnitModel.h"
#include "platform/Files.h"
#include "world/CountryAiPrefs.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CultureSet.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/PopAccess.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Rankings.h"
#include "world/State.h"
#include "world/Technology.h"
#include "world/TradeDeal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Lookup only: an entry does not own its country, and a slot is null when no country holds the
// index.
CCountry* g_Countries[kCountryCount] = {};
// Kept apart from the countries so that a kind can be set before its country exists. Change it
// through SetControllerKind or ResetPlayerAssignments, because the list of humans is derived from
// it.
int g_ControllerKinds[kCountryCount] = {};

namespace {

// The first country the local player controls, or -1, and the countries any
// human controls: kept with every change of the kinds, since units ask for
// the first on every move, and the computer's plans for the others on every
// step.
int g_FirstLocalHuman = -1;
int g_HumanIndices[kCountryCount] = {};
int g_HumanCount = 0;

// Rebuilds everything from the kinds in rising index order, so the lowest local human becomes the
// first one and the list of humans is sorted.
void FindHumanControllers() {
    g_FirstLocalHuman = -1;
    g_HumanCount = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        const int kind = g_ControllerKinds[i];
        if (kind == CONTROLLER_LOCAL_HUMAN && g_FirstLocalHuman < 0) g_FirstLocalHuman = i;
        if (kind == CONTROLLER_LOCAL_HUMAN || kind == CONTROLLER_REMOTE_HUMAN) g_HumanIndices[g_HumanCount++] = i;
    }
}

// One slot for each country class. An empty slot, or a factory that returns null, makes Create
// fall back to a plain CCountry.
CountryFactory g_Factories[5] = {};

// Today's date of the game clock; the zero date when there is no clock.
CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

// The running scenario's tutorial flag, as the game session tells it.
bool TutorialScenario() {
    const auto& tutorial = Seams().isTutorialScenario;
    // A hook that is not set counts as no tutorial.
    return tutorial && tutorial();
}


int FactoryIndex(CountryClass cls) {
    return static_cast<int>(cls);
}

// The counter palette of a tag: its own "counter_<tag>.bmp" when that file
// exists under gfx\palette, else "counter.bmp".
CPalette* CounterPaletteFor(const std::string& tag) {
    const std::string own = "counter_" + tag + ".bmp";
    if (platform::fileExists("gfx\\palette\\" + own)) return GetPalette(own);
    return GetPalette("counter.bmp");
}

// Weights of the military score by division type.
float TypeWeight(int type) {
    // A type not listed weighs 0, so such a division scores only through its extra.
    switch (type) {
    case 0:
    case 19:
        return 1.0f;
    case 1:
    case 7:
    case 8:
        return 1.5f;
    case 2:
        return 1.25f;
    case 3:
        return 0.2f;
    case 4:
        return 2.0f;
    case 5:
    case 15:
        return 4.0f;
    case 6:
    case 14:
        return 5.0f;
    case 9:
    case 10:
        return 0.35f;
    case 11:
    case 12:
    case 17:
        return 0.25f;
    case 13:
        return 6.0f;
    case 16:
        return 3.0f;
    case 18:
        return 1.1f;
    case 20:
    case 21:
    case 22:
        return 0.1f;
    default:
        return 0.0f;
    }
}

// Added to the type weight before the quality is applied. Extra 0 and unknown extras add nothing.
float ExtraBonus(int extra) {
    switch (extra) {
    case 1:
        return 2.0f;
    case 2:
    case 6:
        return 1.0f;
    case 3:
    case 13:
        return 0.25f;
    case 4:
    case 5:
    case 7:
    case 8:
    case 12:
        return 0.5f;
    case 9:
    case 10:
        return 1.2f;
    case 11:
    case 14:
    case 15:
        return 0.2f;
    default:
        return 0.0f;
    }
}

// A higher quality number means a lower factor; 0 and unknown numbers leave the value whole.
float QualityFactor(int quality) {
    switch (quality) {
    case 1:
        return 0.8f;
    case 2:
        return 0.3f;
    case 3:
        return 0.1f;
    default:
        return 1.0f;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Country table, controller kinds and creation

void ClearCountryPointers() {
    // Empties the lookup table without deleting anything, as the countries belong to the receiver
    // list.
    for (CCountry*& c : g_Countries)
        c = nullptr;
}

// Renews the list of humans with each change. The class of a country already created is not
// touched, because Create reads the kind only when it makes one.
void SetControllerKind(int index, int kind) {
    if (!IsCountryIndex(index)) return;
    g_ControllerKinds[index] = kind;
    FindHumanControllers();
}

int FirstLocalHumanCountry() {
    return g_FirstLocalHuman;
}

int HumanControlledCount() { return g_HumanCount; }

// Valid positions run from 0 to HumanControlledCount() - 1; any other gives -1.
int HumanControlledIndex(int n) { return n >= 0 && n < g_HumanCount ? g_HumanIndices[n] : -1; }

void ResetPlayerAssignments() {
    for (int& k : g_ControllerKinds)
        k = CONTROLLER_COMPUTER;
    g_ControllerKinds[kCountryRebels] = CONTROLLER_REBELS;
    FindHumanControllers();
}

// The simulation flag matters only for computer countries and the tutorial flag only for the local
// human. A remote human gets the plain class, whatever the flags.
CountryClass ChooseCountryClass(int controllerKind, bool simulationAllowed, bool tutorial) {
    switch (controllerKind) {
    case CONTROLLER_COMPUTER:
        return simulationAllowed ? CountryClass::Computer : CountryClass::Plain;
    case CONTROLLER_LOCAL_HUMAN:
        return tutorial ? CountryClass::Tutorial : CountryClass::Player;
    case CONTROLLER_REBELS:
        return CountryClass::Rebels;
    default:
        return CountryClass::Plain;
    }
}

// Replaces the factory registered before it. Countries that already exist keep their class.
void RegisterCountryFactory(CountryClass cls, CountryFactory factory) {
    g_Factories[FactoryIndex(cls)] = factory;
}

COwningList& GetCountryReceiverList() {
    static COwningList list;
    return list;
}

namespace {

// Countries out of the table and the receiver list but not yet deleted. They belong to this vector
// until FreeRetiredCountries runs.
std::vector<CCountry*> g_Retired;

// Run from the scheduler: frees the countries that left the game.
class CFreeRetiredCountriesEvent : public CPayloadEvent {
public:
    CFreeRetiredCountriesEvent() : CPayloadEvent(158, kNullId, kEventHeaderSize) { SetExecuteFlag(true); }
    int Route() override {
        // Frees every waiting country at once, so when several were retired the later events find
        // the vector empty and do nothing.
        FreeRetiredCountries();
        return kEventTaken;
    }
};

// Must run before the country is deleted, because the destructor only empties its list of units.
// Own armies go before the fleets, since a fleet takes the armies still aboard with it.
void DeleteRemainingUnits(CCountry& country) {
    std::vector<CUnit*> fleets;
    std::vector<CUnit*> armies;
    for (CUnit* u : country.units) (u->IsNavy() ? fleets : armies).push_back(u);
    country.units.RemoveAll();
    for (CUnit* u : armies) delete u;
    for (CUnit* u : fleets) {
        // Armies of other countries aboard go with the fleet; they leave
        // their owners' lists first.
        for (CUnit* carried : u->AsNavy()->cargo)
            if (carried->owner && carried->owner != &country) carried->owner->units.Remove(carried);
        delete u;
    }
}

} // namespace

// Takes the country out of play now but puts off the deletion, so pointers still held by the
// running code stay valid until the event is carried out.
void RetireCountry(CCountry* country) {
    if (!country) return;
    GetCountryReceiverList().Remove(country);
    const int index = country->GetIndex();
    // The slot may already hold a newer country of the same index, which must stay.
    if (IsCountryIndex(index) && g_Countries[index] == country) g_Countries[index] = nullptr;
    // Retiring a country twice must not enter it twice, or it would be deleted twice.
    if (std::find(g_Retired.begin(), g_Retired.end(), country) != g_Retired.end()) return;
    g_Retired.push_back(country);
    QueueEvent(new CFreeRetiredCountriesEvent());
}

int RetiredCountryCount() { return static_cast<int>(g_Retired.size()); }

void FreeRetiredCountries() {
    // The vector is moved aside first. A country retired during the deletions then lands in a
    // fresh vector instead of upsetting the loop below.
    std::vector<CCountry*> retired;
    retired.swap(g_Retired);
    for (CCountry* c : retired) {
        DeleteRemainingUnits(*c);
        delete c;
    }
}

void DestroyAllCountries() {
    // Retired countries have left the receiver list, so the loop below would not reach them.
    FreeRetiredCountries();
    COwningList& list = GetCountryReceiverList();
    // Deleting a country takes it out of the list and the table.
    while (CListPosition<CNamedObject*> first = list.First())
        list.Delete(first->value);
    ClearCountryPointers();
}

// Returns null only for an index outside the table. The controller kind of that index must already
// be set, since it decides the class.
CCountry* CCountry::Create(int index) {
    if (!IsCountryIndex(index)) return nullptr;
    const CountryClass cls =
        ChooseCountryClass(GetControllerKind(index), HookSimulationAllowed(), TutorialScenario());
    CCountry* country = nullptr;
    if (CountryFactory make = g_Factories[FactoryIndex(cls)]) country = make(index);
    if (!country) country = new CCountry(index);

    // An older country of that index leaves the table; the game's receiver
    // list still owns it.
    SetCountryIdLookup([](int i) -> CIdRef* { return GetCountryByIndex(i); });
    g_Countries[index] = country;
    country->SetId(CObjectId(kIdTypeCountry, index));
    GetCountryReceiverList().AddHead(country);
    SetFlagSprite(*country);
    return country;
}

// ---------------------------------------------------------------------------
// Construction and destruction

CCountry::CCountry(int index) : m_Index(IsCountryIndex(index) ? index : kCountryNone) {
    // An index outside the table is held as kCountryNone. The constructor does not enter the
    // country in the table; Create and MoveToIndex do that.
    tag = GetCountryTagById(m_Index);
    counterPalette = CounterPaletteFor(tag);
    SetName(GetCountryNameById(m_Index).c_str());
    lastPeace = Today();
    ledger = new CLedger();
    relationTable = new CRelationTable(this);
    cultures = new CCultureSet();
    leaderTable = new LeaderTable();
    tradeDeal = new CTradeDeal();
    tradeDeal->owner = this;
    aiPrefs = CreateAiPrefs();
    archivedGameEvents = new CList<CDatedId>();
    // Stays null when the allocation fails, so whoever uses the pair must test it.
    flagSpritePair = new (std::nothrow) CFlagSpritePair();
    for (int t = 0; t < kDivisionTypeSlots; ++t) {
        // The cast gives both branches a common pointer type. The country owns the records and
        // frees them in its destructor.
        CUnitTypeRecord* record = IsLandUnitType(t)
                                      ? static_cast<CUnitTypeRecord*>(new LandDivision())
                                      : new NavalDivision();
        record->type = t;
        divisionTypeRecords[t] = record;
    }
    // Extra 0 (none) counts with the land extras.
    for (int e = 0; e < kExtraTypeSlots; ++e) {
        extraTypeRecords[e] =
            e <= 10 ? static_cast<CUnitTypeRecord*>(new LandDivision()) : new NavalDivision();
    }
    // The rates are copied here, so the economy values must be loaded before the first country is
    // created, and a later change to them does not reach countries that already exist.
    taxEff = Economy().taxEff;
    tariffEff = Economy().tariffEff;

    for (float& f : researchModifiers)
        f = 1.0f;
    for (float& f : popResearchMod)
        f = 1.0f;
    for (float& f : rebelSpawnRates)
        f = 1.0f;
    for (float& f : capitalDistances)
        f = 9999.0f;
    // Each country holds its own copy of the world's factors, so a change to one country's value
    // leaves the others alone.
    for (int t = 0; t < kBuildingCounterSlots; ++t)
        buildingEfficiencies[t] = FactoryEfficiency[t];

    // Types a new country may raise at once. Type 3 is narrowed further by IsUnitTypeAllowed,
    // which grants it to primitive countries only.
    for (int t : {3, 19, 20, 24})
        allowedDivisions[t] = true;
    for (int t : {0, 3, 4, 5, 7})
        allowedBrigades[t] = true;
    for (int t = 0; t <= 18; ++t)
        allowedBuildings[t] = true;
    for (int t : {22, 38, 39})
        allowedBuildings[t] = true;
    for (CIndexList& models : modelLists)
        models.AddTail(0);
}

// Frees what the country owns. The list of units is only emptied, as FreeRetiredCountries deletes
// the units beforehand.
CCountry::~CCountry() {
    delete flagSpritePair;
    flagSpritePair = nullptr;
    dormantParties.RemoveAll();
    researchProjects.DeleteOwnedList();
    states.DeleteOwnedList();
    // Reserve divisions stand in no unit, so the country itself must free them.
    for (CDivision* d : reserveDivisions) delete d;
    reserveDivisions.RemoveAll();
    // Clears the slot only when it still holds this country, because a newer one may have taken
    // the index.
    if (IsCountryIndex(m_Index) && g_Countries[m_Index] == this) g_Countries[m_Index] = nullptr;

    // Leaders of the pool that the leader table does not hold belong to the
    // country alone.
    for (CLeader* l : leaders)
        if (!leaderTable || !leaderTable->Contains(l)) delete l;
    // Empties the pool before the leader table deletes its leaders, so that the pool never points
    // at freed ones.
    leaders.RemoveAll();
    delete leaderTable; // deletes the leaders it holds
    leaderTable = nullptr;
    delete aiPrefs;
    aiPrefs = nullptr;
    delete archivedGameEvents;
    archivedGameEvents = nullptr;
    looseFactories.DeleteOwnedList();
    delete relationTable;
    relationTable = nullptr;
    delete cultures;
    cultures = nullptr;
    delete allies;
    allies = nullptr;
    delete ledger;
    ledger = nullptr;
    delete tradeDeal;
    tradeDeal = nullptr;

    for (CUnitTypeRecord*& r : divisionTypeRecords) {
        delete r;
        r = nullptr;
    }
    for (CUnitTypeRecord*& r : extraTypeRecords) {
        delete r;
        r = nullptr;
    }
    developments.DeleteOwnedList();
    units.RemoveAll();
    leaders.RemoveAll();
    eventChances.DeleteOwnedList();

    // A country deleted by itself (annexation) leaves the game's receiver list.
    GetCountryReceiverList().Remove(this);
}

// ---------------------------------------------------------------------------
// Tags, names and pictures

void CCountry::SetTagAndCounter(const char* newTag) {
    tag.assign(newTag ? newTag : "");
    if (tag.size() > 255) tag.resize(255);
    // Comes after the cut to 255 characters, since the name of the palette file is built from the
    // tag.
    counterPalette = CounterPaletteFor(tag);
}

// Refuses an index that is taken, which includes the one the country itself already holds. The
// controller kind belongs to the index and does not move with the country.
bool CCountry::MoveToIndex(int index) {
    if (!IsCountryIndex(index) || g_Countries[index]) return false;
    if (IsCountryIndex(m_Index) && g_Countries[m_Index] == this) g_Countries[m_Index] = nullptr;
    m_Index = index;
    g_Countries[index] = this;
    SetId(CObjectId(kIdTypeCountry, index));
    // Done last, when the country already answers with its new index.
    if (relationTable) relationTable->SetOwner(this);
    return true;
}

void CCountry::SetFlagSuffix(const char* suffix) {
    flagSuffix.assign(suffix ? suffix : "");
    if (flagSuffix.size() > 255) flagSuffix.resize(255);
}

CUnitTypeRecord* CCountry::GetDivisionTypeRecord(int type) const {
    return type >= 0 && type < kDivisionTypeSlots ? divisionTypeRecords[type] : nullptr;
}

CUnitTypeRecord* CCountry::GetItemTypeRecord(int extra) const {
    return extra >= 0 && extra < kExtraTypeSlots ? extraTypeRecords[extra] : nullptr;
}

int CCountry::GetPrimaryCulture() const {
    return cultures ? cultures->GetPrimary() : 0;
}

int CCountry::GetUnitSpriteSet() const {
    return GetCountryTagRecord(m_Index).graphicsSet;
}

// ---------------------------------------------------------------------------
// Accounts

void CCountry::AddMoney(float amount, int) {
    // The second argument is not read. Nothing stops cash from falling below zero.
    cash += amount;
}

void CCountry::AddIncome(int kind, float amount) {
    // Export income is written in the ledger but does not change cash here.
    if (kind != INCOME_EXPORT) AddMoney(amount, 1);
    if (ledger) ledger->AddIncome(kind, amount);
}

// The amount is given as a positive number: 50 is booked as 50 and lowers cash by 50.
void CCountry::AddExpense(int kind, float amount) {
    if (ledger) ledger->AddExpense(kind, amount);
    AddMoney(-amount, 1);
}

float CCountry::GetStock(int good) const {
    if (good < 0 || good >= kGoodsSlots) return 0.0f;
    return stock[good];
}

void CCountry::AddPrestigeModified(float amount, bool colonyCreation, bool sameCultureProvince,
                                   bool defenseSpending) {
    // Only gains are scaled; a loss goes through in full. Besides prestigeMod at most one further
    // factor applies, the first whose flag is set. A gain of 10 with prestigeMod 1.2 and a colony
    // factor of 1.5 becomes 18, while a loss of 10 stays 10.
    if (amount > 0.0f) {
        amount *= prestigeMod;
        if (colonyCreation)
            amount *= colonyCreationPrestigeMod;
        else if (sameCultureProvince)
            amount *= sameCultureProvPrestigeMod;
        else if (defenseSpending)
            amount *= defenseSpendingPrestigeMod;
    }
    prestige += amount;
}

void CCountry::ResetFactors() {
    for (float& f : factors)
        f = 1.0f;
}

float CCountry::SoldierPopManpower(float popSize) const {
    // Defence spending moves the result between a quarter and the whole: a pop of size 2 yields 50
    // at spending 0, 125 at 0.5 and 200 at 1. The pool caps and the conversion test for soldiers
    // both rely on this one formula.
    return (spending[ACCOUNT_DEFENSE] * 0.75f + 0.25f) * popSize * 100.0f;
}

void CCountry::AddManpower(float amount) {
    manpower += amount;
    // The cap comes before the floor. UpdatePoolCaps can leave a cap below zero, and in this order
    // the pool then ends at 0 instead of going negative.
    if (manpower > manpowerCap) manpower = manpowerCap;
    if (manpower < 0.0f) manpower = 0.0f;
}

void CCountry::AddLeadership(float amount) {
    leadership += amount;
}

void CCountry::UpdatePoolCaps() {
    // The manpower held by the divisions of every unit, by the reserve
    // divisions and by the recruits under way, land and naval apart.
    float land = 0.0f, naval = 0.0f;
    const auto hold = [&land, &naval](const CDivision* d) {
        if (d) (d->IsLand() ? land : naval) += d->ManpowerValue();
    };
    for (const CUnit* unit : units)
        for (const CDivision* d : unit->divisions) hold(d);
    for (const CDivision* d : reserveDivisions) hold(d);
    for (const CDevelopment* dev : developments)
        (dev->IsLandUnit() ? land : naval) += dev->cost.manpower;
    UpdatePoolCaps(land, naval);
}

void CCountry::UpdatePoolCaps(float landManpowerHeld, float navalManpowerHeld) {
    // Manpower already serving is taken off what the soldiers provide: 500 with 120 held on land
    // and 30 at sea leaves a cap of 350. The pool itself is not cut here but at the next
    // AddManpower.
    manpowerCap = SoldierPopManpower(popSizeByType[kPopSoldiers]);
    leadershipCap = SoldierPopManpower(popSizeByType[kPopOfficers]);
    manpowerCap -= landManpowerHeld + navalManpowerHeld;
    // Keeps room for the cost of one leader, so a country with few or no officers can still reach
    // it.
    if (leadershipCap < Economy().leader) leadershipCap = Economy().leader;
}

void CCountry::PayTreatyTribute() {
    for (CTreaty* treaty : WorldTreaties()) {
        // The second country of a war-indemnities treaty pays the first.
        if (!treaty || treaty->kind != TREATY_WAR_INDEMNITIES || treaty->secondCountry != m_Index)
            continue;
        // Nothing is paid to a country that no longer exists.
        CCountry* receiver = GetCountryByIndex(treaty->firstCountry);
        // A country cannot pay itself, and a treaty whose first party is gone is passed over
        // without a charge.
        if (!receiver || receiver == this) continue;
        // Fifteen times the income of the day before: an income of 4 costs 60. Each matching
        // treaty is charged on its own, and cash is not checked first.
        const float amount = 15.0f * (ledger ? ledger->previousDayIncomeTotal : 0.0f);
        receiver->AddMoney(amount, 1);
        if (receiver->ledger) receiver->ledger->AddIncome(INCOME_DIPLOMACY, amount);
        if (ledger) ledger->AddExpense(EXPENSE_DIPLOMACY, amount);
        AddMoney(-amount, 1);
    }
}

// ---------------------------------------------------------------------------
// Scores

float DivisionScoreValue(int type, int extra, int quality) {
    // The extra is added before the quality scales the sum: type 1 with extra 3 at quality 1 gives
    // (1.5 + 0.25) * 0.8 = 1.4.
    return (TypeWeight(type) + ExtraBonus(extra)) * QualityFactor(quality);
}

float CCountry::ComputeMilitaryScore(const DivisionScoreInput* divisions, int count) {
    // Both parts start at 0.1, so a country without divisions or reserves scores 0.2 in all. A
    // null array is treated as an empty one.
    landScore = 0.1f;
    navalScore = 0.1f;
    for (int i = 0; divisions && i < count; ++i) {
        const DivisionScoreInput& d = divisions[i];
        const float v = DivisionScoreValue(d.type, d.extra, d.quality);
        if (d.land)
            landScore += v;
        else
            navalScore += v;
    }
    // Each mobilised reserve adds 0.9 to the land part, so 10 of them add 9.
    if (mobilization > 0) landScore += static_cast<float>(mobilization) * 0.9f;
    militaryScore = navalScore + landScore;
    return militaryScore;
}

// Gathers the divisions and hands them to the other overload, which holds the whole formula and
// stores the results.
float CCountry::ComputeMilitaryScore() {
    // The divisions of the armies and fleets; reserve divisions do not count.
    std::vector<DivisionScoreInput> divisions;
    for (const CUnit* unit : units)
        for (const CDivision* d : unit->divisions)
            if (d) divisions.push_back({d->type, d->extra, d->quality, d->IsLand()});
    return ComputeMilitaryScore(divisions.data(), static_cast<int>(divisions.size()));
}

float CCountry::ComputeIndustryScore(bool skipDebt) {
    // Factories: the workers of every unfrozen factory (each at least 0.3,
    // clerks twice), by its state's average infrastructure.
    float factoryPart = 0.0f;
    for (CState* state : states) {
        // Called before the state's infrastructure is read for its factories below.
        state->UpdateAverage();
        for (CBuilding* b : state->factories) {
            if (b->type < kBuildingFirstFactory || b->type >= kBuildingFirstCorruption || b->frozen)
                continue;
            float w = 0.0f;
            for (CPop* pop : b->workers) {
                const float size = std::max(PopSizeOf(pop), 0.3f);
                w += PopTypeOf(pop) == kPopClerks ? 2.0f * size : size;
            }
            // Workers of size 2 and clerks of size 1 weigh 2 + 2 = 4; at an infrastructure of 0.4
            // the factory adds 25 * 4 * 0.5 = 50. The added 0.1 keeps a factory counting where
            // there is no infrastructure.
            factoryPart += 25.0f * w * (state->infrastructure + 0.1f);
        }
    }
    // Resource buildings: their workers' sizes, halved off the capital's
    // continent; mines and oil count ten times the rest.
    float resourcePart = 0.0f;
    const CProvince* capitalProvince = FindProvince(capital);
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding) continue;
        float workers = 0.0f;
        for (CPop* pop : p->resourceBuilding->workers) workers += PopSizeOf(pop);
        if (capitalProvince && p->continent != capitalProvince->continent) workers *= 0.5f;
        const int t = p->resourceBuilding->type;
        const float g = (t >= 12 && t <= 14) || t == 19 ? 2.5f : 0.25f;
        // A mine on another continent with workers of size 8 counts 4 of them; at an
        // infrastructure factor of 0.45 it adds 2.5 * 0.5 * 4 = 5.
        resourcePart += g * (p->GetInfrastructureFactor() + 0.05f) * workers;
    }
    return ComputeIndustryScoreFrom(factoryPart, resourcePart, skipDebt);
}

float CCountry::ComputeIndustryScoreFrom(float factoryPart, float resourcePart, bool skipDebt) {
    // Literacy scales the production parts but not the half point per owned province: parts of 100
    // at literacy 0.6 with 20 provinces give 60 + 10 = 70.
    float score = (resourcePart + factoryPart) * literacy +
                  static_cast<float>(ownedProvinces.GetCount()) * 0.5f;
    if (!skipDebt) {
        const float yearlyIncome = ledger ? ledger->previousDayIncomeTotal * 360.0f : 0.0f;
        // Takes off ten points for a loan as large as a year's income of 360 days, so 500 owed on
        // 1000 costs 5. The floor of 100 avoids a division by zero and limits the penalty of a
        // country with hardly any income.
        score -= loan / std::max(yearlyIncome, 100.0f) * 10.0f;
    }
    // Halved after the debt is taken off, so the penalty is halved as well.
    if (primitive) score *= 0.5f;
    industryScore = score;
    return score;
}

float CCountry::GetTotalScore() const {
    // Reads the stored scores, so the Compute methods must have run first. Scores of 70 and 30
    // with a prestige of 40 give 120, or 108 for a primitive country; negative prestige takes
    // nothing off.
    float total = industryScore + militaryScore;
    if (prestige > 0.0f) total += prestige * (primitive ? 0.2f : 0.5f);
    return total;
}

int CCountry::GetTotalRank() const {
    return GetRankPosition(RANKING_TOTAL, m_Index);
}
int CCountry::GetMilitaryRank() const {
    return GetRankPosition(RANKING_MILITARY, m_Index);
}
int CCountry::GetIndustryRank() const {
    return GetRankPosition(RANKING_INDUSTRY, m_Index);
}
int CCountry::GetPrestigeRank() const {
    return GetRankPosition(RANKING_PRESTIGE, m_Index);
}

bool CCountry::IsGreatPower() const {
    return GetTotalRank() < 8;
}

float CCountry::GetConvoyCoverage(int convoyNeed) const {
    // No need counts as full coverage, which also keeps the division below from a zero.
    if (convoyNeed < 1) return 1.0f;
    const float coverage = (clipperConvoys + steamerConvoys) / static_cast<float>(convoyNeed);
    return coverage > 1.0f ? 1.0f : coverage;
}

// Each province of a cluster away from the capital asks for one convoy, provided the cluster's
// port has a harbour. Two such clusters of 6 and 3 provinces need 9.
int CCountry::CountConvoyNeed() const {
    const CProvinceCluster* capitalCluster = GetCapitalCluster();
    int need = 0;
    for (const CProvinceCluster* c : clusters) {
        if (c == capitalCluster || c->portProvinceId == 0) continue;
        const CProvince* port = FindProvince(c->portProvinceId);
        if (port && port->harbour) need += c->provinces.GetCount();
    }
    return need;
}

int CCountry::CountFactories() const {
    int n = 0;
    // Adds up levels from building type 20 on, so a single factory of level 3 counts as three.
    for (int t = 20; t < kBuildingCounterSlots; ++t)
        n += buildingLevels[t];
    return n;
}

// ---------------------------------------------------------------------------
// Controller

bool CCountry::IsLocalHuman() const {
    return GetControllerKind(m_Index) == CONTROLLER_LOCAL_HUMAN;
}

int CCountry::GetDifficultyModifier() const {
    const int kind = GetControllerKind(m_Index);
    // Turns the options 0 to 4 into -2 to +2 for human players, with the middle setting neutral.
    // Computer countries and rebels always get 0.
    if (kind == CONTROLLER_LOCAL_HUMAN || kind == CONTROLLER_REMOTE_HUMAN)
        return GetDifficultyOption() - 2;
    return 0;
}

// The options record's difficulty; without a record (tools, tests) the value
// last set here. In a game with other players every machine reads the
// host's value, which the options message brings.
namespace {
int g_Difficulty = 2;
}

int GetDifficultyOption() {
    const CConfigFile* config = GetConfigFile();
    return config ? config->Record().difficulty : g_Difficulty;
}

void SetDifficultyOption(int difficulty) {
    // Held between 0 and 4. The fallback is written even when a record exists, so both give the
    // same value after this call.
    g_Difficulty = difficulty < 0 ? 0 : (difficulty > 4 ? 4 : difficulty);
    if (CConfigFile* config = GetConfigFile()) config->Record().difficulty = g_Difficulty;
}

float CCountry::GetPartyEconomicFactor() const {
    // No ruling party gives 1, the same as any policy not listed below.
    if (!rulingPartyObject) return 1.0f;
    switch (rulingPartyObject->economicPolicy) {
    case kPolicyLaissezFaire: return 0.5f;
    case kPolicyInterventionism: return 0.8f;
    case kPolicyStateCapitalism: return 0.9f;
    default: return 1.0f;
    }
}

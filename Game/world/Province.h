// A land or water province of the fixed world map. All provinces live in one
// array of 2868 slots indexed by id: ids 1..2863 are the provinces, slot 0
// stands for "no province" and slots 2864..2867 are four extra objects of the
// map (the border pseudo-provinces of the renderer).
//
// The province holds its owner and controller, terrain, resource goods,
// forts, railroad, harbour, pops, units, battles, constructions, a pending
// project, a colonial claim and its adjacency records. What the other parts
// of the world model do with a province (sieges, pop dynamics, migration,
// projects, valuations) reaches it through the hooks of
// world/ProvinceHooks.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "world/PopList.h"

class CBuilding;
class CCombat;
class CConstruction;
class CCountry;
class CFieldDescriptor;
class CFont;
struct GfxRect;
class CParser;
class CHarbourSprite;
class CMapSprite;
class CPop;
class CAIAgent;
class CAIFront;
class CProvinceCluster;
class CProvinceProject;
class CProvinceSprite;
class CState;
class CUnit;
class CUnitList;
class CZUEvent;

constexpr int kProvinceSlots = 2868;     // slots 0..2867
constexpr int kProvinceLastId = 2863;    // ids 1..2863 are provinces
constexpr int kProvinceTableSlots = 2864; // slots 0..2863 come from the data file
constexpr int kFirstMapObjectSlot = 2864; // 2864..2867: extra map objects
constexpr int kNavalIndexSlots = 2000;   // naval indices 0..1999

// The map: x 0..29951 (wrapping east-west), y 0..11519.
constexpr int kMapWidth = 29952;
constexpr int kMapHeight = 11520;

// Changes whenever any province's topology is written (set, copied or
// reset), so that what is worked out from the map's land and water can tell
// that it may be old without comparing every province.
unsigned TopologyVersion();
void ChangeTopologyVersion();

// Changes whenever any province's port sea zone is written (set, copied or
// reset), so that what is worked out from the ports can tell that it may be
// old without comparing every province.
unsigned PortSeaZoneVersion();
void ChangePortSeaZoneVersion();

// A province number that reads as the plain number while every write (set,
// copied or made) counts in its version.
template <void (*ChangeVersion)()> class CCountedNumber {
public:
    CCountedNumber() { ChangeVersion(); }
    explicit CCountedNumber(int value) : m_Value(value) { ChangeVersion(); }
    CCountedNumber(const CCountedNumber& other) : m_Value(other.m_Value) { ChangeVersion(); }
    CCountedNumber& operator=(int value) {
        m_Value = value;
        ChangeVersion();
        return *this;
    }
    CCountedNumber& operator=(const CCountedNumber& other) { return *this = other.m_Value; }
    operator int() const { return m_Value; }

private:
    int m_Value = 0;
};

// A province's topology (0..7: Terrain.h), counted in TopologyVersion().
using CProvinceTopology = CCountedNumber<&ChangeTopologyVersion>;
// The sea zone a port opens on (0: not a port), counted in
// PortSeaZoneVersion().
using CPortSeaZone = CCountedNumber<&ChangePortSeaZoneVersion>;

// One adjacency record (12 bytes in the map's adjacency table).
struct SAdjacency {
    int32_t neighbour = 0; // province id
    int32_t kind = 0;      // 1 = crossing (a strait crossed over a sea province)
    int32_t crossed = 0;   // the sea province crossed, 0 = none
};
constexpr int kAdjacencyCrossing = 1;

struct SMapPoint {
    int x = 0;
    int y = 0;
};

struct SMapBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Colonial claims.
enum ProvinceClaim : int {
    kClaimNone = 0,
    kClaimCoalingStation = 1,
    kClaimMission = 2,
    kClaimFort = 3,
    kClaimTradePost = 4,
};

class CProvince : public CDrawable, public CTypedIdentified {
public:
    static constexpr int kMaxProvinceSprites = 4;
    static constexpr int kDefaultLifeSustainability = 35;
    static constexpr int kDefaultShade = 15;
    static constexpr int kNoMigrationType = 10;

    CProvince();
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    // --- Main interface ----------------------------------------------------
    // The province's message handler (world/ProvinceMessages.cpp).
    int HandleEvent(CZUEvent* message) override { return HandleMessage(message); }
    int HandleMessage(CZUEvent* message);
    // The localised province name.
    const char* GetName() const override { return CNamedObject::GetName(); }
    // The second drawing pass of the map (the province's overlay).
    int Draw(int pass) override { return DrawOverlay(pass); }
    // --- Map icons (world/ProvinceIcons.cpp) ----------------------------------
    // The map's icon pass: canal overlays, railroads, factory and marked
    // province icons, claims, corruption, harbour, fort, capital, goods,
    // project and constructions, for a province on screen.
    int DrawMapIcons(int pass, const GfxRect& clip);
    // The map's overlay pass: ships in port, units and the siege icon.
    int DrawOverlay(int pass);
    // Drops everything a game adds: battles, constructions, units, owner and
    // controller, harbour, pops, project, resource building and state.
    virtual void ClearDynamic();

    // Back to the defaults before the data file is read again.
    void ResetFields();

    // --- Accessors ----------------------------------------------------------
    int GetNumber() const { return number; }
    int GetLandFortLevel() const { return landFort; }
    int GetCoastalFortLevel() const { return coastalFort; }
    // Truncate and keep within 0..99.
    void SetLandFortLevel(float level);
    void SetCoastalFortLevel(float level);
    // Keep within 0..31.
    void SetShade(int shade);
    void AddShade(int delta);
    int GetShade() const { return mapShade; }
    // The visible byte; a visible province keeps only bits 0..4 of its map
    // colour, a hidden one gets bit 5 set.
    void SetVisible(bool visible);
    void SetMapColour(int colour);
    int GetMapColour() const { return mapColour; }
    bool IsVisible() const { return visible != 0; }
    bool HasUnits() const;
    bool HasBattle() const { return battles != nullptr && !battles->IsEmpty(); }
    // Sum of the pop sizes.
    float TotalPopSize() const;
    const char* GetTopologyText() const { return ""; }
    bool IsWater() const { return topology >= 5 && topology <= 7; }
    bool IsLand() const { return topology >= 0 && topology <= 4; }
    int GetPopCount() const { return pops.GetCount(); }

    // --- Data file, adjacency and crossings (world/ProvinceFile.cpp) -------
    // Reads the next row of the province table into this slot. False when
    // the table has no further row; a row reported as faulty (an id that does
    // not match the slot) leaves the slot empty.
    bool ParseCsvRow(int slot);
    // Stores the record at the index of the adjacency array (set up by
    // SetAdjacencyCount) and updates the coast and crossing flags.
    void SetAdjacency(int index, const SAdjacency& record);
    // A fresh array of n empty records (the old one is freed).
    void SetAdjacencyCount(int n);
    // Appends a record after the existing ones; counts an added crossing.
    void AddAdjacency(const SAdjacency& record);
    int GetAdjacencyCount() const { return adjacencyCount; }
    const SAdjacency& GetAdjacency(int index) const { return adjacency[index]; }
    const SAdjacency* GetAdjacencyArray() const { return adjacency; }
    bool IsNeighbour(int id) const;
    bool HasCrossingTo(int id) const;
    // Records before the first whose neighbour is a river province.
    int GetCountedNeighbours() const { return countedNeighbours; }
    void SetCountedNeighbours(int n) { countedNeighbours = n; }

    // --- Ownership, control, sieges and blockades (world/ProvinceOwnership.cpp)
    // Owner and controller keeping the countries' owned and controlled lists.
    void SetOwner(CCountry* country);
    void SetController(CCountry* country);
    // A change of control: occupation reset, control date, the lists,
    // blockade, war reach and clusters.
    void SetControllerAndUpdate(CCountry* country);
    // Gives the province to a country: owner (and control where the owner
    // held it), nationalism date, state and factories, and its pops.
    void TransferTo(CCountry* country);
    void CreateResourceBuilding();
    // Who takes control when the country's forces take the province.
    CCountry* ChooseNewController(CCountry* country) const;
    void LiftSiege();
    float AddOccupation(float amount, CCountry* besieger);
    // The daily siege step. Only a land province with a unit list or an
    // occupation has anything to do, and most have neither: the test stays
    // with the caller.
    void SiegeStep() {
        if (!IsWater() && (units || occupied > 0.0f)) SiegeStepOnLand();
    }
    void DetectBlockade();
    void UpdateWarReach(CCountry* country);
    int CountWarRegion(CCountry* country);
    bool HasWarContactWith(CCountry* country) const;
    void AddUnit(CUnit* unit);
    int RemoveUnit(CUnit* unit);
    float NationalismFactor() const;
    // Claimant country index; the flag follows it, and the province joins
    // or leaves ClaimedProvinceIds.
    void SetClaimant(int countryIndex);

    // --- Projects and colonial claims (world/ProvinceProjects.cpp) ---------
    // A harbour that may be used.
    bool HasUsablePort() const;
    // Message 106: a project of a kind 0..5 for a country, at once or as the
    // pending project paid for now; on land without owner the country becomes
    // the claimant. A kind or country out of range changes nothing.
    void StartColonialProject(int kind, int countryIndex, bool immediate);
    // Message 293 (a province with a controller): a railroad level at once,
    // or a railroad project paid by the controller unless free.
    void StartRailroadProject(bool immediate, bool free);
    // Message 294 (a province with a controller and a harbour): a naval base
    // level at once, or a naval base project paid by the controller.
    void StartNavalBaseProject(bool immediate);
    // The day step of a pending project: applied and deleted once due for the
    // controller (or without one, the claimant).
    void CompleteProject();
    // Militancy of the natives (pops whose culture the claimant does not
    // accept), kept within 0..10: a fort raises it here and half as much in
    // unowned land neighbours, a mission lowers it by 2 here and 1 there, and
    // the easing lowers it by 1 here.
    void ApplyFortUnrest();
    void ApplyMissionCalming();
    void EaseClaimPopMilitancy();

    // --- Pop dynamics (world/ProvincePops.cpp) ----------------------------
    // Appends the pop to the province's pops and makes this its province.
    void AddPop(CPop* pop);
    // The culture with the largest pop size (lowest index on a tie; 0
    // without pops).
    int DominantCulture() const;
    // The same by a table of every culture slot (many cultures in one province).
    int DominantCultureOfAll() const;
    // Slaves flag; labourers become farmers on a farm, farmers labourers
    // elsewhere. Walks the pops only when something it reads changed since
    // its last walk: the pops list, a pop's type (CPop::SetType marks it),
    // the resource building's kind or the slaves flag.
    void AdjustWorkerClasses();
    // A pop of the province changed its type or its employer (CPop::SetType,
    // CPop::SetEmployer).
    void NotePopTypeChanged() { ++popTypeChanges; }
    void NotePopEmployerChanged() { ++popEmployerChanges; }
    // A pop of the province changed what the market's demand reads of it:
    // its type, its size, or whether its cash is +0 or rich (CPop::SetType,
    // SetSize, SetCash).
    void NotePopDemandChanged() { ++popDemandChanges; }
    // Heavy rich and middle taxes push poor pops of those classes down into
    // labourers (human-run owners only).
    void TaxPressureStep();
    // The score a pop converts at (11 and above) against the dominant
    // culture.
    int AssimilationScore(const CPop& pop, int dominantCulture) const;
    void AssimilationStep();
    // Pops below 0.1 join a later pop of their culture and type while the
    // two stay within 0.2.
    void MergeSmallPops();
    float GrowthRate() const;
    // The month's growth; a pop growing above 1 splits a quarter off to
    // the front of the list.
    void GrowPops();
    void SplitPop(CPop* pop);
    void CapitalistInvestment();
    // The pops behind a destroyed rebel division calm down.
    void CalmPopById(const CObjectId& division);
    // The pop leaves its employer, the province and the id table.
    void DeletePop(CPop* pop);

    // --- Migration and emigration (world/ProvinceMigration.cpp) ----------
    // The best destination for the pop among the listed province ids (0 =
    // none); needsJob (optional) tells a job seeker found no factory room.
    int ScoreMigrationTarget(const CList<int>& candidates, const CPop& pop, bool* needsJob,
                             bool classJobs, bool jobSearch) const;
    void Emigrate();
    void MigrateInternally();
    // What moves in from other provinces less what moved out.
    float NetMigration() const;
    std::string MigrationTooltip() const;

    // --- Valuations and neighbourhood (world/ProvinceValues.cpp) --------
    // Railroad level x 0.1 + 0.4.
    float GetInfrastructureFactor() const;
    float Value(const CCountry* country) const;
    float YearScaledValue(const CCountry* country) const;
    int LifeRatingGrade() const;
    // The owner's efficiency of production here, 0..
    float Efficiency() const;
    // The same, with the owner's capital province (null for none) already
    // looked up.
    float EfficiencyWithCapital(const CProvince* ownerCapital) const;
    // Also refreshes the revolt factor of a claimed province.
    float RevoltRisk();
    void UpdateBorderWeight();
    bool IsIsland() const;
    bool HasDifferentOwnerNeighbour() const;
    bool BordersFullyHeldBy(const CCountry* country) const;
    bool BordersControlledBy(const CCountry* country) const;
    bool BordersOwnedBy(const CCountry* country) const;
    int EnemyFortSum(const CCountry* country) const;
    int EnemyDivisionsAround(const CCountry* country) const;
    void CountUnitsByStance(const CCountry* country, int& enemy, int& neutral, int& allied) const;
    bool IsOwnerCapital() const;
    bool IsListedByCountry(const CCountry* country) const;
    bool IsColonialLandFor(const CCountry* country) const;

    // --- The province block of scenarios and saves (session/ProvinceBlock.cpp)
    // Whether the province carries anything a save must keep.
    bool NeedsSaving() const;
    // The block's value tree.
    CFieldDescriptor* Write() const;
    // Reads the block after its "id" statement up to and including its
    // closing brace: 0 at the brace, -1 when the input ends inside the
    // block, -2 on an error (an unknown key).
    int Read(CParser& parser);
    using CDrawable::Read;

    // --- Battles (world/ProvinceMessages.cpp) -----------------------------
    // Kind 1 a land battle, 2 a naval battle; null for any other kind.
    CCombat* CreateCombat(const CDate& start, int kind, const CObjectId& battleId);
    void RemoveCombat(const CObjectId& battleId);

    // ===== Fields ===========================================================
    CPopList pops; // owned
    // What the daily walks of the province array read (the day step, the
    // resource building's production, the states' counts) comes first, in
    // the lines next to the pops' list head; the rest follows.
    CCountry* owner = nullptr;
    // What the resource building's day reads of its province.
    CBuilding* resourceBuilding = nullptr;   // owned
    CBuilding* corruptionBuilding = nullptr; // owned
    CState* state = nullptr;
    CProvinceCluster* cluster = nullptr;
    CHarbourSprite* harbour = nullptr; // owned; ports only
    CCountry* controller = nullptr;
    int amount = 0;
    int railroadLevel = 0;
    float aristocratSize = 0.0f;
    float capitalistSize = 0.0f;
    // What the day step reads besides.
    CProvinceProject* project = nullptr; // owned
    CList<CCombat*>* battles = nullptr;  // owned; exists while battles do
    CUnitList* units = nullptr;          // owned list (not the units)
    int number = 0;
    CProvinceTopology topology;
    int claim = kClaimNone;
    int claimant = 0; // written through SetClaimant, which keeps ClaimedProvinceIds
    int goods = 0;
    int lifeSustainabilityMod = 0; // day counter toward 0
    float occupied = 0.0f;
    bool popsChanged = false;
    bool hasSlaves = false;
    int revoltRisk = 0;     // province_revoltrisk
    float revoltSum = 0.0f; // the revolt risk of its pops, summed by the owner's day
    // The changes of its pops' types and employers, counted by CPop's
    // setters: with the pops list's change stamp they tell a walk that kept
    // what it read whether the pops are still as it saw them. They share a
    // line with the two records of such walks below.
    std::uint32_t popTypeChanges = 0;
    std::uint32_t popEmployerChanges = 0;
    // The changes NotePopDemandChanged counts; it never goes back, so a sum
    // of it over a fixed set of provinces moves with any change in them.
    std::uint64_t popDemandChanges = 0;
    // What the last walk of AdjustWorkerClasses read and answered; a walk
    // that finds them all as they were changes nothing and is skipped.
    struct WorkerClassesWalk {
        std::uint64_t popsStamp = 0;
        std::uint32_t types = 0;
        int from = -1; // the type the walk turned into the other, -1: none
        bool known = false;
        bool slaves = false;
    } workerClasses;
    // The clergymen and the unemployed clerks and craftsmen among the pops,
    // and the types (bit 1 << type) that have a pop without employer, kept
    // with what they were counted from (CState::OnDay).
    struct PopClassCounts {
        std::uint64_t popsStamp = 0;
        std::uint32_t types = 0, employers = 0;
        int clergy = 0, idle = 0;
        std::uint32_t idleTypes = 0;
        bool known = false;
    } classCounts;

    CProvinceSprite* provinceSprites = nullptr; // owned array of spriteCount
    CList<CConstruction*> constructions;        // owned
    bool railHidden = false;
    float revoltFactor = 0.0f;
    int addedCrossings = 0;
    int mapShade = kDefaultShade;
    int mapColour = 0;
    CList<void*> otherList;
    // Icon sprites (owned): map circle, corruption, rail strip, mission, fort,
    // coaling station, trading post, cities, small infrastructure.
    CMapSprite* iconSprites[9] = {};
    int lifeSustainability = kDefaultLifeSustainability;
    // The life rating the province data file gives; a save that holds another
    // value writes it even when that is the default, since the file's value is
    // what a block without the line keeps.
    int fileLifeSustainability = kDefaultLifeSustainability;
    uint8_t borderMark = 0;
    int warReach = 0;
    uint8_t scratch[64] = {};
    float monthlyGrowth = 0.0f;
    CFont* fonts[2] = {};
    int migrationType = kNoMigrationType;
    float migrationAmount = 0.0f;
    int migrationTarget = 0;
    int points = 0;
    int landFort = 0;           // 0..99
    int coastalFort = 0;        // 0..99
    int climate = 0;
    int vegetation = 0;
    int dataColumn11 = 0;
    int continent = 0;
    int area = 0;
    int region = 0;
    SAdjacency* adjacency = nullptr; // owned
    int adjacencyCount = 0;
    int countedNeighbours = 0;
    int borderWeight = 0;
    CMapSprite* canalOverlays[2] = {}; // owned
    bool canal = false;
    int spriteCount = 0;
    uint8_t onScreen = 0;
    SMapBox box;
    CDate nationalism;
    CDate control;
    CPortSeaZone portSeaZone;
    SMapPoint harbourPosition;
    uint8_t blockaded = 0;
    SMapPoint iconPosition;
    SMapPoint mapPoint;
    SMapPoint secondMapPoint;
    SMapPoint portPoint;
    // Owned sprites: claimant flag, forts, under siege, build.
    CMapSprite* claimantFlag = nullptr;
    CMapSprite* fortSprite = nullptr;
    CMapSprite* siegeSprite = nullptr;
    CMapSprite* buildSprite = nullptr;
    int navalBaseLevel = 0; // the harbour's level as read
    uint8_t visible = 0;
    uint8_t crossing = 0;
    uint8_t coastal = 0;
    uint8_t shore = 0;
    // The computer opponent's agent that holds the province (never saved).
    CAIAgent* aiHolder = nullptr;
    // The computer opponent's front whose record holds the province (never
    // saved; the front clears it when it lets the province go or ends).
    CAIFront* aiFront = nullptr;
    int aiValues[2] = {};
    CList<int> indexList; // countries whose revolt set-up may rise here (db\revolt.txt)
    int navalIndex = -1; // 0..1999 for ports and sea provinces
    bool redraw = false; // the map view redraws the province

private:
    // SiegeStep of a land province with a unit list or an occupation.
    void SiegeStepOnLand();
    // The walk of AdjustWorkerClasses, turning pops of type from (-1: none)
    // into the other class.
    void WalkWorkerClasses(int from);
    void UpdateCoastFlags(const SAdjacency& record);
    void ReleasePopFromEmployer(CPop* pop);
    // A new pop of this province like `from` (culture, religion, ideology,
    // issues, militancy, consciousness) of the type and size, with an id.
    CPop* MakeDerivedPop(const CPop& from, int type, float size);
    void SplitInto(CPop& pop, float size);
    void ClearMigrationRecord();
    // Adds the amount of the pop's people as pops of the type here: pops of
    // the type and culture fill up to `fill`, the rest forms a new pop
    // (militancy capped at 5, consciousness too when capConsciousness).
    // fromPop: each part is taken off the moving pop as it lands.
    void MovePopShare(CPop& pop, int type, float amount, float fill, bool fromPop,
                      bool capConsciousness);
    void FreeOwnedParts();
};

// The slot of an id, unchecked: for ids the program itself holds (0..2863 and
// the extra slots 2864..2867), once the array exists.
extern CProvince* g_ProvinceArray;
inline CProvince* GetProvince(int id) { return g_ProvinceArray + id; }
inline CProvince* GetProvinceAt(int index) { return g_ProvinceArray + index; }
// True for 1..2863.
inline bool IsProvinceId(int id) { return id >= 1 && id <= kProvinceLastId; }
// The checked lookup for ids from outside input (files, saves, messages):
// null for an id outside 1..2863 or while the array does not exist. Inline:
// the day's walks over provinces by id ask it very often.
inline CProvince* FindProvince(int id) {
    return g_ProvinceArray && IsProvinceId(id) ? g_ProvinceArray + id : nullptr;
}

// The province array: built once by the map loader, freed at shutdown.
// CreateProvinceArray constructs the 2868 slots (a second call keeps the
// array); DestroyProvinceArray returns everything to the start state.
void CreateProvinceArray();
void DestroyProvinceArray();
bool ProvinceArrayExists();
// Offers a game-wide message to the provinces firstId..2863 in id order, as
// CProvince::HandleMessage on each until one takes it. The day is taken once
// for all of them; the loop tick reaches only the provinces it changes
// something in (owned ones without a resource building, ones with
// constructions), since on the others HandleMessage does nothing with it.
int OfferToProvinces(CZUEvent* message, int firstId);
// The message ids CProvince::HandleMessage has a step for, in the order of
// its table; a message of any other id changes a province only by making its
// missing resource building, and OfferToProvinces does not walk a game-wide
// one.
std::vector<int> ProvinceMessageIds();
// Before each day, on every machine: each province whose owner and
// controller differ and are not at war goes back to its owner (as
// SetControllerAndUpdate, dated the last day run), in id order.
void ReturnProvincesHeldAtPeace();
// The ids (ascending, 0 included) of the provinces whose claimant
// SetClaimant last set to a country, kept as claims are made, pass on or
// end, as a province is reset and as the array is made or destroyed: what
// looks for claims walks these, not the whole map. Whether a listed province
// is still unowned land is for the reader to check.
const std::vector<int>& ClaimedProvinceIds();
// Changes whenever the array is made or destroyed or a province's adjacency
// records change, so that what is worked out from them can tell it is old.
unsigned AdjacencyVersion();
void ChangeAdjacencyVersion();

// The naval index counter the row reader hands out from (the loader sets it
// to 0 before the table).
void ResetNavalIndexCounter();
int GetNavalIndexCount();

// The province of each naval index (0 when none), kept by the row reader.
int ProvinceOfNavalIndex(int navalIndex);

// The computer opponents are told of every transfer of a province, with its
// old owner. Null: nobody listens.
using ProvinceTransferNotice = void (*)(CCountry* oldOwner, CProvince* province);
void SetProvinceTransferNotice(ProvinceTransferNotice notice);

// Every owned province with a controller of K gets war reach 0; then the
// owned provinces K also controls run UpdateWarReach(K) where still 0.
void RefreshOwnedProvinceFlags(CCountry* country);

// Straight distance between the map points of two provinces, the short way
// round the east-west wrap, x 0.01; 0 for the same id or an id outside
// 1..2867.
float ProvinceDistance(int a, int b);

// The strait crossings of the map: pairs of provinces facing each other
// across a sea province (0 = none).
struct SStraitCrossing {
    int a;
    int b;
    int crossed;
};
constexpr int kStraitCrossingCount = 22;
extern const SStraitCrossing kStraitCrossings[kStraitCrossingCount];
// Appends two crossing records for every pair (A naming B, then B naming A).
void AddStraitCrossings();

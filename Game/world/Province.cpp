/*
 * Keeps the province array with its claim list and version counters, and handles how a province is
 * set up, reset and freed. Several parts are freed or measured through the function pointers in
 * ProvinceHooks, which are tested before they are called. Changes to ownership, adjacency and
 * claims raise counters, so a reader can compare a number it kept with the present one instead of
 * walking the provinces. CreateProvinceArray must run before slots can be found or distances
 * measured, and DestroyProvinceArray undoes it.
 */
#include "world/Province.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "world/Building.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/ProvinceHooks.h"
#include "world/ProvinceIcons.h"

CProvince* g_ProvinceArray = nullptr;

namespace {

CProvinceHooks g_Hooks;

CTypedIdentified* ProvinceLookup(int id) { return FindProvince(id); }

} // namespace

CProvinceHooks& ProvinceHooks() { return g_Hooks; }
void ResetProvinceHooks() { g_Hooks = CProvinceHooks(); }

// ---- The array ----------------------------------------------------------------

namespace {
unsigned g_AdjacencyVersion = 0;
unsigned g_UnownedLandVersion = 0;
unsigned g_TopologyVersion = 0;
unsigned g_PortSeaZoneVersion = 0;
unsigned g_ClaimVersion = 0;
unsigned g_OwnerVersion = 0;
unsigned g_ControllerVersion = 0;
// The slots whose claimant SetClaimant last set to a country, ascending.
std::vector<int> g_Claimed;

// The province's slot in the array, or -1 for a province outside it (one
// being built with the array, or one of a test's own).
int SlotOf(const CProvince* p) {
    if (!g_ProvinceArray) return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto first = reinterpret_cast<std::uintptr_t>(g_ProvinceArray);
    if (at < first || at >= first + sizeof(CProvince) * kProvinceSlots) return -1;
    return static_cast<int>((at - first) / sizeof(CProvince));
}

void ListClaim(const CProvince* p, bool claimed) {
    // Raised even when the list stays the same or the province is outside the array, so a new
    // number does not prove that a claim changed.
    ++g_ClaimVersion;
    const int slot = SlotOf(p);
    if (slot < 0) return;
    // The search gives both a possible match and the place to insert, which keeps the list
    // ascending and free of duplicates.
    const auto it = std::lower_bound(g_Claimed.begin(), g_Claimed.end(), slot);
    const bool listed = it != g_Claimed.end() && *it == slot;
    if (claimed && !listed)
        g_Claimed.insert(it, slot);
    else if (!claimed && listed)
        g_Claimed.erase(it);
}
} // namespace

const std::vector<int>& ClaimedProvinceIds() {
    return g_Claimed;
}

unsigned ClaimVersion() { return g_ClaimVersion; }

void CProvince::SetClaimant(int countryIndex) {
    // The claimant's flag on the map takes the new claimant's picture when
    // it is next drawn (world/ProvinceIcons.cpp).
    claimant = countryIndex;
    ListClaim(this, claimant > 0);
}

unsigned AdjacencyVersion() { return g_AdjacencyVersion; }
// Also raises the unowned land, owner and controller counters through ChangeUnownedLandVersion;
// the topology and port sea zone counters stay as they are.
void ChangeAdjacencyVersion() {
    ++g_AdjacencyVersion;
    ChangeUnownedLandVersion();
}

unsigned TopologyVersion() {
    return g_TopologyVersion;
}
void ChangeTopologyVersion() {
    ++g_TopologyVersion;
}

unsigned PortSeaZoneVersion() { return g_PortSeaZoneVersion; }
void ChangePortSeaZoneVersion() { ++g_PortSeaZoneVersion; }

unsigned UnownedLandVersion() { return g_UnownedLandVersion; }
void ChangeUnownedLandVersion() {
    ++g_UnownedLandVersion;
    ++g_OwnerVersion;
    ++g_ControllerVersion;
}

unsigned ProvinceOwnerVersion() { return g_OwnerVersion; }
void ChangeProvinceOwnerVersion() { ++g_OwnerVersion; }

unsigned ProvinceControllerVersion() { return g_ControllerVersion; }
void ChangeProvinceControllerVersion() { ++g_ControllerVersion; }

void CreateProvinceArray() {
    if (g_ProvinceArray) return;
    ChangeAdjacencyVersion();
    g_Claimed.clear();
    ++g_ClaimVersion;
    // The pointer is set only after the constructors have run, so SlotOf answers -1 for them and
    // their ListClaim calls leave the list empty.
    g_ProvinceArray = new CProvince[kProvinceSlots];
    SetProvinceIdLookup(&ProvinceLookup);
}

void DestroyProvinceArray() {
    if (!g_ProvinceArray) return;
    ChangeAdjacencyVersion();
    // The lookup is withdrawn before the memory goes, so it cannot resolve an id to a deleted
    // province.
    SetProvinceIdLookup(nullptr);
    delete[] g_ProvinceArray;
    g_ProvinceArray = nullptr;
    g_Claimed.clear();
    ++g_ClaimVersion;
    ResetNavalIndexCounter();
}

bool ProvinceArrayExists() { return g_ProvinceArray != nullptr; }

// ---- Construction, reset and teardown -------------------------------------------

CProvince::CProvince() : CDrawable("d") { ResetFields(); }

CProvince::~CProvince() {
    // Runs before the unit list is deleted, because the clearUnits hook it reaches is handed a
    // province that still has its units pointer.
    FreeOwnedParts();
    const CProvinceHooks& h = ProvinceHooks();
    if (units && h.deleteUnitList) h.deleteUnitList(units);
    units = nullptr;
    delete[] adjacency;
    adjacency = nullptr;
}

// Each pointer is set to null once its part is dealt with, so a second call finds nothing left;
// ResetFields and the destructor both come through here.
void CProvince::FreeOwnedParts() {
    ClearDynamic();
    const CProvinceHooks& h = ProvinceHooks();
    delete corruptionBuilding;
    corruptionBuilding = nullptr;
    if (provinceSprites && h.deleteProvinceSprites) h.deleteProvinceSprites(provinceSprites);
    provinceSprites = nullptr;
    spriteCount = 0;
    FreeProvinceIconSprites(*this);
}

void CProvince::ClearDynamic() {
    const CProvinceHooks& h = ProvinceHooks();
    if (battles) {
        // The value is read first and its node removed before the delete hook runs, so the list
        // never holds a pointer to a deleted battle. The constructions and pops below follow the
        // same order.
        while (auto* n = battles->First()) {
            CCombat* battle = n->value;
            battles->RemoveNode(n);
            if (h.deleteCombat) h.deleteCombat(battle);
        }
        delete battles;
        battles = nullptr;
    }
    while (auto* n = constructions.First()) {
        CConstruction* c = n->value;
        constructions.RemoveNode(n);
        if (h.deleteConstruction) h.deleteConstruction(c);
    }
    if (h.clearUnits) h.clearUnits(*this);
    controller = nullptr;
    owner = nullptr;
    // Owner and controller were cleared directly, so the counters are raised by hand, even if both
    // were already null.
    ChangeUnownedLandVersion();
    delete harbour;
    harbour = nullptr;
    while (auto* n = pops.First()) {
        CPop* pop = n->value;
        pops.RemoveNode(n);
        if (h.deletePop) h.deletePop(pop);
    }
    if (project && h.deleteProject) h.deleteProject(project);
    project = nullptr;
    delete resourceBuilding;
    resourceBuilding = nullptr;
    state = nullptr;
}

// The constructor calls this too, so the pointer members must already be null or valid by then, or
// FreeOwnedParts would free garbage.
void CProvince::ResetFields() {
    // Parts a previous game or a previous read left behind are freed first;
    // the adjacency array stays until the adjacency table replaces it.
    FreeOwnedParts();
    SetName("d");
    m_Id = kNullId;
    popsChanged = false;
    railHidden = false;
    revoltFactor = 0.0f;
    addedCrossings = 0;
    mapShade = kDefaultShade;
    mapColour = 0;
    occupied = 0.0f;
    otherList.RemoveAll();
    lifeSustainability = kDefaultLifeSustainability;
    lifeSustainabilityMod = 0;
    fileLifeSustainability = kDefaultLifeSustainability;
    borderMark = 0;
    warReach = 0;
    for (uint8_t& b : scratch) b = 0;
    railroadLevel = 0;
    monthlyGrowth = 0.0f;
    goods = 0;
    amount = 0;
    hasSlaves = false;
    popTypeChanges = 0;
    popEmployerChanges = 0;
    workerClasses = WorkerClassesWalk();
    classCounts = PopClassCounts();
    migrationType = kNoMigrationType;
    migrationAmount = 0.0f;
    migrationTarget = 0;
    points = 0;
    number = 0;
    revoltRisk = 0;
    landFort = 0;
    coastalFort = 0;
    climate = 0;
    vegetation = 0;
    topology = 0;
    dataColumn11 = 0;
    aristocratSize = 0.0f;
    capitalistSize = 0.0f;
    continent = 0;
    area = 0;
    region = 0;
    borderWeight = 0;
    canal = false;
    onScreen = 0;
    // The bounding box comes from the map files, not from the table's row.
    nationalism = CDate();
    control = CDate();
    portSeaZone = 0;
    harbourPosition = SMapPoint();
    blockaded = 0;
    iconPosition = SMapPoint();
    mapPoint = SMapPoint();
    secondMapPoint = SMapPoint();
    portPoint = SMapPoint();
    claim = kClaimNone;
    claimant = 0;
    // Takes the slot off the claim list, which setting claimant alone would leave behind.
    ListClaim(this, false);
    navalBaseLevel = 0;
    visible = 0;
    crossing = 0;
    coastal = 0;
    shore = 0;
    cluster = nullptr;
    aiValues[0] = aiValues[1] = 0;
    indexList.RemoveAll();
    navalIndex = -1;
    redraw = false;
}

// ---- Accessors ------------------------------------------------------------------

namespace {

// Drops the fraction and holds the result within 0 to 99: 3.7 gives 3 and 250 gives 99. The limits
// are tested before the cast, since converting NaN or a float too large for int is undefined.
int FortLevel(float level) {
    if (!(level > 0.0f)) return 0; // also NaN
    if (level >= 99.0f) return 99;
    return static_cast<int>(level);
}

int ClampShade(int shade) { return shade < 0 ? 0 : shade > 31 ? 31 : shade; }

} // namespace

void CProvince::SetLandFortLevel(float level) { landFort = FortLevel(level); }
void CProvince::SetCoastalFortLevel(float level) { coastalFort = FortLevel(level); }
void CProvince::SetShade(int shade) { mapShade = ClampShade(shade); }
void CProvince::AddShade(int delta) {
    // Large deltas cannot overflow: the shade is within 0..31 before.
    const long long v = static_cast<long long>(mapShade) + delta;
    mapShade = v < 0 ? 0 : v > 31 ? 31 : static_cast<int>(v);
}

// Bit 0x20 marks a province that is not visible, above the five low bits of the colour: 12 becomes
// 44 when hidden and 12 again when shown.
void CProvince::SetVisible(bool on) {
    visible = on ? 1 : 0;
    if (on)
        mapColour &= 0x1F;
    else
        mapColour |= 0x20;
}

void CProvince::SetMapColour(int colour) {
    mapColour = colour;
    // Applies the hidden bit afresh, so a caller may pass a bare colour; a passed 44 becomes 12 on
    // a visible province.
    SetVisible(visible != 0);
}

// Without the unitListEmpty hook the answer is false even when a list is there.
bool CProvince::HasUnits() const {
    const CProvinceHooks& h = ProvinceHooks();
    return units != nullptr && h.unitListEmpty != nullptr && !h.unitListEmpty(units);
}

float CProvince::TotalPopSize() const {
    const CProvinceHooks& h = ProvinceHooks();
    float sum = 0.0f;
    if (!h.popSize) return sum;
    for (CPop* pop : pops) sum += h.popSize(pop);
    return sum;
}

// ---- Distances --------------------------------------------------------------------

float ProvinceDistance(int a, int b) {
    // The answer 0 stands for the same province, but also for a missing array or an id outside 1
    // to kProvinceSlots - 1, so it does not prove closeness.
    if (a == b || !g_ProvinceArray) return 0.0f;
    if (a < 1 || a >= kProvinceSlots || b < 1 || b >= kProvinceSlots) return 0.0f;
    const SMapPoint& pa = g_ProvinceArray[a].mapPoint;
    const SMapPoint& pb = g_ProvinceArray[b].mapPoint;
    int dx = pa.x - pb.x;
    const int dy = pa.y - pb.y;
    if (dx < 0) dx = -dx;
    // East and west edges of the map join, so the shorter way round is taken: a gap of kMapWidth -
    // 10 counts as 10. The vertical gap does not wrap.
    if (dx > kMapWidth / 2) dx = kMapWidth - dx;
    // The map points are kept inside the map, so the squares fit in 32 bits.
    const int32_t squares = dx * dx + dy * dy;
    // Gaps of 300 and 400, after the wrap, give a root of 500 and a distance of 5.0.
    return static_cast<float>(std::sqrt(static_cast<double>(squares))) * 0.01f;
}

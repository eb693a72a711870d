/*
 * Keeps the state that armies and fleets share and carries it through movement, battle, recovery
 * and attrition. HandleMessage deals with the day, the month and the state orders itself and
 * passes the four movement messages to FilterMessage, which leads to OnArrival, ReplaceMovePath,
 * CancelAllMovement or EnterProvince. These steps share path, filter, counterState, retreating and
 * battle, so a change to one usually has to keep the others in step. Effects outside the unit go
 * through queued events and the optional UnitSeams hooks, which are tested before use. Steps
 * behind HookSimulationAllowed belong to the host alone; the rest runs on every machine that
 * applies the message.
 */
#include "military/Unit.h"

#include <algorithm>

#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/UnitTypes.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/UnitGraphics.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "military/WarIndex.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Terrain.h"

namespace {

// The two provinces whose canals are open only with their flag and while
// the province guarding them is not held by an enemy.
constexpr int kCanalProvinceA = 1002;
constexpr int kCanalProvinceB = 1723;
// EntryTerms packs an owner's and a controller's index (plus one) in ten
// bits each.
static_assert(kCountryCount < 1023);

// Every living unit is in one doubly linked chain from gFirstLive to gLastLive. The constructor
// appends and the destructor unlinks, so the count and both ends must change only together there.
int gLiveUnits = 0;
CUnit* gFirstLive = nullptr;
CUnit* gLastLive = nullptr;

// Agent notice kinds of armies; fleets use the next kind.
constexpr int kNoticeEntered = 0;
constexpr int kNoticeStopped = 2;

// Kinds come in pairs, the fleet's being one above the army's: 0 becomes 1, 2 becomes 3, 10
// becomes 11 and 12 becomes 13. Callers pass the army's number, and a new kind must leave the next
// number free.
void Notify(int armyKind, CUnit& unit) {
    const SUnitSeams& s = UnitSeams();
    if (s.notifyAgents) s.notifyAgents(unit.IsNavy() ? armyKind + 1 : armyKind, unit);
}

// The messages the unit's state filter answers (FilterMessage); it leaves
// every other one not taken.
constexpr bool IsFilteredMessage(int id) {
    return id == kEventUnitMove || id == kEventUnitMoveCancel || id == kEventUnitMovePath ||
           id == kEventSetInProvince;
}

// Whether the host's daily check of an idle unit standing in p can find
// anything: a battle to join, or a unit of another country in the province's
// list to fight.
bool MayMeetAnother(const CProvince* p, const CCountry* owner) {
    if (!p) return false;
    if (p->HasBattle()) return true;
    if (p->units)
        for (const CUnit* u : *p->units)
            if (u->owner != owner) return true;
    return false;
}

bool ControllerAtWarWith(const CProvince* p, const CCountry* c) {
    return p && p->controller && c && AtWar(p->controller, c->GetIndex());
}

const CRelation* Rel(const CCountry* from, const CCountry* to) {
    return to ? RelationToward(from, to->GetIndex()) : nullptr;
}

// Reads the record that from holds toward to, so the order of the arguments matters. A missing
// country or record counts as a flag that is not set.
bool RelFlag(const CCountry* from, const CCountry* to, CDerivedFlag CRelation::*flag) {
    const CRelation* r = Rel(from, to);
    return r && r->*flag;
}

bool HasMilitaryAccessTo(const CCountry* c, const CCountry* other) {
    return c && other && c->GetRelationTable() && c->GetRelationTable()->HasMilitaryAccess(other->GetIndex());
}

bool HasNavalAccessTo(const CCountry* c, const CCountry* other) {
    return c && other && c->GetRelationTable() && c->GetRelationTable()->HasNavalAccess(other->GetIndex());
}

// The province's state is a colony.
bool InColony(const CProvince& p) { return p.state && p.state->IsColony(); }

// The colony-or-primitive rule: P's state is a colony, or `other` or `self` is
// primitive, and self's record toward other has the at-war flag.
bool ColonialWarRule(const CProvince& p, const CCountry* self, const CCountry* other) {
    if (!self || !other) return false;
    if (!(InColony(p) || other->primitive || self->primitive)) return false;
    return RelFlag(self, other, &CRelation::atWar);
}

// The owner, a commanding country other than the owner, and the local
// player when the owner handed it military control refresh their displays.
void RefreshUnitDisplays(const CUnit& unit) {
    auto refresh = UnitSeams().refreshUnitDisplay;
    if (!refresh || !unit.owner) return;
    refresh(*unit.owner);
    // The comparisons here and for the local player keep one country from being refreshed twice
    // when it fills several of the roles.
    CCountry* commander = unit.GetCommandingCountry();
    if (commander && commander != unit.owner) refresh(*commander);
    const int local = LocalPlayerCountryIndex();
    CCountry* player = GetCountryByIndex(local);
    if (player && player != unit.owner && player != commander && unit.owner->HasControlFlag(local)) refresh(*player);
}

} // namespace

int LocalPlayerCountryIndex() {
    return FirstLocalHumanCountry();
}

std::vector<SUnitArrivalNotice>& UnitArrivalNotices() {
    static std::vector<SUnitArrivalNotice> notices;
    return notices;
}

std::string CountryNameAsLeaderName(int country, int) {
    const CCountry* c = GetCountryByIndex(country);
    return c ? c->GetName() : "";
}

SUnitSeams& UnitSeams() {
    static SUnitSeams seams;
    return seams;
}

int LiveUnitCount() { return gLiveUnits; }

void DeleteAllUnits() {
    // Every unit leaves its owner's list first (an annexed country waiting to
    // be freed included), so that no list keeps a deleted unit.
    for (CUnit* u = gFirstLive; u; u = u->m_NextLive)
        if (u->owner) u->owner->units.Remove(u);
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) c->units.RemoveAll();
    // Each unit leaves the chain as it goes; a fleet takes its cargo with it.
    // They are deleted here, not through their owners' DeleteUnit, so none
    // leaves a fading marker or a notice behind it.
    while (gFirstLive) delete gFirstLive;
}

CUnit::CUnit() {
    InstallUnitProvinceHooks();
    defaultLeader.SetUnit(this);
    defaultLeader.SetPicture("noname");
    creationDate = UnitToday();
    ++gLiveUnits;
    // The old tail is linked to this unit before gLastLive moves on; in an empty chain the unit
    // becomes gFirstLive instead.
    m_PrevLive = gLastLive;
    (gLastLive ? gLastLive->m_NextLive : gFirstLive) = this;
    gLastLive = this;
}

CUnit::~CUnit() {
    // The kind's own part is gone: the unit is of no kind while the rest of
    // it goes, as AsArmy and AsNavy answer.
    kind = kKindNone;
    // The hook runs while the claimants are still listed, so it can read who held a claim; the
    // list is cleared only afterwards.
    if (!claimants.empty() && UnitSeams().claimsEnded) UnitSeams().claimsEnded(*this);
    claimants.clear();
    --gLiveUnits;
    (m_PrevLive ? m_PrevLive->m_NextLive : gFirstLive) = m_NextLive;
    (m_NextLive ? m_NextLive->m_PrevLive : gLastLive) = m_PrevLive;
    // This needs the province number, which is set to 0 further down. Done later, GetProvince
    // would no longer find the place and the province's list would keep a dead pointer.
    if (CProvince* p = GetProvince()) p->RemoveUnit(this);
    // A battle never keeps a unit that is gone.
    if (IsLiveCombat(battle))
        if (CCombatSide* side = battle->SideOf(*this)) side->ForgetUnit(*this);
    defaultLeader.SetUnit(nullptr);
    // The unit owns its assigned leader and takes it along when it goes. A leader who must outlive
    // the unit has to be released through DetachLeaderById first. He leaves the owner's list
    // before the delete so that the list holds no dead pointer.
    if (assignedLeader) {
        if (owner) owner->leaders.Remove(assignedLeader);
        delete assignedLeader;
        assignedLeader = nullptr;
    }
    delete m_Graphics;
    m_Graphics = nullptr;
    province = 0;
    CCountryUnitList::UnitDestroyed(*this);
    divisions.ForEach([](CDivision* d) { delete d; });
    divisions.RemoveAll();
    NullLog("Unit #%d is deleted\n", GetId().id);
    Unregister();
}

// ---- identity, leader, owner ------------------------------------------------------------

CProvince* CUnit::GetProvince() const { return FindProvince(province); }

int CUnit::OwnerIndex() const { return owner ? owner->GetIndex() : -1; }

// A lentTo that names no existing country falls back to the owner, so a unit whose borrower has
// vanished obeys its owner again without any clean-up.
CCountry* CUnit::GetCommandingCountry() const {
    if (CCountry* lent = GetCountryByIndex(lentTo)) return lent;
    return owner;
}

void CUnit::AssignLeaderById(const CObjectId& id) { AssignLeader(CLeader::FindById(id)); }

void CUnit::AssignLeader(CLeader* leader) {
    if (!leader) return;
    leader->SetCountry(owner);
    leader->SetUnit(this);
    assignedLeader = leader;
}

// The leader found by the id is returned even when he does not lead this unit; only a match with
// assignedLeader cuts the link. After a match the destructor no longer deletes him, so the caller
// has to keep hold of him.
CLeader* CUnit::DetachLeaderById(const CObjectId& id) {
    CLeader* leader = CLeader::FindById(id);
    if (assignedLeader && leader == assignedLeader) {
        assignedLeader->SetUnit(nullptr);
        assignedLeader = nullptr;
    }
    return leader;
}

// The owner is also copied into both leaders and every division, so a change of owner has to come
// through here or those copies go stale. The leader's kind is set from IsNavy, so the unit's own
// kind must be settled before the call. A loan to an existing country survives the change, while a
// retreat does not.
CCountry* CUnit::SetOwner(CCountry* country) {
    if (!GetCountryByIndex(lentTo)) lentTo = kNotLent;
    owner = country;
    defaultLeader.SetCountry(country);
    if (country) {
        const auto pick = UnitSeams().pickLeaderName;
        defaultLeader.SetName(pick ? pick(country->GetIndex(), GetId().id).c_str() : country->GetName());
    }
    defaultLeader.kind = IsNavy() ? LEADER_ADMIRAL : LEADER_GENERAL;
    if (assignedLeader) assignedLeader->SetCountry(country);
    retreating = false;
    for (CDivision* d : divisions) d->owner = country;
    RefreshCounter();
    return country;
}

// ---- divisions -------------------------------------------------------------------------------

void CUnit::AddDivision(CDivision* division) {
    if (!division) return;
    // The back pointer is set before CCountryUnitList is told, so the division already names its
    // unit when DivisionJoined sees it.
    division->unit = this;
    divisions.AddTail(division);
    CCountryUnitList::DivisionJoined(*this, *division);
}

// Only unlinks the division and does not delete it; the caller owns it afterwards. A division that
// is not in this unit is left untouched and gives false.
bool CUnit::RemoveDivision(CDivision* division) {
    if (!divisions.Remove(division)) return false;
    division->unit = nullptr;
    CCountryUnitList::DivisionLeft(*this, *division);
    return true;
}

float CUnit::TotalStrength() const {
    float s = 0.0f;
    for (const CDivision* d : divisions) s += d->strength;
    return s;
}

float CUnit::AverageElan() const {
    if (divisions.IsEmpty()) return 0.0f;
    float e = 0.0f;
    for (const CDivision* d : divisions) e += d->elan;
    return e / static_cast<float>(divisions.GetCount());
}

// Total strength times average elan as a percentage, with irregulars counted at a third.
// Irregulars of strength 9000 and elan 50 beside regulars of strength 6000 and elan 100 give (3000
// + 6000) * 75 * 0.01 = 6750. The average elan is per division and not weighted by strength.
float CUnit::CombatPower() const {
    if (divisions.IsEmpty()) return 0.0f;
    float s = 0.0f, e = 0.0f;
    for (const CDivision* d : divisions) {
        s += d->type == UT_IRREGULAR ? d->strength / 3.0f : d->strength;
        e += d->elan;
    }
    return s * (e / static_cast<float>(divisions.GetCount())) * 0.01f;
}

// The order decides: a retreating or fighting unit is ready even without divisions, and a fleet
// needs only one division. The elan test is left for armies at rest.
bool CUnit::IsReady() const {
    if (retreating || battle) return true;
    if (divisions.IsEmpty()) return false;
    if (IsNavy()) return true;
    return AverageElan() >= 1.0f;
}

// Takes a fraction and not a percentage. The bounds are strict, so exactly 0.8 falls in class 1
// and exactly 0.2 in class 4.
int CUnit::ElanColourClass(float f) {
    if (f > 0.8f) return 0;
    if (f > 0.6f) return 1;
    if (f > 0.4f) return 2;
    if (f > 0.2f) return 3;
    return 4;
}

// A unit without divisions answers true, as no division contradicts it.
bool CUnit::IsAllCavalry() const {
    for (const CDivision* d : divisions)
        if (d->type != 1 && d->type != 2) return false;
    return true;
}

bool CUnit::HasSteamShip() const {
    for (const CDivision* d : divisions)
        if ((d->type >= 4 && d->type <= 18) || (d->type >= 21 && d->type <= 23)) return true;
    return false;
}

bool CUnit::AllDivisionsOfKind5() const {
    // Both division classes answer no to the kind, so a unit with divisions
    // fails at its first one and a unit without fails at once.
    return false;
}

std::string CUnit::TaskName(int task) {
    switch (task) {
    case 1: return CTextDb::GetText("TASK_MOVE");
    case 2: return CTextDb::GetText("TASK_FEINT");
    default: return {};
    }
}

float CUnit::ExpectedLosses() const {
    const float a = AttritionHere();
    return a > 0.0f ? a * static_cast<float>(DivisionCount()) : 0.0f;
}

int CUnit::AverageAttrition() const {
    if (divisions.IsEmpty()) return 0;
    const CProvince* p = GetProvince();
    const int f = p ? EnemyFortSum(*p, owner) : 0;
    const int n = p ? CountDivisionsIn(*p) : 0;
    int sum = 0;
    for (const CDivision* d : divisions) sum += d->AttritionPercent(f, n);
    // Whole-number division drops the remainder: 5, 5 and 6 percent average to 5.
    return sum / divisions.GetCount();
}

bool CUnit::IsProvinceInBattle() const {
    if (!HookSimulationAllowed()) return false;
    const CProvince* p = GetProvince();
    return p && p->HasBattle();
}

CUnitList* CUnit::ContainingList() {
    CProvince* p = GetProvince();
    return p ? p->units : nullptr;
}

// ---- hostility ----------------------------------------------------------------------------------

bool CUnit::IsHostileTo(const CUnit& other) const {
    if (!owner || !other.owner) return false;
    if (AtWar(owner, other.owner->GetIndex())) return true;
    const CCountry* mine = GetCommandingCountry();
    // A unit under its own owner's command stops here: only a war between the two owners makes it
    // hostile, even when the other unit is lent out. For a lent unit the wars of both commanders
    // count too, so either side's loan can bring it into a fight.
    if (mine == owner) return false;
    const CCountry* theirs = other.GetCommandingCountry();
    if (theirs && AtWar(theirs, owner->GetIndex())) return true;
    if (mine && AtWar(mine, other.owner->GetIndex())) return true;
    return mine && theirs && AtWar(mine, theirs->GetIndex());
}

// The cheap exclusions come first and IsHostileTo decides last. Armies fight only armies and
// fleets only fleets. A fleet must also detect the other and be allowed to engage it, unless that
// other fleet is already in battle, when both tests are skipped.
bool CUnit::WouldFight(CUnit& other) {
    if (&other == this || other.owner == owner) return false;
    if (deleted || other.deleted || divisions.IsEmpty()) return false;
    if (retreating || other.retreating) return false;
    if (IsArmy() != other.IsArmy() || IsNavy() != other.IsNavy()) return false;
    if (RelFlag(owner, other.owner, &CRelation::sameAlliance)) return false;
    if (IsNavy() && other.IsNavy() && !other.battle && !(Detects(other) && MayEngage(other))) return false;
    return IsHostileTo(other);
}

// Only a fleet that is neither retreating nor fighting can be hidden, and only from a country at
// war with its owner. Without a country to ask for, it is visible.
bool CUnit::IsVisibleTo(const CCountry* country, bool showAll) const {
    if (showAll || !IsNavy() || retreating || battle) return true;
    return !(country && owner && AtWar(country, owner->GetIndex()));
}

bool CUnit::HasSupplyLine() const {
    if (IsNavy()) return true;
    if (const CArmy* a = AsArmy(); a && a->carrier) return true;
    const CProvince* p = GetProvince();
    if (!p || !owner) return false;
    if (HasSupplyInProvince(owner, *p)) return true;
    // Neighbouring provinces can supply a unit only while it fights. One counts when the owner
    // controls it and it belongs to a cluster, or when an ally controls it and it lies in that
    // ally's capital cluster.
    if (!battle) return false;
    for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour);
        if (!n || !n->controller) continue;
        if (n->controller == owner && n->cluster) return true;
        const CRelationTable* t = n->controller->GetRelationTable();
        if (t && t->IsAllied(owner->GetIndex()) && InCapitalCluster(n->controller, *n)) return true;
    }
    return false;
}

// ---- access and entry --------------------------------------------------------------------------

namespace {

// Whether the unit, commanded by `commander`, has access to the land
// province p: the province's own terms first, the walk over its units only
// when they grant access; a commander that is the owner is asked once.
bool HasAccessIn(const CUnit& unit, const CProvince& p, const CCountry* commander) {
    if (p.IsWater()) return false;
    const CCountry* owner = unit.owner;
    const bool lent = commander != owner;
    // Tests whether the political terms alone admit the unit: control by its owner or commander,
    // unowned land, a shared war side, or a war with the controller. The commander's own wars are
    // asked only for a lent unit. Even when this grants entry, one hostile unit in the province
    // still refuses access.
    const auto entitled = [&] {
        if (p.controller && (p.controller == owner || p.controller == commander)) return true;
        if (!p.owner) return true;
        if (RelFlag(p.owner, owner, &CRelation::sameWarSide)) return true;
        if (!p.controller) return false;
        if (owner && AtWar(owner, p.controller->GetIndex())) return true;
        if (ColonialWarRule(p, owner, p.controller)) return true;
        if (!lent) return false;
        if (commander && AtWar(commander, p.controller->GetIndex())) return true;
        return ColonialWarRule(p, commander, p.controller);
    };
    return entitled() && !AnyUnitIn(p, [&](const CUnit& u) { return unit.IsHostileTo(u); });
}

} // namespace

bool CUnit::HasAccess(int id) const {
    const CProvince* p = FindProvince(id);
    return p && HasAccessIn(*this, *p, GetCommandingCountry());
}

bool CUnit::CanEnter(int id) const {
    const CProvince* p = FindProvince(id);
    if (!p) return false;
    // The two canals: open only with their flag, and not while the province
    // that guards them is held by an enemy.
    auto canal = [&](int guard) {
        const CProvince* g = FindProvince(guard);
        return p->canal && !(g && ControllerAtWarWith(g, owner));
    };
    if (id == kCanalProvinceA && !canal(1322)) return false;
    if (id == kCanalProvinceB && !canal(1735)) return false;

    // A fleet goes by the port's terms alone; an army with access enters.
    // The commander and the unit's kind are asked once for every test.
    const CCountry* commander = GetCommandingCountry();
    const bool navy = IsNavy();
    if (navy) {
        // Without a usable port there is nothing to refuse a fleet, so it may enter. With one, the
        // port's holder is the controller or, failing that, the claimant, and a port with neither
        // is closed.
        if (!p->HasUsablePort()) return true;
        const CCountry* k = p->controller ? p->controller : GetCountryByIndex(p->claimant);
        if (!k || !owner) return false;
        return RelFlag(k, owner, &CRelation::sameWarSide) || k == owner || HasMilitaryAccessTo(owner, k) ||
               HasNavalAccessTo(owner, k) || RelFlag(k, owner, &CRelation::sameAlliance);
    }
    if (HasAccessIn(*this, *p, commander)) return true;
    if (!p->owner) return true;
    const bool lent = commander != owner;
    if (RelFlag(p->owner, owner, &CRelation::sameAlliance) ||
        (lent && RelFlag(p->owner, commander, &CRelation::sameAlliance)))
        return true;
    if (owner && AtWar(owner, p->owner->GetIndex())) return true;
    if (ColonialWarRule(*p, owner, p->owner)) return true;
    // This group is for a controller the owner is not at war with, so entry needs a stated ground:
    // the colonial rule, military access, an alliance or a tie to the land. The last test lets a
    // unit already standing on land of the same owner move on within it.
    if (p->controller && owner && !AtWar(owner, p->controller->GetIndex())) {
        if (ColonialWarRule(*p, owner, p->controller)) return true;
        if (HasMilitaryAccessTo(owner, p->controller) || HasMilitaryAccessTo(owner, p->owner)) return true;
        if (lent && (HasMilitaryAccessTo(commander, p->controller) || HasMilitaryAccessTo(commander, p->owner)))
            return true;
        if (AlliedWith(owner, p->controller->GetIndex())) return true;
        const CProvince* here = GetProvince();
        return owner == p->controller || owner == p->owner || (here && here->owner == p->owner);
    }
    // Reached when the province has no controller, the unit has no owner, or its owner is at war
    // with the controller. In the last case HasAccess may have failed only because hostile units
    // stand there, and this answer still lets an army go in against them.
    return true;
}

namespace {

// Packs the terms into one number: bit 0 is always set, so that a key never equals the 0 used for
// no answer, bit 1 marks water, bit 2 a colony, then the owner from bit 3 and the controller from
// bit 13. Indexes are stored plus one to keep country 0 apart from none. Land outside a colony,
// owned and controlled by country 4, gives 1 + (5 << 3) + (5 << 13) = 41001.
uint32_t TermsKey(const CProvince& p) {
    const uint32_t owner = p.owner ? static_cast<uint32_t>(p.owner->GetIndex()) + 1 : 0;
    const uint32_t controller =
        p.controller ? static_cast<uint32_t>(p.controller->GetIndex()) + 1 : 0;
    return 1u + (p.IsWater() ? 2u : 0u) + (InColony(p) ? 4u : 0u) + (owner << 3) +
           (controller << 13);
}

} // namespace

// The key is given only where it can stand for the entry terms. The two canal provinces also
// depend on their flag and guard province, and a hostile unit changes the answer too; neither is
// in the key, so these cases give 0.
uint32_t CUnit::EntryTerms(int id) const {
    if (!IsArmy() || id == kCanalProvinceA || id == kCanalProvinceB) return 0;
    const CProvince* p = FindProvince(id);
    if (!p) return 0;
    if (AnyUnitIn(*p, [&](const CUnit& u) { return IsHostileTo(u); })) return 0;
    return TermsKey(*p);
}

// Leaves out the walk over the units, so it agrees with EntryTerms only for a province without
// hostile units. The caller must know that beforehand.
uint32_t CUnit::EmptyProvinceEntryTerms(int id) const {
    if (!IsArmy() || id == kCanalProvinceA || id == kCanalProvinceB) return 0;
    const CProvince* p = FindProvince(id);
    return p ? TermsKey(*p) : 0;
}

// The unit's situation picks the rule before any terms are read: a fighting unit may only retreat,
// a fleet goes by water or port, and an embarked army goes where its carrier can unload. Other
// armies need access or a controller they are at war with or share a war side with.
bool CUnit::CanMoveTo(int id) const {
    const CProvince* p = FindProvince(id);
    if (!p) return false;
    if (battle) return CanRetreatTo(id);
    if (IsNavy()) {
        if (p->IsWater()) return true;
        const bool ownOrClaimed = (owner && p->owner == owner) || (owner && p->claimant == owner->GetIndex());
        if (p->coastal && ownOrClaimed && p->HasUsablePort()) return true;
        return CanEnter(id);
    }
    if (p->IsWater()) return false;
    if (const CArmy* a = AsArmy(); a && a->carrier) return a->carrier->CanUnloadInto(id);
    if (HasAccess(id)) return true;
    if (p->controller && owner)
        return AtWar(p->controller, owner->GetIndex()) || SameWarSide(p->controller, owner->GetIndex());
    return false;
}

bool CUnit::HasPathTo(int id) const {
    if (!CanMoveTo(id) || divisions.IsEmpty()) return false;
    if (IsArmy()) {
        CLandPathFinder finder;
        return finder.Search(this, province, id);
    }
    CNavalPathFinder finder;
    return finder.Search(this, province, id);
}

// ---- path and movement -------------------------------------------------------------------------

int CUnit::GetDestination() const {
    auto last = path.Last();
    return last ? last->value : province;
}

int CUnit::GetNextPathProvince() const {
    auto first = path.First();
    return first ? first->value : 0;
}

bool CUnit::IsLegUnderWay() const { return !path.IsEmpty() && UnitToday().IsAfterOrEqual(legStart); }

CDate CUnit::EstimateArrivalDate() const {
    if (path.IsEmpty()) return UnitToday();
    // legArrival already covers the leg to the first province of the path, so the loop adds only
    // the legs after it. With a path of 10, 11, 12, an arrival in 10 on 5 May and legs of 3 and 4
    // days, the result is 12 May.
    CDate d = legArrival;
    int days = 0;
    int previous = 0;
    for (int id : path) {
        if (previous != 0) {
            if (IsArmy()) {
                CLandPathFinder f;
                days += f.TravelTime(this, previous, id);
            } else {
                CNavalPathFinder f;
                days += f.TravelTime(this, previous, id);
            }
        }
        previous = id;
    }
    d.AddDays(days);
    return d;
}

int EstimateTravelDays(const CUnit& unit, int from, int to) {
    // A from of 0 means where the unit is now; for an embarked army that is its fleet's province.
    // The result is never below one day.
    if (from == 0) {
        const CArmy* a = unit.AsArmy();
        from = a && a->carrier ? a->carrier->province : unit.province;
    }
    int days;
    if (unit.IsArmy()) {
        CLandPathFinder f;
        days = f.TravelTime(&unit, from, to);
    } else {
        CNavalPathFinder f;
        days = f.TravelTime(&unit, from, to);
    }
    return std::max(1, days);
}

void CUnit::SetIdle() {
    filter = UnitFilter::Idle;
    development = false;
}

void CUnit::SetRetreating() {
    if (retreating) return;
    retreating = true;
    if (m_Graphics) m_Graphics->SyncFlag();
}

void CUnit::ResetFlagSprite() {
    retreating = false;
    if (m_Graphics) m_Graphics->SyncFlag();
}

void CUnit::ReloadFlag() {
    if (m_Graphics) m_Graphics->ReloadFlag();
}

// ---- drawing -------------------------------------------------------------------------------

int CUnit::GraphicsSet() const {
    return owner ? owner->GetUnitSpriteSet() : kFallbackGraphicsSet;
}

CUnitGraphics& CUnit::Graphics() {
    if (!m_Graphics) {
        // The object must be stored before the two updates, since both do nothing while m_Graphics
        // is null. Changes made before the first request are therefore skipped and caught up here.
        m_Graphics = new CUnitGraphics(*this);
        UpdateCounterGraphics();
        UpdateStrengthBar();
    }
    return *m_Graphics;
}

void CUnit::UpdateCounterGraphics() {
    if (m_Graphics) m_Graphics->SyncFlag();
}

void CUnit::UpdateStrengthBar() {
    if (!m_Graphics) return;
    // The bar is full from a strength of 2000: 1500 * 0.05 gives 75 percent. Elan is kept as a
    // percentage and is scaled to the fraction ElanColourClass expects, so 45 becomes 0.45 and
    // class 2.
    const int percent = std::min(100, static_cast<int>(TotalStrength() * 0.05f));
    m_Graphics->bar.SetFillBarColour(percent, ElanColourClass(AverageElan() * 0.01f));
}

void CUnit::SetMovePath(bool replace, const int* ids, int count) {
    CList<int> list;
    for (int i = 0; i < count; ++i) list.AddTail(ids[i]);
    ReplaceMovePath(replace, list);
}

void CUnit::ReplaceMovePath(bool replace, const CList<int>& ids) {
    // Taken before the list changes, because it decides whether this is a new march. Adding 7 to a
    // path of 5, 6 without replace gives 5, 6, 7 and leaves filter and counterState as they were.
    const bool wasEmpty = path.IsEmpty();
    if (!wasEmpty && replace) path.RemoveAll();
    // A new path may have to be stopped again when the carrying fleet is in battle, so
    // HandleMessage must be free to send another cancel.
    moveStopSent = false;
    for (int id : ids) path.AddTail(id);
    NullLog("New move path size: %d in Unit #%d.", path.GetCount(), GetId().id);
    if (wasEmpty || replace) {
        counterState = 3;
        filter = UnitFilter::Moving;
    }
}

void CUnit::OnArrival(int a, const CObjectId& fleetId) {
    interruptedLegProvince = 0;
    NullLog("Unit #%d moved to Prov%d\n", GetId().id, a);
    previousProvince = province;
    auto first = path.First();
    // Only an arrival in the next province of the path uses up a step. A move to any other place
    // leaves the path as it is.
    if (first && first->value == a) {
        path.RemoveNode(first);
        if (patrol && HookSimulationAllowed()) {
            // Back and forth: ask to return to the province being left, once
            // the unit stands in the new one (the host starts the way back
            // from where the unit is). Only the host asks: every other machine
            // applies the same arrival and would ask again.
            auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
            m->SetObjectId(20, GetId());
            m->SetU16(28, static_cast<uint16_t>(previousProvince));
            m->SetU16(30, 0);
            QueueRequestEvent(m);
        }
    }
    if (path.IsEmpty()) {
        filter = UnitFilter::Idle;
        if (retreating) ResetFlagSprite();
    }
    const CProvince* p = FindProvince(a);
    // A retreat ends as soon as the unit reaches a province its owner may enter, even when part of
    // the path is left.
    if (p && owner && owner->CanEnterProvince(p, IsNavy())) ResetFlagSprite();
    CArmy* army = AsArmy();
    // A carried army moves with its present carrier. An army arriving on an ocean or lake boards
    // the fleet named in the message. All other arrivals are plain entries, so EnterProvince is
    // not called from here for an embarked army.
    if (army && army->carrier) {
        army->Embark(a, army->carrier);
    } else if (army && p && (p->topology == kTopologyOcean || p->topology == kTopologyLake)) {
        CNavy* fleet = dynamic_cast<CNavy*>(CIdTable::FindById(fleetId));
        army->Embark(a, fleet);
    } else {
        EnterProvince(a);
    }
}

void CUnit::EnterProvince(int a) {
    CProvince* from = GetProvince();
    CProvince* to = FindProvince(a);
    // Kept because province is overwritten below, while the arrival notice, the visibility update
    // and the host's check all need to know whether the unit really moved.
    const int old = province;
    if (from) from->RemoveUnit(this);
    if (to) to->AddUnit(this);
    province = to ? a : 0;
    if (!path.IsEmpty()) {
        counterState = 3;
    } else if (!patrol) {
        // The notice is for the end of a real move: no path left, no patrol, and two different
        // provinces in a started game. It is given only when the local player owns or commands the
        // unit.
        if (IsProvinceId(old) && old != a && a != 0 && HookGameStarted()) {
            const int local = LocalPlayerCountryIndex();
            const CCountry* commander = GetCommandingCountry();
            if (local >= 0 && (OwnerIndex() == local || (commander && commander->GetIndex() == local)))
            {
                const char* key = IsNavy() ? "FLEETARRIVE" : "ARMYARRIVE";
                const std::string place = to ? to->GetName() : std::string();
                UnitArrivalNotices().push_back({key, OwnerIndex(), GetName(), place, a});
                const int kind = MessageKindOfKey(key);
                if (const auto& show = ShowMessageHooks().show3i; show && kind >= 0)
                    show(kind, OwnerIndex(), "", GetName(), place, a);
            }
        }
        if (task != 2) task = 0;
        counterState = 0;
    }
    RefreshUnitDisplays(*this);
    // What the local player sees may have changed.
    if (old != province)
        if (CCountry* local = GetCountryByIndex(LocalPlayerCountryIndex())) local->OnVisibilityChanged();
    // Placing a unit again where it already stands, or moving one still in development, triggers
    // no arrival check. deleted is read again after the hook so that a unit marked in the meantime
    // sends no notice.
    if (HookSimulationAllowed() && HookGameActive() && old != province && !development) {
        if (UnitSeams().checkUnitArrival) UnitSeams().checkUnitArrival(*this, province);
        if (!deleted) Notify(kNoticeEntered, *this);
    }
    UpdateCounterGraphics();
}

void CUnit::CancelAllMovement() {
    // A task of 2 survives while the unit is in battle, so that the fight it led to does not erase
    // it. OnCombatStarted relies on this.
    if (!(task == 2 && battle)) task = 0;
    NullLog("Unit #%d (%s) cancels all movement!!!\n", GetId().id, GetName());
    // Must be read before the path is cleared; the host reports a stop only for a unit that had
    // somewhere to go.
    const bool hadPath = !path.IsEmpty();
    if (owner && UnitSeams().refreshUnitDisplay) UnitSeams().refreshUnitDisplay(*owner);
    if (HookSimulationAllowed() && UnitSeams().cancelPendingArrival) UnitSeams().cancelPendingArrival(*this);
    retreating = false;
    counterState = 0;
    UpdateCounterGraphics();
    filter = UnitFilter::Idle;
    path.RemoveAll();
    moveStopSent = false;
    if (HookSimulationAllowed() && province != 0 && hadPath) {
        NullLog("Notify AI that Unit #%d has stopped!", GetId().id);
        Notify(kNoticeStopped, *this);
    }
}

void CUnit::OnCombatStarted(CCombat* combat, int side) {
    retreating = false;
    patrol = false;
    const bool wasInBattle = battle != nullptr;
    // Set before CancelAllMovement is called below, which keeps task 2 only when it sees a battle.
    battle = combat;
    battleSide = static_cast<int8_t>(side);
    // The interrupted leg is recorded only on entering the first battle, and before the path is
    // cleared. A leg begun on 1 May and broken off on 4 May stores 3 days; one whose start is
    // today or still ahead stores 0.
    if (!wasInBattle) {
        if (!path.IsEmpty()) {
            interruptedLegProvince = GetNextPathProvince();
            const CDate today = UnitToday();
            interruptedLegDays = today.IsAfter(legStart) ? today.DayCount() - legStart.DayCount() : 0;
        } else {
            interruptedLegProvince = 0;
        }
    }
    CancelAllMovement();
    // CancelAllMovement resets counterState and filter, so the battle values have to be set after
    // it.
    counterState = side == 1 ? 1 : 2;
    filter = UnitFilter::Battle;
    if (!wasInBattle) Notify(10, *this);
    UpdateCounterGraphics();
}

void CUnit::OnCombatEnded(CCombat* combat) {
    // The end of a battle the unit has already left for another does not clear the present one,
    // and no end notice goes out then.
    if (battle == combat) {
        battle = nullptr;
        battleSide = 0;
    }
    filter = UnitFilter::Idle;
    counterState = path.IsEmpty() ? 0 : 3;
    UpdateStrengthBar();
    if (!battle) Notify(12, *this);
    UpdateCounterGraphics();
}

// ---- messages ------------------------------------------------------------------------------------

void CUnit::QueueDeleteRequest() {
    auto* m = new CCatalogueEvent(kEventUnitDelete, CObjectId(3, OwnerIndex()));
    m->SetObjectId(20, GetId());
    m->SetByte(28, 1);
    QueueEvent(m);
}

int CUnit::HandleMessage(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // An army whose fleet fights goes nowhere. The host stops it with a
    // message to every machine, itself included: stopped here at once, it
    // would stand still here while the others' army sails on to its landing.
    // Sent once; while a day runs it is applied after the day everywhere.
    if (!path.IsEmpty() && !moveStopSent && HookSimulationAllowed())
        if (const CArmy* a = AsArmy(); a && a->carrier && a->carrier->battle) {
            moveStopSent = true;
            BroadcastEvent(new CUnitFlagEvent(kEventUnitMoveCancel, GetId(), GetId(), 1));
        }

    const int kind = message->GetId();
    switch (kind) {
    case kEventDay: {
        const CProvince* p = GetProvince();
        const bool enemyHere = ControllerAtWarWith(p, owner);
        inEnemyLand = !battle && path.IsEmpty() && enemyHere;
        ApplyDailyRecovery();
        if (CArmy* a = AsArmy()) {
            // An army on the way digs in nowhere.
            if (IsLegUnderWay())
                a->digIn = 0.0f;
            else
                a->DailyDigIn();
        }
        // A retreat with no path left is over. In enemy-controlled land the unit is lost,
        // elsewhere it returns to normal. An idle unit in enemy land, by contrast, is lost only
        // when it has no divisions.
        if (retreating && !battle && path.IsEmpty()) {
            if (enemyHere)
                QueueDeleteRequest();
            else
                ResetFlagSprite();
        } else if (!deleted && !battle && path.IsEmpty()) {
            if (enemyHere) {
                if (divisions.IsEmpty()) {
                    QueueDeleteRequest();
                    break;
                }
                ResetFlagSprite();
            }
            if (MayMeetAnother(p, owner) && HookSimulationAllowed() && UnitSeams().checkUnitArrival)
                UnitSeams().checkUnitArrival(*this, province);
        }
        break;
    }
    case kEventMonth: ApplyMonthlyAttrition(); break;
    case kEventUnitPatrol: patrol = message->GetByte(28) != 0; return kEventTaken;
    case kEventLegDates:
        legStart = message->GetDate(20);
        legArrival = message->GetDate(28);
        return kEventTaken;
    case kEventSetRetreatMorale:
        retreatMorale = message->GetFloat(20);
        UpdateStrengthBar();
        return kEventTaken;
    case kEventAppendDestination: {
        const int id = message->GetInt(20);
        if (IsProvinceId(id)) {
            lastDestination = id;
            path.AddTail(id);
        }
        break;
    }
    case kEventUnitFinish:
        // deleted is tested again between the steps below because each hook may run code that
        // marks the unit, and a marked unit must not be reported further.
        if (deleted) return kEventTaken;
        filter = UnitFilter::Idle;
        development = false;
        if (HookSimulationAllowed() && HookGameActive()) {
            if (UnitSeams().checkUnitArrival) UnitSeams().checkUnitArrival(*this, province);
            if (!deleted && UnitSeams().unitStopped) UnitSeams().unitStopped(*this);
            if (!deleted) Notify(kNoticeEntered, *this);
            if (message->GetByte(20) == 0 && !IsComputerCountry(owner)) DisbandIfRedundant();
        }
        return kEventTaken;
    case kEventSetTask:
        task = message->GetInt(20);
        taskProvince = message->GetInt(24);
        return kEventTaken;
    case kEventLendUnit: {
        // The receiving index comes from another machine: one that names no
        // country, or the owner itself, returns the unit.
        const int m = message->GetInt(28);
        // With owner 3, a message naming an existing country 7 lends the unit to 7, and one naming
        // 3 takes it back. Nothing is stored that does not name a country at that moment.
        const bool toOwner = m == OwnerIndex() || lentTo == OwnerIndex() || !GetCountryByIndex(m);
        lentTo = toOwner ? kNotLent : m;
        UpdateCounterGraphics();
        return kEventTaken;
    }
    case kEventRememberTask:
        rememberedTask = true;
        rememberedTaskValue = task;
        rememberedDestination = taskProvince;
        break;
    // Only the mark is cleared; the remembered values stay and mean nothing until the next
    // kEventRememberTask writes them.
    case kEventForgetTask: rememberedTask = false; break;
    default: break;
    }
    // The day, the month and the frame's tick reach every unit every time;
    // only the movement messages go on to the filter.
    return IsFilteredMessage(kind) ? FilterMessage(message) : kEventNotTaken;
}

int CUnit::FilterMessage(CZUEvent* message) {
    // Read before the message is handled, since an arrival or a cancel may set the filter to Idle.
    // The answer tells whether the unit was moving when the message came.
    const int moving = filter == UnitFilter::Moving ? kEventTaken : kEventNotTaken;
    switch (message->GetId()) {
    case kEventUnitMove: {
        const int a = message->GetU16(20);
        if (!IsProvinceId(a)) return kEventNotTaken;
        OnArrival(a, message->GetObjectId(24));
        return moving;
    }
    case kEventUnitMoveCancel:
        // A cancel order does not reach a fighting unit, whose path was already cleared when the
        // battle began.
        if (filter == UnitFilter::Battle) return kEventNotTaken;
        task = 0;
        CancelAllMovement();
        return moving;
    case kEventUnitMovePath: {
        const bool replace = message->GetU16(28) != 0;
        // The count is checked against what the payload holds, and every id
        // against the province range.
        const int room = std::max(0, (message->GetPayloadSize() - 32) / 2);
        const int count = std::min<int>(message->GetU16(30), room);
        CList<int> ids;
        for (int i = 0; i < count; ++i) {
            const int id = message->GetU16(32 + 2 * i);
            if (IsProvinceId(id)) ids.AddTail(id);
        }
        ReplaceMovePath(replace, ids);
        return moving;
    }
    case kEventSetInProvince: {
        const int a = message->GetInt(20);
        if (!IsProvinceId(a)) return kEventNotTaken;
        // The rest of the path started from the old place and is dropped before the unit is set
        // down in the new one.
        CancelAllMovement();
        CArmy* army = AsArmy();
        if (army && army->carrier)
            army->Embark(a, army->carrier);
        else
            EnterProvince(a);
        return kEventNotTaken;
    }
    default: return kEventNotTaken;
    }
}

// ---- daily and monthly steps ------------------------------------------------------------------------

void CUnit::ApplyDailyRecovery() {
    if (battle || retreating || divisions.IsEmpty()) return;
    // A human owner above the middle difficulty recovers more slowly.
    float divisor = 1.0f;
    if (owner && !IsComputerCountry(owner))
        if (const int k = owner->GetDifficultyModifier(); k > 0)
            divisor = 1.0f + 0.125f * static_cast<float>(k);
    const SLeaderRecoveryBonus bonus = SLeaderRecoveryBonus::Of(*GetLeader());
    for (CDivision* d : divisions)
        d->RecoverDailyElan(divisor, *this, bonus);
}

// Prefers the war with the owner of the land the unit stands on, so that losses are booked where
// they fall. Failing that, the first war of the unit's owner takes them.
CWar* CUnit::AttritionWar() const {
    if (!owner || !owner->GetRelationTable()) return nullptr;
    const CProvince* p = GetProvince();
    const int other = p && p->owner && p->owner != owner ? p->owner->GetIndex() : 0;
    if (CWar* war = owner->GetRelationTable()->FindWarWith(other)) return war;
    return warindex::FirstWarOf(owner->GetIndex());
}

void CUnit::ApplyMonthlyAttrition() {
    const CProvince* p = GetProvince();
    // Both figures are taken once before the loop, so a division that dies in it does not change
    // the rate of those after it.
    const int f = p ? EnemyFortSum(*p, owner) : 0;
    const int n = p ? CountDivisionsIn(*p) : 0;
    const int me = OwnerIndex();
    for (CDivision* d : divisions.Walk()) {
        const int c = d->AttritionPercent(IsNavy() ? 0 : f, n);
        // A strength of 800 at 5 percent becomes 760, a loss of 40. With a population of 4, war
        // exhaustion then rises by 40 * 0.03 / 4 = 0.3. The divisor is never below 2 and the total
        // stays within 0 and 10.
        const float now = d->strength * (1.0f - static_cast<float>(c) * 0.01f);
        const float loss = d->strength - now;
        if (CWar* war = AttritionWar(); war && me >= 0 && me < kWarCountries) war->losses[me] += loss;
        if (owner && owner->GetRelationTable() && owner->GetRelationTable()->IsInRealWar()) {
            const float population = owner->GetTotalPopulation();
            if (population != 0.0f)
                owner->warExhaustion =
                    std::clamp(owner->warExhaustion + loss * 0.03f / std::max(population, 2.0f), 0.0f, 10.0f);
        }
        d->strength = now;
        // A division below strength 1 is removed, but not during a battle, where it stays in the
        // unit for now. It has to leave the lists before it is deleted. The walk goes on after
        // that, so it must tolerate the loss of its current element.
        if (!battle && now < 1.0f) {
            RemoveDivision(d);
            UpdateCounterGraphics();
            delete d;
            if (divisions.IsEmpty()) {
                empty = true;
                QueueDeleteRequest();
                return;
            }
        }
    }
}

// Moves the value 0.3 toward 1 from either side without passing it: 0.5 goes to 0.8 and then 1,
// while 1.5 goes to 1.2 and then 1. The result is false once it rests at 1.
bool CUnit::RecoverRetreatMorale() {
    const float m = retreatMorale;
    if (m < 1.0f)
        retreatMorale = std::min(1.0f, m + 0.3f);
    else
        retreatMorale = std::max(1.0f, m - 0.3f);
    UpdateStrengthBar();
    return retreatMorale != m;
}

bool CUnit::DisbandIfRedundant() {
    if (!HookSimulationAllowed() || !HookGameActive()) return false;
    CProvince* p = GetProvince();
    if (!p || p->HasBattle()) return false;
    int others = 0;
    ForEachUnitIn(*p, [&](CUnit* u) {
        // Counts only units at rest that have the same owner and are of the same arm; one passing
        // through does not make this unit redundant. A single match is enough.
        if (u != this && u->owner == owner && u->IsNavy() == IsNavy() && u->path.IsEmpty()) ++others;
    });
    if (others == 0) return false;
    if (UnitSeams().postDisbandUnit) UnitSeams().postDisbandUnit(*this);
    return true;
}

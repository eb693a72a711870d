/*
 * Runs one computer-controlled front: a set of border provinces, each with a record, and the
 * armies assigned to them. Tick drives everything: Evaluate surveys strengths, calls for more
 * divisions when outnumbered, spreads divisions between records, moves idle armies to the line and
 * decides whether to hold; BattleCheck and, if not holding, Offensive follow. The steps share the
 * records and the totals that Survey fills, so Survey has to run first. Own records live as long
 * as the front holds the province, while enemy records point at foreign armies and last for one
 * tick. The free functions at the top turn divisions, terrain and forts into the numbers being
 * compared.
 */
#include "ai/AIFront.h"

#include <algorithm>
#include <cmath>

#include "ai/AIArmy.h"
#include "ai/AICountryOps.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "ai/LandNeighbours.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitTypes.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"
#include "world/Terrain.h"

namespace {

// Null counts as no rebel, so provinces without a controller can be asked about directly.
bool IsRebel(const CCountry* c) { return c && c->GetIndex() == kRebelCountry; }

// False when either country is null or both are the same, so callers need no checks of their own.
bool AtWar(const CCountry* k, const CCountry* c) { return k && c && c != k && k->IsAtWarWith(c->GetIndex()); }

// AtWar(k, c) for one walk over neighbouring provinces, where the countries
// asked about are mostly k itself or the other country asked just before:
// the answer for the last other country is kept, and a walk that changes no
// relation may use it.
class CAtWarMemo {
public:
    explicit CAtWarMemo(const CCountry* k) : m_K(k) {}
    bool operator()(const CCountry* c) {
        // Answered before the memo is touched: passing over k's own provinces does not push out
        // the remembered country.
        if (c == m_K || !c) return false;
        if (c != m_Last) {
            m_Last = c;
            m_Answer = AtWar(m_K, c);
        }
        return m_Answer;
    }

private:
    const CCountry* m_K;
    const CCountry* m_Last = nullptr;
    bool m_Answer = false;
};

// A unit counts as moving as long as it has path left, whatever province it stands in at the
// moment.
bool Moving(const CUnit& u) { return !u.path.IsEmpty(); }

// An army of a country at war with k, or of the rebels.
bool IsEnemyArmy(const CCountry* k, const CUnit& u) {
    // Rebels need no war relation to be enemies. The last test keeps the rebel country from seeing
    // its own armies as hostile.
    return u.IsArmy() && !u.deleted && (AtWar(k, u.owner) || (IsRebel(u.owner) && u.owner != k));
}

const CAIFrontPrefs& DefaultFrontPrefs() {
    // The static object outlives every front, so Prefs may keep a pointer to it.
    static const CAIFrontPrefs prefs;
    return prefs;
}

// Null when the parent is not a king. Both Kill and Panic check for that before using the result.
CAIKing* KingOfFront(CAIFront* front) { return dynamic_cast<CAIKing*>(front->GetParent()); }

bool HasBattle(const CProvince* p) { return p && p->battles && !p->battles->IsEmpty(); }

// Whether a neighbour of n is controlled by an enemy of k or by the rebels.
bool BordersEnemyOrRebels(const CProvince& n, const CCountry* k) {
    CAtWarMemo atWar(k);
    for (int j = 0; j < n.GetAdjacencyCount(); ++j) {
        // The final test on k matters when k is the rebel country itself: its own land would
        // otherwise pass the rebel test.
        const CProvince* m = FindProvince(n.GetAdjacency(j).neighbour);
        if (m && m->controller && (atWar(m->controller) || IsRebel(m->controller)) && m->controller != k)
            return true;
    }
    return false;
}

bool AllOfType(const CUnit& u, int type) {
    // An army without divisions is of no type. Without this line the loop would find no mismatch
    // and call it all cavalry.
    if (u.divisions.IsEmpty()) return false;
    for (const CDivision* d : u.divisions)
        if (d->type != type) return false;
    return true;
}

} // namespace

bool& AIFrontsDisabled() {
    // Returned by reference, so the caller can both read and set the switch. Fronts start enabled.
    static bool disabled = false;
    return disabled;
}

// ---------------------------------------------------------------------------
// Strengths and odds

float AIArmyStrength(const CUnit& army, bool scaled) {
    // Strength is the sum of the divisions' strengths times their mean elan as a percentage. Two
    // regular divisions of strength 10 with elan 50 give 20 * 50 * 0.01 = 10. Irregular divisions,
    // and every division of a rebel army, add a third of their strength. Returning early on an
    // empty army also avoids dividing by zero.
    const int n = army.DivisionCount();
    if (n == 0) return 0.0f;
    const bool rebel = army.owner && army.owner->GetIndex() == kRebelCountry;
    float a = 0.0f, b = 0.0f;
    for (const CDivision* d : army.divisions) {
        a += (d->type == UT_IRREGULAR || rebel) ? d->strength * 0.33333334f : d->strength;
        float e = d->elan;
        // With scaled set, low elan is pushed down further in steps: 4 counts as 0.8, 12 as 6 and
        // 24 as 20, while 30 and above count in full.
        if (scaled && e < 30.0f) {
            if (e < 5.0f) e *= 0.2f;
            else if (e < 10.0f) e *= 0.33333334f;
            else if (e < 15.0f) e *= 0.5f;
            else if (e < 20.0f) e *= 0.6666667f;
            else if (e < 25.0f) e *= 0.8333333f;
            else e *= 0.9090909f;
        }
        b += e;
    }
    return a * (b / static_cast<float>(n)) * 0.01f;
}

float AIProvinceDefence(const CProvince& p) {
    // The result is a percentage bonus, not a strength: Survey divides the threat by 1 + defence /
    // 100. A level 2 fort on a forested hill gives 10 + 25 + 20 = 55, so the threat there is
    // divided by 1.55.
    float d = 5.0f * static_cast<float>(p.landFort);
    if (p.vegetation == kVegetationForest) d += 25.0f;
    else if (p.vegetation == kVegetationWoodland) d += 10.0f;
    switch (p.topology) {
    case kTopologyMountain: d += 45.0f; break;
    case kTopologyHill: d += 20.0f; break;
    case kTopologyBroken: d += 10.0f; break;
    case kTopologyMarsh: d += 40.0f; break;
    default: break;
    }
    return d;
}

float AIDirectionFactor(int directions) {
    // Beyond 20 directions the plain formula turns the defence negative; a
    // defence never counts less than nothing.
    const int q = directions > 0 ? (directions - 1) / 10 : 0;
    const float f = 1.0f - static_cast<float>(q);
    return f < 0.0f ? 0.0f : f;
}

float AIAttackOdds(float a, float d, const CProvince& p) {
    // Tested before the defender, so nothing against nothing gives 0 and an empty attack does not
    // look like a sure win.
    if (a <= 0.0f) return 0.0f;
    // An undefended province gets a huge fixed value in place of a division by zero; terrain is
    // not applied to it.
    if (d <= 0.0f) return 1000000.0f;
    const int f = p.landFort;
    // Each fort level adds a quarter of the defender's strength up to level 3 and half from level
    // 4 on: level 2 multiplies it by 1.5, level 4 by 3.
    if (f > 3) d *= 0.5f * static_cast<float>(f) + 1.0f;
    else if (f > 0) d *= 0.25f * static_cast<float>(f) + 1.0f;
    // A defender in a cluster of one province counts for less: half if that is its controller's
    // capital cluster, four fifths otherwise.
    if (p.cluster && p.cluster->provinces.GetCount() == 1) {
        const bool capitalCluster = p.controller && p.controller->GetCapitalCluster() == p.cluster;
        d *= capitalCluster ? 0.5f : 0.8f;
    }
    float odds = a / d;
    // Ground lowers the attacker's odds, and topology and vegetation multiply. An attack of 30
    // against 10 on an unfortified forested hill gives 3 * 0.8 * 0.75 = 1.8.
    switch (p.topology) {
    case kTopologyMountain:
    case kTopologyMarsh: odds *= 0.5f; break;
    case kTopologyHill: odds *= 0.8f; break;
    case kTopologyBroken: odds *= 0.9f; break;
    default: break;
    }
    if (p.vegetation == kVegetationForest) odds *= 0.75f;
    else if (p.vegetation == kVegetationWoodland) odds *= 0.9f;
    return odds;
}

// ---------------------------------------------------------------------------
// CFrontUnits

bool CFrontUnits::Remove(const CUnit* u) {
    // Takes out the first match and keeps the order of the rest. The result tells whether the unit
    // was in the list.
    const auto at = std::find(m_Units.begin(), m_Units.end(), u);
    if (at == m_Units.end()) return false;
    m_Units.erase(at);
    return true;
}

bool CFrontUnits::Contains(const CUnit* u) const {
    return std::find(m_Units.begin(), m_Units.end(), u) != m_Units.end();
}

int CFrontUnits::CountDivisions() const {
    int n = 0;
    for (const CUnit* u : m_Units) n += u->DivisionCount();
    return n;
}

// ---------------------------------------------------------------------------
// CAIFrontProvince

void CAIFrontProvince::Reset() {
    // Returns a record to its blank state so it can be filled again. The province number stays,
    // and so do the donor search marks: they are compared with a number that grows with every
    // search, so old marks match nothing.
    divisions = 0;
    strength = 0.0f;
    attackPriority = 0;
    threat = 0.0f;
    enemyDivisionsAround = 0;
    defence = 0.0f;
    adjustedThreat = 0.0f;
    importance = 0.0f;
    exposed = flanked = waiting = false;
    armies.RemoveAll();
    neighbours.clear();
    depth = 0;
    engaged.RemoveAll();
    forceComplete = false;
    odds = 0.0f;
    arrivalDays = 0;
    priorityTarget = false;
    wastelandOnly = false;
    reinforcementsDue = false;
    neighbourMarks = 0;
    found.clear();
}

float CAIFrontProvince::OwnStrength() const {
    float s = 0.0f;
    // Retreating units do not count as holding the province. Dig-in is a percentage on top: a
    // dig-in of 20 multiplies an army's combat power by 1.2. Units that are no army get no bonus.
    for (const CUnit* u : armies) {
        if (!u || u->retreating) continue;
        const CArmy* a = u->AsArmy();
        s += u->CombatPower() * (1.0f + (a ? a->digIn : 0.0f) * 0.01f);
    }
    return s;
}

float CAIFrontProvince::EngagedStrength() const {
    const CProvince* here = FindProvince(province);
    float s = 0.0f;
    for (const CUnit* u : engaged) {
        if (!u || u->retreating) continue;
        // The crossing penalty depends on where the attack came from. A unit already standing in
        // this province is judged by the province it was in before, if it has one; coming over a
        // crossing leaves it 0.6 of its power.
        int from = u->province;
        if (from == province && u->previousProvince) from = u->previousProvince;
        const float factor = here && here->HasCrossingTo(from) ? 0.6f : 1.0f;
        s += u->CombatPower() * factor;
    }
    return s;
}

// ---------------------------------------------------------------------------
// CAIFront: records

CAIFront::CAIFront(CAIAgent* parent) : CAIPlan(parent) { m_Priority = 0.0f; }

CAIFront::~CAIFront() {
    // The order matters: the province pointers are found through the records, so they are cleared
    // before those are deleted. DeleteEnemyRecords then moves the enemy records to the spare list,
    // which is freed last.
    ClearFrontPointers();
    DeleteRecords();
    DeleteEnemyRecords();
    for (CAIFrontProvince* e : m_SpareEnemies) delete e;
    m_SpareEnemies.clear();
}

void CAIFront::ClearFrontPointers() {
    // A province may have passed to another front meanwhile, as JoinFront does before the old
    // front ends. A pointer to another front is therefore left alone.
    for (CAIFrontProvince* r : m_Records)
        if (CProvince* p = FindProvince(r->province); p && p->aiFront == this) p->aiFront = nullptr;
}

void CAIFront::DeleteRecords() {
    for (CAIFrontProvince* r : m_Records) delete r;
    m_Records.RemoveAll();
    m_ProvinceMarks = 0;
}

void CAIFront::RemarkProvinces() {
    // Rebuilt from nothing because provinces may share a bit: clearing the bit of a removed record
    // could hide one that is still held.
    m_ProvinceMarks = 0;
    for (const CAIFrontProvince* r : m_Records) m_ProvinceMarks |= ProvinceBit(r->province);
}

void CAIFront::DeleteEnemyRecords() {
    // Emptied and kept for the next evaluation's records.
    for (CAIFrontProvince* e : m_Enemies) {
        e->Reset();
        m_SpareEnemies.push_back(e);
    }
    m_Enemies.clear();
}

CAIFrontProvince* CAIFront::NewEnemyRecord(int province) {
    // A spare was reset when it was put away, so the province number is all it needs. The caller
    // puts the record into m_Enemies, which hands it back later.
    if (m_SpareEnemies.empty()) return new CAIFrontProvince(province);
    CAIFrontProvince* e = m_SpareEnemies.back();
    m_SpareEnemies.pop_back();
    e->province = province;
    return e;
}

CAIFrontProvince* CAIFront::AddProvince(int province) {
    // There is no check for a province already held. Callers look first, as JoinFront does, or the
    // front would have two records for it.
    auto* r = new CAIFrontProvince(province);
    AdoptRecord(r);
    return r;
}

void CAIFront::AdoptRecord(CAIFrontProvince* r) {
    // The front owns the record from here on. Old links may point at another front's records, so
    // they are dropped; the next Survey links the record anew. The province's front pointer is
    // overwritten even if another front had set it.
    r->neighbours.clear();
    m_Records.AddTail(r);
    m_ProvinceMarks |= ProvinceBit(r->province);
    if (CProvince* p = FindProvince(r->province)) p->aiFront = this;
}

void CAIFront::UnlinkRecord(CAIFrontProvince* r) {
    // Neighbour lists hold plain pointers, so they are cleared of this record before it leaves.
    // The record itself is not deleted: the caller becomes its owner, and DropProvince frees it.
    for (CAIFrontProvince* o : m_Records) {
        auto& n = o->neighbours;
        n.erase(std::remove(n.begin(), n.end(), r), n.end());
    }
    m_Records.Remove(r);
    RemarkProvinces();
}

bool CAIFront::DropProvince(int province) {
    CAIFrontProvince* r = FindFrontProvince(province);
    if (!r) return false;
    UnlinkRecord(r);
    if (CProvince* p = FindProvince(province); p && p->aiFront == this) p->aiFront = nullptr;
    delete r;
    return true;
}

CAIFrontProvince* CAIFront::FindMarkedProvince(int province) const {
    for (CAIFrontProvince* r : m_Records)
        if (r->province == province) return r;
    return nullptr;
}

CProvinceCluster* CAIFront::GetCluster() const {
    // The first record whose province has a cluster decides. The stored cluster serves when there
    // is none, for example when the front has no records.
    for (CAIFrontProvince* r : m_Records)
        if (const CProvince* p = FindProvince(r->province); p && p->cluster) return p->cluster;
    return m_Cluster;
}

std::string CAIFront::ProvinceNames() const {
    std::string out;
    for (CAIFrontProvince* r : m_Records) {
        const CProvince* p = FindProvince(r->province);
        if (!out.empty()) out += "-";
        out += p ? p->GetName() : "";
    }
    return out;
}

std::string CAIFront::LogNames() const { return kFrontLog ? ProvinceNames() : std::string(); }

const std::vector<const CDevelopment*>& CAIFront::RaisingHere() const {
    // The list is rebuilt only when the owner, its developments or the front's records have
    // changed, which the change stamps show. The owner is compared as well, since the lists of two
    // countries could carry equal stamps. The returned reference is to the cache itself, and a
    // later rebuild replaces its content.
    const uint64_t developments = m_Owner ? m_Owner->developments.GetChangeStamp() : 0;
    const uint64_t records = m_Records.GetChangeStamp();
    if (m_RaisingKnown && m_RaisingOwner == m_Owner && m_RaisingDevelopments == developments &&
        m_RaisingRecords == records)
        return m_Raising;
    m_Raising.clear();
    if (m_Owner)
        for (const CDevelopment* d : m_Owner->developments)
            if (d && d->IsLandUnit() && FindFrontProvince(d->location)) m_Raising.push_back(d);
    m_RaisingOwner = m_Owner;
    m_RaisingDevelopments = developments;
    m_RaisingRecords = records;
    m_RaisingKnown = true;
    return m_Raising;
}

int CAIFront::FrontDivisions() const {
    // Each land unit being raised in one of the front's provinces counts as one division.
    return m_Armies.CountDivisions() + static_cast<int>(RaisingHere().size());
}

float CAIFront::EnemyRatio() const {
    const int n = FrontDivisions();
    // A front without divisions reports a very large ratio, so it compares as heavily outnumbered
    // and nothing is divided by zero.
    if (n == 0) return 10000.0f;
    return static_cast<float>(m_EnemyDivisions) / static_cast<float>(n);
}

int CAIFront::CountIdleArmiesIn(int province) const {
    int n = 0;
    for (const CUnit* u : m_Armies)
        if (u && u->province == province && !Moving(*u) && !u->retreating) ++n;
    return n;
}

const CAIFrontPrefs& CAIFront::Prefs() const {
    // Three levels: the pointer Tick holds for its duration, then the one remembered for this
    // owner, then a fresh lookup. A change of owner forces the lookup, and a country without
    // preferences of its own uses the defaults.
    if (m_TickPrefs) return *m_TickPrefs;
    if (!m_OwnerPrefs || m_PrefsOwner != m_Owner) {
        const CAIPrefs* prefs = m_Owner ? AiPrefsOf(*m_Owner) : nullptr;
        m_PrefsOwner = m_Owner;
        m_OwnerPrefs = prefs ? &prefs->front : &DefaultFrontPrefs();
    }
    return *m_OwnerPrefs;
}

// ---------------------------------------------------------------------------
// CAIFront: agent

void CAIFront::Start() {
    CAIPlan::Start();
    m_Priority = 1000.0f;
    AIRegisterAgent(this, 4, true);
    // Starts the chain of ticks. Tick posts the following timer itself, so there is one pending at
    // a time from this chain.
    AIPostTimer(this, 1, 0);
}

bool CAIFront::ReceiveArmy(CUnit* army) {
    TakeUnit(army);
    return true;
}

void CAIFront::OnArmyDeleted(CUnit* army) {
    // The front's lists hold plain pointers, so the army must be taken out of them before the
    // object goes. The reserve is kept by id, which is read here while the army still exists.
    if (!army) return;
    m_Armies.Remove(army);
    m_Reserve.Remove(army->GetId());
    for (CAIFrontProvince* r : m_Records) {
        r->engaged.Remove(army);
        r->armies.Remove(army);
    }
    for (CAIFrontProvince* e : m_Enemies) e->engaged.Remove(army);
}

void CAIFront::Kill() {
    // Leaves the king's list first, then hands the armies over, provided the king has been
    // started. Provinces and records are cleared after that, and the base class ends the plan
    // last.
    CAIKing* king = KingOfFront(this);
    if (king) {
        king->GetFrontList().Remove(this);
        if (king->IsStarted()) GiveUnits(king, m_Armies);
    }
    AIUnregisterAgent(this, 4);
    ClearFrontPointers();
    DeleteRecords();
    DeleteEnemyRecords();
    m_Reserve.RemoveAll();
    CAIPlan::Kill();
}

void CAIFront::OnAnyArmyStopped(CUnit* army) {
    if (!army || !m_Owner || army->owner != m_Owner || !army->IsArmy() || army->deleted) return;
    // While this flag is set, the owner's next army to stop is taken wherever it stands, on the
    // front or not. The flag is used up by that one army.
    if (m_TakeNextArmy) {
        ReceiveArmy(army);
        m_TakeNextArmy = false;
        return;
    }
    // Otherwise an army joins by stopping in one of the front's provinces; armies stopping
    // elsewhere are ignored.
    CAIFrontProvince* r = FindFrontProvince(army->province);
    if (!r) return;
    ReceiveArmy(army);
    // Survey files a marching army under its destination, so on arrival it may already be in this
    // record's list.
    if (!r->armies.Contains(army)) r->armies.AddTail(army);
    r->waiting = false;
    const CProvince* p = FindProvince(army->province);
    NullLog("%s: Deploys an army (#%d) in %s.", m_Owner->GetName(), army->GetId().id, p ? p->GetName() : "");
}

void CAIFront::JoinFront(CAIFront* other) {
    // Fronts of different owners are not joined. Afterwards this front holds the provinces,
    // reserve and armies of both, and the other one is cancelled.
    if (!other || other == this || other->m_Owner != m_Owner) return;
    std::vector<int> provinces;
    for (CAIFrontProvince* r : other->m_Records) provinces.push_back(r->province);
    for (int id : provinces)
        if (!FindFrontProvince(id)) AddProvince(id);
    for (const CObjectId& id : other->m_Reserve)
        if (m_Owner && m_Owner->FindUnitById(id) && !m_Reserve.Contains(id)) m_Reserve.Append(id);
    // Copied first, because the armies change hands in the loop below and the other front's list
    // should not be walked meanwhile.
    std::vector<CUnit*> armies;
    for (CUnit* u : other->m_Armies)
        if (u && !u->deleted) armies.push_back(u);
    for (CUnit* u : armies) ReceiveArmy(u);
    // Cancelled after everything has been read from it. AddProvince has already pointed the
    // provinces at this front, and ClearFrontPointers leaves such pointers alone.
    other->Cancel();
    if (CListPosition<CAIFrontProvince*> last = m_Records.Last())
        if (const CProvince* p = FindProvince(last->value->province)) m_Cluster = p->cluster;
    NullLog("%s joins two fronts.", m_Owner ? m_Owner->GetName() : "");
}

// ---------------------------------------------------------------------------
// CAIFront: the tick

StepObserver& FrontStepObserverHook() {
    static StepObserver observer = nullptr;
    return observer;
}

void CAIFront::Tick(int) {
    CFrontStepScope scope;
    m_Busy = true;
    // Against a human the front acts at every time step, otherwise after one or two steps at
    // random. m_FacingHuman still holds the last evaluation's answer here, and Offensive may
    // replace the delay.
    int delay = m_FacingHuman ? 1 : 1 + GameRandom() % 2;
    if (m_Started && !m_Cancelled && !m_Records.IsEmpty() && m_Owner) {
        // The owner's preferences, looked up once for the whole tick.
        m_TickPrefs = &Prefs();
        ++m_TickCount;
        // With a human in command of the military the front neither evaluates nor attacks;
        // BattleCheck still runs.
        const bool human = HasHumanMilitaryControl(m_Owner);
        if (!human) Evaluate();
        // Evaluate clears the flag on its way out, so it is set again for the rest of the tick.
        m_Busy = true;
        BattleCheck();
        // Ticks without an offensive are counted, and Spread reads the count: after the first
        // evaluation it redistributes divisions only while the count is above zero.
        if (!m_Hold && !human) delay = Offensive(0);
        else ++m_SkipCount;
        // The report goes to the null log: its texts are built only in a
        // build that turns the fronts' log on, not on every tick.
        if constexpr (kFrontLog) {
            NullLog("%s: FRONT REPORT (%s):", m_Owner->GetName(), LogNames().c_str());
            for (const CUnit* u : m_Armies) {
                const CProvince* p = FindProvince(u->province);
                NullLog("    %s (%d divs) in %s %s %s", u->GetName(), u->DivisionCount(), p ? p->GetName() : "",
                        Moving(*u) ? "(moving)" : "",
                        m_Reserve.Contains(u->GetId()) ? "(reserve)" : (u->retreating ? "(retreating)" : ""));
            }
            NullLog("Total: %d Divisions in %d Armies", m_Armies.CountDivisions(), m_Armies.GetCount());
        }
        // The shortcut lasts for this tick only; afterwards Prefs goes back to checking the owner.
        m_TickPrefs = nullptr;
    }
    // The enemy records name other countries' armies, which may be gone by
    // the next tick: they live for one tick only.
    DeleteEnemyRecords();
    // A cancelled front posts no further timer, which ends its chain of ticks.
    if (m_Started && !m_Cancelled) AIPostTimer(this, delay, 0);
    m_Busy = false;
}

// ---------------------------------------------------------------------------
// CAIFront: evaluation

void CAIFront::Evaluate() {
    m_Busy = true;
    // Totals and decisions start from zero each time, so a hold decided at the last tick does not
    // carry over.
    m_OwnStrength = m_EnemyStrength = 0.0f;
    m_EnemyDivisions = 0;
    m_Hold = false;
    m_FacingHuman = false;
    if (m_Records.IsEmpty() || !m_Owner) {
        m_Busy = false;
        return;
    }
    static std::vector<CUnit*> pool;
    CLentList<CUnit*> working(pool);
    // Nothing in an evaluation changes the map: one view of the land
    // neighbours serves the whole of it.
    const CLandNeighbourTable land = LandNeighbourTable();
    // Survey provides the counts all the others read. CoverAndMove comes after Spread and passes
    // over armies already marching. DecideHold is last because it counts the divisions on the
    // move.
    Survey(*working, land);
    Panic();
    Spread();
    CoverAndMove(*working, land);
    DecideHold();
    // Set at the end on purpose: Panic and Spread read the earlier value, which lets Spread run in
    // the first evaluation whatever the skip count.
    m_Evaluated = true;
    m_Busy = false;
}

void CAIFront::Survey(std::vector<CUnit*>& working, const CLandNeighbourTable& land) {
    CCountry* k = m_Owner;
    m_Reserve.RemoveAll();
    // Armies the front holds for another country stay in m_Armies but are left out of the working
    // list, so they are not counted or moved from it.
    for (CUnit* u : m_Armies)
        if (u && u->owner == k) working.push_back(u);
    // The army list as the working list was taken from it: while it holds
    // the same stamp after the merges, every working army is still held.
    const uint64_t armiesTaken = m_Armies.GetChangeStamp();
    DeleteEnemyRecords();
    for (CAIFrontProvince* r : m_Records) r->Reset();

    // Land units being raised, by province: the front keeps the list between
    // evaluations; this one is a copy, which the evaluation's own orders
    // leave as it was found.
    static std::vector<const CDevelopment*> raisingPool;
    CLentList<const CDevelopment*> lent(raisingPool);
    std::vector<const CDevelopment*>& raising = *lent;
    const std::vector<const CDevelopment*>& here = RaisingHere();
    raising.assign(here.begin(), here.end());
    const CProvinceCluster* capitalCluster = k->GetCapitalCluster();
    const int capital = k->GetCapitalIndex();
    const CProvince* capitalProvince = FindProvince(capital);
    const CAIFrontPrefs& prefs = Prefs();
    float sumThreat = 0.0f, sumAdjusted = 0.0f, sumImportance = 0.0f;
    // The marks of the enemy records' provinces (none are left from before).
    uint64_t enemyMarks = 0;
    // The last enemy controller asked whether it is a computer country (a
    // country object is one or not for its whole life): one that was is
    // not asked again.
    const CCountry* askedHuman = nullptr;

    for (CAIFrontProvince* r : m_Records) {
        CProvince* p = FindProvince(r->province);
        if (!p) continue;
        r->defence = AIProvinceDefence(*p);
        float s = 0.0f;
        if (p->units)
            for (CUnit* u : *p->units) {
                if (!u || u->deleted) continue;
                // Strength counts where an army stands, divisions count where it is going. An army
                // of 3 marching from A to B adds its strength to A and 3 divisions to B. If its
                // destination is not on this front, no record gets the divisions.
                if (u->agent == this && u->owner == k && u->IsArmy()) {
                    s += AIArmyStrength(*u);
                    CAIFrontProvince* into = r;
                    if (Moving(*u)) into = FindFrontProvince(u->GetDestination());
                    if (into) {
                        into->armies.AddTail(u);
                        into->divisions += u->DivisionCount();
                    }
                } else if (IsEnemyArmy(k, *u)) {
                    // Enemies standing inside the front's own provinces count towards the total
                    // too, not just those across the border.
                    m_EnemyDivisions += u->DivisionCount();
                }
            }
        // A unit being raised adds its full strength here but no divisions; those enter through
        // m_Divisions at the end.
        for (const CDevelopment* d : raising)
            if (d->location == r->province) s += d->MaxStrength();
        r->strength = s;
        m_OwnStrength += s;

        // Neighbours.
        int ownNeighbours = 0;
        const CProvince* firstOwnNeighbour = nullptr;
        bool enemyNeighbour = false, allWaste = true;
        // Nothing in the walk changes a relation.
        CAtWarMemo atWar(k);
        for (const int id : land.Of(r->province)) {
            CProvince* n = GetProvince(id);
            CCountry* c = n->controller;
            // Land the country controls itself counts as enemy ground while its occupied value is
            // above zero, so an army is drawn to it as to a hostile border.
            const bool enemy = atWar(c) || (c == k && n->occupied > 0.0f);
            if (enemy) {
                enemyNeighbour = true;
                // One record per enemy province: one seen for the first time
                // has none, which a clear mark tells without the walk.
                CAIFrontProvince* e = nullptr;
                if (enemyMarks & ProvinceBit(n->number))
                    for (CAIFrontProvince* x : m_Enemies)
                        if (x->province == n->number) {
                            e = x;
                            break;
                        }
                const auto threaten = [&](CUnit* u, float strength) {
                    r->threat += strength;
                    r->enemyDivisionsAround += u->DivisionCount();
                };
                if (!e) {
                    // The new enemy record and this record's threat in one
                    // walk of the units, each army's strength taken once.
                    e = NewEnemyRecord(n->number);
                    if (n->units)
                        for (CUnit* u : *n->units) {
                            if (!u || !u->IsArmy() || u->deleted) continue;
                            // Rebel armies go into the enemy record and its strength, but only
                            // armies at war with the owner add to the threat. The flag stored in
                            // found keeps this apart for later records bordering the same
                            // province.
                            const bool war = atWar(u->owner);
                            if (!war && !(IsRebel(u->owner) && u->owner != k)) continue;
                            const float strength = AIArmyStrength(*u);
                            e->armies.AddTail(u);
                            e->found.push_back({strength, war});
                            e->divisions += u->DivisionCount();
                            e->strength += strength;
                            if (war) threaten(u, strength);
                        }
                    m_Enemies.push_back(e);
                    enemyMarks |= ProvinceBit(n->number);
                } else {
                    // The province's armies as the record found them: the
                    // evaluation changes only the owner's own armies.
                    size_t i = 0;
                    // The two lists run in step: every army added to the record got one entry in
                    // found, in the same order.
                    for (CUnit* u : e->armies) {
                        const CAIFrontProvince::SEnemyArmy& a = e->found[i++];
                        if (a.atWar) threaten(u, a.strength);
                    }
                }
                // Added for each front province bordering the enemy one, so a stack of 4 divisions
                // next to two records counts as 8 here. m_EnemyStrength, summed at the end of
                // Survey, takes each recorded army once.
                m_EnemyDivisions += e->divisions;
                if (!m_FacingHuman && c != askedHuman && c && c != k) {
                    askedHuman = c;
                    if (!c->IsAI()) m_FacingHuman = true;
                }
                // Once one enemy neighbour is more than wasteland, the others'
                // land is not looked at.
                if (allWaste && !(n->lifeSustainability == 0 && (!capitalCluster || n->cluster != capitalCluster)))
                    allWaste = false;
            } else if (c == k) {
                if (++ownNeighbours == 1) firstOwnNeighbour = n;
                // These links run between records of this front and are what the donor search in
                // Spread walks along.
                if (CAIFrontProvince* o = FindFrontProvince(n->number)) r->neighbours.push_back(o);
            }
        }
        r->wastelandOnly = enemyNeighbour && allWaste;
        // Exposed: held by fewer than two own neighbours, one of which
        // borders an enemy (or rebels); with two or more own neighbours
        // their borders do not matter and are not looked at.
        r->exposed = (ownNeighbours == 1 && BordersEnemyOrRebels(*firstOwnNeighbour, k)) || p->GetAdjacencyCount() == 0;

        // Importance and threat.
        float importance = static_cast<float>(p->GetPopCount());
        // Importance is the population count, plus 4 for each factory in the state, 10 for the
        // capital's state and 20 for the capital itself. A capital with 6 pops and 2 factories in
        // its state gets 6 + 8 + 10 + 20 = 44.
        if (p->state) {
            importance += 4.0f * static_cast<float>(p->state->factories.GetCount());
            if (capitalProvince && capitalProvince->state == p->state) importance += 10.0f;
        }
        if (p->number == capital) importance += 20.0f;
        // An entry names a province but applies to its whole area. The first entry matching the
        // area counts and later ones are ignored.
        for (const ProvinceWeight& w : prefs.stateMultipliers) {
            const CProvince* q = FindProvince(w.province);
            if (q && q->area == p->area) {
                importance += w.value;
                break;
            }
        }
        float threat = r->threat;
        if (p->number == capital) threat *= 2.0f;
        // Applied after all the additions, so the whole sum doubles: an importance of 44 becomes
        // 88. For an occupied capital the threat ends up fourfold.
        if (p->occupied > 0.0f) {
            importance *= 2.0f;
            threat *= 2.0f;
        }
        r->importance = importance;
        // Good ground takes part of the threat away: a threat of 30 at a defence of 50 counts as
        // 30 / 1.5 = 20.
        r->adjustedThreat = threat / (r->defence * 0.01f + 1.0f);
        sumThreat += threat;
        sumAdjusted += r->adjustedThreat;
        sumImportance += importance;
        // Done once the record's totals are taken. Merging and splitting shift divisions within
        // the province, so its division count stays right.
        if (!r->armies.IsEmpty()) MergeAndSplit(*r);
    }
    (void)sumThreat;
    (void)sumAdjusted;
    (void)sumImportance;

    // A second pass, because the neighbours' exposed marks are complete only after the loop above.
    // Each exposed neighbour doubles the threat, so two make it four times as large. Clusters of
    // three provinces or fewer are left out.
    const CProvinceCluster* cluster = GetCluster();
    const bool bigCluster = cluster && cluster->provinces.GetCount() > 3;
    for (CAIFrontProvince* r : m_Records)
        for (CAIFrontProvince* n : r->neighbours)
            if (n->exposed && bigCluster) {
                r->adjustedThreat *= 2.0f;
                r->flanked = true;
            }

    // Armies merged away meanwhile are gone from the army list (and may be
    // deleted): the working list keeps only those still held. An army list
    // that never changed still holds them all.
    if (m_Armies.GetChangeStamp() != armiesTaken)
        working.erase(std::remove_if(working.begin(), working.end(), [&](CUnit* u) { return !m_Armies.Contains(u); }),
                      working.end());
    // m_Divisions counts the owner's armies plus the units being raised, and it is the base for
    // every share in Spread and for the ratio in Panic.
    int n = 0;
    for (CUnit* u : working) n += u->DivisionCount();
    n += static_cast<int>(raising.size());
    m_Divisions = n;
    // Replaces the sum built during the walk: merges may have changed the armies, and units still
    // being raised no longer count towards strength.
    m_OwnStrength = 0.0f;
    for (CUnit* u : working) m_OwnStrength += AIArmyStrength(*u);
    for (const CAIFrontProvince* e : m_Enemies)
        for (const CAIFrontProvince::SEnemyArmy& a : e->found) m_EnemyStrength += a.strength;
}

void CAIFront::MergeAndSplit(CAIFrontProvince& r) {
    CCountry* k = m_Owner;
    CProvince* p = FindProvince(r.province);
    if (!p || r.armies.IsEmpty()) return;
    // Armies that are fighting, marching or retreating, or that belong to another country, are
    // neither merged nor split.
    auto usable = [&](const CUnit* u) {
        return u && !u->deleted && u->owner == k && !u->battle && !Moving(*u) && !u->retreating && u->province == r.province;
    };
    static std::vector<CUnit*> pool;
    CLentList<CUnit*> lent(pool);
    std::vector<CUnit*>& list = *lent;
    for (CUnit* u : r.armies)
        if (usable(u)) list.push_back(u);
    for (size_t i = 0; i < list.size(); ++i) {
        CUnit* a = list[i];
        if (!a || a->deleted) continue;
        const int d = a->DivisionCount();
        int free = 5 - d;
        // An army of one or two divisions absorbs others up to a size of five, as long as the
        // front has more armies than provinces. An army of 2 has room for 3 and can take a 1 and
        // then a 2.
        if (free > 2 && m_Armies.GetCount() > m_Records.GetCount()) {
            const bool cavalry = AllOfType(*a, UT_CAVALRY);
            for (size_t j = 0; j < list.size() && free > 0; ++j) {
                CUnit* b = list[j];
                if (!b || b == a || b->deleted || b->DivisionCount() > free) continue;
                // An all-cavalry army takes in only cavalry and so stays pure. Other armies accept
                // anything.
                if (cavalry && !AllOfType(*b, UT_CAVALRY)) continue;
                NullLog("%s merges a size %d army (#%d) into a size %d army (#%d) in %s.", k->GetName(),
                        b->DivisionCount(), b->GetId().id, a->DivisionCount(), a->GetId().id, p->GetName());
                const int bd = b->DivisionCount();
                CUnitList one;
                one.AddTail(b);
                // The slot is emptied after a merge because the absorbed army may no longer exist;
                // both loops skip empty slots.
                if (MergeUnitsInto(a, one)) {
                    r.armies.Remove(b);
                    free -= bd;
                    list[j] = nullptr;
                }
            }
        } else if (d >= 6) {
            // An army of six or more first fills up smaller armies in the same province. From 8
            // and 3 it gives two divisions, which makes 6 and 5.
            for (CUnit* b : list) {
                if (!b || b == a || b->deleted) continue;
                const bool cavalry = AllOfType(*b, UT_CAVALRY);
                while (b->DivisionCount() <= 4 && a->DivisionCount() >= 6) {
                    CDivision* last = nullptr;
                    // Picks the last division that suits the receiver, cavalry for an all-cavalry
                    // army and other types for the rest. With none left, the exchange ends.
                    for (CDivision* x : a->divisions)
                        if ((x->type == UT_CAVALRY) == cavalry) last = x;
                    if (!last) break;
                    const int before = b->DivisionCount();
                    k->PostMoveDivisionToUnitOf(*b, *last);
                    // If the order moved nothing, the counts stay as they were and the loop would
                    // go on forever.
                    if (b->DivisionCount() <= before) break;
                }
            }
            // What is still too large sheds one division into a new army. This happens once per
            // army and evaluation, so a 9 becomes 8 and 1 here. The front must take the new army,
            // or it would belong to no record's plan.
            if (a->DivisionCount() >= 6) {
                CArmy* fresh = AIPostCreateArmy(*k, r.province);
                CDivision* last = a->divisions.Last() ? a->divisions.Last()->value : nullptr;
                if (fresh && last) {
                    k->PostMoveDivisionToUnitOf(*fresh, *last);
                    TakeUnit(fresh);
                    r.armies.AddTail(fresh);
                    if (m_Reserve.Contains(a->GetId())) m_Reserve.Append(fresh->GetId());
                }
            }
        }
    }
}

void CAIFront::Panic() {
    const CAIFrontPrefs& prefs = Prefs();
    const int n = m_Divisions;
    // Nothing is requested before the fifth tick, nor before one evaluation is complete unless the
    // opponent is human.
    if (m_TickCount < 5 || !(m_Evaluated || m_FacingHuman)) return;
    const float limit = m_FacingHuman ? prefs.panicRatioVsHuman : prefs.panicRatioVsAi;
    // Testing for zero divisions first keeps the division valid. When the ratio falls below the
    // limit, the waiting count starts over.
    if (!(n == 0 || static_cast<float>(m_EnemyDivisions) / static_cast<float>(n) >= limit)) {
        m_PanicDelay = 0;
        return;
    }
    // Asks for a quarter of the present divisions, at least 2, and at least enough for one per
    // province. With 12 divisions and 16 provinces, the quarter is 3 and 15 would not do, so it
    // asks for 4.
    int k = std::max(2, RoundEven(static_cast<float>(n) * 0.25f));
    const int provinces = m_Records.GetCount();
    if (k + n < provinces) k = provinces - n;
    // Against computer countries the first alarm only sets the count; the request goes out if the
    // next evaluation still finds the front outnumbered. Against a human it goes out at once.
    if (!m_FacingHuman && m_PanicDelay == 0) {
        ++m_PanicDelay;
        return;
    }
    const CProvince* best = nullptr;
    for (CAIFrontProvince* r : m_Records) {
        const CProvince* p = FindProvince(r->province);
        if (!p || p->IsColonialLandFor(m_Owner)) continue;
        // The divisions are requested for the most life-sustaining province that is not colonial
        // land; on a tie the earlier record wins. Without such a province no request is made.
        if (!best || p->lifeSustainability > best->lifeSustainability) best = p;
    }
    m_PanicDelay = 0;
    if (!best) return;
    NullLog("%s: Front %s, with %d divisions, panics and requests more divisions!", m_Owner->GetName(),
            LogNames().c_str(), n);
    if (CAIKing* king = KingOfFront(this)) {
        ++AIOrderCounts().frontPanics;
        AIOrderCounts().panicDivisions += king->HandleDivisionRequest(k, this, best->number);
    }
}

float CAIFront::Share(const CAIFrontProvince& r, int mode, float total) const {
    // The total must be the sum of the same quantity over all records, so that the shares add up
    // to 1. Modes other than 1 and 2 give every province an equal share and ignore the total.
    if (mode == 1) return total > 0.0f ? r.adjustedThreat / total : 0.0f;
    if (mode == 2) return total > 0.0f ? r.importance / total : 0.0f;
    const int count = m_Records.GetCount();
    return count > 0 ? 1.0f / static_cast<float>(count) : 0.0f;
}

namespace {

// The number of the donor search under way: a record whose marks hold it
// was seen, or taken as a donor, in this search. Never 0, so that a mark of
// 0 is no mark.
uint64_t g_DonorSearch = 0;

} // namespace

bool CAIFront::IsDonor(const CAIFrontProvince& d, int mode, float total) const {
    // Needs m_Divisions above zero, which Spread makes sure of before it asks.
    const float n = static_cast<float>(m_Divisions);
    const float s = Share(d, mode, total);
    // A donor has at least one whole division above its share. Holding 10 of 20 divisions with a
    // share of 0.25, it is 0.25 over, which is 5 divisions. A surplus below one division does not
    // count.
    const float over = static_cast<float>(d.divisions) / n - s;
    return over > 0.0f && d.divisions > 0 && static_cast<int>(over * n) > 0;
}

void CAIFront::DonorSearch(CAIFrontProvince* d, int depth, std::vector<CAIFrontProvince*>& donors, int mode,
                           float total) {
    // Walks outwards along the neighbour links and keeps the donors sorted by distance, so that
    // Spread draws on the nearest first. The asking record may be reached as well, but it is below
    // its share and so is no donor.
    const uint64_t search = g_DonorSearch;
    // A donor reached again by a shorter way is taken out and entered anew at the smaller depth,
    // and its neighbours are walked again. Other records seen before end the walk, which keeps it
    // finite on circular links.
    if (d->donorSearch == search && d->depth > depth) {
        donors.erase(std::find(donors.begin(), donors.end(), d));
        d->donorSearch = 0;
        d->seenSearch = 0;
    } else if (d->seenSearch == search) {
        return;
    }
    if (IsDonor(*d, mode, total)) {
        d->depth = depth;
        // Goes in before the first deeper donor, so donors at the same depth stay in the order
        // they were found.
        auto at = std::find_if(donors.begin(), donors.end(), [&](CAIFrontProvince* x) { return x->depth > depth; });
        donors.insert(at, d);
        d->donorSearch = search;
    }
    d->seenSearch = search;
    for (CAIFrontProvince* next : d->neighbours) DonorSearch(next, depth + 1, donors, mode, total);
}

void CAIFront::Spread() {
    if (m_Evaluated && m_SkipCount <= 0) return;
    const CAIFrontPrefs& prefs = Prefs();
    CCountry* k = m_Owner;
    const int mode = m_FacingHuman ? prefs.distributionVsHuman : prefs.distributionVsAi;
    float total = 0.0f;
    for (CAIFrontProvince* r : m_Records) total += mode == 1 ? r->adjustedThreat : r->importance;
    const int n = m_Divisions;
    if (n <= 0) return;
    // Shares by threat or importance mean nothing when those sum to nothing:
    // then no province is owed anything.
    if (mode != 0 && total <= 0.0f) return;
    const float fn = static_cast<float>(n);
    static std::vector<CAIFrontProvince*> recordPool, donorPool;
    static std::vector<CUnit*> armyPool;
    CLentList<CAIFrontProvince*> lentRecords(recordPool), lentDonors(donorPool);
    CLentList<CUnit*> lentArmies(armyPool);
    std::vector<CAIFrontProvince*>& records = *lentRecords;
    for (CAIFrontProvince* r : m_Records) records.push_back(r);
    // Reused from record to record.
    std::vector<CAIFrontProvince*>& donors = *lentDonors;
    std::vector<CUnit*>& armies = *lentArmies;
    // Whether any record holds more than its share: a record is a donor or
    // not by its own divisions alone, so while none is, every search would
    // find nothing. Asked again once a move changed the divisions.
    bool donorsKnown = false, anyDonor = false;
    for (CAIFrontProvince* r : records) {
        const CProvince* p = FindProvince(r->province);
        if (!p || p->IsColonialLandFor(k) || r->wastelandOnly) continue;
        const float diff = Share(*r, mode, total) - static_cast<float>(r->divisions) / fn;
        if (!(diff > 0.0f)) continue;
        int need = static_cast<int>(diff * fn);
        // Needs are cut to whole divisions. With 16 divisions on 4 equal provinces, one holding 2
        // needs (0.25 - 0.125) * 16 = 2. With 3 divisions on 5 provinces the claim is 0.6, cut to
        // 0; an empty province then still asks for one under equal shares.
        if (need == 0) {
            if (r->divisions == 0 && mode == 0) need = 1;
            else continue;
        }
        if (!donorsKnown) {
            anyDonor = std::any_of(records.begin(), records.end(),
                                   [&](const CAIFrontProvince* d) { return IsDonor(*d, mode, total); });
            donorsKnown = true;
        }
        if (!anyDonor) continue;
        donors.clear();
        // A new number makes all marks of earlier searches void without touching the records.
        ++g_DonorSearch;
        for (CAIFrontProvince* nb : r->neighbours) DonorSearch(nb, 1, donors, mode, total);
        for (CAIFrontProvince* d : donors) {
            if (need <= 0) break;
            // A province where a battle is going on gives nothing away.
            if (HasBattle(FindProvince(d->province))) continue;
            int surplus = static_cast<int>((static_cast<float>(d->divisions) / fn - Share(*d, mode, total)) * fn);
            armies.clear();
            // Copied because whole armies are taken out of the donor's list during the loop.
            for (CUnit* a : d->armies) armies.push_back(a);
            for (CUnit* a : armies) {
                if (surplus <= 0 || need <= 0) break;
                if (!a || a->deleted || Moving(*a) || a->battle || a->retreating) continue;
                CUnit* moved = nullptr;
                const int ad = a->DivisionCount();
                // An army larger than the surplus is split instead of sent whole. With a surplus
                // of 2, a need of 3 and an army of 5, a new army takes 2 divisions and goes. The
                // last division stays behind in any case.
                if (ad > surplus && ad >= 2 && a->owner == k) {
                    CArmy* fresh = AIPostCreateArmy(*k, d->province);
                    if (!fresh) break;
                    TakeUnit(fresh);
                    while (fresh->DivisionCount() < need && a->DivisionCount() > 1 && fresh->DivisionCount() < surplus) {
                        CDivision* last = a->divisions.Last() ? a->divisions.Last()->value : nullptr;
                        if (!last) break;
                        const int before = fresh->DivisionCount();
                        k->PostMoveDivisionToUnitOf(*fresh, *last);
                        if (fresh->DivisionCount() <= before) break;
                    }
                    if (fresh->DivisionCount() == 0) continue;
                    moved = fresh;
                } else if (ad <= surplus && ad <= need) {
                    moved = a;
                    d->armies.Remove(a);
                } else {
                    continue;
                }
                const int md = moved->DivisionCount();
                const float ms = AIArmyStrength(*moved);
                // Both records are corrected at once, although the army is still on its way.
                // Records handled later then see the new distribution and do not claim the same
                // divisions again.
                d->divisions -= md;
                d->strength -= ms;
                donorsKnown = false;
                r->armies.AddTail(moved);
                r->divisions += md;
                r->strength += ms;
                AISendArmy(moved, r->province, 0);
                need -= md;
                surplus -= md;
            }
        }
    }
}

void CAIFront::CoverAndMove(std::vector<CUnit*>& working, const CLandNeighbourTable& land) {
    CCountry* k = m_Owner;
    auto idle = [](const CUnit* u) { return u && !u->deleted && !u->retreating && !Moving(*u) && !u->battle; };
    auto enemyIn = [&](const CProvince* p) {
        if (!p || !p->units) return false;
        for (const CUnit* u : *p->units)
            if (u && IsEnemyArmy(k, *u)) return true;
        return false;
    };
    // With fewer divisions than provinces some stay empty, but the capital should not be one of
    // them: the first idle army with no enemy in its own province is sent there.
    const int capital = k->GetCapitalIndex();
    if (CAIFrontProvince* cap = FindFrontProvince(capital);
        cap && cap->armies.IsEmpty() && m_Divisions < m_Records.GetCount()) {
        for (CUnit* u : working)
            if (idle(u) && u->province != capital && !enemyIn(FindProvince(u->province))) {
                AISendArmy(u, capital, 0);
                break;
            }
    }
    auto threatened = [&](const CProvince* p) {
        if (p->IsColonialLandFor(k)) return false;
        for (const int id : land.Of(p->number)) {
            const CProvince* n = GetProvince(id);
            if (AtWar(k, n->controller) || (n->controller == k && n->occupied > 0.0f)) return true;
        }
        return false;
    };
    for (CUnit* a : working) {
        // Only armies with nothing to do where they are get moved. One in a battle, in enemy-held
        // land or in a province bordering the enemy stays put.
        if (!idle(a) || a->province == 0) continue;
        const CProvince* p = FindProvince(a->province);
        if (!p || HasBattle(p) || AtWar(k, p->controller) || threatened(p)) continue;
        CAIFrontProvince* best = nullptr;
        float bestValue = -100000.0f;
        // An army next to the front chooses among the adjoining front provinces; one further away
        // chooses among all of them.
        bool anyNeighbour = false;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i)
            if (FindFrontProvince(p->GetAdjacency(i).neighbour)) anyNeighbour = true;
        auto consider = [&](CAIFrontProvince* r) {
            const CProvince* q = FindProvince(r->province);
            if (!q || q->IsColonialLandFor(k)) return;
            // The target is where threat exceeds own strength the most: threat 30 against strength
            // 10 beats threat 15 against 0. On a tie the first one found stays.
            const float v = r->threat - r->strength;
            if (v > bestValue) {
                bestValue = v;
                best = r;
            }
        };
        if (anyNeighbour) {
            for (int i = 0; i < p->GetAdjacencyCount(); ++i)
                if (CAIFrontProvince* r = FindFrontProvince(p->GetAdjacency(i).neighbour)) consider(r);
        } else {
            for (CAIFrontProvince* r : m_Records) consider(r);
        }
        // Zero means no target. If no record qualified, the front's first province is tried,
        // unless it is colonial land, and then the army stays.
        int target = best ? best->province : 0;
        if (!best && m_Records.First()) {
            const CProvince* q = FindProvince(m_Records.First()->value->province);
            if (q && !q->IsColonialLandFor(k)) target = q->number;
        }
        if (target && target != a->province) AISendArmy(a, target, 0);
    }
}

void CAIFront::DecideHold() {
    const CAIFrontPrefs& prefs = Prefs();
    CCountry* k = m_Owner;
    // Without enemy records there is nothing to judge, and the hold that Evaluate cleared stays
    // off.
    if (m_Enemies.empty()) return;
    const CProvince* first = FindProvince(m_Enemies.front()->province);
    if (!first) return;
    // Waits while more than a quarter of the divisions are marching, reserve not counted: with 20
    // divisions, 6 on the move mean hold and 5 do not. Rebels, a single enemy province or a
    // recklessness of 2 or more skip this wait.
    if (prefs.recklessness < 2 && !IsRebel(first->controller) && m_Enemies.size() >= 2) {
        int moving = 0;
        for (const CUnit* u : m_Armies)
            if (u && Moving(*u) && !m_Reserve.Contains(u->GetId())) moving += u->DivisionCount();
        if (static_cast<float>(moving) > 0.25f * static_cast<float>(m_Divisions)) m_Hold = true;
    }
    CCountry* enemy = first->controller;
    // The first enemy province may be the country's own occupied land. Its controller says nothing
    // then, so the enemy is taken from the armies standing there.
    if (enemy == k) {
        enemy = nullptr;
        if (first->units)
            for (CUnit* u : *first->units)
                if (u && u->owner && AtWar(k, u->owner)) enemy = u->owner;
    }
    if (!enemy || enemy == k) return;
    if (m_Hold) return;
    if (enemy->IsAI() && k->IsNeighbourAtPeace(enemy->GetIndex())) {
        m_Hold = true;
        return;
    }
    // A handicap is a number of days from the start of the war during which the front does not
    // attack. With a value of 30 it holds on day 20 and no longer from day 30. The first entry for
    // the enemy decides.
    for (const CountryValue& h : prefs.enemyHandicap)
        if (h.country == enemy->GetIndex()) {
            const CRelationTable* relations = k->GetRelationTable();
            const CWar* war = relations ? relations->FindWarWith(enemy->GetIndex()) : nullptr;
            const int days = war ? GetCurrentDate().DayCount() - war->startDate.DayCount() : 0;
            if (h.value > days) m_Hold = true;
            break;
        }
}

// ---------------------------------------------------------------------------
// CAIFront: release

CUnit* CAIFront::ChooseArmyToRelease() {
    CCountry* k = m_Owner;
    // The army with the lowest value is released. The result is null when no army qualifies, which
    // the caller has to expect.
    CUnit* best = nullptr;
    float bestValue = 0.0f;
    for (CUnit* a : m_Armies) {
        if (!a || a->deleted || a->retreating) continue;
        const CProvince* p = FindProvince(a->province);
        bool contested = false;
        if (p && p->units)
            for (const CUnit* u : *p->units)
                if (u && IsEnemyArmy(k, *u)) contested = true;
        // An army sharing its province with an enemy is not given up.
        if (contested) continue;
        float c;
        if (CAIFrontProvince* r = FindFrontProvince(a->province)) {
            // A front province keeps its last idle army: at least two must be there before one can
            // go.
            if (CountIdleArmiesIn(a->province) < 2) continue;
            c = (r->threat - r->strength) - AIArmyStrength(*a);
        } else {
            // Armies outside the front's provinces are not needed to hold it, so this large
            // deduction sends them first.
            c = -1000.0f;
        }
        if (a->owner != k) c -= 500.0f;
        // Worn armies go before fresh ones, and cavalry is held back by the bonus below. On the
        // front, threat 10, strength 30, own strength 8 and elan 40 give 10 - 30 - 8 + 200 = 172.
        // The same elan off the front gives -800, so that army goes first.
        float f = 5.0f * a->AverageElan() + c;
        if (AllOfType(*a, UT_CAVALRY)) f += 500.0f;
        if (!best || f < bestValue) {
            best = a;
            bestValue = f;
        }
    }
    return best;
}

#include "country/Revolts.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/ZUEvent.h"
#include "country/CountrySimulation.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/EventDatabaseHooks.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountrySetup.h"
#include "world/CountryTag.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// The province ids of a country's list as they stand now, for a walk whose
// steps may change the list: one allocation of the list's size.
std::vector<int> ProvinceSnapshot(const CList<int>& list) {
    std::vector<int> copy;
    copy.reserve(static_cast<size_t>(list.GetCount() > 0 ? list.GetCount() : 0));
    for (int id : list)
        copy.push_back(id);
    return copy;
}

// A buffer kept between the daily walks, so that a walk of every country
// allocates nothing once the buffer has grown: the walk takes the buffer
// (a walk inside it finds it empty and makes its own) and gives it back.
template <typename T> class CReusedBuffer {
public:
    explicit CReusedBuffer(std::vector<T>& kept) : m_Kept(kept) {
        m_Items.swap(kept);
        m_Items.clear();
    }
    ~CReusedBuffer() {
        if (m_Items.capacity() > m_Kept.capacity()) m_Kept.swap(m_Items);
    }
    CReusedBuffer(const CReusedBuffer&) = delete;
    CReusedBuffer& operator=(const CReusedBuffer&) = delete;
    std::vector<T>& Items() { return m_Items; }

private:
    std::vector<T>& m_Kept;
    std::vector<T> m_Items;
};

constexpr int kMsgDivisionDefects = 62;
constexpr int kMsgCreateUnit = 100;
constexpr int kMsgCreateArmy = 96;
constexpr int kMsgMoveDivision = 101;
constexpr int kMsgControlChange = 107;
constexpr int kMsgOwnerChange = 108;
constexpr int kMsgCreateCountry = 145;
constexpr int kMsgSwitchAllegiance = 154;
constexpr int kMsgCountryBroken = 219;
constexpr int kDaysToBreak = 360;

CObjectId CountryIdOf(int index) {
    return CObjectId(kIdTypeCountry, index);
}

CCountry* Rebels() {
    return GetCountryByIndex(kCountryRebels);
}

bool IsComputer(int index) {
    return GetControllerKind(index) == CONTROLLER_COMPUTER;
}

bool AtWar(const CCountry& a, int b) {
    const CRelation* r = a.relationTable ? a.relationTable->Get(b) : nullptr;
    return r && r->atWar;
}

int DaysSince(const CDate& date) {
    return popsupport::Today().DayCount() - date.DayCount();
}

// The day step's outcomes are queued: every machine applies them after the
// day of all countries, the simulating machine from its immediate list and
// the others as they arrive, so that no country's day sees them earlier on
// one machine than on another.
void Post(CZUEvent* message) {
    QueueBroadcastEvent(message);
}

// A new army of the country in the province, under a fresh id.
CObjectId PostNewArmy(CCountry& c, int province) {
    SNewUnitRecord r;
    r.province = province;
    r.creationDate = popsupport::Today();
    r.unit = NewObjectId();
    r.secondId = NewObjectId();
    Post(new CCreateArmyEvent(kMsgCreateArmy, c.OwnId(), r));
    return r.unit;
}

void PostMoveDivision(CCountry& c, const CObjectId& army, const CObjectId& division) {
    Post(new CDivisionMoveEvent(kMsgMoveDivision, c.OwnId(), army, division, 0));
}

void PostCreateDivision(CCountry& c, const CObjectId& division, int type, int province, int culture, int quality,
                        float strength, uint8_t partisan, const CObjectId& pop = kNullId) {
    SDivisionRecord r;
    r.division = division;
    r.unitType = type;
    r.province = province;
    r.culture = culture;
    r.quality = quality;
    r.strengthFactor = strength;
    r.partisan = partisan;
    r.pop = pop;
    Post(new CCreateUnitEvent(kMsgCreateUnit, c.OwnId(), r));
}


// The rebels' units standing in the province, in the province's order.
std::vector<CObjectId> RebelUnitsIn(CProvince& p) {
    std::vector<CObjectId> ids;
    ForEachUnitOf(p, [&](CUnit* u) {
        if (u && !u->deleted && u->OwnerIndex() == kCountryRebels) ids.push_back(u->GetId());
    });
    return ids;
}

void QueueSwitchAllegiance(CProvince& p, int receiver) {
    for (const CObjectId& unit : RebelUnitsIn(p))
        QueueBroadcastEvent(new CUnitFlagEvent(kMsgSwitchAllegiance, CountryIdOf(receiver), unit, 1));
}

bool RebelsControl(int province) {
    const CProvince* p = FindProvince(province);
    return p && p->controller && p->controller->GetIndex() == kCountryRebels;
}

// ---- defections ---------------------------------------------------------------

void CheckDefections(CCountry& c) {
    const int day = popsupport::Today().day;
    static std::vector<CUnit*> kept;
    CReusedBuffer<CUnit*> buffer(kept);
    std::vector<CUnit*>& armies = buffer.Items();
    for (CUnit* u : c.units)
        if (u && !u->deleted && u->IsArmy() && u->province >= 1) armies.push_back(u);
    for (CUnit* army : armies) {
        for (CDivision* d : army->divisions) {
            if (!d || day % 30 != d->GetId().id % 30) continue;
            int r = int(d->GetLeaderReliability());
            if (r > 10) r = 10;
            if (GameRandom() % 10000 >= DefectionChance(r)) continue;
            if (GameRandom() % 100 >= 5) continue;
            CCountry* receiver = Rebels();
            if (const CProvince* home = FindProvince(d->home))
                if (home->owner && home->owner != &c) receiver = home->owner;
            if (!receiver) break;
            const CObjectId division = d->GetId();
            Post(new CObjectIdEvent(kMsgDivisionDefects, receiver->OwnId(), division));
            const CObjectId newArmy = PostNewArmy(*receiver, army->province);
            PostMoveDivision(*receiver, newArmy, division);
            break;
        }
    }
}

// ---- release and hand-over ------------------------------------------------------

// The nations released in this day run whose new-country message waits for
// the day's end: not released a second time in it.
struct SWaitingReleases {
    int run = -1;
    std::vector<int> tags;
} g_WaitingReleases;

void NoteWaitingRelease(int tag) {
    const int run = SimulatedDayRunNumber();
    if (g_WaitingReleases.run != run) g_WaitingReleases = {run, {}};
    g_WaitingReleases.tags.push_back(tag);
}

bool ReleaseWaits(int tag) {
    const std::vector<int>& tags = g_WaitingReleases.tags;
    return IsSimulatedDayRunning() && g_WaitingReleases.run == SimulatedDayRunNumber() &&
           std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool RecordApplies(int tag) {
    if (tag <= 0 || tag >= kCountryCount || GetCountryByIndex(tag) || ReleaseWaits(tag)) return false;
    const CCountrySetup& s = Globals().GetRevoltSetup(tag);
    if (!s.revolt) return false;
    if (s.country > 0 && GetCountryByIndex(s.country)) return false;
    const CDate today = popsupport::Today();
    if (!today.IsAfter(s.startDate) || !s.expiryDate.IsAfter(today)) return false;
    for (int id : s.minimum)
        if (RebelsControl(id)) return true;
    return false;
}

bool Release(CCountry& c, int tag, bool forcedImmediate, bool forced) {
    const CCountrySetup& s = Globals().GetRevoltSetup(tag);
    std::vector<int32_t> provinces;
    for (int id : s.minimum) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        if (RebelsControl(id) || (forcedImmediate && p->owner == &c)) provinces.push_back(id);
    }
    for (int id : s.extra)
        if (RebelsControl(id) && std::find(provinces.begin(), provinces.end(), id) == provinces.end())
            provinces.push_back(id);
    BroadcastEvent(new CCreateCountryEvent(kMsgCreateCountry, c.OwnId(), tag, c.GetIndex(), provinces, 0, 0));
    // While a day runs, the new-country message waits for the day's end like
    // every broadcast: the nation is released, and what follows is queued
    // behind it. Otherwise a nation that the message did not create was not
    // released.
    const bool waiting = !GetCountryByIndex(tag) && IsSimulatedDayRunning();
    if (!GetCountryByIndex(tag) && !waiting) return false;
    if (waiting) NoteWaitingRelease(tag);
    for (int id : provinces) {
        if (!RebelsControl(id)) continue;
        Post(new CValueEvent(kMsgControlChange, CountryIdOf(tag), id));
        QueueSwitchAllegiance(*FindProvince(id), tag);
    }
    if (!forced) CCountry::QueueDeclareWarRequest(tag, c.GetIndex(), 0);
    return true;
}

bool InList(const CList<int>& list, int id) {
    for (int v : list)
        if (v == id) return true;
    return false;
}

} // namespace

int DefectionChance(int r) {
    static const int kChance[11] = {1000, 500, 100, 50, 25, 15, 10, 5, 2, 1, 1};
    if (r < 0) r = 0;
    if (r > 10) r = 10;
    return kChance[r];
}

float RebelStrengthFactor(int popType, float size, bool computer) {
    float f = 1.0f;
    switch (popType) {
    case 0: f = 3.0f; break;
    case 1: f = 5.0f; break;
    case 6: f = 2.0f; break;
    default: break;
    }
    float s = size * f * 4.0f;
    if (computer) s *= 0.25f;
    return s > 1.0f ? 1.0f : s;
}

int RevoltDenominator(const CProvince& p, int reference) {
    return p.owner && IsComputer(reference) ? 6000 : 3000;
}

CPop* FindRisingPop(CCountry& reference, CProvince& p) {
    CPop* best = nullptr;
    float bestRisk = 0.0f;
    for (CPop* pop : p.pops) {
        if (!pop || !pop->rebelUnit.IsNull()) continue;
        const float risk = pop->GetRevoltRisk(reference, &p);
        if (risk > bestRisk) {
            best = pop;
            bestRisk = risk;
        }
    }
    return best;
}

namespace {

// The rising after a roll that came up in the province held by o: kept out
// of the walks, which nearly always see no rising.
[[gnu::noinline]] void RiseIn(CCountry& c, CProvince& p, CCountry& o) {
    CPop* pop = FindRisingPop(o, p);
    if (!pop) return;
    CCountry* recipient = p.owner && p.owner != &c ? p.owner : Rebels();
    if (!recipient) return;
    RaiseRebelUnit(c, *pop, *recipient, p);
}

// The roll and the rising of a province, on the machine where the
// simulation runs.
void RollProvinceRevolt(CCountry& c, CProvince& p) {
    CCountry* o = p.controller ? p.controller : GetCountryByIndex(p.claimant);
    if (!o) return;
    const int risk = int(p.RevoltRisk());
    if (GameRandom() % RevoltDenominator(p, o->GetIndex()) >= risk) return;
    RiseIn(c, p, *o);
}

// The provinces of a country's controlled list, in its order, kept for each
// country index while the list (its change stamp) and the province array
// stay as they were: the daily walk neither steps through the list's nodes
// nor looks the ids up.
struct SControlledProvinces {
    std::uint64_t stamp = 0;
    const CProvince* array = nullptr;
    std::vector<CProvince*> provinces;
};

} // namespace

const std::vector<CProvince*>& ControlledProvincesOf(const CCountry& c) {
    static std::vector<SControlledProvinces> kept(kCountryCount + 1);
    // A country without an index of the table has the last place.
    const int index = IsCountryIndex(c.GetIndex()) ? c.GetIndex() : kCountryCount;
    SControlledProvinces& k = kept[size_t(index)];
    // Change stamps are unique among all lists, and a list that never
    // changed is empty: the stamp alone tells the list's contents.
    const std::uint64_t stamp = c.controlledProvinces.GetChangeStamp();
    const CProvince* array = FindProvince(1);
    if (k.stamp != stamp || k.array != array) {
        k.stamp = stamp;
        k.array = array;
        k.provinces.clear();
        for (int id : c.controlledProvinces)
            if (CProvince* p = FindProvince(id)) k.provinces.push_back(p);
    }
    return k.provinces;
}

void CheckProvinceRevolt(CCountry& c, CProvince& p) {
    // The provinces' day step asks on every machine; the roll and the rising
    // belong to the machine where the simulation runs, and its messages
    // bring the outcome to the others.
    if (!HookSimulationAllowed()) return;
    RollProvinceRevolt(c, p);
}

CObjectId RaiseRebelUnit(CCountry& c, CPop& pop, CCountry& recipient, CProvince& p) {
    int type = 0;
    int quality = 1;
    switch (pop.type) {
    case 0: type = 1; quality = 1; break;
    case 1: type = 2; quality = 0; break;
    case 6: type = 0; quality = 0; break;
    case 7:
    case 8: type = 0; quality = 2; break;
    case 9: type = 3; quality = 3; break;
    default: break;
    }
    if (c.primitive || (p.owner && p.owner->primitive)) type = quality = 3;
    const float s = RebelStrengthFactor(pop.type, pop.size, IsComputer(c.GetIndex()));
    const CObjectId division = NewObjectId();
    const uint8_t partisan = recipient.GetIndex() != kCountryRebels ? 1 : 0;
    // The creation message names the pop, and its handler marks the pop's
    // raised unit on every machine alike.
    PostCreateDivision(recipient, division, type, p.GetNumber(), pop.culture, quality, s, partisan, pop.GetId());
    const CObjectId army = PostNewArmy(recipient, p.GetNumber());
    PostMoveDivision(recipient, army, division);
    return division;
}

void CheckRevoltsAndDefections(CCountry& c) {
    const int index = c.GetIndex();
    if (IsTutorialScenario() || index == 0 || index == kCountryRebels || !HookSimulationAllowed()) return;
    // The simulation is allowed on this machine for the whole walk. The
    // rolls only queue their messages, so the provinces walked are the list
    // as it stands now.
    const std::vector<CProvince*>& controlled = ControlledProvincesOf(c);
    // Nobody changes who runs a country during the walk.
    const bool computer = IsComputer(index);
    // The draws of rolls that cannot come up, owed to the generator until
    // the next roll that can.
    int owed = 0;
    for (CProvince* p : controlled) {
        CCountry* o = p->controller ? p->controller : GetCountryByIndex(p->claimant);
        if (!o) continue;
        // Without a claim the risk scales the pops' sum, which is nearly
        // always nothing: no draw falls below a risk of 0.
        if (p->claim == kClaimNone && p->revoltFactor == 0.0f) {
            ++owed;
            continue;
        }
        SkipGameRandom(owed);
        owed = 0;
        const int risk = int(p->RevoltRisk());
        const bool byComputer = o == &c ? computer : IsComputer(o->GetIndex());
        if (GameRandom() % (p->owner && byComputer ? 6000 : 3000) >= risk) continue;
        RiseIn(c, *p, *o);
    }
    SkipGameRandom(owed);
    CheckDefections(c);
}

bool ReleaseRebelNation(CCountry& c, bool forced) {
    // Only a province the rebels control does anything below: without one
    // the walk is left out.
    bool rebelHeld = false;
    for (int id : c.ownedProvinces)
        if (RebelsControl(id)) {
            rebelHeld = true;
            break;
        }
    if (!rebelHeld) return false;
    const auto owned = ProvinceSnapshot(c.ownedProvinces);
    for (int id : owned) {
        CProvince* q = FindProvince(id);
        if (!q || !RebelsControl(id)) continue;
        const auto tags = Snapshot(q->indexList);
        for (int t : tags) {
            if (!RecordApplies(t)) continue;
            const CCountrySetup& s = Globals().GetRevoltSetup(t);
            const bool immediate = forced && s.revolution;
            if (!immediate) {
                CDate due = q->control;
                due.AddDays(s.dayCount);
                if (!popsupport::Today().IsAfter(due)) continue;
                if (GameRandom() % 100 >= 50) continue;
            }
            // A nation that the new-country message did not create was not
            // released (and a forced walk would ask for it again forever).
            if (Release(c, t, immediate, forced)) return true;
        }
        HandOverRebelProvince(c, *q);
    }
    return false;
}

void HandOverRebelProvince(CCountry& c, CProvince& q) {
    if (!RebelsControl(q.GetNumber())) return;
    const int years = c.nationalProvinces.Contains(q.GetNumber()) ? 10 : 5;
    if (DaysSince(q.control) < years * CDate::kDaysPerYear) return;
    if (q.owner && q.owner->capital == q.GetNumber()) return;
    if (q.occupied > 0.0f) return;
    const int d = q.DominantCulture();
    CCountry* winner = nullptr;
    int best = 0;
    for (int k = 0; k < q.GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(q.GetAdjacency(k).neighbour);
        if (!n || !n->owner || n->owner == &c || AtWar(*n->owner, c.GetIndex())) continue;
        CCountry* owner = n->owner;
        float m = owner->cultures && owner->cultures->Contains(d) ? 60.0f : 10.0f;
        const CCountrySetup& s = Globals().GetRevoltSetup(owner->GetIndex());
        if (InList(s.minimum, q.GetNumber())) m += 30.0f;
        if (InList(s.extra, q.GetNumber())) m += 20.0f;
        if (owner->nationalProvinces.Contains(q.GetNumber())) m += 25.0f;
        if (n->controller && n->controller->GetIndex() == kCountryRebels) m = -1.0f;
        const int score = int(std::fmax(0.0f, owner->prestige * 0.01f) + m);
        if (score > best) {
            best = score;
            winner = owner;
        }
    }
    if (!winner)
        for (int t : q.indexList) {
            CCountry* k = GetCountryByIndex(t);
            if (k && k != &c && !AtWar(*k, c.GetIndex())) {
                winner = k;
                break;
            }
        }
    if (winner) GiveProvinceTo(c, *winner, q);
}

void GiveProvinceTo(CCountry&, CCountry& receiver, CProvince& q) {
    Post(new CValueEvent(kMsgOwnerChange, receiver.OwnId(), q.GetNumber()));
    Post(new CValueEvent(kMsgControlChange, receiver.OwnId(), q.GetNumber()));
    QueueSwitchAllegiance(q, receiver.GetIndex());
}

int RebelVictoryEvent(CCountry& c) {
    int counts[7] = {};
    for (int id : c.ownedProvinces) {
        CProvince* p = FindProvince(id);
        if (!p) continue;
        for (CPop* pop : p->pops) {
            if (!pop) continue;
            const bool risen = !pop->rebelUnit.IsNull();
            if ((risen || (pop->consciousness > 9.0f && pop->militancy > 9.0f)) && pop->ideology >= 0 &&
                pop->ideology < 7)
                ++counts[pop->ideology];
        }
    }
    int ideology = 1;
    int most = 0;
    for (int i = 0; i < 7; ++i)
        if (counts[i] > most) {
            most = counts[i];
            ideology = i;
        }
    switch (ideology) {
    case 2:
    case 3: return 23101;
    case 6: return 23104;
    case 4:
    case 5: return 23100;
    default: return 23102;
    }
}

void RebelVictory(CCountry& c) {
    const int event = RebelVictoryEvent(c);
    for (int k = 0; k < kCountryCount && ReleaseRebelNation(c, true); ++k) {
    }
    BroadcastEvent(new CSimpleEvent(kMsgCountryBroken, c.OwnId()));
    CallEventDatabase(EVENT_CALL_FIRE, c.GetIndex(), event);
}

void DailyRevoltStep(CCountry& c) {
    CheckRevoltsAndDefections(c);
    ReleaseRebelNation(c, false);
    const CProvince* capital = FindProvince(c.capital);
    if (!capital || !capital->controller || capital->controller->GetIndex() != kCountryRebels) return;
    int own = 0;
    int others = 0;
    for (CState* state : c.states) {
        if (!state || state->IsColony()) continue;
        for (CProvince* p : *state) {
            if (!p || p->continent != capital->continent) continue;
            if (p->controller == &c)
                ++own;
            else
                ++others;
        }
    }
    if (DaysSince(capital->control) < kDaysToBreak && own >= others) return;
    RebelVictory(c);
}

void SpawnRebelArmy(int province, int culture, int unitType) {
    if (Globals().switches.noRevolts || province == 0 || !FindProvince(province)) return;
    CCountry* rebels = Rebels();
    if (!rebels) return;
    const CObjectId division = NewObjectId();
    PostCreateDivision(*rebels, division, unitType, province, culture, 1, 1.0f, 0);
    const CObjectId army = PostNewArmy(*rebels, province);
    PostMoveDivision(*rebels, army, division);
}

int PoliticalEventOf(const CCountry& c) {
    if (!c.rulingPartyObject) return 0;
    const int i = c.rulingPartyObject->ideology;
    const int g = c.government;
    const int v = c.votingRights;
    const int parties = c.politicalParties;
    const bool meetings = c.publicMeetings;
    int b = 0;
    const bool democratic = g == 0 || g == 1;
    if (democratic) {
        if (v == 0 && parties == 0 && !meetings) {
            if (i == 0 || i == 1)
                b = 23111;
            else if (i == 2 || i == 3)
                b = 23112;
            else if (i >= 4 && i <= 6)
                b = 23113;
        } else if (v == 3) {
            if (i == 5)
                b = 23113;
            else if (i == 0 || i == 3 || i == 6)
                b = 23112;
        }
    }
    if (meetings && v >= 1 && v <= 3 && (parties == 1 || parties == 2)) {
        if (g == 2)
            b = 23114;
        else if (g == 4)
            b = 23115;
    }
    if (!democratic && meetings && parties == 2 && v == 3) return 23116;
    return b;
}

void MonthlyPoliticalEvents(CCountry& c) {
    if (const int event = PoliticalEventOf(c)) CallEventDatabase(EVENT_CALL_FIRE, c.GetIndex(), event);
}

void InstallRevolts() {
    CountryStages().revoltStep = &DailyRevoltStep;
    CountryStages().politicalEvents = &MonthlyPoliticalEvents;
    ProvinceHooks().checkProvinceRevolt = &CheckProvinceRevolt;
}

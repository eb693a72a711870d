// The country's handlers of buildings built, added and removed, the send
// dates of its diplomacy, two battle reports it takes without effect,
// armies and fleets created on its own order, and the countries that split
// off from it during play.
#include <algorithm>
#include <cmath>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "core/MessageHooks.h"
#include "country/CommandHandlers.h"
#include "country/WarPeace.h"
#include "military/Relation.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryAiPrefs.h"
#include "world/CountryServices.h"
#include "world/CountrySetup.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// An object of either id table has the id.
bool IdInUse(const CObjectId& id) {
    return CIdTable::FindById(id) || FindObjectById(id);
}

constexpr int kFirstFactory = 20;
constexpr int kFirstCorruption = 50;
constexpr int kBuildingTypes = 59;
constexpr int kCorruptionMilitancyType = 50;
constexpr int kExpenseConstruction = 6;
constexpr int kNoticeCorruption = 12;
constexpr int kNoticeCorruptionLifted = 13;
constexpr int kRefreshWindows = 71;
constexpr int kExpireConstruction = 119;

bool IsFactory(int type) {
    return type >= kFirstFactory && type < kFirstCorruption;
}
bool IsCorruption(int type) {
    return type >= kFirstCorruption && type < kBuildingTypes;
}

struct BuildingOrder {
    CObjectId id;
    int type;
    CProvince* province;
    bool flag;
};

BuildingOrder ReadOrder(const CZUEvent* m) {
    return {m->GetObjectId(CBuildFactoryEvent::kBuildingOffset), m->GetInt(CBuildFactoryEvent::kTypeOffset),
            FindProvince(m->GetInt(CBuildFactoryEvent::kProvinceOffset)),
            m->GetByte(CBuildFactoryEvent::kFlagOffset) != 0};
}

CBuilding* NewBuilding(CCountry& c, const BuildingOrder& o, const CDate& date) {
    auto* b = new CBuilding;
    b->SetType(o.type);
    if (!o.id.IsNull() && !IdInUse(o.id)) b->SetId(o.id);
    b->owner = &c;
    b->completionDate = date;
    return b;
}

CState* FactoryState(const CProvince* p) {
    return p ? p->state : nullptr;
}

// 288: a building order the host checked. A factory needs the province's
// state (an ownership change may have taken it since the check), a resource
// building a free slot; otherwise nothing is built and nothing is paid, on
// every machine alike. Corruption types are not built by orders.
int OnBuildBuilding(CCountry& c, CZUEvent* m) {
    const BuildingOrder o = ReadOrder(m);
    if (!o.province || o.type < 0 || o.type >= kBuildingTypes || IsCorruption(o.type)) return kEventTaken;
    CState* state = FactoryState(o.province);
    if (IsFactory(o.type) ? !state : o.province->resourceBuilding != nullptr) return kEventTaken;
    CDate done = popsupport::Today();
    done.AddDuration(FactoryBuildTime[o.type]);
    CBuilding* b = NewBuilding(c, o, done);
    if (IsFactory(o.type)) {
        state->factories.AddTail(b);
    } else {
        b->location = o.province->GetId().id;
        o.province->resourceBuilding = b;
    }
    if (!o.flag) {
        CPrice cost;
        GetBuildingCost(cost, o.type, &c).Pay(c, 1.0f, kExpenseConstruction);
    }
    return kEventTaken;
}

template <class F> void ForEachPop(CProvince& p, F f) {
    for (CPop* pop : p.pops)
        if (pop) f(*pop);
}

void CorruptionNotice(CCountry& c, int kind, CProvince& p) {
    if (GetControllerKind(c.GetIndex()) == CONTROLLER_LOCAL_HUMAN)
        ShowCountryNotice(kind, c.GetIndex(), "", p.GetName());
}

// 289: a building created at once, free of cost.
int OnAddBuilding(CCountry& c, CZUEvent* m) {
    const BuildingOrder o = ReadOrder(m);
    if (!o.province || o.type < 0 || o.type >= kBuildingTypes) return kEventTaken;
    CProvince& p = *o.province;
    if (IsFactory(o.type)) {
        CState* state = FactoryState(&p);
        if (!state) return kEventTaken;
        for (CBuilding* f : state->factories)
            if (f && f->GetType() == o.type) {
                f->SetLevel(f->level + 1.0f);
                return kEventTaken;
            }
        state->factories.AddTail(NewBuilding(c, o, popsupport::Today()));
        return kEventTaken;
    }
    if (IsCorruption(o.type)) {
        if (p.corruptionBuilding) return kEventTaken; // one per province
        CBuilding* b = NewBuilding(c, o, popsupport::Today());
        b->location = p.GetId().id;
        p.corruptionBuilding = b;
        CorruptionNotice(c, kNoticeCorruption, p);
        if (o.type == kCorruptionMilitancyType)
            ForEachPop(p, [](CPop& pop) {
                if (pop.militancy <= 9.0f) pop.SetMilitancy(std::fmin(10.0f, std::fmax(0.0f, pop.militancy + 1.0f)));
            });
        return kEventTaken;
    }
    if (p.resourceBuilding) {
        p.resourceBuilding->SetLevel(p.resourceBuilding->level + 1.0f);
        return kEventTaken;
    }
    CBuilding* b = NewBuilding(c, o, popsupport::Today());
    b->location = p.GetId().id;
    p.resourceBuilding = b;
    return kEventTaken;
}

// 290.
int OnRemoveBuilding(CCountry& c, CZUEvent* m) {
    const BuildingOrder o = ReadOrder(m);
    CBuilding* b = nullptr;
    if (o.id.IsNull()) {
        if (!o.province || !o.flag) return kEventTaken;
        b = o.province->corruptionBuilding;
    } else {
        b = dynamic_cast<CBuilding*>(CIdTable::FindById(o.id));
    }
    if (!b) return kEventTaken;
    if (IsCorruption(b->GetType())) {
        CProvince* p = FindProvince(b->location);
        if (!p) p = o.province;
        if (!p || p->corruptionBuilding != b) return kEventTaken;
        CorruptionNotice(c, kNoticeCorruptionLifted, *p);
        p->corruptionBuilding = nullptr;
        if (b->GetType() == kCorruptionMilitancyType)
            ForEachPop(*p, [](CPop& pop) {
                if (pop.militancy > 1.0f) pop.SetMilitancy(std::fmin(10.0f, std::fmax(0.0f, pop.militancy - 1.0f)));
            });
        delete b;
        return kEventTaken;
    }
    for (CState* state : c.states) {
        if (!state || !state->factories.Contains(b)) continue;
        b->ReleaseWorkers();
        b->workers.RemoveAll();
        state->factories.Remove(b);
        delete b;
        return kEventTaken;
    }
    return kEventTaken;
}

int OnSetSendDate(CCountry& c, CZUEvent* m) {
    const int x = m->GetInt(CSendDateEvent::kCountryOffset);
    if (x >= 0 && x < kCountryCount) c.diplomaticDates[x] = m->GetDate(CSendDateEvent::kDateOffset);
    return kEventTaken;
}

int OnBattleReport(CCountry&, CZUEvent*) {
    return kEventTaken;
}

int OnCancelConstruction(CCountry&, CZUEvent* m) {
    auto* c = dynamic_cast<CConstruction*>(CIdTable::FindById(m->GetObjectId(CObjectIdEvent::kSubjectOffset)));
    if (!c) return kEventTaken;
    const int province = c->GetProvinceIndex();
    if (!FindProvince(province)) return kEventTaken;
    ExecuteEvent(new CExpireConstructionEvent(kExpireConstruction, CObjectId(kIdTypeProvince, province), c->GetId(),
                                              province));
    return kEventTaken;
}

struct NewUnit {
    int province;
    CObjectId agent;
    CObjectId unit;
    CObjectId second;
    CObjectId leader;
};

NewUnit ReadNewUnit(const CZUEvent* m) {
    return {m->GetInt(CCreateArmyEvent::kProvinceOffset), m->GetObjectId(CCreateArmyEvent::kAgentOffset),
            m->GetObjectId(CCreateArmyEvent::kUnitOffset), m->GetObjectId(CCreateArmyEvent::kSecondIdOffset),
            m->GetObjectId(CCreateArmyEvent::kLeaderOffset)};
}

void RefreshWindows() {
    QueueEvent(new CSimpleEvent(kRefreshWindows, kNullId));
}

// The unit is dated by the poster's day, which every machine reads alike
// from the message; a machine that receives it a day or more later would
// otherwise date it by its own. Without a proper date of today or earlier
// (a message built without one), today.
CDate CreationDate(const CZUEvent* m) {
    const CDate today = popsupport::Today();
    const CDate sent = m->GetDate(CCreateArmyEvent::kCreationDateOffset);
    const bool proper = !sent.IsZero() && sent.day >= 0 && sent.day < CDate::kDaysPerMonth &&
                        sent.month >= 0 && sent.month < CDate::kMonthsPerYear;
    return proper && !sent.IsAfter(today) ? sent : today;
}

int CreateUnit(CCountry& c, CZUEvent* m, bool army) {
    const NewUnit u = ReadNewUnit(m);
    if (u.unit.IsNull() || IdInUse(u.unit) || !FindProvince(u.province)) return kEventTaken;
    const CObjectId* leader = u.leader.IsNull() ? nullptr : &u.leader;
    const CObjectId* agent = u.agent.IsNull() ? nullptr : &u.agent;
    const CDate date = CreationDate(m);
    CUnit* unit =
        army ? static_cast<CUnit*>(c.CreateArmy(u.province, "", date, leader, agent, u.unit))
             : static_cast<CUnit*>(c.CreateNavy(u.province, "", date, leader, agent, u.unit));
    if (unit) unit->UpdateCounterGraphics();
    RefreshWindows();
    return kEventTaken;
}

int OnCreateArmy(CCountry& c, CZUEvent* m) {
    return CreateUnit(c, m, true);
}
int OnCreateFleet(CCountry& c, CZUEvent* m) {
    return CreateUnit(c, m, false);
}

// 98: an army made aboard the fleet of +52, under the id of +44.
int OnCreateArmyOnFleet(CCountry& c, CZUEvent* m) {
    const CObjectId armyId = m->GetObjectId(CCreateArmyEvent::kCreationDateOffset);
    auto* fleet = dynamic_cast<CNavy*>(c.FindUnitById(m->GetObjectId(CCreateArmyEvent::kUnitOffset)));
    if (fleet && !fleet->deleted && !armyId.IsNull() && !IdInUse(armyId)) {
        if (CArmy* army = c.CreateArmy(0, "", popsupport::Today(), nullptr, nullptr, armyId)) {
            fleet->AddCarriedArmy(army);
            army->UpdateCounterGraphics();
        }
    }
    RefreshWindows();
    return kEventTaken;
}


// ---- 145: a new country splits off from this one --------------------------

constexpr int kIncomeEvents = 6;
constexpr float kSplitIncomePerProvince = 500.0f;
constexpr float kPoolPerPopSize = 100.0f;
constexpr float kCalmCeiling = 5.0f;

void CalmPops(CProvince& p) {
    ForEachPop(p, [](CPop& pop) {
        pop.SetMilitancy(std::min<float>(pop.militancy, kCalmCeiling));
        pop.SetConsciousness(std::min<float>(pop.consciousness, kCalmCeiling));
    });
}

void AddNational(CCountry& n, int id) {
    if (!n.nationalProvinces.Contains(id)) n.nationalProvinces.AddTail(id);
}

void AppendNational(CCountry& n, const CList<int>& ids) {
    for (int id : ids) AddNational(n, id);
}

// The party of the new country closest to the old country's ruling party:
// the same ideology first, then a partner ideology, an available party
// before one that is not.
void TakeDormantParties(CCountry& n, const CCountry& o) {
    const CParty* ruling = o.rulingPartyObject;
    int best = -1;
    for (CParty* party : GetPartyList()) {
        if (!party || party->country != n.GetIndex()) continue;
        n.dormantParties.AddTail(party->GetId());
        if (!ruling) continue;
        int score = party->IsAvailable() ? 1 : 0;
        if (party->ideology == ruling->ideology)
            score += 100;
        else if (IsPartnerIdeology(party->ideology, ruling->ideology))
            score += 10;
        if (score > best) {
            best = score;
            n.rulingParty = party->GetId();
            n.rulingPartyObject = party;
        }
    }
}

void TakeGovernment(CCountry& n, const CCountry& o) {
    n.government = o.government;
    n.executiveDesignation = o.executiveDesignation;
    n.partySystem = o.partySystem;
    n.nationalValue = o.nationalValue;
    n.votingRights = o.votingRights;
    n.pressRights = o.pressRights;
    n.politicalParties = o.politicalParties;
    n.tradeUnions = o.tradeUnions;
    n.publicMeetings = o.publicMeetings;
    n.SetMaximumWorkhours(o.maximumWorkhours);
    std::copy(std::begin(o.welfare), std::end(o.welfare), std::begin(n.welfare));
}

void TakeTechnology(CCountry& n, const CCountry& o) {
    const bool simulated = HookSimulationAllowed();
    for (const CObjectId& id : o.techApps) {
        n.techApps.AddTail(id);
        if (!simulated) continue;
        if (const CTechnology* tech = FindTechnology(id)) tech->ApplyEffects(n);
    }
    const auto& execute = CountryServices().executeInvention;
    for (const CObjectId& id : o.inventions) {
        n.inventions.AddTail(id);
        if (simulated && execute) execute(id, n);
    }
    for (const CObjectId& id : o.deactivated) n.deactivated.AddTail(id);
}

// The soldiers and officers of the new country's provinces fill its pools.
void FillPools(CCountry& n) {
    float soldiers = 0.0f;
    float officers = 0.0f;
    for (int id : n.ownedProvinces) {
        CProvince* p = FindProvince(id);
        if (!p) continue;
        ForEachPop(*p, [&](CPop& pop) {
            if (pop.type == kPopSoldiers) soldiers += pop.size;
            if (pop.type == kPopOfficers) officers += pop.size;
        });
    }
    n.AddManpower(kPoolPerPopSize * soldiers);
    n.AddLeadership(kPoolPerPopSize * officers);
}

// Run by the country O the new one splits from, on every machine alike, so
// that the messages behind it can address the new country.
int OnCreateCountry(CCountry& o, CZUEvent* m) {
    const int index = m->GetInt(CCreateCountryEvent::kNewOffset);
    // Only a free slot of a real country: a second message for the same
    // slot must not replace the country the first one made.
    if (!IsCountryIndex(index) || index == 0 || index == kCountryRebels || GetCountryByIndex(index))
        return kEventTaken;
    CCountry* created = CCountry::Create(index);
    if (!created) return kEventTaken;
    CCountry& n = *created;

    // The provinces named within the message's payload, no more.
    const int room = (m->GetPayloadSize() - CCreateCountryEvent::kProvincesOffset) / 4;
    const int count = std::min<int>(m->GetU16(CCreateCountryEvent::kCountOffset), std::max(0, room));
    for (int k = 0; k < count; ++k) {
        const int id = m->GetInt(CCreateCountryEvent::kProvincesOffset + 4 * k);
        if (id <= 0) continue;
        CProvince* p = FindProvince(id);
        if (!p) continue;
        AddNational(n, id);
        p->TransferTo(&n);
        p->nationalism = CDate();
        p->revoltRisk = 0;
        CalmPops(*p);
    }
    o.badboy = std::max(0.0f, o.badboy - static_cast<float>(count));

    const CCountrySetup& setup = Globals().GetRevoltSetup(index);
    AppendNational(n, setup.minimum);
    AppendNational(n, setup.extra);
    if (!setup.aiFile.empty()) LoadAiFile(n, setup.aiFile.c_str());
    n.capital = setup.capital;
    n.workingCapital = setup.capital;
    n.primitive = !setup.civilised;
    n.UpdateCapital();
    n.StartComputerPlay();
    if (n.relationTable) n.relationTable->Init();
    n.CreateMissingStates();
    n.religion = setup.religion;
    for (int culture : setup.cultures.GetList())
        if (n.cultures && !n.cultures->Contains(culture)) n.cultures->Add(culture);
    n.literacy = setup.literacy >= 0.0f ? setup.literacy : o.literacy;
    n.slaves = setup.slaves;

    for (int k = 0; k < kCountryCount; ++k) {
        CCountry* other = GetCountryByIndex(k);
        if (!other || !other->relationTable) continue;
        if (CRelation* r = other->relationTable->Get(index)) r->countryIndex = index;
    }
    RecomputeAllRelationFlags();

    const bool liberated = m->GetByte(CCreateCountryEvent::kSecondFlagOffset) != 0;
    warpeace::Show(liberated ? "LIBERATION" : "NEWNATION", index, {"", warpeace::Name(&n), warpeace::Name(&o)}, "");

    TakeTechnology(n, o);
    TakeDormantParties(n, o);
    TakeGovernment(n, o);

    n.AddIncome(kIncomeEvents, kSplitIncomePerProvince * static_cast<float>(n.ownedProvinces.GetCount()));
    // The caps come from the new country's own pops, counted here: before
    // its first day it has none on record, and its pools would stay empty.
    n.RecountPopulation();
    n.UpdatePoolCaps();
    FillPools(n);
    if (m->GetByte(CCreateCountryEvent::kFirstFlagOffset) != 0) n.civilWarPartner = o.GetIndex();
    n.ClampBudgetSliders();
    n.ComputeReformUpkeep();
    return kEventTaken;
}

} // namespace

void InstallLifecycleHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[98] = &OnBattleReport;
    slot[99] = &OnBattleReport;
    slot[117] = &OnCreateArmy;
    slot[118] = &OnCreateFleet;
    slot[119] = &OnCreateArmyOnFleet;
    slot[135] = &OnCreateCountry;
    slot[136] = &OnSetSendDate;
    slot[140] = &OnCancelConstruction;
    slot[149] = &OnAddBuilding;
    slot[150] = &OnBuildBuilding;
    slot[151] = &OnRemoveBuilding;
}

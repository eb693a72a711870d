#include "world/State.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Geography.h"
#include "world/Pop.h"
#include "world/PopAccess.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {

constexpr int kEventDay = 23;

bool IsWorkerType(int popType) {
    return popType == kPopClerks || popType == kPopCraftsmen || popType == kPopFarmers ||
           popType == kPopLabourers || popType == kPopSlaves;
}

const char* OwnerName(const CCountry* country) {
    return country ? country->GetName() : "";
}

} // namespace

CState::~CState() {
    RemoveAll();
    factories.DeleteOwnedList();
    m_IdleClerks.RemoveAll();
    convertedPops.RemoveAll();
}

CProvince* CState::GetFirstProvince() const {
    const CListPosition<CProvince*> first = First();
    return first ? first->value : nullptr;
}

int CState::GetFirstProvinceId() const {
    const CProvince* p = GetFirstProvince();
    return p ? p->GetNumber() : 0;
}

void CState::AddProvince(CProvince* province) {
    if (!province) return;
    AddTail(province);
    province->state = this;
    if (m_Name.empty()) SetName(GetAreaLocalName(GetFirstProvince()->area));
}

// ---- The day ----------------------------------------------------------------------

namespace {

// Whether the factory has fewer workers than its level allows.
bool HasRoom(const CBuilding* f) {
    return static_cast<float>(f->GetWorkerCount()) < CBuilding::kWorkersPerLevel * f->level;
}

bool IsUnemployed(int type, const CBuilding* employer) {
    return (type == kPopClerks || type == kPopCraftsmen) && !employer;
}

// Calls f(pop, type, employer) for each pop of the state's provinces in
// order. The pops' own fields are read straight, unless the access entries
// have been replaced.
template <class F> void ForEachPopTypeAndEmployer(const CState& state, F&& f) {
    const CPopAccess& access = PopAccess();
    if (access.type == &popaccess::Type && access.employer == &popaccess::Employer) {
        for (CProvince* p : state)
            for (CPop* pop : p->pops) f(pop, pop->type, pop->employer);
    } else {
        for (CProvince* p : state)
            for (CPop* pop : p->pops) f(pop, PopTypeOf(pop), PopEmployerOf(pop));
    }
}

// The count of the province's pops, types and employers of now.
[[gnu::noinline]] const CProvince::PopClassCounts& CountClasses(CProvince& p) {
    CProvince::PopClassCounts& c = p.classCounts;
    const std::uint64_t stamp = p.pops.GetChangeStamp();
    int clergy = 0;
    int idle = 0;
    std::uint32_t idleTypes = 0;
    for (CPop* pop : p.pops) {
        const int type = pop->type;
        const CBuilding* employer = pop->employer;
        if (type == kPopClergymen) ++clergy;
        if (IsUnemployed(type, employer)) ++idle;
        if (!employer && type >= 0 && type < 32) idleTypes |= std::uint32_t{1} << type;
    }
    c = {stamp, p.popTypeChanges, p.popEmployerChanges, clergy, idle, idleTypes, true};
    return c;
}

// The province's clergymen and unemployed, counted again only when its pops,
// their types or their employers changed since the last count. The day step
// asks for every province: the kept count is at hand without a call.
[[gnu::always_inline]] inline const CProvince::PopClassCounts& ClassCountsOf(CProvince& p) {
    const CProvince::PopClassCounts& c = p.classCounts;
    if (c.known && c.popsStamp == p.pops.GetChangeStamp() && c.types == p.popTypeChanges &&
        c.employers == p.popEmployerChanges)
        return c;
    return CountClasses(p);
}

constexpr std::uint32_t TypeBit(int type) {
    return std::uint32_t{1} << type;
}
constexpr std::uint32_t kWorkerTypeBits = TypeBit(kPopClerks) | TypeBit(kPopCraftsmen) |
                                          TypeBit(kPopFarmers) | TypeBit(kPopLabourers) |
                                          TypeBit(kPopSlaves);

} // namespace

bool HasPopWithoutEmployer(CProvince& province, std::uint32_t typeBits) {
    return (ClassCountsOf(province).idleTypes & typeBits) != 0;
}

int CState::OnDay(CZUEvent* message) {
    return OnDay(message, nullptr);
}

int CState::OnDay(CZUEvent* message, const SProductionDay* day) {
    if (IsEmpty() || !message || message->GetId() != kEventDay) return 0;
    // One walk counts the clergymen and the unemployed: the factories'
    // production changes no pop's type or employer.
    // With the pops' own fields the provinces' kept counts give the same
    // sums: whole numbers far below 2^24 add up exactly in any grouping, so
    // they are added as integers.
    // The factories' first lines are asked for now: they come in while the
    // provinces are counted.
    if (owner)
        for (const CBuilding* factory : factories)
            factory->PrefetchDayFields();
    float clergy = 0.0f;
    float idle = 0.0f;
    const CPopAccess& access = PopAccess();
    if (access.type == &popaccess::Type && access.employer == &popaccess::Employer) {
        int clergyCount = 0;
        int idleCount = 0;
        for (CProvince* p : *this) {
            const CProvince::PopClassCounts& counts = ClassCountsOf(*p);
            clergyCount += counts.clergy;
            idleCount += counts.idle;
        }
        clergy = static_cast<float>(clergyCount);
        idle = static_cast<float>(idleCount);
    } else {
        ForEachPopTypeAndEmployer(*this, [&](CPop*, int type, const CBuilding* employer) {
            if (type == kPopClergymen) clergy += 1.0f;
            if (IsUnemployed(type, employer)) idle += 1.0f;
        });
    }
    clergymen = clergy;
    if (owner) {
        CProvince* first = GetFirstProvince();
        for (const CBuilding* factory : factories)
            factory->PrefetchKeptWorkers();
        const auto produce = [&](const SProductionDay& ownerDay) {
            for (CBuilding* factory : factories.Walk())
                factory->ProduceDay(*owner, first, ownerDay);
        };
        if (day && day->country == owner)
            produce(*day);
        else
            produce(SProductionDay(*owner));
    }
    unemployed = idle;
    return 0;
}

void CState::CountUnemployed() {
    float n = 0.0f;
    ForEachPopTypeAndEmployer(*this, [&](CPop*, int type, const CBuilding* employer) {
        if (IsUnemployed(type, employer)) n += 1.0f;
    });
    unemployed = n;
}

void CState::UpdateAverage() {
    if (IsEmpty()) {
        infrastructure = 0.0f;
        return;
    }
    float sum = 0.0f;
    for (CProvince* p : *this)
        sum += p->GetInfrastructureFactor();
    infrastructure = sum / static_cast<float>(GetCount());
}

// ---- Queries ------------------------------------------------------------------------

float CState::CountPops() const {
    float n = 0.0f;
    for (CProvince* p : *this)
        n += static_cast<float>(p->GetPopCount());
    return n;
}

float CState::GetStaffingRatio() const {
    float workers = 0.0f;
    float places = 0.0f;
    for (CBuilding* f : factories) {
        workers += static_cast<float>(f->GetWorkerCount());
        places += static_cast<float>(CBuilding::kWorkersPerLevel) * f->level;
    }
    return places < 1.0f ? 0.0f : workers / places;
}

float CState::GetGrowthRate() const {
    float growth = 0.0f;
    float size = 0.0f;
    for (CProvince* p : *this) {
        growth += p->monthlyGrowth;
        size += p->TotalPopSize();
    }
    return size < 0.0001f ? 0.0f : growth / size;
}

CPop* CState::FindBestPop(const CBuilding* building) const {
    if (!building) return nullptr;
    CPop* best = nullptr;
    float bestWeight = 0.0f;
    for (CProvince* p : *this) {
        if (building->location != 0 && p->GetNumber() != building->location) continue;
        const CCultureSet* accepted = p->owner ? p->owner->cultures : nullptr;
        for (CPop* pop : p->pops) {
            if (PopEmployerOf(pop) || !building->AcceptsPopType(pop)) continue;
            float weight = PopSizeOf(pop);
            if (!accepted || !accepted->Contains(PopCultureOf(pop))) weight *= 0.5f;
            if (weight > bestWeight) {
                best = pop;
                bestWeight = weight;
            }
        }
    }
    return best;
}

// ---- Staffing ------------------------------------------------------------------------

const CPopList& CState::IdleClerks() {
    if (m_IdleClerksUnmade) {
        m_IdleClerksUnmade = false;
        ForEachPopTypeAndEmployer(*this, [&](CPop* pop, int t, const CBuilding* employer) {
            if (t == kPopClerks && !employer) m_IdleClerks.AddTail(pop);
        });
    }
    return m_IdleClerks;
}

void CState::ForgetPop(CPop* pop) {
    m_IdleClerks.Remove(pop);
    convertedPops.Remove(pop);
}

bool CState::HasFactoryWithRoom() const {
    for (const CBuilding* f : factories)
        if (HasRoom(f)) return true;
    return false;
}

void CState::ReadStaffingInputs(StaffingInputs& into) const {
    into.provinces.clear();
    into.factories.clear();
    for (CProvince* p : *this)
        into.provinces.push_back({p, p->pops.GetChangeStamp(), p->popTypeChanges, p->popEmployerChanges});
    for (const CBuilding* f : factories) {
        StaffingFactory k{f->GetType(), std::bit_cast<std::uint32_t>(f->level), f->GetWorkerCount(), -1, -1,
                          f->frozen, f->IsUnderConstruction()};
        // Whom a factory with room accepts depends on its clerks and
        // craftsmen; one without room takes nobody.
        if (HasRoom(f)) {
            k.clerks = 0;
            k.craftsmen = 0;
            for (const CPop* pop : f->workers) {
                if (pop->type == kPopClerks) ++k.clerks;
                if (pop->type == kPopCraftsmen) ++k.craftsmen;
            }
        }
        into.factories.push_back(k);
    }
}

void CState::AssignWorkers(bool direct) {
    m_IdleClerksUnmade = false;
    convertedPops.RemoveAll();
    // Without a factory with room nobody is placed: every clerk without
    // employer stays idle, and the list of them is made only when asked for.
    if (!HasFactoryWithRoom()) {
        m_IdleClerks.RemoveAll();
        m_IdleClerksUnmade = true;
        m_UnplacedKnown = false;
        return;
    }
    // The kept inputs need the pops' own type and employer fields, whose
    // changes the provinces count.
    const CPopAccess& access = PopAccess();
    const bool ownFields = access.type == &popaccess::Type && access.employer == &popaccess::Employer;
    // A staffing that placed nobody places nobody again while what it read
    // is as it was, and its idle clerks are still listed.
    thread_local StaffingInputs now;
    if (ownFields) {
        ReadStaffingInputs(now);
        if (m_UnplacedKnown && m_IdleClerks.GetChangeStamp() == m_UnplacedIdleStamp && now == m_Unplaced)
            return;
    }
    m_UnplacedKnown = false;
    m_IdleClerks.RemoveAll();
    // The waiting pops of each kind, taken from the front only: a queue is
    // its pops from its first index on. The computer assigns the workers of
    // every state each day, so the queues and the open list keep their
    // storage from call to call (a nested call would take fresh ones).
    struct Queue {
        std::vector<CPop*>& pops;
        std::size_t first = 0;
        CPop* Front() const { return first < pops.size() ? pops[first] : nullptr; }
        std::size_t Count() const { return pops.size() - first; }
    };
    struct Scratch {
        std::vector<CPop*> clerks, craftsmen, others;
        std::vector<CBuilding*> open;
        bool inUse = false;
    };
    thread_local Scratch kept;
    Scratch fresh;
    Scratch& scratch = kept.inUse ? fresh : kept;
    struct Hold {
        Scratch& s;
        explicit Hold(Scratch& held) : s(held) {
            s.inUse = true;
            s.clerks.clear();
            s.craftsmen.clear();
            s.others.clear();
            s.open.clear();
        }
        ~Hold() { s.inUse = false; }
    } hold(scratch);
    Queue clerks{scratch.clerks}, craftsmen{scratch.craftsmen}, others{scratch.others};
    auto keepIdleClerks = [&] {
        for (std::size_t i = clerks.first; i < clerks.pops.size(); ++i)
            m_IdleClerks.AddTail(clerks.pops[i]);
    };

    std::vector<CBuilding*>& open = scratch.open;
    auto collectOpen = [&] {
        open.clear();
        for (CBuilding* f : factories)
            if (HasRoom(f)) open.push_back(f);
    };
    bool placedAny = false;
    auto employ = [&](CBuilding* factory, CPop* pop) {
        placedAny = true;
        if (direct)
            factory->AddWorker(pop, this);
        else if (owner)
            owner->PostAddFactoryWorkers(*factory, pop);
    };
    collectOpen();
    // Factories proper take only clerks and craftsmen: with no other kind of
    // building open, nobody of the others is placed and the open list stays
    // as it is until they would be.
    bool othersWanted = false;
    for (const CBuilding* f : open)
        othersWanted = othersWanted || !IsFactoryType(f->GetType());

    // The waiting pops, in the order of the state's provinces and their pops.
    // The others wait only where some building could take them.
    const auto wait = [&](CPop* pop, int t, const CBuilding* employer) {
        if (!IsWorkerType(t) || employer) return;
        if (t == kPopClerks)
            clerks.pops.push_back(pop);
        else if (t == kPopCraftsmen)
            craftsmen.pops.push_back(pop);
        else if (othersWanted)
            others.pops.push_back(pop);
    };
    if (ownFields) {
        // A province whose kept counts show nobody of the waiting kinds
        // without employer adds nobody to the queues.
        const std::uint32_t waiting =
            othersWanted ? kWorkerTypeBits : TypeBit(kPopClerks) | TypeBit(kPopCraftsmen);
        for (CProvince* p : *this) {
            if (!HasPopWithoutEmployer(*p, waiting)) continue;
            for (CPop* pop : p->pops)
                wait(pop, pop->type, pop->employer);
        }
    } else {
        ForEachPopTypeAndEmployer(*this, wait);
    }

    // Clerks and craftsmen: one pop per pass, at the first open factory that
    // takes the first clerk, or else the first craftsman.
    // A pass that places nobody changes nothing, so every later pass would
    // find what it found: the passes end there (each pass places one pop).
    const std::size_t passes = clerks.Count() + craftsmen.Count() + others.Count();
    for (std::size_t pass = 0; pass < passes; ++pass) {
        bool placed = false;
        for (CBuilding* factory : open) {
            if (!factory->IsOperating()) continue;
            if (CPop* c = clerks.Front(); c && factory->CanEmploy(c)) {
                employ(factory, c);
                ++clerks.first;
                placed = true;
                break;
            }
            if (CPop* c = craftsmen.Front(); c && factory->CanEmploy(c)) {
                employ(factory, c);
                ++craftsmen.first;
                placed = true;
                break;
            }
        }
        if (!placed) break;
    }

    // Others: each open factory takes at most one pop until every open
    // factory has taken one; then the open list is made anew.
    while (CPop* pop = othersWanted ? others.Front() : nullptr) {
        ++others.first;
        for (auto at = open.begin(); at != open.end(); ++at) {
            CBuilding* factory = *at;
            if (factory->IsOperating() && factory->CanEmploy(pop)) {
                employ(factory, pop);
                open.erase(at);
                break;
            }
        }
        if (open.empty()) {
            collectOpen();
            if (open.empty()) break;
        }
    }

    keepIdleClerks();
    if (ownFields && !placedAny) {
        // Nothing it read has changed meanwhile: the inputs read at the start
        // are kept.
        std::swap(m_Unplaced, now);
        m_UnplacedIdleStamp = m_IdleClerks.GetChangeStamp();
        m_UnplacedKnown = true;
    }
}

// ---- Save block --------------------------------------------------------------------

CFieldDescriptor* CState::BuildDescriptor() const {
    auto* block = new CBlockField();
    block->AddPair(KW_name, new CStringField(m_Name));
    block->AddPair(KW_colony, new CBoolField(colony));
    for (CProvince* p : *this)
        block->AddPair(KW_province, new CIntField(p->GetNumber()));
    for (CBuilding* f : factories)
        block->AddPair(KW_factory, f->Write());
    for (CProvince* p : *this)
        if (p->resourceBuilding) block->AddPair(KW_rgo, p->resourceBuilding->Write());
    return block;
}

int CState::ReadProvince(CParser& parser, int id) {
    CProvince* p = FindProvince(id);
    if (!p) {
        parser.Error("illegal province id in state");
        return 0;
    }
    if (Contains(p)) {
        CriticalError("%s (%d) is specified twice in a state.", p->GetName(), id);
        return 0;
    }
    AddProvince(p);
    if (!p->owner)
        CriticalError("%s (%d) is set to be in a state own by %s but province has NO owner.",
                      p->GetName(), id, OwnerName(owner));
    else if (p->owner != owner)
        CriticalError("%s (%d) is already owned by %s when %s wants it for a state.", p->GetName(),
                      id, OwnerName(p->owner), OwnerName(owner));
    return 0;
}

int CState::ReadResourceBuilding(CParser& parser) {
    auto* building = new CBuilding();
    building->owner = owner;
    const int r = building->Read(parser);
    if (r == -1) {
        building->ReleaseWorkers();
        delete building;
        return -1;
    }
    // The building belongs to the province its location names, which must
    // be a province of this state.
    CProvince* p = FindProvince(building->location);
    if (!p || !Contains(p)) {
        CriticalError("Resource building in %s names province %d, which is not in the state.",
                      GetName(), building->location);
        building->ReleaseWorkers();
        delete building;
        return 0;
    }
    if (CBuilding* old = p->resourceBuilding) {
        // The block replaces the building the province had; its workers are
        // let go first.
        old->ReleaseWorkers();
        delete old;
    }
    p->resourceBuilding = building;
    return 0;
}

int CState::Read(CParser* parserPtr) {
    if (!parserPtr) return -2;
    CParser& parser = *parserPtr;
    return parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_name:
            SetName(rhs.Text());
            break;
        case KW_colony:
            colony = rhs.kind == KW_yes;
            break;
        case KW_province:
            ReadProvince(parser, rhs.GetInt());
            break;
        case KW_factory: {
            if (!parser.RhsIsBlock()) {
                parser.Error("factory in state is no block");
                break;
            }
            auto* factory = new CBuilding();
            factory->owner = owner;
            const int r = factory->Read(parser);
            factories.AddTail(factory);
            if (r == -1) return -1;
            break;
        }
        case KW_rgo:
            if (!parser.RhsIsBlock()) {
                parser.Error("rgo in state is no block");
                break;
            }
            if (ReadResourceBuilding(parser) == -1) return -1;
            break;
        default:
            return parser.Reject("Unknown type in state", 0);
        }
        return 0;
    });
}

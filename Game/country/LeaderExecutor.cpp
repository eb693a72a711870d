/*
 * Turns a request for a new leader into queued messages: the leader's record for every machine, an
 * arrival for this executor, and a charge on the country's leadership. A historical leader that is
 * due already exists and needs no record. When the arrival is handled, Arrive broadcasts the
 * activation that brings the leader into the pool. CountryOnCreateLeader builds the object from
 * the record, so InstallLeaderHandlers has to run before the first such message is handled.
 */
#include "country/RequestChecks.h"
#include "country/LeaderExecutor.h"

#include <string>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "world/AgentNotices.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/EconomyMisc.h"
#include "world/PopSupport.h"
#include "world/CountryServices.h"
#include "world/RandomLeaders.h"
#include "world/UnitNames.h"

namespace {

constexpr int kLeaderExecutor = 5;
constexpr int kNewLeader = 121;
constexpr int kCreateLeader = 122;
constexpr int kActivateLeader = 123;
constexpr int kReplacementLeader = 124;
constexpr int kArriveLeader = 127;
constexpr int kAddLeadership = 412;
constexpr int kSlotCreateLeader = 115;

CObjectId CountryId(int index) {
    return CObjectId(kIdTypeCountry, index);
}

float LeaderPrice() {
    return Economy().leader;
}

// The first historical leader of the kind that has started and not died.
CLeader* TakeDueLeader(CCountry& c, int kind) {
    if (!c.leaderTable) return nullptr;
    const CDate today = popsupport::Today();
    for (CLeader* leader : *c.leaderTable) {
        if (!leader || leader->kind != kind) continue;
        // The start date is inclusive and the death date exclusive: a leader who starts today is
        // due, one whose death date is today is not.
        if (today.IsAfterOrEqual(leader->startDate) && leader->deathDate.IsAfter(today)) {
            // Taken out of the table at once, so the same historical leader is not handed out
            // twice; returning right away keeps the loop from walking the changed list.
            c.leaderTable->Remove(leader);
            return leader;
        }
    }
    return nullptr;
}

void Arrive(const CObjectId& id) {
    CLeader* leader = CLeader::FindById(id);
    // The leader has to exist on this machine by now; an unknown id or a dormant leader ends the
    // arrival without a message.
    if (!leader || leader->dormant) return;
    CCountry* country = GetCountryByIndex(leader->countryIndex);
    if (!country) return;
    leader->SetCountry(country);
    auto* m = new CCatalogueEvent(kActivateLeader, CountryId(country->GetIndex()), 0, CTwoObjectsEvent::kSize);
    m->SetObjectId(CTwoObjectsEvent::kFirstOffset, kNullId);
    m->SetObjectId(CTwoObjectsEvent::kSecondOffset, id);
    BroadcastEvent(m);
    NotifyAgents(kAgentKindLeader, &NotifyAgentLeader, country->GetIndex(), leader->kind);
}

} // namespace

void CLeaderExecutor::CreateLeader(int index, int general) {
    CCountry* c = GetCountryByIndex(index);
    const float price = LeaderPrice();
    // Written as a negated comparison, so a leadership that is not a number is refused too; having
    // exactly the price is enough.
    if (!c || !(c->leadership >= price)) return;
    const int kind = general != 0 ? LEADER_GENERAL : LEADER_ADMIRAL;
    CObjectId id;
    if (CLeader* due = TakeDueLeader(*c, kind)) {
        id = due->GetId();
    } else {
        // This object lives only to draw the name, traits and dates that fill the record below.
        CLeader leader;
        leader.SetName(PickRandomLeaderName(index, 0).c_str());
        leader.SetId(NewObjectId());
        leader.kind = kind;
        leader.Randomise(index);
        leader.SetCountry(c);
        id = leader.GetId();
        const std::string name = leader.GetName();
        SLeaderRecord record;
        record.personality = leader.personality;
        record.background = leader.background;
        record.type = kind;
        record.id = id;
        record.name = name;
        record.endDate = leader.deathDate;
        record.startDate = leader.startDate;
        QueueBroadcastEvent(new CCreateLeaderEvent(kCreateLeader, CountryId(index), record));
        // The local object goes: every machine, this one too, makes the
        // leader from the message.
        leader.Unregister();
    }
    // Queued after the creation message, because Arrive looks the leader up by id and gives up
    // when there is none.
    auto* arrive = new CCatalogueEvent(kArriveLeader, CObjectId(kIdTypeHostExecutor, kLeaderExecutor), 0,
                                       CObjectIdEvent::kSize);
    arrive->SetObjectId(CObjectIdEvent::kSubjectOffset, id);
    // Not sent but executed here: the arrival concerns this machine alone, and OnMessage ignores
    // one that comes from a peer.
    arrive->SetSendFlag(false);
    arrive->SetExecuteFlag(true);
    QueueEvent(arrive);
    // The charge is posted as a negative addition: a price of 20 would go out as -20. Historical
    // and random leaders cost the same.
    auto* pay = new CAddPrestigeEvent(kAddLeadership, CountryId(index));
    pay->SetFloat(CAddPrestigeEvent::kAmountOffset, -price);
    pay->SetInt(CAddPrestigeEvent::kFlagOffset, 0);
    QueueBroadcastEvent(pay);
}

int CLeaderExecutor::OnMessage(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    switch (m.GetId()) {
    case kNewLeader: {
        const int country = m.GetInt(CCountryFlagEvent::kCountryOffset);
        if (!GetCountryByIndex(country) || !SpeaksFor(m, country)) break;
        CreateLeader(country, m.GetByte(CCountryFlagEvent::kFlagOffset));
        break;
    }
    // Posts the kill message for the leader named at offset 32, addressed to the country at offset
    // 20; this case creates no successor itself.
    case kReplacementLeader: {
        const int country = m.GetInt(20);
        if (m.IsFromPeer()) break; // no command sends it
        const CObjectId leader = m.GetObjectId(32);
        if (!CLeader::FindById(leader)) break;
        auto* kill = new CCatalogueEvent(kEventKillLeader, CountryId(country), 0, CObjectIdEvent::kSize);
        kill->SetObjectId(CObjectIdEvent::kSubjectOffset, leader);
        BroadcastEvent(kill);
        break;
    }
    case kArriveLeader:
        if (m.IsFromPeer()) break;
        Arrive(m.GetObjectId(CObjectIdEvent::kSubjectOffset));
        break;
    default: break;
    }
    return 0;
}

void CreateLeaderExecutor() {
    SetHostExecutor(kLeaderExecutor, &CLeaderExecutor::OnMessage);
}

void DeleteLeaderExecutor() {
    SetHostExecutor(kLeaderExecutor, nullptr);
}

int CountryOnCreateLeader(CCountry& c, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CCreateLeaderEvent::kLeaderOffset);
    // A null id or one already in use is ignored, so a message that arrives twice makes one
    // leader.
    if (id.IsNull() || FindObjectById(id)) return kEventTaken;
    CLeaderRecord record;
    record.id = id;
    record.name = m->GetText(CCreateLeaderEvent::kNameOffset, CCreateLeaderEvent::kNameWidth);
    record.personality = m->GetInt(CCreateLeaderEvent::kPersonalityOffset);
    record.background = m->GetInt(CCreateLeaderEvent::kBackgroundOffset);
    const int kind = m->GetInt(CCreateLeaderEvent::kTypeOffset);
    // Any value other than admiral becomes a general, so an unexpected number in the message still
    // gives one of the two kinds.
    record.kind = kind == LEADER_ADMIRAL ? LEADER_ADMIRAL : LEADER_GENERAL;
    record.deathDate = m->GetDate(CCreateLeaderEvent::kEndDateOffset);
    record.startDate = m->GetDate(CCreateLeaderEvent::kStartDateOffset);
    auto* leader = new CLeader;
    leader->InitFromRecord(record);
    // Arrive finds the leader's country through this index, so it has to be set before the arrival
    // is handled.
    leader->countryIndex = c.GetIndex();
    leader->SetCountry(&c);
    // It joins none of the country's lists: 123 brings it into the pool.
    return kEventTaken;
}

void InstallLeaderHandlers() {
    CountryHandlers().slot[kSlotCreateLeader] = &CountryOnCreateLeader;
    // A unit's default leader is named on every machine alike: a unit without
    // its id yet (seed 0) must not draw from the shared generator, whose
    // state differs between machines.
    UnitSeams().pickLeaderName = [](int country, int seed) {
        // CreateLeader passes seed 0 for its random draw, which must not happen here: 0 becomes 1,
        // and any other seed, say 7, is passed on unchanged.
        return PickRandomLeaderName(country, seed != 0 ? seed : 1);
    };
    UnitSeams().postDisbandUnit = [](CUnit& unit) {
        if (unit.owner) unit.owner->PostDisbandUnit(unit);
    };
    Seams().loadRandomLeaders = &LoadRandomLeaders;
    Seams().freeRandomLeaders = &FreeRandomLeaders;
    Seams().loadUnitNames = &LoadUnitNames;
    Seams().freeUnitNames = &FreeUnitNames;
    // Unit names are given where the simulation runs; the rename reaches
    // every machine.
    CountryServices().makeUnitName = [](CUnit& unit) {
        if (HookSimulationAllowed()) MakeUnitName(unit);
    };
}

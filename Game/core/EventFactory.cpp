// Receive factory and the checks on received messages.
#include "core/EventFactory.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/CommandEvents.h"
#include "core/EventCatalogue.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

namespace {

// Country table indexes 0..296 ({3, -1} addresses all countries) and province
// slots 0..2867.
constexpr int kCountrySlots = 297;
constexpr int kProvinceSlots = 2868;

constexpr int kIdKill = 158;
// The computer opponents' list processing: dated to the agent on the machine
// that runs them, never sent.
constexpr int kIdTickResource = 169;
constexpr int kIdFileChunk = 273;
constexpr int kChunkLengthOffset = 2072;
constexpr int kMaxChunk = 2048;

// The roads by which a message from a peer that does not run the simulation
// is accepted. An id without a row in the table below is built only by the
// simulating machine's code and is refused from every other peer, even for the
// sender's own country; only as a request to the host's executors does it pass.
enum class EPeerRoute : uint8_t {
    SimulationOnly,
    OwnCommand,      // a command of the player's windows to its own country {3, own}
    OwnPolicy,       // as OwnCommand, with the flag at 24 clear (the effects set it)
    OwnTechSchool,   // as OwnCommand, naming one of the six schools
    OwnPrestigeCost, // as OwnCommand, taking prestige away (never adding), flag clear
    CallToArms,      // to an ally of the calling country at 52, the sender's own
    Rename,          // names an object the sender's country owns
    Chat,            // to the game id, a country or a player group
    GameNotice,      // a session notice to the game id
    PingNotice,      // a session notice to the session receiver {8, 1}
    OwnEventChoice,  // the event window's choice: to an event {7, id}, for the sender's own country at 28
};

struct SPeerRule {
    uint16_t id;
    EPeerRoute route;
};

constexpr int kPolicyFlagOffset = CPolicyEvent::kFlagOffset;
constexpr int kCallerOffset = CHonorEvent::kCallerOffset;
constexpr int kRenamedObjectOffset = CRenameEvent::kObjectOffset;
constexpr int kSchoolOffset = CValueEvent::kValueOffset;
constexpr int kTechSchools = 6;
constexpr int kEventChoiceCountryOffset = 28;

// What the player's own windows, menus and console build. Requests to the
// host's executors are not listed: they pass whatever their id, and the
// executor checks them.
constexpr SPeerRule kPeerRules[] = {
    // Session notices: chat, country choice, boot-up ready, player start,
    // ping, game file request and chunk acknowledgement.
    {0, EPeerRoute::Chat},
    {3, EPeerRoute::GameNotice},
    {11, EPeerRoute::GameNotice},
    {263, EPeerRoute::GameNotice},
    {270, EPeerRoute::PingNotice},
    {271, EPeerRoute::GameNotice},
    {274, EPeerRoute::GameNotice},
    // The pause button: pause and lift the pause (the pause control takes a
    // pause only for the sender's own player).
    {159, EPeerRoute::GameNotice},
    {160, EPeerRoute::GameNotice},
    // The unit and division windows.
    {55, EPeerRoute::Rename},
    {96, EPeerRoute::OwnCommand},  // create an army
    {99, EPeerRoute::OwnCommand},  // create a fleet
    {101, EPeerRoute::OwnCommand}, // move a division to another unit
    {102, EPeerRoute::OwnCommand}, // disband a division
    {103, EPeerRoute::OwnCommand}, // detach a division
    {104, EPeerRoute::OwnCommand}, // refit a division
    {126, EPeerRoute::OwnCommand}, // dismiss a leader
    {239, EPeerRoute::OwnCommand}, // assign a leader
    // The console's god mode.
    {155, EPeerRoute::OwnCommand},
    {156, EPeerRoute::OwnCommand},
    // Diplomacy and politics.
    {170, EPeerRoute::OwnCommand}, // found an alliance
    {178, EPeerRoute::CallToArms},
    {369, EPeerRoute::OwnPolicy}, // political reforms 369-373
    {370, EPeerRoute::OwnPolicy},
    {371, EPeerRoute::OwnPolicy},
    {372, EPeerRoute::OwnPolicy},
    {373, EPeerRoute::OwnPolicy},
    {374, EPeerRoute::OwnPolicy}, // social reforms 374-379
    {375, EPeerRoute::OwnPolicy},
    {376, EPeerRoute::OwnPolicy},
    {377, EPeerRoute::OwnPolicy},
    {378, EPeerRoute::OwnPolicy},
    {379, EPeerRoute::OwnPolicy},
    {380, EPeerRoute::OwnCommand}, // ban a party
    {381, EPeerRoute::OwnCommand}, // allow a party
    {396, EPeerRoute::OwnCommand}, // call an election
    {399, EPeerRoute::OwnPolicy},  // choose the ruling party
    {114, EPeerRoute::OwnEventChoice}, // the choice of an event fired for the country
    // The technology window's replacement of the school, paid with prestige.
    {364, EPeerRoute::OwnTechSchool},
    {411, EPeerRoute::OwnPrestigeCost},
};

constexpr std::array<EPeerRoute, kEventIdCount> MakePeerRoutes() {
    std::array<EPeerRoute, kEventIdCount> routes{};
    for (const SPeerRule& rule : kPeerRules)
        routes[rule.id] = rule.route;
    return routes;
}
constexpr std::array<EPeerRoute, kEventIdCount> kPeerRoutes = MakePeerRoutes();

bool IsCountry(const CObjectId& id) {
    return id.type == kIdTypeCountry && id.id >= 0 && id.id < kCountrySlots;
}

// The country that owns the registered object of the id, or -1.
int OwnerOf(const CObjectId& id) {
    const CIdentified* object = CIdTable::FindById(id);
    return object ? object->OwnerCountryIndex() : -1;
}

// A rename from the unit window goes to the unit's owner and names the unit;
// one from the division window goes to the division and names it.
bool MayRename(const CZUEvent& m, int own) {
    const CObjectId recipient = m.GetRecipient();
    const CObjectId object = m.GetObjectId(kRenamedObjectOffset);
    const bool toOwnCountry = recipient == CObjectId(kIdTypeCountry, own);
    const bool toTheObject = recipient.type >= kIdTypeFirstPlayer && recipient == object;
    return (toOwnCountry || toTheObject) && OwnerOf(object) == own;
}

bool HasNul(const CZUEvent& m, int offset, int width) {
    const uint8_t* p = m.GetPayload();
    if (offset < 0 || width <= 0 || offset + width > m.GetPayloadCapacity()) return false;
    return std::memchr(p + offset, 0, size_t(width)) != nullptr;
}

EReceiveResult CheckRecord(const CZUEvent& wire, const SEventGroup& group) {
    const int size = wire.GetPayloadSize();
    if (group.list == ECountedList::None) {
        if (size != group.size && !(group.altSize && size == group.altSize))
            return EReceiveResult::WrongSize;
    } else {
        SCountedLayout l = GetCountedLayout(group.list);
        if (size < l.fixedPart) return EReceiveResult::WrongCount;
        if (size != CountedPayloadSize(group.list, wire.GetU16(l.countOffset)))
            return EReceiveResult::WrongCount;
    }
    if (group.textOffset && !HasNul(wire, group.textOffset, group.textLength))
        return EReceiveResult::Unterminated;
    if (group.list == ECountedList::ChatText) {
        int n = wire.GetU16(CChatEvent::kCountOffset);
        if (n < 1 || wire.GetByte(CChatEvent::kTextOffset + n - 1) != 0)
            return EReceiveResult::Unterminated;
    }
    if (group.firstId == kIdFileChunk) {
        int length = wire.GetInt(kChunkLengthOffset);
        if (length < 1 || length > kMaxChunk) return EReceiveResult::BadField;
    }
    return EReceiveResult::Accepted;
}

EReceiveResult CheckRecipient(const CObjectId& recipient) {
    if (recipient.type == kIdTypeCountry && (recipient.id < -1 || recipient.id >= kCountrySlots))
        return EReceiveResult::BadRecipient;
    if (recipient.type == kIdTypeProvince && (recipient.id < 0 || recipient.id >= kProvinceSlots))
        return EReceiveResult::BadRecipient;
    return EReceiveResult::Accepted;
}

// The classes a received message can become beyond the catalogue's own.
enum class EClass : uint8_t {
    Group, // the class of the id's catalogue group
    Simple,
    Value,
    Date,
    Policy,
    CountryAmount,
    CountryFlag,
    AddPrestige,
    Railroad,
    ObjectId,
    UnitFlag,
    ObjectIndex,
    UnitMove,
    UnitProvince,
    Reinforce,
    Expedition,
    DivisionFlag,
    Convoy,
    Maintenance,
    ColonyClaim, // 141 at its request size; at 24 bytes a CValueEvent
    Annexation,
    Access,
    ExpireConstruction,
    SendDate,
    ResearchEntry,
    AssignLeader,
    Merge,
    Tax,
    Pop,
    PeaceAnswer,
    CombatUnit,
    Battle,
    Transfer,
    FactoryWorker,
    PeaceTreaty,
    GainTechnology,
    TwoDate,
    Investment,
    Budget,
    DivisionMove,
    BuildInProvince,
    AllianceRequest,
    BuildFactory,
    ConvertPop,
    StartResearch,
    TradeOrder,
    Alliance,
    War,
    Honor,
    DeployUnit,
    CreateUnit,
    CreateArmy,
    CreateFleet,
    WarSplit,
    Rename,
    CreateLeader,
    Cost,
    BuildUnit,
    CreateCountry,
    DiplomaticAction,
    PeaceOffer,
};

struct SClassRow {
    EClass kind;
    std::initializer_list<uint16_t> ids;
};

// The country's command messages, id by id.
constexpr std::array<EClass, kEventIdCount> MakeClassTable() {
    using C = EClass;
    const SClassRow rows[] = {
        {C::Simple, {71, 73, 74, 155, 156, 219, 262, 395, 396, 397}},
        {C::Value, {54, 68, 93, 107, 108, 380, 381, 393, 398, 405, 416, 426}},
        {C::Date, {23}},
        {C::Policy, {294, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399}},
        {C::CountryAmount, {162, 295, 296}},
        {C::CountryFlag, {121, 360, 361, 362, 363}},
        {C::AddPrestige, {411, 412}},
        {C::Railroad, {293}},
        {C::ObjectId, {62, 126, 127, 150, 151, 152, 221, 240, 241, 282, 427}},
        {C::UnitFlag, {43, 46, 51, 60, 61, 154}},
        {C::ObjectIndex, {394}},
        {C::UnitMove, {44}},
        {C::UnitProvince, {56}},
        {C::Reinforce, {105}},
        {C::Expedition, {116}},
        {C::DivisionFlag, {102}},
        {C::Convoy, {334}},
        {C::Maintenance, {163, 164}},
        {C::ColonyClaim, {141}},
        {C::Annexation, {183, 184, 200, 201, 202}},
        {C::Access, {222, 223, 224, 225, 226, 229, 231, 232, 233, 234, 235, 236, 237}},
        {C::ExpireConstruction, {119}},
        {C::SendDate, {153}},
        {C::ResearchEntry, {430}},
        {C::AssignLeader, {123, 239}},
        {C::Merge, {69}},
        {C::Tax, {291}},
        {C::Pop, {456}},
        {C::PeaceAnswer, {181, 192, 193, 210, 211}},
        {C::CombatUnit, {32}},
        {C::Battle, {28, 29, 34}},
        {C::Transfer, {81, 82}},
        {C::FactoryWorker, {286, 287, 292}},
        {C::PeaceTreaty, {174}},
        {C::GainTechnology, {388}},
        {C::TwoDate, {45}},
        {C::Investment, {136, 137}},
        {C::Budget, {228}},
        {C::DivisionMove, {101, 103}},
        {C::BuildInProvince, {106}},
        {C::AllianceRequest,
         {171, 172, 185, 186, 187, 189, 190, 191, 203, 204, 205, 207, 208, 209}},
        {C::BuildFactory, {288, 289, 290}},
        {C::ConvertPop, {333}},
        {C::StartResearch, {431}},
        {C::TradeOrder, {428}},
        {C::Alliance, {170, 188, 206}},
        {C::War, {176, 177, 180, 195, 213}},
        {C::Honor, {178, 179, 196, 197, 198, 199, 214, 215, 216, 217}},
        {C::DeployUnit, {281, 284}},
        {C::CreateUnit, {100}},
        {C::CreateArmy, {96, 98}},
        {C::CreateFleet, {99}},
        {C::WarSplit, {175}},
        {C::Rename, {55}},
        {C::CreateLeader, {122}},
        {C::Cost, {165, 429}},
        {C::BuildUnit, {280}},
        {C::CreateCountry, {145}},
        {C::DiplomaticAction, {117}},
        {C::PeaceOffer, {194, 212}},
    };
    std::array<EClass, kEventIdCount> table{};
    for (const SClassRow& row : rows)
        for (uint16_t id : row.ids)
            table[id] = row.kind;
    return table;
}
constexpr std::array<EClass, kEventIdCount> kClassOfId = MakeClassTable();

template <class T> std::unique_ptr<CZUEvent> Make(const CWireEvent& wire, int size) {
    return std::make_unique<T>(wire, size);
}

// The concrete class of the id's catalogue group, for ids that are not
// command messages.
std::unique_ptr<CZUEvent> BuildByGroup(const CWireEvent& wire, const SEventGroup& group) {
    const int size = wire.GetPayloadSize();
    switch (group.firstId) {
    case 0:
        return Make<CChatEvent>(wire, size);
    case 1:
        return Make<CSimpleEvent>(wire, size);
    case 2:
        return Make<CScenarioEvent>(wire, size);
    case 23:
        return Make<CDateEvent>(wire, size);
    case 49:
        return Make<CUnitMovePathEvent>(wire, size);
    case 63:
        return Make<CValueEvent>(wire, size);
    case 277:
        return Make<CByteListEvent>(wire, size);
    default:
        return Make<CCatalogueEvent>(wire, size);
    }
}

// The concrete class of the id.
std::unique_ptr<CZUEvent> Build(const CWireEvent& wire, const SEventGroup& group) {
    const int size = wire.GetPayloadSize();
    switch (kClassOfId[size_t(wire.GetId())]) {
    case EClass::Group:
        return BuildByGroup(wire, group);
    case EClass::Simple:
        return Make<CSimpleEvent>(wire, size);
    case EClass::Value:
        return Make<CValueEvent>(wire, size);
    case EClass::Date:
        return Make<CDateEvent>(wire, size);
    case EClass::Policy:
        return Make<CPolicyEvent>(wire, size);
    case EClass::CountryAmount:
        return Make<CCountryAmountEvent>(wire, size);
    case EClass::CountryFlag:
        return Make<CCountryFlagEvent>(wire, size);
    case EClass::AddPrestige:
        return Make<CAddPrestigeEvent>(wire, size);
    case EClass::Railroad:
        return Make<CRailroadEvent>(wire, size);
    case EClass::ObjectId:
        return Make<CObjectIdEvent>(wire, size);
    case EClass::UnitFlag:
        return Make<CUnitFlagEvent>(wire, size);
    case EClass::ObjectIndex:
        return Make<CObjectIndexEvent>(wire, size);
    case EClass::UnitMove:
        return Make<CUnitMoveEvent>(wire, size);
    case EClass::UnitProvince:
        return Make<CUnitProvinceEvent>(wire, size);
    case EClass::Reinforce:
        return Make<CReinforceEvent>(wire, size);
    case EClass::Expedition:
        return Make<CExpeditionEvent>(wire, size);
    case EClass::DivisionFlag:
        return Make<CDivisionFlagEvent>(wire, size);
    case EClass::Convoy:
        return Make<CConvoyEvent>(wire, size);
    case EClass::Maintenance:
        return Make<CMaintenanceEvent>(wire, size);
    case EClass::ColonyClaim:
        if (size == CColonyClaimEvent::kSize) return Make<CColonyClaimEvent>(wire, size);
        return Make<CValueEvent>(wire, size);
    case EClass::Annexation:
        return Make<CAnnexationEvent>(wire, size);
    case EClass::Access:
        return Make<CAccessEvent>(wire, size);
    case EClass::ExpireConstruction:
        return Make<CExpireConstructionEvent>(wire, size);
    case EClass::SendDate:
        return Make<CSendDateEvent>(wire, size);
    case EClass::ResearchEntry:
        return Make<CResearchEntryEvent>(wire, size);
    case EClass::AssignLeader:
        return Make<CAssignLeaderEvent>(wire, size);
    case EClass::Merge:
        return Make<CMergeEvent>(wire, size);
    case EClass::Tax:
        return Make<CTaxEvent>(wire, size);
    case EClass::Pop:
        return Make<CPopEvent>(wire, size);
    case EClass::PeaceAnswer:
        return Make<CPeaceAnswerEvent>(wire, size);
    case EClass::CombatUnit:
        return Make<CCombatUnitEvent>(wire, size);
    case EClass::Battle:
        return Make<CBattleEvent>(wire, size);
    case EClass::Transfer:
        return Make<CTransferEvent>(wire, size);
    case EClass::FactoryWorker:
        return Make<CFactoryWorkerEvent>(wire, size);
    case EClass::PeaceTreaty:
        return Make<CPeaceTreatyEvent>(wire, size);
    case EClass::GainTechnology:
        return Make<CGainTechnologyEvent>(wire, size);
    case EClass::TwoDate:
        return Make<CTwoDateEvent>(wire, size);
    case EClass::Investment:
        return Make<CInvestmentEvent>(wire, size);
    case EClass::Budget:
        return Make<CBudgetEvent>(wire, size);
    case EClass::DivisionMove:
        return Make<CDivisionMoveEvent>(wire, size);
    case EClass::BuildInProvince:
        return Make<CBuildInProvinceEvent>(wire, size);
    case EClass::AllianceRequest:
        return Make<CAllianceRequestEvent>(wire, size);
    case EClass::BuildFactory:
        return Make<CBuildFactoryEvent>(wire, size);
    case EClass::ConvertPop:
        return Make<CConvertPopEvent>(wire, size);
    case EClass::StartResearch:
        return Make<CStartResearchEvent>(wire, size);
    case EClass::TradeOrder:
        return Make<CTradeOrderEvent>(wire, size);
    case EClass::Alliance:
        return Make<CAllianceEvent>(wire, size);
    case EClass::War:
        return Make<CWarEvent>(wire, size);
    case EClass::Honor:
        return Make<CHonorEvent>(wire, size);
    case EClass::DeployUnit:
        return Make<CDeployUnitEvent>(wire, size);
    case EClass::CreateUnit:
        return Make<CCreateUnitEvent>(wire, size);
    case EClass::CreateArmy:
        return Make<CCreateArmyEvent>(wire, size);
    case EClass::CreateFleet:
        return Make<CCreateFleetEvent>(wire, size);
    case EClass::WarSplit:
        return Make<CWarSplitEvent>(wire, size);
    case EClass::Rename:
        return Make<CRenameEvent>(wire, size);
    case EClass::CreateLeader:
        return Make<CCreateLeaderEvent>(wire, size);
    case EClass::Cost:
        return Make<CCostEvent>(wire, size);
    case EClass::BuildUnit:
        return Make<CBuildUnitEvent>(wire, size);
    case EClass::CreateCountry:
        return Make<CCreateCountryEvent>(wire, size);
    case EClass::DiplomaticAction:
        return Make<CDiplomaticActionEvent>(wire, size);
    case EClass::PeaceOffer:
        return Make<CPeaceOfferEvent>(wire, size);
    }
    return BuildByGroup(wire, group);
}

} // namespace

const char* ReceiveResultText(EReceiveResult result) {
    switch (result) {
    case EReceiveResult::Accepted:
        return "accepted";
    case EReceiveResult::Malformed:
        return "malformed datagram";
    case EReceiveResult::UnknownId:
        return "unknown id";
    case EReceiveResult::LocalOnly:
        return "id without network support";
    case EReceiveResult::KillMessage:
        return "kill message from the network";
    case EReceiveResult::WrongSize:
        return "payload size differs from the record";
    case EReceiveResult::WrongCount:
        return "payload size differs from the list count";
    case EReceiveResult::Unterminated:
        return "text without its terminating NUL";
    case EReceiveResult::BadRecipient:
        return "recipient out of range";
    case EReceiveResult::BadField:
        return "field out of range";
    case EReceiveResult::NotFromSender:
        return "not accepted from this sender";
    }
    return "?";
}

std::mutex& NetlogMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<CZUEvent> CreateEventFromWire(const CWireEvent& wire, EReceiveResult* result) {
    std::lock_guard<std::mutex> lock(NetlogMutex());
    auto fail = [&](EReceiveResult r) {
        if (result) *result = r;
        return nullptr;
    };
    const int id = wire.GetId();
    if (!IsEventId(id)) return fail(EReceiveResult::UnknownId);
    const SEventGroup* group = GetEventGroup(id);
    if (!group) return fail(EReceiveResult::LocalOnly);
    if (id == kIdKill) return fail(EReceiveResult::KillMessage);
    if (id == kIdTickResource) return fail(EReceiveResult::LocalOnly);
    if (EReceiveResult r = CheckRecord(wire, *group); r != EReceiveResult::Accepted) return fail(r);
    if (EReceiveResult r = CheckRecipient(wire.GetRecipient()); r != EReceiveResult::Accepted)
        return fail(r);
    if (result) *result = EReceiveResult::Accepted;
    return Build(wire, *group);
}

EReceiveResult CheckSender(const CZUEvent& message, int senderPlayer) {
    const CMessageHooks& hooks = MessageHooks();
    if (hooks.isSimulationPlayer && hooks.isSimulationPlayer(senderPlayer))
        return EReceiveResult::Accepted;

    const int id = message.GetId();
    const CObjectId recipient = message.GetRecipient();
    // Requests go to the host's executors, which check them there.
    if (recipient.type == kIdTypeHostExecutor && !(recipient == kSessionReceiverExecId))
        return EReceiveResult::Accepted;

    int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(senderPlayer) : -1;
    if (own >= kCountrySlots) own = -1;
    const CObjectId ownId(kIdTypeCountry, own);
    bool accepted = false;
    switch (id >= 0 && id < kEventIdCount ? kPeerRoutes[size_t(id)] : EPeerRoute::SimulationOnly) {
    case EPeerRoute::SimulationOnly:
        break;
    case EPeerRoute::OwnCommand:
        accepted = own >= 0 && recipient == ownId;
        break;
    case EPeerRoute::OwnTechSchool:
        accepted = own >= 0 && recipient == ownId && message.GetInt(kSchoolOffset) >= 0 &&
                   message.GetInt(kSchoolOffset) < kTechSchools;
        break;
    case EPeerRoute::OwnPrestigeCost: {
        const float amount = message.GetFloat(CAddPrestigeEvent::kAmountOffset);
        accepted = own >= 0 && recipient == ownId && std::isfinite(amount) && amount < 0.0f &&
                   message.GetByte(CAddPrestigeEvent::kFlagOffset) == 0;
        break;
    }
    case EPeerRoute::OwnPolicy:
        accepted = own >= 0 && recipient == ownId && message.GetByte(kPolicyFlagOffset) == 0;
        break;
    case EPeerRoute::CallToArms:
        accepted = own >= 0 && message.GetInt(kCallerOffset) == own;
        break;
    case EPeerRoute::Rename:
        accepted = own >= 0 && MayRename(message, own);
        break;
    case EPeerRoute::Chat:
        accepted =
            recipient == kGameId || IsCountry(recipient) || recipient.type == kIdTypeSessionNotice;
        break;
    case EPeerRoute::GameNotice:
        accepted = recipient == kGameId;
        break;
    case EPeerRoute::PingNotice:
        accepted = recipient == kSessionReceiverId;
        break;
    case EPeerRoute::OwnEventChoice:
        accepted = own >= 0 && recipient.type == kIdTypeEvent &&
                   message.GetObjectId(kEventChoiceCountryOffset) == ownId;
        break;
    }
    return accepted ? EReceiveResult::Accepted : EReceiveResult::NotFromSender;
}

std::unique_ptr<CZUEvent> ReceiveDatagram(const void* data, size_t size, int senderPlayer) {
    char line[160];
    std::unique_ptr<CWireEvent> wire = CWireEvent::FromWire(data, size);
    if (!wire) {
        std::snprintf(line, sizeof line, "Dropped a datagram of %zu bytes from player %d: %s", size,
                      senderPlayer, ReceiveResultText(EReceiveResult::Malformed));
        NetLogLine(line);
        return nullptr;
    }
    EReceiveResult result = EReceiveResult::Accepted;
    std::unique_ptr<CZUEvent> message = CreateEventFromWire(*wire, &result);
    if (message) result = CheckSender(*message, senderPlayer);
    if (result != EReceiveResult::Accepted) {
        std::snprintf(line, sizeof line, "Dropped message %d (%s) from player %d: %s",
                      wire->GetId(), GetEventName(wire->GetId()).c_str(), senderPlayer,
                      ReceiveResultText(result));
        NetLogLine(line);
        return nullptr;
    }
    message->SetSenderPlayer(senderPlayer);
    return message;
}

// Message base, payload-owning classes, the wire form and the posting
// operations.
#include "core/ZUEvent.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"

// --- fields -------------------------------------------------------------------

int CZUEvent::GetSenderPlayer() const {
    // A message from a peer keeps the slot recorded in it; a local one answers this machine's
    // slot, or 0 while there is no net access.
    if (m_FromPeer) return m_SenderPlayer;
    return g_pNetAccess ? g_pNetAccess->LocalSlot() : 0;
}

void CZUEvent::SetInt(int offset, int32_t value) {
    // A field that does not fit is dropped without a report. The setters below do the same, and
    // the getters answer zero, a null id, a default date or an empty text.
    if (!InRange(offset, 4)) return;
    StoreLe32(m_Payload + offset, static_cast<uint32_t>(value));
}

void CZUEvent::SetFloat(int offset, float value) {
    // The bit pattern is moved unchanged, so a float is stored in the same little-endian form as
    // an integer.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetInt(offset, static_cast<int32_t>(bits));
}

uint16_t CZUEvent::GetU16(int offset) const {
    if (!InRange(offset, 2)) return 0;
    return LoadLe16(m_Payload + offset);
}

void CZUEvent::SetU16(int offset, uint16_t value) {
    if (!InRange(offset, 2)) return;
    StoreLe16(m_Payload + offset, value);
}

uint8_t CZUEvent::GetByte(int offset) const {
    return InRange(offset, 1) ? m_Payload[offset] : 0;
}

void CZUEvent::SetByte(int offset, uint8_t value) {
    if (InRange(offset, 1)) m_Payload[offset] = value;
}

CObjectId CZUEvent::GetObjectId(int offset) const {
    // An id takes 8 bytes: the type in the first two, two unused, then the id number at offset +
    // 4. The whole field is checked first, so a partly fitting one does not yield half an id.
    if (!InRange(offset, 8)) return kNullId;
    return CObjectId(GetI16(offset), GetInt(offset + 4));
}

void CZUEvent::SetObjectId(int offset, const CObjectId& id) {
    if (!InRange(offset, 8)) return;
    // The two bytes between type and id keep what they held.
    SetI16(offset, id.type);
    SetInt(offset + 4, id.id);
}

CDate CZUEvent::GetDate(int offset) const {
    // A date takes 8 bytes, of which the first four are not used: day at offset + 4, month at + 5,
    // year at + 6 and + 7.
    if (!InRange(offset, 8)) return CDate();
    CDate d;
    d.day = static_cast<int8_t>(GetByte(offset + 4));
    d.month = static_cast<int8_t>(GetByte(offset + 5));
    d.year = GetI16(offset + 6);
    return d;
}

void CZUEvent::SetDate(int offset, const CDate& date) {
    // Checks the whole field before the first store, so a date is written completely or not at
    // all.
    if (!InRange(offset, 8)) return;
    SetByte(offset + 4, static_cast<uint8_t>(date.day));
    SetByte(offset + 5, static_cast<uint8_t>(date.month));
    SetI16(offset + 6, date.year);
}

std::string CZUEvent::GetText(int offset, int width) const {
    if (!InRange(offset, width)) return std::string();
    const char* p = reinterpret_cast<const char*>(m_Payload + offset);
    // A text that fills its field has no terminator and is taken at the full width.
    const void* nul = std::memchr(p, 0, size_t(width));
    return std::string(p, nul ? static_cast<const char*>(nul) - p : size_t(width));
}

void CZUEvent::SetText(int offset, int width, std::string_view text) {
    if (width <= 0 || !InRange(offset, width)) return;
    // Leaves the last byte for the terminator: a field of 8 holds at most 7 characters.
    size_t n = std::min(text.size(), size_t(width - 1));
    // Clears the whole field first, so no rest of a longer earlier text stays behind the new one.
    std::memset(m_Payload + offset, 0, size_t(width));
    if (n > 0) std::memcpy(m_Payload + offset, text.data(), n);
}

// --- delivery -------------------------------------------------------------------

int CZUEvent::DeliverToIdentified(CIdentified* object) {
    // This and the two variants below hand the message to the object's own HandleEvent and return
    // its answer; the object must not be null.
    return object->HandleEvent(this);
}
int CZUEvent::DeliverToIdRef(CIdRef* object) {
    return object->HandleEvent(this);
}
int CZUEvent::DeliverToTyped(CTypedIdentified* object) {
    return object->HandleEvent(this);
}

// --- payload-owning classes -------------------------------------------------------

// Sanitizer builds give every record its own block, so that they still see
// each access beyond a record's end.
#if defined(__SANITIZE_ADDRESS__)
#define HALBRENT_INLINE_RECORDS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// With 0, TakeRecord uses a separate block for small records too.
#define HALBRENT_INLINE_RECORDS 0
#endif
#endif
#ifndef HALBRENT_INLINE_RECORDS
#define HALBRENT_INLINE_RECORDS 1
#endif

uint8_t* CPayloadEvent::TakeRecord(int size) {
    // Small records live inside the event itself, so m_Payload may point into its own object;
    // copying an event byte by byte would leave the copy pointing at the old one. Both kinds of
    // record start zeroed, so fields that are not set read as zero.
    if (HALBRENT_INLINE_RECORDS && size <= kInlineBytes) {
        std::memset(m_Inline, 0, size_t(size));
        return m_Inline;
    }
    auto* record = static_cast<uint8_t*>(CMessageBlocks::Take(size_t(size)));
    std::memset(record, 0, size_t(size));
    return record;
}

CPayloadEvent::CPayloadEvent(int32_t id, const CObjectId& recipient, int size) {
    // Raised to the header size, because the header stores below are made without a range check.
    size = std::max(size, kEventHeaderSize);
    m_Payload = TakeRecord(size);
    m_Capacity = size;
    // The header always fits: the id, then the recipient's type and id (the
    // two bytes between them stay zero).
    StoreLe32(m_Payload + kHeaderIdOffset, static_cast<uint32_t>(id));
    StoreLe16(m_Payload + kHeaderRecipientOffset, static_cast<uint16_t>(recipient.type));
    StoreLe32(m_Payload + kHeaderRecipientOffset + 4, static_cast<uint32_t>(recipient.id));
    m_Execute = true;
}

CPayloadEvent::CPayloadEvent(const CZUEvent& received, int size) {
    size = std::max(size, kEventHeaderSize);
    m_Payload = TakeRecord(size);
    m_Capacity = size;
    // Copies no more than the new record holds, the received message declares and its buffer
    // contains. A record of 100 bytes built from 60 received ones keeps the last 40 at zero.
    int n = std::min(size, std::min(received.GetPayloadSize(), received.GetPayloadCapacity()));
    if (n > 0 && received.GetPayload()) std::memcpy(m_Payload, received.GetPayload(), size_t(n));
    m_Execute = true;
    m_Marker = 1;
}

CPayloadEvent::~CPayloadEvent() {
    // The address tells where the record came from. A block must go back with the size it was
    // taken with, so m_Capacity must not change after construction.
    if (m_Payload != m_Inline) CMessageBlocks::Give(m_Payload, size_t(m_Capacity));
}

namespace {

// The id's class group is looked up once, by the caller.
int CatalogueSize(int32_t id, int group, int listCount, int minSize) {
    // Starts from the group's fixed size, or from the catalogue for an id without a group; a
    // counted list replaces that with the size for its entries. The count is limited to 65535
    // because the record stores it in 16 bits. minSize then works as a lower bound, except when it
    // equals the group's altSize, which is returned as it is even if smaller.
    const SEventGroup* g = group < 0 ? nullptr : &GetEventGroupAt(group);
    int size = g ? g->size : GetCataloguePayloadSize(id);
    if (g && g->list != ECountedList::None)
        size = CountedPayloadSize(g->list, std::clamp(listCount, 0, 0xFFFF));
    // A record that travels at two sizes is built at the one asked for.
    if (g && g->altSize && minSize == g->altSize) return minSize;
    return std::max({size, minSize, kEventHeaderSize});
}

} // namespace

// Delegates so that the group is looked up once and serves both the size calculation and m_Group.
CCatalogueEvent::CCatalogueEvent(int32_t id, const CObjectId& recipient, int listCount, int minSize)
    : CCatalogueEvent(id, recipient, listCount, minSize, GetEventGroupIndex(id)) {}

CCatalogueEvent::CCatalogueEvent(int32_t id, const CObjectId& recipient, int listCount, int minSize,
                                 int group)
    : CPayloadEvent(id, recipient, CatalogueSize(id, group, listCount, minSize)), m_Group(group) {
    const SEventGroup* g = group < 0 ? nullptr : &GetEventGroupAt(group);
    if (g && g->list != ECountedList::None) {
        // GetPayloadSize works from this stored count, so it is written at construction with the
        // same limits that sized the record.
        SetU16(GetCountedLayout(g->list).countOffset,
               static_cast<uint16_t>(std::clamp(listCount, 0, 0xFFFF)));
        m_Marker = 1;
    }
}

CCatalogueEvent::CCatalogueEvent(const CZUEvent& received, int size)
    : CPayloadEvent(received, size), m_Group(GetEventGroupIndex(received.GetId())) {}

int CCatalogueEvent::GetPayloadSize() const {
    if (m_Group < 0) return m_Capacity;
    const SEventGroup& g = GetEventGroupAt(m_Group);
    if (g.list == ECountedList::None) return m_Capacity;
    SCountedLayout l = GetCountedLayout(g.list);
    // The count is read from the record and may have come from a received message or a later
    // SetU16, so the result is held to the capacity of the buffer.
    return std::min(CountedPayloadSize(g.list, GetU16(l.countOffset)), m_Capacity);
}

CObjectId CCatalogueEvent::GetSender() const {
    if (m_Group < 0) return kNullId;
    // The group decides where the sender stands: a country id at payload offset 20, 32 or 44, the
    // fixed unit executor, or nobody.
    switch (GetEventGroupAt(m_Group).sender) {
    case ESenderRule::CountryAt20:
        return CObjectId(kIdTypeCountry, GetInt(20));
    case ESenderRule::CountryAt32:
        return CObjectId(kIdTypeCountry, GetInt(32));
    case ESenderRule::CountryAt44:
        return CObjectId(kIdTypeCountry, GetInt(44));
    case ESenderRule::UnitExecutor:
        return kUnitExecutorId;
    case ESenderRule::None:
        break;
    }
    return kNullId;
}

int CCatalogueEvent::GetRecordGroup() const {
    if (m_Group < 0) return -1;
    // Answers the group of the group's recordId, which need not be the group of this message's own
    // id.
    return GetEventGroupIndex(GetEventGroupAt(m_Group).recordId);
}

// --- wire form --------------------------------------------------------------------

CWireEvent::CWireEvent(int payloadSize) {
    payloadSize = std::clamp(payloadSize, 0, kMaxWirePayload);
    // The stored length counts two bytes besides the payload, which is why FromWire subtracts 2.
    // In the buffer the length takes bytes 0 and 1, and the payload starts at byte 4.
    m_Length = payloadSize + 2;
    // The datagram carries the length rounded up to a multiple of 4, which
    // for some sizes is one byte more than prefix and payload.
    m_Bytes = std::max(4 + payloadSize, DatagramSizeFor(payloadSize));
    m_Buffer = static_cast<uint8_t*>(CMessageBlocks::Take(size_t(m_Bytes)));
    // The buffer can be longer than prefix and payload, so the padding byte must be cleared too.
    std::memset(m_Buffer, 0, size_t(m_Bytes));
    StoreLe16(m_Buffer, static_cast<uint32_t>(m_Length));
    m_Payload = m_Buffer + 4;
    m_Capacity = payloadSize;
    m_Execute = true;
}

CWireEvent::~CWireEvent() {
    CMessageBlocks::Give(m_Buffer, size_t(m_Bytes));
}

std::unique_ptr<CWireEvent> CZUEvent::MakeWireCopy(const CZUEvent& message) {
    // Null is returned for a message shorter than the header or longer than the wire allows. Just
    // the payload bytes are copied; flags and due date stay behind.
    int p = std::min(message.GetPayloadSize(), message.GetPayloadCapacity());
    if (p < kEventHeaderSize || p > kMaxWirePayload || !message.GetPayload()) return nullptr;
    auto copy = std::make_unique<CWireEvent>(p);
    std::memcpy(copy->m_Payload, message.GetPayload(), size_t(p));
    return copy;
}

std::unique_ptr<CWireEvent> CWireEvent::FromWire(const void* data, size_t size) {
    if (!data || size < 4) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int length = LoadLe16(bytes);
    int payload = length - 2;
    if (payload < kEventHeaderSize) return nullptr;
    // What the sender's datagram carries of the payload: the datagram is the
    // length rounded up to a multiple of 4, so the last one or two payload
    // bytes of some sizes never travel.
    size_t carried = size_t(std::min(DatagramSizeFor(payload), 4 + payload));
    // With a payload of 42 the length is 44 and so is the datagram, while prefix and payload need
    // 46: 44 bytes are enough here. The two missing payload bytes stay zero from the constructor.
    if (size < carried) return nullptr;
    auto wire = std::make_unique<CWireEvent>(payload);
    std::memcpy(wire->m_Buffer + 2, bytes + 2, std::min(size, size_t(4 + payload)) - 2);
    return wire;
}

int CWireEvent::Route() {
    CMessageHooks& hooks = MessageHooks();
    // Outside a joined session, or with no send hook installed, the message is dropped, and the
    // answer is 0 all the same.
    if (HookSessionJoined() && hooks.sendWire) hooks.sendWire(*this);
    return 0;
}

// --- posting ------------------------------------------------------------------------

int ExecuteEvent(CZUEvent* message) {
    if (!message) return 0;
    // Takes ownership: the message must come from new, is deleted once Route returns, and must not
    // be used by the caller afterwards.
    std::unique_ptr<CZUEvent> owned(message);
    return owned->Route();
}

namespace {

int g_SimulatedDayDepth = 0;
int g_SimulatedDayRuns = 0;

} // namespace

CSimulatedDayScope::CSimulatedDayScope() {
    // Scopes may nest, and just the outermost one starts a new run: two nested scopes give depth 2
    // but raise the run number by 1.
    if (g_SimulatedDayDepth++ == 0) ++g_SimulatedDayRuns;
}

CSimulatedDayScope::~CSimulatedDayScope() { --g_SimulatedDayDepth; }

bool IsSimulatedDayRunning() { return g_SimulatedDayDepth > 0; }

int SimulatedDayRunNumber() { return g_SimulatedDayRuns; }

int BroadcastEvent(CZUEvent* message) {
    if (!message) return 0;
    message->SetSendFlag(true);
    message->SetExecuteFlag(true);
    // The others apply what this machine broadcasts while it runs a day only
    // after that day. Applied here at once, the change would reach the rest
    // of this machine's day and not theirs; queued, it is applied (and sent)
    // after the day, in the order it was broadcast, on every machine alike.
    if (IsSimulatedDayRunning() && HookSimulationAllowed()) {
        // On this path the message waits in the scheduler, so the 0 returned says nothing about
        // its effect, and callers cannot count on the change being made yet.
        QueueEvent(message);
        return 0;
    }
    return ExecuteEvent(message);
}

void SendEventToOthers(CZUEvent* message) {
    if (!message) return;
    message->SetSendFlag(true);
    // With the execute flag off the message is marked for sending alone, so the caller makes any
    // local change itself.
    message->SetExecuteFlag(false);
    ExecuteEvent(message);
}

namespace {

// Request mode: the send flag is not cleared first.
void SetRequestFlags(CZUEvent* message) {
    // The machine that may simulate executes the request itself; another one marks it for sending.
    // A send flag set earlier by the caller survives RequestEvent, while QueueRequestEvent clears
    // it beforehand.
    message->SetExecuteFlag(false);
    if (HookSimulationAllowed())
        message->SetExecuteFlag(true);
    else
        message->SetSendFlag(true);
}

} // namespace

int RequestEvent(CZUEvent* message) {
    if (!message) return 0;
    SetRequestFlags(message);
    return ExecuteEvent(message);
}

void QueueEvent(CZUEvent* message) {
    // The flags stay as the caller set them. The second argument is true here, for messages queued
    // without a date, and false in the two functions that set a due date.
    if (message) GetScheduler().Schedule(message, true);
}

void QueueBroadcastEvent(CZUEvent* message) {
    if (!message) return;
    message->SetSendFlag(true);
    message->SetExecuteFlag(true);
    QueueEvent(message);
}

void QueueRequestEvent(CZUEvent* message) {
    if (!message) return;
    // Must come before SetRequestFlags, which may set the flag again.
    message->SetSendFlag(false);
    SetRequestFlags(message);
    QueueEvent(message);
}

void ScheduleEvent(CZUEvent* message, const CDate& date) {
    if (!message) return;
    // Marks the message for this machine alone; ScheduleBroadcastEvent is the dated form that also
    // sends.
    message->SetSendFlag(false);
    message->SetExecuteFlag(true);
    message->SetDueDate(date);
    GetScheduler().Schedule(message, false);
}

void ScheduleBroadcastEvent(CZUEvent* message, const CDate& date) {
    if (!message) return;
    message->SetSendFlag(true);
    message->SetExecuteFlag(true);
    // Flags and date are complete before the scheduler receives the message; nothing here touches
    // it afterwards.
    message->SetDueDate(date);
    GetScheduler().Schedule(message, false);
}

int StampAndRouteEvent(CZUEvent* message) {
    if (!message) return 0;
    const CDate* now = HookCurrentDate();
    // Without a current date the message gets a default one. Unlike ExecuteEvent, this function
    // does not delete the message, so it stays with the caller.
    message->SetDueDate(now ? *now : CDate());
    return message->Route();
}

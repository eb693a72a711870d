// Game messages: the base of every message, its payload header, the
// payload-owning classes, the network copy, and the posting operations through
// which every subsystem hands a message to the router or the scheduler.
//
// A payload starts with the 20-byte header (little-endian):
//   0  int32   message id, 0..458
//   4  4 bytes first word of the due date, without meaning for a receiver
//   8  int8    due date: day 0..29
//   9  int8    due date: month 0..11
//   10 int16   due date: year; day 0, month 0, year 0 means "now"
//   12 int16   recipient type
//   14 2 bytes unused
//   16 int32   recipient id
// and each record appends its fields. Fields are read and written byte by
// byte at their offsets, never through a struct laid over the payload.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ByteOrder.h"
#include "core/Date.h"
#include "core/EventCatalogue.h"
#include "core/MessageBlocks.h"
#include "core/ObjectId.h"

class CIdentified;
class CTypedIdentified;
class CIdRef;
class CWireEvent;

inline constexpr int kHeaderIdOffset = 0;
inline constexpr int kHeaderDueDateOffset = 4; // an 8-byte date field
inline constexpr int kHeaderRecipientOffset = 12;

class CZUEvent {
public:
    CZUEvent() = default;
    CZUEvent(const CZUEvent&) = delete;
    CZUEvent& operator=(const CZUEvent&) = delete;
    virtual ~CZUEvent() = default;

    // Messages are made and deleted by the thousand a day: their memory is
    // that of the ones deleted before.
    static void* operator new(std::size_t size) { return CMessageBlocks::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        CMessageBlocks::Give(block, size);
    }

    // Size of the payload record in bytes (the header alone for the base).
    virtual int GetPayloadSize() const { return kEventHeaderSize; }
    // The int32 at payload offset 0.
    virtual int32_t GetId() const { return GetInt(kHeaderIdOffset); }
    // The country or executor the message speaks for; the null id unless the
    // class says otherwise.
    virtual CObjectId GetSender() const { return kNullId; }
    virtual int DeliverToIdentified(CIdentified* object);
    virtual int DeliverToIdRef(CIdRef* object);
    virtual int DeliverToTyped(CTypedIdentified* object);
    // Makes the network copy when the send flag is set and delivers the
    // message here, by its recipient, when the execute flag is set.
    virtual int Route();

    // The name text of the message's id for trace lines.
    std::string GetName() const { return GetEventName(GetId()); }

    // A new network copy of the message in its wire form, or null when the
    // payload is too long for the u16 length field.
    static std::unique_ptr<CWireEvent> MakeWireCopy(const CZUEvent& message);

    bool GetSendFlag() const { return m_Send; }
    void SetSendFlag(bool on) { m_Send = on; }
    bool GetExecuteFlag() const { return m_Execute; }
    void SetExecuteFlag(bool on) { m_Execute = on; }
    uint8_t GetMarker() const { return m_Marker; }
    // The session player who sent the message. A received copy carries the
    // player it came from (it does not travel on the wire); a message posted
    // on this machine carries this machine's own slot.
    int GetSenderPlayer() const;
    // Marks the message as received from that player.
    void SetSenderPlayer(int player) {
        m_SenderPlayer = player;
        m_FromPeer = true;
    }
    // Whether the message came from another machine.
    bool IsFromPeer() const { return m_FromPeer; }

    CDate GetDueDate() const { return GetDate(kHeaderDueDateOffset); }
    void SetDueDate(const CDate& date) { SetDate(kHeaderDueDateOffset, date); }
    CObjectId GetRecipient() const { return GetObjectId(kHeaderRecipientOffset); }
    void SetRecipient(const CObjectId& id) { SetObjectId(kHeaderRecipientOffset, id); }

    // Payload fields, little-endian, at offsets from the payload start. A read
    // that does not lie wholly inside the payload yields 0 (the zero date, the
    // null id, the empty text); such a write changes nothing.
    int32_t GetInt(int offset) const {
        if (!InRange(offset, 4)) return 0;
        return static_cast<int32_t>(LoadLe32(m_Payload + offset));
    }
    void SetInt(int offset, int32_t value);
    uint32_t GetUInt(int offset) const { return static_cast<uint32_t>(GetInt(offset)); }
    float GetFloat(int offset) const { return std::bit_cast<float>(GetUInt(offset)); }
    void SetFloat(int offset, float value);
    uint16_t GetU16(int offset) const;
    void SetU16(int offset, uint16_t value);
    int16_t GetI16(int offset) const { return static_cast<int16_t>(GetU16(offset)); }
    void SetI16(int offset, int16_t value) { SetU16(offset, static_cast<uint16_t>(value)); }
    uint8_t GetByte(int offset) const;
    void SetByte(int offset, uint8_t value);
    // An object id in its 8-byte form: int16 type, 2 unused bytes, int32 id.
    CObjectId GetObjectId(int offset) const;
    void SetObjectId(int offset, const CObjectId& id);
    // A date in its 8-byte form: 4 bytes without meaning, int8 day, int8
    // month, int16 year.
    CDate GetDate(int offset) const;
    void SetDate(int offset, const CDate& date);
    // A text field of fixed width: up to its first NUL, never beyond width.
    std::string GetText(int offset, int width) const;
    // Writes the text cut to width - 1 characters and fills the rest of the
    // field with zeros.
    void SetText(int offset, int width, std::string_view text);

    const uint8_t* GetPayload() const { return m_Payload; }
    uint8_t* GetPayload() { return m_Payload; }
    // Bytes addressable through the payload pointer.
    int GetPayloadCapacity() const { return m_Capacity; }

protected:
    bool InRange(int offset, int width) const {
        return m_Payload && offset >= 0 && width >= 0 && offset <= m_Capacity - width;
    }

    uint8_t* m_Payload = nullptr;
    int m_Capacity = 0;
    bool m_Send = false;
    bool m_Execute = false;
    // Set by the constructors of variable-length and received messages and
    // cleared by those of fixed-size ones; nothing reads it.
    uint8_t m_Marker = 0;
    int m_SenderPlayer = 0;
    bool m_FromPeer = false;
};

// A message that owns its payload record.
class CPayloadEvent : public CZUEvent {
public:
    // Creating constructor: a zero-filled record of the given size with the
    // id, the zero date and the recipient; execute set, send and marker clear.
    CPayloadEvent(int32_t id, const CObjectId& recipient, int size);
    // Copy of a received message: a record of the given size holding the
    // received payload byte for byte (zero beyond what was received); execute
    // and marker set, send clear.
    CPayloadEvent(const CZUEvent& received, int size);
    ~CPayloadEvent() override;

    // The record's size: every allocated byte.
    int GetPayloadSize() const override { return m_Capacity; }

private:
    // Most records are short: they live in the message itself. Longer ones
    // take a block of their own from the message blocks.
    static constexpr int kInlineBytes = 64;
    uint8_t* TakeRecord(int size);
    alignas(8) uint8_t m_Inline[kInlineBytes];
};

// A message of any catalogue id, with the size and sender of the id's class
// group. Received messages are rebuilt as this class; senders may build any
// catalogue record with it and fill the fields.
class CCatalogueEvent : public CPayloadEvent {
public:
    // A record of the id's catalogue size, at least `minSize` bytes (with
    // `listCount` entries for a record that ends in a counted list, whose
    // count it also writes). An id without a catalogue record gets the header
    // alone. A record that travels at two sizes (the colony claim) is built
    // at `minSize` when that is its second size.
    CCatalogueEvent(int32_t id, const CObjectId& recipient, int listCount = 0, int minSize = 0);
    // Copy of a received message whose payload size has been checked.
    CCatalogueEvent(const CZUEvent& received, int size);

    // Counted records report the size their count gives, never more than the
    // record holds; the others every allocated byte.
    int GetPayloadSize() const override;
    CObjectId GetSender() const override;
    // Index of the class group (see GetEventGroupIndex), or -1.
    int GetGroup() const { return m_Group; }
    // Index of the group whose record this one uses.
    int GetRecordGroup() const;

private:
    CCatalogueEvent(int32_t id, const CObjectId& recipient, int listCount, int minSize, int group);
    int m_Group;
};

// Network copy of a message: owns one buffer in the wire form
// {u16 length = payload size + 2; 2 bytes; payload}.
class CWireEvent : public CZUEvent {
public:
    // A wire form for a payload of the given size, zero-filled; the buffer
    // is at least as long as the datagram that carries it.
    explicit CWireEvent(int payloadSize);
    ~CWireEvent() override;

    // The received datagram as a network copy, or null when it is too short
    // to hold a header or shorter than its own length field says. Payload
    // bytes that a datagram does not carry (the last one or two of some
    // sizes) read as zero.
    static std::unique_ptr<CWireEvent> FromWire(const void* data, size_t size);

    // The u16 length minus 2: the only size a received copy trusts.
    int GetPayloadSize() const override { return m_Length - 2; }
    // Hands the copy to the session when one is joined; answers 0.
    int Route() override;

    int GetLength() const { return m_Length; }
    const uint8_t* GetBuffer() const { return m_Buffer; }
    // Bytes that travel: the length rounded up to a multiple of 4.
    int GetDatagramSize() const { return (m_Length + 3) & ~3; }

    // Datagram size for a payload of the given size.
    static int DatagramSizeFor(int payloadSize) { return (payloadSize + 2 + 3) & ~3; }

private:
    // A block of the message blocks, m_Bytes long.
    uint8_t* m_Buffer = nullptr;
    int m_Bytes = 0;
    int m_Length = 0;
};

// Posting operations: the only way a message leaves its sender. Each takes
// ownership of the message; a null message does nothing.
//
// Executes the message with its own flags now, then deletes it.
int ExecuteEvent(CZUEvent* message);
// Sets send and execute, routes now, deletes. Where the simulation runs and
// a simulated day is running, the message is appended to the immediate list
// instead, so that this machine applies it after the day as the others do.
int BroadcastEvent(CZUEvent* message);

// Marks the run of one game day on this machine (nestable).
class CSimulatedDayScope {
public:
    CSimulatedDayScope();
    ~CSimulatedDayScope();
    CSimulatedDayScope(const CSimulatedDayScope&) = delete;
    CSimulatedDayScope& operator=(const CSimulatedDayScope&) = delete;
};
bool IsSimulatedDayRunning();
// Counts the outermost day runs of this process: what a running day queued
// belongs to the run of this number.
int SimulatedDayRunNumber();
// Sets send, clears execute: only the network copy is queued.
void SendEventToOthers(CZUEvent* message);
// Request mode: executed here on the machine that runs the simulation (and
// not sent), only sent elsewhere. Routes now, deletes.
int RequestEvent(CZUEvent* message);
// Appends the message with its own flags to the immediate list.
void QueueEvent(CZUEvent* message);
// Sets send and execute and appends to the immediate list.
void QueueBroadcastEvent(CZUEvent* message);
// Request mode, appended to the immediate list.
void QueueRequestEvent(CZUEvent* message);
// Clears send, sets execute and schedules for the date (the zero date: the
// immediate list).
void ScheduleEvent(CZUEvent* message, const CDate& date);
// Sets send and execute and schedules for the date.
void ScheduleBroadcastEvent(CZUEvent* message, const CDate& date);
// Stamps the due date with the game clock's date and routes now; the message
// is not deleted.
int StampAndRouteEvent(CZUEvent* message);

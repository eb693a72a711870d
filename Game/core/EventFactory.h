// The receive side: a datagram from another player becomes a typed message
// with the execute flag set and the send flag clear, after its length, id,
// counts, texts, recipient and sender have been checked. A message that fails
// a check is dropped and logged; input from a peer never opens a box.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

class CZUEvent;
class CWireEvent;

enum class EReceiveResult : uint8_t {
    Accepted,
    Malformed,     // shorter than a header, or than its own length field says
    UnknownId,     // outside 0..458
    LocalOnly,     // an id that never travels (input, ticks, local notices)
    KillMessage,   // the kill message is only ever queued locally
    WrongSize,     // payload size differs from the id's record
    WrongCount,    // size does not match the record's inner count
    Unterminated,  // a text field without its terminating NUL
    BadRecipient,  // a country or province outside its range
    BadField,      // an inner length outside its range
    NotFromSender, // a state change from a machine that does not send it
};

// Short text of a result for the log.
const char* ReceiveResultText(EReceiveResult result);

// Held while a message is sent and while a received buffer becomes a typed
// message, so a send and a receive never interleave.
std::mutex& NetlogMutex();

// Rebuilds the message of the id's class with a private copy of the payload
// (execute set, send clear), or null with the reason in *result. Takes the
// netlog lock. Does not look at the sender (see CheckSender).
std::unique_ptr<CZUEvent> CreateEventFromWire(const CWireEvent& wire,
                                              EReceiveResult* result = nullptr);

// Whether the player who sent the message may send it: the machine that
// runs the simulation sends everything. Any other player sends requests to
// the host's executors (checked there), chat and its session notices to the
// recipients they are meant for, and, for its own country, only the commands
// its windows, menus and console build (a change of technology school only to
// one of the six, prestige only taken away); a rename only of an object its
// country owns.
EReceiveResult CheckSender(const CZUEvent& message, int senderPlayer);

// The whole receive path of one datagram from a session player: wire form,
// factory and sender check. Refused datagrams are logged and yield null.
std::unique_ptr<CZUEvent> ReceiveDatagram(const void* data, size_t size, int senderPlayer);

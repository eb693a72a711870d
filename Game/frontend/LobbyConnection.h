// One persistent lobby connection: a reader thread that takes frames off the
// socket and runs the update table's handler for each message, and a writer
// thread that sends the queued messages in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/LobbyMessage.h"
#include "frontend/PThread.h"

class Bsocket;

// A handler of the update table: false when the receiving object is not of
// the class the entry belongs to (the message is then dropped).
using LobbyHandler = bool (*)(CMNIdentity* receiver, const LobbyHeader& header,
                              const LobbyPayload& payload);

struct CRpcUpdateDecoder {
    DecoderKind kind = DecoderKind::Raw;
    LobbyHandler handler = nullptr;
};

// Fills the 24-entry table (types 8 and 9 stay empty) / empties it.
void RegisterLobbyHandlers();
void ClearLobbyHandlers();
bool LobbyHandlerPresent(int32_t type);

// The table held by one of several users that come and go (lobby screens:
// the next one is built before the last one is deleted). The first holder
// fills the table, the last one to go empties it; an empty table drops
// every message, so one user must not empty it under another.
class LobbyHandlerUse {
public:
    LobbyHandlerUse();
    ~LobbyHandlerUse();
    LobbyHandlerUse(const LobbyHandlerUse&) = delete;
    LobbyHandlerUse& operator=(const LobbyHandlerUse&) = delete;
};

// Why a received message was dropped (empty when it was handled).
// With a bound receiver the message acts on it; without one the receiver is
// looked up in the identity table. With clientOnly set, only messages whose
// header names the client object {3333, 666} are taken.
std::string DispatchLobbyMessage(const uint8_t* message, size_t size, CMNIdentity* boundReceiver,
                                 bool clientOnly);

class CLobbyConnection {
public:
    // Most messages waiting for the writer; a connection whose peer does not
    // take them is cut off.
    static constexpr size_t kMaxQueued = 4096;
    // How often an idle reader looks at the stop flag.
    static constexpr int kIdleCheckMs = 250;

    // Every message acts on the bound receiver, the object that owns the
    // connection: on the server the link object, whatever receiver the
    // header names; on a client (clientOnly) the client object, and only
    // messages addressed to {3333, 666} are taken.
    CLobbyConnection(Bsocket& socket, CMNIdentity* boundReceiver, bool clientOnly);
    ~CLobbyConnection();
    CLobbyConnection(const CLobbyConnection&) = delete;
    CLobbyConnection& operator=(const CLobbyConnection&) = delete;

    // Starts the reader, then the writer; false when either cannot start.
    bool StartThreads();
    // Queues a copy for the writer. False (dropped) once the writer has
    // stopped, or when the queue is full, which ends the connection.
    bool Send(const std::vector<uint8_t>& message);
    // Waits until every queued message has gone out, the writer has stopped
    // or timeoutMs have passed; true when nothing is left to send.
    bool Flush(int timeoutMs);
    // Closes the socket and waits for both threads.
    void Shutdown();
    void JoinReader() { m_Reader.join(); }
    void JoinWriter() { m_Writer.join(); }
    bool running() const { return m_Running; }
    bool readerEnded() const { return m_ReaderEnded; }

    // Called on the reader thread when it ends.
    std::function<void()> onReaderEnd;
    // Called for every refused frame or message, with the reason.
    std::function<void(const std::string&)> onRefused;
    // Frames a second above which the peer is cut off (0: no limit).
    int32_t maxFramesPerSecond = 0;

private:
    void readerLoop();
    void writerLoop();
    void stopWriter();
    void refuse(const std::string& why) {
        if (onRefused) onRefused(why);
    }

    Bsocket& m_Socket;
    CMNIdentity* m_Bound;
    bool m_ClientOnly;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_ReaderEnded{false};
    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    std::deque<std::vector<uint8_t>> m_Queue;
    bool m_WriterStopped = false;
    bool m_StopAsked = false;
    bool m_Sending = false; // the writer holds a message it took off the queue
    PThread m_Reader;
    PThread m_Writer;
};

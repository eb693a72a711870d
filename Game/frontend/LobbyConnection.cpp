/*
 * Carries framed messages over one socket with a reader and a writer thread, and routes received
 * ones through a handler table shared by all connections. Send only fills a queue, which the
 * writer empties. The reader runs the handlers itself, so a slow handler holds up the next frame.
 * TableMutex guards the table and its holder count; m_QueueMutex guards the queue and the writer's
 * flags. When the reader ends, it closes the socket and stops the writer too.
 */
#include "frontend/LobbyConnection.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "frontend/Bsocket.h"
#include "frontend/LobbyRpc.h"
#include "frontend/Mutex.h"
#include "platform/Net.h"

namespace {

// A local static is built on first use, so the mutex exists even for a caller that runs during
// static initialisation.
Mutex& TableMutex() {
    static Mutex mutex{"Lobby table mutex"};
    return mutex;
}
std::array<CRpcUpdateDecoder, kLobbyMessageTypes>& Table() {
    static std::array<CRpcUpdateDecoder, kLobbyMessageTypes> table;
    return table;
}
int Holders = 0; // LobbyHandlerUse objects alive, under TableMutex

} // namespace

// The entries of each side live with their handlers.
void RegisterLobbyClientHandlers(void (*set)(int32_t, CRpcUpdateDecoder));
void RegisterLobbyServerHandlers(void (*set)(int32_t, CRpcUpdateDecoder));

namespace {

// The caller holds TableMutex. The server's entries come second and would replace a client entry
// of the same type.
void FillTable() {
    auto set = [](int32_t type, CRpcUpdateDecoder entry) { Table()[size_t(type)] = entry; };
    RegisterLobbyClientHandlers(set);
    RegisterLobbyServerHandlers(set);
}

} // namespace

// Does not count as a holder: when the last LobbyHandlerUse goes, these entries are cleared as
// well.
void RegisterLobbyHandlers() {
    MutexLock hold(TableMutex());
    FillTable();
}

void ClearLobbyHandlers() {
    MutexLock hold(TableMutex());
    Table().fill(CRpcUpdateDecoder{});
}

LobbyHandlerUse::LobbyHandlerUse() {
    MutexLock hold(TableMutex());
    // Only the first holder fills the table and only the last clears it. With two alive, the count
    // goes 0, 1, 2, and the table stays filled until it is back at 0.
    if (Holders++ == 0) FillTable();
}

LobbyHandlerUse::~LobbyHandlerUse() {
    MutexLock hold(TableMutex());
    if (--Holders == 0) Table().fill(CRpcUpdateDecoder{});
}

bool LobbyHandlerPresent(int32_t type) {
    MutexLock hold(TableMutex());
    return type >= 0 && type < kLobbyMessageTypes && Table()[size_t(type)].handler != nullptr;
}

// Returns an empty text on success, else the reason for the refusal.
std::string DispatchLobbyMessage(const uint8_t* message, size_t size, CMNIdentity* bound,
                                 bool clientOnly) {
    LobbyHeader header;
    if (!ParseLobbyHeader(message, size, header)) return "bad header";
    CRpcUpdateDecoder entry;
    {
        MutexLock hold(TableMutex());
        // The entry is copied and the lock released before the handler runs, so a handler can use
        // the table functions itself without blocking on this lock.
        entry = Table()[size_t(header.type)];
    }
    if (!entry.handler) return "type without an entry";
    if (clientOnly && !(header.receiver == kLobbyClientId)) return "not for the client object";
    // A bound receiver is used as it is; only without one does the header's identity decide.
    CMNIdentity* receiver = bound ? bound : FindByIdentity(header.receiver);
    if (!receiver) return "receiver not registered";
    const LobbyPayload payload =
        DecodePayload(entry.kind, message + kLobbyHeaderSize, size - size_t(kLobbyHeaderSize));
    if (!entry.handler(receiver, header, payload)) return "receiver of another class";
    return {};
}

CLobbyConnection::CLobbyConnection(Bsocket& socket, CMNIdentity* boundReceiver, bool clientOnly)
    : m_Socket(socket), m_Bound(boundReceiver), m_ClientOnly(clientOnly), m_Reader([this] { readerLoop(); }),
      m_Writer([this] { writerLoop(); }) {}

CLobbyConnection::~CLobbyConnection() { Shutdown(); }

bool CLobbyConnection::StartThreads() {
    // Set before the reader starts, as its loop would otherwise end at once.
    m_Running = true;
    if (!m_Reader.start()) {
        m_Running = false;
        return false;
    }
    if (!m_Writer.start()) {
        m_Running = false;
        // The reader is already running; the flag and the closed socket make it end, and Shutdown
        // joins it.
        m_Socket.close();
        return false;
    }
    return true;
}

// Both threads are told to stop before either is joined, or the join could wait for ever. Messages
// still queued are not sent, so call Flush first if they matter. Neither of the two threads may
// call this, since it joins them.
void CLobbyConnection::Shutdown() {
    m_Running = false;
    m_Socket.close();
    stopWriter();
    m_Reader.join();
    m_Writer.join();
}

bool CLobbyConnection::Flush(int timeoutMs) {
    std::unique_lock hold(m_QueueMutex);
    // An empty queue is not enough: the writer takes a message out before sending it, and
    // m_Sending covers that time.
    const auto done = [this] { return m_WriterStopped || (m_Queue.empty() && !m_Sending); };
    m_QueueChanged.wait_for(hold, std::chrono::milliseconds(std::max(timeoutMs, 0)), done);
    // Checked again because the wait also ends on a time-out or a stopped writer, and a stopped
    // writer has emptied the queue without sending.
    return !m_WriterStopped && m_Queue.empty() && !m_Sending;
}

void CLobbyConnection::stopWriter() {
    {
        // Setting the flag under the lock keeps the writer from missing it between its check and
        // its wait.
        std::lock_guard hold(m_QueueMutex);
        m_StopAsked = true;
    }
    m_QueueChanged.notify_all();
}

bool CLobbyConnection::Send(const std::vector<uint8_t>& message) {
    bool cutOff = false;
    {
        std::lock_guard hold(m_QueueMutex);
        if (m_WriterStopped || m_StopAsked) return false;
        // A full queue ends the connection instead of losing single messages.
        if (m_Queue.size() >= kMaxQueued) {
            cutOff = true;
        } else {
            m_Queue.push_back(message);
        }
    }
    // Handled after the lock is released, because stopWriter takes the same mutex.
    if (cutOff) {
        refuse("send queue full");
        m_Running = false;
        m_Socket.close();
        stopWriter();
        return false;
    }
    // The writer and any Flush wait on the same condition.
    m_QueueChanged.notify_all();
    return true;
}

void CLobbyConnection::readerLoop() {
    int64_t windowStart = platform::net::monotonicMs();
    int32_t framesInWindow = 0;
    int64_t idleSince = windowStart;
    while (m_Running) {
        // Between frames the reader looks at the stop flag now and then, so
        // a shutdown never depends on the close waking a blocked read. A
        // connection quiet for longer than the read time limit ends as a
        // timed-out read would end it.
        if (!m_Socket.waitForData(kIdleCheckMs)) {
            if (platform::net::monotonicMs() - idleSince < m_Socket.readTimeoutMs()) continue;
            break;
        }
        if (!m_Running) break;
        char lengthText[32] = {};
        // A frame is its length as text, ended by a zero byte, followed by that many bytes.
        if (m_Socket.readUntil(lengthText, 32, '\0') <= 0) break;
        const int length = ParseLengthText(lengthText, kLobbyMaxFrame);
        // Checked before the buffer is allocated, so the peer cannot ask for more than
        // kLobbyMaxFrame.
        if (length < 0) {
            refuse("frame length out of range");
            break;
        }
        std::vector<uint8_t> frame(static_cast<size_t>(length));
        if (m_Socket.readExactly(frame.data(), length) != length) break;
        if (maxFramesPerSecond > 0) {
            const int64_t now = platform::net::monotonicMs();
            // Frames are counted in windows of at least a second. With a limit of 50, the 51st
            // frame in one window ends the connection; a limit of 0 turns the count off.
            if (now - windowStart >= 1000) {
                windowStart = now;
                framesInWindow = 0;
            }
            if (++framesInWindow > maxFramesPerSecond) {
                refuse("flooding");
                break;
            }
        }
        idleSince = platform::net::monotonicMs();
        const std::string why = DispatchLobbyMessage(frame.data(), frame.size(), m_Bound, m_ClientOnly);
        // Other refusals are reported and the loop goes on with the next frame.
        if (!why.empty()) {
            refuse(why);
            // On the server a frame that does not parse ends the connection.
            if (!m_ClientOnly && why == "bad header") break;
        }
    }
    m_Running = false;
    m_Socket.close();
    stopWriter();
    // Set before the callback, which may wake a thread that checks it.
    m_ReaderEnded = true;
    if (onReaderEnd) onReaderEnd();
}

void CLobbyConnection::writerLoop() {
    for (;;) {
        std::vector<uint8_t> message;
        {
            std::unique_lock hold(m_QueueMutex);
            m_QueueChanged.wait(hold, [this] { return m_StopAsked || !m_Queue.empty(); });
            // After a shutdown the rest of the queue is left unsent.
            if (m_Queue.empty() || !m_Running) break;
            message = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Set under the same lock as the removal, so Flush cannot see an empty queue with
            // nothing being sent in between.
            m_Sending = true;
        }
        // Sent without the lock, so a slow socket does not block Send.
        const bool sent =
            SendLengthPrefixed(m_Socket, message.data(), static_cast<int>(message.size())) >= 0;
        {
            std::lock_guard hold(m_QueueMutex);
            m_Sending = false;
        }
        m_QueueChanged.notify_all();
        if (!sent) break;
    }
    {
        std::lock_guard hold(m_QueueMutex);
        // From here Send refuses new messages, and a waiting Flush wakes and returns false.
        m_WriterStopped = true;
        m_Queue.clear();
    }
    m_QueueChanged.notify_all();
}

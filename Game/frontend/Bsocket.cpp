/*
 * Carries bytes over one TCP connection and, on a thread of its own, cuts the incoming stream into
 * queued frames. A Bsocket becomes open in createSocket, connected in connect or by wrapping an
 * accepted socket, and closed in close, which any thread may call. The reader thread takes a
 * length with readUntil, then the body with readExactly, and pushes each complete frame for
 * another thread to pop. Failures are reported through return values, with the cause kept in
 * m_LastError.
 */
#include "frontend/Bsocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/Mutex.h"
#include "platform/Net.h"

using platform::net::Address;
using platform::net::IoResult;

namespace {

// One switch for all sockets; atomic because several threads may be writing while it is changed.
std::atomic<bool> g_WriteTrace{false};

void Trace(const char* prefix, const void* bytes, size_t size) {
    if (!g_WriteTrace) return;
    std::fputs(prefix, stdout);
    std::fwrite(bytes, 1, size, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

void Bsocket::SetWriteTrace(bool on) { g_WriteTrace = on; }

Bsocket::Bsocket(int32_t port, bool reuse)
    : m_Port(port), m_Reuse(reuse), m_Socket(std::make_unique<platform::net::TcpSocket>()) {}

// The state starts at kConnected without a call to connect, so reads work at once and the
// destructor closes the socket.
Bsocket::Bsocket(platform::net::TcpSocket&& accepted, std::string peerHost)
    : m_Port(0), m_Reuse(false), m_Host(std::move(peerHost)),
      m_Socket(std::make_unique<platform::net::TcpSocket>(std::move(accepted))) {
    m_State = kConnected;
}

Bsocket::~Bsocket() {
    if (m_State != kCreated && m_State != kClosed) close();
}

// The options need an open socket, so they come after open(). The state turns to kOpen only when
// each wanted option has been set.
bool Bsocket::createSocket() {
    if (!m_Socket->open()) {
        m_LastError = m_Socket->lastError();
        return false;
    }
    if (m_Reuse && !m_Socket->setReuseAddress(true)) {
        m_LastError = m_Socket->lastError();
        ReportSystemError("setsockopt reusable", "Unknown method", "Bsocket", __LINE__);
        return false;
    }
    if (!m_Socket->setNoDelay(true)) {
        m_LastError = m_Socket->lastError();
        ReportSystemError("setsockopt nodelay", "Unknown method", "Bsocket", __LINE__);
        return false;
    }
    m_State = kOpen;
    return true;
}

// The two reports for a bad port or an empty host do not end the call; the later steps decide the
// result. When one of those steps fails the state stays kOpen, so close() still has a socket to
// release.
int Bsocket::connect(int32_t port, const std::string& host) {
    m_Host = host;
    if (!createSocket()) return -1;
    if (port < 1)
        ReportSystemError("Port not set to valid portnumber! (Port is zero)\n", "Unknown method",
                          "Bsocket", __LINE__);
    if (host.empty()) ReportSystemError("No host specified", "Unknown method", "Bsocket", __LINE__);
    m_Port = port;
    uint32_t ip = 0;
    if (!platform::net::resolve(host, ip)) {
        m_LastError = EHOSTUNREACH;
        return -1;
    }
    // A port outside 0..65535 cannot be reached; the connect then fails.
    if (port < 0 || port > 65535) {
        m_LastError = EINVAL;
        return -1;
    }
    // The range check above keeps the cast exact: without it 65616 would wrap to port 80.
    if (!m_Socket->connect(Address{ip, static_cast<uint16_t>(port)}, m_ConnectTimeoutMs)) {
        m_LastError = m_Socket->lastError();
        return -1;
    }
    m_State = kConnected;
    return 1;
}

// The only sign of failure is a count below length. If 600 of 1000 bytes go out before the time
// limit, the answer is 600 and m_LastError is ETIMEDOUT. Writes use the read time limit too.
int Bsocket::writeAll(const void* bytes, int length) {
    if (length <= 0) return 0;
    const auto* data = static_cast<const uint8_t*>(bytes);
    int sent = 0;
    while (sent < length) {
        size_t moved = 0;
        const IoResult r = m_Socket->sendAll(data + sent, static_cast<size_t>(length - sent), moved,
                                             m_ReadTimeoutMs);
        // Traced before sent grows, while data + sent still points at the bytes just moved.
        if (moved > 0) Trace("Bsocket._write: ", data + sent, moved);
        sent += static_cast<int>(moved);
        if (r != IoResult::Done) {
            Trace("Tried to BSocket._write: ", data + sent, static_cast<size_t>(length - sent));
            m_LastError = r == IoResult::WouldBlock ? ETIMEDOUT : m_Socket->lastError();
            return sent;
        }
    }
    return sent;
}

// The time limit starts afresh for each wait, so a slow but steady peer can take longer in total.
// A result other than Done, Failed or WouldBlock ends the read and leaves m_LastError as it was.
int Bsocket::readExactly(void* buffer, int n) {
    if (n <= 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int got = 0;
    while (got < n) {
        if (m_State == kClosed) return got;
        size_t moved = 0;
        const IoResult r = m_Socket->receiveWait(out + got, static_cast<size_t>(n - got), moved,
                                                 m_ReadTimeoutMs);
        if (r == IoResult::Done) {
            got += static_cast<int>(moved);
            continue;
        }
        if (r == IoResult::Failed) m_LastError = m_Socket->lastError();
        if (r == IoResult::WouldBlock) m_LastError = ETIMEDOUT;
        return got;
    }
    return got;
}

bool Bsocket::waitForData(int timeoutMs) {
    if (m_State != kConnected) return true;
    return m_Socket->waitReadable(timeoutMs) || m_State != kConnected;
}

// Taking one byte at a time leaves whatever follows the terminator in the socket for the next
// read. The terminator is stored too, so "12" and a zero byte answer 3 and leave a usable C
// string.
int Bsocket::readUntil(char* buffer, int limit, char terminator) {
    if (m_State != kConnected) return 0;
    for (int position = 0;; ++position) {
        if (position >= limit) return -1; // a limit below 2 never finds room
        size_t moved = 0;
        const IoResult r = m_Socket->receiveWait(buffer + position, 1, moved, m_ReadTimeoutMs);
        if (r != IoResult::Done) {
            if (r == IoResult::Failed) m_LastError = m_Socket->lastError();
            if (r == IoResult::WouldBlock) m_LastError = ETIMEDOUT;
            return -1;
        }
        // Tested before the terminator: with a limit of 32 a terminator counts at positions 0 to
        // 29, and one at position 30 still gives -1.
        if (position == limit - 2) return -1;
        if (buffer[position] == terminator) return position + 1;
    }
}

int Bsocket::close() {
    // One closer wins when several threads close at once.
    int32_t state = m_State.load();
    do {
        // A failed exchange reloads state, so this test sees the new value and a thread that lost
        // the race leaves with -1.
        if (state == kCreated || state == kClosed) return -1;
    } while (!m_State.compare_exchange_weak(state, kClosed));
    // Wakes a read blocked in another thread before the socket goes.
    m_Socket->shutdownBoth();
    int result = 0;
    if (!m_Socket->close()) {
        m_LastError = m_Socket->lastError();
        ReportSystemError("The socket should be a closeable socket", "Unknown method", "Bsocket",
                          __LINE__);
        result = -1;
    }
    return result;
}

// --- CNetworkReader ---------------------------------------------------------------------

CNetworkReader::CNetworkReader(Bsocket* socket, int32_t maximumFrameSize)
    : m_MaximumFrameSize(maximumFrameSize), m_Socket(socket),
      m_Thread([this] { readLoop(); }, "Network reader thread", 0) {}

// The thread must have ended before the queue is emptied, or it could push a frame that nobody
// frees. It also uses m_Socket until then, so the socket has to outlive the reader.
CNetworkReader::~CNetworkReader() {
    m_Stop = true;
    m_Thread.join();
    Frame frame;
    while (m_Frames.pop(frame)) delete[] frame.data;
}

// A zero byte after "5", then "hello", becomes one frame of length 5. Any failed read ends the
// loop for good, including a line that stays quiet for the read time-out; frames already queued
// can still be taken.
void CNetworkReader::readLoop() {
    while (!m_Stop) {
        char lengthText[32] = {};
        if (m_Socket->readUntil(lengthText, 32, '\0') <= 0) return;
        const long length = std::strtol(lengthText, nullptr, 10);
        // Text that is no number parses as 0 and ends here. The upper bound limits the allocation
        // and keeps the casts of length below exact.
        if (length <= 0 || length > m_MaximumFrameSize) return;
        auto* data = new uint8_t[static_cast<size_t>(length)];
        if (m_Socket->readExactly(data, static_cast<int>(length)) != length) {
            delete[] data;
            return;
        }
        // The buffer now belongs to the queue, and after takeFrame to whoever took it.
        m_Frames.push(Frame{data, static_cast<int32_t>(length)});
    }
}

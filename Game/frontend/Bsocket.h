// The lobby client's blocking TCP client socket: connect, write everything,
// read exactly n bytes, read up to a terminating byte. Every wait has a time
// limit, and a close from another thread ends a blocked read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/PThread.h"
#include "frontend/ThreadSafeList.h"

namespace platform::net {
class TcpSocket;
}

class Bsocket {
public:
    enum State : int32_t { kCreated = 1, kOpen = 2, kConnected = 4, kClosed = 16 };
    static constexpr int32_t kNoError = -12345;

    Bsocket(int32_t port, bool reuse);
    // Wraps a connection a listener accepted; it starts connected.
    Bsocket(platform::net::TcpSocket&& accepted, std::string peerHost);
    virtual ~Bsocket();
    Bsocket(const Bsocket&) = delete;
    Bsocket& operator=(const Bsocket&) = delete;

    // 1 when connected, -1 on failure (also when the time-out ran out).
    int connect(int32_t port, const std::string& host);
    // Sends every byte; answers the count sent (length on success).
    int writeAll(const void* bytes, int length);
    // Reads until n bytes have arrived, the peer closes, a read fails or the
    // read time-out passes without a byte; answers the count read.
    int readExactly(void* buffer, int n);
    // Reads single bytes until the terminator, which must come among the
    // first limit - 2 bytes: answers its position + 1; -1 on failure, close
    // or time-out; 0 when not connected.
    int readUntil(char* buffer, int limit, char terminator);
    // Waits at most timeoutMs for something to read; true also when the
    // socket has closed or failed (the next read says which), false when the
    // time ran out.
    bool waitForData(int timeoutMs);
    // 0 on success; -1 when there was nothing to close.
    int close();

    int32_t state() const { return m_State.load(); }
    int readTimeoutMs() const { return m_ReadTimeoutMs; }
    int32_t lastError() const { return m_LastError.load(); }
    const std::string& host() const { return m_Host; }

    // Time limits in milliseconds: the connect, and the wait for each byte
    // that a read expects.
    void setTimeouts(int connectMs, int readMs) {
        m_ConnectTimeoutMs = connectMs;
        m_ReadTimeoutMs = readMs;
    }
    // Debug switch: trace every write on standard output (it prints names
    // and chat, so it is off unless asked for).
    static void SetWriteTrace(bool on);

private:
    bool createSocket();

    int32_t m_Port;
    bool m_Reuse;
    std::string m_Host;
    std::atomic<int32_t> m_State{kCreated};
    std::atomic<int32_t> m_LastError{kNoError};
    std::unique_ptr<platform::net::TcpSocket> m_Socket;
    int m_ConnectTimeoutMs = 10000;
    int m_ReadTimeoutMs = 60000;
};

// Reader thread that queues the frames arriving on a connected socket: each
// frame is a decimal length text ending in a zero byte, then that many bytes.
class CNetworkReader {
public:
    struct Frame {
        uint8_t* data = nullptr; // freed with delete[]
        int32_t length = 0;
    };

    CNetworkReader(Bsocket* socket, int32_t maximumFrameSize);
    virtual ~CNetworkReader();
    CNetworkReader(const CNetworkReader&) = delete;
    CNetworkReader& operator=(const CNetworkReader&) = delete;

    bool start() { return m_Thread.start(); }
    // Asks the loop to end before its next frame.
    void stop() { m_Stop = true; }
    // Waits for the loop's end.
    bool join() { return m_Thread.join(); }
    // Takes the oldest frame; false when none is queued.
    bool takeFrame(Frame& frame) { return m_Frames.pop(frame); }
    size_t frameCount() { return m_Frames.size(); }

private:
    void readLoop();

    int32_t m_MaximumFrameSize;
    Bsocket* m_Socket;
    std::atomic<bool> m_Stop{false};
    ThreadSafeList<Frame> m_Frames;
    PThread m_Thread;
};

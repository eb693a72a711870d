// Sockets: IPv4 TCP (listen, accept, connect), UDP datagrams and host name
// look-up. The main thread uses the non-blocking calls and polls readiness;
// worker threads use the blocking calls, each with a time-out. Every failure
// is a value (false, -1 or an empty result) with the system's error code kept
// in the object; nothing throws. The same under every backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// An IPv4 address and port, both in host byte order.
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0;

    std::string text() const; // "a.b.c.d:port"
    bool operator==(const Address&) const = default;
};

inline constexpr uint32_t kLoopback = 0x7F000001;  // 127.0.0.1
inline constexpr uint32_t kAnyAddress = 0;         // 0.0.0.0
inline constexpr uint32_t kBroadcast = 0xFFFFFFFF; // 255.255.255.255

// Looks up a host name or dotted address; an empty text is the any-address.
// False when the name cannot be resolved (no wait beyond the resolver's own).
bool resolve(std::string_view host, uint32_t& ip);

enum class IoResult : int8_t {
    Done,       // the bytes given in the count were moved
    WouldBlock, // nothing can move now (non-blocking), or the time-out ran out
    Closed,     // the peer closed the connection
    Failed,     // a system error; see lastError()
};

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return fd_ >= 0; }
    int handle() const { return fd_; }
    int lastError() const { return error_; }
    // Closes the socket; false when there was none or closing failed.
    bool close();
    // Ends both directions without closing: a read blocked in another thread
    // returns. Safe to call from any thread.
    void shutdownBoth();
    // Sends the end of the stream; reading goes on.
    void shutdownWrite();
    bool setNonBlocking(bool on);
    bool setReuseAddress(bool on);
    // The local address after bind or connect.
    std::optional<Address> localAddress() const;

protected:
    explicit Socket(int fd) : fd_(fd) {}
    bool fail();
    bool bindTo(const Address& address);

    int fd_ = -1;
    int error_ = 0;
};

class TcpSocket : public Socket {
public:
    TcpSocket() = default;
    // Makes a fresh stream socket (blocking); false on failure.
    bool open();
    bool setNoDelay(bool on);

    // Blocking connect with a time-out in milliseconds (negative: none). The
    // socket stays blocking afterwards. False on failure or time-out.
    bool connect(const Address& to, int timeoutMs);

    // Non-blocking or blocking transfers, as the socket is set; `moved` is
    // the count moved.
    IoResult send(const void* data, size_t size, size_t& moved);
    IoResult receive(void* buffer, size_t size, size_t& moved);

    // Waits up to timeoutMs (negative: no limit) until the socket can be read
    // (or has closed or failed) or written. False on time-out.
    bool waitReadable(int timeoutMs);
    bool waitWritable(int timeoutMs);

    // Receives up to size bytes, waiting at most timeoutMs for the first.
    IoResult receiveWait(void* buffer, size_t size, size_t& moved, int timeoutMs);
    // Sends all bytes, waiting at most timeoutMs for each step; moved says
    // how far it got.
    IoResult sendAll(const void* data, size_t size, size_t& moved, int timeoutMs);

private:
    friend class TcpListener;
    explicit TcpSocket(int fd) : Socket(fd) {}
};

class TcpListener : public Socket {
public:
    // Binds (reusing the address) and listens; port 0 takes an ephemeral
    // port, read back with port(). Non-blocking.
    bool listen(const Address& at, int backlog = 16);
    uint16_t port() const;
    // A waiting connection (non-blocking, no delay), or nothing.
    std::optional<TcpSocket> accept(Address* from = nullptr);
};

class UdpSocket : public Socket {
public:
    // Binds a non-blocking datagram socket; port 0 takes an ephemeral port.
    // With broadcast set, datagrams may go to the broadcast address.
    bool bind(const Address& at, bool broadcast = false);
    uint16_t port() const;
    bool sendTo(const Address& to, const void* data, size_t size);
    // One waiting datagram (cut to size), or WouldBlock.
    IoResult receiveFrom(void* buffer, size_t size, size_t& moved, Address& from);
};

// Milliseconds of a monotonic clock, for time-outs and keep-alive. Never
// read by the simulation.
int64_t monotonicMs();

} // namespace platform::net

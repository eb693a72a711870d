/*
 * Wraps IPv4 TCP and UDP sockets, with addresses and ports held in host byte order and converted
 * only at the system calls. Socket owns one descriptor, -1 when there is none, and keeps the error
 * number of a failure in error_. Stream transfers report an IoResult and put the byte count in
 * moved. Waiting goes through waitFor, which polls the descriptor up to a time limit; connect,
 * receiveWait and sendAll use it to bound calls that could otherwise block.
 */
#include "platform/Net.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

sockaddr_in toSockaddr(const Address& a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    s.sin_addr.s_addr = htonl(a.ip);
    return s;
}

Address fromSockaddr(const sockaddr_in& s) {
    return Address{ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)};
}

// Waits for one event on a descriptor; true when it came (or the descriptor
// reports an error or hang-up, which the next call then sees).
bool waitFor(int fd, short events, int timeoutMs) {
    if (fd < 0) return false;
    pollfd p{fd, events, 0};
    // A fixed deadline keeps the total wait to timeoutMs even when signals interrupt poll and the
    // loop starts again. A negative timeout waits without limit, and 0 only checks the current
    // state.
    const int64_t deadline = timeoutMs < 0 ? 0 : monotonicMs() + timeoutMs;
    for (;;) {
        const int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - monotonicMs()));
        const int r = ::poll(&p, 1, wait);
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true; // the next call reports the failure
    }
}

bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

} // namespace

std::string Address::text() const {
    // The highest byte comes first: 0x01020304 starts with 1 and ends with 4, followed by a colon
    // and the port.
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." +
           std::to_string((ip >> 8) & 0xFF) + "." + std::to_string(ip & 0xFF) + ":" +
           std::to_string(port);
}

// An empty host means any local address. Dotted notation is tried before the name lookup, so a
// numeric address needs no resolver. On failure ip is left as it was.
bool resolve(std::string_view host, uint32_t& ip) {
    if (host.empty()) {
        ip = kAnyAddress;
        return true;
    }
    const std::string name(host);
    in_addr dotted{};
    if (::inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
        ip = ntohl(dotted.s_addr);
        return true;
    }
    addrinfo hints{};
    // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid. The first
    // address found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    ip = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return true;
}

int64_t monotonicMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Only differences between two
    // readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- Socket ---------------------------------------------------------------------

Socket::~Socket() { close(); }

// The source gives up its descriptor, so just one destructor closes it.
Socket::Socket(Socket&& other) noexcept : fd_(other.fd_), error_(other.error_) { other.fd_ = -1; }

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

// Call it straight after the failing system call, before anything else can change errno. It
// returns false so that callers can write return fail().
bool Socket::fail() {
    error_ = errno;
    return false;
}

bool Socket::close() {
    if (fd_ < 0) return false;
    const int fd = fd_;
    // Cleared before the system call, so a failed close is not tried again on a number that may
    // already belong to another descriptor.
    fd_ = -1;
    if (::close(fd) != 0) return fail();
    return true;
}

void Socket::shutdownBoth() {
    // Shutting down ends the traffic but keeps the descriptor, which close still has to release.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void Socket::shutdownWrite() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

bool Socket::setNonBlocking(bool on) {
    if (fd_ < 0) return false;
    // The current flags are read first so that only O_NONBLOCK changes.
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0) return fail();
    const int want = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(fd_, F_SETFL, want) != 0) return fail();
    return true;
}

bool Socket::setReuseAddress(bool on) {
    const int v = on ? 1 : 0;
    if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &v, sizeof v) != 0) return fail();
    return true;
}

std::optional<Address> Socket::localAddress() const {
    sockaddr_in s{};
    socklen_t len = sizeof s;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &len) != 0)
        return std::nullopt;
    return fromSockaddr(s);
}

// Needs an open descriptor; listen and the UDP bind create one just before.
bool Socket::bindTo(const Address& address) {
    const sockaddr_in s = toSockaddr(address);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) return fail();
    return true;
}

// --- TcpSocket --------------------------------------------------------------------

bool TcpSocket::open() {
    // A socket that is already open is closed first, so the object can be used again.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return fail();
    return true;
}

bool TcpSocket::setNoDelay(bool on) {
    const int v = on ? 1 : 0;
    if (fd_ < 0 || ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) != 0) return fail();
    return true;
}

bool TcpSocket::connect(const Address& to, int timeoutMs) {
    if (fd_ < 0 && !open()) return false;
    // A blocking connect could outlast timeoutMs, so the attempt runs non-blocking and waitFor
    // sets the limit.
    if (!setNonBlocking(true)) return false;
    const sockaddr_in s = toSockaddr(to);
    int r;
    do {
        r = ::connect(fd_, reinterpret_cast<const sockaddr*>(&s), sizeof s);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        if (errno != EINPROGRESS) {
            // Saves errno before the fcntl calls in setNonBlocking can change it.
            fail();
            setNonBlocking(false);
            return false;
        }
        if (!waitFor(fd_, POLLOUT, timeoutMs)) {
            error_ = ETIMEDOUT;
            setNonBlocking(false);
            return false;
        }
        // The descriptor also becomes writable when the attempt fails, so SO_ERROR has to tell
        // success from failure.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) {
            error_ = err;
            setNonBlocking(false);
            return false;
        }
    }
    // Leaves the connected socket blocking, whatever mode it had before.
    return setNonBlocking(false);
}

// One send may take only part of the data: Done with moved below size is normal, and the caller
// sends the rest. sendAll does that in a loop.
IoResult TcpSocket::send(const void* data, size_t size, size_t& moved) {
    moved = 0;
    if (fd_ < 0) {
        error_ = EBADF;
        return IoResult::Failed;
    }
    if (size == 0) return IoResult::Done;
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; otherwise SIGPIPE would
        // end the process by default.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) {
            moved = static_cast<size_t>(n);
            return IoResult::Done;
        }
        if (errno == EINTR) continue;
        if (wouldBlock(errno)) return IoResult::WouldBlock;
        fail();
        return errno == EPIPE || errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
}

IoResult TcpSocket::receive(void* buffer, size_t size, size_t& moved) {
    moved = 0;
    if (fd_ < 0) {
        error_ = EBADF;
        return IoResult::Failed;
    }
    // A zero-byte recv returns 0, which below would be taken for the peer closing the connection.
    if (size == 0) return IoResult::Done;
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoResult::Done;
        }
        if (n == 0) return IoResult::Closed;
        if (errno == EINTR) continue;
        if (wouldBlock(errno)) return IoResult::WouldBlock;
        fail();
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
}

bool TcpSocket::waitReadable(int timeoutMs) { return waitFor(fd_, POLLIN, timeoutMs); }
bool TcpSocket::waitWritable(int timeoutMs) { return waitFor(fd_, POLLOUT, timeoutMs); }

IoResult TcpSocket::receiveWait(void* buffer, size_t size, size_t& moved, int timeoutMs) {
    moved = 0;
    if (fd_ < 0) {
        error_ = EBADF;
        return IoResult::Failed;
    }
    // Running out of time is reported as WouldBlock, the same as finding no data.
    if (!waitReadable(timeoutMs)) return IoResult::WouldBlock;
    for (;;) {
        // MSG_DONTWAIT keeps a blocking socket from hanging here if the data poll announced is no
        // longer there.
        const ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
        if (n > 0) {
            moved = static_cast<size_t>(n);
            return IoResult::Done;
        }
        if (n == 0) return size == 0 ? IoResult::Done : IoResult::Closed;
        if (errno == EINTR) continue;
        if (wouldBlock(errno)) return IoResult::WouldBlock;
        fail();
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
}

// timeoutMs limits each wait for room, not the whole transfer, so a slow peer can stretch the
// total. When it stops early, moved tells how many bytes the system had accepted.
IoResult TcpSocket::sendAll(const void* data, size_t size, size_t& moved, int timeoutMs) {
    moved = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (moved < size) {
        if (!waitWritable(timeoutMs)) return IoResult::WouldBlock;
        if (fd_ < 0) {
            error_ = EBADF;
            return IoResult::Failed;
        }
        // Continues after what has gone: if 6 of 10 bytes were taken, the next call offers 4 from
        // offset 6.
        const ssize_t n = ::send(fd_, bytes + moved, size - moved, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            moved += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR || wouldBlock(errno)) continue;
        fail();
        return errno == EPIPE || errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
    return IoResult::Done;
}

// --- TcpListener -------------------------------------------------------------------

bool TcpListener::listen(const Address& at, int backlog) {
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return fail();
    // Address reuse has to be set before binding to have an effect on it. Non-blocking mode lets
    // accept return at once when nobody is waiting.
    if (!setReuseAddress(true) || !bindTo(at) || !setNonBlocking(true)) {
        // close may overwrite error_ with its own failure, so the original cause is kept aside and
        // put back.
        const int e = error_;
        close();
        error_ = e;
        return false;
    }
    if (::listen(fd_, backlog) != 0) {
        fail();
        const int e = error_;
        close();
        error_ = e;
        return false;
    }
    return true;
}

// Asks the system, so after listening on port 0 it gives the port that was actually assigned.
// Without a bound socket it is 0.
uint16_t TcpListener::port() const {
    const auto a = localAddress();
    return a ? a->port : 0;
}

std::optional<TcpSocket> TcpListener::accept(Address* from) {
    if (fd_ < 0) return std::nullopt;
    sockaddr_in s{};
    socklen_t len = sizeof s;
    // Linux does not pass the listener's non-blocking mode on to accepted sockets, so it is
    // requested here. These sockets are therefore non-blocking, unlike those from connect.
    const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&s), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // No waiting connection is the normal case and leaves error_ alone, although both cases
        // return nullopt.
        if (!wouldBlock(errno)) error_ = errno;
        return std::nullopt;
    }
    TcpSocket socket(fd);
    // Small messages go out at once instead of being held back to be joined with later ones.
    socket.setNoDelay(true);
    if (from) *from = fromSockaddr(s);
    return socket;
}

// --- UdpSocket ----------------------------------------------------------------------

bool UdpSocket::bind(const Address& at, bool broadcast) {
    close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return fail();
    const int on = 1;
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    if (broadcast && ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        fail();
        const int e = error_;
        close();
        error_ = e;
        return false;
    }
    if (!bindTo(at)) {
        const int e = error_;
        close();
        error_ = e;
        return false;
    }
    return true;
}

uint16_t UdpSocket::port() const {
    const auto a = localAddress();
    return a ? a->port : 0;
}

bool UdpSocket::sendTo(const Address& to, const void* data, size_t size) {
    if (fd_ < 0) return false;
    const sockaddr_in s = toSockaddr(to);
    // The socket is non-blocking, so a full send buffer also gives false, with EAGAIN in error_.
    if (::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s), sizeof s) < 0)
        return fail();
    return true;
}

// Takes one datagram at a time. One longer than size is cut and its remainder lost, and Done with
// moved 0 is an empty datagram, not a closed connection. The sender is written only on Done.
IoResult UdpSocket::receiveFrom(void* buffer, size_t size, size_t& moved, Address& from) {
    moved = 0;
    if (fd_ < 0) return IoResult::Failed;
    sockaddr_in s{};
    socklen_t len = sizeof s;
    for (;;) {
        const ssize_t n =
            ::recvfrom(fd_, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&s), &len);
        if (n >= 0) {
            moved = static_cast<size_t>(n);
            from = fromSockaddr(s);
            return IoResult::Done;
        }
        if (errno == EINTR) continue;
        if (wouldBlock(errno)) return IoResult::WouldBlock;
        // A refused earlier datagram (ICMP) shows here; it is not fatal.
        if (errno == ECONNREFUSED) continue;
        fail();
        return IoResult::Failed;
    }
}

} // namespace platform::net

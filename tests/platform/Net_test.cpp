/*
 * Exercises the address, TCP and UDP wrappers over real loopback sockets. Listeners and datagram
 * sockets ask for port 0 and read back the port they were given, so the tests need no fixed
 * number. I/O calls return an IoResult and put the byte count in an out parameter, and the tests
 * pin down which result stands for a time-out, a closed peer and an unusable socket.
 */
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace platform::net;

namespace {

Address Loopback(uint16_t port) { return Address{kLoopback, port}; }

// A listener on an ephemeral loopback port with one accepted connection.
struct Pair {
    TcpListener listener;
    TcpSocket client;
    TcpSocket server;

    Pair() {
        EXPECT_TRUE(listener.listen(Loopback(0)));
        EXPECT_NE(listener.port(), 0);
        EXPECT_TRUE(client.connect(Loopback(listener.port()), 2000));
        const int64_t end = monotonicMs() + 2000;
        // accept() may come back empty, so it is tried again until the deadline; the check after
        // the loop then reports a connection that never came.
        while (monotonicMs() < end) {
            if (auto s = listener.accept()) {
                server = std::move(*s);
                break;
            }
        }
        EXPECT_TRUE(server.valid());
    }
};

} // namespace

TEST(Net, ResolvesDottedNamesAndTheEmptyText) {
    uint32_t ip = 1;
    ASSERT_TRUE(resolve("", ip));
    EXPECT_EQ(ip, kAnyAddress);
    ASSERT_TRUE(resolve("127.0.0.1", ip));
    EXPECT_EQ(ip, kLoopback);
    ASSERT_TRUE(resolve("localhost", ip));
    // The first number of the dotted form sits in the top byte, so 127.x.y.z shifted right by 24
    // gives 127.
    EXPECT_EQ(ip >> 24, 127u);
    EXPECT_EQ(Loopback(80).text(), "127.0.0.1:80");
}

TEST(Net, TcpMovesBytesBothWaysNonBlocking) {
    Pair p;
    size_t moved = 0;
    char buffer[16];
    // Nothing sent yet: the non-blocking side does not wait.
    EXPECT_EQ(p.server.receive(buffer, sizeof buffer, moved), IoResult::WouldBlock);
    ASSERT_EQ(p.client.sendAll("hello", 5, moved, 1000), IoResult::Done);
    ASSERT_EQ(p.server.receiveWait(buffer, sizeof buffer, moved, 1000), IoResult::Done);
    EXPECT_EQ(std::string(buffer, moved), "hello");
    ASSERT_EQ(p.server.send("back", 4, moved), IoResult::Done);
    ASSERT_EQ(p.client.receiveWait(buffer, sizeof buffer, moved, 1000), IoResult::Done);
    EXPECT_EQ(std::string(buffer, moved), "back");
    // The peer's close shows as Closed, a time-out as WouldBlock.
    EXPECT_EQ(p.client.receiveWait(buffer, sizeof buffer, moved, 20), IoResult::WouldBlock);
    p.server.close();
    EXPECT_EQ(p.client.receiveWait(buffer, sizeof buffer, moved, 1000), IoResult::Closed);
}

TEST(Net, ConnectFailuresAreValues) {
    // A port nobody listens on: refused at once.
    TcpListener l;
    // Listening and closing again yields a port number that was free a moment ago.
    ASSERT_TRUE(l.listen(Loopback(0)));
    const uint16_t port = l.port();
    l.close();
    TcpSocket s;
    EXPECT_FALSE(s.connect(Loopback(port), 1000));
    EXPECT_NE(s.lastError(), 0);
    TcpSocket none;
    size_t moved = 0;
    // An unconnected socket reports Failed, not WouldBlock, so a caller that retries on WouldBlock
    // does not spin on it.
    EXPECT_EQ(none.send("x", 1, moved), IoResult::Failed);
    EXPECT_FALSE(none.close());
}

TEST(Net, ShutdownFromAnotherThreadEndsABlockedRead) {
    Pair p;
    // Written by the reader thread and read here only after join(), which orders the two accesses.
    IoResult result = IoResult::Done;
    std::thread reader([&] {
        char b[8];
        size_t moved = 0;
        result = p.client.receiveWait(b, sizeof b, moved, 10000);
    });
    // Gives the reader time to enter its wait. Its own 10000 ms time-out would end in WouldBlock,
    // so Closed shows that the shutdown woke it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    p.client.shutdownBoth();
    reader.join();
    EXPECT_EQ(result, IoResult::Closed);
}

TEST(Net, UdpDatagramsOnLoopback) {
    UdpSocket a, b;
    ASSERT_TRUE(a.bind(Loopback(0)));
    ASSERT_TRUE(b.bind(Loopback(0)));
    ASSERT_TRUE(a.sendTo(Loopback(b.port()), "ping", 4));
    char buffer[8];
    size_t moved = 0;
    Address from;
    IoResult r = IoResult::WouldBlock;
    const int64_t end = monotonicMs() + 2000;
    while (r == IoResult::WouldBlock && monotonicMs() < end)
        r = b.receiveFrom(buffer, sizeof buffer, moved, from);
    ASSERT_EQ(r, IoResult::Done);
    EXPECT_EQ(std::string(buffer, moved), "ping");
    EXPECT_EQ(from, Loopback(a.port()));
    EXPECT_EQ(b.receiveFrom(buffer, sizeof buffer, moved, from), IoResult::WouldBlock);
    // A port in use cannot be bound twice.
    UdpSocket c;
    EXPECT_FALSE(c.bind(Loopback(b.port())));
}

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frontend/Bsocket.h"
#include "frontend/Mutex.h"
#include "frontend/PSemaphore.h"
#include "frontend/PThread.h"
#include "frontend/ThreadSafeList.h"
#include "platform/Net.h"

using platform::net::Address;
using platform::net::IoResult;
using platform::net::kLoopback;
using platform::net::TcpListener;
using platform::net::TcpSocket;

TEST(Threads, ReportSystemErrorWritesSevenPartsInOrder) {
    testing::internal::CaptureStderr();
    errno = 2;
    ReportSystemError("Error creating semaphore", "Unknown method", "PSemaphore", 42);
    const std::string out = testing::internal::GetCapturedStderr();
    const std::vector<std::string> expected = {
        "Perror:        : ", "ErrorMessage: Error creating semaphore\n",
        "Function:     Unknown method\n", "File:         PSemaphore\n",
        "Line:         42\n", "GetLastError:        2\n", "\n\n"};
    size_t at = 0;
    for (const std::string& part : expected) {
        const size_t found = out.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found + part.size();
    }
    EXPECT_EQ(at, out.size());
}

TEST(Threads, SemaphoreWaitTimesOutWithoutTakingAUnit) {
    PSemaphore s;
    EXPECT_FALSE(s.wait(10));
    EXPECT_EQ(s.count(), 0);
    s.post();
    s.post();
    EXPECT_EQ(s.count(), 2);
    EXPECT_TRUE(s.wait(0));
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.name(), "Noname semaphore");
}

TEST(Threads, QueueLetsExactlyAsManyPopsThroughAsPushes) {
    ThreadSafeQueue q;
    constexpr int kItems = 50;
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) q.push(new uint8_t[1]{static_cast<uint8_t>(i)}, 1);
    });
    for (int i = 0; i < kItems; ++i) {
        BufferItem item;
        ASSERT_TRUE(q.pop(item, 5000));
        ASSERT_NE(item.data, nullptr);
        EXPECT_EQ(item.data[0], i); // one producer: its order
        delete[] item.data;
    }
    producer.join();
    BufferItem none;
    EXPECT_FALSE(q.pop(none, 10));
}

TEST(Threads, ThreadRunsItsRoutineOrReportsAMissingRun) {
    std::atomic<int> ran{0};
    PThread t([&] { ++ran; });
    EXPECT_EQ(t.state(), PThread::kCreated);
    EXPECT_FALSE(t.join());
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.state(), PThread::kRunning);
    EXPECT_TRUE(t.join());
    EXPECT_EQ(t.state(), PThread::kJoined);
    EXPECT_EQ(ran, 1);

    testing::internal::CaptureStderr();
    PThread bare;
    ASSERT_TRUE(bare.start());
    bare.join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "void* PThread::run() was called. Should not happen!"),
              std::string::npos);
}

// --- Bsocket --------------------------------------------------------------------------

namespace {

// A loopback listener and, once connect() has run, its accepted peer.
struct Peer {
    TcpListener listener;
    TcpSocket peer;

    Peer() { EXPECT_TRUE(listener.listen(Address{kLoopback, 0})); }
    int port() const { return listener.port(); }
    bool acceptOne() {
        const int64_t end = platform::net::monotonicMs() + 2000;
        while (platform::net::monotonicMs() < end)
            if (auto s = listener.accept()) {
                peer = std::move(*s);
                return true;
            }
        return false;
    }
    void send(const std::string& bytes) {
        size_t moved = 0;
        ASSERT_EQ(peer.sendAll(bytes.data(), bytes.size(), moved, 2000), IoResult::Done);
    }
};

} // namespace

TEST(Bsocket, ReadUntilFindsTheTerminatorOnlyAmongTheFirstLimitMinusTwoBytes) {
    struct Case {
        int terminatorAt;
        int expected;
    };
    for (const Case c : {Case{0, 1}, Case{29, 30}, Case{30, -1}}) {
        Peer p;
        Bsocket s(p.port(), true);
        ASSERT_EQ(s.connect(p.port(), "127.0.0.1"), 1);
        ASSERT_TRUE(p.acceptOne());
        p.send(std::string(c.terminatorAt, 'a') + '\n' + "rest");
        char buffer[32];
        EXPECT_EQ(s.readUntil(buffer, 32, '\n'), c.expected) << c.terminatorAt;
    }
}

TEST(Bsocket, ConnectReportsABadPortAndAnEmptyHostAndFailsAsValue) {
    Peer unused;
    const int port = unused.port();
    unused.listener.close();
    for (const auto& [p, host, text] :
         {std::tuple{0, std::string("127.0.0.1"), "Port not set to valid portnumber!"},
          std::tuple{port, std::string(), "No host specified"}}) {
        Bsocket s(p, true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.connect(p, host), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(text), std::string::npos);
        EXPECT_EQ(s.state(), Bsocket::kOpen);
        EXPECT_NE(s.lastError(), Bsocket::kNoError);
        char b[4];
        EXPECT_EQ(s.readUntil(b, 4, 0), 0); // not connected: nothing read
    }
}

TEST(Bsocket, CloseAnswersMinusOneWhenThereIsNothingToClose) {
    Bsocket never(1, true);
    EXPECT_EQ(never.close(), -1);
    Peer p;
    Bsocket s(p.port(), true);
    ASSERT_EQ(s.connect(p.port(), "localhost"), 1);
    EXPECT_EQ(s.close(), 0);
    EXPECT_EQ(s.state(), Bsocket::kClosed);
    EXPECT_EQ(s.close(), -1);
}

TEST(Bsocket, ReadsTimeOutAndACloseFromAnotherThreadEndsABlockedRead) {
    Peer p;
    Bsocket s(p.port(), true);
    s.setTimeouts(2000, 30);
    ASSERT_EQ(s.connect(p.port(), "127.0.0.1"), 1);
    ASSERT_TRUE(p.acceptOne());
    p.send("ab");
    char buffer[8];
    // Two bytes come, the third never: the read gives up after its time-out.
    EXPECT_EQ(s.readExactly(buffer, 3), 2);
    EXPECT_EQ(s.readExactly(buffer, 0), 0);

    s.setTimeouts(2000, 20000);
    int result = 99;
    std::thread reader([&] { result = s.readUntil(buffer, 8, '\n'); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(s.close(), 0);
    reader.join();
    EXPECT_EQ(result, -1);
}

TEST(Bsocket, WritesEverythingAndTracesOnlyWhenAskedTo) {
    Peer p;
    Bsocket s(p.port(), true);
    ASSERT_EQ(s.connect(p.port(), "127.0.0.1"), 1);
    ASSERT_TRUE(p.acceptOne());
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.writeAll("secret", 6), 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Bsocket::SetWriteTrace(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.writeAll("name", 4), 4);
    Bsocket::SetWriteTrace(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bsocket._write: name\n");
    EXPECT_EQ(s.writeAll("x", 0), 0);
    char got[10];
    size_t moved = 0, total = 0;
    while (total < 10 && p.peer.receiveWait(got + total, 10 - total, moved, 2000) == IoResult::Done)
        total += moved;
    EXPECT_EQ(std::string(got, total), "secretname");
}

TEST(NetworkReader, QueuesFramesAndStopsOnABadLength) {
    struct Case {
        std::string stream;
        std::vector<std::string> frames;
        bool closeAfter = false; // the peer closes after sending
    };
    const std::string zero("\0", 1);
    const Case cases[] = {
        {"3" + zero + "abc" + "2" + zero + "de" + "0" + zero + "5" + zero + "never",
         {"abc", "de"}},                               // "0" stops the loop
        {"9" + zero + "toolarge!", {}},               // over the maximum of 8
        {"-4" + zero + "abcd", {}},                   // negative
        {"4" + zero + "ab", {}, true},                // short read: nothing queued
    };
    for (const Case& c : cases) {
        Peer p;
        Bsocket s(p.port(), true);
        s.setTimeouts(2000, 200);
        ASSERT_EQ(s.connect(p.port(), "127.0.0.1"), 1);
        ASSERT_TRUE(p.acceptOne());
        CNetworkReader reader(&s, 8);
        ASSERT_TRUE(reader.start());
        p.send(c.stream);
        if (c.closeAfter) p.peer.close();
        reader.join();
        std::vector<std::string> got;
        CNetworkReader::Frame f;
        while (reader.takeFrame(f)) {
            got.emplace_back(reinterpret_cast<char*>(f.data), f.length);
            delete[] f.data;
        }
        EXPECT_EQ(got, c.frames);
    }
}

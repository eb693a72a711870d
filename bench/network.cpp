// The multiplayer session on loopback: an idle poll of the main loop, and
// game messages from the host to two clients, checked to arrive in order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "platform/Session.h"

namespace {

// A host and two clients in this process, on loopback ports of their own.
struct Trio {
    std::unique_ptr<CNetSession> host, a, b;

    Trio() {
        // The settings are shared, so they are filled in before any session is created.
        platform::net::TransportSettings& t = NetTransportSettings();
        std::random_device device;
        t.bindIp = t.lanQueryIp = platform::net::kLoopback;
        t.gamePort = 0;
        t.discoveryPort = static_cast<uint16_t>(40000 + device() % 9000);
        t.discoveryRange = 16;
        t.sendQueueLimit = 64u << 20;
        // Setting the lowest bit keeps the random number from being zero.
        SessionAppId() = TaggedAppId(device() | 1);
        MessageHooks().netLog = [](const std::string&) {};
        host = std::make_unique<CNetSession>();
        a = std::make_unique<CNetSession>();
        b = std::make_unique<CNetSession>();
        if (!host->Host("Bench")) std::abort();
        for (CNetSession* c : {a.get(), b.get()}) {
            // Host and clients share this thread, so the host has to be pumped from inside Join
            // for its side of the handshake to advance.
            c->Transport()->whileJoining = [this] { host->Transport()->pump(); };
            c->EnumConnections();
            c->SetConnection(1, CNetSession::kInitialiseProvider, "127.0.0.1");
            // Up to 2000 tries with 500 microseconds of sleep each, so at least a second passes
            // before the search gives up.
            for (int i = 0; i < 2000 && c->enumeratedCount == 0; ++i) {
                host->Transport()->pump();
                c->EnumSessions();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (c->Join("Client", 0) != 0) std::abort();
        }
        for (int i = 0; i < 100; ++i) host->Poll();
        // Drops what joining left in the scheduler; the drain loop below casts each message it
        // pops to a chat line.
        GetScheduler().Clear();
    }
    // The scheduler outlives the trio, so it is emptied for the next benchmark.
    ~Trio() { GetScheduler().Clear(); }
};

void BM_IdlePoll(benchmark::State& state) {
    Trio trio;
    for (auto _ : state) trio.host->Poll();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdlePoll);

// Chat lines (about 36 bytes) from the host to both clients, each with its
// number; each client drains them through its poll into the scheduler and
// checks the order.
void BM_HostToTwoClients(benchmark::State& state) {
    Trio trio;
    const int batch = static_cast<int>(state.range(0));
    int32_t next = 0;
    // Next number due at each client. Like next, it runs on across iterations: after three batches
    // of 1000 all stand at 3000.
    int32_t expected[2] = {0, 0};
    bool inOrder = true;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            CChatEvent m(std::to_string(next++), 0, kGameId);
            auto wire = CZUEvent::MakeWireCopy(m);
            trio.host->SendToAll(*wire);
            // Pumps after every 64th message. A batch of 1000 gets 15 pumps, and the last 40
            // messages wait for the loop below.
            if ((i & 63) == 63) trio.host->Transport()->pump();
        }
        CNetSession* clients[2] = {trio.a.get(), trio.b.get()};
        // Without a deadline a lost message would keep the loop waiting forever.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((expected[0] < next || expected[1] < next) &&
               std::chrono::steady_clock::now() < give_up) {
            trio.host->Transport()->pump();
            for (int c = 0; c < 2; ++c) {
                clients[c]->Poll();
                // Both clients deliver into the one scheduler, so it is drained before the other
                // client polls; otherwise a message could not be told to belong to this client.
                while (CZUEvent* m = GetScheduler().PopDue()) {
                    const int32_t v = std::atoi(static_cast<CChatEvent*>(m)->GetText().c_str());
                    inOrder = inOrder && v == expected[c];
                    // Counts arrivals even after a mismatch, so the loop still ends: 0, 2, 1
                    // clears inOrder but brings the count to 3.
                    ++expected[c];
                    delete m;
                }
            }
        }
    }
    if (!inOrder) state.SkipWithError("messages out of order");
    if (expected[0] < next || expected[1] < next) state.SkipWithError("messages lost");
    state.SetItemsProcessed(state.iterations() * batch);
    // Messages that one client receives, not the sum over both.
    state.counters["per_client_per_s"] =
        benchmark::Counter(double(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostToTwoClients)->Arg(1000)->UseRealTime();

} // namespace

// The lobby server on loopback: chat relayed to 100 logged-in clients
// (deliveries a second) and name-server requests a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "frontend/LobbyClient.h"
#include "frontend/LobbyServer.h"

namespace {

// Both the wait for full user lists and the number of deliveries expected per round rest on this
// count.
constexpr int kClients = 100;

// Members are destroyed in reverse order: the clients go first, then the name server, then the
// channel they were connected to.
struct Lobby {
    CLobbyChannel channel{"Main", 0, {}};
    std::unique_ptr<CLobbyNameServer> names;
    std::vector<std::unique_ptr<CLobbyClient>> clients;

    Lobby() {
        InitIdentityTable({});
        RegisterLobbyHandlers();
        // Port 0 lets the system pick a free port, so the channel must be started before its port
        // can be written into the name server's list.
        channel.Start(platform::net::kLoopback, 0);
        names = std::make_unique<CLobbyNameServer>(
            std::vector<LobbyChannelConfig>{{"Halbrent", "Main", "127.0.0.1", channel.port(), 0}},
            CLobbyChannel::Log{});
        names->Start(platform::net::kLoopback, 0);
    }
    // Logs the clients in one at a time, each finding the channel through the name server. Returns
    // false at the first failure.
    bool logInAll() {
        for (int i = 0; i < kClients; ++i) {
            auto c = std::make_unique<CLobbyClient>();
            if (c->ConnectToChannel("127.0.0.1", names->port(), "Halbrent", "Main") != 0 ||
                !c->StartConnectionThreads() || !c->WaitForLogin())
                return false;
            c->SendUserName("user" + std::to_string(i));
            clients.push_back(std::move(c));
        }
        // Every client sees every user.
        for (auto& c : clients) {
            // The connection threads are running by now, so the user list is read under its mutex.
            auto allSeen = [&c] {
                MutexLock hold(c->provider().mutex());
                return c->provider().users().size() == size_t(kClients);
            };
            while (!allSeen()) std::this_thread::yield();
        }
        return true;
    }
};

void BM_ChatRelay(benchmark::State& state) {
    Lobby lobby;
    if (!lobby.logInAll()) {
        state.SkipWithError("log-in failed");
        return;
    }
    constexpr int kLines = 20;
    int sender = 0;
    int64_t deliveries = 0;
    for (auto _ : state) {
        // The sender index carries over between iterations: the first round uses clients 0 to 19,
        // the next 20 to 39.
        for (int i = 0; i < kLines; ++i) lobby.clients[size_t(sender++ % kClients)]->SendChat("hello");
        int64_t got = 0;
        // Each line is expected back at every client, its sender included, so a round ends after
        // 20 x 100 = 2000 deliveries.
        while (got < int64_t(kLines) * kClients)
            for (auto& c : lobby.clients) got += int64_t(c->TakeChatLines().size());
        deliveries += got;
    }
    state.counters["deliveries/s"] =
        benchmark::Counter(double(deliveries), benchmark::Counter::kIsRate);
}
// Real time, since the CPU time of this thread would leave out work done on other threads.
BENCHMARK(BM_ChatRelay)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NameServer(benchmark::State& state) {
    Lobby lobby;
    int64_t requests = 0;
    for (auto _ : state) {
        // A fresh vector for each request, so names never pile up across iterations.
        std::vector<std::string> names;
        RpcGetChannelList("127.0.0.1", lobby.names->port(), "Halbrent", names);
        benchmark::DoNotOptimize(names);
        ++requests;
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NameServer)->UseRealTime();

} // namespace

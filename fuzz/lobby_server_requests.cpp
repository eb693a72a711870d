// Feeds arbitrary bytes to a channel server's link object as one request
// from a client, over a real loopback connection whose replies are drained:
// every input must end without a crash or a sanitizer report, and the
// channel model must stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "frontend/LobbyServer.h"

namespace {

struct Setup {
    CLobbyChannel channel{"Main", 4, {}};
    Bsocket client{0, true};
    CLobbyLink* link = nullptr;
    std::thread drain;

    Setup() {
        RegisterLobbyHandlers();
        if (!channel.Start(platform::net::kLoopback, 0)) std::abort();
        client.setTimeouts(10000, INT32_MAX);
        if (client.connect(channel.port(), "127.0.0.1") != 1) std::abort();
        const int64_t end = platform::net::monotonicMs() + 10000;
        while (channel.linkCount() == 0 && platform::net::monotonicMs() < end)
            std::this_thread::yield();
        std::lock_guard hold(channel.linksMutex());
        if (channel.links().empty()) std::abort();
        link = channel.links().front().get();
        drain = std::thread([this] {
            uint8_t sink[4096];
            while (client.readExactly(sink, 1) == 1) {
            }
        });
        drain.detach();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    {
        // An input can end the connection (the server cuts a misbehaving
        // client off) and the channel then deletes its link: feed nothing
        // more to it.
        std::lock_guard hold(setup.channel.linksMutex());
        bool alive = false;
        for (const auto& link : setup.channel.links())
            if (link.get() == setup.link && !link->ended()) alive = true;
        if (!alive) return 0;
    }
    DispatchLobbyMessage(data, size, setup.link, false);
    CGameProvider& p = setup.channel.provider();
    MutexLock hold(p.mutex());
    for (const auto& [id, game] : p.games())
        for (const auto& [uid, player] : game.players.users())
            if (!p.FindUser(uid) || player->gameId != id) std::abort();
    return 0;
}

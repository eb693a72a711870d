// The lobby server of our own: a name server and the channel servers listed
// in a small configuration file, for playing online and for tests.
//
//   halbrent_lobbyserver CONFIG [--loopback]
//
// CONFIG lines: "name_port N" and "channel GAME CHANNEL HOST PORT [GAMES]"
// (port 0: any free port; GAMES: the most games open at once, 0 no limit).
// Once listening it prints "name PORT", then "channel GAME CHANNEL PORT" per
// channel and "ready", and serves until it is ended. Refused input is logged
// on standard error.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/LobbyConnection.h"
#include "frontend/LobbyServer.h"
#include "platform/Net.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CONFIG [--loopback]\n", argv[0]);
        return 2;
    }
    const bool loopback = argc > 2 && std::string(argv[2]) == "--loopback";
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    LobbyServerConfig config;
    std::string error;
    if (!ParseLobbyServerConfig(text.str(), config, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 2;
    }
    static std::mutex logMutex;
    auto log = [](const std::string& line) {
        std::lock_guard hold(logMutex);
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    const uint32_t ip = loopback ? platform::net::kLoopback : platform::net::kAnyAddress;
    RegisterLobbyHandlers();
    std::vector<std::unique_ptr<CLobbyChannel>> channels;
    CLobbyNameServer names(config.channels, log);
    std::ostringstream ports;
    for (const LobbyChannelConfig& c : config.channels) {
        auto channel = std::make_unique<CLobbyChannel>(c.channel, c.maximumGames, log);
        if (!channel->Start(ip, static_cast<uint16_t>(c.port))) {
            std::fprintf(stderr, "cannot listen for channel %s on port %d\n", c.channel.c_str(),
                         c.port);
            return 1;
        }
        names.SetChannelPort(c.game, c.channel, channel->port());
        ports << "channel " << c.game << ' ' << c.channel << ' ' << channel->port() << '\n';
        channels.push_back(std::move(channel));
    }
    if (!names.Start(ip, static_cast<uint16_t>(config.namePort))) {
        std::fprintf(stderr, "cannot listen for the name server on port %d\n", config.namePort);
        return 1;
    }
    std::printf("name %d\n%sready\n", names.port(), ports.str().c_str());
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

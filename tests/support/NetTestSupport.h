// Settings and helpers for tests of the session transport: everything on
// loopback, ports of the test's own, short time-outs.
#pragma once

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "platform/Session.h"

namespace halbrent::test {

// An application id of the test's own: sessions of parallel tests stay
// invisible to each other even where their discovery ranges overlap.
inline platform::net::AppId UniqueAppId() {
    static std::random_device device;
    platform::net::AppId id{};
    for (auto& b : id) b = static_cast<uint8_t>(device());
    return id;
}

// A discovery range of the test's own (drawn at random; overlapping ranges
// only cost a port, never a wrong answer, thanks to the application id).
inline uint16_t TestDiscoveryPort() {
    static std::random_device device;
    return static_cast<uint16_t>(20000 + device() % 9000);
}

inline platform::net::TransportSettings LoopbackSettings(uint16_t discoveryPort) {
    platform::net::TransportSettings s;
    s.bindIp = platform::net::kLoopback;
    s.gamePort = 0;
    s.discoveryPort = discoveryPort;
    s.discoveryRange = 40;
    s.lanQueryIp = platform::net::kLoopback;
    s.keepAliveIntervalMs = 50;
    s.keepAliveTimeoutMs = 2000;
    s.connectTimeoutMs = 2000;
    return s;
}

// Calls step until done answers true or the time runs out (then false).
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    step();
    return done();
}

} // namespace halbrent::test

// The lobby server program of our own, started by a test on free loopback
// ports with two channels of the game "Halbrent": "Main" and "Second" (at
// most one game open).
#pragma once

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/System.h"
#include "support/TestSupport.h"

namespace lobbytest {

using Clock = std::chrono::steady_clock;

// Waits for a condition with a generous limit; polls, never a fixed sleep.
inline bool WaitUntil(const std::function<bool()>& condition, int seconds = 20) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

class ServerProcess {
public:
    ServerProcess() {
        dir.write("lobby.cfg", "name_port 0\n"
                               "channel Halbrent Main 127.0.0.1 0\n"
                               "channel Halbrent Second 127.0.0.1 0 1\n");
        process.setOutputFile((dir / "out.txt").string());
        started =
            process.start(HALBRENT_LOBBY_SERVER, {(dir / "lobby.cfg").string(), "--loopback"});
        if (!started) return;
        // A loaded machine can take long to start a sanitizer build.
        ready = WaitUntil(
            [this] { return dir.read("out.txt").find("ready\n") != std::string::npos; }, 60);
        std::istringstream out(dir.read("out.txt"));
        for (std::string word; out >> word;) {
            if (word == "name") out >> namePort;
        }
    }
    ~ServerProcess() {
        process.terminate();
        // A server that does not end on the request is ended at once.
        if (!WaitUntil([this] { return !process.running(); })) process.kill();
        process.wait();
    }
    std::string log() const { return dir.read("out.txt"); }

    halbrent::test::TempDir dir;
    platform::Process process;
    bool started = false;
    bool ready = false;
    int namePort = 0;
};

} // namespace lobbytest

// Real game processes for tests across machines: each runs `Halbrent
// --headless` (or in a window) in a fresh copy of the small (or the full) sample world of its own,
// with the switches of the scripted multiplayer run, and the test reads the lines of its script
// log. Any number of processes; each ends (killed) with its object.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/System.h"
#include "support/TestSupport.h"

namespace halbrent::test {

class GameProcess {
public:
    static constexpr const char* kLog = "net.txt";

    // In a copy of the small sample world, or of the world given.
    explicit GameProcess(const std::string& name,
                         const std::filesystem::path& world = sampleWorldSmall())
        : name_(name) {
        std::filesystem::copy(world, dir_.path(), std::filesystem::copy_options::recursive);
    }
    ~GameProcess() {
        process_.kill();
        process_.wait();
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Shows the game in a window on the test's display instead of running
    // it headless.
    void setWindow(bool on) { window_ = on; }

    // Starts the game with these switches (plus the log, and --headless
    // unless the run is to show a window).
    bool start(const std::string& program, std::vector<std::string> args, bool headless = true) {
        args.insert(args.begin(), {"--net-log", kLog});
        if (headless && !window_) args.insert(args.begin(), "--headless");
        process_.setWorkingDirectory(dir_.path().string());
        process_.setOutputFile((dir_.path() / "out.txt").string());
        return process_.start(program, args);
    }
    void kill() {
        process_.kill();
        process_.wait();
    }
    bool running() { return process_.running(); }
    // Stops the game where it stands and lets it go on (a machine too busy
    // to answer for a while).
    void suspend() { process_.suspend(); }
    void resume() { process_.resume(); }
    int wait() { return process_.wait(); }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(dir_.path() / kLog);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Lines matching a regular expression.
    std::vector<std::string> matching(const std::string& pattern) const {
        const std::regex re(pattern);
        std::vector<std::string> out;
        for (const std::string& l : lines())
            if (std::regex_search(l, re)) out.push_back(l);
        return out;
    }
    // Index of the first line matching, or -1.
    int indexOf(const std::string& pattern) const {
        const std::regex re(pattern);
        const std::vector<std::string> all = lines();
        for (size_t i = 0; i < all.size(); ++i)
            if (std::regex_search(all[i], re)) return static_cast<int>(i);
        return -1;
    }
    // The default time-out: a game loading the full world in a sanitizer
    // build on a machine running many tests at once can take more than a
    // minute to log its first line. A process that ends stops the wait early.
    static constexpr int kDefaultWaitMs = 180000;

    // Waits until a line matches; false after the time-out or once the
    // process has ended without it.
    bool waitFor(const std::string& pattern, int timeoutMs = kDefaultWaitMs) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (indexOf(pattern) >= 0) return true;
            if (!process_.running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return indexOf(pattern) >= 0;
    }
    // Waits until a line after line `after` matches; false after the
    // time-out or once the process has ended without it.
    bool waitForAfter(int after, const std::string& pattern, int timeoutMs = kDefaultWaitMs) const {
        const std::regex re(pattern);
        auto found = [&] {
            const std::vector<std::string> all = lines();
            for (size_t i = size_t(std::max(after + 1, 0)); i < all.size(); ++i)
                if (std::regex_search(all[i], re)) return true;
            return false;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (found()) return true;
            if (!process_.running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return found();
    }
    // The whole log and the program's output, for failure messages.
    std::string dump() const {
        std::ostringstream s;
        s << "--- " << name_ << " log:\n";
        for (const std::string& l : lines()) s << l << "\n";
        std::ifstream out(dir_.path() / "out.txt");
        s << "--- " << name_ << " output:\n" << out.rdbuf();
        return s.str();
    }
    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    std::string name_;
    bool window_ = false;
    TempDir dir_;
    mutable platform::Process process_;
};

// Waits until each process in turn has logged a line matching, all within
// one time-out. A client on a loaded machine may run days behind the host and
// log its line long after the host: it takes whatever time the ones before
// it left. False once the time is up for one of them.
inline bool WaitForEach(const std::vector<const GameProcess*>& all, const std::string& pattern, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (const GameProcess* p : all) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (!p->waitFor(pattern, static_cast<int>(std::max<int64_t>(left.count(), 0)))) return false;
    }
    return true;
}

} // namespace halbrent::test

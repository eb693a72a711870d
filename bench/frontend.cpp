// The single-player screen's scenario list filled from a folder of 50 copies
// of the full-size scenario, each header read for its caption (fills a
// second; the screen asks for at least 10); the game file transfer's passes
// per chunk between two game processes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "frontend/FrontEndScreen.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/SetupScripts.h"

namespace {

namespace fs = std::filesystem;

struct ScenarioFolder {
    fs::path dir;
    ScenarioFolder() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("halbrent-bench-frontend-" + std::to_string(rd()));
        fs::create_directories(dir / "scenarios");
        const fs::path scenario = fs::path(HALBRENT_SAMPLE_WORLD_DIR) / "scenarios" / "1836.zug";
        for (int i = 0; i < 50; ++i)
            fs::copy_file(scenario, dir / "scenarios" / ("copy" + std::to_string(i) + ".zug"));
        platform::setGameFolder(dir);
    }
    ~ScenarioFolder() {
        platform::setGameFolder({});
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_FillScenarioList(benchmark::State& state) {
    ScenarioFolder folder;
    for (auto _ : state) {
        CFEFileList list(202, 220);
        if (!list.FillFromFolder("scenarios", "zug", true) || list.Count() != 50) {
            state.SkipWithError("the list did not fill");
            break;
        }
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["fills_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillScenarioList)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The game file transfer between two real game processes on loopback: the
// host shows the full-size scenario on its set-up screen; a client whose
// folder lacks it joins at 127.0.0.1 and fetches its compressed copy. The
// figures are the main-loop passes each side spent per chunk, read from the
// pass marks of their logs between the header and the end of the transfer;
// more than three on either side is an error.
namespace {

struct SGameRun {
    fs::path dir;
    platform::Process process;
    explicit SGameRun(const std::string& name) {
        std::random_device rd;
        dir = fs::temp_directory_path() /
              ("halbrent-bench-transfer-" + name + "-" + std::to_string(rd()));
        fs::copy(HALBRENT_SAMPLE_WORLD_DIR, dir, fs::copy_options::recursive);
    }
    ~SGameRun() {
        process.kill();
        process.wait();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    bool Start(const std::string& script, const std::vector<std::string>& more) {
        std::ofstream(dir / "input.txt", std::ios::binary) << script;
        std::vector<std::string> args = {"--headless", "--net-log", "net.txt",  "--frames",
                                         "6000",       "--input",   "input.txt"};
        args.insert(args.end(), more.begin(), more.end());
        process.setWorkingDirectory(dir.string());
        process.setOutputFile((dir / "out.txt").string());
        return process.start(HALBRENT_PROGRAM, args);
    }
    // The pass mark before the first log line containing `text` (-1 when
    // there is none), and that line.
    long PassOf(const std::string& text, std::string* found = nullptr) const {
        std::ifstream in(dir / "net.txt");
        long pass = -1;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("pass ", 0) == 0) pass = std::atol(line.c_str() + 5);
            if (line.find(text) == std::string::npos) continue;
            if (found) *found = line;
            return pass;
        }
        return -1;
    }
};

void BM_GameFileTransferPasses(benchmark::State& state) {
    using namespace halbrent::test::setup_scripts;
    double hostPerChunk = 0, clientPerChunk = 0, chunks = 0;
    for (auto _ : state) {
        SGameRun host("host"), client("client");
        for (const auto& e : fs::directory_iterator(client.dir / "scenarios"))
            if (e.path().extension() == ".zug") fs::remove(e.path());
        const std::vector<std::string> common = {
            "--discovery-port", std::to_string(halbrent::test::TestDiscoveryPort()), "--net-tag",
            std::to_string(SessionTag())};
        const bool started = host.Start(std::string(kToAddressScreen) +
                                            "60 move 512 265\n"
                                            "62 click left 512 265\n" // Host
                                            "80 move 60 118\n"
                                            "82 click left 60 118\n", // the full-size scenario
                                        common) &&
                             client.Start(kToAddressScreen + JoinAt("127.0.0.1"), common);
        if (!started) {
            state.SkipWithError("the game did not start");
            break;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (client.PassOf("file transfer: scenarios\\1836 received") < 0 &&
               std::chrono::steady_clock::now() < end && client.process.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::string sending; // "... sending scenarios\1836.bz2 (N bytes) to player 1"
        const long hostFirst = host.PassOf("file transfer: sending ", &sending);
        const long hostLast = host.PassOf("file transfer: sent ");
        const long clientFirst = client.PassOf("file transfer: receiving ");
        const long clientLast = client.PassOf("file transfer: scenarios\\1836 received");
        const size_t open = sending.find('(');
        const long size = open == std::string::npos ? -1 : std::atol(sending.c_str() + open + 1);
        if (hostFirst < 0 || hostLast < 0 || clientFirst < 0 || clientLast < 0 || size <= 0) {
            state.SkipWithError("the transfer did not finish");
            break;
        }
        chunks = double((size + 2047) / 2048);
        hostPerChunk = double(hostLast - hostFirst) / chunks;
        clientPerChunk = double(clientLast - clientFirst) / chunks;
        if (hostPerChunk > 3 || clientPerChunk > 3) {
            state.SkipWithError("more than three passes a chunk");
            break;
        }
    }
    state.counters["chunks"] = chunks;
    state.counters["host_passes_per_chunk"] = hostPerChunk;
    state.counters["client_passes_per_chunk"] = clientPerChunk;
}
BENCHMARK(BM_GameFileTransferPasses)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

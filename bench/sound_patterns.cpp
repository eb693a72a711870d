// One timer tick of the battle sound patterns with 50 battles on the map,
// half of them near enough to be heard, playing through the headless
// effects device. Figure: updates per second (items_per_second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/Services.h"
#include "gfx/DirectSound.h"
#include "gfx/PatternPlayer.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

// Lowest byte first, as WAV headers need: Le(1000, 4) gives E8 03 00 00.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

void BM_PatternPlayerUpdate(benchmark::State& state) {
    platform::Options options;
    options.headless = true;
    platform::init(options);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("halbrent-bench-sound-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir / "sfx");
    // PCM, one channel, 1,000 samples and 1,000 bytes a second, one byte per frame, 8 bits: 16
    // bytes in all, the chunk length given below.
    const std::string fmt = Le(1, 2) + Le(1, 2) + Le(1000, 4) + Le(1000, 4) + Le(1, 2) + Le(8, 2);
    const std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(20, 4) + std::string(20, '\x90');
    // Must come before the write, whose path is relative to the game folder.
    platform::setGameFolder(dir);
    platform::writeFile("sfx\\a.wav", "RIFF" + Le(uint32_t(body.size()), 4) + body);
    auto* device = new CDirectSound;
    g_pSoundDevice = device;
    for (int n = 0; n < 12; ++n) device->Load(n, "sfx\\a.wav", n < 1);
    // The listener stays fixed at (5000, 3000).
    CPatternPlayer::SetListenerSource([](int& x, int& y) {
        x = 5000;
        y = 3000;
        return true;
    });
    CPatternPlayer player;
    // A grid of ten columns and five rows, x from 4000 to 6700 and y from 2500 to 3700. Battle 23
    // stands at (4900, 3100) with the ship pattern, since 23 % 3 is 2.
    for (int i = 0; i < 50; ++i)
        player.Add(new CSoundPattern(i % 3 == 0 ? LandBattlePattern : MajorShipPattern, 4,
                                     4000 + (i % 10) * 300, 2500 + (i / 10) * 300));
    int n = 0;
    for (auto _ : state) {
        player.Update();
        // Emptied every 4,096 updates so that the log cannot grow through a long run.
        if (++n % 4096 == 0) platform::headless::clearSoundLog();
    }
    state.SetItemsProcessed(state.iterations());
    // The player outlives the device in this scope, so it is emptied first; the global pointer is
    // reset before the device it points to is deleted.
    player.Clear();
    CPatternPlayer::SetListenerSource(nullptr);
    g_pSoundDevice = nullptr;
    delete device;
    platform::setGameFolder({});
    platform::shutdown();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PatternPlayerUpdate);

} // namespace

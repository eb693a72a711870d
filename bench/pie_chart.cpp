// Pie charts: renders per second of a 329-share chart (the culture pie of
// the population windows) at the windows' 64 x 64 size.
#include <benchmark/benchmark.h>

#include "gfx/GfxAccess.h"
#include "gfx/PieChart.h"

namespace {

void BM_PieChart329Shares(benchmark::State& state) {
    CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    CPieChart pie(64, 64, nullptr);
    for (int i = 0; i < 329; ++i)
        pie.Add(CGfxAccess::PackColor(i * 37 % 256, i * 91 % 256, i * 53 % 256), 1.0f + static_cast<float>(i % 11));
    for (auto _ : state) {
        pie.Render();
        benchmark::DoNotOptimize(pie.GetImage());
    }
    state.counters["renders/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PieChart329Shares);

} // namespace

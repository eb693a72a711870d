// Widgets: frames per second of six overlapping 320 x 400 windows with text
// areas, two of them redrawing a scroll list of 100 wrapped lines, copied
// through the row span table into a 1280 x 1024 back buffer; and texts per
// second of wrapping a 4,000-character text into a 300-pixel scroll list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/ScrollList.h"
#include "gfx/TextWindow.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "platform/Files.h"

namespace {

bool SetUp() {
    static bool ready = false;
    if (ready) return true;
    platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR);
    CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    BackImage = new CImage(1280, 1024, 16, kImageSystem);
    BackImage->Fill(0);
    if (!LoadGameFonts()) return false;
    LoadButtonSkins();
    CreateWindowFrames();
    CreateRowSpanTable();
    // The windows stay out of any overlay list: the benchmark draws them.
    WidgetHooks().addOverlay = [](CGfxObject*) {};
    WidgetHooks().removeOverlay = [](CGfxObject*) {};
    ready = true;
    return true;
}

std::string Text(int words) {
    static const char* const kWords[] = {"The", "river", "provinces", "report", "a", "good", "harvest;",
                                         "%900grain", "%777prices", "fall", "and", "the", "workers",
                                         "of", "the", "capital", "ask", "for", "higher", "wages."};
    std::string s;
    for (int i = 0; i < words; ++i) {
        s += kWords[i % 20];
        s += (i % 37 == 36) ? "\n" : " ";
    }
    return s;
}

void BM_OverlappingWindowsFrame(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("the sample world's fonts are missing");
        return;
    }
    std::vector<std::unique_ptr<CTextWindow>> windows;
    std::vector<CScrollList*> lists;
    for (int i = 0; i < 6; ++i) {
        auto w = std::make_unique<CTextWindow>(i);
        w->SetTexts("Report;Harvest;" + Text(40) + ";Granaries;" + Text(30) + ";Wages;" + Text(20));
        w->Layout();
        // Stand at 320 x 400 whatever the texts need, overlapping in a cascade.
        const WindowPos at{100 + 120 * i, 60 + 80 * i};
        w->Init(&at, 320, 400, 16);
        for (int a = 0; a < CTextWindow::kAreas; ++a) {
            w->GetArea(a)->SetTargetSurface(w->GetImage());
            w->GetArea(a)->SetPosition(80, 17 + 40 * a);
            w->GetArea(a)->Draw(0);
        }
        windows.push_back(std::move(w));
    }
    for (int i : {1, 4}) {
        auto* list = new CScrollList(270, 300, 0, 0);
        for (int line = 0; line < 100; ++line) list->AddText(Text(12));
        list->SetTargetSurface(windows[static_cast<size_t>(i)]->GetImage());
        list->SetPosition(16, 60);
        lists.push_back(list);
    }
    int frame = 0;
    for (auto _ : state) {
        ResetRowSpanTable();
        for (size_t k = 0; k < lists.size(); ++k) {
            CTextWindow& w = *windows[k == 0 ? 1 : 4];
            w.DrawFrame(); // the list's rows change: the window is redrawn
            if (++frame % 8 == 0) lists[k]->ScrollDown();
            lists[k]->Draw(0);
        }
        // Front to back: the most recent window is on top.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Draw(0);
        benchmark::DoNotOptimize(BackImage->Lock());
        BackImage->Unlock();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    for (CScrollList* l : lists) delete l;
}
BENCHMARK(BM_OverlappingWindowsFrame)->Unit(benchmark::kMicrosecond);

void BM_WrapTextIntoList(benchmark::State& state) {
    if (!SetUp()) {
        state.SkipWithError("the sample world's fonts are missing");
        return;
    }
    std::string text = Text(800);
    text.resize(4000);
    CScrollList list(300, 400, 0, 0);
    for (auto _ : state) {
        list.AddWrappedText(text, 0xFFFF);
        benchmark::DoNotOptimize(list.GetCount());
        list.DeleteAllItems();
    }
    state.counters["texts_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WrapTextIntoList)->Unit(benchmark::kMicrosecond);

} // namespace

// Game messages: 100,000 dated messages through the scheduler, and the wire
// form's encode and decode throughput.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"

namespace {

// Later than every date Dates can make (1836 to 1838), so whatever is scheduled is already due and
// the clock never has to move.
CDate g_Clock(0, 0, 1900);

void UseClock() {
    MessageHooks().currentDate = [] { return &g_Clock; };
}

// Due dates spread over three years, from the shared generator.
std::vector<CDate> Dates(int n) {
    // The fixed seed gives both scheduler benchmarks the same dates. The first step makes s
    // 2745024, whose bits 16 to 30 give 41.
    uint32_t s = 1;
    auto next = [&s] {
        s = s * 214013 + 2531011;
        return int((s >> 16) & 0x7FFF);
    };
    std::vector<CDate> dates;
    // Days and months count from zero. There are only 30 * 12 * 3 = 1080 possible dates, so
    // 100,000 messages bring many ties.
    for (int i = 0; i < n; ++i)
        dates.emplace_back(next() % 30, next() % 12, 1836 + next() % 3);
    return dates;
}

// Schedule, then pop in date order: the heap alone.
void BM_SchedulerHeap100k(benchmark::State& state) {
    UseClock();
    const std::vector<CDate> dates = Dates(100000);
    CScheduler& s = GetScheduler();
    for (auto _ : state) {
        for (const CDate& d : dates)
            ScheduleEvent(new CValueEvent(63, CObjectId(4712, 1), 0), d);
        // A popped message belongs to the caller. The null that ends the loop means nothing due is
        // left, so the next iteration starts afresh.
        while (CZUEvent* m = s.PopDue())
            delete m;
    }
    state.SetItemsProcessed(state.iterations() * int64_t(dates.size()));
}
BENCHMARK(BM_SchedulerHeap100k)->Unit(benchmark::kMillisecond);

// Schedule, then run them all: heap, router and id table lookups.
void BM_SchedulerRunDue100k(benchmark::State& state) {
    UseClock();
    ResetObjectIds(kNullId, 0);
    const std::vector<CDate> dates = Dates(100000);
    CScheduler& s = GetScheduler();
    for (auto _ : state) {
        for (const CDate& d : dates)
            ScheduleEvent(new CValueEvent(63, CObjectId(4712, 1), 0), d);
        // Stands in for the pop and delete loop of the heap benchmark; the gap between the two
        // rates is the cost of delivery.
        benchmark::DoNotOptimize(s.RunDue());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(dates.size()));
    ClearIdTable();
}
BENCHMARK(BM_SchedulerRunDue100k)->Unit(benchmark::kMillisecond);

// A battle message (40 bytes) or a file chunk (2076 bytes).
std::unique_ptr<CZUEvent> Sample(int size) {
    // The size only picks the kind: up to 40 the battle message, anything larger the chunk.
    if (size <= 40) {
        auto m = std::make_unique<CCatalogueEvent>(28, CObjectId(4, 100));
        m->SetInt(20, 1);
        m->SetObjectId(24, CObjectId(4712, 55));
        m->SetDate(32, CDate(3, 4, 1840));
        return m;
    }
    auto chunk = std::make_unique<CCatalogueEvent>(273, kGameId);
    // An int at 2072 fills the last four of the 2076 bytes.
    chunk->SetInt(2072, 2048);
    return chunk;
}

void BM_WireEncode(benchmark::State& state) {
    std::unique_ptr<CZUEvent> m = Sample(int(state.range(0)));
    // The wire copy is a temporary, so its allocation and release are timed too.
    for (auto _ : state)
        benchmark::DoNotOptimize(CZUEvent::MakeWireCopy(*m));
    state.SetBytesProcessed(state.iterations() * m->GetPayloadSize());
}
BENCHMARK(BM_WireEncode)->Arg(40)->Arg(2076);

void BM_WireDecode(benchmark::State& state) {
    MessageHooks().isSimulationPlayer = [](int player) { return player == 0; };
    std::unique_ptr<CZUEvent> m = Sample(int(state.range(0)));
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(*m);
    // Points into the buffer of wire, which must therefore outlive the loop.
    const uint8_t* data = wire->GetBuffer();
    const size_t size = size_t(wire->GetDatagramSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiveDatagram(data, size, 0));
    state.SetBytesProcessed(state.iterations() * m->GetPayloadSize());
}
BENCHMARK(BM_WireDecode)->Arg(40)->Arg(2076);

} // namespace

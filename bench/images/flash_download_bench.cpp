// The flash download state machine's own cost: a whole download of 401 pages driven with
// made-up time and instant replies, so the figure is the machine's overhead per page alone.

#include "images/flash_download.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velno;

void BM_DownloadPerPage(benchmark::State& state) {
    const std::int32_t total = std::int32_t(state.range(0));
    Bytes rom(std::size_t(total) + 4, 0x5A);
    const std::uint8_t ready[] = {0};
    const std::uint8_t ack[] = {'K'};
    std::int64_t pages = 0;
    for (auto _ : state) {
        FlashDownload download(rom, total);
        auto now = FlashDownload::Clock::time_point{};
        benchmark::DoNotOptimize(download.start(now));
        now += module::kQuietInterval; // the request, once the line has been quiet
        benchmark::DoNotOptimize(download.onTimer(now));
        benchmark::DoNotOptimize(download.onBytes(ack, now));
        while (!download.finished())
            benchmark::DoNotOptimize(download.onBytes(ready, now));
        pages += download.pageCount();
    }
    state.SetItemsProcessed(pages);
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadPerPage)->Arg(102400)->Arg(19216);

} // namespace

BENCHMARK_MAIN();

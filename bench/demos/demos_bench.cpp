// Time to generate the bytes of one whole press of each demonstration, on the panel's own
// source (which keeps running from press to press, as in the panel).
#include "demos/demo_run.h"
#include "demos/panel_random.h"

#include <benchmark/benchmark.h>

namespace {

void pressBytes(benchmark::State& state, velno::DemoKind kind) {
    velno::PanelRandom random;
    std::size_t bytes = 0;
    for (auto _ : state) {
        velno::DemoRun run(kind, random);
        std::size_t pressed = run.clearPacket().size();
        while (auto cycle = run.nextCycle())
            pressed += cycle->byteCount();
        benchmark::DoNotOptimize(pressed);
        bytes += pressed;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK_CAPTURE(pressBytes, TextDemo1, velno::DemoKind::TextDemo1);
BENCHMARK_CAPTURE(pressBytes, TextDemo2, velno::DemoKind::TextDemo2);
BENCHMARK_CAPTURE(pressBytes, TextDemo3, velno::DemoKind::TextDemo3);
BENCHMARK_CAPTURE(pressBytes, LineGraphic, velno::DemoKind::LineGraphic);
BENCHMARK_CAPTURE(pressBytes, BoxGraphic, velno::DemoKind::BoxGraphic);
BENCHMARK_CAPTURE(pressBytes, CircleGraphic, velno::DemoKind::CircleGraphic);
BENCHMARK_CAPTURE(pressBytes, EllipseGraphic, velno::DemoKind::EllipseGraphic);

} // namespace

BENCHMARK_MAIN();

// Throughput of the virtual module's model on the stream of the graphic demonstrations:
// LINE, BOX, CIRCLE and ELLIPSE packets with random coordinates (X 0..319, Y 0..239) and radii
// 0..99. The line at 115200 baud carries 11.5 kB/s; the model should read at least a hundred
// times that (1.2 MB/s). The figure is bytes_per_second.
#include "protocol/command_encoder.h"
#include "sim/module_model.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

velno::Bytes demonstrationStream(size_t packets) {
    std::mt19937 random(2024);
    auto x = [&] { return static_cast<std::uint16_t>(random() % 320); };
    auto y = [&] { return static_cast<std::uint16_t>(random() % 240); };
    auto r = [&] { return static_cast<std::uint16_t>(random() % 100); };
    velno::Bytes stream;
    for (size_t i = 0; i < packets; ++i) {
        velno::Bytes packet;
        switch (i % 4) {
        case 0:
            packet = velno::cmd::line(x(), y(), x(), y());
            break;
        case 1:
            packet = velno::cmd::box(x(), y(), x(), y());
            break;
        case 2:
            packet = velno::cmd::circle(x(), y(), r());
            break;
        default:
            packet = velno::cmd::ellipse(x(), y(), r(), r());
            break;
        }
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    return stream;
}

void BM_ModelGraphicDemonstrationStream(benchmark::State& state) {
    const velno::Bytes stream = demonstrationStream(static_cast<size_t>(state.range(0)));
    velno::sim::ModuleModel model;
    for (auto _ : state) {
        model.feed(stream);
        benchmark::DoNotOptimize(model.revision());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ModelGraphicDemonstrationStream)->Arg(804)->Arg(20000);

// The same stream in the small pieces a serial port delivers.
void BM_ModelGraphicStreamInSmallChunks(benchmark::State& state) {
    const velno::Bytes stream = demonstrationStream(20000);
    velno::sim::ModuleModel model;
    const size_t chunk = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += chunk)
            model.feed(stream.data() + at, std::min(chunk, stream.size() - at));
        benchmark::DoNotOptimize(model.revision());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ModelGraphicStreamInSmallChunks)->Arg(1)->Arg(32);

} // namespace

BENCHMARK_MAIN();

// The virtual module's time for one drawing command whose coordinates lie far beyond the
// screen, beside the same figure drawn on the screen, with the widest round pen (16 pixels),
// solid and dotted. A command costs what the pixels it can touch cost, so each pair should be
// of the same order; the goal is at most 0.5 ms a command. The figure is the time per command.
#include "protocol/command_encoder.h"
#include "sim/module_model.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using velno::Bytes;
namespace cmd = velno::cmd;

struct Figure {
    const char* name;
    Bytes huge;     // coordinates up to 65535
    Bytes onScreen; // the same shape within 320 x 240
};

const std::vector<Figure>& figures() {
    static const std::vector<Figure> list = {
        {"LINE diagonal", cmd::line(0, 0, 65535, 65535), cmd::line(0, 0, 319, 239)},
        {"LINE flat", cmd::line(0, 120, 65535, 121), cmd::line(0, 120, 319, 121)},
        {"LINE steep", cmd::line(160, 65535, 161, 0), cmd::line(160, 239, 161, 0)},
        {"BOX", cmd::box(0, 0, 65535, 65535), cmd::box(0, 0, 319, 239)},
        {"BOX around the screen", cmd::box(65535, 65535, 5, 5), cmd::box(319, 239, 5, 5)},
        {"CIRCLE", cmd::circle(160, 32887, 32767), cmd::circle(160, 220, 100)},
        {"CIRCLE FILL", cmd::circleFill(160, 120, 65535), cmd::circleFill(160, 120, 200)},
        {"ELLIPSE", cmd::ellipse(160, 120, 65535, 100), cmd::ellipse(160, 120, 159, 100)},
        {"ELLIPSE FILL", cmd::ellipseFill(160, 65535, 65535, 65535),
         cmd::ellipseFill(160, 239, 200, 200)},
        {"ARC", cmd::arc(160, 32887, 32767, 0, 359), cmd::arc(160, 220, 100, 0, 359)},
        {"BOX FILL", cmd::boxFill(0, 0, 65535, 65535, 2), cmd::boxFill(0, 0, 319, 239, 2)},
        {"PSET", cmd::pSet(65535, 65535), cmd::pSet(319, 239)},
    };
    return list;
}

// range(0): the figure; range(1): 1 far beyond the screen, 0 on it; range(2): dot spacing.
void BM_DrawingCommand(benchmark::State& state) {
    const Figure& figure = figures()[static_cast<std::size_t>(state.range(0))];
    const bool huge = state.range(1) != 0;
    velno::sim::ModuleModel model;
    model.feed(cmd::lineBold(16, 1));
    model.feed(cmd::lineStyle(static_cast<std::uint8_t>(state.range(2))));
    const Bytes& packet = huge ? figure.huge : figure.onScreen;
    for (auto _ : state) {
        model.feed(packet);
        benchmark::DoNotOptimize(model.revision());
    }
    state.SetLabel(std::string(figure.name) + (huge ? ", beyond the screen" : ", on the screen") +
                   (state.range(2) ? ", dotted" : ""));
}

void figureArguments(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(figures().size()); ++i)
        for (int dotted : {0, 3})
            for (int huge : {1, 0})
                b->Args({i, huge, dotted});
}
BENCHMARK(BM_DrawingCommand)->Apply(figureArguments)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The virtual module's fills of the whole screen, each beside its goal: a fill (PAINT, BOX FILL,
// CIRCLE FILL, ELLIPSE FILL) costs at most 0.5 ms, and GetID sent after 200 full-screen PAINTs
// is answered within 100 ms of the last byte. Median of repeated runs, printed, never asserted.
#include "protocol/command_encoder.h"
#include "sim/module_model.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using velno::Bytes;
namespace cmd = velno::cmd;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds for one fill: the colour alternates, so every fill changes every pixel.
double fillMs(const Bytes& fill) {
    velno::sim::ModuleModel model;
    std::vector<double> runs;
    for (int i = 0; i < 201; ++i) {
        model.feed(cmd::color(std::uint8_t(i % 2 == 0 ? 1 : 0)));
        const auto start = Clock::now();
        model.feed(fill);
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(runs);
}

// Milliseconds from handing over 200 full-screen PAINTs followed by GetID until the answer is
// there to be sent.
double paintsThenIdMs() {
    Bytes stream;
    for (int i = 0; i < 200; ++i) {
        const Bytes colour = cmd::color(std::uint8_t(i % 2 == 0 ? 1 : 0));
        const Bytes paint = cmd::paint(160, 120);
        stream.insert(stream.end(), colour.begin(), colour.end());
        stream.insert(stream.end(), paint.begin(), paint.end());
    }
    const Bytes id = cmd::getId();
    stream.insert(stream.end(), id.begin(), id.end());
    std::vector<double> runs;
    for (int run = 0; run < 9; ++run) {
        velno::sim::ModuleModel model;
        const auto start = Clock::now();
        model.feed(stream);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!model.hasReplies())
            std::printf("GetID was not answered\n");
        runs.push_back(ms);
    }
    return median(runs);
}

} // namespace

int main() {
    std::printf("%-40s %10s %10s\n", "full-screen fill (virtual module)", "ms", "goal ms");
    const struct {
        const char* name;
        Bytes fill;
    } fills[] = {
        {"PAINT from the centre", cmd::paint(160, 120)},
        {"BOX FILL 0,0-319,239 (NOP)", cmd::boxFill(0, 0, 319, 239, 3)},
        {"BOX FILL 0,0-319,239 (XOR)", cmd::boxFill(0, 0, 319, 239, 2)},
        {"CIRCLE FILL r 200 (covers the screen)", cmd::circleFill(160, 120, 200)},
        {"ELLIPSE FILL 170 x 130", cmd::ellipseFill(160, 120, 170, 130)},
    };
    for (const auto& f : fills)
        std::printf("%-40s %10.4f %10.1f\n", f.name, fillMs(f.fill), 0.5);
    std::printf("%-40s %10.2f %10.0f\n", "200 full-screen PAINTs, then GetID", paintsThenIdMs(),
                100.0);
    return 0;
}

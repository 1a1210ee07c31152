// The screen designer's canvas: the time from one edit of a screen of 500 objects until the
// canvas has been drawn again (the module's model drawing every command, the picture magnified
// and painted), beside a repaint of the empty canvas. The goal is 16 ms, one frame at 60 Hz.
// Run offscreen.
#include "app/designer/designer_canvas.h"
#include "app/designer/designer_document.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using velno::designer::ObjectKind;

constexpr double kFrameMs = 16.0;

// 500 objects of every figure kind spread over the screen, on two layers.
velno::designer::Screen busyScreen() {
    const ObjectKind kinds[] = {
        ObjectKind::Line,        ObjectKind::Box,        ObjectKind::BoxFill,
        ObjectKind::Circle,      ObjectKind::CircleFill, ObjectKind::Ellipse,
        ObjectKind::EllipseFill, ObjectKind::Arc,        ObjectKind::Text};
    velno::designer::Screen screen;
    for (int i = 0; i < 500; ++i) {
        const int x = (i * 37) % 280, y = (i * 53) % 200;
        velno::designer::ScreenObject o =
            velno::designer::drawnObject(kinds[i % 9], x, y, x + 10 + i % 30, y + 8 + i % 25);
        if (o.kind != ObjectKind::Text)
            o.layer = 2 + i % 2;
        o.name = "Object " + std::to_string(i);
        screen.items.push_back(o);
    }
    return screen;
}

void report(benchmark::State& state) {
    state.counters["goal_ms"] = kFrameMs;
}

void BM_RepaintEmptyCanvas(benchmark::State& state) {
    velno::DesignerDocument document;
    velno::DesignerCanvas canvas(document);
    canvas.setZoom(static_cast<int>(state.range(0)));
    canvas.show();
    for (auto _ : state) {
        canvas.redraw();
        canvas.repaint();
    }
    report(state);
}

void BM_RedrawAfterOneEditOf500Objects(benchmark::State& state) {
    velno::DesignerDocument document;
    document.edit(QStringLiteral("Fill"), busyScreen(), {});
    velno::DesignerCanvas canvas(document);
    canvas.setZoom(static_cast<int>(state.range(0)));
    canvas.show();
    document.setSelection({250});
    int step = 1;
    for (auto _ : state) {
        // The edit redraws the picture from the document; the repaint puts it on the widget.
        document.moveSelection(step, 0, QStringLiteral("Move"));
        canvas.repaint();
        step = -step;
    }
    report(state);
}

BENCHMARK(BM_RepaintEmptyCanvas)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAfterOneEditOf500Objects)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

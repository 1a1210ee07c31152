// A click to the packet handed to the operating system: a real mouse click on Clear Screen, timed
// until its four bytes can be read at the far end of a pseudo-terminal. Run offscreen.
#include "app/screen_panel.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/line_on_pty.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    velno::testing::LineOnPty bench;
    if (!bench.ok)
        return 1;
    velno::LineOwner& line = bench.line;
    velno::ScreenPanel panel(line);
    panel.show();
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("Command3"));

    constexpr int kRounds = 500;
    std::vector<double> us;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(button, Qt::LeftButton);
        const velno::Bytes got = bench.pty.receive(4, std::chrono::milliseconds(500));
        const auto end = std::chrono::steady_clock::now();
        if (got.size() != 4) {
            std::fprintf(stderr, "round %d: packet missing\n", i);
            return 1;
        }
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(us.begin(), us.end());
    std::printf("click to packet at the far end (Clear Screen), %d clicks:\n", kRounds);
    std::printf("  median %.3f ms   p95 %.3f ms   max %.3f ms   (goal: <= 1 ms)\n",
                us[kRounds / 2] / 1000, us[kRounds * 95 / 100] / 1000, us.back() / 1000);
    return 0;
}

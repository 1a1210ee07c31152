// The panel's CPU share while a graphic demonstration runs: the Line Graphic Demo is started
// from its button, with the window's pages built as in the panel, and the far end of the line
// is drained by a child process so that only the panel's own work is counted.
#include "app/demo_controller.h"
#include "app/demo_runner.h"
#include "app/graphic_page.h"
#include "demos/panel_random.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/cpu_time.h"
#include "testing/line_on_pty.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velno::testing::LineOnPty bench;
    if (!bench.ok)
        return 1;
    const pid_t drain = fork();
    if (drain == 0) {
        char buffer[4096];
        while (read(bench.pty.masterFd(), buffer, sizeof buffer) > 0) {
        }
        _exit(0);
    }

    velno::PanelRandom random;
    velno::LineOwner& line = bench.line;
    velno::DemoRunner runner(line, random);
    velno::GraphicPage page(line);
    page.show();
    velno::DemoController demos(runner);
    const auto& buttons = page.demoButtons();
    demos.addGroup({{buttons[0], velno::DemoKind::LineGraphic}}, QStringLiteral("stop"));
    QSignalSpy finished(&runner, &velno::DemoRunner::finished);

    const double cpuBefore = velno::testing::processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    finished.wait(60000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = velno::testing::processCpuSeconds() - cpuBefore;

    kill(drain, SIGTERM);
    waitpid(drain, nullptr, 0);
    std::printf(
        "Line Graphic Demo at %s: %.2f s, CPU %.1f ms = %.2f %% of a core   (goal: <= 5 %%)\n",
        qPrintable(bench.link.lineSettingsText()), wall, cpu * 1000, 100 * cpu / wall);
    return finished.count() == 1 ? 0 : 1;
}

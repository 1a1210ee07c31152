// Prints how long turning a 1920 × 1080 JPEG into a 320 × 240 one-bit BMP with Floyd–Steinberg
// dithering takes, beside ImageMagick's `convert -resize 320x240 -dither FloydSteinberg
// -monochrome` on the same file in the same run (skipped when ImageMagick is not installed),
// and how long the import dialog takes to bring its preview up to date while the threshold
// slider moves. Goals: no slower than ImageMagick; a preview update within 16 ms (one frame).
// The JPEG is drawn here. Figures are medians of several runs.

#include "app/picture_import_dialog.h"
#include "lcd/lcd_canvas.h"
#include "picture/picture_converter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace velno;

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A photograph-like picture: smooth gradients, shapes and some grain.
QImage photo() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1920, 1080);
    sky.setColorAt(0, QColor(30, 60, 140));
    sky.setColorAt(1, QColor(240, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(7);
    for (int i = 0; i < 120; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(1920), random.bounded(1080)),
                            random.bounded(20, 200), random.bounded(20, 200));
    }
    painter.end();
    for (int y = 0; y < 1080; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 1920; ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb c = row[x];
            row[x] =
                qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                     std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return image;
}

// Runs a program to its end, its output thrown away.
void run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    process.waitForFinished(-1);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    if (!photo().save(jpeg, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(jpeg));
        return 1;
    }
    const ConvertSettings settings{.dither = Dither::FloydSteinberg};

    std::printf("1920 x 1080 JPEG to a 320 x 240 one-bit BMP, Floyd-Steinberg, median of %d:\n",
                runs);
    const double ours = medianMs(runs, [&] {
        const ConvertResult result = convertPicture(jpeg, settings);
        if (!std::holds_alternative<ConvertedPicture>(result))
            std::abort();
    });
    std::printf("  converter, in process                 %8.2f ms\n", ours);
    const QString velnoRom = QStringLiteral(VELNO_ROM_PATH);
    const QString out = dir.filePath(QStringLiteral("out"));
    const double ourProcess = medianMs(runs, [&] {
        run(velnoRom,
            {QStringLiteral("convert"), jpeg, QStringLiteral("-o"), out, QStringLiteral("--dither"),
             QStringLiteral("floyd-steinberg"), QStringLiteral("--force")});
    });
    std::printf("  velno-rom convert, whole process      %8.2f ms\n", ourProcess);

    const QString magick = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (magick.isEmpty()) {
        std::printf("  ImageMagick convert                   not installed: comparison skipped\n");
    } else {
        const QString bmp = dir.filePath(QStringLiteral("magick.bmp"));
        const double theirs = medianMs(runs, [&] {
            run(magick, {jpeg, QStringLiteral("-resize"), QStringLiteral("320x240"),
                         QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"),
                         QStringLiteral("-monochrome"), bmp});
        });
        std::printf("  ImageMagick convert, whole process    %8.2f ms\n", theirs);
        std::printf("  velno-rom convert / ImageMagick       %8.2f x   (goal <= 1)\n",
                    ourProcess / theirs);
    }

    // The preview while the threshold slider moves: the picture is already sized, each step
    // dithers it again, builds the BMP, puts it through the image ROM and flash as the module
    // would, and repaints the 2x canvas.
    PictureImportDialog dialog({jpeg}, dir.path());
    dialog.show();
    auto* threshold = dialog.findChild<QSlider*>(QStringLiteral("sldThreshold"));
    auto* canvas = dialog.findChild<sim::LcdCanvas*>(QStringLiteral("previewCanvas"));
    auto* dither = dialog.findChild<QComboBox*>(QStringLiteral("cmbDither"));
    std::printf("Preview update while the threshold moves (picture fitted to 320 x 240):\n");
    for (const int kind : {0, 1}) {
        dither->setCurrentIndex(kind);
        std::vector<double> steps;
        for (int round = 0; round < 3; ++round)
            for (int value = 90; value <= 170; ++value) {
                QElapsedTimer clock;
                clock.start();
                threshold->setValue(value);
                canvas->repaint();
                steps.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        std::sort(steps.begin(), steps.end());
        std::printf("  %-16s median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %zu "
                    "steps   (goal <= 16 ms)\n",
                    qPrintable(dither->currentText() + QLatin1Char(':')), steps[steps.size() / 2],
                    steps[steps.size() * 95 / 100], steps.back(), steps.size());
    }
    return 0;
}

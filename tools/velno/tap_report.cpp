/*
 * Prints the rows that a LineTap decodes, copies them to an optional log and ends with an optional
 * screenshot. The caller opens the log first, feeds tap() and calls printRows() as bytes arrive,
 * then calls finish() once the line has ended. A log failure is remembered in logFailed_ while
 * printing goes on, and finish() turns it into a message and an exit status.
 */
#include "tools/velno/tap_report.h"

#include "images/safe_file_writer.h"
#include "lcd/screen_image.h"
#include "sim/qt_glyph_source.h"
#include "tools/velno/velno_words.h"

#include <QGuiApplication>

#include <unistd.h>

#include <iostream>

namespace velno::cli {

TapReport::TapReport(When when) : when_(std::move(when)) {
    // Text is drawn with the same real font as the virtual module's, where there is a GUI
    // application to draw it (velno makes one for these commands).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // glyphs_ owns the source and the tap is handed a plain pointer to it, so glyphs_ must not
        // be replaced while the tap still draws.
        glyphs_ = std::make_unique<sim::QtGlyphSource>();
        tap_.setGlyphSource(glyphs_.get());
    }
}

// Closes the log when finish() was not reached; finish() sets logFd_ to -1, so the descriptor is
// not closed twice.
TapReport::~TapReport() {
    if (logFd_ >= 0)
        ::close(logFd_);
}

bool TapReport::openLog(const QString& file) {
    // No --log option is a success: logFd_ stays -1 and printRows() skips the log.
    if (file.isEmpty())
        return true;
    const StreamFile stream = createStreamFile(file.toStdString());
    if (stream.fd < 0) {
        std::cerr << "velno: "
                  << said(QT_TRANSLATE_NOOP("velno", "cannot write the log: {reason}"),
                          {{"reason", stream.result.message}})
                  << "\n";
        return false;
    }
    logFd_ = stream.fd;
    logName_ = file;
    return true;
}

void TapReport::printRows() {
    for (const TrafficRow& row : tap_.takeRows()) {
        const std::string line = tappedRowText(row, when_(row)) + "\n";
        std::cout << line;
        // After one failed write the log gets nothing more, but the rows still go to standard
        // output.
        if (logFd_ < 0 || logFailed_)
            continue;
        // write() may take fewer bytes than asked, so the loop goes on from done until the whole
        // line is out.
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(logFd_, line.data() + done, line.size() - done);
            if (n <= 0) {
                logFailed_ = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    std::cout.flush();
}

int TapReport::finish(const QString& screenshot, int status) {
    // The tap is finished before the last printRows(), so that rows completed only by the end of
    // the line are printed and logged too.
    tap_.finish();
    printRows();
    if (logFd_ >= 0) {
        // A file system may report a failed write only at close, so this result counts as well.
        if (::close(logFd_) != 0)
            logFailed_ = true;
        logFd_ = -1;
    }
    if (logFailed_) {
        std::cerr << "velno: "
                  << said(QT_TRANSLATE_NOOP("velno", "cannot write the log {file}"),
                          {{"file", quoted(logName_)}})
                  << "\n";
        // max keeps a status that is already higher. The screenshot is still attempted after a log
        // failure.
        status = std::max(status, static_cast<int>(kFailed));
    }
    if (screenshot.isEmpty())
        return status;
    const sim::ScreenshotWrite written =
        sim::writeScreenshot(tap_.module(), screenshot.toStdString());
    if (!written.ok()) {
        std::cerr << "velno: "
                  << (written.encoded
                          ? said(
                                QT_TRANSLATE_NOOP("velno", "cannot write the screenshot: {reason}"),
                                {{"reason", written.written.message}})
                          : said(QT_TRANSLATE_NOOP("velno", "cannot encode the screenshot")))
                  << "\n";
        return std::max(status, static_cast<int>(kFailed));
    }
    return status;
}

} // namespace velno::cli

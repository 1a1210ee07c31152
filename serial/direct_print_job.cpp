/*
 * Sends a header and then a file in slices measured against elapsed time, keeping a bounded lead
 * over what the line can have carried. A repeating tick asks how many bytes may be out by now and
 * writes the difference to what was already handed over. The count of bytes handed over drives the
 * slices, the progress and the texts of a stopped or broken job.
 */
#include "serial/direct_print_job.h"

#include "protocol/line_settings.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <algorithm>

namespace velno {

DirectPrintJob::DirectPrintJob(Bytes header, Bytes file)
    : LineJob(JobKind::DirectPrint), header_(std::move(header)), file_(std::move(file)) {
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &DirectPrintJob::sendSlice);
}

void DirectPrintJob::begin() {
    if (!write(header_))
        return;
    clock_.start();
    sendSlice();
    // The first slice may already have ended the job, through a small file or a refused write; the
    // tick must not start then.
    if (running())
        tick_.start();
}

void DirectPrintJob::sendSlice() {
    if (!running())
        return;
    const LineSettings& settings = line().link().lineSettings();
    const double bytesPerMs = bytesPerSecond(settings) / 1000.0;
    // Counted from the start rather than per tick, so a late tick catches up. At 11520 bytes per
    // second, 100 ms gives 1152, and with kAhead 3200 bytes may be handed over in total.
    const auto onLine = std::size_t(double(clock_.elapsed()) * bytesPerMs);
    const std::size_t allowed = onLine + kAhead;
    if (allowed > sent_ && sent_ < file_.size()) {
        const std::size_t end = std::min(file_.size(), allowed);
        if (!write(
                Bytes(file_.begin() + std::ptrdiff_t(sent_), file_.begin() + std::ptrdiff_t(end))))
            return; // the rest cannot follow
        sent_ = end;
        emit progress(int(std::min<std::size_t>(file_.size(), INT32_MAX)),
                      int(std::min<std::size_t>(sent_, INT32_MAX)));
    }
    // An empty file gets here on the first call and is done after the header alone.
    if (sent_ == file_.size()) {
        tick_.stop();
        finish(JobEnd::Done);
    }
}

void DirectPrintJob::onCancel() {
    tick_.stop();
    finish(JobEnd::Cancelled,
           tr("BMP Direct Print stopped after %1 of %2 bytes").arg(sent_).arg(file_.size()));
}

void DirectPrintJob::onLineLost(JobEnd why, const QString& text) {
    tick_.stop();
    finish(why, why == JobEnd::Shutdown
                    ? text
                    : tr("BMP Direct Print: %1 of %2 bytes sent, the rest cannot follow")
                          .arg(sent_)
                          .arg(file_.size()));
}

} // namespace velno

#include "serial/baud_change_job.h"

#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/timer_arm.h"

#include <algorithm>
#include <chrono>

namespace velno {

BaudChangeJob::BaudChangeJob(int index, QString settings)
    : LineJob(JobKind::BaudChange), index_(index), settings_(std::move(settings)) {
    lineTime_.setSingleShot(true);
    lineTime_.setTimerType(Qt::PreciseTimer);
    connect(&lineTime_, &QTimer::timeout, this, &BaudChangeJob::lineCheck);
}

void BaudChangeJob::begin() {
    before_ = line().link().lineSettingsText();
    // The module is told first, at the rate it still listens at.
    setDeadline(bounds().reply);
    if (!write(cmd::baudRate(static_cast<std::uint8_t>(index_))))
        return;
    waitForTheLine();
}

void BaudChangeJob::waitForTheLine() {
    // The PC side may change only once the packet has left the port: wait for the line time of
    // what is still queued, and look again.
    const qint64 pending = line().link().pendingOutput();
    if (pending == 0) {
        lineCheck();
        return;
    }
    // One byte more for the one the UART may be shifting out; a millisecond at least, and a
    // look at least every 100 ms, as a line held up by the far end may move on at any time.
    using std::chrono::milliseconds;
    armTimer(lineTime_, std::clamp<std::chrono::nanoseconds>(line().link().lineTime(pending + 1),
                                                             milliseconds(1), milliseconds(100)));
}

void BaudChangeJob::lineCheck() {
    SerialLink& link = line().link();
    if (link.pendingOutput() > 0) {
        waitForTheLine();
        return;
    }
    if (!pausing_) {
        // The port has handed the packet on; it still crosses the line at the old rate.
        pausing_ = true;
        const std::size_t packet = cmd::baudRate(0).size();
        armTimer(lineTime_, link.lineTime(packet + 1) + module::kBaudChangePause);
        return;
    }
    lineTime_.stop();
    if (!link.setLineSettings(settings_)) {
        finish(JobEnd::Failed,
               tr("RS232 BaudRate: the port refused %1 and stays at %2; the module may have "
                  "changed to %1")
                   .arg(settings_, before_));
        return;
    }
    finish(JobEnd::Done, tr("RS232 BaudRate: the line is now %1").arg(link.lineSettingsText()));
}

void BaudChangeJob::onDeadline() {
    // The packet never left the port within the bound (a line held by flow control).
    lineTime_.stop();
    finish(JobEnd::NoAnswer, tr("RS232 BaudRate: not changed, the module could not be told"));
}

void BaudChangeJob::onLineLost(JobEnd why, const QString& text) {
    lineTime_.stop();
    finish(why, why == JobEnd::Shutdown
                    ? text
                    : tr("RS232 BaudRate: not changed, the module could not be told"));
}

} // namespace velno

#include "sim/pty_module_host.h"

#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "sim/pty_line_rate.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace velno::sim {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kRetryMs = 20;
constexpr int kScreenIntervalMs = 16; // about 60 Hz
// A far end that asks and never reads cannot make the host hold more than this.
constexpr size_t kMaxPendingAnswers = 4096;
constexpr size_t kMaxUnsentBytes = 65536;
// A duplicated ready byte follows the original this much later, and the next answer as much
// after it, so that each travels in a write of its own.
constexpr qint64 kDuplicateGapMs = 30;

// Raw, and at `rate` when it is not 0.
void makeRaw(int fd, int rate = 0) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
    if (rate > 0)
        setTerminalRate(fd, rate);
}

int powerUpBaud() {
    return parseLineSettings(module::kStartupLineSettings)->baud;
}

} // namespace

PtyModuleHost::PtyModuleHost(ModuleModel& model, const SimOptions& options, QObject* parent)
    : QObject(parent), model_(model), options_(options), faults_(options), pacer_(options.baud),
      retryTimer_(this), lineTimer_(this), sendTimer_(this), screenTimer_(this), drawTimer_(this),
      downloadTimer_(this), downloadWatch_(options.downloadTimeoutMs),
      moduleBaud_(options.baud > 0 ? options.baud : powerUpBaud()) {
    clock_.start();
    retryTimer_.setInterval(kRetryMs);
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &PtyModuleHost::retryRead);
    lineTimer_.setSingleShot(true);
    lineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lineTimer_, &QTimer::timeout, this, &PtyModuleHost::pump);
    sendTimer_.setSingleShot(true);
    connect(&sendTimer_, &QTimer::timeout, this, &PtyModuleHost::sendDue);
    screenTimer_.setSingleShot(true);
    screenTimer_.setInterval(kScreenIntervalMs);
    connect(&screenTimer_, &QTimer::timeout, this, &PtyModuleHost::screenChanged);
    drawTimer_.setSingleShot(true);
    drawTimer_.setTimerType(Qt::PreciseTimer);
    connect(&drawTimer_, &QTimer::timeout, this, &PtyModuleHost::drawOn);
    if (options_.drawTime > 0)
        drawPace_.emplace(model_, DrawTime{options_.drawTime});
    downloadTimer_.setSingleShot(true);
    downloadTimer_.setInterval(options_.downloadTimeoutMs);
    connect(&downloadTimer_, &QTimer::timeout, this, &PtyModuleHost::downloadQuiet);
    seenRevision_ = model_.revision();
}

PtyModuleHost::~PtyModuleHost() {
    downloadTimer_.stop();
    closeLine();
}

QString PtyModuleHost::portName() const {
    return portName_;
}

QString PtyModuleHost::errorString() const {
    return error_;
}

bool PtyModuleHost::createPty() {
    closeLine();
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error_ = tr("cannot open a pseudo-terminal: %1").arg(strerror(errno));
        return false;
    }
    // The line carries binary data: no echo, no line editing, no CR/LF translation on either
    // side. The settings stay with the pty when our slave descriptor is closed. A far end that
    // sets no rate of its own finds the module's.
    makeRaw(slave, moduleBaud_);
    makeRaw(master);
    ::close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fd_ = master;
    received_ = 0;
    ownPty_ = true;
    seenClient_ = false;
    ended_ = false;
    portName_ = QString::fromLocal8Bit(name);
    startNotifiers();
    return true;
}

bool PtyModuleHost::attach(const QString& path) {
    closeLine();
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = tr("cannot open %1: %2").arg(path, strerror(errno));
        return false;
    }
    if (isatty(fd))
        makeRaw(fd);
    fd_ = fd;
    received_ = 0;
    ownPty_ = false;
    seenClient_ = true;
    ended_ = false;
    portName_ = path;
    startNotifiers();
    return true;
}

void PtyModuleHost::startNotifiers() {
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtyModuleHost::onReadable);
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &PtyModuleHost::writeOut);
}

void PtyModuleHost::closeLine() {
    // The line may close from inside a notifier's own signal: the notifiers go later.
    for (QSocketNotifier* notifier : {readNotifier_, writeNotifier_}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    readNotifier_ = nullptr;
    writeNotifier_ = nullptr;
    retryTimer_.stop();
    lineTimer_.stop();
    sendTimer_.stop();
    // downloadTimer_ keeps running: a module whose cable is pulled mid-download still gives the
    // download up once the line has stayed quiet long enough.
    outQueue_.clear();
    writeBuffer_.clear();
    inQueue_.clear();
    inHead_ = 0;
    readPaused_ = false;
    farEndLeft_ = false;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void PtyModuleHost::onReadable() {
    if (fd_ < 0)
        return;
    if (readingStopped()) {
        // The module has stopped reading: what the far end writes waits in the line.
        readNotifier_->setEnabled(false);
        return;
    }
    const size_t queued = inQueue_.size() - inHead_;
    size_t room = kReadChunk;
    if (pacer_.paced()) {
        // The receive buffer: what the line has delivered and the module not yet read.
        room = queued >= ModuleModel::kReceiveBufferSize ? 0
                                                         : ModuleModel::kReceiveBufferSize - queued;
        if (room == 0) {
            readNotifier_->setEnabled(false);
            readPaused_ = true;
            return;
        }
    }
    std::uint8_t buffer[kReadChunk];
    const size_t want = static_cast<size_t>(
        std::min<std::uint64_t>(faults_.readLimit(received_), std::min(room, sizeof buffer)));
    const ssize_t n = ::read(fd_, buffer, want);
    if (n > 0) {
        arrived(buffer, static_cast<size_t>(n), pacer_.paced());
        if (fd_ < 0)
            return; // an answer took the line away
        if (faults_.vanishes(received_)) {
            vanish();
            return;
        }
        if (readingStopped())
            readNotifier_->setEnabled(false);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        seenClient_ = true;
        return;
    }
    // 0 (end of file) or EIO: nobody holds the other end of the line.
    readNotifier_->setEnabled(false);
    farEndLeft_ = seenClient_;
    if (ownPty_)
        retryTimer_.start(); // a panel may open the pty (again) later
    if (farEndLeft_)
        farEndGone();
}

void PtyModuleHost::arrived(std::uint8_t* buffer, size_t n, bool paced) {
    seenClient_ = true;
    farEndLeft_ = false;
    ended_ = false;
    const std::uint64_t first = received_;
    received_ += static_cast<std::uint64_t>(n);
    size_t size = n;
    if (const auto at = faults_.droppedByte(first, size)) {
        std::memmove(buffer + *at, buffer + *at + 1, size - *at - 1);
        --size;
    }
    const size_t queued = inQueue_.size() - inHead_;
    const Bytes bytes = cross(buffer, size, true);
    if (!bytes.empty() && !paced) {
        feedModel(bytes.data(), bytes.size(), 0);
    } else if (!bytes.empty()) {
        if (queued == 0)
            pacer_.start(clock_.nsecsElapsed());
        inQueue_.insert(inQueue_.end(), bytes.begin(), bytes.end());
        if (!lineTimer_.isActive())
            scheduleLine();
    }
}

void PtyModuleHost::takeWaiting(std::size_t bound) {
    lineTimer_.stop();
    // A module being stopped draws at once what its receive buffer holds, and all that follows.
    drawTimer_.stop();
    if (drawPace_) {
        drawPace_->drain();
        drawPace_.reset();
        modelRead();
    }
    if (inQueue_.size() > inHead_) {
        const Bytes backlog(inQueue_.begin() + static_cast<long>(inHead_), inQueue_.end());
        inQueue_.clear();
        inHead_ = 0;
        feedModel(backlog.data(), backlog.size(), 0);
    }
    std::size_t taken = 0;
    std::uint8_t buffer[kReadChunk];
    while (fd_ >= 0 && taken < bound && !readingStopped()) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(
            faults_.readLimit(received_), std::min(bound - taken, sizeof buffer)));
        if (want == 0)
            break;
        const ssize_t n = ::read(fd_, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // nothing more waits, or nobody holds the other end
        taken += static_cast<size_t>(n);
        arrived(buffer, static_cast<size_t>(n), false);
        if (faults_.vanishes(received_)) {
            vanish();
            break;
        }
    }
}

void PtyModuleHost::retryRead() {
    if (fd_ < 0 || !readNotifier_ || readingStopped())
        return;
    readNotifier_->setEnabled(true);
}

void PtyModuleHost::farEndGone() {
    if (inQueue_.size() > inHead_ || drawBusy())
        return; // the paced bytes still on the line, and those in the receive buffer of a
                // drawing module, go first; pump() and drawOn() come back here
    if (ended_)
        return;
    ended_ = true;
    flushLog();
    if (screenTimer_.isActive()) {
        screenTimer_.stop();
        emit screenChanged();
    }
    emit inputEnded();
}

void PtyModuleHost::pump() {
    const size_t queued = inQueue_.size() - inHead_;
    if (queued == 0) {
        lineTimer_.stop();
        return;
    }
    const size_t n = pacer_.release(queued, clock_.nsecsElapsed());
    if (n > 0) {
        const size_t at = inHead_;
        inHead_ += n;
        feedModel(inQueue_.data() + at, n, inQueue_.size() - inHead_);
        if (inHead_ == inQueue_.size()) {
            inQueue_.clear();
            inHead_ = 0;
        } else if (inHead_ > 4096) {
            inQueue_.erase(inQueue_.begin(), inQueue_.begin() + static_cast<long>(inHead_));
            inHead_ = 0;
        }
        if (readPaused_ && readNotifier_) {
            readPaused_ = false;
            readNotifier_->setEnabled(!readingStopped());
        }
    }
    if (inQueue_.size() == inHead_) {
        lineTimer_.stop();
        if (farEndLeft_)
            farEndGone();
        return;
    }
    scheduleLine();
}

void PtyModuleHost::scheduleLine() {
    // Waking on a fixed 2 ms tick instead left the last bytes of every page waiting up to a tick
    // longer than the line takes.
    lineTimer_.start(pacer_.wakeMs(inQueue_.size() - inHead_));
}

void PtyModuleHost::feedModel(const std::uint8_t* data, size_t size, size_t backlogAfter) {
    if (drawPace_) {
        drawPace_->arrive(data, size, clock_.nsecsElapsed());
        scheduleDraw();
    } else {
        model_.setReceiveBacklog(static_cast<int>(backlogAfter));
        model_.feed(data, size);
    }
    modelRead();
}

void PtyModuleHost::drawOn() {
    if (!drawPace_)
        return;
    drawPace_->advance(clock_.nsecsElapsed());
    modelRead();
    scheduleDraw();
    if (!drawBusy() && inQueue_.size() == inHead_ && farEndLeft_)
        farEndGone();
}

void PtyModuleHost::scheduleDraw() {
    const auto ready = drawPace_ ? drawPace_->nextReadyNs() : std::nullopt;
    if (!ready) {
        drawTimer_.stop();
        return;
    }
    const std::int64_t waitNs = std::max<std::int64_t>(*ready - clock_.nsecsElapsed(), 0);
    drawTimer_.start(static_cast<int>((waitNs + 999'999) / 1'000'000));
}

void PtyModuleHost::modelRead() {
    downloadActivity();
    if (model_.hasReplies())
        scheduleReplies();
    if (model_.revision() != seenRevision_) {
        seenRevision_ = model_.revision();
        if (!screenTimer_.isActive())
            screenTimer_.start();
    }
    // The module follows ESC "RS": its line, and a paced line's pace, switch to the new rate.
    if (const auto rate = model_.baudRate(); rate && rate != seenRate_ && !options_.keepRate) {
        seenRate_ = rate;
        moduleBaud_ = *rate;
        if (pacer_.paced())
            pacer_.setBaud(*rate);
    }
}

void PtyModuleHost::scheduleReplies() {
    const qint64 now = clock_.elapsed();
    for (const ModuleReply& reply : model_.takeReplies()) {
        std::optional<PlannedAnswer> answer = faults_.answer(reply, noise_);
        if (!answer)
            continue;
        qint64 due = std::max(now + answer->delayMs, lastDueMs_);
        if (pacer_.paced())
            due += std::chrono::duration_cast<std::chrono::milliseconds>(
                       lineTime(answer->bytes.size(), {.baud = pacer_.baud()}))
                       .count();
        lastDueMs_ = due;
        if (outQueue_.size() >= kMaxPendingAnswers)
            continue; // the module's transmit queue is full: the answer is lost
        outQueue_.push_back({due, std::move(answer->bytes), answer->vanish});
        if (answer->duplicate) {
            outQueue_.push_back({due + kDuplicateGapMs, {ModuleModel::kReadyByte}, false});
            lastDueMs_ = due + 2 * kDuplicateGapMs;
        }
    }
    sendDue();
}

void PtyModuleHost::sendUnasked(const Bytes& bytes) {
    if (fd_ < 0 || bytes.empty())
        return;
    outQueue_.push_back({std::max(clock_.elapsed(), lastDueMs_), bytes, false});
    sendDue();
}

void PtyModuleHost::setOptions(const SimOptions& options) {
    const int oldBaud = options_.baud;
    if (options.drawTime != options_.drawTime) {
        drawTimer_.stop();
        if (drawPace_)
            drawPace_->drain(); // what the old module holds it draws; the new one starts empty
        drawPace_.reset();
        if (options.drawTime > 0)
            drawPace_.emplace(model_, DrawTime{options.drawTime});
    }
    options_ = options;
    faults_ = FaultPlan(options_);
    if (options_.baud != oldBaud) {
        pacer_.setBaud(options_.baud);
        if (options_.baud > 0)
            moduleBaud_ = options_.baud;
    }
    downloadTimer_.setInterval(options_.downloadTimeoutMs);
    downloadWatch_.setTimeout(options_.downloadTimeoutMs);
    // A line the module had stopped reading is read again.
    if (readNotifier_ && !readPaused_ && !readingStopped() && !retryTimer_.isActive())
        readNotifier_->setEnabled(true);
}

void PtyModuleHost::vanish() {
    // The line is gone: the panel's port sees the pty disappear.
    closeLine();
    if (!ended_) {
        ended_ = true;
        flushLog();
        emit inputEnded();
    }
}

void PtyModuleHost::downloadActivity() {
    if (!model_.downloadInProgress()) {
        downloadTimer_.stop();
        return;
    }
    // Measured from the last byte received or sent; an answer still held back stops the bound.
    downloadWatch_.activity(clock_.elapsed());
    downloadWatch_.holding(!outQueue_.empty());
    downloadTimer_.start(int(downloadWatch_.remainingMs(clock_.elapsed())));
}

void PtyModuleHost::downloadQuiet() {
    if (!model_.downloadInProgress())
        return;
    downloadWatch_.holding(!outQueue_.empty());
    const std::int64_t left = downloadWatch_.remainingMs(clock_.elapsed());
    if (left > 0) {
        downloadTimer_.start(int(left));
        return;
    }
    model_.abortDownload();
}

void PtyModuleHost::sendDue() {
    bool sent = false;
    const qint64 now = clock_.elapsed();
    while (!outQueue_.empty() && outQueue_.front().dueMs <= now) {
        Outgoing out = std::move(outQueue_.front());
        outQueue_.pop_front();
        if (out.vanish) {
            vanish();
            return;
        }
        const Bytes bytes = cross(out.bytes.data(), out.bytes.size(), false);
        if (writeBuffer_.size() + bytes.size() <= kMaxUnsentBytes)
            writeBuffer_.insert(writeBuffer_.end(), bytes.begin(), bytes.end());
        sent = true;
    }
    writeOut();
    if (sent)
        downloadActivity();
    if (!outQueue_.empty())
        sendTimer_.start(static_cast<int>(std::max<qint64>(0, outQueue_.front().dueMs - now)));
}

void PtyModuleHost::writeOut() {
    if (fd_ < 0) {
        writeBuffer_.clear();
        return;
    }
    while (!writeBuffer_.empty()) {
        const ssize_t n = ::write(fd_, writeBuffer_.data(), writeBuffer_.size());
        if (n > 0) {
            writeBuffer_.erase(writeBuffer_.begin(), writeBuffer_.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            writeNotifier_->setEnabled(true);
            return;
        }
        writeBuffer_.clear(); // nobody is listening: the answer is lost, as on a cable
        break;
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
}

LineSettings PtyModuleHost::moduleLine() const {
    LineSettings line = options_.line;
    line.baud = moduleBaud_;
    return line;
}

std::optional<LineSettings> PtyModuleHost::farEndLine() const {
    // On a line given with --port the settings read are the host's own, not the far end's.
    if (options_.lenientLine || !ownPty_ || fd_ < 0)
        return std::nullopt;
    // A far end that has closed its side may have put its old settings back as it closed: the
    // settings its last bytes went at are not known, and they are let through.
    pollfd look{fd_, POLLIN, 0};
    if (::poll(&look, 1, 0) > 0 && (look.revents & POLLHUP))
        return std::nullopt;
    termios tio{};
    const int rate = terminalOutputRate(fd_);
    if (rate <= 0 || tcgetattr(fd_, &tio) != 0)
        return std::nullopt;
    return LineSettings{.baud = rate,
                        .stopBits = (tio.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One};
}

Bytes PtyModuleHost::cross(const std::uint8_t* data, size_t size, bool toModule) {
    const std::optional<LineSettings> farEnd = size > 0 ? farEndLine() : std::nullopt;
    if (!farEnd)
        return Bytes(data, data + size);
    const LineSettings module = moduleLine();
    const std::span<const std::uint8_t> sent(data, size);
    ReceivedBytes got =
        toModule ? receiveAtRate(sent, *farEnd, module) : receiveAtRate(sent, module, *farEnd);
    Garbling& garbling = toModule ? toModule_ : toFarEnd_;
    const std::pair<LineSettings, LineSettings> lines{module, *farEnd};
    if (garbling.lines && *garbling.lines != lines)
        tell(garbling);
    if (got.garbled > 0 || got.lost > 0) {
        garbling.lines = lines;
        garbling.garbled += got.garbled;
        garbling.lost += got.lost;
    }
    return std::move(got.bytes);
}

void PtyModuleHost::tell(Garbling& garbling) {
    if (garbling.lines)
        model_.note("line at " + describeLine(garbling.lines->first) + ", " + garbling.what + " " +
                    describeLine(garbling.lines->second) + ": " + std::to_string(garbling.garbled) +
                    " bytes garbled, " + std::to_string(garbling.lost) + " lost");
    garbling.lines.reset();
    garbling.garbled = 0;
    garbling.lost = 0;
}

void PtyModuleHost::flushLog() {
    if (drawPace_)
        drawPace_->flushLog();
    tell(toModule_);
    tell(toFarEnd_);
    model_.flushLog();
}

} // namespace velno::sim

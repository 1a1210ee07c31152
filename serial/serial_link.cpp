/*
 * Moves bytes between a serial port and its callers, keeping a state and a status sentence that
 * change together. Arriving bytes go from Qt's buffer into received_, are announced, and wait
 * there up to a fixed limit until readAll() takes them. Outgoing bytes are written and flushed in
 * one call, while lineFreeAt_ tracks when the line will have carried them. Port errors come back
 * through onError(), which either starts a retry timer for a full driver buffer or closes the port
 * and reports the failure. Writing and reading do nothing unless open() has succeeded.
 */
#include "serial/serial_link.h"

#include "images/file_name_order.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velno {

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
    status_ = tr("No port open");
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    connect(&port_, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    // Qt's own buffer holds one read of the driver at most; the bytes move to received_ at once.
    port_.setReadBufferSize(16 * 1024);
    // Bytes the driver could not take yet are handed over again shortly, without spinning.
    retryWrite_.setInterval(2);
    // Started by onError() when the driver's buffer was full; it stops itself once Qt's buffer is
    // empty or the port has closed.
    connect(&retryWrite_, &QTimer::timeout, this, [this] {
        if (!port_.isOpen() || port_.bytesToWrite() == 0) {
            retryWrite_.stop();
            return;
        }
        port_.flush();
    });
}

// Closes port_ directly rather than through close(), so no statusChanged goes out during
// destruction.
SerialLink::~SerialLink() {
    // Nothing is sent at exit; the port is simply released.
    port_.close();
}

QString SerialLink::defaultPortName() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    return QStringLiteral("/dev/ttyS0");
#endif
}

QString SerialLink::lineSettingsText() const {
    return QString::fromStdString(formatLineSettings(settings_));
}

// State and text are stored before the signal, so a slot that asks isOpen() or statusText()
// already gets the new values.
void SerialLink::setStatus(State state, const QString& text) {
    state_ = state;
    status_ = text;
    emit statusChanged(text);
}

// Must run before the port's error is cleared, since the default case reads errorString(). It
// takes the name from portName_, which open() sets first.
QString SerialLink::openErrorText(QSerialPort::SerialPortError error) const {
    const QString name = portName_;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return tr("%1 is not open: there is no such port").arg(name);
    case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
        // Qt reports "in use" (another program holds the port's lock file), "not allowed" and,
        // when the lock of a name is held, even "not there" as a permission error; the file
        // itself tells them apart.
        const QByteArray path = QFileInfo(name).absoluteFilePath().toLocal8Bit();
        if (::access(path.constData(), R_OK | W_OK) == 0)
            return tr("%1 is not open: it is busy, another program is using it").arg(name);
        // errno still belongs to the access() call above; any system call put between them could
        // overwrite it.
        if (errno == ENOENT || errno == ENOTDIR)
            return tr("%1 is not open: there is no such port").arg(name);
        return tr("%1 is not open: permission denied (join the dialout group: "
                  "sudo usermod -aG dialout $USER, then log in again)")
            .arg(name);
#else
        return tr("%1 is not open: it is busy or access was denied").arg(name);
#endif
    }
    case QSerialPort::OpenError:
        return tr("%1 is not open: it is already open").arg(name);
    default:
        return tr("%1 is not open: %2").arg(name, port_.errorString());
    }
}

// Refuses codes below 0x20, 0x7F, and 0x80 to 0x9F. A tab (0x09) is refused, while a space (0x20)
// or an accented letter such as 0xE9 passes. An empty name passes too and is left for the port's
// own open to judge.
QString SerialLink::portNameRefusal(const QString& portName) {
    const bool control = std::any_of(portName.begin(), portName.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F ||
               (c.unicode() >= 0x80 && c.unicode() < 0xA0);
    });
    if (!control)
        return {};
    return tr("%1 is not open: a port's name holds no control characters")
        .arg(QString::fromStdString(escapedFileName(portName.toStdString())));
}

// An open port is closed first, so a failed open leaves no port open, even when only the settings
// text was bad. settings_ changes only on success; portName_ and access_ change either way.
bool SerialLink::open(const QString& portName, const QString& settings, PortAccess access) {
    close();
    portName_ = portName;
    access_ = access;
    const auto parsed = parseLineSettings(settings.toStdString());
    if (!parsed) {
        setStatus(
            State::OpenFailed,
            tr("%1 is not open: the line settings \"%2\" are not valid").arg(portName, settings));
        return false;
    }
    if (const QString why = portNameRefusal(portName); !why.isEmpty()) {
        setStatus(State::OpenFailed, why);
        return false;
    }
    port_.setPortName(portName);
    if (!port_.open(access == PortAccess::ListenOnly ? QIODevice::ReadOnly
                                                     : QIODevice::ReadWrite)) {
        // The text is made before clearError(), which would wipe the error it describes.
        const QString text = openErrorText(port_.error());
        port_.clearError();
        setStatus(State::OpenFailed, text);
        return false;
    }
    if (!applySettings(*parsed)) {
        const QString text =
            tr("%1 is not open: it refused the line settings %2").arg(portName, settings);
        port_.close();
        setStatus(State::OpenFailed, text);
        return false;
    }
    // Compared before settings_ is overwritten; the signal waits until the state is Open, so its
    // listeners find a usable port.
    const bool changed = settings_ != *parsed;
    settings_ = *parsed;
    // Input can wait in Qt and the driver as well as in received_; both are emptied, so no byte
    // from before this open is taken for an answer.
    port_.clear(QSerialPort::Input);
    received_.clear();
    dropped_ = 0;
    lowLatency_ = requestLowLatency();
    setStatus(State::Open, openText());
    if (changed)
        emit lineSettingsChanged(lineSettingsText());
    return true;
}

QString SerialLink::openText() const {
    return access_ == PortAccess::ListenOnly
               ? tr("%1 listening only at %2").arg(portName_, lineSettingsText())
               : tr("%1 open at %2").arg(portName_, lineSettingsText());
}

// Tells a full output buffer from a vanished device, as both can reach onError() as the same
// error. Where poll() is not used, such an error counts as a gone device.
bool SerialLink::deviceGone() {
#ifdef Q_OS_UNIX
    // The zero timeout keeps this from blocking. Hang-up, error and invalid-handle flags are
    // reported by poll() without being asked for.
    pollfd fd{static_cast<int>(port_.handle()), POLLOUT, 0};
    if (::poll(&fd, 1, 0) < 0)
        return true;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return true;
#endif
}

bool SerialLink::requestLowLatency() {
#ifdef Q_OS_LINUX
    // USB adapters hold received bytes for up to 16 ms unless the driver is asked not to; a
    // driver that refuses simply keeps its default.
    serial_struct serial{};
    const int fd = static_cast<int>(port_.handle());
    // The driver's current values are read first, so that setting the one flag writes the others
    // back unchanged.
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    return false;
#endif
}

void SerialLink::close() {
    if (port_.isOpen())
        port_.close();
    // Only an open port becomes NotOpened; after a failure, the state and the text that explains
    // it stay.
    if (state_ == State::Open)
        setStatus(State::NotOpened, tr("%1 is closed").arg(portName_));
}

// The enum values index these tables, so their order must match the enums. The setters stop at the
// first refusal, which can leave earlier ones applied; the caller has to restore or close.
bool SerialLink::applySettings(const LineSettings& settings) {
    static constexpr QSerialPort::Parity kParity[] = {
        QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits kStop[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    const bool ok = port_.setBaudRate(settings.baud) &&
                    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
                    port_.setParity(kParity[static_cast<int>(settings.parity)]) &&
                    port_.setStopBits(kStop[static_cast<int>(settings.stopBits)]);
    if (!ok)
        port_.clearError();
    return ok;
}

bool SerialLink::setLineSettings(const QString& settings) {
    const auto parsed = parseLineSettings(settings.toStdString());
    if (!parsed || !isOpen())
        return false;
    if (!applySettings(*parsed)) {
        // Some of the new settings may have taken hold before the refusal, so the previous ones
        // are put back to match settings_.
        applySettings(settings_);
        return false;
    }
    const bool changed = settings_ != *parsed;
    settings_ = *parsed;
    setStatus(State::Open, openText());
    if (changed)
        emit lineSettingsChanged(lineSettingsText());
    return true;
}

bool SerialLink::write(const Bytes& bytes) {
    if (!isOpen()) {
        emit problem(tr("Nothing sent: the port is not open (%1)").arg(status_));
        return false;
    }
    if (access_ == PortAccess::ListenOnly) {
        emit problem(tr("Nothing sent: %1 is open for listening only").arg(portName_));
        return false;
    }
    const qint64 written =
        port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        const QString reason = port_.errorString();
        port_.clearError();
        emit problem(written < 0 ? tr("%1: a write failed, nothing of %2 bytes was sent (%3)")
                                       .arg(portName_)
                                       .arg(bytes.size())
                                       .arg(reason)
                                 : tr("%1: a write was cut short, %2 of %3 bytes were sent")
                                       .arg(portName_)
                                       .arg(written)
                                       .arg(bytes.size()));
        return false;
    }
    // Hand the bytes to the operating system now rather than at the next turn of the event loop.
    port_.flush();
    // Writes queue behind each other. If the line is busy for 5 ms more and these bytes need 3 ms,
    // it is free in 8 ms; if it is already idle, in 3 ms.
    lineFreeAt_ = std::max(std::chrono::steady_clock::now(), lineFreeAt_) +
                  lineTime(static_cast<qint64>(bytes.size()));
    emit bytesSent(bytes);
    // An error during the flush, or a slot of bytesSent, may have closed the port by now.
    return isOpen();
}

void SerialLink::discardPendingOutput() {
    if (isOpen())
        port_.clear(QSerialPort::Output);
}

void SerialLink::discardPendingInput() {
    if (!isOpen())
        return;
    // What Qt has read already is announced before it goes.
    takeArrived();
    received_.clear();
    port_.clear(QSerialPort::Input);
}

qint64 SerialLink::bytesWaiting() const {
    return isOpen() ? static_cast<qint64>(received_.size()) : 0;
}

Bytes SerialLink::readAll() {
    if (!isOpen())
        return {};
    // Picks up bytes Qt holds that have not been moved yet, so bytesReceived may be emitted inside
    // this call.
    takeArrived();
    return std::exchange(received_, Bytes{});
}

void SerialLink::takeArrived() {
    // Every byte is read from the port once, announced once, and kept while there is room.
    const qint64 available = port_.bytesAvailable();
    if (available <= 0)
        return;
    const QByteArray data = port_.read(available);
    // With 65530 bytes waiting and 10 arriving, room is 6: six are kept and announced, four are
    // counted as dropped.
    const qint64 room = std::max<qint64>(0, kReceiveLimit - qint64(received_.size()));
    const qint64 kept = std::min<qint64>(room, data.size());
    if (kept > 0) {
        const Bytes fresh(data.begin(), data.begin() + kept);
        received_.insert(received_.end(), fresh.begin(), fresh.end());
        emit bytesReceived(fresh);
    }
    if (kept < data.size()) {
        dropped_ += quint64(data.size() - kept);
        emit bytesDropped(quint64(data.size() - kept));
    }
}

void SerialLink::onReadyRead() {
    // Moved first, so slots of readyRead find the bytes in bytesWaiting().
    takeArrived();
    emit readyRead();
}

qint64 SerialLink::pendingOutput() const {
    if (!isOpen())
        return 0;
    qint64 pending = port_.bytesToWrite();
#ifdef Q_OS_UNIX
    int queued = 0;
    // Bytes flushed out of Qt may still sit in the kernel's queue, so both are added; if the query
    // fails, Qt's count stands alone.
    if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        pending += queued;
#endif
    return pending;
}

std::chrono::nanoseconds SerialLink::lineBusyFor() const {
    // Once the line is free the difference turns negative, hence the floor of zero.
    return std::max(std::chrono::nanoseconds::zero(),
                    std::chrono::nanoseconds(lineFreeAt_ - std::chrono::steady_clock::now()));
}

std::chrono::microseconds SerialLink::lineTime(qint64 bytes) const {
    // A negative count is raised to 0 before the unsigned conversion, where -1 would become an
    // enormous length.
    return std::chrono::duration_cast<std::chrono::microseconds>(
        velno::lineTime(std::uint64_t(std::max<qint64>(bytes, 0)), settings_));
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError: {
        // An error raised while opening is left to open(), which reports it itself.
        if (!port_.isOpen())
            return;
        if (!deviceGone()) {
            // The driver's output buffer is full ("resource temporarily unavailable", which Qt
            // reports as a resource or write error): the bytes stay in the port's own buffer
            // and go out once the line has room. A device that is really gone shows a hang-up.
            port_.clearError();
            if (!retryWrite_.isActive())
                retryWrite_.start();
            return;
        }
        // Close at once: a vanished device keeps reporting read errors in a tight loop otherwise.
        port_.clearError();
        // port_.close() is used, not close(), so the state goes straight to Failed without passing
        // through NotOpened. It is set before portFailed, whose slots then see a closed link.
        port_.close();
        const QString text =
            tr("%1 disconnected: the device is gone, and the port was closed").arg(portName_);
        setStatus(State::Failed, text);
        emit portFailed(text);
        break;
    }
    default:
        break;
    }
}

} // namespace velno

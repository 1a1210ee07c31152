#pragma once

#include "protocol/bytes.h"
#include "protocol/line_settings.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <chrono>

namespace velno {

// How a port is opened: to drive the module, or to listen to a line someone else drives. A port
// opened to listen is opened for reading only (O_RDONLY), so the system itself refuses any write
// to it, and write() refuses before it comes to that.
enum class PortAccess { ReadWrite, ListenOnly };

// The panel's one connection to the module. It moves bytes and adds nothing of its own; it
// never writes to a port that is not open, and a port that fails while in use is closed at once
// and reported once.
class SerialLink : public QObject {
    Q_OBJECT

public:
    enum class State {
        NotOpened, // never opened, or closed by the program
        Open,
        OpenFailed, // the open at start-up (or a later reopen) failed
        Failed,     // the port failed while open and has been closed
    };

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // The platform's first serial port: "COM1" on Windows, /dev/ttyS0 elsewhere.
    static QString defaultPortName();
    // Why `portName` is no name of a port: it holds a control character or NUL, which no
    // device name has and which would end up in the port's lock file. Empty for a name to try.
    static QString portNameRefusal(const QString& portName);

    // Opens the port, sets the line settings, and discards whatever was waiting in the input.
    // On failure the status text says why in plain words.
    bool open(const QString& portName, const QString& settings = QStringLiteral("19200,N,8,1"),
              PortAccess access = PortAccess::ReadWrite);
    void close();

    bool isOpen() const { return state_ == State::Open; }
    // Whether the open port only listens (nothing can be written to it).
    bool listensOnly() const { return isOpen() && access_ == PortAccess::ListenOnly; }
    State state() const { return state_; }
    QString portName() const { return portName_; }
    QString lineSettingsText() const;
    const LineSettings& lineSettings() const { return settings_; }
    // Whether the driver agreed to pass received bytes on at once (USB adapters on Linux).
    bool lowLatency() const { return lowLatency_; }
    // "COM1 open at 19200,N,8,1", or why the port is not open.
    QString statusText() const { return status_; }

    // Changes the line settings of the open port (it is not closed and reopened). Returns false,
    // with the settings unchanged, when the text is malformed or the port refuses them. Told to
    // lineSettingsChanged() when they changed.
    bool setLineSettings(const QString& settings);

    // Hands the bytes to the operating system in one write. False when the port is not open
    // (nothing is sent) or the write was refused or short; either is told to problem() once.
    bool write(const Bytes& bytes);
    void discardPendingOutput();
    // Drops every received byte not yet read (the monitor has been told of them all the same).
    void discardPendingInput();
    // Received bytes not yet read, at most kReceiveLimit.
    qint64 bytesWaiting() const;
    Bytes readAll();
    // Bytes handed over but not yet on the line: the program's buffer and the driver's queue.
    qint64 pendingOutput() const;
    // How long the line takes for `bytes` bytes at the current settings.
    std::chrono::microseconds lineTime(qint64 bytes) const;
    // How long the bytes written so far still take on the line, at least: each write's line
    // time from when it was handed over or the one before it was through. A port closed, or
    // its settings changed, before then would cut the last of them off.
    std::chrono::nanoseconds lineBusyFor() const;

    // At most this many received bytes wait unread; what arrives beyond them is dropped and
    // counted, so a module that floods the line costs bounded memory.
    static constexpr qint64 kReceiveLimit = 64 * 1024;
    // Received bytes dropped since the port was opened because nobody read them.
    quint64 droppedBytes() const { return dropped_; }

signals:
    void statusChanged(const QString& text);
    // The line settings in force changed, whoever changed them (an open, a reopen, a baud
    // change); `settings` is their text, e.g. "115200,N,8,1". Views of the line follow this
    // and keep no copy of their own.
    void lineSettingsChanged(const QString& settings);
    void readyRead();
    // Refused writes and port failures: one human sentence for the status line.
    void problem(const QString& text);
    void portFailed(const QString& text);
    void bytesSent(const velno::Bytes& bytes);
    // Bytes as they arrive, announced once each, before readyRead.
    void bytesReceived(const velno::Bytes& bytes);
    // `count` more received bytes were dropped because nobody read them.
    void bytesDropped(quint64 count);

private:
    void setStatus(State state, const QString& text);
    QString openText() const;
    void onError(QSerialPort::SerialPortError error);
    void onReadyRead();
    void takeArrived();
    bool requestLowLatency();
    bool deviceGone();
    bool applySettings(const LineSettings& settings);
    QString openErrorText(QSerialPort::SerialPortError error) const;

    QSerialPort port_;
    QTimer retryWrite_;
    QString portName_;
    LineSettings settings_;
    PortAccess access_ = PortAccess::ReadWrite;
    State state_ = State::NotOpened;
    QString status_;
    Bytes received_; // arrived, announced, not yet read
    quint64 dropped_ = 0;
    bool lowLatency_ = false;
    std::chrono::steady_clock::time_point lineFreeAt_{};
};

} // namespace velno

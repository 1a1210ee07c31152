#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace velno {

class LineOwner;
class SerialLink;

// The traffic monitor's "Send bytes" line: an entry for raw bytes with the recent entries in its
// list, its Send button, and below them the line that tells why nothing was sent. The bytes go
// through the line owner like every other send.
class SendBytesLine : public QWidget {
    Q_OBJECT

public:
    explicit SendBytesLine(SerialLink& link, QWidget* parent = nullptr);

    // The line owner that Send hands its bytes to; without one the line only tells why nothing
    // was sent.
    void setLineOwner(LineOwner* owner);
    // Reads `entry` (hex or text, see script/byte_entry.h) and sends its bytes. Nothing is sent
    // when the entry is malformed (the line says at which column), while a job runs or when the
    // port refuses; false then, with the reason in sendProblem() and in message().
    bool sendBytes(const QString& entry);
    QString sendProblem() const;
    // The entries sent, the latest first.
    QStringList history() const;
    void setHistory(const QStringList& entries);
    // True while the field holds an entry that was refused, marked until it is changed.
    bool entryRefused() const;
    // True while the link writes the operator's bytes: the writes seen then are raw ones.
    bool sending() const { return sending_; }

signals:
    // What was sent or refused, for the status line.
    void message(const QString& text);

private:
    void tellSendProblem(const QString& text);
    void markRefused(const QString& why);
    static constexpr int kHistoryLength = 20;

    QComboBox* entry_;
    QPushButton* button_;
    QLabel* problem_;
    QAction* refusedMark_;
    LineOwner* owner_ = nullptr;
    SerialLink& link_;
    bool sending_ = false;
};

} // namespace velno

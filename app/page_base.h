#pragma once

#include "app/send_lock.h"
#include "protocol/bytes.h"
#include "protocol/command_index.h"

#include <QFrame>

#include <initializer_list>
#include <optional>
#include <span>

class QAbstractButton;
class QLineEdit;

namespace velno {

class LineOwner;
class SerialLink;

// What every page of the panel shares: reading its fields into a packet by the panel-wide rule
// and handing packets to the line owner. A page never touches the port itself. While the line
// owner runs a job, the page's sending controls (buttons, check boxes, options, sliders) are
// disabled, and given back as they were when the line is idle again.
class PageBase : public QFrame {
    Q_OBJECT

public:
    PageBase(LineOwner& line, QWidget* parent = nullptr);

    // Converts every field of the command in order. When one is empty, not a number or outside
    // its kind's range, nothing is built: that field is marked, the status line names it and its
    // valid range, and its text stays as typed. `trailing` holds the values of the command's last
    // arguments that come from controls which cannot hold a bad value (check boxes).
    std::optional<Bytes> packetFromFields(CommandId id, std::initializer_list<QLineEdit*> fields,
                                          std::initializer_list<int> trailing = {});
    std::optional<Bytes> packetFromFields(CommandId id, std::span<QLineEdit* const> fields,
                                          std::span<const int> trailing = {});

    // Hands the packet to the line owner in one write. False when nothing could be sent (a job
    // runs, the port is not open); the reason is on the status line. Sent, the status line says
    // so ("LINE sent"), in place of whatever refusal it showed.
    bool send(const Bytes& bytes);
    // packetFromFields, then send: one click, one packet or nothing.
    bool sendFromFields(CommandId id, std::initializer_list<QLineEdit*> fields,
                        std::initializer_list<int> trailing = {});
    bool sendFromFields(CommandId id, std::span<QLineEdit* const> fields);

    // Marks a refused field, or clears its mark. A marked field clears its mark as soon as the
    // operator edits its text.
    static void markField(QLineEdit* field, bool bad);

    // The caption of the command whose bytes these are ("LINE", "Back Space"), or their count.
    static QString sentName(const Bytes& bytes);

    // Widens the command's fields where one would not show the widest value its argument takes
    // (a leading minus included).
    static void fitFields(CommandId id, std::span<QLineEdit* const> fields);
    static void fitFields(CommandId id, std::initializer_list<QLineEdit*> fields);

    // fitFields, and `button` becomes the command's: it gets the command's tooltip, Enter on it
    // presses it, and so does Enter in any of the fields (bindCommandButton).
    static void bindCommand(QAbstractButton* button, CommandId id,
                            std::span<QLineEdit* const> fields);
    static void bindCommand(QAbstractButton* button, CommandId id,
                            std::initializer_list<QLineEdit*> fields = {});

signals:
    void statusMessage(const QString& text);

protected:
    LineOwner& line() { return line_; }
    SerialLink& link() const;
    // A control of the page that stays usable while a job runs (Exit, a job's own Stop).
    void keepEnabledWhileBusy(QWidget* widget) { keepEnabled_.append(widget); }
    // Locks the sending controls as a running job does, for the page's own work before a job
    // (the download's build); they come back once neither holds them.
    void holdSending(bool hold);

private:
    void lineBusy(bool busy);
    void updateLock();

    LineOwner& line_;
    SendLock lock_;
    QList<QWidget*> keepEnabled_;
    bool lineBusy_ = false;
    bool held_ = false;
};

} // namespace velno

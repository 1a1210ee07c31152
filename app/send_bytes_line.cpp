/*
 * Turns what the operator types into raw bytes and hands them to the line owner. The Send button,
 * Enter and outside callers all go through sendBytes(), which parses the entry, sends it and then
 * either records it in the list or shows why nothing was sent. A malformed entry also marks the
 * field, since only the operator can mend it; a busy or closed line is told below the field
 * without a mark. The combo box's list is itself the history, the latest entry first.
 */
#include "app/send_bytes_line.h"

#include "app/traffic_monitor_dock.h"
#include "script/byte_entry.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <string_view>

namespace velno {

// The texts are the traffic monitor's, translated with it.
SendBytesLine::SendBytesLine(SerialLink& link, QWidget* parent) : QWidget(parent), link_(link) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Raw bytes: hex or text with escapes, the recent entries in the list.
    auto* sendRow = new QHBoxLayout;
    auto* sendLabel = new QLabel(TrafficMonitorDock::tr("Send bytes"), this);
    entry_ = new QComboBox(this);
    entry_->setObjectName(QStringLiteral("sendBytesEntry"));
    entry_->setEditable(true);
    // Otherwise Enter would make the combo box add the text by itself, even a refused one.
    // sendBytes() alone adds entries.
    entry_->setInsertPolicy(QComboBox::NoInsert);
    // The history is offered in the drop-down only: a completion inline would send an entry
    // other than the one typed (typing "1B 43 4" and Enter would send "1B 43 4C 00").
    entry_->setCompleter(nullptr);
    // Inserting at the top of a full list pushes out the last item: with 20 entries, a new one
    // drops the oldest.
    entry_->setMaxCount(kHistoryLength);
    entry_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    entry_->setMinimumContentsLength(12);
    // The width asked for follows the 12 characters above, not the longest entry, so a long one in
    // the list does not force the dock wider.
    entry_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    entry_->lineEdit()->setPlaceholderText(TrafficMonitorDock::tr("1B 43 4C 00  or  \"AT\\r\\n\""));
    entry_->setToolTip(TrafficMonitorDock::tr(
        "Hex bytes (1B 43 4C 00), or text in double quotes with \\xHH, \\r, \\n and \\t for "
        "bytes and control characters. Sent as typed, through the same line as every "
        "command."));
    sendLabel->setBuddy(entry_);
    // The mark of a refused entry, kept until the entry is changed.
    refusedMark_ = entry_->lineEdit()->addAction(
        style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    refusedMark_->setObjectName(QStringLiteral("sendBytesRefused"));
    refusedMark_->setVisible(false);
    // textEdited comes from the operator's typing only, not from setEditText(), so sendBytes() can
    // put a refused entry into the field without clearing its mark.
    connect(entry_->lineEdit(), &QLineEdit::textEdited, this, [this] { markRefused(QString()); });
    button_ = new QPushButton(TrafficMonitorDock::tr("Send"), this);
    button_->setObjectName(QStringLiteral("sendBytesButton"));
    // In a dialog an auto-default button is clicked by Enter too, which would send the entry a
    // second time besides returnPressed.
    button_->setAutoDefault(false);
    const auto sendTyped = [this] { sendBytes(entry_->currentText()); };
    connect(button_, &QPushButton::clicked, this, sendTyped);
    connect(entry_->lineEdit(), &QLineEdit::returnPressed, this, sendTyped);
    sendRow->addWidget(sendLabel);
    sendRow->addWidget(entry_, 1);
    sendRow->addWidget(button_);
    layout->addLayout(sendRow);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("sendBytesProblem"));
    problem_->setWordWrap(true);
    problem_->hide();
    layout->addWidget(problem_);
}

// Accepts null, which leaves Send enabled so that pressing it tells why nothing goes out. The
// pointer is not owned: replace it here before the owner is destroyed.
void SendBytesLine::setLineOwner(LineOwner* owner) {
    // Without this the former owner's busyChanged would go on switching the button.
    if (owner_)
        owner_->disconnect(this);
    owner_ = owner;
    button_->setEnabled(!owner_ || !owner_->busy());
    // As the pages' buttons do: no sending while a job has the line.
    if (owner_)
        connect(owner_, &LineOwner::busyChanged, this,
                [this](bool busy) { button_->setEnabled(!busy); });
}

void SendBytesLine::markRefused(const QString& why) {
    // One text drives mark, tooltip and accessible description together; an empty one clears all
    // three.
    refusedMark_->setVisible(!why.isEmpty());
    refusedMark_->setToolTip(why);
    entry_->lineEdit()->setAccessibleDescription(why);
}

bool SendBytesLine::entryRefused() const {
    return refusedMark_->isVisible();
}

void SendBytesLine::tellSendProblem(const QString& text) {
    problem_->setText(text);
    // An empty text hides the label and emits nothing, so clearing an old problem leaves the
    // status line alone.
    problem_->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        emit message(text);
}

QString SendBytesLine::sendProblem() const {
    return problem_->text();
}

bool SendBytesLine::sendBytes(const QString& entry) {
    const QByteArray utf8 = entry.toUtf8();
    // The parser gets a view into utf8, which therefore has to be a named variable that outlives
    // the call.
    const ByteEntry parsed =
        parseByteEntry(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!parsed.ok()) {
        const QString why = TrafficMonitorDock::tr("Nothing sent: column %1: %2")
                                .arg(parsed.error->column)
                                .arg(QString::fromStdString(parsed.error->message));
        tellSendProblem(why);
        // The entry stays as typed, to be mended where the column points.
        if (entry_->currentText() != entry)
            entry_->setEditText(entry);
        markRefused(why);
        entry_->lineEdit()->setFocus();
        // Columns count from 1 and cursor positions from 0: an error at column 4 puts the cursor
        // at 3, just before the faulty character.
        entry_->lineEdit()->setCursorPosition(parsed.error->column - 1);
        return false;
    }
    if (!owner_) {
        tellSendProblem(TrafficMonitorDock::tr("Nothing sent: the panel has no line to send on"));
        return false;
    }
    // Read before the attempt, so that the reason given matches the state the send met. Enter
    // reaches this point even while the button is disabled, so a busy line has to be handled here
    // too.
    const bool busy = owner_->busy();
    // Raised only around the call, so that whoever watches the link's writes during it can tell
    // these bytes from a command's.
    sending_ = true;
    const bool sent = owner_->send(parsed.bytes);
    sending_ = false;
    if (!sent) {
        tellSendProblem(busy ? TrafficMonitorDock::tr("Nothing sent, %1").arg(owner_->busyText())
                             : TrafficMonitorDock::tr("Nothing sent: %1").arg(link_.statusText()));
        return false;
    }
    tellSendProblem(QString());
    markRefused(QString());
    emit message(
        TrafficMonitorDock::tr("Sent %n byte(s)", nullptr, static_cast<int>(parsed.bytes.size())));
    // The latest entry first, once.
    const QString typed = entry;
    // Example: with A, B, C in the list, sending C again gives C, A, B. Removing it first also
    // keeps a full list from losing its oldest entry. Case counts, because "at" and "AT" in quotes
    // are different bytes.
    const int already = entry_->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (already >= 0)
        entry_->removeItem(already);
    entry_->insertItem(0, typed);
    // Removing an item can change the field's text; selecting the first item shows the entry just
    // sent.
    entry_->setCurrentIndex(0);
    return true;
}

QStringList SendBytesLine::history() const {
    QStringList entries;
    for (int i = 0; i < entry_->count(); ++i)
        entries << entry_->itemText(i);
    return entries;
}

void SendBytesLine::setHistory(const QStringList& entries) {
    entry_->clear();
    // The cut comes before the empty ones are skipped: 25 entries with one empty among the first
    // 20 leave 19.
    for (const QString& entry : entries.mid(0, kHistoryLength))
        if (!entry.isEmpty())
            entry_->addItem(entry);
    // Adding the first item to an empty combo box selects it and fills the field, so the field is
    // emptied afterwards.
    entry_->setEditText(QString());
}

} // namespace velno

/*
 * Turns the text of a page's fields into a command packet and hands it to the line owner, and
 * locks the page's controls while sending must wait. sendFromFields() runs the whole path: the
 * texts are encoded, a refused argument is marked and reported and stops there, and a finished
 * packet goes on to send(). The lock follows two independent flags, one set by the line owner's
 * busy signal and one by the page itself, which meet in updateLock(). The static helpers prepare
 * fields and buttons for the command they belong to.
 */
#include "app/page_base.h"

#include "app/command_help.h"
#include "app/page_controls.h"
#include "protocol/command_encoder.h"
#include "protocol/field_value.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QLineEdit>

#include <string>
#include <vector>

namespace velno {

namespace {
const char* const kBadFieldProperty = "badField";

// The wider of the range's two ends as the field shows them.
QString widestText(ArgKind kind, const QFontMetrics& metrics) {
    // Compared by drawn width, not by number of characters or by value: for a range of -100 to 99
    // the low end is the wider one.
    const ValueRange range = validRange(kind);
    const QString low = QString::number(range.min);
    const QString high = QString::number(range.max);
    return metrics.horizontalAdvance(low) > metrics.horizontalAdvance(high) ? low : high;
}

} // namespace

PageBase::PageBase(LineOwner& line, QWidget* parent) : QFrame(parent), line_(line) {
    connect(&line_, &LineOwner::busyChanged, this, &PageBase::lineBusy);
}

SerialLink& PageBase::link() const {
    return line_.link();
}

void PageBase::lineBusy(bool busy) {
    lineBusy_ = busy;
    updateLock();
}

void PageBase::holdSending(bool hold) {
    held_ = hold;
    updateLock();
}

// Acts only when the combined state changes. If a page holds sending and a job then starts, the
// lock stays engaged throughout; when the job ends it is still held, and only holdSending(false)
// releases it.
void PageBase::updateLock() {
    const bool locked = lineBusy_ || held_;
    if (locked == lock_.engaged())
        return;
    if (locked)
        lock_.engage(this, keepEnabled_);
    else
        lock_.release();
}

void PageBase::markField(QLineEdit* field, bool bad) {
    // Marking a field that is already marked stops here, so repeated refusals don't pile up
    // connections.
    if (field->property(kBadFieldProperty).toBool() == bad)
        return;
    field->setProperty(kBadFieldProperty, bad);
    field->setStyleSheet(bad ? QStringLiteral("QLineEdit { background: #ffd6d6; }") : QString());
    // textEdited fires for typing but not for setText(). If code clears the mark first, the
    // connection stays until the next edit, where the check above turns it into a no-op.
    if (bad)
        QObject::connect(
            field, &QLineEdit::textEdited, field, [field] { markField(field, false); },
            Qt::SingleShotConnection);
}

void PageBase::fitFields(CommandId id, std::span<QLineEdit* const> fields) {
    const CommandEntry& entry = velno::command(id);
    const auto arguments = entry.arguments();
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    // Stops at the shorter of the two lists, so a command may be given fewer fields than it has
    // arguments. A field shared by two commands ends up wide enough for both, since
    // fitNumberField() never narrows it.
    for (size_t i = 0; i < fields.size() && i < arguments.size(); ++i) {
        QLineEdit* field = fields[i];
        fitNumberField(field, widestText(arguments[i].kind, field->fontMetrics()));
        // A field has no caption of its own: assistive tools name it by its command and
        // argument, the first command's where two share it.
        if (field->accessibleName().isEmpty())
            field->setAccessibleName(text(entry.caption) + QLatin1Char(' ') +
                                     text(arguments[i].name));
    }
}

void PageBase::fitFields(CommandId id, std::initializer_list<QLineEdit*> fields) {
    fitFields(id, std::span<QLineEdit* const>(fields.begin(), fields.size()));
}

void PageBase::bindCommand(QAbstractButton* button, CommandId id,
                           std::span<QLineEdit* const> fields) {
    fitFields(id, fields);
    bindCommandButton(button, id, fields);
}

void PageBase::bindCommand(QAbstractButton* button, CommandId id,
                           std::initializer_list<QLineEdit*> fields) {
    bindCommand(button, id, std::span<QLineEdit* const>(fields.begin(), fields.size()));
}

std::optional<Bytes> PageBase::packetFromFields(CommandId id,
                                                std::initializer_list<QLineEdit*> fields,
                                                std::initializer_list<int> trailing) {
    return packetFromFields(id, std::span<QLineEdit* const>(fields.begin(), fields.size()),
                            std::span<const int>(trailing.begin(), trailing.size()));
}

// The order of the values is the order of the command's arguments: first the fields, then the
// trailing values. All are passed as text, so both kinds go through the same checks in
// encodeFields().
std::optional<Bytes> PageBase::packetFromFields(CommandId id, std::span<QLineEdit* const> fields,
                                                std::span<const int> trailing) {
    std::vector<std::string> texts;
    texts.reserve(fields.size() + trailing.size());
    for (QLineEdit* field : fields)
        texts.push_back(field->text().toStdString());
    for (int value : trailing)
        texts.push_back(std::to_string(value));
    // Views are taken only once texts is complete, and texts must outlive them: they point into
    // its strings.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const EncodeResult result = encodeFields(id, views);
    const std::vector<QLineEdit*> list(fields.begin(), fields.end());
    if (!result.ok()) {
        const auto index = static_cast<size_t>(result.badArgument);
        const Argument& arg = command(id).arguments()[index];
        // badArgument counts across fields and trailing values. With four fields and one trailing
        // value, index 4 has no field to mark, so only the status message tells of it.
        if (index < list.size()) {
            markField(list[index], true);
            list[index]->setFocus();
        }
        emit statusMessage(
            tr("%1: %2").arg(QString::fromUtf8(arg.name.data(), static_cast<int>(arg.name.size())),
                             QString::fromStdString(rangeHint(arg.kind))));
        return std::nullopt;
    }
    // A successful build also clears marks left by earlier refusals.
    for (QLineEdit* field : list)
        markField(field, false);
    return result.packet;
}

QString PageBase::sentName(const Bytes& bytes) {
    const auto caption = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    // Only the first three bytes are looked at, so a packet is named by the command it begins
    // with, whatever follows. The size check keeps the two code bytes readable.
    if (bytes.size() >= 3 && bytes[0] == kEsc)
        if (const CommandEntry* entry = findCommandByCode(char(bytes[1]), char(bytes[2])))
            return caption(entry->caption);
    // Back Space has no escape sequence and is recognised only when it is the entire packet.
    if (bytes == Bytes{kBackSpaceByte})
        return caption(command(CommandId::BackSpace).caption);
    return tr("%n byte(s)", nullptr, static_cast<int>(bytes.size()));
}

bool PageBase::send(const Bytes& bytes) {
    // A refusal returns without a message from here, so the "sent" text cannot cover the reason.
    if (!line_.send(bytes))
        return false;
    // What went out takes the place of an earlier refusal on the status line.
    emit statusMessage(tr("%1 sent").arg(sentName(bytes)));
    return true;
}

bool PageBase::sendFromFields(CommandId id, std::initializer_list<QLineEdit*> fields,
                              std::initializer_list<int> trailing) {
    const auto packet = packetFromFields(id, fields, trailing);
    // Without a packet, send() is not called, and the refusal message stays on the status line.
    return packet && send(*packet);
}

bool PageBase::sendFromFields(CommandId id, std::span<QLineEdit* const> fields) {
    const auto packet = packetFromFields(id, fields);
    return packet && send(*packet);
}

} // namespace velno

/*
 * Turns a command's entry in the index into a tooltip, and wires buttons and fields so that Enter
 * sends the command. bindCommandButton() is the combined entry point: it sets the tooltip, lets
 * Enter press the button, then ties the fields' Enter to the button's click. Two dynamic
 * properties on the widgets record what is already wired, so binding again does not make one key
 * press send twice.
 */
#include "app/command_help.h"

#include "protocol/field_value.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

namespace velno {

namespace {

const char* const kPressesOnEnter = "pressesOnEnter";
const char* const kEnterPresses = "enterPresses";

// The length is passed along because a string_view need not end in a 0 byte.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "X1 0–32767, Y1 0–32767"
QString argumentList(const CommandEntry& entry) {
    QStringList parts;
    for (const Argument& argument : entry.arguments()) {
        const ValueRange range = validRange(argument.kind);
        parts << QStringLiteral("%1 %2\u2013%3")
                     .arg(text(argument.name))
                     .arg(range.min)
                     .arg(range.max);
    }
    return parts.join(QStringLiteral(", "));
}

// Event filter that clicks the button it watches. It returns true for held-key repeats too, so
// those are swallowed without a click.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the number pad carries KeypadModifier, so that bit is masked out; with
            // Ctrl, Shift or Alt held the key passes through.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // A held key presses once.
                if (!key->isAutoRepeat())
                    if (auto* button = qobject_cast<QAbstractButton*>(watched))
                        button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString commandToolTip(CommandId id) {
    const CommandEntry& entry = command(id);
    const QString caption = text(entry.caption);
    // Both texts go into one arg() call, so a percent sign in the caption is not taken for the
    // second placeholder.
    const QString code = QStringLiteral("%1 (ESC \"%2\")").arg(caption, text(entry.code));
    const QString arguments = argumentList(entry);
    switch (entry.framing) {
    case Framing::Packet:
        return arguments.isEmpty() ? code : code + QStringLiteral(": ") + arguments;
    case Framing::PlainText:
        return QObject::tr("%1: the text's bytes alone, with no ESC and no code").arg(caption);
    case Framing::StringCommand:
        return QObject::tr("%1: the text, then a 0 byte").arg(code);
    case Framing::ControlByte:
        // Two hex digits, padded with 0: a byte of 10 would show as 0a.
        return QObject::tr("%1: the single byte %2, with no ESC and no code")
            .arg(caption)
            .arg(kBackSpaceByte, 2, 16, QLatin1Char('0'));
    case Framing::FileAfterHeader:
        return QObject::tr("%1: %2, then the whole BMP file").arg(code, arguments);
    case Framing::DownloadWords:
        return QObject::tr("%1 (ESC \"%2\"): then the page count, \"%3\", the image ROM's "
                           "256-byte pages and \"%4\"")
            .arg(caption, text(kDownloadRequestText), text(kEraseWord), text(kWriteWord));
    case Framing::DownloadPayload:
        break;
    }
    return caption;
}

void setCommandToolTip(QWidget* control, CommandId id) {
    const QString generated = commandToolTip(id);
    const QString had = control->toolTip();
    // Setting the same command twice leaves one copy of its text.
    if (had.contains(generated))
        return;
    control->setToolTip(had.isEmpty() ? generated : generated + QLatin1Char('\n') + had);
}

void pressOnEnter(QAbstractButton* button) {
    if (button->property(kPressesOnEnter).toBool())
        return;
    button->setProperty(kPressesOnEnter, true);
    // The button is the filter's parent, so the filter is deleted with it.
    button->installEventFilter(new EnterPresses(button));
}

void bindCommandButton(QAbstractButton* button, CommandId id, std::span<QLineEdit* const> fields) {
    setCommandToolTip(button, id);
    pressOnEnter(button);
    // The fields the command reads, one an argument, in the index's order.
    const size_t read = std::min(fields.size(), command(id).arguments().size());
    // Fields beyond the command's arguments stay unwired: with five fields and four arguments,
    // Enter in the fifth does nothing here.
    for (size_t i = 0; i < read; ++i) {
        QLineEdit* field = fields[i];
        if (field->property(kEnterPresses).isValid())
            continue;
        field->setProperty(kEnterPresses, QVariant::fromValue<QObject*>(button));
        // click() does nothing on a disabled button, so Enter in a field cannot send while the
        // button is locked.
        QObject::connect(field, &QLineEdit::returnPressed, button, &QAbstractButton::click);
    }
}

} // namespace velno

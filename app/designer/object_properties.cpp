/*
 * Shows the selected object's values as text fields and turns what is typed into undoable edits of
 * the document. Data runs in a circle: the document signals a change, rebuild() makes the fields
 * anew from the object, a finished field calls apply(), and apply() hands the document a whole
 * replacement object, which signals again. Between the two, only the item's index and the list of
 * fields are kept. Nothing is written back unless every field shown reads as a valid value, so one
 * wrong field holds back the others.
 */
#include "app/designer/object_properties.h"

#include "app/designer/designer_document.h"
#include "protocol/field_value.h"
#include "script/script_string.h"
#include "script/script_writer.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velno {

using designer::ObjectKind;
using designer::ScreenObject;

namespace {

// A field's text read as a whole number in [min, max]; nothing when it is not one.
std::optional<int> readNumber(const QString& text, int min, int max) {
    const FieldValueResult value = parseFieldValue(text.toStdString());
    // Both ends belong to the range. The result is asked for ok() first, since a failed parse has
    // no value to compare.
    if (!value.ok() || *value.value < min || *value.value > max)
        return std::nullopt;
    return value.value;
}

} // namespace

// The labels and the form must exist before the signals are connected and rebuild() runs, because
// rebuild() writes to them without a check.
ObjectProperties::ObjectProperties(DesignerDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    layout->addWidget(title_);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->setAccessibleName(tr("Value problem"));
    layout->addWidget(problem_);
    layout->addStretch(1);
    connect(&document_, &DesignerDocument::selectionChanged, this, &ObjectProperties::rebuild);
    // An edit or an undo can alter the values while the selection stays the same, so both signals
    // are needed.
    connect(&document_, &DesignerDocument::changed, this, &ObjectProperties::rebuild);
    rebuild();
}

// Looks a field up by its shown, translated name, so callers must pass the same tr() text that
// rebuild() used. A null result is normal: the object has no such field. The pointer holds only
// until the next rebuild.
QLineEdit* ObjectProperties::field(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return f.edit;
    return nullptr;
}

QString ObjectProperties::problem() const {
    return problem_->text();
}

QLineEdit* ObjectProperties::addField(const QString& name, const QString& text,
                                      const QString& hint) {
    auto* edit = new QLineEdit(text, this);
    edit->setAccessibleName(name);
    if (!hint.isEmpty()) {
        edit->setToolTip(hint);
        edit->setAccessibleDescription(hint);
    }
    auto* label = new QLabel(name, this);
    label->setBuddy(edit);
    form_->addRow(label, edit);
    fields_.push_back({name, edit});
    // Return in an unchanged field emits this too; apply() compares before it edits, so no empty
    // undo step comes of it.
    connect(edit, &QLineEdit::editingFinished, this, &ObjectProperties::apply);
    return edit;
}

void ObjectProperties::rebuild() {
    // Removing a row also deletes its label and its line edit, so the pointers in fields_ are dead
    // after this loop and are dropped at once.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    fields_.clear();
    problem_->clear();
    const ScreenObject* object = document_.selectedObject();
    // The index is kept for apply(), which has to name the item to replace. It is empty with no
    // object or several selected, and apply() then does nothing.
    item_ = object ? std::optional<size_t>(document_.selection().front()) : std::nullopt;
    if (!object) {
        title_->setText(document_.selection().empty() ? tr("Select an object to edit its values.")
                                                      : tr("%n objects selected", nullptr,
                                                           int(document_.selection().size())));
        return;
    }
    title_->setText(QString::fromStdString(designer::objectSummary(*object)));
    const designer::KindInfo& info = designer::kindInfo(object->kind);
    addField(tr("Name"), QString::fromStdString(object->name), {});
    for (int i = 0; i < info.fieldCount; ++i) {
        const designer::FieldRange range = designer::fieldRange(object->kind, i);
        addField(QString::fromUtf8(info.fields[size_t(i)]), QString::number(object->value(i)),
                 tr("from %1 to %2").arg(range.min).arg(range.max));
    }
    const designer::FieldRange layers = designer::layerRange(object->kind);
    // A kind with just one possible layer gets no field; apply() then finds none and leaves the
    // layer as it is.
    if (layers.min != layers.max)
        addField(tr("Layer"), QString::number(object->layer),
                 tr("from %1 to %2").arg(layers.min).arg(layers.max));
    if (object->kind == ObjectKind::Text) {
        // As the script writes it, escapes and all: "Temp\r\n" shows its line break.
        const std::string quoted = scriptString(object->text);
        // Takes off the quotes scriptString() puts around the text: "Temp" with its quotes is 6
        // characters, so 4 are kept from position 1.
        addField(tr("Text"), QString::fromStdString(quoted.substr(1, quoted.size() - 2)),
                 tr("\\r \\n a line break, \\\" a quote, \\xHH a byte"));
        addField(tr("Font size"), object->font ? QString::number(object->font->size) : QString(),
                 tr("empty: the font the module has; from 0 to 255"));
        addField(tr("Width"), object->font ? QString::number(object->font->width) : QString(),
                 tr("0 fixed, 1 variable"));
    }
    if (object->kind == ObjectKind::DirectBmp)
        addField(tr("File"), QString::fromStdString(object->path), {});
    // Values read from a file may lie outside their ranges: say so at once.
    QStringList outside;
    for (int i : designer::fieldsOutOfRange(*object))
        outside << QString::fromUtf8(info.fields[size_t(i)]);
    if (object->layer < layers.min || object->layer > layers.max)
        outside << tr("Layer");
    if (!outside.isEmpty())
        problem_->setText(tr("Out of range: %1").arg(outside.join(QStringLiteral(", "))));
}

// Reads every field into a copy of the object, not just the field that was left. If X1 is wrong
// and the name is changed, neither goes into the document until X1 is put right.
void ObjectProperties::apply() {
    if (!item_ || !document_.screen().object(*item_))
        return;
    const ScreenObject& current = *document_.screen().object(*item_);
    ScreenObject edited = current;
    QStringList problems;
    // Reads one field: a field that is absent is skipped, a wrong one adds a line to the problems,
    // and `take` runs only with a number inside the range.
    const auto number = [&](const QString& name, int min, int max, auto&& take) {
        QLineEdit* edit = field(name);
        if (!edit)
            return;
        if (const std::optional<int> value = readNumber(edit->text(), min, max))
            take(*value);
        else
            problems << tr("%1: enter a whole number from %2 to %3").arg(name).arg(min).arg(max);
    };
    const designer::KindInfo& info = designer::kindInfo(current.kind);
    for (int i = 0; i < info.fieldCount; ++i) {
        const designer::FieldRange range = designer::fieldRange(current.kind, i);
        number(QString::fromUtf8(info.fields[size_t(i)]), range.min, range.max,
               [&](int v) { edited.values[size_t(i)] = v; });
    }
    const designer::FieldRange layers = designer::layerRange(current.kind);
    number(tr("Layer"), layers.min, layers.max, [&](int v) { edited.layer = v; });
    // simplified() trims the ends and makes each run of spaces one: "  My   box " becomes "My
    // box".
    if (QLineEdit* name = field(tr("Name")))
        edited.name = name->text().simplified().toStdString();
    if (current.kind == ObjectKind::Text) {
        // No null check is needed here, as rebuild() adds the text and font fields for each Text
        // object.
        const std::string typed = field(tr("Text"))->text().toStdString();
        std::variant<Bytes, script_parse::LineError> bytes = script_parse::stringBytes(typed, 1);
        if (const auto* error = std::get_if<script_parse::LineError>(&bytes))
            problems << tr("Text: %1").arg(QString::fromStdString(error->message));
        else
            edited.text = std::get<Bytes>(bytes);
        QLineEdit* size = field(tr("Font size"));
        QLineEdit* width = field(tr("Width"));
        // Only both fields empty mean that the object sets no font. With one of them filled, both
        // are read as numbers.
        if (size->text().trimmed().isEmpty() && width->text().trimmed().isEmpty()) {
            edited.font.reset();
        } else {
            designer::TextFont font = current.font.value_or(designer::TextFont{});
            number(tr("Font size"), 0, 255, [&](int v) { font.size = v; });
            number(tr("Width"), 0, 255, [&](int v) { font.width = v; });
            edited.font = font;
        }
    }
    if (QLineEdit* file = field(tr("File")))
        edited.path = file->text().toStdString();
    // Set even when there are no problems, which clears the message of an earlier attempt.
    problem_->setText(problems.join(QLatin1Char('\n')));
    if (!problems.isEmpty())
        return; // nothing is taken while a value is wrong
    if (!(edited == current))
        document_.replaceObject(*item_, edited, tr("Edit %1").arg(kindNoun(current.kind)));
}

} // namespace velno

#pragma once

#include "designer/screen_object.h"

#include <QWidget>

#include <optional>
#include <vector>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace velno {

class DesignerDocument;

// The exact values of the one selected object, each field with its command's range: a value
// out of range is named and not taken; a valid one is an undoable edit when the field is left.
class ObjectProperties : public QWidget {
    Q_OBJECT

public:
    explicit ObjectProperties(DesignerDocument& document, QWidget* parent = nullptr);

    // The field for `name` ("X1", "Layer", "Text", "Name"…), if the selected object has one.
    QLineEdit* field(const QString& name) const;
    // What the panel says of the values just typed: empty when all are taken.
    QString problem() const;

private:
    struct Field {
        QString name;
        QLineEdit* edit;
    };
    void rebuild();
    void apply();
    QLineEdit* addField(const QString& name, const QString& text, const QString& hint);

    DesignerDocument& document_;
    QFormLayout* form_;
    QLabel* title_;
    QLabel* problem_;
    std::vector<Field> fields_;
    std::optional<size_t> item_;
};

} // namespace velno

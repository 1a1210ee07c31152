#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QEvent;
class QWidget;

namespace velno {

// A BMP file that is not one bit a pixel, or one whose colour table names white first, which
// the converter turns into a one-bit file with black first.
bool isConvertibleBmp(const QString& path);

// Whether a file's name says it is a picture the converter reads.
bool isPictureFileName(const QString& path);

// Lets picture files be dropped on a widget: it accepts drags that carry at least one local
// picture file and reports the dropped ones.
class PictureDropTarget : public QObject {
    Q_OBJECT
public:
    explicit PictureDropTarget(QWidget* target);

signals:
    void picturesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velno

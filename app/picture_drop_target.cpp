#include "app/picture_drop_target.h"

#include "images/bmp_headers.h"
#include "images/mono_bmp.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>
#include <QWidget>

namespace velno {

namespace {

QStringList droppedPictures(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isPictureFileName(url.toLocalFile()))
            paths.append(url.toLocalFile());
    return paths;
}

} // namespace

bool isConvertibleBmp(const QString& path) {
    // Through the bounded reader: a FIFO or a device put in the folder is not waited for.
    // The largest picture header and a two-entry colour table lie within the first 256 bytes.
    const FileHeadResult read = readFileHead(QFile::encodeName(path).toStdString(), 256);
    const auto* file = std::get_if<FileHead>(&read);
    if (!file)
        return false;
    const Bytes& head = file->bytes;
    // "BM", then the bit count of the information header; a one-bit picture whose colour table
    // names white first is converted too, since BMP Print shows it inverted.
    const auto fields = readBmpInfoFields(head);
    return readBmpFileHeader(head) && fields && fields->bitCount &&
           (*fields->bitCount != 1 || bmpWhiteIsZero(head));
}

bool isPictureFileName(const QString& path) {
    static const QSet<QString> suffixes = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("gif"),
                                           QStringLiteral("bmp"),  QStringLiteral("svg")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

PictureDropTarget::PictureDropTarget(QWidget* target) : QObject(target) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool PictureDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedPictures(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedPictures(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        emit picturesDropped(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace velno

#include "app/image_thumbnails.h"

#include "images/file_name_order.h"
#include "images/flash_download.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velno {

namespace {

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The picture at the folder's common scale, at the bottom centre of an icon that holds the
// largest picture at that scale, framed so that a picture with a white border shows where it
// ends. A picture the module will not show as drawn is framed in red.
QPixmap thumbnail(const QImage& image, double scale, const QSize& icon, bool marked) {
    QPixmap out(icon);
    out.fill(Qt::transparent);
    if (image.isNull())
        return out;
    const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                     std::max(1, int(std::lround(image.height() * scale))));
    // Whole pixels stay sharp; a reduced picture is smoothed so that its lines do not vanish.
    const QImage scaled = scale == 1.0
                              ? image.convertToFormat(QImage::Format_Grayscale8)
                              : image.convertToFormat(QImage::Format_Grayscale8)
                                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect where((icon.width() - size.width()) / 2, icon.height() - size.height() - 1,
                      size.width(), size.height());
    QPainter painter(&out);
    painter.drawImage(where.topLeft(), scaled);
    painter.setPen(marked ? QColor(0xc0, 0x00, 0x00) : QColor(0x90, 0x90, 0x90));
    painter.drawRect(where.adjusted(-1, -1, 0, 0));
    return out;
}

} // namespace

QImage recordImage(std::span<const std::uint8_t> record) {
    if (record.size() < std::size_t(kRecordHeaderLength))
        return {};
    const int width = le16(record, 4);
    const std::uint16_t storedHeight = le16(record, 6);
    const bool topDown = (storedHeight & 0x8000) != 0;
    const int rows = topDown ? 0x10000 - storedHeight : storedHeight;
    const std::span<const std::uint8_t> pixels = record.subspan(std::size_t(kRecordHeaderLength));
    const std::size_t stride = (std::size_t(width) + 31) / 32 * 4;
    if (width == 0 || rows == 0)
        return {};
    const int shown = int(std::min<std::size_t>(std::size_t(rows), pixels.size() / stride));
    if (shown == 0)
        return {};
    QImage image(width, shown, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const std::size_t rowBytes = (std::size_t(width) + 7) / 8;
    for (int r = 0; r < shown; ++r) {
        // Bottom-up rows: the first stored row is the picture's last. A picture whose pixel
        // bytes end early loses its top rows, as the module leaves them out.
        const int y = topDown ? r : shown - 1 - r;
        std::memcpy(image.scanLine(y), pixels.data() + std::size_t(r) * stride, rowBytes);
    }
    return image;
}

ImageThumbnails::ImageThumbnails(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraImages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Two tabs keep it compact: the numbered images, and the files that give no image.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabImages"));
    tabs_->setDocumentMode(true);
    layout->addWidget(tabs_, 1);

    images_ = new QListWidget(tabs_);
    images_->setObjectName(QStringLiteral("lstImages"));
    images_->setViewMode(QListView::IconMode);
    images_->setFlow(QListView::LeftToRight);
    images_->setWrapping(false);
    images_->setMovement(QListView::Static);
    images_->setSpacing(kSpacing);
    images_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    images_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    images_->setSelectionMode(QAbstractItemView::NoSelection);
    images_->setAccessibleName(tr("Images by BMP Print number"));
    tabs_->addTab(images_, QString());
    // Said in the list itself when there is nothing to number.
    emptyNote_ = new QLabel(tr("No BMP files in this folder"), images_->viewport());
    emptyNote_->setObjectName(QStringLiteral("lblNoImages"));
    emptyNote_->setAlignment(Qt::AlignCenter);
    emptyNote_->setWordWrap(true);
    emptyNote_->hide();
    images_->viewport()->installEventFilter(this);

    passedOver_ = new QListWidget(tabs_);
    passedOver_->setObjectName(QStringLiteral("lstPassedOver"));
    passedOver_->setSelectionMode(QAbstractItemView::NoSelection);
    passedOver_->setAccessibleName(tr("Files passed over"));
    tabs_->addTab(passedOver_, QString());
    // Both headers whole, side by side.
    tabs_->tabBar()->setUsesScrollButtons(false);
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    tabs_->tabBar()->setExpanding(false);

    for (QListWidget* list : {images_, passedOver_}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QListWidget::customContextMenuRequested, this, [this, list](QPoint at) {
            if (const auto menu = contextMenuFor(list->itemAt(at)))
                menu->exec(list->viewport()->mapToGlobal(at));
        });
    }

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblImageTotal"));
    layout->addWidget(total_);
    clear();
}

void ImageThumbnails::clear() {
    images_->clear();
    passedOver_->clear();
    total_->clear();
    emptyNote_->hide();
    updateTabTitles();
}

bool ImageThumbnails::eventFilter(QObject* watched, QEvent* event) {
    if (watched == images_->viewport() && event->type() == QEvent::Resize)
        emptyNote_->setGeometry(images_->viewport()->rect());
    return QFrame::eventFilter(watched, event);
}

void ImageThumbnails::updateTabTitles() {
    tabs_->setTabText(0, tr("BMP Print numbers (%1)").arg(images_->count()));
    tabs_->setTabText(1, tr("Passed over (%1)").arg(passedOver_->count()));
}

int ImageThumbnails::imageCount() const {
    return images_->count();
}

int ImageThumbnails::passedOverCount() const {
    return passedOver_->count();
}

std::unique_ptr<QMenu> ImageThumbnails::contextMenuFor(QListWidgetItem* item) {
    if (!item)
        return nullptr;
    const QString name = item->data(Qt::UserRole).toString();
    if (name.isEmpty() || !convertOffer_ || !convertOffer_(name))
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    QAction* convert = menu->addAction(tr("Convert…"));
    convert->setObjectName(QStringLiteral("actConvert"));
    connect(convert, &QAction::triggered, this, [this, name] { emit convertRequested(name); });
    return menu;
}

void ImageThumbnails::showBuild(const ImageRomBuild& build, bool written) {
    clear();
    const std::span<const std::uint8_t> rom(build.rom);
    struct Shown {
        const FileOutcome* file;
        QImage image;
    };
    std::vector<Shown> shown;
    for (const FileOutcome& file : build.files) {
        const QString name = QString::fromStdString(escapedFileName(file.name));
        if (file.kind != FileOutcomeKind::Added) {
            const QString why = file.kind == FileOutcomeKind::Stopped
                                    ? tr("%1: %2 (the build stopped here)")
                                    : tr("%1: %2");
            auto* item = new QListWidgetItem(why.arg(name, QString::fromStdString(file.reason)));
            item->setData(Qt::UserRole, name);
            passedOver_->addItem(item);
            continue;
        }
        const std::size_t from = std::size_t(std::max(0, file.offset));
        const std::size_t length =
            from < rom.size() ? std::min(std::size_t(std::max(0, file.length)), rom.size() - from)
                              : 0;
        shown.push_back({&file, recordImage(rom.subspan(from, length))});
    }

    // One scale for every picture, so that sizes compare: whole pixels where the tallest and
    // widest fit, never larger than that.
    QSize largest(1, 1);
    for (const Shown& s : shown)
        largest = largest.expandedTo(s.image.size());
    const int textHeight = images_->fontMetrics().height();
    // The list's height within this frame (which may not have been laid out yet), less the
    // number under each picture, the spacing and a scroll bar.
    const int listHeight = height() - tabs_->tabBar()->sizeHint().height() -
                           total_->sizeHint().height() - layout()->spacing() -
                           2 * images_->frameWidth();
    const QSize room(kMaxThumbWidth,
                     std::max(16, listHeight - textHeight - 4 * kSpacing - 4 -
                                      images_->horizontalScrollBar()->sizeHint().height()));
    const double scale = std::min(
        {1.0, double(room.width()) / largest.width(), double(room.height()) / largest.height()});
    const QSize icon(std::max(int(std::lround(largest.width() * scale)) + 2,
                              images_->fontMetrics().horizontalAdvance(QStringLiteral("000"))),
                     int(std::lround(largest.height() * scale)) + 2);
    images_->setIconSize(icon);
    for (const Shown& s : shown) {
        const FileOutcome& file = *s.file;
        const QString name = QString::fromStdString(escapedFileName(file.name));
        const bool marked = file.bitsPerPixel != 1;
        auto* item = new QListWidgetItem(QIcon(thumbnail(s.image, scale, icon, marked)),
                                         QString::number(file.record));
        QString tip = tr("Image %1: %2, %3 × %4, %5 bytes")
                          .arg(file.record)
                          .arg(name)
                          .arg(s.image.width())
                          .arg(s.image.height())
                          .arg(file.length);
        if (marked) {
            tip += QLatin1Char('\n') +
                   tr("%1 bits per pixel: the module will show its bytes as pixels")
                       .arg(file.bitsPerPixel);
            item->setForeground(QColor(0xc0, 0x00, 0x00));
        }
        item->setToolTip(tip);
        item->setData(Qt::UserRole, name);
        images_->addItem(item);
    }
    emptyNote_->setText(build.files.empty() ? tr("No BMP files in this folder")
                                            : tr("No BMP images here: see the files passed over"));
    emptyNote_->setGeometry(images_->viewport()->rect());
    emptyNote_->setVisible(images_->count() == 0);
    updateTabTitles();

    QString total = tr("%1 of %2 bytes").arg(build.RomTotalSize).arg(kMaxDownloadSize);
    if (!build.readyForDownload())
        total += written ? tr(": not written") : tr(": cannot be built");
    else if (build.RomTotalSize > kMaxDownloadSize)
        total += tr(": too large to download");
    else if (!written)
        total += tr(" (not yet built)");
    total_->setText(total);
    const bool bad = !build.readyForDownload() || build.RomTotalSize > kMaxDownloadSize;
    total_->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QString());
}

} // namespace velno

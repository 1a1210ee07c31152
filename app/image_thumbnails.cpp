#include "app/image_thumbnails.h"

#include "images/file_name_order.h"
#include "images/flash_download.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace velno {

namespace {

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The picture scaled into a thumbnail of fixed size, centred, on a light ground so that an
// image with a white border still shows where it ends.
QPixmap thumbnail(const QImage& image) {
    QPixmap out(ImageThumbnails::kThumbWidth, ImageThumbnails::kThumbHeight);
    out.fill(QColor(0xd8, 0xd8, 0xd8));
    if (image.isNull())
        return out;
    const QImage scaled = image.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(out.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((out.width() - scaled.width()) / 2, (out.height() - scaled.height()) / 2,
                      scaled);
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
    images_->setIconSize(QSize(kThumbWidth, kThumbHeight));
    images_->setSpacing(2);
    images_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    images_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    images_->setSelectionMode(QAbstractItemView::NoSelection);
    images_->setFocusPolicy(Qt::NoFocus);
    tabs_->addTab(images_, QString());

    passedOver_ = new QListWidget(tabs_);
    passedOver_->setObjectName(QStringLiteral("lstPassedOver"));
    passedOver_->setSelectionMode(QAbstractItemView::NoSelection);
    passedOver_->setFocusPolicy(Qt::NoFocus);
    tabs_->addTab(passedOver_, QString());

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
    updateTabTitles();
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
        const QImage image = recordImage(rom.subspan(from, length));
        auto* item = new QListWidgetItem(QIcon(thumbnail(image)), QString::number(file.record));
        item->setToolTip(tr("Image %1: %2, %3 × %4, %5 bytes")
                             .arg(file.record)
                             .arg(name)
                             .arg(image.width())
                             .arg(image.height())
                             .arg(file.length));
        item->setData(Qt::UserRole, name);
        images_->addItem(item);
    }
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

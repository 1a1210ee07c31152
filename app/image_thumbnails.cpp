#include "app/image_thumbnails.h"

#include "images/bmp_headers.h"
#include "images/file_name_order.h"
#include "images/flash_download.h"
#include "images/image_rom_chain.h"
#include "protocol/bytes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velno {

namespace {

// What an image's entry keeps beside its number and file name.
constexpr int kTipRole = Qt::UserRole + 1;    // its tip without the flash's line
constexpr int kHashRole = Qt::UserRole + 2;   // imageHash() of its record
constexpr int kFlashRole = Qt::UserRole + 3;  // the FlashHolds it was marked with
constexpr int kMarkedRole = Qt::UserRole + 4; // shown in red: the module will not show it as drawn

// The picture at the folder's common scale, at the bottom centre of an icon that holds the
// largest picture at that scale, framed so that a picture with a white border shows where it
// ends. A picture the module will not show as drawn is framed in red.
QImage thumbnail(const QImage& image, double scale, const QSize& icon, bool marked) {
    QImage out(icon, QImage::Format_ARGB32_Premultiplied);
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

// Draws an entry of a list as an icon view does: the picture centred above its number, both at
// the top of a cell that a one-row list stretches to its height.
class PictureOverNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->showDecorationSelected = false;
    }
};

} // namespace

QImage recordImage(std::span<const std::uint8_t> record) {
    if (record.size() < std::size_t(kRecordHeaderLength))
        return {};
    const auto width = std::uint16_t(readLe16(record.data() + 4));
    const auto height = std::int16_t(readLe16(record.data() + 6));
    const RecordRows rows =
        recordRows(record.subspan(std::size_t(kRecordHeaderLength)), width, height);
    if (rows.rows.empty())
        return {};
    QImage image(width, int(rows.rows.size()), QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (std::size_t y = 0; y < rows.rows.size(); ++y)
        std::memcpy(image.scanLine(int(y)), rows.rows[y].data(), rows.rowBytes);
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
    // One row of equal cells, each its picture over its number. A list of equal rows is laid
    // out by arithmetic alone, however many pictures it has; an icon view measures every one.
    images_->setViewMode(QListView::ListMode);
    images_->setFlow(QListView::LeftToRight);
    images_->setWrapping(false);
    images_->setMovement(QListView::Static);
    images_->setUniformItemSizes(true);
    images_->setItemDelegate(new PictureOverNumberDelegate(images_));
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
    // Lines of any width: a long list is measured a batch at a time.
    passedOver_->setLayoutMode(QListView::Batched);
    passedOver_->setBatchSize(200);
    tabs_->addTab(passedOver_, QString());
    // Both headers side by side, whatever their counts: titles too long for the width give way
    // to shorter ones with the same counts (see updateTabTitles()), and show whole as their tips.
    tabs_->tabBar()->setUsesScrollButtons(false);
    tabs_->tabBar()->setElideMode(Qt::ElideRight);
    tabs_->tabBar()->setExpanding(false);

    const auto numberOf = [](const QListWidgetItem* item) {
        bool ok = false;
        const int number = item->text().toInt(&ok);
        return ok ? number : -1;
    };
    connect(images_, &QListWidget::itemClicked, this, [this, numberOf](QListWidgetItem* item) {
        if (const int number = numberOf(item); number >= 0)
            emit imageClicked(number);
    });
    connect(images_, &QListWidget::itemDoubleClicked, this,
            [this, numberOf](QListWidgetItem* item) {
                if (const int number = numberOf(item); number >= 0)
                    emit imageDoubleClicked(number);
            });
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

    fillTimer_ = new QTimer(this);
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, &ImageThumbnails::fillBatch);
    clear();
}

void ImageThumbnails::showReading() {
    clear();
    total_->setText(tr("reading…"));
}

void ImageThumbnails::clear() {
    // A sheet still being added goes with what it has added.
    fillTimer_->stop();
    filling_ = false;
    sheet_ = {};
    added_ = 0;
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

void ImageThumbnails::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    updateTabTitles();
}

void ImageThumbnails::updateTabTitles() {
    const int counts[] = {images_->count(), passedOver_->count()};
    const QString titles[][2] = {
        {tr("BMP Print numbers (%1)").arg(counts[0]), tr("Passed over (%1)").arg(counts[1])},
        {tr("Numbers (%1)").arg(counts[0]), tr("Passed (%1)").arg(counts[1])},
        {QStringLiteral("(%1)").arg(counts[0]), QStringLiteral("(%1)").arg(counts[1])}};
    QTabBar* bar = tabs_->tabBar();
    // The longest titles whose tabs fit side by side; the shortest when none does.
    for (const auto& set : titles) {
        for (int i = 0; i < 2; ++i)
            bar->setTabText(i, set[i]);
        if (bar->sizeHint().width() <= tabs_->width())
            break;
    }
    for (int i = 0; i < 2; ++i)
        bar->setTabToolTip(i, titles[0][i]);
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

ImageThumbnails::Room ImageThumbnails::room() const {
    const int textHeight = images_->fontMetrics().height();
    // The list's height within this frame (which may not have been laid out yet), less the
    // number under each picture, the spacing and a scroll bar.
    const int listHeight = height() - tabs_->tabBar()->sizeHint().height() -
                           total_->sizeHint().height() - layout()->spacing() -
                           2 * images_->frameWidth();
    // As many cells as kShownAtOnce side by side: each picture within its share of the width,
    // less its frame, the spacing either side and the cell's margins.
    const int listWidth = width() - layout()->contentsMargins().left() -
                          layout()->contentsMargins().right() - 4 - 2 * images_->frameWidth();
    constexpr int kCellOverhead = 2 + 2 * kSpacing + 8;
    const int pictureWidth =
        std::clamp(listWidth / kShownAtOnce - kCellOverhead, 16, int(kMaxThumbWidth));
    return {
        QSize(pictureWidth, std::max(16, listHeight - textHeight - 4 * kSpacing - 4 -
                                             images_->horizontalScrollBar()->sizeHint().height())),
        images_->fontMetrics().horizontalAdvance(QStringLiteral("000")),
        images_->fontMetrics().horizontalAdvance(QLatin1Char('0'))};
}

ThumbnailSheet ImageThumbnails::makeSheet(const ImageRomBuild& build, bool written,
                                          const Room& room) {
    ThumbnailSheet sheet;
    // The records as the module finds them; a build's outcome names the record of each file.
    const std::span<const std::uint8_t> rom(build.rom);
    const RomChain chain = readRomChain(rom);
    struct Shown {
        const FileOutcome* file;
        QImage image;
        std::uint64_t hash;
    };
    std::vector<Shown> shown;
    for (const FileOutcome& file : build.files) {
        const QString name = QString::fromStdString(escapedFileName(file.name));
        if (file.kind != FileOutcomeKind::Added) {
            const QString why = file.kind == FileOutcomeKind::Stopped
                                    ? tr("%1: %2 (the build stopped here)")
                                    : tr("%1: %2");
            sheet.passedOver.push_back({why.arg(name, QString::fromStdString(file.reason)),
                                        QString::fromStdString(file.name)});
            continue;
        }
        QImage image;
        std::uint64_t hash = 0;
        if (file.record >= 0 && std::size_t(file.record) < chain.records.size()) {
            const RomRecord& record = chain.records[std::size_t(file.record)];
            const auto bytes =
                rom.subspan(record.offset, std::size_t(kRecordHeaderLength) + record.pixelLength);
            image = recordImage(bytes);
            hash = imageHash(bytes);
        }
        shown.push_back({&file, std::move(image), hash});
    }

    // One scale for every picture, so that sizes compare: whole pixels where the tallest and
    // widest fit, never larger than that.
    QSize largest(1, 1);
    for (const Shown& s : shown)
        largest = largest.expandedTo(s.image.size());
    const double scale = std::min({1.0, double(room.picture.width()) / largest.width(),
                                   double(room.picture.height()) / largest.height()});
    // Every cell as wide as the widest number needs: the list's cells are all alike.
    const int lastNumber = shown.empty() ? 0 : shown.back().file->record;
    const int numberWidth = int(QString::number(lastNumber).size()) * room.digitWidth + 4;
    const QSize icon(
        std::max({int(std::lround(largest.width() * scale)) + 2, room.minIconWidth, numberWidth}),
        int(std::lround(largest.height() * scale)) + 2);
    sheet.iconSize = icon;
    sheet.images.reserve(shown.size());
    for (const Shown& s : shown) {
        const FileOutcome& file = *s.file;
        const QString name = QString::fromStdString(escapedFileName(file.name));
        const bool marked = file.bitsPerPixel != 1 || file.whiteIsZero;
        QString tip = tr("Image %1: %2, %3 × %4, %5 bytes")
                          .arg(file.record)
                          .arg(name)
                          .arg(s.image.width())
                          .arg(s.image.height())
                          .arg(file.length);
        if (file.bitsPerPixel != 1)
            tip += QLatin1Char('\n') +
                   tr("%1 bits per pixel: the module will show its bytes as pixels")
                       .arg(file.bitsPerPixel);
        else if (file.whiteIsZero)
            tip += QLatin1Char('\n') + QCoreApplication::translate("Images", kWhiteIsZeroNote);
        sheet.images.push_back({thumbnail(s.image, scale, icon, marked),
                                QString::number(file.record), tip,
                                QString::fromStdString(file.name), marked, s.hash});
    }
    sheet.emptyNote = build.files.empty() ? tr("No BMP files in this folder")
                                          : tr("No BMP images here: see the files passed over");

    QString total = tr("%1 of %2 bytes").arg(build.RomTotalSize).arg(module::kMaxRomSize);
    if (!build.readyForDownload())
        total += written ? tr(": not written") : tr(": cannot be built");
    else if (build.RomTotalSize > module::kMaxRomSize)
        total += tr(": too large to download");
    else if (!written)
        total += tr(" (not yet built)");
    sheet.total = total;
    sheet.totalIsBad = !build.readyForDownload() || build.RomTotalSize > module::kMaxRomSize;
    return sheet;
}

void ImageThumbnails::markFlash(QListWidgetItem* item) const {
    const int number = item->text().toInt();
    const FlashHolds holds = flashMark_ ? flashMark_(number, item->data(kHashRole).value<quint64>())
                                        : FlashHolds::Unknown;
    item->setData(kFlashRole, int(holds));
    QString tip = item->data(kTipRole).toString();
    QFont font = images_->font();
    switch (holds) {
    case FlashHolds::ThisImage:
        tip += QLatin1Char('\n') + tr("In the module's flash as image %1").arg(number);
        break;
    case FlashHolds::Other:
        // Struck out and grey: "BMP Print" of this number draws something else, or nothing.
        font.setStrikeOut(true);
        tip += QLatin1Char('\n') +
               tr("Not in the module's flash: the folder changed since the download");
        break;
    case FlashHolds::Unknown:
        break;
    }
    item->setFont(font);
    if (holds == FlashHolds::Other)
        item->setForeground(QColor(0x80, 0x80, 0x80));
    else if (!item->data(kMarkedRole).toBool())
        item->setForeground(images_->palette().text());
    item->setToolTip(tip);
}

void ImageThumbnails::refreshFlashMarks() {
    for (int row = 0; row < images_->count(); ++row)
        markFlash(images_->item(row));
}

QListWidgetItem* ImageThumbnails::imageItem(int number) const {
    for (int row = 0; row < images_->count(); ++row)
        if (images_->item(row)->text().toInt() == number)
            return images_->item(row);
    return nullptr;
}

std::optional<FlashHolds> ImageThumbnails::flashMarkOf(int number) const {
    if (const QListWidgetItem* item = imageItem(number))
        return FlashHolds(item->data(kFlashRole).toInt());
    return std::nullopt;
}

std::optional<std::uint64_t> ImageThumbnails::imageHashOf(int number) const {
    if (const QListWidgetItem* item = imageItem(number))
        return item->data(kHashRole).value<quint64>();
    return std::nullopt;
}

void ImageThumbnails::showSheet(ThumbnailSheet sheet) {
    clear();
    sheet_ = std::move(sheet);
    images_->setIconSize(sheet_.iconSize);
    emptyNote_->setText(sheet_.emptyNote);
    total_->setText(sheet_.total);
    total_->setStyleSheet(sheet_.totalIsBad ? QStringLiteral("color: #b00000;") : QString());
    filling_ = true;
    fillBatch();
}

void ImageThumbnails::fillBatch() {
    const std::size_t imageCount = sheet_.images.size();
    const std::size_t end =
        std::min(added_ + std::size_t(batchSize_), imageCount + sheet_.passedOver.size());
    for (; added_ < end; ++added_) {
        if (added_ < imageCount) {
            ThumbnailSheet::Image& image = sheet_.images[added_];
            auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(std::move(image.picture))),
                                             image.number);
            if (image.marked)
                item->setForeground(QColor(0xc0, 0x00, 0x00));
            item->setData(kMarkedRole, image.marked);
            item->setToolTip(image.tip);
            item->setData(Qt::UserRole, image.name);
            item->setData(kTipRole, image.tip);
            item->setData(kHashRole, QVariant::fromValue(quint64(image.hash)));
            markFlash(item);
            images_->addItem(item);
        } else {
            const ThumbnailSheet::PassedOver& file = sheet_.passedOver[added_ - imageCount];
            auto* item = new QListWidgetItem(file.text);
            // Whole, however narrow the list.
            item->setToolTip(file.text);
            item->setData(Qt::UserRole, file.name);
            passedOver_->addItem(item);
        }
    }
    updateTabTitles();
    if (added_ < imageCount + sheet_.passedOver.size()) {
        fillTimer_->start();
        return;
    }
    filling_ = false;
    sheet_ = {};
    added_ = 0;
    emptyNote_->setGeometry(images_->viewport()->rect());
    emptyNote_->setVisible(images_->count() == 0);
    emit filled();
}

} // namespace velno

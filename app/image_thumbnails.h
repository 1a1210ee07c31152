#pragma once

#include "images/image_rom.h"
#include "images/known_flash.h"

#include <QFrame>
#include <QImage>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QTimer;

namespace velno {

// The picture an image record holds, as the module draws it: one bit a pixel, the leftmost
// pixel in the top bit, rows padded to 4 bytes and stored bottom-up unless the height's top bit
// is set; a 0 bit is dark. `record` starts at the record's NextWordOffset. Rows the pixel bytes
// do not hold in full are left out; a record too short for its header gives a null image.
QImage recordImage(std::span<const std::uint8_t> record);

// What the thumbnails show of one build, made ready away from the GUI thread: each image's
// picture already drawn at the folder's common scale, its number and tip, the files passed
// over, the note for an empty list and the total.
struct ThumbnailSheet {
    struct Image {
        QImage picture; // the icon's picture, iconSize large
        QString number;
        QString tip;
        QString name; // the file's real name
        bool marked = false;
        std::uint64_t hash = 0; // imageHash() of its record
    };
    struct PassedOver {
        QString text;
        QString name; // the file's real name
    };
    std::vector<Image> images;
    std::vector<PassedOver> passedOver;
    QSize iconSize;
    QString emptyNote;
    QString total;
    bool totalIsBad = false;
};

// The images of a folder's image ROM as "BMP Print" numbers them (0, 1, 2 … in record order),
// the files the build passed over with the reason, and the total against what the module's
// flash takes. A large folder's entries are added a batch at a time, so that the window keeps
// answering while they fill the lists.
class ImageThumbnails : public QFrame {
    Q_OBJECT

public:
    // The widest a picture is shown; a wider folder's pictures are all reduced alike.
    static constexpr int kMaxThumbWidth = 160;
    static constexpr int kSpacing = 2;
    // Pictures of one size side by side that the list shows whole without scrolling.
    static constexpr int kShownAtOnce = 6;

    // What sizes a sheet: the room a picture has, the narrowest an icon is and the width of a
    // digit (so that the numbers fit below their pictures). Measured on the GUI thread, where
    // the widgets live.
    struct Room {
        QSize picture;
        int minIconWidth = 0;
        int digitWidth = 0;
    };

    explicit ImageThumbnails(QWidget* parent = nullptr);

    // Draws what `build` made of the folder. `written`: the build replaced "BmpImage.Rom" (a
    // download's build); otherwise it is a preview of the folder as it stands. Safe on any
    // thread.
    static ThumbnailSheet makeSheet(const ImageRomBuild& build, bool written, const Room& room);
    Room room() const;

    // Shows the sheet, replacing whatever was shown or still being added.
    void showSheet(ThumbnailSheet sheet);
    void clear();
    // Empty lists, and "reading…" where the total will be.
    void showReading();
    // True while the entries of the last sheet are still being added.
    bool filling() const { return filling_; }
    // Entries added per turn of the event loop.
    void setBatchSize(int count) { batchSize_ = std::max(1, count); }

    int imageCount() const;
    int passedOverCount() const;

    // Decides which files the context menu offers "Convert…" for, by name.
    void setConvertOffer(std::function<bool(const QString& name)> offer) {
        convertOffer_ = std::move(offer);
    }
    // What the module's flash holds under an image's number, beside the image's hash; each
    // picture is marked by it as it is added, and again by refreshFlashMarks().
    using FlashMark = std::function<FlashHolds(int number, std::uint64_t hash)>;
    void setFlashMark(FlashMark mark) { flashMark_ = std::move(mark); }
    void refreshFlashMarks();
    // The mark of the picture numbered `number`; nothing when no such picture is listed.
    std::optional<FlashHolds> flashMarkOf(int number) const;
    // The hash of the picture numbered `number`, when one is listed.
    std::optional<std::uint64_t> imageHashOf(int number) const;

    // The context menu of an entry of either list; null when it has nothing to offer.
    std::unique_ptr<QMenu> contextMenuFor(QListWidgetItem* item);

signals:
    // "Convert…" was chosen for the file of that name.
    void convertRequested(const QString& name);
    // Every entry of the sheet last shown is in its list.
    void filled();
    // The picture numbered `number` was clicked, or double-clicked.
    void imageClicked(int number);
    void imageDoubleClicked(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTabTitles();
    void fillBatch();
    void markFlash(QListWidgetItem* item) const;
    QListWidgetItem* imageItem(int number) const;

    QTabWidget* tabs_;
    QListWidget* images_;
    QListWidget* passedOver_;
    QLabel* total_;
    std::function<bool(const QString&)> convertOffer_;
    FlashMark flashMark_;
    QLabel* emptyNote_;
    ThumbnailSheet sheet_;  // the sheet whose entries are being added
    std::size_t added_ = 0; // entries of sheet_ added so far, images first
    bool filling_ = false;
    int batchSize_ = 500;
    QTimer* fillTimer_;
};

} // namespace velno

#pragma once

#include "images/image_rom.h"

#include <QFrame>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;

namespace velno {

// The picture an image record holds, as the module draws it: one bit a pixel, the leftmost
// pixel in the top bit, rows padded to 4 bytes and stored bottom-up unless the height's top bit
// is set; a 0 bit is dark. `record` starts at the record's NextWordOffset. Rows the pixel bytes
// do not hold in full are left out; a record too short for its header gives a null image.
QImage recordImage(std::span<const std::uint8_t> record);

// The images of a folder's image ROM as "BMP Print" numbers them (0, 1, 2 … in record order),
// the files the build passed over with the reason, and the total against what the module's
// flash takes.
class ImageThumbnails : public QFrame {
    Q_OBJECT

public:
    // The widest a picture is shown; a wider folder's pictures are all reduced alike.
    static constexpr int kMaxThumbWidth = 160;
    static constexpr int kSpacing = 2;

    explicit ImageThumbnails(QWidget* parent = nullptr);

    // Shows what `build` made of the folder. `written`: the build replaced "BmpImage.Rom"
    // (a download's build); otherwise it is a preview of the folder as it stands.
    void showBuild(const ImageRomBuild& build, bool written);
    void clear();

    int imageCount() const;
    int passedOverCount() const;

    // Decides which files the context menu offers "Convert…" for, by name.
    void setConvertOffer(std::function<bool(const QString& name)> offer) {
        convertOffer_ = std::move(offer);
    }
    // The context menu of an entry of either list; null when it has nothing to offer.
    std::unique_ptr<QMenu> contextMenuFor(QListWidgetItem* item);

signals:
    // "Convert…" was chosen for the file of that name.
    void convertRequested(const QString& name);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTabTitles();

    QTabWidget* tabs_;
    QListWidget* images_;
    QListWidget* passedOver_;
    QLabel* total_;
    std::function<bool(const QString&)> convertOffer_;
    QLabel* emptyNote_;
};

} // namespace velno

#pragma once

#include "app/picture_drop_target.h"
#include "picture/picture_converter.h"
#include "protocol/bytes.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

namespace velno {

namespace sim {
class LcdCanvas;
}

// The module's screen after "BMP Print" of `bmp` at 0, 0 on a clear display, in LCD colours
// (backlight on, the module's starting contrast): the file goes through the BMP reader and the
// image ROM builder into a flash image, and the "Module screen" window's renderer draws it. A
// file that gives no record shows the clear display.
QImage modulePreview(const Bytes& bmp);

// "Import pictures": the chosen pictures beside the result as the module will draw it, with the
// converter's settings; every picture shares them. "Save to folder" writes each picture's BMP
// into the folder of the BMP page's file list.
class PictureImportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Replace { Yes, YesToAll, No, Cancel };
    // Asked before an existing file is replaced; `name` is the file's name.
    using ReplaceQuestion = std::function<Replace(const QString& name)>;

    PictureImportDialog(const QStringList& pictures, const QString& folder,
                        QWidget* parent = nullptr);
    ~PictureImportDialog() override;

    void setReplaceQuestion(ReplaceQuestion question) { replaceQuestion_ = std::move(question); }

    ConvertSettings settings() const;
    QString folder() const { return folder_; }
    int currentPicture() const { return current_; }
    void showPicture(int index);

    // The result of the picture shown: its BMP (empty when it cannot be converted) and the
    // screen the preview shows.
    const Bytes& currentBmp() const { return bmp_; }
    QImage previewImage() const;
    QString statusText() const;

    // Writes every picture's BMP into the folder; returns the names written.
    QStringList saveToFolder();

signals:
    void picturesSaved(const QStringList& names);

private:
    struct Picture {
        QString path;
        std::optional<SourcePicture> source;
        QString error;
        bool loaded = false;
    };

    void buildLayout();
    const Picture& loaded(int index);
    void sizeChanged(); // size or background: the grey picture is drawn again
    void toneChanged(); // threshold, brightness, contrast, invert, dithering
    void showSource();
    void setStatus(const QString& text, bool error);
    Replace askReplace(const QString& name);

    QString folder_;
    std::vector<Picture> pictures_;
    int current_ = -1;
    QImage grey_; // the current picture at its target size in grey
    Bytes bmp_;
    QString pictureError_;
    ReplaceQuestion replaceQuestion_;

    QListWidget* list_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* sourceInfo_ = nullptr;
    sim::LcdCanvas* preview_ = nullptr;
    QComboBox* size_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QSlider* threshold_ = nullptr;
    QSpinBox* thresholdValue_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* contrast_ = nullptr;
    QComboBox* dither_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QComboBox* background_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace velno

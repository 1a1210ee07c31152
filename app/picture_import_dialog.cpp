/*
 * Turns pictures of common formats into one-bit BMP files for the module, showing each beforehand
 * as the simulated module would draw it. Work runs in stages that keep their results: the decoded
 * source, its grey rendering at the target size (grey_), then the BMP bytes (bmp_), which go
 * through a simulated image ROM to the preview. A control restarts only from the stage it affects,
 * so size and background changes redo the grey image while tone changes reuse it. Saving converts
 * every listed picture afresh with the settings now shown and reports successes and problems
 * together.
 */
#include "app/picture_import_dialog.h"

#include "images/bmp_headers.h"
#include "images/image_rom.h"
#include "images/mono_bmp.h"
#include "lcd/lcd_canvas.h"
#include "lcd/screen_image.h"
#include "sim/flash_store.h"
#include "sim/module_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace velno {

namespace {

// The source label has this fixed size in pixels, so the dialog does not change its layout from
// one picture to the next.
constexpr int kSourceWidth = 400;
constexpr int kSourceHeight = 300;

// The contrast and backlight the module starts with.
int startingContrast() {
    // Kept from the first call on, because a preview is drawn at every slider step and a new model
    // each time would serve only to read this one number.
    static const int contrast = sim::ModuleModel().contrast();
    return contrast;
}

} // namespace

// Takes the way a stored picture takes: builds an image ROM from a folder of one entry, programs
// it into simulated flash and lets the simulator draw from there. An empty `bmp` is passed by
// toneChanged when there is nothing to convert.
QImage modulePreview(const Bytes& bmp) {
    ImageFolder folder;
    folder.entries.push_back({"picture.bmp",
                              [&bmp] {
                                  // The head handed over is the whole file, so no disk is touched.
                                  // `bmp` is captured by reference, which holds because the folder
                                  // does not outlive this call.
                                  return FileHeadResult(FileHead{bmp, bmp.size()});
                              },
                              bmp.size()});
    const ImageRomBuild build = BuildImageRom(folder);
    sim::FlashStore flash;
    flash.erase();
    const std::span<const std::uint8_t> rom(build.rom);
    // One page at a time, the last one cut to what is left: were a page 256 bytes, a ROM of 600
    // would go in as 256, 256 and 88. An empty ROM programs nothing and leaves the flash erased.
    for (std::size_t at = 0, page = 0; at < rom.size(); at += sim::FlashStore::kPageSize, ++page)
        flash.programPage(
            int(page),
            rom.subspan(at, std::min<std::size_t>(sim::FlashStore::kPageSize, rom.size() - at)));
    // This is the module's own contrast, not the dialog's Contrast slider, whose effect is already
    // in the bits of the BMP.
    return sim::lcdStoredImage(flash, 0, 0, 0, true, startingContrast());
}
// pictures_ is filled before buildLayout, which makes the list rows from it and enables saving
// only when there is something to save.
PictureImportDialog::PictureImportDialog(const QStringList& pictures, const QString& folder,
                                         QWidget* parent)
    : QDialog(parent), folder_(folder) {
    setObjectName(QStringLiteral("dlgImportPictures"));
    setWindowTitle(tr("Import pictures"));
    for (const QString& path : pictures)
        pictures_.push_back({path, std::nullopt, QString(), false});
    buildLayout();
    // Must follow buildLayout: the row signal is connected there, and selecting the first row is
    // what loads and draws the first picture.
    if (!pictures_.empty())
        list_->setCurrentRow(0);
}

PictureImportDialog::~PictureImportDialog() = default;

void PictureImportDialog::buildLayout() {
    auto* layout = new QGridLayout(this);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstPictures"));
    list_->setFixedWidth(170);
    // Rows are added in the order of pictures_, and a row number is used as an index into it from
    // here on. Sorting or filtering the list would break showPicture and loaded.
    for (const Picture& picture : pictures_) {
        auto* item = new QListWidgetItem(QFileInfo(picture.path).fileName(), list_);
        item->setToolTip(QDir::toNativeSeparators(picture.path));
    }
    layout->addWidget(new QLabel(tr("Pictures"), this), 0, 0);
    layout->addWidget(list_, 1, 0, 2, 1);

    layout->addWidget(new QLabel(tr("Picture"), this), 0, 1);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("lblSource"));
    source_->setFixedSize(kSourceWidth, kSourceHeight);
    source_->setAlignment(Qt::AlignCenter);
    source_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(source_, 1, 1, Qt::AlignTop);

    layout->addWidget(new QLabel(tr("On the module (BMP Print at 0, 0; shown at 2×)"), this), 0, 2);
    preview_ = new sim::LcdCanvas(this);
    preview_->setObjectName(QStringLiteral("previewCanvas"));
    layout->addWidget(preview_, 1, 2, 2, 1, Qt::AlignTop);

    // The settings, under the picture.
    auto* settings = new QWidget(this);
    auto* form = new QFormLayout(settings);
    form->setContentsMargins(0, 0, 0, 0);
    sourceInfo_ = new QLabel(settings);
    sourceInfo_->setObjectName(QStringLiteral("lblSourceInfo"));
    form->addRow(sourceInfo_);

    auto* sizeRow = new QHBoxLayout;
    size_ = new QComboBox(settings);
    size_->setObjectName(QStringLiteral("cmbSize"));
    // The order counts: settings() and the handler below go by index, 1 for the own size and 2 for
    // the exact one.
    size_->addItems({tr("Fit inside 320 × 240"), tr("Own size if it fits"), tr("Exact size")});
    width_ = new QSpinBox(settings);
    width_->setObjectName(QStringLiteral("spnWidth"));
    width_->setRange(1, kPictureMaxWidth);
    width_->setValue(kPictureMaxWidth);
    height_ = new QSpinBox(settings);
    height_->setObjectName(QStringLiteral("spnHeight"));
    height_->setRange(1, kPictureMaxHeight);
    height_->setValue(kPictureMaxHeight);
    // Matches the combo box's first entry, Fit; the fields open only when Exact size is chosen.
    width_->setEnabled(false);
    height_->setEnabled(false);
    sizeRow->addWidget(size_, 1);
    sizeRow->addWidget(width_);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), settings));
    sizeRow->addWidget(height_);
    form->addRow(tr("Size"), sizeRow);

    auto* thresholdRow = new QHBoxLayout;
    threshold_ = new QSlider(Qt::Horizontal, settings);
    threshold_->setObjectName(QStringLiteral("sldThreshold"));
    threshold_->setRange(0, 255);
    threshold_->setValue(128);
    thresholdValue_ = new QSpinBox(settings);
    thresholdValue_->setObjectName(QStringLiteral("spnThreshold"));
    thresholdValue_->setRange(0, 255);
    thresholdValue_->setValue(128);
    thresholdRow->addWidget(threshold_, 1);
    thresholdRow->addWidget(thresholdValue_);
    form->addRow(tr("Threshold"), thresholdRow);

    brightness_ = new QSlider(Qt::Horizontal, settings);
    brightness_->setObjectName(QStringLiteral("sldBrightness"));
    brightness_->setRange(-255, 255);
    form->addRow(tr("Brightness"), brightness_);
    contrast_ = new QSlider(Qt::Horizontal, settings);
    contrast_->setObjectName(QStringLiteral("sldContrast"));
    contrast_->setRange(-100, 100);
    form->addRow(tr("Contrast"), contrast_);

    auto* ditherRow = new QHBoxLayout;
    dither_ = new QComboBox(settings);
    dither_->setObjectName(QStringLiteral("cmbDither"));
    // The index is cast straight to Dither, so the entries must stay in the order of that
    // enumeration.
    dither_->addItems({tr("None (threshold)"), tr("Floyd–Steinberg"), tr("Atkinson"),
                       tr("Bayer 4 × 4"), tr("Bayer 8 × 8")});
    invert_ = new QCheckBox(tr("Invert"), settings);
    invert_->setObjectName(QStringLiteral("chkInvert"));
    ditherRow->addWidget(dither_, 1);
    ditherRow->addWidget(invert_);
    form->addRow(tr("Dithering"), ditherRow);

    background_ = new QComboBox(settings);
    background_->setObjectName(QStringLiteral("cmbBackground"));
    background_->addItems({tr("White"), tr("Black")});
    form->addRow(tr("Transparent parts"), background_);
    layout->addWidget(settings, 2, 1, Qt::AlignTop);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblImportStatus"));
    status_->setWordWrap(true);
    // File names and error texts are shown literally; left to detect the format, the label could
    // take a name containing tags for rich text.
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_, 3, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role keeps the dialog open after saving, so the report can be read and other
    // settings tried. Only Close ends it.
    save_ = buttons->addButton(tr("Save to folder"), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("cmdSaveToFolder"));
    save_->setToolTip(QDir::toNativeSeparators(folder_));
    save_->setEnabled(!pictures_.empty());
    layout->addWidget(buttons, 4, 0, 1, 3);

    // Connected after the controls have their starting values, so that setting those does not
    // start conversions halfway through the layout.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &PictureImportDialog::saveToFolder);
    connect(list_, &QListWidget::currentRowChanged, this, &PictureImportDialog::showPicture);
    connect(size_, &QComboBox::currentIndexChanged, this, [this](int index) {
        width_->setEnabled(index == 2);
        height_->setEnabled(index == 2);
        sizeChanged();
    });
    connect(width_, &QSpinBox::valueChanged, this, &PictureImportDialog::sizeChanged);
    connect(height_, &QSpinBox::valueChanged, this, &PictureImportDialog::sizeChanged);
    // The background belongs to the size stage, not the tone stage, because transparent parts are
    // filled when the grey image is rendered.
    connect(background_, &QComboBox::currentIndexChanged, this, &PictureImportDialog::sizeChanged);
    // The two follow each other without looping, since setting an unchanged value emits nothing:
    // the slider at 90 sets the box to 90, which sets the slider to 90 and stops there. Only the
    // slider is connected to toneChanged, so a change in either converts once.
    connect(threshold_, &QSlider::valueChanged, thresholdValue_, &QSpinBox::setValue);
    connect(thresholdValue_, &QSpinBox::valueChanged, threshold_, &QSlider::setValue);
    connect(threshold_, &QSlider::valueChanged, this, &PictureImportDialog::toneChanged);
    connect(brightness_, &QSlider::valueChanged, this, &PictureImportDialog::toneChanged);
    connect(contrast_, &QSlider::valueChanged, this, &PictureImportDialog::toneChanged);
    connect(dither_, &QComboBox::currentIndexChanged, this, &PictureImportDialog::toneChanged);
    // Floyd–Steinberg hands each pixel's whole error on to its neighbours: the picture keeps its
    // tone whatever the threshold, so the threshold is offered only with the other methods.
    connect(dither_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool used = Dither(index) != Dither::FloydSteinberg;
        threshold_->setEnabled(used);
        thresholdValue_->setEnabled(used);
        const QString tip =
            used ? QString()
                 : tr("Floyd–Steinberg keeps the picture's tone whatever the threshold");
        threshold_->setToolTip(tip);
        thresholdValue_->setToolTip(tip);
    });
    connect(invert_, &QCheckBox::toggled, this, &PictureImportDialog::toneChanged);
}

ConvertSettings PictureImportDialog::settings() const {
    ConvertSettings s;
    // Any index other than 1 or 2, including -1 for no selection, means Fit.
    s.size = size_->currentIndex() == 1   ? PictureSize::Own
             : size_->currentIndex() == 2 ? PictureSize::Exact
                                          : PictureSize::Fit;
    s.exact = QSize(width_->value(), height_->value());
    s.threshold = threshold_->value();
    s.brightness = brightness_->value();
    s.contrast = contrast_->value();
    s.invert = invert_->isChecked();
    s.background = background_->currentIndex() == 1 ? Background::Black : Background::White;
    s.dither = Dither(dither_->currentIndex());
    return s;
}

// Decodes on demand and returns a reference into pictures_; `index` must be in range. The entry's
// source may be released by a later call for another index unless it is the current picture, so
// use it before asking for the next.
const PictureImportDialog::Picture& PictureImportDialog::loaded(int index) {
    // Only the picture shown and the one asked for stay decoded: a few dozen photographs at
    // full size would otherwise take gigabytes.
    for (int other = 0; other < int(pictures_.size()); ++other)
        if (other != index && other != current_ && pictures_[std::size_t(other)].source) {
            // With picture 0 shown and saving at picture 3, this releases 2 and keeps 0 and 3.
            // Clearing `loaded` makes a later request read the file again.
            pictures_[std::size_t(other)].source.reset();
            pictures_[std::size_t(other)].loaded = false;
        }
    Picture& picture = pictures_[std::size_t(index)];
    if (!picture.loaded) {
        picture.error.clear();
        // At its own size: the preview and the saved file are drawn from the same pixels.
        PictureResult result = loadPicture(picture.path);
        if (auto* source = std::get_if<SourcePicture>(&result))
            picture.source = std::move(*source);
        else
            picture.error = std::get<QString>(result);
        // Set after a failure too, so an unreadable file is not tried again at every change of
        // size. Having no source, it is passed over by the release loop above and keeps its error.
        picture.loaded = true;
        if (!picture.error.isEmpty())
            if (QListWidgetItem* item = list_->item(index)) {
                // The row turns red and its tooltip gives the reason in place of the path.
                item->setForeground(QColor(0xb0, 0, 0));
                item->setToolTip(picture.error);
            }
    }
    return picture;
}

void PictureImportDialog::showPicture(int index) {
    // The list reports -1 when no row is current; the picture shown before then stays.
    if (index < 0 || index >= int(pictures_.size()))
        return;
    // Set before anything is loaded: loaded() spares current_, so the picture shown until now
    // would otherwise stay decoded as well.
    current_ = index;
    if (list_->currentRow() != index) {
        // Without the blocker the list would report the new row and call this method a second time
        // from within itself.
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(index);
    }
    showSource();
    sizeChanged();
}

void PictureImportDialog::showSource() {
    const Picture& picture = loaded(current_);
    if (!picture.source) {
        source_->setPixmap(QPixmap());
        source_->setText(tr("Cannot be read"));
        return;
    }
    // Leaves two pixels at each side for the frame: 396 × 296. A drawing of 1000 × 500 is shown at
    // 396 × 198.
    const QSize box(kSourceWidth - 4, kSourceHeight - 4);
    QImage shown;
    if (picture.source->isVector()) {
        // In its own colours, as the operator knows it.
        const QSize size = picture.source->size.scaled(box, Qt::KeepAspectRatio);
        shown = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be filled before drawing. White is
        // used here whatever is chosen for transparent parts, which affects only the converted
        // picture.
        shown.fill(Qt::white);
        QPainter painter(&shown);
        QSvgRenderer(picture.source->svg).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        shown = picture.source->raster;
        // Raster pictures are only ever shrunk; a small one is shown at its own size, while a
        // vector drawing is scaled up to the box too.
        if (shown.width() > box.width() || shown.height() > box.height())
            shown = shown.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    source_->setPixmap(QPixmap::fromImage(shown));
}

// Redoes the grey image, then everything after it. A null grey_ together with pictureError_ is how
// a failure is passed on to toneChanged.
void PictureImportDialog::sizeChanged() {
    if (current_ < 0)
        return;
    const Picture& picture = loaded(current_);
    grey_ = QImage();
    pictureError_.clear();
    if (!picture.source) {
        pictureError_ = picture.error;
    } else {
        const auto size = targetSize(picture.source->size, settings());
        if (const QString* error = std::get_if<QString>(&size))
            pictureError_ = *error;
        else
            grey_ = renderGrey(*picture.source, std::get<QSize>(size), settings().background);
    }
    // Called after a failure as well, since that is where the error is shown and the old preview
    // replaced.
    toneChanged();
}

void PictureImportDialog::toneChanged() {
    if (current_ < 0)
        return;
    // Read directly, without loaded(): sizeChanged has already loaded the current picture, and it
    // is not released while it is current. A grey_ that is not null also means that the source
    // used below exists.
    const Picture& picture = pictures_[std::size_t(current_)];
    if (grey_.isNull()) {
        bmp_.clear();
        sourceInfo_->setText(QFileInfo(picture.path).fileName());
        setStatus(pictureError_, true);
    } else {
        // Starts from the kept grey image, so moving a slider neither decodes nor scales the
        // picture again.
        bmp_ = encodeMonoBmp(toMono(grey_, settings()));
        sourceInfo_->setText(tr("%1: %2 × %3 → %4 × %5, %6 bytes")
                                 .arg(QFileInfo(picture.path).fileName())
                                 .arg(picture.source->size.width())
                                 .arg(picture.source->size.height())
                                 .arg(grey_.width())
                                 .arg(grey_.height())
                                 .arg(bmp_.size()));
        setStatus(QString(), false);
    }
    preview_->setImage(modulePreview(bmp_));
}

QImage PictureImportDialog::previewImage() const {
    return preview_->image();
}

QString PictureImportDialog::statusText() const {
    return status_->text();
}

// Conversion errors and the report of a save share this one line, so the next change of a setting
// replaces the report. An empty style sheet brings back the normal text colour.
void PictureImportDialog::setStatus(const QString& text, bool error) {
    status_->setText(text);
    status_->setStyleSheet(error ? QStringLiteral("color: #b00000;") : QString());
}

PictureImportDialog::Replace PictureImportDialog::askReplace(const QString& name) {
    // When replaceQuestion_ is set, it answers in place of the message box and nothing modal
    // opens.
    if (replaceQuestion_)
        return replaceQuestion_(name);
    QMessageBox box(
        QMessageBox::Question, windowTitle(),
        tr("%1 already exists in %2.\nReplace it?").arg(name, QDir::toNativeSeparators(folder_)),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
    // Enter pressed without reading keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Replace::Yes;
    case QMessageBox::YesToAll:
        return Replace::YesToAll;
    case QMessageBox::No:
        return Replace::No;
    // Escape and closing the box end here too, and so stop the whole save rather than skip one
    // file.
    default:
        return Replace::Cancel;
    }
}

// One set of settings serves all pictures, not just the one shown. A picture that fails is noted
// and the rest go on; only Cancel ends the loop early. Returns the names written.
QStringList PictureImportDialog::saveToFolder() {
    const ConvertSettings s = settings();
    QStringList written;
    QStringList problems;
    QSet<QString> names;
    bool replaceAll = false;
    const QDir dir(folder_);
    for (int i = 0; i < int(pictures_.size()); ++i) {
        const Picture& picture = loaded(i);
        const QString name = convertedFileName(picture.path);
        if (!picture.source) {
            problems.append(picture.error);
            continue;
        }
        // Comes before the check for an existing file, so that a file written a moment ago is not
        // replaced by the next picture, even after Yes to All. `names` holds only successful
        // saves: if the first picture failed or was declined, a second may still take the name.
        if (names.contains(name)) {
            problems.append(tr("%1: would be saved as %2 as well, which another picture was just "
                               "saved as")
                                .arg(QFileInfo(picture.path).fileName(), name));
            continue;
        }
        // Converted before the question is asked, so the operator is not asked about replacing a
        // file with a picture that cannot be converted.
        const ConvertResult result = convertSource(*picture.source, s);
        if (const QString* error = std::get_if<QString>(&result)) {
            problems.append(
                QStringLiteral("%1: %2").arg(QFileInfo(picture.path).fileName(), *error));
            continue;
        }
        const QString target = dir.filePath(name);
        bool overwrite = false;
        // A link at the name counts too, even one that leads nowhere: it is replaced only when
        // the operator says so, and never written through.
        if (convertedNameTaken(target)) {
            const Replace answer = replaceAll ? Replace::Yes : askReplace(name);
            // Files already written stay, and are still reported and announced below.
            if (answer == Replace::Cancel)
                break;
            if (answer == Replace::No)
                continue;
            // Yes to All answers for the pictures after this one; a plain Yes leaves replaceAll as
            // it was, and the next existing name asks again.
            replaceAll = replaceAll || answer == Replace::YesToAll;
            overwrite = true;
        }
        if (const auto error =
                saveConvertedBmp(target, std::get<ConvertedPicture>(result).bmp, overwrite)) {
            problems.append(*error);
            continue;
        }
        names.insert(name);
        written.append(name);
    }
    QString text = written.isEmpty() ? tr("Nothing saved.")
                                     : tr("Saved to %1: %2")
                                           .arg(QDir::toNativeSeparators(folder_),
                                                written.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        text += QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
    // Shown as an error as soon as one picture had a problem, even if others were saved: two saved
    // and one unreadable gives the list of two, then the reason on its own line, all in red. A
    // file declined with No is not a problem.
    setStatus(text, !problems.isEmpty());
    if (!written.isEmpty())
        emit picturesSaved(written);
    return written;
}

} // namespace velno

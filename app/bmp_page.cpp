#include "app/bmp_page.h"

#include "app/background_pool.h"
#include "app/folder_browser.h"
#include "app/image_thumbnails.h"
#include "app/page_controls.h"
#include "app/picture_import_dialog.h"
#include "app/twips.h"
#include "images/direct_print.h"
#include "images/image_rom_files.h"
#include "protocol/bytes.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "serial/direct_print_job.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace velno {

namespace {

constexpr int kFieldHeight = 270;

} // namespace

QString BmpPage::chooseBmpFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("BMP File"));
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that names no file is taken as it is: it is printed as an empty file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Upper and lower case both, where the file system tells them apart.
    dialog.setNameFilters({QStringLiteral(" BMP (*.BMP *.bmp)"), QStringLiteral(" All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

void BmpPage::showMessageBox(QWidget* parent, const UserMessage& message) {
    // Opened, not run: the caller returns at once (a job's end, a menu's action), and the box
    // stays modal to the window until OK.
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(message.title),
                                QString::fromStdString(message.text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

BmpPage::BmpPage(LineOwner& line, QWidget* parent)
    : PageBase(line, parent), chooser_(&BmpPage::chooseBmpFile) {
    setObjectName(QStringLiteral("fraBMP"));
    buildLayout();
    // Cancel stops the build as it stops the download, whatever else holds the line meanwhile.
    keepEnabledWhileBusy(downloadFrame_->cancelButton());

    connect(directPrintButton_, &QPushButton::clicked, this, &BmpPage::directPrint);
    connect(printButton_, &QPushButton::clicked, this, &BmpPage::bmpPrint);
    // The download's build: locked as during the download; its pictures replace the preview.
    connect(downloadFrame_, &BmpDownloadFrame::sendingHeld, this, &BmpPage::holdSending);
    connect(downloadFrame_, &BmpDownloadFrame::messageToShow, this, &BmpPage::present);
    connect(downloadFrame_, &BmpDownloadFrame::buildStopped, this, &BmpPage::buildStopped);
    connect(downloadFrame_, &BmpDownloadFrame::downloadFinished, this, &BmpPage::downloadFinished);
    // The status line tells the outcome too, until the next action replaces it.
    connect(downloadFrame_, &BmpDownloadFrame::outcomeTold, this, [this](const QString& text) {
        emit statusMessage(tr("Download BMP file: %1").arg(text));
    });
    downloadFrame_->setPictures(
        [this] { return thumbnails_->room(); },
        [this](ThumbnailSheet sheet) { showBuildPictures(std::move(sheet)); });
    connect(browser_, &FolderBrowser::statusMessage, this, &BmpPage::statusMessage);
    connect(browser_, &FolderBrowser::filesListed, this, &BmpPage::previewFolder);

    connect(downloadFrame_, &BmpDownloadFrame::importRequested, this, [this] {
        const QStringList paths = QFileDialog::getOpenFileNames(
            this, tr("Import pictures"), folder(),
            tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.svg);;All files (*)"));
        if (!paths.isEmpty())
            importPictures(paths);
    });
    connect(new PictureDropTarget(this), &PictureDropTarget::picturesDropped, this,
            &BmpPage::importPictures);
    thumbnails_->setConvertOffer(
        [this](const QString& name) { return isConvertibleBmp(QDir(folder()).filePath(name)); });
    // A picture clicked is the one "BMP Print" prints; double-clicked, it is printed.
    connect(thumbnails_, &ImageThumbnails::imageClicked, this, &BmpPage::chooseImage);
    connect(thumbnails_, &ImageThumbnails::imageDoubleClicked, this, [this](int number) {
        chooseImage(number);
        printButton_->click();
    });
    // What the flash holds, as this session's downloads left it: on the page and on each picture.
    thumbnails_->setFlashMark(
        [this](int number, std::uint64_t hash) { return flashHolds(knownFlash(), number, hash); });
    // Each download's record belongs to the port it ran on, whichever is open when it ends.
    connect(&line, &LineOwner::jobStarted, this, [this](LineJob* job) {
        if (qobject_cast<FlashDownloadJob*>(job))
            downloadPort_ = link().portName();
    });
    connect(downloadFrame_, &BmpDownloadFrame::flashWritten, this, [this](const KnownFlash& flash) {
        flashes_[downloadPort_] = flash;
        showFlash();
    });
    // Any other download (a script's) leaves a flash this page does not know; the page's own
    // tells what it wrote right after.
    connect(&line, &LineOwner::jobFinished, this, [this](LineJob* job) {
        if (const auto* download = qobject_cast<FlashDownloadJob*>(job);
            download && download->machine().erased()) {
            flashes_.erase(downloadPort_);
            showFlash();
        }
    });
    connect(&link(), &SerialLink::statusChanged, this, &BmpPage::showFlash);
    connect(thumbnails_, &ImageThumbnails::convertRequested, this,
            [this](const QString& name) { importPictures({QDir(folder()).filePath(name)}); });

    // The lists start at the program's working folder.
    setFolder(QDir::currentPath());
}

BmpPage::~BmpPage() = default;

void BmpPage::setPresenter(Presenter presenter) {
    presenter_ = std::move(presenter);
}

void BmpPage::buildLayout() {
    // Top rows: the direct print.
    addLabel(this, "Label50", QStringLiteral("X          Y         Layer"), 2880, 360);
    addLabel(this, "Label51", QStringLiteral("use mono bitmap BMP fileformat "), 4920, 360);
    directPrintButton_ =
        addButton(this, "Command37", QStringLiteral("BMP Direct Print"), 360, 600, 2055, 495);
    directX_ = addField(this, "Text70", QStringLiteral("0"), 2760, 720, 615, kFieldHeight);
    directY_ = addField(this, "Text71", QStringLiteral("0"), 3480, 720, 615, kFieldHeight);
    directLayer_ = addField(this, "Text75", QStringLiteral("2"), 4200, 720, 495, kFieldHeight);
    // The file's path: free text in the page's ordinary font.
    directFile_ = new QLineEdit(this);
    directFile_->setObjectName(QStringLiteral("Text69"));
    placeTwips(directFile_, 4920, 720, 5055, kFieldHeight);
    directFile_->setAccessibleName(tr("BMP Direct Print file"));

    // The download frame.
    downloadFrame_ = new BmpDownloadFrame(line(), this);
    placeTwips(downloadFrame_, 360, 1440, 9855, 4215);
    browser_ = downloadFrame_->browser();

    // Bottom rows: the stored image print.
    addLabel(this, "Label53", QStringLiteral("X           Y               Number    Layer"), 2400,
             6120);
    printButton_ = addButton(this, "Command39", QStringLiteral("BMP Print"), 480, 6360, 1575, 495);
    printX_ = addField(this, "Text72", QStringLiteral("50"), 2400, 6480, 615, kFieldHeight);
    printY_ = addField(this, "Text73", QStringLiteral("50"), 3240, 6480, 615, kFieldHeight);
    printNumber_ = addField(this, "Text74", QStringLiteral("000"), 4200, 6480, 615, kFieldHeight);
    printNumber_->setMaxLength(3);
    printLayer_ = addField(this, "Text76", QStringLiteral("2"), 5160, 6480, 495, kFieldHeight);
    bindCommand(directPrintButton_, CommandId::BmpDirectPrint, {directX_, directY_, directLayer_});
    bindCommand(printButton_, CommandId::BmpPrint, {printX_, printY_, printNumber_, printLayer_});

    // The folder's images by their "BMP Print" numbers, in the free corner right of them.
    thumbnails_ = new ImageThumbnails(this);
    placeTwips(thumbnails_, 5880, 5760, 4335, 2055);

    // What the module's flash holds, below "BMP Print", which prints from it.
    flash_ = new QLabel(this);
    flash_->setObjectName(QStringLiteral("lblFlash"));
    flash_->setWordWrap(true);
    flash_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(flash_, 480, 7020, 5280, 540);
    showFlash();
}

void BmpPage::present(const UserMessage& message) {
    // In the operator's language: as designed in Korean, with what to check in English.
    UserMessage shown = message;
    shown.text = wordedText(message);
    if (presenter_)
        presenter_(shown);
    else
        showMessageBox(this, shown);
}

void BmpPage::directPrint() {
    if (!line().available() || directReading_)
        return;
    // Every field is converted before the dialog opens: a bad one sends nothing at all.
    const auto header =
        packetFromFields(CommandId::BmpDirectPrint, {directX_, directY_, directLayer_});
    if (!header)
        return;
    const QString chosen = chooser_ ? chooser_(this) : QString();
    if (chosen.isEmpty())
        return;
    directFile_->setText(chosen);

    const Bytes& h = *header;
    const auto x = std::uint16_t(readLe16(&h[3]));
    const auto y = std::uint16_t(readLe16(&h[5]));
    const std::uint8_t layer = h[7];
    const std::string path = QDir::toNativeSeparators(chosen).toStdString();
    // The file is read on the pages' pool, bounded in type and size, so that a FIFO, a device
    // or a huge file never holds the window.
    directReading_ = true;
    auto* watcher = new QFutureWatcher<DirectPrint>(this);
    connect(watcher, &QFutureWatcher<DirectPrint>::finished, this, [this, watcher] {
        watcher->deleteLater();
        directReading_ = false;
        directPrintRead(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(
        &backgroundPool(), [path, x, y, layer] { return velno::directPrint(path, x, y, layer); }));
}

void BmpPage::directPrintRead(DirectPrint print) {
    if (print.refusal) {
        // A FIFO, a device or a file over the limit: nothing goes out.
        present(*print.refusal);
        return;
    }
    if (print.message) {
        // The header still goes out; no byte of the file follows it.
        if (send(print.header))
            present(*print.message);
        return;
    }
    if (print.doubt.empty()) {
        sendDirectPrint(std::move(print));
        return;
    }
    // Not a one-bit BMP: sent only when the operator says so. The box opens without an event
    // loop of its own, and the answer comes back here.
    const QString name = QFileInfo(directFile_->text()).fileName();
    auto* box = new QMessageBox(
        QMessageBox::Question, tr("BMP Direct Print"),
        tr("%1: %2.\nSend it as it is?").arg(name, QString::fromStdString(print.doubt)),
        QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("directPrintQuestion"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto pending = std::make_shared<DirectPrint>(std::move(print));
    connect(box, &QMessageBox::finished, this, [this, box, pending](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            sendDirectPrint(std::move(*pending));
    });
    box->open();
}

void BmpPage::sendDirectPrint(DirectPrint print) {
    if (!line().available())
        return;
    // The file goes out at the line's pace; no other command may put a byte between its bytes.
    // Its progress shows in the status line, as a download's beside its bar.
    auto* job = new DirectPrintJob(std::move(print.header), std::move(print.file));
    connect(job, &LineJob::progress, this, [this](int size, int sent) {
        if (sent >= size)
            return;
        const LineSettings& settings = link().lineSettings();
        const double bytesPerMs = bytesPerSecond(settings) / 1000.0;
        const qint64 leftMs = bytesPerMs > 0 ? qint64(double(size - sent) / bytesPerMs) : 0;
        emit statusMessage(tr("BMP Direct Print: %1 of %2 bytes, %3%, about %4 s left")
                               .arg(sent)
                               .arg(size)
                               .arg(qint64(100) * sent / std::max(1, size))
                               .arg(leftMs / 1000 + 1));
    });
    connect(job, &LineJob::finished, this, [this, job](JobEnd end, const QString& message) {
        if (end == JobEnd::Done)
            emit statusMessage(tr("BMP Direct Print: all %1 bytes sent").arg(job->fileSize()));
        else if (end != JobEnd::Refused && end != JobEnd::Shutdown)
            emit statusMessage(message);
    });
    print_ = job;
    line().start(job);
}

void BmpPage::chooseImage(int number) {
    printNumber_->setText(QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')));
}

void BmpPage::bmpPrint() {
    const auto packet =
        packetFromFields(CommandId::BmpPrint, {printX_, printY_, printNumber_, printLayer_});
    if (!packet)
        return;
    const QString doubt = flashDoubt((*packet)[7]);
    if (doubt.isEmpty()) {
        send(*packet);
        return;
    }
    // Sent only when the operator says so; the box has no event loop of its own.
    auto* box = new QMessageBox(QMessageBox::Question, tr("BMP Print"),
                                doubt + QLatin1Char('\n') + tr("Send BMP Print anyway?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("bmpPrintQuestion"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, packet = *packet](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            send(packet);
    });
    box->open();
}

std::optional<KnownFlash> BmpPage::knownFlash() const {
    const auto found = flashes_.find(link().portName());
    if (found == flashes_.end())
        return std::nullopt;
    return found->second;
}

QString BmpPage::flashDoubt(int number) const {
    const std::optional<KnownFlash> flash = knownFlash();
    if (!flash)
        return {};
    if (!flash->complete)
        return tr("The module's flash is incomplete: the last download stopped at page %1 of %2.")
            .arg(flash->pagesSent)
            .arg(flash->pageCount);
    if (number >= flash->imageCount())
        return flash->imageCount() == 1
                   ? tr("The module's flash holds 1 image (number 0): there is no image %1.")
                         .arg(number)
                   : tr("The module's flash holds %1 images (0 to %2): there is no image %3.")
                         .arg(flash->imageCount())
                         .arg(flash->imageCount() - 1)
                         .arg(number);
    if (flashHolds(flash, number, thumbnails_->imageHashOf(number)) == FlashHolds::Other)
        return tr("Image %1 in the module's flash is not the picture shown here: the folder "
                  "changed since the download.")
            .arg(number);
    return {};
}

QString BmpPage::flashText() const {
    const std::optional<KnownFlash> flash = knownFlash();
    if (!flash)
        return tr("Flash: unknown");
    if (!flash->complete)
        return tr("Flash incomplete: stopped at page %1 of %2")
            .arg(flash->pagesSent)
            .arg(flash->pageCount);
    const QString folder = QDir(QString::fromStdString(flash->folder)).dirName() + QLatin1Char('/');
    const QString when =
        QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>(flash->when.time_since_epoch())
                .count())
            .toString(QStringLiteral("HH:mm"));
    return flash->imageCount() == 1
               ? tr("Flash: 1 image from %1, %2").arg(folder, when)
               : tr("Flash: %1 images from %2, %3").arg(flash->imageCount()).arg(folder, when);
}

void BmpPage::showFlash() {
    flash_->setText(flashText());
    const std::optional<KnownFlash> flash = knownFlash();
    flash_->setToolTip(
        flash ? tr("The last download through %1: %2, %3 bytes, hash %4")
                    .arg(link().portName(),
                         QDir::toNativeSeparators(QString::fromStdString(flash->folder)))
                    .arg(flash->romSize)
                    .arg(flash->romHash, 16, 16, QLatin1Char('0'))
              : tr("No download through this port since the panel started"));
    thumbnails_->refreshFlashMarks();
}

// --- the folder's lists and preview ---

void BmpPage::showBuildPictures(ThumbnailSheet sheet) {
    // The download's own build replaces any preview still on its way.
    ++previewGeneration_;
    previewShown_ = true;
    thumbnails_->showSheet(std::move(sheet));
}

void BmpPage::buildStopped(bool dropped) {
    // The preview left for the build's pictures; a folder being read has its own coming. A
    // build that ended brings its own.
    if (std::exchange(previewSkipped_, false) && dropped && !browser_->reading())
        previewFolder();
}

QString BmpPage::folder() const {
    return browser_->folder();
}

bool BmpPage::setFolder(const QString& path) {
    if (!browser_->setFolder(path))
        return false;
    // A build of the folder left behind is not sent.
    downloadFrame_->folderLeft();
    // The preview of the folder shown before goes; the new one follows its listing.
    ++previewGeneration_;
    previewShown_ = false;
    thumbnails_->clear();
    return true;
}

bool BmpPage::folderShown() const {
    return !browser_->reading() && previewShown_ && !thumbnails_->filling();
}

void BmpPage::importPictures(const QStringList& paths) {
    auto* dialog = new PictureImportDialog(paths, folder(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PictureImportDialog::picturesSaved, this, [this, folder = folder()] {
        if (folder == this->folder())
            browser_->rescan();
    });
    dialog->open();
}

void BmpPage::previewFolder() {
    // A list that a download's build made comes with that build's pictures, and so does a list
    // filled while the build runs.
    if (browser_->listedElsewhere())
        return;
    if (downloadFrame_->building()) {
        previewSkipped_ = true;
        return;
    }
    const quint64 generation = ++previewGeneration_;
    previewShown_ = false;
    thumbnails_->showReading();
    auto* watcher = new QFutureWatcher<ThumbnailSheet>(this);
    connect(watcher, &QFutureWatcher<ThumbnailSheet>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != previewGeneration_)
            return; // a newer listing has its own preview coming
        thumbnails_->showSheet(watcher->future().takeResult());
        previewShown_ = true;
    });
    // The build and the pictures are made away from the GUI thread; the lists take them a batch
    // at a time.
    watcher->setFuture(QtConcurrent::run(&backgroundPool(), [dir = fsPath(folder()),
                                                             names = browser_->fileNames().value_or(
                                                                 std::vector<std::string>{}),
                                                             room = thumbnails_->room()] {
        return ImageThumbnails::makeSheet(BuildImageRom(diskImageFolder(dir, names)), false, room);
    }));
}

} // namespace velno

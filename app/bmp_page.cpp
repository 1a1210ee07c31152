#include "app/bmp_page.h"

#include "app/background_pool.h"
#include "app/folder_browser.h"
#include "app/image_thumbnails.h"
#include "app/page_controls.h"
#include "app/picture_import_dialog.h"
#include "app/twips.h"
#include "images/direct_print.h"
#include "images/flash_download.h"
#include "images/image_rom_files.h"
#include "protocol/bytes.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "serial/direct_print_job.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>

namespace velno {

namespace {

constexpr int kFieldHeight = 270;

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdString());
}

} // namespace

// What the GUI thread and the download's build share while it runs.
struct BuildProgress {
    std::atomic_bool stop{false}; // no further file is read, nothing is written
    std::atomic_int total{-1};    // the files to read; -1 until they are listed
    std::atomic_int read{0};
};

struct DownloadBuild {
    ImageRomBuild build;
    ThumbnailSheet sheet;
    // The file as written, read back for the download; empty when nothing is to be sent.
    std::optional<std::variant<Bytes, UserMessage>> rom;
    // The folder's files, when the build listed them itself (pressed while the folder was read).
    std::optional<FolderListed> listed;
};

namespace {

// The download's build, away from the GUI thread: the ROM of the files (`names`, or the folder
// listed here and now), written as "BmpImage.Rom", its pictures drawn and the file read back for
// the download.
DownloadBuild makeDownloadBuild(const QString& folderPath,
                                std::optional<std::vector<std::string>> names,
                                const BmpPage::FileReader& reader, BuildProgress& progress,
                                const ImageThumbnails::Room& room) {
    DownloadBuild out;
    if (!names) {
        out.listed = FolderBrowser::listFiles(folderPath);
        names = out.listed->scan.files;
    }
    progress.total = int(names->size());
    const std::filesystem::path dir = fsPath(folderPath);
    ImageFolder folder = diskImageFolder(dir, *names);
    for (FolderEntry& entry : folder.entries)
        entry.read = [&reader, &progress, path = dir / entry.name]() -> FileHeadResult {
            if (progress.stop)
                return CannotOpen{"the build was stopped"};
            FileHeadResult head = reader(path);
            ++progress.read;
            return head;
        };
    out.build = BuildImageRom(folder);
    if (progress.stop)
        return out;
    writeImageRom(dir, out.build);
    out.sheet = ImageThumbnails::makeSheet(out.build, out.build.readyForDownload(), room);
    // The file is read back before the module is asked for anything: a file that went missing
    // must not leave the module with an erased flash.
    if (out.build.readyForDownload() && out.build.RomTotalSize > 0 &&
        out.build.RomTotalSize <= kMaxDownloadSize)
        out.rom = loadRomForDownload(dir / kRomFileName);
    return out;
}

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
    QMessageBox box(QMessageBox::Information, QString::fromStdString(message.title),
                    QString::fromStdString(message.text), QMessageBox::Ok, parent);
    box.exec();
}

BmpPage::BmpPage(LineOwner& line, QWidget* parent)
    : PageBase(line, parent), chooser_(&BmpPage::chooseBmpFile),
      reader_([](const std::filesystem::path& path) { return readFileHead(path); }) {
    setObjectName(QStringLiteral("fraBMP"));
    buildLayout();
    // Cancel stops the build as it stops the download, whatever else holds the line meanwhile.
    keepEnabledWhileBusy(cancel_);
    buildProgress_ = new QTimer(this);
    buildProgress_->setInterval(100);
    connect(buildProgress_, &QTimer::timeout, this, &BmpPage::showBuildProgress);

    connect(directPrintButton_, &QPushButton::clicked, this, &BmpPage::directPrint);
    connect(printButton_, &QPushButton::clicked, this, &BmpPage::bmpPrint);
    connect(downloadButton_, &QPushButton::clicked, this, &BmpPage::startDownload);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (building_)
            dropBuild(tr("Cancelled: nothing sent"));
        else if (download_)
            download_->cancel();
    });
    connect(browser_, &FolderBrowser::statusMessage, this, &BmpPage::statusMessage);
    connect(browser_, &FolderBrowser::filesListed, this, &BmpPage::previewFolder);

    connect(importPictures_, &QPushButton::clicked, this, [this] {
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
    connect(thumbnails_, &ImageThumbnails::convertRequested, this,
            [this](const QString& name) { importPictures({QDir(folder()).filePath(name)}); });

    // The lists start at the program's working folder.
    setFolder(QDir::currentPath());
}

BmpPage::~BmpPage() {
    // A build still running ends at its next file and writes nothing.
    if (build_)
        build_->stop = true;
}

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
    auto* downloadFrame = new QGroupBox(QStringLiteral("BMP file download"), this);
    downloadFrame->setObjectName(QStringLiteral("Frame6"));
    placeTwips(downloadFrame, 360, 1440, 9855, 4215);

    // Drive1, Dir1 and File1.
    browser_ = new FolderBrowser(downloadFrame);
    placeTwips(browser_, 360, 480, 6975, 2670);

    downloadStatus_ = new QLabel(downloadFrame);
    downloadStatus_->setObjectName(QStringLiteral("lblStatus"));
    downloadStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    downloadStatus_->setFrameShape(QFrame::StyledPanel);
    downloadStatus_->setTextFormat(Qt::PlainText);
    placeTwips(downloadStatus_, 7560, 480, 2055, 2775);

    downloadButton_ = addButton(downloadFrame, "Command38", QStringLiteral("Download BMP file"),
                                360, 3360, 2655, 615);

    downloadBar_ = new QProgressBar(downloadFrame);
    downloadBar_->setObjectName(QStringLiteral("gagStatus"));
    downloadBar_->setRange(0, 100);
    downloadBar_->setValue(0);
    downloadBar_->setTextVisible(false);
    placeTwips(downloadBar_, 3240, 3480, 2415, 255);

    // Stops a running download between two pages.
    cancel_ = addButton(downloadFrame, "cmdCancelDownload", tr("Cancel"), 3240, 3780, 1095, 345);
    cancel_->setEnabled(false);
    // How far the download is, beside the bar; its outcome once it has ended. It stops short of
    // "Import pictures…" and takes a second line when it needs one.
    progressText_ = new QLabel(downloadFrame);
    progressText_->setObjectName(QStringLiteral("lblProgress"));
    progressText_->setWordWrap(true);
    progressText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTwips(progressText_, 4440, 3750, 3180, 450);

    addLabel(downloadFrame, "Label54", QStringLiteral("Usage of Flash"), 6120, 3480);
    flashUsage_ = new QProgressBar(downloadFrame);
    flashUsage_->setObjectName(QStringLiteral("gagUsage"));
    flashUsage_->setRange(0, kUsageBarMax);
    flashUsage_->setValue(0);
    flashUsage_->setTextVisible(false);
    placeTwips(flashUsage_, 7680, 3480, 1815, 255);

    // Pictures of any format, converted into this folder.
    importPictures_ = addButton(downloadFrame, "cmdImportPictures", tr("Import pictures…"), 7680,
                                3780, 1815, 345);

    // Bottom rows: the stored image print.
    addLabel(this, "Label53", QStringLiteral("X           Y               Number    Layer"), 2400,
             6120);
    printButton_ = addButton(this, "Command39", QStringLiteral("BMP Print"), 480, 6360, 1575, 495);
    printX_ = addField(this, "Text72", QStringLiteral("50"), 2400, 6480, 615, kFieldHeight);
    printY_ = addField(this, "Text73", QStringLiteral("50"), 3240, 6480, 615, kFieldHeight);
    printNumber_ = addField(this, "Text74", QStringLiteral("000"), 4200, 6480, 615, kFieldHeight);
    printNumber_->setMaxLength(3);
    printLayer_ = addField(this, "Text76", QStringLiteral("2"), 5160, 6480, 495, kFieldHeight);
    fitFields(CommandId::BmpDirectPrint, {directX_, directY_, directLayer_});
    fitFields(CommandId::BmpPrint, {printX_, printY_, printNumber_, printLayer_});

    // The folder's images by their "BMP Print" numbers, in the free corner right of them.
    thumbnails_ = new ImageThumbnails(this);
    placeTwips(thumbnails_, 5880, 5760, 4335, 2055);
}

void BmpPage::present(const UserMessage& message) {
    if (presenter_)
        presenter_(message);
    else
        showMessageBox(this, message);
}

void BmpPage::directPrint() {
    if (!line().available())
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
    DirectPrint print =
        velno::directPrint(QDir::toNativeSeparators(chosen).toStdString(), x, y, h[7]);
    if (print.message) {
        // The header still goes out; no byte of the file follows it.
        if (send(print.header))
            present(*print.message);
        return;
    }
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

void BmpPage::bmpPrint() {
    sendFromFields(CommandId::BmpPrint, {printX_, printY_, printNumber_, printLayer_});
}

void BmpPage::applyBuild(const ImageRomBuild& build, ThumbnailSheet sheet) {
    // The download's own build replaces any preview still on its way.
    ++previewGeneration_;
    previewShown_ = true;
    downloadStatus_->setText(QString::fromStdString(build.status));
    if (build.usage)
        flashUsage_->setValue(*build.usage);
    browser_->setCurrentFile(build.lastExamined);
    thumbnails_->showSheet(std::move(sheet));
}

void BmpPage::startDownload() {
    if (building_ || !line().available())
        return;
    // The entries of File1 as the operator sees them, in list order, so that the highlighted
    // entry is the one the build examined last. While the folder is still being read, the build
    // lists it and the list shows that.
    building_ = true;
    std::optional<std::vector<std::string>> names = browser_->fileNames();
    const quint64 generation = ++buildGeneration_;
    buildFolder_ = folder();
    build_ = std::make_shared<BuildProgress>();
    if (names)
        build_->total = int(names->size());
    // Locked as during the download; Cancel stops the build.
    holdSending(true);
    browser_->setEnabled(false);
    cancel_->setEnabled(true);
    cancel_->setFocus();
    showBuildProgress();
    buildProgress_->start();

    auto* watcher = new QFutureWatcher<DownloadBuild>(this);
    connect(watcher, &QFutureWatcher<DownloadBuild>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A build that was cancelled, or whose folder was left, starts nothing.
        if (generation == buildGeneration_ && building_)
            buildEnded(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(
        &backgroundPool(), [folder = buildFolder_, names = std::move(names), reader = reader_,
                            progress = build_, room = thumbnails_->room()]() mutable {
            return makeDownloadBuild(folder, std::move(names), reader, *progress, room);
        }));
}

void BmpPage::showBuildProgress() {
    // Short enough for the room beside Cancel.
    const int total = build_ ? int(build_->total) : -1;
    if (total < 0)
        progressText_->setText(tr("Building: reading the folder…"));
    else
        progressText_->setText(tr("Building: file %1 of %2").arg(int(build_->read)).arg(total));
}

void BmpPage::endBuild() {
    const bool hadFocus = cancel_->hasFocus();
    building_ = false;
    buildProgress_->stop();
    cancel_->setEnabled(false);
    browser_->setEnabled(true);
    holdSending(false);
    if (hadFocus)
        downloadButton_->setFocus();
}

void BmpPage::dropBuild(const QString& why) {
    ++buildGeneration_;
    build_->stop = true;
    endBuild();
    progressText_->setText(why);
    // The preview left for the build's pictures; a folder being read has its own coming.
    if (std::exchange(previewSkipped_, false) && !browser_->reading())
        previewFolder();
}

void BmpPage::buildEnded(DownloadBuild result) {
    endBuild();
    previewSkipped_ = false;
    progressText_->clear();
    if (result.listed)
        browser_->showListedFiles(std::move(*result.listed));
    const ImageRomBuild& build = result.build;
    applyBuild(build, std::move(result.sheet));
    if (build.message)
        present(*build.message);
    // A build that stopped or could not be written puts nothing into the module's flash.
    if (!build.readyForDownload())
        return;
    Bytes rom;
    if (result.rom) {
        if (const auto* message = std::get_if<UserMessage>(&*result.rom)) {
            present(*message);
            return;
        }
        rom = std::move(std::get<Bytes>(*result.rom));
    }
    startJob(build, std::move(rom));
}

void BmpPage::startJob(const ImageRomBuild& build, Bytes rom) {
    auto* job = new FlashDownloadJob(std::move(rom), build.RomTotalSize);
    connect(job, &LineJob::progress, this, [this](int maximum, int value) {
        downloadBar_->setMaximum(std::max(1, maximum));
        downloadBar_->setValue(value);
        showPageProgress(maximum, value);
    });
    connect(job, &LineJob::statusAppended, this, [this](const QString& text) {
        downloadStatus_->setText(downloadStatus_->text() + text);
    });
    connect(job, &LineJob::finished, this, [this, job] { downloadEnded(job); });
    download_ = job;
    pagesSent_ = 0;
    downloadClock_.invalidate();
    progressText_->setText(tr("Waiting for the module…"));
    if (!line().start(job))
        return;
    // The focus goes to Cancel, the one control left to the operator, rather than wherever
    // Qt would move it from the disabled button.
    cancel_->setEnabled(true);
    cancel_->setFocus();
    browser_->setEnabled(false);
}

void BmpPage::downloadEnded(FlashDownloadJob* job) {
    const bool hadFocus = cancel_->hasFocus();
    cancel_->setEnabled(false);
    browser_->setEnabled(true);
    const JobEnd end = job->end();
    if (hadFocus)
        downloadButton_->setFocus();
    if (end == JobEnd::Refused && !link().isOpen()) {
        // No line to the module: the download's own communication message.
        emit downloadFinished(download::Outcome::LinkLost);
        present(UserMessage{kCommunicationErrorText, kCommunicationErrorTitle});
        return;
    }
    if (end == JobEnd::Refused || end == JobEnd::Shutdown) {
        progressText_->clear();
        return; // busy: the reason is on the status line; at the program's end, no box
    }
    const download::Outcome outcome = job->outcome().value_or(download::Outcome::LinkLost);
    showOutcome(outcome);
    emit downloadFinished(outcome);
    // The box comes after the download has ended, when the window is usable again. A cancelled
    // download has no box: its account goes to the status.
    if (const auto& message = job->userMessage()) {
        if (outcome == download::Outcome::Cancelled)
            downloadStatus_->setText(downloadStatus_->text() + QStringLiteral("\r\n") +
                                     QString::fromStdString(message->text));
        else
            present(*message);
    }
}

void BmpPage::showPageProgress(int maximum, int value) {
    // The bar counts the ROM's bytes in fours; the module takes them in pages, one more than
    // the whole pages the ROM fills. Each step after the first is one page written.
    if (value == 0) {
        // The bar set at the erase starts the count; its going back at the end changes nothing.
        if (downloadClock_.isValid())
            return;
        downloadClock_.start();
    } else {
        ++pagesSent_;
    }
    pageCount_ = maximum * 4 / module::kFlashPageSize + 1;
    const int percent = pageCount_ > 0 ? 100 * pagesSent_ / pageCount_ : 0;
    QString text = tr("page %1 of %2, %3%").arg(pagesSent_).arg(pageCount_).arg(percent);
    if (pagesSent_ > 0 && downloadClock_.isValid()) {
        const qint64 left =
            downloadClock_.elapsed() * (pageCount_ - pagesSent_) / pagesSent_ / 1000 + 1;
        text += tr(", about %1 s left").arg(left);
    }
    progressText_->setText(text);
}

void BmpPage::showOutcome(download::Outcome outcome) {
    using download::Outcome;
    QString text;
    switch (outcome) {
    case Outcome::Done:
        text = tr("Done: page %1 of %1 written").arg(pageCount_);
        break;
    case Outcome::NoImages:
        text = tr("Nothing sent: no images");
        break;
    case Outcome::TooLarge:
        text = tr("Nothing sent: too large for the module's flash");
        break;
    case Outcome::NoAnswer:
        text = tr("Stopped: the module did not answer");
        break;
    case Outcome::OldModule:
        text = tr("Stopped: the module does not take downloads");
        break;
    case Outcome::CommunicationError:
        text = tr("Stopped after page %1 of %2: the module did not ask for more")
                   .arg(pagesSent_)
                   .arg(pageCount_);
        break;
    case Outcome::LinkLost:
        text =
            tr("Stopped after page %1 of %2: the port went away").arg(pagesSent_).arg(pageCount_);
        break;
    case Outcome::Cancelled:
        text = tr("Cancelled after page %1 of %2").arg(pagesSent_).arg(pageCount_);
        break;
    }
    progressText_->setText(text);
}

// --- the folder's lists and preview ---

QString BmpPage::folder() const {
    return browser_->folder();
}

bool BmpPage::setFolder(const QString& path) {
    if (!browser_->setFolder(path))
        return false;
    // A build of the folder left behind is not sent.
    if (building_)
        dropBuild(tr("Nothing sent: another folder was chosen"));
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
    if (building_) {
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

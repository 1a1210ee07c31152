#include "app/bmp_download_frame.h"

#include "app/background_pool.h"
#include "app/command_help.h"
#include "app/folder_browser.h"
#include "app/page_controls.h"
#include "app/twips.h"
#include "images/bmp_headers.h"
#include "images/file_name_order.h"
#include "images/image_rom.h"
#include "images/image_rom_files.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velno {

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
                                const BmpDownloadFrame::FileReader& reader, BuildProgress& progress,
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
        out.build.RomTotalSize <= module::kMaxRomSize)
        out.rom = loadRomForDownload(dir / kRomFileName);
    return out;
}

} // namespace

BmpDownloadFrame::BmpDownloadFrame(LineOwner& line, QWidget* parent)
    : QGroupBox(QStringLiteral("BMP file download"), parent), line_(line),
      reader_([](const std::filesystem::path& path) { return readFileHead(path); }) {
    setObjectName(QStringLiteral("Frame6"));
    buildLayout();
    buildProgress_ = new QTimer(this);
    buildProgress_->setInterval(100);
    connect(buildProgress_, &QTimer::timeout, this, &BmpDownloadFrame::showBuildProgress);

    connect(downloadButton_, &QPushButton::clicked, this, &BmpDownloadFrame::startDownload);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (building_)
            dropBuild(tr("Cancelled: nothing sent"));
        else if (fastRun_)
            fastRun_->stop();
        else if (download_)
            download_->cancel();
    });
    connect(importPictures_, &QPushButton::clicked, this, &BmpDownloadFrame::importRequested);
}

BmpDownloadFrame::~BmpDownloadFrame() {
    // A build still running ends at its next file and writes nothing.
    if (build_)
        build_->stop = true;
}

void BmpDownloadFrame::setPictures(PictureRoom room, SheetShower show) {
    pictureRoom_ = std::move(room);
    showSheet_ = std::move(show);
}

void BmpDownloadFrame::buildLayout() {
    // Drive1, Dir1 and File1.
    browser_ = new FolderBrowser(this);
    placeTwips(browser_, 360, 480, 6975, 2670);

    // The account wraps its long lines and scrolls when it outgrows its box; its tip holds it
    // whole.
    statusScroll_ = new QScrollArea(this);
    statusScroll_->setObjectName(QStringLiteral("scrStatus"));
    statusScroll_->setWidgetResizable(true);
    statusScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    statusScroll_->setFrameShape(QFrame::StyledPanel);
    downloadStatus_ = new QLabel;
    downloadStatus_->setObjectName(QStringLiteral("lblStatus"));
    downloadStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    downloadStatus_->setTextFormat(Qt::PlainText);
    downloadStatus_->setWordWrap(true);
    statusScroll_->setWidget(downloadStatus_);
    placeTwips(statusScroll_, 7560, 480, 2055, 2775);

    downloadButton_ =
        addButton(this, "Command38", QStringLiteral("Download BMP file"), 360, 3360, 2655, 375);
    setCommandToolTip(downloadButton_, CommandId::DownloadRequest);

    downloadBar_ = new QProgressBar(this);
    downloadBar_->setObjectName(QStringLiteral("gagStatus"));
    downloadBar_->setRange(0, 100);
    downloadBar_->setValue(0);
    downloadBar_->setTextVisible(false);
    placeTwips(downloadBar_, 3240, 3480, 2415, 255);

    // Stops a running download between two pages.
    cancel_ = addButton(this, "cmdCancelDownload", tr("Cancel"), 3240, 3780, 1095, 345);
    cancel_->setEnabled(false);
    // How far the download is, beside the bar; its outcome once it has ended. It stops short of
    // "Import pictures…" and takes a second line when it needs one.
    progressText_ = new QLabel(this);
    progressText_->setObjectName(QStringLiteral("lblProgress"));
    progressText_->setWordWrap(true);
    progressText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTwips(progressText_, 4440, 3750, 3180, 450);

    addLabel(this, "Label54", QStringLiteral("Usage of Flash"), 6120, 3480);
    flashUsage_ = new QProgressBar(this);
    flashUsage_->setObjectName(QStringLiteral("gagUsage"));
    flashUsage_->setRange(0, kUsageBarMax);
    flashUsage_->setValue(0);
    flashUsage_->setTextVisible(false);
    placeTwips(flashUsage_, 7680, 3480, 1815, 255);

    // Under the Download button, on the row of Cancel.
    fastBox_ = new QCheckBox(tr("Download at 115200"), this);
    fastBox_->setObjectName(QStringLiteral("chkFastDownload"));
    placeTwips(fastBox_, 360, 3795, 2655, 315);

    // Pictures of any format, converted into this folder.
    importPictures_ =
        addButton(this, "cmdImportPictures", tr("Import pictures…"), 7680, 3780, 1815, 345);
}

void BmpDownloadFrame::folderLeft() {
    if (building_)
        dropBuild(tr("Nothing sent: another folder was chosen"));
}

void BmpDownloadFrame::setStatus(const QString& text) {
    downloadStatus_->setText(text);
    downloadStatus_->setToolTip(text);
    // The newest line in view.
    QTimer::singleShot(0, statusScroll_,
                       [bar = QPointer<QScrollBar>(statusScroll_->verticalScrollBar())] {
                           if (bar)
                               bar->setValue(bar->maximum());
                       });
}

QString BmpDownloadFrame::buildAccount(const ImageRomBuild& build) {
    QString text = QString::fromStdString(build.status);
    // The files left out and the images that may show inverted, after the total.
    for (const FileOutcome& file : build.files) {
        if (file.name == kRomFileName)
            continue;
        const QString name = QString::fromStdString(escapedFileName(file.name));
        if (file.kind == FileOutcomeKind::Added) {
            if (file.bitsPerPixel == 1 && file.whiteIsZero)
                text += QStringLiteral("\r\n") + name + QStringLiteral(": ") +
                        QCoreApplication::translate("Images", kWhiteIsZeroNote);
        } else if (file.kind != FileOutcomeKind::Stopped) {
            text += QStringLiteral("\r\n") +
                    tr("%1 passed over: %2").arg(name, QString::fromStdString(file.reason));
        }
    }
    return text;
}

void BmpDownloadFrame::applyBuild(const ImageRomBuild& build, ThumbnailSheet sheet) {
    setStatus(buildAccount(build));
    if (build.usage)
        flashUsage_->setValue(*build.usage);
    // The download's own build replaces any preview still on its way.
    if (showSheet_)
        showSheet_(std::move(sheet));
}

void BmpDownloadFrame::startDownload() {
    if (building_ || !line_.available())
        return;
    // The entries of File1 as the operator sees them, in list order, so that the highlighted
    // entry is the one the build examined last. While the folder is still being read, the build
    // lists it and the list shows that.
    building_ = true;
    downloadBar_->setValue(0);
    std::optional<std::vector<std::string>> names = browser_->fileNames();
    const quint64 generation = ++buildGeneration_;
    buildFolder_ = browser_->folder();
    build_ = std::make_shared<BuildProgress>();
    if (names)
        build_->total = int(names->size());
    // Locked as during the download; Cancel stops the build.
    emit sendingHeld(true);
    browser_->setEnabled(false);
    cancel_->setEnabled(true);
    cancel_->setFocus();
    showBuildProgress();
    buildProgress_->start();

    const ImageThumbnails::Room room = pictureRoom_ ? pictureRoom_() : ImageThumbnails::Room{};
    auto* watcher = new QFutureWatcher<DownloadBuild>(this);
    connect(watcher, &QFutureWatcher<DownloadBuild>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A build that was cancelled, or whose folder was left, starts nothing.
        if (generation == buildGeneration_ && building_)
            buildEnded(watcher->future().takeResult());
    });
    watcher->setFuture(
        QtConcurrent::run(&backgroundPool(), [folder = buildFolder_, names = std::move(names),
                                              reader = reader_, progress = build_, room]() mutable {
            return makeDownloadBuild(folder, std::move(names), reader, *progress, room);
        }));
}

void BmpDownloadFrame::showBuildProgress() {
    // Short enough for the room beside Cancel.
    const int total = build_ ? int(build_->total) : -1;
    if (total < 0)
        progressText_->setText(tr("Building: reading the folder…"));
    else
        progressText_->setText(tr("Building: file %1 of %2").arg(int(build_->read)).arg(total));
}

void BmpDownloadFrame::endBuild() {
    const bool hadFocus = cancel_->hasFocus();
    building_ = false;
    buildProgress_->stop();
    cancel_->setEnabled(false);
    browser_->setEnabled(true);
    emit sendingHeld(false);
    if (hadFocus)
        downloadButton_->setFocus();
}

void BmpDownloadFrame::dropBuild(const QString& why) {
    ++buildGeneration_;
    build_->stop = true;
    endBuild();
    progressText_->setText(why);
    emit outcomeTold(why);
    emit buildStopped(true);
}

void BmpDownloadFrame::buildEnded(DownloadBuild result) {
    endBuild();
    emit buildStopped(false);
    progressText_->clear();
    if (result.listed)
        browser_->showListedFiles(std::move(*result.listed));
    const ImageRomBuild& build = result.build;
    applyBuild(build, std::move(result.sheet));
    if (build.message)
        emit messageToShow(placed(*build.message));
    // A build that stopped or could not be written puts nothing into the module's flash.
    if (!build.readyForDownload())
        return;
    Bytes rom;
    if (result.rom) {
        if (const auto* message = std::get_if<UserMessage>(&*result.rom)) {
            emit messageToShow(placed(*message));
            return;
        }
        rom = std::move(std::get<Bytes>(*result.rom));
    }
    startJob(build, std::move(rom));
}

void BmpDownloadFrame::startJob(const ImageRomBuild& build, Bytes rom) {
    // What the flash will hold: image i as the build numbered it.
    std::vector<std::string> names;
    for (const FileOutcome& file : build.files)
        if (file.kind == FileOutcomeKind::Added && file.record >= 0) {
            if (names.size() <= std::size_t(file.record))
                names.resize(std::size_t(file.record) + 1);
            names[std::size_t(file.record)] = file.name;
        }
    writing_ = knownFlashOf(rom, build.RomTotalSize, std::move(names), buildFolder_.toStdString(),
                            std::chrono::system_clock::now());
    pagesSent_ = 0;
    pageCount_ = module::flashPageCount(build.RomTotalSize);
    pace_.reset();
    progressText_->setText(tr("Waiting for the module…"));
    if (fastBox_->isChecked()) {
        // The step runner's fast download: the rate changes around the download, and the way
        // back after a failure or a stop.
        StepList steps;
        steps.emplace_back(step::Download{
            std::move(rom), build.RomTotalSize, {}, buildFolder_.toStdString(), true});
        auto* run = new StepRunner(line_, StepRunnerSettings{}, std::move(steps), this);
        auto jobStarted = std::make_shared<bool>(false);
        connect(run, &StepRunner::downloadJobStarted, this,
                [this, jobStarted](FlashDownloadJob* job) {
                    *jobStarted = true;
                    follow(job);
                });
        connect(run, &StepRunner::rateNote, this, [this](const QString& text) {
            setStatus(downloadStatus_->text() + text + QStringLiteral("\r\n"));
        });
        connect(run, &StepRunner::ended, this, [this, jobStarted] { fastRunEnded(*jobStarted); });
        fastRun_ = run;
        downloadPending_ = true;
        cancel_->setEnabled(true);
        cancel_->setFocus();
        browser_->setEnabled(false);
        run->start();
        return;
    }
    auto* job = new FlashDownloadJob(std::move(rom), build.RomTotalSize);
    job->setSource(buildFolder_);
    follow(job);
    // A download refused, or ended at its start (no images, too large), leaves the controls as
    // they are; its end comes to downloadEnded() all the same.
    if (!line_.start(job).running())
        return;
    // The focus goes to Cancel, the one control left to the operator, rather than wherever
    // Qt would move it from the disabled button.
    cancel_->setEnabled(true);
    cancel_->setFocus();
    browser_->setEnabled(false);
}

bool BmpDownloadFrame::fastDownload() const {
    return fastBox_->isChecked();
}

void BmpDownloadFrame::setFastDownload(bool fast) {
    fastBox_->setChecked(fast);
}

void BmpDownloadFrame::follow(FlashDownloadJob* job) {
    connect(job, &LineJob::progress, this, [this](int maximum, int value) {
        downloadBar_->setMaximum(std::max(1, maximum));
        downloadBar_->setValue(value);
        showPageProgress(value);
    });
    connect(job, &LineJob::statusAppended, this,
            [this](const QString& text) { setStatus(downloadStatus_->text() + text); });
    connect(job, &LineJob::finished, this, [this, job] { downloadEnded(job); });
    download_ = job;
    downloadPending_ = true;
}

void BmpDownloadFrame::fastRunEnded(bool jobStarted) {
    StepRunner* run = fastRun_;
    fastRun_ = nullptr;
    if (!run)
        return;
    run->deleteLater();
    if (jobStarted)
        return; // the download's own end has been told and shown
    // The run ended before its download began: the rate change failed or was stopped.
    downloadPending_ = false;
    const bool hadFocus = cancel_->hasFocus();
    cancel_->setEnabled(false);
    browser_->setEnabled(true);
    if (hadFocus)
        downloadButton_->setFocus();
    writing_.reset();
    const QString text = tr("Nothing sent: %1").arg(run->failure());
    progressText_->setText(text);
    emit outcomeTold(text);
}

void BmpDownloadFrame::downloadEnded(FlashDownloadJob* job) {
    downloadPending_ = false;
    const bool hadFocus = cancel_->hasFocus();
    cancel_->setEnabled(false);
    browser_->setEnabled(true);
    const JobEnd end = job->end();
    if (hadFocus)
        downloadButton_->setFocus();
    if (end == JobEnd::Refused && !line_.link().isOpen()) {
        // No line to the module: the download's own communication message.
        emit downloadFinished(download::Outcome::LinkLost);
        emit messageToShow(placed(communicationError(MessageKind::LinkLost)));
        return;
    }
    if (end == JobEnd::Refused || end == JobEnd::Shutdown) {
        progressText_->clear();
        return; // busy: the reason is on the status line; at the program's end, no box
    }
    const download::Outcome outcome = job->outcome().value_or(download::Outcome::LinkLost);
    showOutcome(outcome);
    emit downloadFinished(outcome);
    if (writing_ && job->machine().erased()) {
        KnownFlash flash = std::move(*writing_);
        flash.complete = outcome == download::Outcome::Done;
        flash.pagesSent = job->machine().pagesSent();
        flash.pageCount = job->machine().pageCount();
        flash.when = std::chrono::system_clock::now();
        emit flashWritten(flash);
    }
    writing_.reset();
    // The box comes after the download has ended, when the window is usable again. A cancelled
    // download has no box: its account goes to the status.
    if (const auto& message = job->userMessage()) {
        if (outcome == download::Outcome::Cancelled)
            setStatus(downloadStatus_->text() + QStringLiteral("\r\n") +
                      QString::fromStdString(wordedText(placed(*message))));
        else
            emit messageToShow(placed(*message));
    }
}

UserMessage BmpDownloadFrame::placed(UserMessage message) const {
    message.port = line_.link().portName().toStdString();
    const QString folder = buildFolder_.isEmpty() ? browser_->folder() : buildFolder_;
    message.folder = QDir::toNativeSeparators(folder).toStdString();
    return message;
}

void BmpDownloadFrame::showPageProgress(int value) {
    // Each step of the bar after the first is one page written.
    if (value == 0) {
        // The bar set at the erase starts the count; its going back at the end changes nothing.
        if (pace_)
            return;
        pace_.emplace(pageCount_);
    } else {
        ++pagesSent_;
        if (!pace_)
            pace_.emplace(pageCount_);
    }
    pace_->update(pagesSent_, clock_ ? clock_() : DownloadPace::Clock::now());
    QString text = tr("page %1 of %2, %3%").arg(pagesSent_).arg(pageCount_).arg(pace_->percent());
    // The time left once the pages have gone long enough to measure their pace.
    if (const auto left = pace_->left())
        text += tr(", about %1 s left").arg(qint64(left->count()) + 1);
    progressText_->setText(text);
}

void BmpDownloadFrame::showOutcome(download::Outcome outcome) {
    using download::Outcome;
    QString text;
    switch (outcome) {
    case Outcome::Done:
        text = tr("Done: page %1 of %1 written").arg(pageCount_);
        // The bar says the same as the text: all of it.
        downloadBar_->setValue(downloadBar_->maximum());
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
        text = tr("Stopped: the module did not acknowledge the request");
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
    emit outcomeTold(text);
}

} // namespace velno

#include "app/bmp_page.h"

#include "app/image_thumbnails.h"
#include "app/picture_import_dialog.h"
#include "app/page_controls.h"
#include "app/twips.h"
#include "images/direct_print.h"
#include "images/file_name_order.h"
#include "images/flash_download.h"
#include "images/image_rom_files.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "serial/serial_link.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <variant>

namespace velno {

namespace {

// The direct print's file is handed to the port at the pace of the line, this many bytes ahead
// of it: the operating system's output buffer (4 KiB on a serial port) never fills, the line
// never pauses within the file, and the window keeps painting however large the file is. The
// bytes on the line are the same as with one byte a write.
constexpr std::size_t kPrintAhead = 2048;
constexpr int kPrintTickMs = 20;

constexpr int kFieldHeight = 270;

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    placeTwips(b, left, top, width, height);
    return b;
}

QLineEdit* field(QWidget* parent, const char* name, const char* text, int left, int top,
                 int width) {
    auto* f = new QLineEdit(QString::fromLatin1(text), parent);
    f->setObjectName(QString::fromLatin1(name));
    placeTwips(f, left, top, width, kFieldHeight);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    placeTwips(l, left, top);
    return l;
}

// Where a folder's depth in Dir1 is kept: its icon and name are drawn that many steps in.
constexpr int kDepthRole = Qt::UserRole + 1;

class FolderDepthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(option, index), 0);
    }

private:
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index) {
        return index.data(kDepthRole).toInt() * option.fontMetrics.averageCharWidth() * 2;
    }
};

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdString());
}

QString rootOf(const QString& path) {
    return QDir::toNativeSeparators(QStorageInfo(path).rootPath());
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

BmpPage::BmpPage(SerialLink& link, QWidget* parent)
    : PageBase(link, parent), driver_(link), chooser_(&BmpPage::chooseBmpFile) {
    setObjectName(QStringLiteral("fraBMP"));
    buildLayout();

    driver_.setPresenter([this](const UserMessage& message) { present(message); });
    connect(&driver_, &FlashDownloadDriver::progress, this, [this](int maximum, int value) {
        gagStatus_->setMaximum(std::max(1, maximum));
        gagStatus_->setValue(value);
        showPageProgress(maximum, value);
    });
    connect(&driver_, &FlashDownloadDriver::statusAppended, this,
            [this](const QString& text) { lblStatus_->setText(lblStatus_->text() + text); });
    connect(&driver_, &FlashDownloadDriver::finished, this, [this](download::Outcome outcome) {
        showOutcome(outcome);
        downloadEnded();
        emit downloadFinished(outcome);
    });

    connect(&printTimer_, &QTimer::timeout, this, &BmpPage::sendPrintSlice);
    connect(command37_, &QPushButton::clicked, this, &BmpPage::directPrint);
    connect(command39_, &QPushButton::clicked, this, &BmpPage::bmpPrint);
    connect(command38_, &QPushButton::clicked, this, &BmpPage::startDownload);
    connect(cancel_, &QPushButton::clicked, &driver_, &FlashDownloadDriver::cancel);
    connect(drive1_, &QComboBox::activated, this, &BmpPage::driveChosen);
    connect(dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });

    connect(importPictures_, &QPushButton::clicked, this, [this] {
        const QStringList paths = QFileDialog::getOpenFileNames(
            this, tr("Import pictures"), folder_,
            tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.svg);;All files (*)"));
        if (!paths.isEmpty())
            importPictures(paths);
    });
    connect(new PictureDropTarget(this), &PictureDropTarget::picturesDropped, this,
            &BmpPage::importPictures);
    thumbnails_->setConvertOffer(
        [this](const QString& name) { return isConvertibleBmp(QDir(folder_).filePath(name)); });
    connect(thumbnails_, &ImageThumbnails::convertRequested, this,
            [this](const QString& name) { importPictures({QDir(folder_).filePath(name)}); });

    // The lists start at the program's working folder.
    fillDrives();
    setFolder(QDir::currentPath());
}

BmpPage::~BmpPage() = default;

void BmpPage::setPresenter(Presenter presenter) {
    presenter_ = std::move(presenter);
}

void BmpPage::buildLayout() {
    // Top rows: the direct print.
    label(this, "Label50", QStringLiteral("X          Y         Layer"), 2880, 360);
    label(this, "Label51", QStringLiteral("use mono bitmap BMP fileformat "), 4920, 360);
    command37_ = button(this, "Command37", QStringLiteral("BMP Direct Print"), 360, 600, 2055, 495);
    text70_ = field(this, "Text70", "0", 2760, 720, 615);
    text71_ = field(this, "Text71", "0", 3480, 720, 615);
    text75_ = field(this, "Text75", "2", 4200, 720, 495);
    text69_ = field(this, "Text69", "", 4920, 720, 5055);
    text69_->setAccessibleName(tr("BMP Direct Print file"));

    // The download frame.
    frame6_ = new QGroupBox(QStringLiteral("BMP file download"), this);
    frame6_->setObjectName(QStringLiteral("Frame6"));
    placeTwips(frame6_, 360, 1440, 9855, 4215);

    drive1_ = new QComboBox(frame6_);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setAccessibleName(tr("Drive"));
    placeTwips(drive1_, 360, 480, 3615, 300);

    dir1_ = new QListWidget(frame6_);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setAccessibleName(tr("Folders"));
    dir1_->setItemDelegate(new FolderDepthDelegate(dir1_));
    dir1_->setToolTip(tr("Double-click a folder to open it"));
    placeTwips(dir1_, 360, 960, 3615, 2190);

    file1_ = new QListWidget(frame6_);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setAccessibleName(tr("Files"));
    placeTwips(file1_, 4200, 480, 3135, 2610);

    lblStatus_ = new QLabel(frame6_);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStatus_->setFrameShape(QFrame::StyledPanel);
    lblStatus_->setTextFormat(Qt::PlainText);
    placeTwips(lblStatus_, 7560, 480, 2055, 2775);

    command38_ =
        button(frame6_, "Command38", QStringLiteral("Download BMP file"), 360, 3360, 2655, 615);

    gagStatus_ = new QProgressBar(frame6_);
    gagStatus_->setObjectName(QStringLiteral("gagStatus"));
    gagStatus_->setRange(0, 100);
    gagStatus_->setValue(0);
    gagStatus_->setTextVisible(false);
    placeTwips(gagStatus_, 3240, 3480, 2415, 255);

    // Stops a running download between two pages.
    cancel_ = button(frame6_, "cmdCancelDownload", tr("Cancel"), 3240, 3780, 1095, 345);
    cancel_->setEnabled(false);
    // How far the download is, beside the bar; its outcome once it has ended.
    progressText_ = new QLabel(frame6_);
    progressText_->setObjectName(QStringLiteral("lblProgress"));
    placeTwips(progressText_, 4440, 3810, 5160, 300);

    label(frame6_, "Label54", QStringLiteral("Usage of Flash"), 6120, 3480);
    gagUsage_ = new QProgressBar(frame6_);
    gagUsage_->setObjectName(QStringLiteral("gagUsage"));
    gagUsage_->setRange(0, kUsageBarMax);
    gagUsage_->setValue(0);
    gagUsage_->setTextVisible(false);
    placeTwips(gagUsage_, 7680, 3480, 1815, 255);

    // Pictures of any format, converted into this folder.
    importPictures_ =
        button(frame6_, "cmdImportPictures", tr("Import pictures…"), 7680, 3780, 1815, 345);

    // Bottom rows: the stored image print.
    label(this, "Label53", QStringLiteral("X           Y               Number    Layer"), 2400,
          6120);
    command39_ = button(this, "Command39", QStringLiteral("BMP Print"), 480, 6360, 1575, 495);
    text72_ = field(this, "Text72", "50", 2400, 6480, 615);
    text73_ = field(this, "Text73", "50", 3240, 6480, 615);
    text74_ = field(this, "Text74", "000", 4200, 6480, 615);
    text74_->setMaxLength(3);
    text76_ = field(this, "Text76", "2", 5160, 6480, 495);
    for (QLineEdit* number : {text70_, text71_, text75_, text72_, text73_, text74_, text76_})
        styleNumberField(number);
    fitFields(CommandId::BmpDirectPrint, {text70_, text71_, text75_});
    fitFields(CommandId::BmpPrint, {text72_, text73_, text74_, text76_});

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
    if (directPrintRunning() || driver_.running())
        return;
    // Every field is converted before the dialog opens: a bad one sends nothing at all.
    const auto header = packetFromFields(CommandId::BmpDirectPrint, {text70_, text71_, text75_});
    if (!header)
        return;
    const QString chosen = chooser_ ? chooser_(this) : QString();
    if (chosen.isEmpty())
        return;
    text69_->setText(chosen);

    const Bytes& h = *header;
    const auto x = std::uint16_t(h[3] | h[4] << 8);
    const auto y = std::uint16_t(h[5] | h[6] << 8);
    const DirectPrint print =
        velno::directPrint(QDir::toNativeSeparators(chosen).toStdString(), x, y, h[7]);
    if (!send(print.header))
        return;
    if (print.message) {
        present(*print.message);
        return;
    }
    sendPrintFile(print.file);
}

void BmpPage::sendPrintFile(Bytes file) {
    if (file.size() <= kPrintAhead) {
        if (!file.empty())
            send(file);
        return;
    }
    // No other command may put a byte between the file's bytes: every sending control waits.
    printFile_ = std::move(file);
    printSent_ = 0;
    lockSending({});
    printClock_.start();
    printTimer_.start(kPrintTickMs);
    sendPrintSlice();
}

void BmpPage::sendPrintSlice() {
    const LineSettings& line = link().lineSettings();
    const double bytesPerMs = double(line.baud) / bitsPerByte(line) / 1000.0;
    const auto onLine = std::size_t(double(printClock_.elapsed()) * bytesPerMs);
    const std::size_t allowed = onLine + kPrintAhead;
    if (allowed > printSent_) {
        const std::size_t end = std::min(printFile_.size(), allowed);
        if (!send(Bytes(printFile_.begin() + std::ptrdiff_t(printSent_),
                        printFile_.begin() + std::ptrdiff_t(end)))) {
            endPrintFile(); // the port failed: the rest cannot follow
            return;
        }
        printSent_ = end;
    }
    if (printSent_ == printFile_.size()) {
        const std::size_t size = printFile_.size();
        endPrintFile();
        emit statusMessage(tr("BMP Direct Print: all %1 bytes sent").arg(size));
        return;
    }
    // The same progress in the status line as a download's beside its bar.
    const qint64 leftMs =
        bytesPerMs > 0 ? qint64(double(printFile_.size() - printSent_) / bytesPerMs) : 0;
    emit statusMessage(tr("BMP Direct Print: %1 of %2 bytes, %3%, about %4 s left")
                           .arg(printSent_)
                           .arg(printFile_.size())
                           .arg(100 * printSent_ / printFile_.size())
                           .arg(leftMs / 1000 + 1));
}

void BmpPage::endPrintFile() {
    printTimer_.stop();
    printFile_ = {};
    printSent_ = 0;
    lock_.release();
}

void BmpPage::lockSending(const QList<QWidget*>& keep) {
    auto* mainWindow = qobject_cast<QMainWindow*>(window());
    QWidget* root =
        mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : window();
    QList<QWidget*> kept = keep;
    if (auto* exit = root->findChild<QWidget*>(QStringLiteral("Command2")))
        kept.append(exit);
    lock_.engage(root, kept);
}

void BmpPage::bmpPrint() {
    sendFromFields(CommandId::BmpPrint, {text72_, text73_, text74_, text76_});
}

void BmpPage::applyBuild(const ImageRomBuild& build) {
    lblStatus_->setText(QString::fromStdString(build.status));
    if (build.usage)
        gagUsage_->setValue(*build.usage);
    if (build.lastExamined >= 0 && build.lastExamined < file1_->count())
        file1_->setCurrentRow(build.lastExamined);
    thumbnails_->showBuild(build, build.readyForDownload());
}

void BmpPage::startDownload() {
    if (driver_.running() || directPrintRunning())
        return;
    const std::filesystem::path dir = fsPath(folder_);
    // The entries of File1 as the operator sees them, in list order, so that the highlighted
    // entry is the one the build examined last.
    ImageRomBuild build = BuildImageRom(diskImageFolder(dir, fileListNames()));
    writeImageRom(dir, build);
    applyBuild(build);
    if (build.message)
        present(*build.message);
    // A build that stopped or could not be written puts nothing into the module's flash.
    if (!build.readyForDownload())
        return;

    // The file is checked before the module is asked for anything: a file that went missing
    // must not leave the module with an erased flash.
    Bytes rom;
    if (build.RomTotalSize > 0 && build.RomTotalSize <= kMaxDownloadSize) {
        auto loaded = loadRomForDownload(dir / kRomFileName);
        if (const auto* message = std::get_if<UserMessage>(&loaded)) {
            present(*message);
            return;
        }
        rom = std::move(std::get<Bytes>(loaded));
    }

    // The focus goes to Cancel, the one control left to the operator, rather than wherever
    // Qt would move it from the disabled button.
    cancel_->setEnabled(true);
    cancel_->setFocus();
    progressText_->setText(tr("Waiting for the module…"));
    pagesSent_ = 0;
    downloadClock_.invalidate();
    lockSending({cancel_});
    drive1_->setEnabled(false);
    dir1_->setEnabled(false);
    file1_->setEnabled(false);
    driver_.start(std::move(rom), build.RomTotalSize);
}

void BmpPage::downloadEnded() {
    const bool hadFocus = cancel_->hasFocus();
    cancel_->setEnabled(false);
    drive1_->setEnabled(true);
    dir1_->setEnabled(true);
    file1_->setEnabled(true);
    lock_.release();
    if (hadFocus)
        command38_->setFocus();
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

// --- the drive, folder and file lists ---

void BmpPage::fillDrives() {
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    QSignalBlocker block(drive1_);
    drive1_->clear();
    for (const QStorageInfo& volume : volumes) {
        // Files bound over other files (containers mount single files) are no drives.
        if (!volume.isValid() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        const QString name = volume.displayName();
        const QString shown = name.isEmpty() || QDir::toNativeSeparators(name) == root
                                  ? root
                                  : QStringLiteral("%1 [%2]").arg(root, name);
        drive1_->addItem(shown, root);
    }
}

void BmpPage::selectDriveOf(const QString& path) {
    const QString root = rootOf(path);
    int index = drive1_->findData(root);
    QSignalBlocker block(drive1_);
    if (index < 0) {
        drive1_->addItem(root, root);
        index = drive1_->count() - 1;
    }
    drive1_->setCurrentIndex(index);
}

void BmpPage::driveChosen(int index) {
    const QString root = drive1_->itemData(index).toString();
    if (root == rootOf(folder_))
        return;
    const QStorageInfo volume(root);
    const QFileInfo info(root);
    if (!volume.isValid() || !volume.isReady() || !info.isDir() || !info.isReadable()) {
        // An empty removable drive: the lists stay on the folder they showed.
        emit statusMessage(tr("Drive %1 is not ready").arg(root));
        selectDriveOf(folder_);
        return;
    }
    if (!setFolder(folderOnDrive_.value(root, root)) && !setFolder(root))
        selectDriveOf(folder_);
}

bool BmpPage::setFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable()) {
        emit statusMessage(tr("%1 cannot be opened as a folder").arg(path));
        return false;
    }
    folder_ = QDir::toNativeSeparators(info.canonicalFilePath());
    folderOnDrive_.insert(rootOf(folder_), folder_);
    selectDriveOf(folder_);
    fillDirList();
    fillFileList();
    previewFolder();
    return true;
}

void BmpPage::fillDirList() {
    dir1_->clear();
    const QString root = QDir::fromNativeSeparators(rootOf(folder_));
    // The folders from the drive's root down to the chosen one, then the chosen one's folders.
    QStringList chain;
    QDir walk(QDir::fromNativeSeparators(folder_));
    chain.prepend(walk.absolutePath());
    while (walk.absolutePath() != root && walk.cdUp())
        chain.prepend(walk.absolutePath());
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [&](const QString& path, const QString& shown, int depth, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, shown);
        item->setData(Qt::UserRole, QDir::toNativeSeparators(path));
        item->setData(kDepthRole, depth);
        item->setToolTip(QDir::toNativeSeparators(path));
        dir1_->addItem(item);
        return item;
    };
    QListWidgetItem* current = nullptr;
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain[depth];
        const QString shown =
            depth == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        current = add(path, shown, depth, open);
    }
    const QFileInfoList subfolders =
        QDir(QDir::fromNativeSeparators(folder_))
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subfolders)
        add(sub.absoluteFilePath(), sub.fileName(), int(chain.size()), closed);
    if (current)
        dir1_->setCurrentItem(current);
}

void BmpPage::fillFileList() {
    file1_->clear();
    const FolderListing listing = listImageFolder(fsPath(folder_));
    if (!listing.ok())
        emit statusMessage(QString::fromStdString(listing.error));
    for (const std::string& name : listing.names) {
        // The list shows the name escaped; the build reads the file by its real bytes.
        auto* item = new QListWidgetItem(QString::fromStdString(escapedFileName(name)));
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
        file1_->addItem(item);
    }
}

std::vector<std::string> BmpPage::fileListNames() const {
    std::vector<std::string> names;
    names.reserve(std::size_t(file1_->count()));
    for (int i = 0; i < file1_->count(); ++i)
        names.push_back(file1_->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return names;
}

void BmpPage::importPictures(const QStringList& paths) {
    auto* dialog = new PictureImportDialog(paths, folder_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PictureImportDialog::picturesSaved, this, [this, folder = folder_] {
        if (folder == folder_) {
            fillFileList();
            previewFolder();
        }
    });
    dialog->open();
}

void BmpPage::previewFolder() {
    thumbnails_->showBuild(BuildImageRom(diskImageFolder(fsPath(folder_), fileListNames())), false);
}

} // namespace velno

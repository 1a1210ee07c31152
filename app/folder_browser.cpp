#include "app/folder_browser.h"

#include "app/twips.h"
#include "images/file_name_order.h"
#include "images/image_rom_files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>

namespace velno {

namespace {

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

FolderScan FolderBrowser::scanFolder(const QString& folder) {
    FolderScan scan;
    const QFileInfoList subfolders =
        QDir(QDir::fromNativeSeparators(folder))
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subfolders)
        scan.subfolders.append(sub.absoluteFilePath());
    FolderListing listing = listImageFolder(fsPath(folder));
    scan.files = std::move(listing.names);
    scan.error = QString::fromStdString(listing.error);
    return scan;
}

FolderBrowser::FolderBrowser(QWidget* parent) : QWidget(parent), scanner_(&scanFolder) {
    setObjectName(QStringLiteral("folderBrowser"));

    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setAccessibleName(tr("Drive"));
    placeTwips(drive1_, 0, 0, 3615, 300);

    dir1_ = new QListWidget(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setAccessibleName(tr("Folders"));
    dir1_->setItemDelegate(new FolderDepthDelegate(dir1_));
    dir1_->setToolTip(tr("Double-click a folder to open it"));
    placeTwips(dir1_, 0, 480, 3615, 2190);

    file1_ = new QListWidget(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setAccessibleName(tr("Files"));
    // Every row has the same height: a long list is laid out without measuring each name.
    file1_->setUniformItemSizes(true);
    placeTwips(file1_, 3840, 0, 3135, 2610);

    connect(drive1_, &QComboBox::activated, this, &FolderBrowser::driveChosen);
    connect(dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });

    fillDrives();
}

FolderBrowser::~FolderBrowser() = default;

void FolderBrowser::fillDrives() {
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

void FolderBrowser::selectDriveOf(const QString& path) {
    const QString root = rootOf(path);
    int index = drive1_->findData(root);
    QSignalBlocker block(drive1_);
    if (index < 0) {
        drive1_->addItem(root, root);
        index = drive1_->count() - 1;
    }
    drive1_->setCurrentIndex(index);
}

void FolderBrowser::driveChosen(int index) {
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

bool FolderBrowser::setFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable()) {
        emit statusMessage(tr("%1 cannot be opened as a folder").arg(path));
        return false;
    }
    folder_ = QDir::toNativeSeparators(info.canonicalFilePath());
    folderOnDrive_.insert(rootOf(folder_), folder_);
    selectDriveOf(folder_);
    showChain();
    startScan();
    return true;
}

void FolderBrowser::rescan() {
    if (!folder_.isEmpty())
        startScan();
}

void FolderBrowser::showChain() {
    dir1_->clear();
    const QString root = QDir::fromNativeSeparators(rootOf(folder_));
    // The folders from the drive's root down to the chosen one; its own folders follow once read.
    QStringList chain;
    QDir walk(QDir::fromNativeSeparators(folder_));
    chain.prepend(walk.absolutePath());
    while (walk.absolutePath() != root && walk.cdUp())
        chain.prepend(walk.absolutePath());
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QListWidgetItem* current = nullptr;
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain[depth];
        const QString shown =
            depth == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName();
        current = new QListWidgetItem(open, shown);
        current->setData(Qt::UserRole, QDir::toNativeSeparators(path));
        current->setData(kDepthRole, depth);
        current->setToolTip(QDir::toNativeSeparators(path));
        dir1_->addItem(current);
    }
    chainLength_ = int(chain.size());
    if (current)
        dir1_->setCurrentItem(current);
}

void FolderBrowser::startScan() {
    const quint64 generation = ++generation_;
    reading_ = true;
    file1_->clear();
    auto* reading = new QListWidgetItem(tr("reading…"), file1_);
    reading->setFlags(Qt::NoItemFlags);

    ++scansRunning_;
    auto* watcher = new QFutureWatcher<FolderScan>(this);
    connect(watcher, &QFutureWatcher<FolderScan>::finished, this, [this, watcher, generation] {
        --scansRunning_;
        watcher->deleteLater();
        // A read that a later folder change or rescan overtook shows nothing.
        if (generation == generation_)
            showScan(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(scanner_, folder_));
}

void FolderBrowser::showScan(const FolderScan& scan) {
    while (dir1_->count() > chainLength_)
        delete dir1_->takeItem(chainLength_);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& path : scan.subfolders) {
        auto* item = new QListWidgetItem(closed, QFileInfo(path).fileName());
        item->setData(Qt::UserRole, QDir::toNativeSeparators(path));
        item->setData(kDepthRole, chainLength_);
        item->setToolTip(QDir::toNativeSeparators(path));
        dir1_->addItem(item);
    }
    // The files may have been listed already, when a download needed them before this read ended.
    if (!reading_)
        return;
    if (!scan.error.isEmpty())
        emit statusMessage(scan.error);
    showFiles(scan.files);
}

void FolderBrowser::showFiles(const std::vector<std::string>& files) {
    reading_ = false;
    file1_->setUpdatesEnabled(false);
    file1_->clear();
    for (const std::string& name : files) {
        // The list shows the name escaped; the build reads the file by its real bytes.
        auto* item = new QListWidgetItem(QString::fromStdString(escapedFileName(name)));
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
        file1_->addItem(item);
    }
    file1_->setUpdatesEnabled(true);
    emit filesListed();
}

std::vector<std::string> FolderBrowser::fileNames() {
    if (reading_) {
        // Pressed before the read has ended: the files as they are now, in the same order.
        FolderListing listing = listImageFolder(fsPath(folder_));
        if (!listing.ok())
            emit statusMessage(QString::fromStdString(listing.error));
        showFiles(listing.names);
    }
    std::vector<std::string> names;
    names.reserve(std::size_t(file1_->count()));
    for (int i = 0; i < file1_->count(); ++i)
        names.push_back(file1_->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return names;
}

void FolderBrowser::setCurrentFile(int row) {
    if (row >= 0 && row < file1_->count())
        file1_->setCurrentRow(row);
}

} // namespace velno

#include "app/folder_browser.h"

#include "app/background_pool.h"
#include "app/twips.h"
#include "images/file_name_order.h"
#include "images/image_rom.h"
#include "images/image_rom_files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <filesystem>
#include <utility>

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

// The names as the list shows them: escaped, so that no byte of a name can break the list.
QStringList escapedNames(const std::vector<std::string>& names) {
    QStringList shown;
    shown.reserve(qsizetype(names.size()));
    for (const std::string& name : names)
        shown.append(QString::fromStdString(escapedFileName(name)));
    return shown;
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

    // Files added to the folder or taken from it show within a second.
    constexpr int kQuietMs = 200;
    constexpr int kLongestMs = 800;
    watcher_ = new QFileSystemWatcher(this);
    quietTimer_ = new QTimer(this);
    quietTimer_->setSingleShot(true);
    longestTimer_ = new QTimer(this);
    longestTimer_->setSingleShot(true);
    setWatchDelays(kQuietMs, kLongestMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderBrowser::folderChanged);
    connect(quietTimer_, &QTimer::timeout, this, &FolderBrowser::recheck);
    connect(longestTimer_, &QTimer::timeout, this, &FolderBrowser::recheck);

    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("Drive1"));
    drives_->setAccessibleName(tr("Drive"));
    placeTwips(drives_, 0, 0, 3615, 300);

    folders_ = new QListWidget(this);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setAccessibleName(tr("Folders"));
    folders_->setItemDelegate(new FolderDepthDelegate(folders_));
    folders_->setToolTip(tr("Click a folder to open it"));
    // Rows of their own widths (indented by depth): a folder of thousands of subfolders is
    // measured a batch at a time.
    folders_->setLayoutMode(QListView::Batched);
    folders_->setBatchSize(200);
    placeTwips(folders_, 0, 480, 3615, 2190);

    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("File1"));
    files_->setAccessibleName(tr("Files"));
    // Every row has the same height: a long list is laid out without measuring each name.
    files_->setUniformItemSizes(true);
    placeTwips(files_, 3840, 0, 3135, 2610);

    fillTimer_ = new QTimer(this);
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] { fillBatch(batchSize_); });

    connect(drives_, &QComboBox::activated, this, &FolderBrowser::driveChosen);
    connect(folders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });
    // One click opens a folder as well. It waits for the click to end: opening refills Dir1,
    // whose clicked item must outlive the click's own handling.
    connect(folders_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString path = item->data(Qt::UserRole).toString();
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                if (path != folder_)
                    setFolder(path);
            },
            Qt::QueuedConnection);
    });

    fillDrives();
}

FolderBrowser::~FolderBrowser() = default;

void FolderBrowser::fillDrives() {
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    QSignalBlocker block(drives_);
    drives_->clear();
    for (const QStorageInfo& volume : volumes) {
        // Files bound over other files (containers mount single files) are no drives.
        if (!volume.isValid() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        const QString name = volume.displayName();
        const QString shown = name.isEmpty() || QDir::toNativeSeparators(name) == root
                                  ? root
                                  : QStringLiteral("%1 [%2]").arg(root, name);
        drives_->addItem(shown, root);
    }
}

void FolderBrowser::selectDriveOf(const QString& path) {
    const QString root = rootOf(path);
    int index = drives_->findData(root);
    QSignalBlocker block(drives_);
    if (index < 0) {
        drives_->addItem(root, root);
        index = drives_->count() - 1;
    }
    drives_->setCurrentIndex(index);
}

void FolderBrowser::driveChosen(int index) {
    const QString root = drives_->itemData(index).toString();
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
    watchFolder();
    startScan();
    return true;
}

void FolderBrowser::rescan() {
    if (!folder_.isEmpty())
        startScan();
}

void FolderBrowser::setWatchDelays(int quietMs, int longestMs) {
    quietTimer_->setInterval(quietMs);
    longestTimer_->setInterval(longestMs);
}

void FolderBrowser::watchFolder() {
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty())
        watcher_->removePaths(watched);
    quietTimer_->stop();
    longestTimer_->stop();
    if (!folder_.isEmpty())
        watcher_->addPath(QDir::fromNativeSeparators(folder_));
}

void FolderBrowser::folderChanged() {
    // A folder that changes all the time is read again at most once per longest delay.
    quietTimer_->start();
    if (!longestTimer_->isActive())
        longestTimer_->start();
}

void FolderBrowser::recheck() {
    quietTimer_->stop();
    longestTimer_->stop();
    if (folder_.isEmpty())
        return;
    // A read of the folder under way may have missed the change: it starts over.
    if (reading_) {
        startScan();
        return;
    }
    // One recheck at a time; a change meanwhile asks for one more when it ends.
    if (rechecking_) {
        recheckAgain_ = true;
        return;
    }
    rechecking_ = true;
    const quint64 generation = generation_;
    auto* watcher = new QFutureWatcher<FolderListed>(this);
    connect(watcher, &QFutureWatcher<FolderListed>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        rechecking_ = false;
        FolderListed listed = watcher->future().takeResult();
        // A folder chosen or read since has its own listing.
        // The image ROM that a download's build writes into the folder is its own doing: the
        // pictures that build shows stay.
        const auto withoutRom = [](std::vector<std::string> names) {
            std::erase(names, std::string(kRomFileName));
            return names;
        };
        if (generation == generation_ && !reading_ &&
            (withoutRom(listed.scan.files) != withoutRom(names_) ||
             listed.scan.subfolders != subfolders_)) {
            ++generation_;
            reading_ = true;
            listedElsewhere_ = false;
            showScan(std::move(listed));
        }
        if (std::exchange(recheckAgain_, false))
            recheck();
    });
    watcher->setFuture(QtConcurrent::run(&backgroundPool(), [scanner = scanner_, folder = folder_] {
        FolderListed listed{scanner(folder), {}};
        listed.shown = escapedNames(listed.scan.files);
        return listed;
    }));
}

void FolderBrowser::showChain() {
    folders_->clear();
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
        folders_->addItem(current);
    }
    chainLength_ = int(chain.size());
    if (current)
        folders_->setCurrentItem(current);
}

void FolderBrowser::startScan() {
    const quint64 generation = ++generation_;
    reading_ = true;
    listedElsewhere_ = false;
    showReadingOnly();

    ++scansRunning_;
    auto* watcher = new QFutureWatcher<FolderListed>(this);
    connect(watcher, &QFutureWatcher<FolderListed>::finished, this, [this, watcher, generation] {
        --scansRunning_;
        watcher->deleteLater();
        // A read that a later folder change or rescan overtook shows nothing.
        if (generation == generation_)
            showScan(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(&backgroundPool(), [scanner = scanner_, folder = folder_] {
        FolderListed listed{scanner(folder), {}};
        listed.shown = escapedNames(listed.scan.files);
        return listed;
    }));
}

void FolderBrowser::showScan(FolderListed listed) {
    subfolders_ = listed.scan.subfolders;
    while (folders_->count() > chainLength_)
        delete folders_->takeItem(chainLength_);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& path : listed.scan.subfolders) {
        auto* item = new QListWidgetItem(closed, QFileInfo(path).fileName());
        item->setData(Qt::UserRole, QDir::toNativeSeparators(path));
        item->setData(kDepthRole, chainLength_);
        item->setToolTip(QDir::toNativeSeparators(path));
        folders_->addItem(item);
    }
    // The files may have been listed already, when a download needed them before this read ended.
    if (!reading_ || listedElsewhere_)
        return;
    if (!listed.scan.error.isEmpty())
        emit statusMessage(listed.scan.error);
    showFiles(std::move(listed.scan.files), std::move(listed.shown), false);
}

void FolderBrowser::showReadingOnly() {
    // A list still being filled from an earlier read stops where it is.
    fillTimer_->stop();
    names_.clear();
    shown_.clear();
    added_ = 0;
    pendingRow_ = -1;
    files_->clear();
    auto* reading = new QListWidgetItem(tr("reading…"), files_);
    reading->setFlags(Qt::NoItemFlags);
}

void FolderBrowser::showFiles(std::vector<std::string> names, QStringList shown, bool whole) {
    showReadingOnly();
    // "reading…" stays the list's last row until every name is in.
    names_ = std::move(names);
    shown_ = std::move(shown);
    fillBatch(whole ? int(shown_.size()) : batchSize_);
}

void FolderBrowser::fillBatch(int limit) {
    const int count = std::min(limit, int(shown_.size()) - added_);
    files_->insertItems(added_, shown_.mid(added_, count));
    added_ += count;
    if (added_ < shown_.size()) {
        fillTimer_->start();
        return;
    }
    delete files_->takeItem(added_); // "reading…"
    shown_.clear();
    reading_ = false;
    if (pendingRow_ >= 0)
        files_->setCurrentRow(std::exchange(pendingRow_, -1));
    emit filesListed();
}

std::optional<std::vector<std::string>> FolderBrowser::fileNames() {
    if (reading_ && fillTimer_->isActive()) {
        // Read already and still being added: the rest goes in at once.
        fillTimer_->stop();
        fillBatch(int(shown_.size()));
    } else if (reading_) {
        return std::nullopt;
    }
    return names_;
}

FolderListed FolderBrowser::listFiles(const QString& folder) {
    FolderListing listing = listImageFolder(fsPath(folder));
    FolderListed listed;
    listed.scan.files = std::move(listing.names);
    listed.scan.error = QString::fromStdString(listing.error);
    listed.shown = escapedNames(listed.scan.files);
    return listed;
}

void FolderBrowser::showListedFiles(FolderListed listed) {
    if (!listed.scan.error.isEmpty())
        emit statusMessage(listed.scan.error);
    // A read still running adds the subfolders alone. The list fills a batch at a time.
    reading_ = true;
    listedElsewhere_ = true;
    showFiles(std::move(listed.scan.files), std::move(listed.shown), false);
}

void FolderBrowser::setCurrentFile(int row) {
    // Not the "reading…" row of a list still being filled; a file still to be added is
    // highlighted once it is in.
    const int listed = reading_ ? added_ : files_->count();
    if (row >= 0 && row < listed)
        files_->setCurrentRow(row);
    else if (reading_ && row >= added_ && row < shown_.size())
        pendingRow_ = row;
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdString());
}

} // namespace velno

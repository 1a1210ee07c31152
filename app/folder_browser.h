#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QListWidget;
class QTimer;

namespace velno {

// A folder or file path as the panel shows it, for the file system.
std::filesystem::path fsPath(const QString& path);

// What one read of a folder found: its subfolders (absolute paths, by name, case ignored) and
// its files in list order, each by its real bytes. `error` says why the files could not be
// listed; the lists are then empty.
struct FolderScan {
    QStringList subfolders;
    std::vector<std::string> files;
    QString error;
};

// A read ready to be shown: the scan and its files' names as the list shows them, escaped.
struct FolderListed {
    FolderScan scan;
    QStringList shown;
};

// The drive, folder and file lists of the BMP page: Drive1 (the mounted volumes), Dir1 (the
// folders from the drive's root down to the chosen one, then the chosen one's folders) and File1
// (the chosen folder's files in the order that numbers the images). Reading a folder happens
// off the GUI thread, and a long list is filled a batch at a time so that the window keeps
// answering: the file list shows "reading…" until it is filled, and a folder chosen later
// replaces whatever an earlier read would have shown or was still adding.
class FolderBrowser : public QWidget {
    Q_OBJECT

public:
    using Scanner = std::function<FolderScan(const QString& folder)>;

    explicit FolderBrowser(QWidget* parent = nullptr);
    ~FolderBrowser() override;

    // Reads the folder with the file system: subfolders without hidden ones, files as
    // listImageFolder() lists them.
    static FolderScan scanFolder(const QString& folder);
    // Replaces the reader (tests hold a read back with it).
    void setScanner(Scanner scanner) { scanner_ = std::move(scanner); }

    QString folder() const { return folder_; }
    // Chooses the folder and starts reading it; false, with everything unchanged, when it is not
    // a readable folder.
    bool setFolder(const QString& path);
    // Reads the chosen folder's files again.
    void rescan();
    // Reads the chosen folder again away from the lists, and shows it only when its files or
    // folders are not the ones listed: what a change in the folder does, once the folder has
    // been quiet for `quietMs` or at the latest `longestMs` after the first change of a burst.
    void recheck();
    void setWatchDelays(int quietMs, int longestMs);

    // True from a folder change until its files are listed.
    bool reading() const { return reading_; }
    // File names added to the list per turn of the event loop.
    void setBatchSize(int count) { batchSize_ = std::max(1, count); }
    // Reads still running, including ones a later folder change has made void.
    int scansRunning() const { return scansRunning_; }

    // The files of the list in list order, by their real bytes. A list still being filled is
    // filled at once; nothing while the folder is still being read.
    std::optional<std::vector<std::string>> fileNames();
    // The files of `folder` alone, as a read lists and escapes them; safe on any thread.
    static FolderListed listFiles(const QString& folder);
    // Shows the chosen folder's files as listed elsewhere (by a download that did not wait for
    // the read), in place of whatever the read still running would show; its subfolders still
    // come from that read.
    void showListedFiles(FolderListed listed);
    // The files shown, or being added, came from showListedFiles() rather than a read.
    bool listedElsewhere() const { return listedElsewhere_; }
    // Highlights the file at `row` of the list, once it is in (nothing when there is no such
    // row).
    void setCurrentFile(int row);

signals:
    void statusMessage(const QString& text);
    // The files of the chosen folder are listed.
    void filesListed();

private:
    void fillDrives();
    void driveChosen(int index);
    void selectDriveOf(const QString& path);
    void showChain();
    void startScan();
    void showScan(FolderListed listed);
    // An empty list but for "reading…", and no fill running.
    void showReadingOnly();
    // Starts adding the files to the list; `whole`: all of them now.
    void showFiles(std::vector<std::string> names, QStringList shown, bool whole);
    // Adds up to `limit` more names; the last one in ends the read.
    void fillBatch(int limit);
    // Follows the chosen folder's changes.
    void watchFolder();
    void folderChanged();

    QComboBox* drives_ = nullptr;
    QListWidget* folders_ = nullptr;
    QListWidget* files_ = nullptr;
    QTimer* fillTimer_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* quietTimer_ = nullptr;   // restarted by each change
    QTimer* longestTimer_ = nullptr; // started by the first change of a burst
    bool rechecking_ = false;        // a recheck's read is running
    bool recheckAgain_ = false;      // the folder changed while it ran
    QStringList subfolders_;         // the chosen folder's folders as last listed
    Scanner scanner_;
    // The files of the list by their real bytes, in list order; while the list is being filled,
    // `shown` holds their escaped names and `added_` counts the ones in the list.
    std::vector<std::string> names_;
    QStringList shown_;
    int added_ = 0;
    int pendingRow_ = -1; // the row to highlight once the fill has added it
    bool listedElsewhere_ = false;
    int batchSize_ = 2000;
    QString folder_;
    QHash<QString, QString> folderOnDrive_; // the last folder chosen on each drive
    bool reading_ = false;
    int scansRunning_ = 0;
    quint64 generation_ = 0; // counts the reads started; only the newest one is shown
    int chainLength_ = 0;    // Dir1's rows from the root down to the chosen folder
};

} // namespace velno

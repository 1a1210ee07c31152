#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

namespace velno {

// What one read of a folder found: its subfolders (absolute paths, by name, case ignored) and
// its files in list order, each by its real bytes. `error` says why the files could not be
// listed; the lists are then empty.
struct FolderScan {
    QStringList subfolders;
    std::vector<std::string> files;
    QString error;
};

// The drive, folder and file lists of the BMP page: Drive1 (the mounted volumes), Dir1 (the
// folders from the drive's root down to the chosen one, then the chosen one's folders) and File1
// (the chosen folder's files in the order that numbers the images). Reading a folder happens
// off the GUI thread: the file list shows "reading…" until it is filled, and a folder chosen
// later replaces whatever an earlier read would have shown.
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

    // True from a folder change until its files are listed.
    bool reading() const { return reading_; }
    // Reads still running, including ones a later folder change has made void.
    int scansRunning() const { return scansRunning_; }

    // The files of the list in list order, by their real bytes. While the folder is still being
    // read, it is listed here and now, and the list shows that result.
    std::vector<std::string> fileNames();
    // Highlights the file at `row` of the list (nothing when there is no such row).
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
    void showScan(const FolderScan& scan);
    void showFiles(const std::vector<std::string>& files);

    QComboBox* drive1_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QListWidget* file1_ = nullptr;
    Scanner scanner_;
    QString folder_;
    QHash<QString, QString> folderOnDrive_; // the last folder chosen on each drive
    bool reading_ = false;
    int scansRunning_ = 0;
    quint64 generation_ = 0; // counts the reads started; only the newest one is shown
    int chainLength_ = 0;    // Dir1's rows from the root down to the chosen folder
};

} // namespace velno

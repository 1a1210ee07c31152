#pragma once

#include "app/image_thumbnails.h"
#include "images/download_pace.h"
#include "images/flash_download.h"
#include "images/known_flash.h"
#include "images/mono_bmp.h"
#include "images/user_message.h"
#include "serial/flash_download_job.h"
#include "serial/step_runner.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace velno {

class FolderBrowser;
class LineOwner;
struct ImageRomBuild;
// What the download's build hands back to the GUI thread.
struct DownloadBuild;
struct BuildProgress;

// The frame "BMP file download" (Frame6) of the BMP page: the folder's lists, Download and
// Cancel, the bar and the account of the download. Download builds the folder's "BmpImage.Rom"
// away from the GUI thread, then hands it to the line owner as a flash download and follows it
// page by page. The page around it shows the build's pictures, its messages, and locks its own
// sending controls while the build runs.
class BmpDownloadFrame : public QGroupBox {
    Q_OBJECT

public:
    // Reads one file for the download's build, on the build's thread.
    using FileReader = std::function<FileHeadResult(const std::filesystem::path&)>;
    // The room the page's thumbnails give a picture, measured when a build starts.
    using PictureRoom = std::function<ImageThumbnails::Room()>;
    // Shows the pictures a build drew, in place of any preview.
    using SheetShower = std::function<void(ThumbnailSheet)>;

    explicit BmpDownloadFrame(LineOwner& line, QWidget* parent = nullptr);
    ~BmpDownloadFrame() override;

    // Replaces readFileHead() for the download's build (tests hold a build back with it).
    void setFileReader(FileReader reader) { reader_ = std::move(reader); }
    void setPictures(PictureRoom room, SheetShower show);
    // The clock that times the download's pages (tests step it by hand); the steady clock when
    // empty.
    void setPaceClock(std::function<DownloadPace::Clock::time_point()> clock) {
        clock_ = std::move(clock);
    }

    // Drive1, Dir1 and File1.
    FolderBrowser* browser() const { return browser_; }
    // "Download at 115200": the download runs with the module and the PC side at 115200 and
    // both go back to the starting rate after it.
    QCheckBox* fastBox() const { return fastBox_; }
    bool fastDownload() const;
    void setFastDownload(bool fast);
    // Stays usable while the page is locked: it stops the build and the download.
    QPushButton* cancelButton() const { return cancel_; }

    // From the Download press until the download has ended.
    // From the Download press until the download's end has been told and shown.
    bool downloadRunning() const { return building_ || downloadPending_ || fastRun_; }
    // The download's build is running; nothing has been sent yet.
    bool building() const { return building_; }
    // The lists moved to another folder: a build of the folder left behind is not sent.
    void folderLeft();

signals:
    // The page's sending controls are held back from the Download press until the build ends.
    void sendingHeld(bool hold);
    void messageToShow(const velno::UserMessage& message);
    // "Import pictures…" was pressed.
    void importRequested();
    // The build has ended; `dropped`: cancelled or left behind, with nothing shown of it.
    void buildStopped(bool dropped);
    // A download has ended, whatever its outcome.
    void downloadFinished(velno::download::Outcome outcome);
    // How the download or its build ended, as the line beside the bar says it.
    void outcomeTold(const QString& text);
    // A download has changed what the module's flash holds: all of `flash`, or (incomplete) the
    // pages it says. Sent after downloadFinished; a download that ended before the erase leaves
    // the flash as it was and sends nothing.
    void flashWritten(const velno::KnownFlash& flash);

private:
    // `message` with the port and the folder of this download, for its wording.
    UserMessage placed(UserMessage message) const;

    void buildLayout();
    // The account beside the lists, whole in its tip, its last line in view.
    void setStatus(const QString& text);
    // What a build says there: the files added and the total, then each file passed over with
    // its reason and each image whose colour table puts white first.
    static QString buildAccount(const ImageRomBuild& build);
    // Starts the build of "BmpImage.Rom" away from the GUI thread; its end starts the download.
    void startDownload();
    void buildEnded(DownloadBuild result);
    // The build is dropped: whatever it makes is neither written nor sent.
    void dropBuild(const QString& why);
    // The controls back as they are between downloads.
    void endBuild();
    void showBuildProgress();
    void applyBuild(const ImageRomBuild& build, ThumbnailSheet sheet);
    void startJob(const ImageRomBuild& build, Bytes rom);
    // Follows the download's job page by page; its end comes to downloadEnded().
    void follow(FlashDownloadJob* job);
    void downloadEnded(FlashDownloadJob* job);
    // The fast download's run has ended, with both rates switched back (or said not to be).
    void fastRunEnded(bool jobStarted);
    // "page k of N", percent and time left beside the bar; the outcome once it has ended.
    void showPageProgress(int value);
    void showOutcome(download::Outcome outcome);

    LineOwner& line_;
    QPushButton* downloadButton_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* importPictures_ = nullptr;
    QCheckBox* fastBox_ = nullptr;
    FolderBrowser* browser_ = nullptr;
    QScrollArea* statusScroll_ = nullptr;
    QLabel* downloadStatus_ = nullptr; // what the build added, then the download's account
    QProgressBar* downloadBar_ = nullptr;
    QLabel* progressText_ = nullptr;
    QProgressBar* flashUsage_ = nullptr; // the ROM's share of the module's flash
    int pagesSent_ = 0;
    int pageCount_ = 0;
    std::optional<DownloadPace> pace_; // from the erase on
    std::function<DownloadPace::Clock::time_point()> clock_;

    QPointer<FlashDownloadJob> download_;
    QPointer<StepRunner> fastRun_;      // the download at 115200, with its rate changes around it
    std::optional<KnownFlash> writing_; // what the running download puts into the flash
    bool downloadPending_ = false;      // its end is still to come to downloadEnded()
    // The download's build: counts the builds started (only the newest, not dropped, goes on);
    // what it shares with its thread.
    quint64 buildGeneration_ = 0;
    bool building_ = false;
    QString buildFolder_;
    std::shared_ptr<BuildProgress> build_;
    QTimer* buildProgress_ = nullptr; // shows how far the build is
    FileReader reader_;
    PictureRoom pictureRoom_;
    SheetShower showSheet_;
};

} // namespace velno

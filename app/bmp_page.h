#pragma once

#include "app/bmp_download_frame.h"
#include "app/page_base.h"
#include "images/direct_print.h"
#include "images/flash_download.h"
#include "images/known_flash.h"
#include "images/user_message.h"
#include "serial/direct_print_job.h"

#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velno {

class FolderBrowser;
class ImageThumbnails;
struct ThumbnailSheet;

// The BMP page (fraBMP): "BMP Direct Print" sends a chosen file after its position and layer;
// "BMP Print" draws a stored image by number; the frame "BMP file download" (Frame6) picks a
// folder, builds its "BmpImage.Rom" and downloads it into the module's flash (BmpDownloadFrame).
// Below the frame, the folder's images as "BMP Print" numbers them.
class BmpPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10575;
    static constexpr int kHeightTwips = 7935;

    // Asks the operator for the file to print; an empty text when the choice was cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // Shows a message box: information icon, OK, the title and the text.
    using Presenter = std::function<void(const UserMessage&)>;
    // Reads one file for the download's build, on the build's thread.
    using FileReader = BmpDownloadFrame::FileReader;

    explicit BmpPage(LineOwner& line, QWidget* parent = nullptr);
    ~BmpPage() override;

    // The file dialog "BMP File" with the filters " BMP " and " All files ".
    static QString chooseBmpFile(QWidget* parent);
    // A QMessageBox with the information icon and an OK button, modal to the window; it is
    // opened and this returns at once.
    static void showMessageBox(QWidget* parent, const UserMessage& message);

    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void setPresenter(Presenter presenter);
    // Replaces readFileHead() for the download's build (tests hold a build back with it).
    void setFileReader(FileReader reader) { downloadFrame_->setFileReader(std::move(reader)); }
    // The clock that times the download's pages, for its time left.
    void setPaceClock(std::function<DownloadPace::Clock::time_point()> clock) {
        downloadFrame_->setPaceClock(std::move(clock));
    }

    // The folder of the file list. Setting it starts reading it into Dir1 and File1 (and Drive1
    // follows); false, with the lists unchanged, when it is not a readable folder.
    QString folder() const;
    bool setFolder(const QString& path);
    // True once the folder's files are listed and their preview is shown.
    bool folderShown() const;

    // From the Download press until the download has ended: the build of "BmpImage.Rom", then
    // the exchange with the module.
    bool downloadRunning() const { return downloadFrame_->downloadRunning(); }
    // "Download at 115200", remembered from one run to the next.
    bool fastDownload() const { return downloadFrame_->fastDownload(); }
    void setFastDownload(bool fast) { downloadFrame_->setFastDownload(fast); }
    // The download's build is running (away from the GUI thread); nothing has been sent yet.
    bool building() const { return downloadFrame_->building(); }
    // A direct print whose file is still being handed to the port.
    bool directPrintRunning() const { return print_ && print_->running(); }
    // A direct print whose file is being read (off the GUI thread); nothing is sent yet.
    bool directPrintReading() const { return directReading_; }

    // Opens "Import pictures" for these files; what it saves lands in the folder of the list.
    void importPictures(const QStringList& paths);

    // What the last download of this session through the open port put into the module's flash;
    // nothing when none is known (none since the start, or another program's).
    std::optional<KnownFlash> knownFlash() const;
    // The line that tells it: "Flash: 13 images from pictures/, 14:02", "Flash incomplete:
    // stopped at page 30 of 116" or "Flash: unknown".
    QString flashText() const;
    ImageThumbnails* thumbnails() const { return thumbnails_; }

signals:
    // A download has ended, whatever its outcome.
    void downloadFinished(velno::download::Outcome outcome);

private:
    void buildLayout();
    void directPrint();
    // The chosen file has been read: refused, reported, asked about or sent.
    void directPrintRead(DirectPrint print);
    void sendDirectPrint(DirectPrint print);
    void bmpPrint();
    // Why "BMP Print" of `number` may not draw what the operator expects; empty when nothing is
    // known against it.
    QString flashDoubt(int number) const;
    void showFlash();
    // Puts the image's number in "Number", as the field shows numbers.
    void chooseImage(int number);
    void present(const UserMessage& message);
    // The pictures of the download's build, in place of the preview.
    void showBuildPictures(ThumbnailSheet sheet);
    // The download's build has ended; a dropped one leaves the folder without pictures.
    void buildStopped(bool dropped);
    // Builds the preview of the listed files off the GUI thread; a newer listing supersedes it.
    void previewFolder();

    // "BMP Direct Print": the button, the position and layer, and the file last sent.
    QPushButton* directPrintButton_ = nullptr;
    QLineEdit* directX_ = nullptr;
    QLineEdit* directY_ = nullptr;
    QLineEdit* directLayer_ = nullptr;
    QLineEdit* directFile_ = nullptr;
    // "BMP Print": the button, the position, the image's number and the layer.
    QPushButton* printButton_ = nullptr;
    QLineEdit* printX_ = nullptr;
    QLineEdit* printY_ = nullptr;
    QLineEdit* printNumber_ = nullptr;
    QLineEdit* printLayer_ = nullptr;
    BmpDownloadFrame* downloadFrame_ = nullptr;
    FolderBrowser* browser_ = nullptr; // the frame's lists, which the preview follows
    ImageThumbnails* thumbnails_ = nullptr;
    QLabel* flash_ = nullptr;
    std::map<QString, KnownFlash> flashes_; // by port, for this session
    QString downloadPort_;                  // where the last download began

    QPointer<DirectPrintJob> print_;
    bool directReading_ = false;
    FileChooser chooser_;
    Presenter presenter_;
    quint64 previewGeneration_ = 0; // counts the previews started; only the newest one shows
    bool previewShown_ = false;
    bool previewSkipped_ = false; // a list filled while the download's build ran has no preview
};

} // namespace velno

#pragma once

#include "images/flash_download.h"
#include "images/user_message.h"
#include "protocol/bytes.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace velno {

class SerialLink;

// Runs a flash download on the link from the event loop: every read of the line and every
// deadline goes to the FlashDownload state machine, and what it asks for is done at once. The
// window keeps painting, and the next page leaves as soon as the module's ready byte is read.
//
// Message boxes go through the presenter, after the download has ended and `finished` has been
// emitted, so the window is usable again while the box is up. A cancelled download shows no box:
// its account (pages sent, flash incomplete) is appended to the status instead.
class FlashDownloadDriver : public QObject {
    Q_OBJECT

public:
    using Presenter = std::function<void(const UserMessage&)>;

    explicit FlashDownloadDriver(SerialLink& link, QObject* parent = nullptr);
    ~FlashDownloadDriver() override;

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // Starts sending `romFile` (the bytes of "BmpImage.Rom" with the build's RomTotalSize).
    // False when a download is running already. A size that is refused ends the download at once
    // with its message; `finished` is emitted then as well.
    bool start(Bytes romFile, std::int32_t romTotalSize);
    // Ends a running download between two pages.
    void cancel();

    bool running() const { return running_; }
    // The machine of the current or last download; nullptr before the first.
    const FlashDownload* download() const { return download_.get(); }

signals:
    // The progress bar gagStatus.
    void progress(int maximum, int value);
    // Text to append to the status label lblStatus.
    void statusAppended(const QString& text);
    void finished(velno::download::Outcome outcome);

private:
    void run(DownloadActions actions);
    void onReadyRead();
    void onDeadline();
    void onPortFailed();
    void armTimer();

    SerialLink& link_;
    Presenter presenter_;
    std::unique_ptr<FlashDownload> download_;
    QTimer deadline_;
    bool running_ = false;
    bool inRun_ = false;
    DownloadActions queued_; // actions that arrived while run() was busy
};

} // namespace velno

Q_DECLARE_METATYPE(velno::download::Outcome)

#pragma once

#include "images/flash_download.h"
#include "images/user_message.h"
#include "serial/line_job.h"

#include <memory>
#include <optional>

namespace velno {

// The flash download of an image ROM file: the FlashDownload state machine, fed every read of
// the line and every deadline, with what it asks for done at once and in its order. The next
// page leaves as soon as the module's ready byte is read.
//
// The job ends with the machine's outcome. Its message box, if any, is userMessage(); the
// caller shows it after `finished`, when the line is free again. A cancelled download has no
// box: its account is the message, to be appended to the status.
class FlashDownloadJob : public LineJob {
    Q_OBJECT

public:
    // `romFile`: the bytes of "BmpImage.Rom"; `romTotalSize`: the RomTotalSize of its build.
    FlashDownloadJob(Bytes romFile, std::int32_t romTotalSize);
    ~FlashDownloadJob() override;

    const FlashDownload& machine() const { return *download_; }
    // The folder or .Rom file the image ROM was built from, for whoever records the download.
    void setSource(const QString& source) { source_ = source; }
    const QString& source() const { return source_; }
    std::optional<download::Outcome> outcome() const { return download_->outcome(); }
    const std::optional<UserMessage>& userMessage() const { return userMessage_; }

protected:
    void begin() override;
    void onBytes() override;
    void onDeadline() override;
    void onCancel() override;
    void onLineLost(JobEnd why, const QString& text) override;

private:
    void run(DownloadActions actions);

    Bytes rom_;
    std::int32_t romTotalSize_;
    QString source_;
    std::unique_ptr<FlashDownload> download_;
    std::optional<UserMessage> userMessage_;
    bool inRun_ = false;
    bool replace_ = false;
    DownloadActions queued_; // what the machine asked for while run() was busy
    std::optional<JobEnd> lostWhy_;
    QString lostText_;
};

} // namespace velno

Q_DECLARE_METATYPE(velno::download::Outcome)

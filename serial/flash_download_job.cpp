/*
 * Connects the download state machine in download_ to the serial line. Each event from the owner
 * goes to the machine, and run() carries out the actions it returns in order, then either sets the
 * machine's next deadline or ends the job. A write that fails can lead back into run() through
 * onLineLost(), and inRun_, queued_ and replace_ handle that nesting.
 */
#include "serial/flash_download_job.h"

#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <deque>
#include <type_traits>
#include <variant>

namespace velno {

using namespace download;

namespace {

// Several outcomes share one end: CommunicationError becomes NoAnswer, while TooLarge leaves the
// switch and becomes Failed.
JobEnd jobEndOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done:
        return JobEnd::Done;
    case Outcome::NoAnswer:
    case Outcome::CommunicationError:
        return JobEnd::NoAnswer;
    case Outcome::Cancelled:
        return JobEnd::Cancelled;
    case Outcome::LinkLost:
        return JobEnd::PortFailed;
    case Outcome::NoImages:
    case Outcome::TooLarge:
    case Outcome::OldModule:
        break;
    }
    return JobEnd::Failed;
}

} // namespace

// rom_ is passed here without a move because begin() still needs its bytes. This first machine
// gives machine() and outcome() something to dereference before the job starts.
FlashDownloadJob::FlashDownloadJob(Bytes romFile, std::int32_t romTotalSize)
    : LineJob(JobKind::FlashDownload), rom_(std::move(romFile)), romTotalSize_(romTotalSize),
      download_(std::make_unique<FlashDownload>(rom_, romTotalSize)) {
    qRegisterMetaType<velno::download::Outcome>();
}

FlashDownloadJob::~FlashDownloadJob() = default;

void FlashDownloadJob::begin() {
    // The machine is made again with the owner's bounds, now that they are known.
    download_ = std::make_unique<FlashDownload>(std::move(rom_), romTotalSize_, bounds().reply,
                                                bounds().erase, bounds().quiet);
    run(download_->start(now()));
}

void FlashDownloadJob::onBytes() {
    const Bytes read = line().link().readAll();
    if (!read.empty())
        run(download_->onBytes(read, now()));
}

void FlashDownloadJob::onDeadline() {
    run(download_->onTimer(now()));
}

void FlashDownloadJob::onCancel() {
    run(download_->cancel());
}

void FlashDownloadJob::onLineLost(JobEnd why, const QString& text) {
    // Set before the machine is told, because run() reads it when the outcome is LinkLost.
    lostWhy_ = why;
    lostText_ = text;
    run(download_->onLinkLost());
}

void FlashDownloadJob::run(DownloadActions actions) {
    if (inRun_) {
        // The line was lost inside a write: the machine has ended, and what it asks for now
        // replaces whatever was still to be done.
        queued_.insert(queued_.end(), std::make_move_iterator(actions.begin()),
                       std::make_move_iterator(actions.end()));
        replace_ = true;
        return;
    }
    inRun_ = true;
    std::deque<DownloadAction> todo(std::make_move_iterator(actions.begin()),
                                    std::make_move_iterator(actions.end()));
    // Acted on only once the queue is empty, so a message that comes after Finished in the batch
    // is still kept.
    std::optional<Outcome> outcome;
    while (!todo.empty()) {
        DownloadAction action = std::move(todo.front());
        todo.pop_front();
        std::visit(
            [&](auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, DiscardInput>) {
                    line().link().discardPendingInput();
                } else if constexpr (std::is_same_v<T, Write>) {
                    // A refused write ends the job through the owner, which closes the port;
                    // the machine's answer to that arrives in queued_.
                    write(a.bytes);
                } else if constexpr (std::is_same_v<T, Progress>) {
                    emit progress(a.maximum, a.value);
                } else if constexpr (std::is_same_v<T, AppendStatus>) {
                    emit statusAppended(QString::fromStdString(a.text));
                } else if constexpr (std::is_same_v<T, ShowMessage>) {
                    userMessage_ = a.message;
                } else if constexpr (std::is_same_v<T, Finished>) {
                    outcome = a.outcome;
                }
            },
            action);
        // Assigning drops the rest of the old batch: if the line is lost in a Write that a
        // Progress follows, that Progress is discarded and the queued actions run instead.
        if (replace_) {
            replace_ = false;
            todo.assign(std::make_move_iterator(queued_.begin()),
                        std::make_move_iterator(queued_.end()));
            queued_.clear();
        }
    }
    inRun_ = false;
    if (!outcome) {
        // The owner clears an expired deadline before it calls onDeadline(), so the deadline is
        // set afresh after each batch.
        if (const auto due = download_->deadline())
            setDeadlineAt(*due);
        else
            clearDeadline();
        return;
    }
    JobEnd end = jobEndOf(*outcome);
    // The mapping alone would give PortFailed; the stored reason is more exact, for example
    // PortClosed when the owner closes the port.
    if (*outcome == Outcome::LinkLost && lostWhy_)
        end = *lostWhy_;
    finish(end, userMessage_ ? QString::fromStdString(userMessage_->text) : QString());
}

} // namespace velno

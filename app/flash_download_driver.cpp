#include "app/flash_download_driver.h"

#include "serial/serial_link.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <type_traits>
#include <variant>

namespace velno {

using namespace download;

FlashDownloadDriver::FlashDownloadDriver(SerialLink& link, QObject* parent)
    : QObject(parent), link_(link) {
    qRegisterMetaType<velno::download::Outcome>();
    deadline_.setSingleShot(true);
    // A page deadline is two seconds; a timer that fires a few milliseconds early only re-arms.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &FlashDownloadDriver::onDeadline);
    connect(&link_, &SerialLink::readyRead, this, &FlashDownloadDriver::onReadyRead);
    connect(&link_, &SerialLink::portFailed, this, &FlashDownloadDriver::onPortFailed);
}

FlashDownloadDriver::~FlashDownloadDriver() {
    deadline_.stop();
}

bool FlashDownloadDriver::start(Bytes romFile, std::int32_t romTotalSize) {
    if (running_)
        return false;
    download_ = std::make_unique<FlashDownload>(std::move(romFile), romTotalSize);
    running_ = true;
    run(download_->start(FlashDownload::Clock::now()));
    return true;
}

void FlashDownloadDriver::cancel() {
    if (running_)
        run(download_->cancel());
}

void FlashDownloadDriver::onReadyRead() {
    if (!running_)
        return;
    const Bytes read = link_.readAll();
    if (!read.empty())
        run(download_->onBytes(read, FlashDownload::Clock::now()));
}

void FlashDownloadDriver::onDeadline() {
    if (running_)
        run(download_->onTimer(FlashDownload::Clock::now()));
}

void FlashDownloadDriver::onPortFailed() {
    if (running_)
        run(download_->onLinkLost());
}

void FlashDownloadDriver::armTimer() {
    const auto due = download_->deadline();
    if (!due) {
        deadline_.stop();
        return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*due - FlashDownload::Clock::now());
    deadline_.start(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void FlashDownloadDriver::run(DownloadActions actions) {
    if (inRun_) {
        // A port failure reported from inside a write: the machine has ended, and what it asked
        // for now replaces whatever was still to be done.
        queued_.insert(queued_.end(), std::make_move_iterator(actions.begin()),
                       std::make_move_iterator(actions.end()));
        return;
    }
    inRun_ = true;
    // Input is dropped before this step's bytes go out, not after: a module that answers the
    // page count and "ErasE" at once (a virtual one on a pseudo-terminal) would otherwise have
    // its ready byte thrown away and the download would end in a timeout. What is dropped is
    // the same: everything that came before the module could have answered.
    std::stable_partition(actions.begin(), actions.end(), [](const DownloadAction& a) {
        return std::holds_alternative<DiscardInput>(a);
    });
    std::deque<DownloadAction> todo(std::make_move_iterator(actions.begin()),
                                    std::make_move_iterator(actions.end()));
    std::optional<UserMessage> message;
    std::optional<Outcome> outcome;
    while (!todo.empty()) {
        DownloadAction action = std::move(todo.front());
        todo.pop_front();
        bool linkLost = false;
        std::visit(
            [&](auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, DiscardInput>) {
                    link_.discardPendingInput();
                } else if constexpr (std::is_same_v<T, Write>) {
                    linkLost = !link_.write(a.bytes);
                } else if constexpr (std::is_same_v<T, Progress>) {
                    emit progress(a.maximum, a.value);
                } else if constexpr (std::is_same_v<T, AppendStatus>) {
                    emit statusAppended(QString::fromStdString(a.text));
                } else if constexpr (std::is_same_v<T, ShowMessage>) {
                    message = a.message;
                } else if constexpr (std::is_same_v<T, Finished>) {
                    outcome = a.outcome;
                    running_ = false;
                }
            },
            action);
        if (linkLost) {
            // Nothing more goes out: a port that is still open after a refused write is closed,
            // so that it cannot hang half-way through a page.
            todo.clear();
            if (link_.isOpen())
                link_.close();
            const DownloadActions lost = download_->onLinkLost();
            todo.insert(todo.end(), lost.begin(), lost.end());
        }
        if (!queued_.empty()) {
            todo.assign(std::make_move_iterator(queued_.begin()),
                        std::make_move_iterator(queued_.end()));
            queued_.clear();
        }
    }
    inRun_ = false;
    if (running_) {
        armTimer();
        return;
    }
    deadline_.stop();
    if (!outcome)
        return;
    emit finished(*outcome);
    if (!message)
        return;
    if (*outcome == Outcome::Cancelled)
        emit statusAppended(QStringLiteral("\r\n") + QString::fromStdString(message->text));
    else if (presenter_)
        presenter_(*message);
}

} // namespace velno

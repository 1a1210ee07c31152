#include "images/flash_download.h"

#include "images/image_rom.h"
#include "images/mono_bmp.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/module_interface.h"

#include <algorithm>
#include <system_error>

namespace velno {

using namespace download;

namespace {

// The most bytes of a wrong answer that its message names.
constexpr std::size_t kShownAnswerLength = 32;

Bytes wordBytes(std::string_view word) {
    return Bytes(word.begin(), word.end());
}

} // namespace

FlashDownload::FlashDownload(Bytes romFile, std::int32_t romTotalSize,
                             std::chrono::milliseconds replyWait,
                             std::chrono::milliseconds eraseWait, std::chrono::milliseconds quiet)
    : rom_(std::move(romFile)), romTotalSize_(romTotalSize), replyWait_(replyWait),
      eraseWait_(eraseWait), quiet_(quiet) {}

DownloadActions FlashDownload::start(Clock::time_point now) {
    DownloadActions out;
    if (state_ != State::Idle)
        return out;
    if (romTotalSize_ <= 0) {
        // A negative total cannot come from a build; it is refused like an empty one.
        end(out, Outcome::NoImages, UserMessage{kNoImagesText, kErrorTitle, MessageKind::NoImages});
        return out;
    }
    if (romTotalSize_ > module::kMaxRomSize) {
        UserMessage message{kTooLargeText, kErrorTitle, MessageKind::TooLarge};
        message.size = romTotalSize_;
        end(out, Outcome::TooLarge, std::move(message));
        return out;
    }
    pageCount_ = module::flashPageCount(romTotalSize_);
    barMaximum_ = romTotalSize_ / 4;
    out.emplace_back(DiscardInput{});
    if (quiet_ <= std::chrono::milliseconds::zero()) {
        sendRequest(out, now);
        return out;
    }
    // A line that never falls quiet is not waited for longer than an answer is.
    state_ = State::Quieting;
    quietUntil_ = now + replyWait_;
    deadline_ = std::min(now + quiet_, *quietUntil_);
    return out;
}

void FlashDownload::sendRequest(DownloadActions& out, Clock::time_point now) {
    // What may have come since the last read is dropped too.
    out.emplace_back(DiscardInput{});
    out.emplace_back(Write{cmd::downloadRequest()});
    state_ = State::Request;
    waiting_ = replyWait_;
    deadline_ = now + waiting_;
}

void FlashDownload::refuse(DownloadActions& out) {
    if (answer_.size() == 1) {
        end(out, Outcome::OldModule,
            UserMessage{kOldModuleText, kErrorTitle, MessageKind::OldModule});
        return;
    }
    UserMessage message{kUnexpectedAnswerText + toHex(answer_), kErrorTitle,
                        MessageKind::UnexpectedAnswer};
    message.reply = toHex(answer_);
    end(out, Outcome::OldModule, std::move(message));
}

DownloadActions FlashDownload::onBytes(std::span<const std::uint8_t> read, Clock::time_point now) {
    DownloadActions out;
    if (read.empty() || deadline_ == std::nullopt)
        return out;
    if (now >= *deadline_)
        return onTimer(now);

    switch (state_) {
    case State::Quieting:
        // Not yet asked: whatever comes is dropped, and the line must be quiet again.
        out.emplace_back(DiscardInput{});
        deadline_ = std::min(now + quiet_, *quietUntil_);
        break;
    case State::Refused:
        // The rest of an answer that was not 'K'; what it said is named, up to a line's worth.
        for (std::size_t i = 0; i < read.size() && answer_.size() < kShownAnswerLength; ++i)
            answer_.push_back(read[i]);
        deadline_ = now + quiet_;
        break;
    case State::Request:
        if (read[0] != module::kDownloadAcknowledge) {
            // One byte on its own is an older module's refusal; more are told as they came.
            answer_.assign(read.begin(), read.begin() + std::ptrdiff_t(std::min(
                                                            read.size(), kShownAnswerLength)));
            if (quiet_ <= std::chrono::milliseconds::zero()) {
                refuse(out);
                break;
            }
            state_ = State::Refused;
            deadline_ = now + quiet_;
            break;
        }
        // Whatever the module sent since its acknowledgement is not the ready byte of page 0.
        // The input is dropped before the page count leaves, not after "ErasE": a module that
        // answers at once would otherwise have its ready byte thrown away.
        out.emplace_back(DiscardInput{});
        out.emplace_back(Write{{std::uint8_t(pageCount_ % 256), std::uint8_t(pageCount_ / 256)}});
        out.emplace_back(Write{wordBytes(kEraseWord)});
        erased_ = true;
        out.emplace_back(Progress{barMaximum_, 0});
        barSet_ = true;
        state_ = State::PageReady;
        waiting_ = eraseWait_;
        deadline_ = now + waiting_;
        break;
    case State::PageReady:
        sendPage(out);
        waiting_ = replyWait_;
        deadline_ = now + waiting_;
        if (pagesSent_ == pageCount_)
            state_ = State::Finishing;
        break;
    case State::Finishing:
        finish(out);
        break;
    case State::Idle:
    case State::Ended:
        break;
    }
    return out;
}

DownloadActions FlashDownload::onTimer(Clock::time_point now) {
    DownloadActions out;
    if (deadline_ == std::nullopt || now < *deadline_)
        return out;
    switch (state_) {
    case State::Quieting:
        sendRequest(out, now);
        break;
    case State::Refused:
        refuse(out);
        break;
    case State::Request: {
        UserMessage message{kNoAnswerText, kErrorTitle, MessageKind::NoAnswer};
        message.waitedMs = waiting_.count();
        end(out, Outcome::NoAnswer, std::move(message));
        break;
    }
    case State::PageReady: {
        UserMessage message = communicationError(MessageKind::CommunicationError);
        message.waitedMs = waiting_.count();
        end(out, Outcome::CommunicationError, std::move(message));
        break;
    }
    case State::Finishing:
        // The last answer is not required.
        finish(out);
        break;
    case State::Idle:
    case State::Ended:
        break;
    }
    return out;
}

DownloadActions FlashDownload::cancel() {
    DownloadActions out;
    switch (state_) {
    case State::Refused:
        // The module has refused already: that is what is told.
        refuse(out);
        break;
    case State::Quieting:
    case State::Request:
    case State::PageReady:
        end(out, Outcome::Cancelled,
            cancelledMessage(pagesSent_, pageCount_, state_ == State::PageReady));
        break;
    case State::Finishing:
        finish(out);
        break;
    case State::Idle:
    case State::Ended:
        break;
    }
    return out;
}

DownloadActions FlashDownload::onLinkLost() {
    DownloadActions out;
    if (state_ == State::Quieting || state_ == State::Request || state_ == State::Refused ||
        state_ == State::PageReady || state_ == State::Finishing)
        end(out, Outcome::LinkLost, communicationError(MessageKind::LinkLost));
    return out;
}

void FlashDownload::sendPage(DownloadActions& out) {
    const std::size_t from = std::size_t(pagesSent_) * kPageSize;
    Bytes page(kPageSize, 0); // past the end of the file the page holds zeros
    if (from < rom_.size()) {
        const std::size_t n = std::min<std::size_t>(kPageSize, rom_.size() - from);
        std::copy_n(rom_.begin() + std::ptrdiff_t(from), n, page.begin());
    }
    out.emplace_back(Write{std::move(page)});
    ++pagesSent_;
    // The bar moves with every 4 bytes written but never reaches its maximum.
    const int quarter = int(std::int64_t(pagesSent_) * kPageSize / 4);
    const int value = barMaximum_ == 0 ? 0 : std::min(quarter, barMaximum_ - 1);
    out.emplace_back(Progress{barMaximum_, value});
    out.emplace_back(Write{wordBytes(kWriteWord)});
}

void FlashDownload::end(DownloadActions& out, Outcome outcome, std::optional<UserMessage> message) {
    if (barSet_)
        out.emplace_back(Progress{barMaximum_, 0});
    if (message)
        out.emplace_back(ShowMessage{std::move(*message)});
    out.emplace_back(Finished{outcome});
    state_ = State::Ended;
    deadline_.reset();
    outcome_ = outcome;
}

void FlashDownload::finish(DownloadActions& out) {
    out.emplace_back(Progress{barMaximum_, 0});
    barSet_ = false;
    out.emplace_back(AppendStatus{std::string("\r\n") + kDownloadDoneText});
    end(out, Outcome::Done);
}

UserMessage cancelledMessage(int pagesSent, int pageCount, bool erased) {
    if (!erased)
        return {"다운로드를 취소하였습니다. 모듈에는 다운로드 요청만 보냈습니다.", kErrorTitle,
                MessageKind::CancelledBeforeErase};
    UserMessage message{"다운로드를 취소하였습니다. 전체 " + std::to_string(pageCount) +
                            " 페이지 중 " + std::to_string(pagesSent) +
                            " 페이지를 보냈습니다. 모듈의 플래시 메모리에 있는 이미지는 완전하지 "
                            "않습니다.",
                        kErrorTitle, MessageKind::Cancelled};
    message.pagesSent = pagesSent;
    message.pageCount = pageCount;
    return message;
}

UserMessage communicationError(MessageKind kind) {
    return {kCommunicationErrorText, kCommunicationErrorTitle, kind};
}

std::variant<Bytes, UserMessage> loadRomForDownload(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        UserMessage message{kRomNotFoundText + path.string(), kErrorTitle,
                            MessageKind::RomNotFound};
        message.path = path.string();
        return message;
    }
    // The largest download sends 401 pages; nothing past them is ever needed.
    const std::size_t limit = std::size_t(module::flashPageCount(module::kMaxRomSize)) * kPageSize;
    FileHeadResult head = readFileHead(path, limit);
    if (std::holds_alternative<CannotOpen>(head)) {
        UserMessage message{kRomOpenErrorText + path.string(), kErrorTitle,
                            MessageKind::RomOpenError};
        message.path = path.string();
        return message;
    }
    FileHead& read = std::get<FileHead>(head);
    // More than the flash takes, whatever its records: said so, as a folder that makes as many
    // bytes is, rather than as a chain cut off where the read stopped.
    const std::uint64_t records = read.length < std::uint64_t(kRomEndMarkerLength)
                                      ? 0
                                      : read.length - std::uint64_t(kRomEndMarkerLength);
    if (records > std::uint64_t(module::kMaxRomSize)) {
        UserMessage message{kTooLargeText, kErrorTitle, MessageKind::TooLarge};
        message.size = std::int64_t(records);
        message.folder = path.string();
        message.path = path.string();
        return message;
    }
    return std::move(read.bytes);
}

} // namespace velno

#pragma once

#include "images/user_message.h"
#include "protocol/bytes.h"
#include "protocol/module_interface.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace velno {

// The download's message box texts as designed: what a Korean operator sees. Front ends word
// them for other languages from the message's kind and facts (UserMessage).
inline constexpr const char* kNoImagesText = "BMP파일이 없습니다.";
inline constexpr const char* kTooLargeText =
    "다운로드할 수 있는 파일 사이즈를 초과하였습니다. 최대 102400 byte 까지 가능합니다. : ";
inline constexpr const char* kNoAnswerText =
    "RS232C 접속이 안되있거나, 전원연결이 안되있거나, 이전버젼의 VELNO모듈입니다. 이전 버젼의 "
    "업그레이드는 본사에 문의하시기 바랍니다.";
// Followed by the bytes that came, written out ("56 53 31").
inline constexpr const char* kUnexpectedAnswerText =
    "다운로드 요청에 대한 응답이 'K'가 아닙니다. 앞선 질의의 응답이 늦게 왔거나 통신 상태가 "
    "좋지 않습니다. 플래시 메모리는 지우지 않았습니다. 받은 바이트: ";
inline constexpr const char* kOldModuleText =
    "이전버젼의 VELNO모듈입니다. 이전 버젼의 업그레이드는 본사에 문의하시기 바랍니다.";
inline constexpr const char* kRomNotFoundText = "파일을 찾을 수 없습니다. : ";
inline constexpr const char* kRomOpenErrorText = "파일 오픈 에러 :";
inline constexpr const char* kCommunicationErrorText =
    "RS232C 통신 에러입니다. 케이블 상태나 전원상태, PC의 통신설정 상태를 점검해 보십시요. ";
inline constexpr const char* kDownloadDoneText = "Download Done !";

inline constexpr int kPageSize = module::kFlashPageSize;

// What the driver of a download is asked to do, in the order given.
namespace download {
// Drop every byte waiting in the input.
struct DiscardInput {
    bool operator==(const DiscardInput&) const = default;
};
// Put these bytes on the line. A page is one Write and its "WritE" another; the driver may
// split either into smaller writes.
struct Write {
    Bytes bytes;
    bool operator==(const Write&) const = default;
};
// Set the progress bar `gagStatus`.
struct Progress {
    int maximum = 0;
    int value = 0;
    bool operator==(const Progress&) const = default;
};
// Append to the status label `lblStatus`.
struct AppendStatus {
    std::string text;
    bool operator==(const AppendStatus&) const = default;
};
// Show a modal message box.
struct ShowMessage {
    UserMessage message;
    bool operator==(const ShowMessage&) const = default;
};

enum class Outcome {
    Done,               // every page sent, "Download Done !" appended
    NoImages,           // RomTotalSize 0: nothing sent
    TooLarge,           // RomTotalSize above 102400: nothing sent
    NoAnswer,           // no answer to the request
    OldModule,          // the answer was not 'K': one byte, or several (UnexpectedAnswer)
    CommunicationError, // no ready byte before a page
    LinkLost,           // the port went away or a write failed
    Cancelled,          // the operator stopped it between two pages
};

// The download has ended; nothing more will be asked of the driver.
struct Finished {
    Outcome outcome = Outcome::Done;
    bool operator==(const Finished&) const = default;
};
} // namespace download

using DownloadAction =
    std::variant<download::DiscardInput, download::Write, download::Progress,
                 download::AppendStatus, download::ShowMessage, download::Finished>;
using DownloadActions = std::vector<DownloadAction>;

// The flash download of an image ROM file as a state machine: it never blocks and knows no
// serial port. A driver calls start(), then feeds it every read of the line with onBytes() and
// the passing of time with onTimer() (at deadline() at the latest), and carries out the
// actions each call returns, in order.
//
// The exchange: discard input until the line has been quiet for `quiet`; ESC "EVapzeatd"; one
// answer whose first byte must be 'K' (75) (any other answer is awaited to its end, and a single
// byte is told apart from a longer answer, whose bytes the message names);
// discard input; the page count (RomTotalSize div 256 + 1, low byte first); "ErasE"; then for
// every page: one ready byte, the 256 page bytes (zeros past the end of the file), "WritE";
// then one last answer whose arrival is not required.
//
// Each wait is met by one read: the first byte of an onBytes() call answers it and the rest of
// that call is dropped, as a read takes every waiting byte. So bytes that arrive together with
// a ready byte never count as the ready byte of the next page; a byte of a later read does.
// A read that comes in after its deadline has passed counts as too late.
class FlashDownload {
public:
    using Clock = std::chrono::steady_clock;

    enum class State {
        Idle,
        Quieting,  // dropping input until the line is quiet, before the request
        Request,   // waiting for the acknowledgement
        Refused,   // an answer other than 'K' came; waiting for its end
        PageReady, // waiting for the ready byte of page pagesSent()
        Finishing, // every page sent; waiting for the module's last answer
        Ended,
    };

    // `romFile`: the bytes of "BmpImage.Rom" (the build's result or loadRomForDownload());
    // `romTotalSize`: the RomTotalSize of the build that wrote it.
    // `replyWait` and `eraseWait` bound the waits for an answer and for the first ready byte
    // after "ErasE"; `quiet` is the silence awaited before the request and after a refusal's
    // first byte (0: the request goes at once, and the read that refuses is the whole answer).
    FlashDownload(Bytes romFile, std::int32_t romTotalSize,
                  std::chrono::milliseconds replyWait = module::kReplyBound,
                  std::chrono::milliseconds eraseWait = module::kEraseBound,
                  std::chrono::milliseconds quiet = module::kQuietInterval);

    // Checks the size; the request follows once the line is quiet (onTimer() at deadline()).
    DownloadActions start(Clock::time_point now);
    // One read of the line.
    DownloadActions onBytes(std::span<const std::uint8_t> read, Clock::time_point now);
    // Time has passed; ends the wait whose deadline is reached.
    DownloadActions onTimer(Clock::time_point now);
    // The operator stops the download. The machine is always between two pages when it can be
    // called (a page and its "WritE" leave in one step), so it ends at once and says how many
    // pages reached the module. After the last page it lets the download finish normally.
    DownloadActions cancel();
    // The port vanished or a write failed: ends with the communication message.
    DownloadActions onLinkLost();

    // When the current wait runs out; empty when nothing is awaited.
    std::optional<Clock::time_point> deadline() const { return deadline_; }
    State state() const { return state_; }
    bool finished() const { return state_ == State::Ended; }
    std::optional<download::Outcome> outcome() const { return outcome_; }
    int pageCount() const { return pageCount_; }
    int pagesSent() const { return pagesSent_; }
    // "ErasE" has gone out: the module's flash no longer holds what it held before.
    bool erased() const { return erased_; }
    int barMaximum() const { return barMaximum_; }

private:
    void sendPage(DownloadActions& out);
    void end(DownloadActions& out, download::Outcome outcome,
             std::optional<UserMessage> message = std::nullopt);
    void finish(DownloadActions& out);
    void sendRequest(DownloadActions& out, Clock::time_point now);
    void refuse(DownloadActions& out);

    Bytes rom_;
    std::int32_t romTotalSize_;
    std::chrono::milliseconds replyWait_;
    std::chrono::milliseconds eraseWait_;
    std::chrono::milliseconds quiet_;
    std::optional<Clock::time_point> quietUntil_; // the longest the line is waited for to be quiet
    Bytes answer_;                                // an answer other than 'K', as it came
    int pageCount_ = 0;
    int pagesSent_ = 0;
    bool erased_ = false;
    int barMaximum_ = 0;
    bool barSet_ = false;
    State state_ = State::Idle;
    std::optional<Clock::time_point> deadline_;
    std::chrono::milliseconds waiting_{0}; // the bound of the wait deadline_ ends
    std::optional<download::Outcome> outcome_;
};

// The message of a cancelled download: how many pages reached the module and that its flash
// does not hold a complete image ROM.
UserMessage cancelledMessage(int pagesSent, int pageCount, bool erased);

// The download's communication message ("ERROR !"): `kind` tells a page that got no ready byte
// (CommunicationError) from a line that failed (LinkLost).
UserMessage communicationError(MessageKind kind);

// Loads "BmpImage.Rom" for a download, with the download's own messages: "파일을 찾을 수
// 없습니다. : " + path when it does not exist, "파일 오픈 에러 :" + path when it cannot be
// read, the too-large one (its size the file's less the end marker) when it holds more than
// the flash takes. Reads at most as many bytes as the largest download sends.
std::variant<Bytes, UserMessage> loadRomForDownload(const std::filesystem::path& path);

} // namespace velno

#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"
#include "protocol/module_interface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace velno {

// What a piece of the panel's stream is, as the module reads it.
enum class FrameKind {
    Text,            // plain text for the text layer; it has no end of its own
    BackSpace,       // the byte 8
    Packet,          // a fixed packet of the command index
    String,          // "PR"/"DR": ESC, the code letters, text up to a 0
    DirectPrint,     // "BD": ESC, the code letters, five argument bytes, a BMP file
    DownloadRequest, // ESC "EVapzeatd"
    PageCount,       // the download's two page-count bytes
    Erase,           // "ErasE"
    Page,            // the bytes of one flash page
    Write,           // "WritE"
    Unknown,         // ESC and letters that name no command
    Dropped,         // bytes the module drops up to the next ESC after something unreadable
};

// Why a "BD" file was not taken.
enum class DirectPrintFault {
    None,
    NotBmp,      // the file does not start with "BM"; the reading stopped there
    SizeRefused, // its size field is below a BMP header's or above kMaxDirectPrintFile
};

// What one byte did, as FrameReader::push tells it.
struct ReadStep {
    // A frame that was still open and ended before this byte, without it: text at an ESC or a
    // back-space, a string at an ESC, dropped bytes at an ESC, or a frame cut short by a byte
    // the module does not accept there (which then counts as the start of something else).
    std::optional<FrameKind> ended;
    FrameKind kind;        // the frame this byte belongs to
    bool complete = false; // this byte is the last of its frame
};

// A frame as it ended, for comparing readers: its kind, its command where it has one, and its
// length in bytes.
struct FrameRecord {
    FrameKind kind;
    std::optional<CommandId> command;
    size_t length;
    bool cut; // ended before its own end

    bool operator==(const FrameRecord&) const = default;
};

// The one reader of the command stream the panel writes, shared by the virtual module (which
// executes the frames) and the traffic monitor (which shows them). It reads one byte at a time,
// so chunks never change the result, and holds nothing unbounded: arguments are fixed, a "BD"
// file is held only up to kMaxDirectPrintFile bytes and pages are one flash page.
//
// The module's rules: an ESC always starts a command, even inside "PR"/"DR" text, so a lost 0
// costs one text and not the commands after it; unknown code letters, a broken download word
// and a file that is no BMP make the module drop what follows up to the next ESC. The download
// runs only as far as the module goes along: the reader's owner says when the module took the
// request (acceptDownload) and when it released the next page (releasePage); bytes the module
// never asked for are commands again.
class FrameReader {
public:
    static constexpr size_t kMaxDirectPrintFile = 262144;
    static constexpr size_t kBmpHeaderBytes = 26; // the smallest file taken: file and core header

    ReadStep push(std::uint8_t byte);

    // The module answered the download request with 'K': the page count follows. Only between
    // frames; false (and nothing changes) if a frame is open, as when the answer came late.
    bool acceptDownload();
    // The module sent its ready byte: the next page may come.
    void releasePage() { pageReleased_ = true; }
    // The line went quiet in the middle of a download: the module gives it up. True if one was
    // running.
    bool abortDownload();
    bool downloadInProgress() const;
    // Whether a frame has begun and not yet ended (text and dropped bytes included).
    bool midFrame() const { return length_ > 0; }

    // The frame of the last byte, while it is open and when it has just ended.
    const CommandEntry* command() const { return entry_; }
    // Fixed arguments of a packet, the five of "BD", the page count.
    std::span<const std::uint8_t> arguments() const { return {args_.data(), have_}; }
    const Bytes& file() const { return file_; }
    // The size field of the "BD" file, once read.
    std::uint32_t fileSize() const { return fileSize_; }
    DirectPrintFault directPrintFault() const { return fault_; }
    int pageCount() const { return pageCount_; }
    // The page being sent or just written (from 0), and how many pages have their "WritE".
    int page() const { return page_; }
    int pagesWritten() const { return written_; }
    // The kind of the frame still open, if one is.
    std::optional<FrameKind> openFrame() const;
    std::span<const std::uint8_t> pageBytes() const { return {pageBuffer_.data(), pageHave_}; }

    // Told of every frame as it ends; for tests and the fuzzer.
    void setFrameTap(std::function<void(const FrameRecord&)> tap) { tap_ = std::move(tap); }

private:
    enum class State {
        Idle,      // between frames
        Text,      // plain text
        Letter1,   // ESC seen
        Letter2,   // ESC and one letter seen
        Arguments, // fixed arguments
        String,    // "PR"/"DR" text
        BmpHeader, // the five arguments of "BD"
        BmpFile,   // the file of "BD"
        Request,   // the rest of "EVapzeatd"
        PageCount, // two bytes
        Erase,     // "ErasE"
        Page,      // a page
        Write,     // "WritE"
        Skip,      // dropped up to the next ESC
    };

    ReadStep begin(std::uint8_t byte, std::optional<FrameKind> ended);
    std::optional<FrameKind> cut();
    ReadStep cutAndRestart(std::uint8_t byte, bool skip);
    ReadStep completed(FrameKind kind, State next);
    void record(FrameKind kind, bool wasCut);

    State state_ = State::Idle;
    FrameKind kind_ = FrameKind::Text; // of the open frame
    size_t length_ = 0;                // bytes of the open frame
    char letter1_ = 0;
    const CommandEntry* entry_ = nullptr;
    std::array<std::uint8_t, 16> args_{};
    size_t have_ = 0;
    size_t need_ = 0;
    size_t pageHave_ = 0;
    Bytes file_;
    std::uint32_t fileSize_ = 0;
    DirectPrintFault fault_ = DirectPrintFault::None;
    int pageCount_ = 0;
    int page_ = 0;
    int written_ = 0;
    bool pageReleased_ = false;
    std::array<std::uint8_t, module::kFlashPageSize> pageBuffer_{};
    std::function<void(const FrameRecord&)> tap_;
};

} // namespace velno

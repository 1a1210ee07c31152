#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"
#include "protocol/frame_reader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velno {

// A frame's part in a flash download, for the monitor that follows the download.
enum class DownloadStep {
    None,
    Request,     // the download request the panel sent
    Acknowledge, // the module's "K"
    OldModule,   // any other answer to the request
    PageCount,
    Erase,
    Page,
    Write,
    LastReady, // the module's ready byte after the last page
    Abandoned, // a download word the panel broke off
};

// One decoded piece of the traffic: the bytes it is made of, the command's name and its fields
// in words ("LINE", "X1=30 Y1=10 X2=300 Y2=200"). The captions of the commands are the panel's
// own; every other word is in the operator's language, so the words are shown, never read back:
// `step` and `pages` tell a download's frames.
struct DecodedFrame {
    Bytes bytes;
    std::string name;
    std::string detail;
    std::optional<CommandId> command; // none for replies and unknown bytes
    size_t length = 0; // the frame's bytes on the line, also those beyond kMaxFrameBytes
    DownloadStep step = DownloadStep::None;
    int pages = 0; // the page count of a PageCount frame
};

// Shows the panel's traffic in the monitor: the stream the panel writes, framed by the same
// FrameReader the virtual module reads it with (fixed packets of the command index, plain text,
// the back-space byte, the string commands, "BD" with its BMP file, the flash download's words
// and pages, and what the module drops), and the module's answers read in the light of the last
// query, which also tell the reader how far the download goes. The stream may arrive in any
// chunks; nothing grows without bound (a frame holds at most kMaxFrameBytes, the rest is counted).
class TrafficDecoder {
public:
    static constexpr size_t kMaxFrameBytes = 4096;

    // Bytes the panel wrote; returns the frames they completed.
    std::vector<DecodedFrame> decodeSent(std::span<const std::uint8_t> bytes);
    // Plain text and dropped bytes have no end of their own: at a pause in the traffic they are
    // shown as they stand.
    std::optional<DecodedFrame> flushSent();
    // Whether some bytes of a frame have been read but the frame is not complete yet.
    bool midFrame() const { return frameLength_ > 0; }
    // One group of bytes the module sent.
    DecodedFrame decodeReceived(std::span<const std::uint8_t> bytes);
    // Told of every frame the reader ends; for tests and the fuzzer.
    void setFrameTap(std::function<void(const FrameRecord&)> tap) {
        reader_.setFrameTap(std::move(tap));
    }

private:
    enum class Query { None, Identification, FreeBuffer, Download, PageReady, Finishing };

    void append(std::uint8_t byte);
    void finishFrame(std::vector<DecodedFrame>& out, std::string name, std::string detail,
                     std::optional<CommandId> command = std::nullopt,
                     DownloadStep step = DownloadStep::None);
    void ended(FrameKind kind, std::vector<DecodedFrame>& out);
    void completed(FrameKind kind, std::vector<DecodedFrame>& out);
    std::string directPrintHead() const;
    std::string pageOfCount(int page) const;

    FrameReader reader_;
    Bytes frame_;
    size_t frameLength_ = 0; // bytes seen in the current frame, also those not kept
    Query query_ = Query::None;
};

} // namespace velno

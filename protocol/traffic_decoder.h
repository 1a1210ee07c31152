#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velno {

// One decoded piece of the traffic: the bytes it is made of, the command's name and its fields
// in words ("LINE", "X1=30 Y1=10 X2=300 Y2=200").
struct DecodedFrame {
    Bytes bytes;
    std::string name;
    std::string detail;
    std::optional<CommandId> command; // none for replies and unknown bytes
};

// Reads the panel's traffic the way the module would, to show it in the monitor: the stream the
// panel writes (fixed packets of the command index, plain text, the back-space byte, the string
// commands up to their 0, "BD" with its BMP file, the flash download's words and pages), and the
// module's answers read in the light of the last query. The stream may arrive in any chunks;
// nothing grows without bound (a frame holds at most kMaxFrameBytes, the rest is counted).
class TrafficDecoder {
public:
    static constexpr size_t kMaxFrameBytes = 4096;

    // Bytes the panel wrote; returns the frames they completed.
    std::vector<DecodedFrame> decodeSent(std::span<const std::uint8_t> bytes);
    // Plain text has no end of its own: at a pause in the traffic it is shown as it stands.
    std::optional<DecodedFrame> flushSent();
    // Whether some bytes of a frame have been read but the frame is not complete yet.
    bool midFrame() const { return frameLength_ > 0; }
    // One group of bytes the module sent.
    DecodedFrame decodeReceived(std::span<const std::uint8_t> bytes);

private:
    enum class State {
        Idle,      // between frames
        Text,      // plain text (PRINT)
        Letter1,   // ESC seen
        Letter2,   // ESC and one letter seen
        Arguments, // the fixed arguments of a packet
        String,    // "PR"/"DR" text up to its 0
        BmpHeader, // the five arguments of "BD"
        BmpFile,   // the file of "BD"
        Request,   // the rest of "EVapzeatd"
        PageCount, // the download's two page-count bytes
        Erase,     // "ErasE"
        Page,      // the bytes of a page
        Write,     // "WritE"
    };
    enum class Query { None, Identification, FreeBuffer, Download, PageReady, Finishing };

    void step(std::uint8_t byte, std::vector<DecodedFrame>& out);
    void append(std::uint8_t byte);
    void finishFrame(std::vector<DecodedFrame>& out, std::string name, std::string detail,
                     std::optional<CommandId> command = std::nullopt);
    void emitPacket(std::vector<DecodedFrame>& out);
    void emitText(std::vector<DecodedFrame>& out);
    std::string textOf(size_t from, size_t trailing) const;

    State state_ = State::Idle;
    Bytes frame_;
    size_t frameLength_ = 0; // bytes seen in the current frame, also those not kept
    const CommandSpec* spec_ = nullptr;
    size_t need_ = 0;   // bytes still expected in the current part
    long fileSize_ = 0; // "BD": the file's own size field, once read
    int pageCount_ = 0;
    int page_ = 0;
    bool readyReceived_ = false;
    Query query_ = Query::None;
};

} // namespace velno

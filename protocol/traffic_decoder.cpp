#include "protocol/traffic_decoder.h"

#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "protocol/text_codec.h"

#include <cstdio>

namespace velno {

namespace {

// Text as the monitor shows it: decoded from code page 949, control bytes escaped, quoted.
std::string quoted(const Bytes& bytes) {
    std::string printable;
    for (char c : decodeCp949(bytes)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            printable += "\\r";
        } else if (c == '\n') {
            printable += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            printable += buffer;
        } else {
            printable += c;
        }
    }
    return '"' + printable + '"';
}

} // namespace

void TrafficDecoder::append(std::uint8_t byte) {
    if (frame_.size() < kMaxFrameBytes)
        frame_.push_back(byte);
    ++frameLength_;
}

void TrafficDecoder::finishFrame(std::vector<DecodedFrame>& out, std::string name,
                                 std::string detail, std::optional<CommandId> command) {
    if (frameLength_ > frame_.size())
        detail += (detail.empty() ? "" : ", ") + std::to_string(frameLength_) + " bytes in all";
    out.push_back({std::move(frame_), std::move(name), std::move(detail), command});
    frame_.clear();
    frameLength_ = 0;
    state_ = State::Idle;
}

void TrafficDecoder::emitPacket(std::vector<DecodedFrame>& out) {
    std::string detail;
    size_t at = 3;
    for (const ArgSpec& arg : spec_->arguments()) {
        if (!detail.empty())
            detail += ' ';
        detail += std::string(arg.name) + '=' +
                  std::to_string(readArgument(arg.kind, frame_.data() + at));
        at += static_cast<size_t>(argWidth(arg.kind));
    }
    if (spec_->id == CommandId::GetId)
        query_ = Query::Identification;
    else if (spec_->id == CommandId::ReadBufferFree)
        query_ = Query::FreeBuffer;
    finishFrame(out, std::string(spec_->caption), detail, spec_->id);
}

void TrafficDecoder::emitText(std::vector<DecodedFrame>& out) {
    const Bytes text = frame_;
    finishFrame(out, "PRINT", quoted(text), CommandId::Print);
}

std::vector<DecodedFrame> TrafficDecoder::decodeSent(std::span<const std::uint8_t> bytes) {
    std::vector<DecodedFrame> out;
    for (std::uint8_t byte : bytes)
        step(byte, out);
    return out;
}

std::optional<DecodedFrame> TrafficDecoder::flushSent() {
    // Only plain text has no end of its own; every other frame waits for its remaining bytes.
    if (state_ != State::Text)
        return std::nullopt;
    std::vector<DecodedFrame> out;
    emitText(out);
    return out.front();
}

void TrafficDecoder::step(std::uint8_t byte, std::vector<DecodedFrame>& out) {
    switch (state_) {
    case State::Idle:
        if (byte == kEsc) {
            append(byte);
            state_ = State::Letter1;
        } else if (byte == kBackSpaceByte) {
            append(byte);
            finishFrame(out, "Back Space", "", CommandId::BackSpace);
        } else {
            append(byte);
            state_ = State::Text;
        }
        return;
    case State::Text:
        if (byte == kEsc || byte == kBackSpaceByte) {
            emitText(out);
            step(byte, out);
        } else {
            append(byte);
        }
        return;
    case State::Letter1:
        append(byte);
        state_ = State::Letter2;
        return;
    case State::Letter2: {
        append(byte);
        if (frame_[1] == 'E' && byte == 'V') {
            need_ = kDownloadRequestText.size() - 2;
            state_ = State::Request;
            return;
        }
        spec_ = findCommandByCode(static_cast<char>(frame_[1]), static_cast<char>(byte));
        if (!spec_) {
            finishFrame(out, "(unknown command)", "");
            return;
        }
        switch (spec_->framing) {
        case Framing::Packet:
            need_ = static_cast<size_t>(spec_->length - 3);
            state_ = State::Arguments;
            if (need_ == 0)
                emitPacket(out);
            return;
        case Framing::StringCommand:
            state_ = State::String;
            return;
        case Framing::FileAfterHeader:
            need_ = 5;
            state_ = State::BmpHeader;
            return;
        default:
            finishFrame(out, "(unknown command)", "");
            return;
        }
    }
    case State::Arguments:
        append(byte);
        if (--need_ == 0)
            emitPacket(out);
        return;
    case State::String:
        append(byte);
        if (byte == 0) {
            const Bytes text(frame_.begin() + 3, frame_.end() - 1);
            finishFrame(out, std::string(spec_->caption), quoted(text), spec_->id);
        }
        return;
    case State::BmpHeader:
        append(byte);
        if (--need_ == 0) {
            fileSize_ = -1;
            state_ = State::BmpFile;
        }
        return;
    case State::BmpFile: {
        append(byte);
        const size_t fileBytes = frameLength_ - 8;
        if (fileBytes == 6) {
            const std::uint8_t* f = frame_.data() + 8;
            if (f[0] != 'B' || f[1] != 'M') {
                // The module finds no BMP here; what follows is read as commands again.
                fileSize_ = 6;
            } else {
                fileSize_ = static_cast<long>(f[2] | f[3] << 8 | f[4] << 16 |
                                              static_cast<unsigned long>(f[5]) << 24);
            }
        }
        if (fileSize_ >= 0 && static_cast<long>(fileBytes) >= std::max(fileSize_, 6L)) {
            const std::uint8_t* a = frame_.data() + 3;
            std::string detail = "X=" + std::to_string(a[0] | a[1] << 8) +
                                 " Y=" + std::to_string(a[2] | a[3] << 8) +
                                 " Layer=" + std::to_string(a[4]) + ", file of " +
                                 std::to_string(fileBytes) + " bytes";
            if (fileSize_ == 6 && !(frame_[8] == 'B' && frame_[9] == 'M'))
                detail += " (not a BMP)";
            finishFrame(out, "BMP Direct Print", detail, CommandId::BmpDirectPrint);
        }
        return;
    }
    case State::Request:
        append(byte);
        if (byte !=
            static_cast<std::uint8_t>(kDownloadRequestText[kDownloadRequestText.size() - need_])) {
            finishFrame(out, "(unknown command)", "");
            return;
        }
        if (--need_ == 0) {
            // The page count follows only the module's "K" (see decodeReceived).
            query_ = Query::Download;
            finishFrame(out, "Download request", "", CommandId::DownloadRequest);
        }
        return;
    case State::PageCount:
        append(byte);
        if (--need_ == 0) {
            pageCount_ = frame_[0] | frame_[1] << 8;
            finishFrame(out, "Page count", std::to_string(pageCount_) + " pages",
                        CommandId::DownloadData);
            state_ = State::Erase;
            need_ = kEraseWord.size();
        }
        return;
    case State::Erase:
        append(byte);
        if (--need_ == 0) {
            const bool ok = std::string(frame_.begin(), frame_.end()) == kEraseWord;
            finishFrame(out, ok ? "Erase" : "(unknown command)", ok ? "ErasE" : "",
                        ok ? std::optional(CommandId::DownloadData) : std::nullopt);
            if (ok) {
                page_ = 0;
                readyReceived_ = false;
                query_ = Query::PageReady;
                state_ = State::Page;
                need_ = module::kFlashPageSize;
            }
        }
        return;
    case State::Page:
        if (frameLength_ == 0 && !readyReceived_) {
            // The module never said it was ready: the download has ended, this is a command.
            state_ = State::Idle;
            step(byte, out);
            return;
        }
        append(byte);
        if (--need_ == 0) {
            finishFrame(out, "Page",
                        "page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount_),
                        CommandId::DownloadData);
            state_ = State::Write;
            need_ = kWriteWord.size();
        }
        return;
    case State::Write:
        append(byte);
        if (--need_ == 0) {
            finishFrame(out, "Write",
                        "page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount_),
                        CommandId::DownloadData);
            ++page_;
            readyReceived_ = false;
            if (page_ >= pageCount_) {
                query_ = Query::Finishing;
            } else {
                state_ = State::Page;
                need_ = module::kFlashPageSize;
            }
        }
        return;
    }
}

DecodedFrame TrafficDecoder::decodeReceived(std::span<const std::uint8_t> bytes) {
    DecodedFrame frame{Bytes(bytes.begin(), bytes.end()), "Reply", "", std::nullopt};
    const Query query = query_;
    query_ = Query::None;
    switch (query) {
    case Query::Identification:
        frame.name = "ID answer";
        frame.detail = bytes.size() >= 3 ? "character " + quoted(Bytes{bytes[1]})
                                         : "too short: " + std::to_string(bytes.size()) + " bytes";
        break;
    case Query::FreeBuffer:
        frame.name = "Free buffer";
        frame.detail = bytes.size() >= 2 ? std::to_string(bytes[0] | bytes[1] << 8) + " bytes"
                                         : "too short: 1 byte";
        break;
    case Query::Download:
        if (!bytes.empty() && bytes[0] == 'K') {
            frame.name = "Acknowledge";
            frame.detail = "K: the module takes image downloads";
            // The page count comes next, unless the panel is already writing something else
            // (an answer that came too late).
            if (state_ == State::Idle && frameLength_ == 0) {
                state_ = State::PageCount;
                need_ = 2;
            }
        } else {
            frame.name = "Old module";
            frame.detail = "not K: no download follows";
        }
        break;
    case Query::PageReady:
        frame.name = "Ready";
        frame.detail =
            "for page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount_);
        readyReceived_ = true;
        query_ = Query::PageReady;
        break;
    case Query::Finishing:
        frame.name = "Ready";
        frame.detail = "after the last page";
        break;
    case Query::None:
        frame.detail = "unasked";
        break;
    }
    return frame;
}

} // namespace velno

#include "protocol/traffic_decoder.h"

#include "protocol/bytes.h"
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
            printable += hexEscape(u);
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
    out.push_back({std::move(frame_), std::move(name), std::move(detail), command, frameLength_});
    frame_.clear();
    frameLength_ = 0;
}

std::string TrafficDecoder::directPrintHead() const {
    const auto a = reader_.arguments();
    return "X=" + std::to_string(readLe16(a.data())) + " Y=" + std::to_string(readLe16(&a[2])) +
           " Layer=" + std::to_string(a[4]);
}

std::string TrafficDecoder::pageOfCount(int page) const {
    return "page " + std::to_string(page + 1) + " of " + std::to_string(reader_.pageCount());
}

std::vector<DecodedFrame> TrafficDecoder::decodeSent(std::span<const std::uint8_t> bytes) {
    std::vector<DecodedFrame> out;
    for (std::uint8_t byte : bytes) {
        const ReadStep step = reader_.push(byte);
        if (step.ended)
            ended(*step.ended, out);
        append(byte);
        if (step.complete)
            completed(step.kind, out);
    }
    return out;
}

std::optional<DecodedFrame> TrafficDecoder::flushSent() {
    // Only text and dropped bytes have no end of their own; every other frame waits for the rest.
    const auto open = reader_.openFrame();
    if (frameLength_ == 0 || !open || (*open != FrameKind::Text && *open != FrameKind::Dropped))
        return std::nullopt;
    std::vector<DecodedFrame> out;
    ended(*open, out);
    return out.front();
}

// A frame that ended before the byte now read, without it.
void TrafficDecoder::ended(FrameKind kind, std::vector<DecodedFrame>& out) {
    if (frameLength_ == 0)
        return; // a download word that never began, or text already shown at a pause
    switch (kind) {
    case FrameKind::Text:
        finishFrame(out, "PRINT", quoted(frame_), CommandId::Print);
        return;
    case FrameKind::Dropped:
        finishFrame(out, "(dropped)", "the module ignores these up to the next ESC");
        return;
    case FrameKind::String: {
        const Bytes text(frame_.begin() + 3, frame_.end());
        finishFrame(out, std::string(reader_.command()->caption),
                    quoted(text) + ", ended by the next ESC", reader_.command()->id);
        return;
    }
    case FrameKind::DirectPrint:
        finishFrame(out, "BMP Direct Print", directPrintHead() + ", no BMP file follows",
                    CommandId::BmpDirectPrint);
        return;
    case FrameKind::Erase:
        finishFrame(out, "(download abandoned)", "no ErasE");
        return;
    case FrameKind::Write:
        finishFrame(out, "(download abandoned)", "no WritE");
        return;
    default:
        finishFrame(out, "(unknown command)", "");
        return;
    }
}

void TrafficDecoder::completed(FrameKind kind, std::vector<DecodedFrame>& out) {
    const CommandEntry* entry = reader_.command();
    switch (kind) {
    case FrameKind::BackSpace:
        finishFrame(out, "Back Space", "", CommandId::BackSpace);
        return;
    case FrameKind::Packet: {
        std::string detail;
        const auto args = reader_.arguments();
        size_t at = 0;
        for (const Argument& arg : entry->arguments()) {
            if (!detail.empty())
                detail += ' ';
            detail += std::string(arg.name) + '=' +
                      std::to_string(readArgument(arg.kind, args.data() + at));
            at += static_cast<size_t>(argWidth(arg.kind));
        }
        if (entry->id == CommandId::BaudRate) {
            // The rate itself, as the operator chose it; an option the module lacks by its number.
            const int option = args[0];
            detail = option < static_cast<int>(module::kBaudRates.size())
                         ? std::to_string(module::kBaudRates[size_t(option)]) + " baud"
                         : "Rate=" + std::to_string(option) + ", no such rate";
        }
        if (entry->id == CommandId::GetId)
            query_ = Query::Identification;
        else if (entry->id == CommandId::ReadBufferFree)
            query_ = Query::FreeBuffer;
        finishFrame(out, std::string(entry->caption), detail, entry->id);
        return;
    }
    case FrameKind::String: {
        const Bytes text(frame_.begin() + 3, frame_.end() - 1);
        finishFrame(out, std::string(entry->caption), quoted(text), entry->id);
        return;
    }
    case FrameKind::DirectPrint: {
        std::string detail = directPrintHead();
        if (reader_.directPrintFault() == DirectPrintFault::SizeRefused)
            detail +=
                ", refused: the file says it has " + std::to_string(reader_.fileSize()) + " bytes";
        else
            detail += ", file of " + std::to_string(reader_.file().size()) + " bytes";
        finishFrame(out, "BMP Direct Print", detail, CommandId::BmpDirectPrint);
        return;
    }
    case FrameKind::DownloadRequest:
        // The page count follows only the module's "K" (see decodeReceived).
        query_ = Query::Download;
        finishFrame(out, "Download request", "", CommandId::DownloadRequest);
        return;
    case FrameKind::PageCount:
        finishFrame(out, "Page count", std::to_string(reader_.pageCount()) + " pages",
                    CommandId::DownloadData);
        return;
    case FrameKind::Erase:
        query_ = Query::PageReady;
        finishFrame(out, "Erase", "ErasE", CommandId::DownloadData);
        return;
    case FrameKind::Page:
        finishFrame(out, "Page", pageOfCount(reader_.page()), CommandId::DownloadData);
        return;
    case FrameKind::Write:
        if (reader_.pagesWritten() >= reader_.pageCount())
            query_ = Query::Finishing;
        finishFrame(out, "Write", pageOfCount(reader_.page()), CommandId::DownloadData);
        return;
    case FrameKind::Unknown:
        finishFrame(out, "(unknown command)", "");
        return;
    case FrameKind::Text:
    case FrameKind::Dropped:
        return; // never complete by themselves
    }
}

DecodedFrame TrafficDecoder::decodeReceived(std::span<const std::uint8_t> bytes) {
    DecodedFrame frame{Bytes(bytes.begin(), bytes.end()), "Reply", "", std::nullopt, bytes.size()};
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
        frame.detail = bytes.size() >= 2 ? std::to_string(readLe16(bytes.data())) + " bytes"
                                         : "too short: 1 byte";
        break;
    case Query::Download:
        if (!bytes.empty() && bytes[0] == module::kDownloadAcknowledge) {
            frame.name = "Acknowledge";
            frame.detail = "K: the module takes image downloads";
            // The page count comes next, unless the panel is already writing something else
            // (an answer that came too late).
            if (frameLength_ == 0)
                reader_.acceptDownload();
        } else {
            frame.name = "Old module";
            frame.detail = "not K: no download follows";
        }
        break;
    case Query::PageReady:
        frame.name = "Ready";
        frame.detail = "for " + pageOfCount(reader_.pagesWritten());
        reader_.releasePage();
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

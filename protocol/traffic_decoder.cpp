/*
 * Turns the bytes the panel writes and the module's answers into named, described frames.
 * decodeSent pushes each byte through the reader, which decides where frames begin and end, while
 * frame_ and frameLength_ collect the same bytes for display; ended and completed then word the
 * frame, and finishFrame emits it and empties the collection. Some completed frames set query_,
 * and decodeReceived uses it to interpret the next answer. Because those answers also move the
 * reader on through a download, sent and received bytes have to be given in the order they
 * occurred.
 */
#include "protocol/traffic_decoder.h"

#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"

#include <cstdio>

namespace velno {

namespace {

using Facts = std::initializer_list<std::pair<const char*, std::string>>;

// The monitor's words in the operator's language; the source is marked with
// QT_TRANSLATE_NOOP("Monitor", ...).
std::string said(const char* source, Facts facts = {}) {
    return coreText("Monitor", source, facts);
}

std::string number(std::uint64_t value) {
    return std::to_string(value);
}

// These hold only the English sources. They go through said() at each use, so a translation set
// later still takes effect.
const char* const kAbandoned = QT_TRANSLATE_NOOP("Monitor", "(download abandoned)");
const char* const kUnknownCommand = QT_TRANSLATE_NOOP("Monitor", "(unknown command)");
const char* const kReady = QT_TRANSLATE_NOOP("Monitor", "Ready");

// Text as the monitor shows it: decoded from code page 949, control bytes escaped, quoted.
std::string quoted(const Bytes& bytes) {
    std::string printable;
    for (char c : decodeCp949(bytes)) {
        // The test needs the unsigned value: where char is signed, the bytes of a multi-byte UTF-8
        // character would be negative and count as below 0x20.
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
                                 std::string detail, std::optional<CommandId> command,
                                 DownloadStep step) {
    // A frame of 5000 bytes keeps 4096 of them, so its detail gains "5000 bytes in all", after a
    // comma when there already is a detail.
    if (frameLength_ > frame_.size()) {
        const std::string all = said(QT_TRANSLATE_NOOP("Monitor", "{count} bytes in all"),
                                     {{"count", number(frameLength_)}});
        detail += (detail.empty() ? "" : ", ") + all;
    }
    out.push_back(
        {std::move(frame_), std::move(name), std::move(detail), command, frameLength_, step});
    // A moved-from vector has no guaranteed content, so it is cleared before the next frame. Both
    // resets belong together: a zero frameLength_ is what midFrame, ended and flushSent take as
    // nothing collected.
    frame_.clear();
    frameLength_ = 0;
}

// Reads X from argument bytes 0 and 1, Y from bytes 2 and 3 and the layer from byte 4, so the
// reader must already hold five argument bytes.
std::string TrafficDecoder::directPrintHead() const {
    const auto a = reader_.arguments();
    return "X=" + std::to_string(readLe16(a.data())) + " Y=" + std::to_string(readLe16(&a[2])) +
           " Layer=" + std::to_string(a[4]);
}

// `page` counts from 0 and is shown from 1: page 0 with a count of 3 reads "page 1 of 3".
std::string TrafficDecoder::pageOfCount(int page) const {
    return said(
        QT_TRANSLATE_NOOP("Monitor", "page {page} of {count}"),
        {{"page", std::to_string(page + 1)}, {"count", std::to_string(reader_.pageCount())}});
}

std::vector<DecodedFrame> TrafficDecoder::decodeSent(std::span<const std::uint8_t> bytes) {
    std::vector<DecodedFrame> out;
    for (std::uint8_t byte : bytes) {
        const ReadStep step = reader_.push(byte);
        // An ended frame is emitted before append, because this byte belongs to what follows. A
        // completed one is emitted after append, because this byte is its last. The loop allows
        // one byte to do both.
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
    // The reader is not told of the flush and keeps its frame open. finishFrame sets frameLength_
    // to 0, so if the reader later ends that frame with no further bytes, ended() emits nothing;
    // further bytes form a new entry. With a non-zero length, both kinds let through here emit one
    // frame, so front() exists.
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
        finishFrame(
            out, said(QT_TRANSLATE_NOOP("Monitor", "(dropped)")),
            said(QT_TRANSLATE_NOOP("Monitor", "the module ignores these up to the next ESC")));
        return;
    case FrameKind::String: {
        // The first three bytes are the command's head. The string was broken off, so everything
        // after the head is text, unlike in completed(), which also leaves off the last byte.
        const Bytes text(frame_.begin() + 3, frame_.end());
        finishFrame(out, std::string(reader_.command()->caption),
                    said(QT_TRANSLATE_NOOP("Monitor", "{text}, ended by the next ESC"),
                         {{"text", quoted(text)}}),
                    reader_.command()->id);
        return;
    }
    case FrameKind::DirectPrint:
        finishFrame(out, "BMP Direct Print",
                    said(QT_TRANSLATE_NOOP("Monitor", "{head}, no BMP file follows"),
                         {{"head", directPrintHead()}}),
                    CommandId::BmpDirectPrint);
        return;
    case FrameKind::Erase:
        finishFrame(out, said(kAbandoned), said(QT_TRANSLATE_NOOP("Monitor", "no ErasE")),
                    std::nullopt, DownloadStep::Abandoned);
        return;
    case FrameKind::Write:
        finishFrame(out, said(kAbandoned), said(QT_TRANSLATE_NOOP("Monitor", "no WritE")),
                    std::nullopt, DownloadStep::Abandoned);
        return;
    // Another kind that breaks off, such as an unfinished Packet, is shown as unknown with no
    // detail; its bytes are still in the frame.
    default:
        finishFrame(out, said(kUnknownCommand), "");
        return;
    }
}

void TrafficDecoder::completed(FrameKind kind, std::vector<DecodedFrame>& out) {
    // Only the Packet and String cases dereference the entry; the other kinds are worded without
    // it.
    const CommandEntry* entry = reader_.command();
    switch (kind) {
    case FrameKind::BackSpace:
        finishFrame(out, "Back Space", "", CommandId::BackSpace);
        return;
    case FrameKind::Packet: {
        std::string detail;
        // `at` is the byte offset of the next argument and grows by the width of each one read, so
        // a two-byte first argument puts the second at offset 2. The entry must list its arguments
        // in wire order.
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
            // Option 3 reads "19200 baud" and option 10 "Rate=10, no such rate". The bounds test
            // guards the table lookup, as the byte can hold up to 255.
            detail = option < static_cast<int>(module::kBaudRates.size())
                         ? said(QT_TRANSLATE_NOOP("Monitor", "{rate} baud"),
                                {{"rate", number(module::kBaudRates[size_t(option)])}})
                         : said(QT_TRANSLATE_NOOP("Monitor", "Rate={option}, no such rate"),
                                {{"option", number(option)}});
        }
        // A single query is remembered, so a new one replaces an earlier one still unanswered.
        // Other packets leave query_ as it was.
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
            detail = said(
                QT_TRANSLATE_NOOP("Monitor", "{head}, refused: the file says it has {count} bytes"),
                {{"head", detail}, {"count", number(reader_.fileSize())}});
        else
            detail = said(QT_TRANSLATE_NOOP("Monitor", "{head}, file of {count} bytes"),
                          {{"head", detail}, {"count", number(reader_.file().size())}});
        finishFrame(out, "BMP Direct Print", detail, CommandId::BmpDirectPrint);
        return;
    }
    case FrameKind::DownloadRequest:
        // The page count follows only the module's "K" (see decodeReceived).
        query_ = Query::Download;
        finishFrame(out, said(QT_TRANSLATE_NOOP("Monitor", "Download request")), "",
                    CommandId::DownloadRequest, DownloadStep::Request);
        return;
    case FrameKind::PageCount:
        finishFrame(out, said(QT_TRANSLATE_NOOP("Monitor", "Page count")),
                    said(QT_TRANSLATE_NOOP("Monitor", "{count} pages"),
                         {{"count", number(reader_.pageCount())}}),
                    CommandId::DownloadData, DownloadStep::PageCount);
        out.back().pages = reader_.pageCount();
        return;
    case FrameKind::Erase:
        // From here each answer counts as a page-ready signal, until the last WritE or another
        // query changes query_.
        query_ = Query::PageReady;
        finishFrame(out, said(QT_TRANSLATE_NOOP("Monitor", "Erase")), "ErasE",
                    CommandId::DownloadData, DownloadStep::Erase);
        return;
    case FrameKind::Page:
        finishFrame(out, said(QT_TRANSLATE_NOOP("Monitor", "Page")), pageOfCount(reader_.page()),
                    CommandId::DownloadData, DownloadStep::Page);
        return;
    case FrameKind::Write:
        // While pages remain, query_ is left alone. With 3 pages, the WritE that brings
        // pagesWritten() to 3 makes the next answer the closing one, which releases no page.
        if (reader_.pagesWritten() >= reader_.pageCount())
            query_ = Query::Finishing;
        finishFrame(out, said(QT_TRANSLATE_NOOP("Monitor", "Write")), pageOfCount(reader_.page()),
                    CommandId::DownloadData, DownloadStep::Write);
        return;
    case FrameKind::Unknown:
        finishFrame(out, said(kUnknownCommand), "");
        return;
    case FrameKind::Text:
    case FrameKind::Dropped:
        return; // never complete by themselves
    }
}

DecodedFrame TrafficDecoder::decodeReceived(std::span<const std::uint8_t> bytes) {
    DecodedFrame frame{Bytes(bytes.begin(), bytes.end()),
                       said(QT_TRANSLATE_NOOP("Monitor", "Reply")), "", std::nullopt, bytes.size()};
    // The query is consumed first, so one question explains one answer and a second group of bytes
    // reads as unasked. PageReady puts itself back, as a download brings one such answer after
    // another.
    const Query query = query_;
    query_ = Query::None;
    switch (query) {
    case Query::Identification:
        frame.name = said(QT_TRANSLATE_NOOP("Monitor", "ID answer"));
        frame.detail = bytes.size() >= 3
                           ? said(QT_TRANSLATE_NOOP("Monitor", "character {text}"),
                                  {{"text", quoted(Bytes{bytes[1]})}})
                           : said(QT_TRANSLATE_NOOP("Monitor", "too short: {count} bytes"),
                                  {{"count", number(bytes.size())}});
        break;
    case Query::FreeBuffer:
        frame.name = said(QT_TRANSLATE_NOOP("Monitor", "Free buffer"));
        frame.detail = bytes.size() >= 2 ? said(QT_TRANSLATE_NOOP("Monitor", "{count} bytes"),
                                                {{"count", number(readLe16(bytes.data()))}})
                                         : said(QT_TRANSLATE_NOOP("Monitor", "too short: 1 byte"));
        break;
    case Query::Download:
        // An empty group counts as not K, and testing for it first keeps bytes[0] from being read.
        if (!bytes.empty() && bytes[0] == module::kDownloadAcknowledge) {
            frame.name = said(QT_TRANSLATE_NOOP("Monitor", "Acknowledge"));
            frame.detail =
                said(QT_TRANSLATE_NOOP("Monitor", "K: the module takes image downloads"));
            frame.step = DownloadStep::Acknowledge;
            // The page count comes next, unless the panel is already writing something else
            // (an answer that came too late).
            if (frameLength_ == 0)
                reader_.acceptDownload();
        } else {
            frame.name = said(QT_TRANSLATE_NOOP("Monitor", "Old module"));
            frame.detail = said(QT_TRANSLATE_NOOP("Monitor", "not K: no download follows"));
            frame.step = DownloadStep::OldModule;
        }
        break;
    case Query::PageReady:
        frame.name = said(kReady);
        // pagesWritten() also serves as the zero-based index of the page now due: with none
        // written, the answer is for page 1.
        frame.detail = said(QT_TRANSLATE_NOOP("Monitor", "for {page}"),
                            {{"page", pageOfCount(reader_.pagesWritten())}});
        reader_.releasePage();
        query_ = Query::PageReady;
        break;
    case Query::Finishing:
        frame.name = said(kReady);
        frame.detail = said(QT_TRANSLATE_NOOP("Monitor", "after the last page"));
        frame.step = DownloadStep::LastReady;
        break;
    case Query::None:
        frame.detail = said(QT_TRANSLATE_NOOP("Monitor", "unasked"));
        break;
    }
    return frame;
}

} // namespace velno

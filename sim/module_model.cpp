/*
 * Reads the panel's byte stream and turns it into state changes and queued answers. feed() gives
 * each byte to the reader, which may report a frame that ended before the byte as well as the
 * frame the byte belongs to; the ended one is settled first. Complete packets go to execute(),
 * while PRINT and "PR"/"DR" text share one decoder. Download frames move page_ forward and queue
 * the answers that takeReplies() hands out.
 */
#include "sim/module_model.h"

#include "protocol/command_index.h"
#include "protocol/module_interface.h"

#include <algorithm>

namespace velno::sim {

// A null source selects the member builtin_, so text drawing can use glyphs_ without a check. Only
// the address of builtin_ is taken here, since it is constructed after glyphs_.
ModuleModel::ModuleModel(const GlyphSource* glyphs) : glyphs_(glyphs ? glyphs : &builtin_) {}

void ModuleModel::setGlyphSource(const GlyphSource* glyphs) {
    glyphs_ = glyphs ? glyphs : &builtin_;
}

std::vector<ModuleReply> ModuleModel::takeReplies() {
    std::vector<ModuleReply> out;
    // The swap empties the queue, so each answer is handed out once.
    out.swap(replies_);
    return out;
}

std::optional<int> ModuleModel::baudRate() const {
    // The rate command stores its option byte unchecked, so an option past the table gives no rate
    // here while baudOption() still returns it.
    if (!baudOption_ || *baudOption_ < 0 ||
        *baudOption_ >= static_cast<int>(module::kBaudRates.size()))
        return std::nullopt;
    return module::kBaudRates[static_cast<size_t>(*baudOption_)];
}

std::uint64_t ModuleModel::pixelsWritten() const {
    std::uint64_t sum = 0;
    for (const MonoLayer& layer : layers_)
        sum += layer.written();
    return sum;
}

void ModuleModel::abortDownload() {
    if (!reader_.abortDownload())
        return;
    // Only the transfer is given up: pages already programmed stay in flash_.
    log("download abandoned: the line went quiet at page " + std::to_string(page_));
}

void ModuleModel::abandonDownload(const char* why) {
    log(std::string("download abandoned: ") + why + " at page " + std::to_string(page_));
}

void ModuleModel::feed(const std::uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        const ReadStep step = reader_.push(byte);
        // The order matters when an ESC cuts off a text: finishString() must draw and log it
        // before the ESC's own frame is handled.
        if (step.ended)
            frameEnded(*step.ended, byte);
        frameByte(step, byte);
    }
}

// A frame that ended before `byte`, without it.
void ModuleModel::frameEnded(FrameKind kind, std::uint8_t byte) {
    switch (kind) {
    case FrameKind::Text:
        // A character still waiting for its second byte ends here too.
        if (byte == kEsc)
            decoder_.push(byte, [this](char32_t c) { textCharacter(c); });
        return;
    case FrameKind::String:
        finishString();
        return;
    case FrameKind::DirectPrint:
        log("BD " + std::to_string(word(0)) + " " + std::to_string(word(2)) + " " +
            std::to_string(byteArg(4)) + ": no BMP file follows");
        return;
    case FrameKind::Erase:
        abandonDownload("no ErasE");
        return;
    case FrameKind::Write:
        abandonDownload("no WritE");
        return;
    default:
        return;
    }
}

void ModuleModel::frameByte(const ReadStep& step, std::uint8_t byte) {
    switch (step.kind) {
    case FrameKind::Text:
    case FrameKind::BackSpace:
        decoder_.push(byte, [this](char32_t c) { textCharacter(c); });
        return;
    case FrameKind::Packet:
        if (step.complete)
            execute();
        return;
    case FrameKind::String:
        // This byte belongs to the code and is not drawn. The column is kept for a later carriage
        // return, and the reset drops half a character left from earlier text.
        if (!inString_) { // the second code letter
            inString_ = true;
            stringOpaque_ = reader_.command()->id == CommandId::DPrint;
            stringStartX_ = graphicX_;
            decoder_.reset();
            if (log_) {
                flushLog();
                textLog_ = stringOpaque_ ? "DR " : "PR ";
            }
            if (step.complete)
                finishString();
        } else if (step.complete) {
            // The byte that completes the string is not passed to the decoder, so it is never
            // drawn.
            finishString();
        } else {
            decoder_.push(byte, [this](char32_t c) { stringCharacter(c); });
        }
        return;
    case FrameKind::DirectPrint:
        if (!step.complete)
            return;
        if (reader_.directPrintFault() == DirectPrintFault::SizeRefused)
            log("BD " + std::to_string(word(0)) + " " + std::to_string(word(2)) + " " +
                std::to_string(byteArg(4)) + ": refused a file of " +
                std::to_string(reader_.fileSize()) + " bytes");
        else
            finishBmp();
        return;
    case FrameKind::DownloadRequest:
        if (!step.complete)
            return;
        log("EVapzeatd");
        replies_.push_back({ReplyKind::DownloadAcknowledge, {module::kDownloadAcknowledge}, -1});
        reader_.acceptDownload();
        page_ = 0;
        return;
    case FrameKind::PageCount:
        if (!step.complete)
            return;
        pageCount_ = reader_.pageCount();
        log("download " + std::to_string(pageCount_) + " pages");
        return;
    case FrameKind::Erase:
        if (!step.complete)
            return;
        log("ErasE");
        flash_.erase();
        pagesWritten_ = 0;
        page_ = 0;
        changed();
        replyPageReady(0);
        return;
    case FrameKind::Write: {
        if (!step.complete)
            return;
        // A page beyond the flash is still counted and answered, so the host can go on to the end.
        // With two pages, page 0 is answered with 1 and page 1 with 2, and then "download done" is
        // logged.
        const bool stored = flash_.programPage(page_, reader_.pageBytes());
        log("page " + std::to_string(page_) + " WritE" + (stored ? "" : " (beyond the flash)"));
        ++pagesWritten_;
        ++page_;
        changed();
        replyPageReady(page_);
        if (page_ >= pageCount_)
            log("download done");
        return;
    }
    case FrameKind::Page:
    case FrameKind::Unknown:
    case FrameKind::Dropped:
        return;
    }
}

// Page 0 follows the current graphic layer, so with graphicLayer_ 2 it gives layers_[1]. Any page
// outside 0 to 3 gives null, which callers must check.
MonoLayer* ModuleModel::pageLayer(int page) {
    if (page == 0)
        return &layers_[static_cast<size_t>(graphicLayer_ - 1)];
    if (page >= 1 && page <= 3)
        return &layers_[static_cast<size_t>(page - 1)];
    return nullptr;
}

void ModuleModel::replyPageReady(int page) {
    replies_.push_back({ReplyKind::PageReady, {kReadyByte}, page});
    // The reader is released as the answer is queued, without waiting for the host to take it.
    reader_.releasePage();
}

} // namespace velno::sim

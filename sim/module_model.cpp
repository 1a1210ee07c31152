#include "sim/module_model.h"

#include "protocol/command_index.h"
#include "protocol/module_interface.h"

#include <algorithm>

namespace velno::sim {

namespace {

LayerMode layerModeFromCode(int code) {
    switch (code) {
    case 0:
        return LayerMode::Off;
    case 2:
        return LayerMode::FastFlash;
    case 3:
        return LayerMode::Flash;
    default:
        return LayerMode::On;
    }
}

} // namespace

ModuleModel::ModuleModel(const GlyphSource* glyphs) : glyphs_(glyphs ? glyphs : &builtin_) {}

void ModuleModel::setGlyphSource(const GlyphSource* glyphs) {
    glyphs_ = glyphs ? glyphs : &builtin_;
}

void ModuleModel::setCommandLog(std::function<void(const std::string&)> log) {
    log_ = std::move(log);
}

void ModuleModel::log(const std::string& line) {
    if (!log_)
        return;
    flushLog();
    log_(line);
}

void ModuleModel::flushLog() {
    if (log_ && !textLog_.empty())
        log_(textLog_);
    textLog_.clear();
}

void ModuleModel::logText(char32_t c) {
    if (!log_)
        return;
    if (textLog_.empty())
        textLog_ = inString_ ? (stringOpaque_ ? "DR " : "PR ") : "PRINT ";
    if (c == '\r')
        textLog_ += "\\r";
    else if (c == '\n')
        textLog_ += "\\n";
    else
        appendUtf8(textLog_, c);
    if (c == '\n' || textLog_.size() > 200)
        flushLog();
}

std::vector<ModuleReply> ModuleModel::takeReplies() {
    std::vector<ModuleReply> out;
    out.swap(replies_);
    return out;
}

std::optional<int> ModuleModel::baudRate() const {
    if (!baudOption_ || *baudOption_ < 0 ||
        *baudOption_ >= static_cast<int>(module::kBaudRates.size()))
        return std::nullopt;
    return module::kBaudRates[static_cast<size_t>(*baudOption_)];
}

void ModuleModel::abortDownload() {
    if (!reader_.abortDownload())
        return;
    log("download abandoned: the line went quiet at page " + std::to_string(page_));
}

void ModuleModel::abandonDownload(const char* why) {
    log(std::string("download abandoned: ") + why + " at page " + std::to_string(page_));
}

void ModuleModel::feed(const std::uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        const ReadStep step = reader_.push(byte);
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

MonoLayer* ModuleModel::pageLayer(int page) {
    if (page == 0)
        return &layers_[static_cast<size_t>(graphicLayer_ - 1)];
    if (page >= 1 && page <= 3)
        return &layers_[static_cast<size_t>(page - 1)];
    return nullptr;
}

void ModuleModel::replyPageReady(int page) {
    replies_.push_back({ReplyKind::PageReady, {kReadyByte}, page});
    reader_.releasePage();
}

void ModuleModel::execute() {
    const CommandSpec& command = *reader_.command();
    if (log_) {
        std::string line(command.code);
        int at = 0;
        for (const ArgSpec& arg : command.arguments()) {
            int value = 0;
            switch (arg.kind) {
            case ArgKind::Byte:
            case ArgKind::Flag:
                value = byteArg(at);
                at += 1;
                break;
            case ArgKind::Word:
                value = word(at);
                at += 2;
                break;
            case ArgKind::SignedOffset:
                value = static_cast<std::int16_t>(word(at));
                at += 2;
                break;
            case ArgKind::Contrast:
                value = byteArg(at) + 256 * (byteArg(at + 1) & 3);
                at += 2;
                break;
            }
            line += ' ' + std::to_string(value);
        }
        log(line);
    }

    MonoLayer& graphic = layers_[static_cast<size_t>(graphicLayer_ - 1)];
    LayerPainter painter(graphic, pen_);
    const CellSize cell = cellSize(fontSize_);
    switch (command.id) {
    case CommandId::ClearScreen: {
        const int page = byteArg(0);
        if (page == 0) {
            for (MonoLayer& layer : layers_)
                layer.clear();
        } else if (page <= 3) {
            layers_[static_cast<size_t>(page - 1)].clear();
        }
        if (page <= 1) {
            cursorX_ = cursorY_ = 0;
            lineAdvances_.clear();
        }
        break;
    }
    case CommandId::Backlight:
        backlight_ = byteArg(0) != 0;
        break;
    case CommandId::Contrast:
        contrast_ = byteArg(0) + 256 * (byteArg(1) & 3);
        break;
    case CommandId::Font:
        fontSize_ = fontSizeFromCode(byteArg(0));
        variableWidth_ = byteArg(1) != 0;
        break;
    case CommandId::FontStyle:
        bold_ = byteArg(0) != 0;
        inverse_ = byteArg(1) != 0;
        underline_ = byteArg(2) != 0;
        break;
    case CommandId::Offset:
        offsetX_ = std::clamp<int>(static_cast<std::int16_t>(word(0)), -128, 127);
        offsetY_ = std::min(word(2), MonoLayer::kHeight);
        break;
    case CommandId::Locate:
        cursorX_ = byteArg(0) * std::max(1, cell.width + offsetX_);
        cursorY_ = byteArg(1) * std::max(1, cell.height + offsetY_);
        lineAdvances_.clear();
        break;
    case CommandId::GLocate:
        graphicX_ = word(0);
        graphicY_ = word(2);
        break;
    case CommandId::CursorShow:
        cursorShown_ = byteArg(0) != 0;
        break;
    case CommandId::CursorMode:
        cursorShape_ = byteArg(0) == 1 ? CursorShape::Underline : CursorShape::Box;
        break;
    case CommandId::GetId:
        replies_.push_back(
            {ReplyKind::Identification, Bytes(kIdentification.begin(), kIdentification.end()), -1});
        return;
    case CommandId::LayerMode:
        for (size_t i = 0; i < 3; ++i)
            modes_[i] = layerModeFromCode(byteArg(static_cast<int>(i)));
        break;
    case CommandId::GraphicLayer:
        if (byteArg(0) >= 1 && byteArg(0) <= 3)
            graphicLayer_ = byteArg(0);
        break;
    case CommandId::Overlay:
        overlay_ = byteArg(0) == 1   ? OverlayMode::And
                   : byteArg(0) == 2 ? OverlayMode::Xor
                                     : OverlayMode::Or;
        break;
    case CommandId::WriteMode:
        writeMode_ = byteArg(0);
        break;
    case CommandId::ReadBufferFree: {
        const int free = std::clamp(kReceiveBufferSize - backlog_, 0, kReceiveBufferSize);
        replies_.push_back(
            {ReplyKind::FreeBuffer,
             {static_cast<std::uint8_t>(free & 0xFF), static_cast<std::uint8_t>(free >> 8)},
             -1});
        return;
    }
    case CommandId::BaudRate:
        baudOption_ = byteArg(0);
        break;
    case CommandId::Color:
        pen_.colour = byteArg(0) != 0;
        break;
    case CommandId::LineBold:
        pen_.width = std::clamp(byteArg(0), 1, kMaxPenWidth);
        pen_.shape = byteArg(1) == 1 ? PenShape::Round : PenShape::Square;
        break;
    case CommandId::LineStyle:
        pen_.dotSpace = byteArg(0);
        break;
    case CommandId::Line:
        painter.line(word(0), word(2), word(4), word(6));
        graphicX_ = word(4);
        graphicY_ = word(6);
        break;
    case CommandId::LineTo:
        painter.line(graphicX_, graphicY_, word(0), word(2));
        graphicX_ = word(0);
        graphicY_ = word(2);
        break;
    case CommandId::Circle:
        painter.circle(word(0), word(2), word(4));
        break;
    case CommandId::CircleFill:
        painter.circleFill(word(0), word(2), word(4));
        break;
    case CommandId::Ellipse:
        painter.ellipse(word(0), word(2), word(4), word(6));
        break;
    case CommandId::EllipseFill:
        painter.ellipseFill(word(0), word(2), word(4), word(6));
        break;
    case CommandId::Arc:
        painter.arc(word(0), word(2), word(4), word(6), word(8));
        break;
    case CommandId::Box:
        painter.box(word(0), word(2), word(4), word(6));
        break;
    case CommandId::BoxFill:
        graphic.fillRect(word(0), word(2), word(4), word(6), pen_.colour,
                         pixelLogicFromCode(byteArg(8)));
        break;
    case CommandId::BoxClear:
        graphic.fillRect(word(0), word(2), word(4), word(6), false, PixelLogic::Replace);
        break;
    case CommandId::PSet:
        painter.point(word(0), word(2));
        break;
    case CommandId::Paint:
        painter.paint(word(0), word(2));
        break;
    case CommandId::LogicalPush:
        if (const MonoLayer* from = pageLayer(byteArg(8)))
            regions_.push(*from, word(0), word(2), word(4), word(6));
        break;
    case CommandId::HighSpeedPush:
        if (const MonoLayer* from = pageLayer(byteArg(8))) {
            const int c1 = std::min(word(0), word(4));
            const int c2 = std::max(word(0), word(4));
            regions_.push(*from, c1 * 8, word(2), c2 * 8 + 7, word(6));
        }
        break;
    case CommandId::LogicalPop:
    case CommandId::LogicalPaste:
        if (MonoLayer* to = pageLayer(byteArg(4))) {
            const PixelLogic logic = pixelLogicFromCode(byteArg(5));
            if (command.id == CommandId::LogicalPop)
                regions_.pop(*to, word(0), word(2), logic);
            else
                regions_.paste(*to, word(0), word(2), logic);
        }
        break;
    case CommandId::HighSpeedPop:
    case CommandId::HighSpeedPaste:
        if (MonoLayer* to = pageLayer(byteArg(4))) {
            if (command.id == CommandId::HighSpeedPop)
                regions_.pop(*to, word(0) * 8, word(2), PixelLogic::Replace);
            else
                regions_.paste(*to, word(0) * 8, word(2), PixelLogic::Replace);
        }
        break;
    case CommandId::BmpPrint:
        if (MonoLayer* to = pageLayer(byteArg(5))) {
            if (const auto image = flash_.image(byteArg(4)))
                drawPackedBitmap(*to, word(0), word(2), *image);
            else
                log("BP: no stored image " + std::to_string(byteArg(4)));
        }
        break;
    default:
        break;
    }
    changed();
}

void ModuleModel::finishBmp() {
    std::string why;
    const std::string head = "BD " + std::to_string(word(0)) + " " + std::to_string(word(2)) + " " +
                             std::to_string(byteArg(4));
    const Bytes& file = reader_.file();
    const auto bmp = parseBmpFile(file, &why);
    MonoLayer* to = pageLayer(byteArg(4));
    if (bmp && to) {
        drawPackedBitmap(*to, word(0), word(2), *bmp);
        log(head + ": " + std::to_string(bmp->width) + " x " + std::to_string(bmp->height) +
            " picture, " + std::to_string(file.size()) + "-byte file");
        changed();
    } else {
        log(head + ": " + (bmp ? std::string("no such layer") : why));
    }
}

void ModuleModel::finishString() {
    decoder_.finish([this](char32_t c) { stringCharacter(c); });
    if (log_ && textLog_.empty())
        textLog_ = stringOpaque_ ? "DR " : "PR ";
    flushLog();
    inString_ = false;
    changed();
}

int ModuleModel::advanceOf(const Glyph& g) const {
    if (!variableWidth_)
        return std::max(1, g.width + offsetX_);
    int ink = g.inkWidth();
    if (ink == 0)
        ink = cellSize(fontSize_).width / 2;
    else if (bold_)
        ink += 1;
    return std::max(1, ink + 1 + offsetX_);
}

void ModuleModel::printGlyph(MonoLayer& layer, int x, int y, const Glyph& g, bool opaque,
                             bool colour, int advance) {
    const int boxWidth = std::max(g.width, advance);
    const int first = std::max(0, -x);
    const int last = std::min(boxWidth, MonoLayer::kWidth - x); // one past
    const std::uint8_t on = colour ? 1 : 0;
    for (int yy = std::max(0, -y); yy < g.height && y + yy < MonoLayer::kHeight; ++yy) {
        const std::uint8_t* glyphRow = g.bits.data() + static_cast<size_t>(yy * g.width);
        std::uint8_t* out = layer.mutableRow(y + yy) + x;
        const bool underlined = underline_ && yy == g.height - 1;
        for (int xx = first; xx < last; ++xx) {
            bool ink = underlined || (xx < g.width && glyphRow[xx] != 0) ||
                       (bold_ && xx >= 1 && xx - 1 < g.width && glyphRow[xx - 1] != 0);
            if (opaque) {
                if (inverse_)
                    ink = !ink;
                out[xx] = ink ? on : static_cast<std::uint8_t>(on ^ 1);
            } else if (ink) {
                out[xx] = on;
            }
        }
    }
}

void ModuleModel::newTextLine() {
    const CellSize cell = cellSize(fontSize_);
    cursorX_ = 0;
    lineAdvances_.clear();
    cursorY_ += std::max(1, cell.height + offsetY_);
    if (cursorY_ + cell.height > MonoLayer::kHeight) {
        layers_[0].scrollUp(cursorY_ + cell.height - MonoLayer::kHeight);
        cursorY_ = MonoLayer::kHeight - cell.height;
    }
}

void ModuleModel::backSpace() {
    const CellSize cell = cellSize(fontSize_);
    int advance = 0;
    if (!lineAdvances_.empty()) {
        advance = lineAdvances_.back();
        lineAdvances_.pop_back();
    } else if (cursorX_ > 0) {
        advance = std::max(1, cell.width + offsetX_);
    }
    if (advance == 0)
        return;
    cursorX_ = std::max(0, cursorX_ - advance);
    layers_[0].fillRect(cursorX_, cursorY_, cursorX_ + advance - 1, cursorY_ + cell.height - 1,
                        false, PixelLogic::Replace);
    changed();
}

void ModuleModel::textCharacter(char32_t c) {
    switch (c) {
    case kEsc: // the reader has begun a command
        flushLog();
        return;
    case kBackSpaceByte:
        log("BS");
        backSpace();
        return;
    case '\r':
        logText(c);
        cursorX_ = 0;
        lineAdvances_.clear();
        changed();
        return;
    case '\n':
        logText(c);
        newTextLine();
        changed();
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        return;
    logText(c);
    const Glyph& g = glyphs_->glyph(c, fontSize_);
    const int advance = advanceOf(g);
    if (cursorX_ > 0 && cursorX_ + g.width > MonoLayer::kWidth)
        newTextLine();
    if (cursorY_ + g.height > MonoLayer::kHeight) {
        layers_[0].scrollUp(cursorY_ + g.height - MonoLayer::kHeight);
        cursorY_ = MonoLayer::kHeight - g.height;
    }
    printGlyph(layers_[0], cursorX_, cursorY_, g, true, true, advance);
    cursorX_ += advance;
    if (lineAdvances_.size() < static_cast<size_t>(MonoLayer::kWidth))
        lineAdvances_.push_back(advance);
    changed();
}

void ModuleModel::stringCharacter(char32_t c) {
    const CellSize cell = cellSize(fontSize_);
    if (c == '\r') {
        logText(c);
        graphicX_ = stringStartX_;
        return;
    }
    if (c == '\n') {
        logText(c);
        graphicY_ = std::min(graphicY_ + std::max(1, cell.height + offsetY_), 1 << 20);
        return;
    }
    if (c < 0x20 || c == 0x7F)
        return;
    logText(c);
    const Glyph& g = glyphs_->glyph(c, fontSize_);
    const int advance = advanceOf(g);
    printGlyph(layers_[static_cast<size_t>(graphicLayer_ - 1)], graphicX_, graphicY_, g,
               stringOpaque_, pen_.colour, advance);
    graphicX_ = std::min(graphicX_ + advance, 1 << 20);
}

bool ModuleModel::layerVisible(int number, bool flashOn, bool fastFlashOn) const {
    switch (layerMode(number)) {
    case LayerMode::Off:
        return false;
    case LayerMode::On:
        return true;
    case LayerMode::FastFlash:
        return fastFlashOn;
    case LayerMode::Flash:
        return flashOn;
    }
    return true;
}

std::vector<std::uint8_t> ModuleModel::composite(bool flashOn, bool fastFlashOn) const {
    const bool v1 = layerVisible(1, flashOn, fastFlashOn);
    const bool v2 = layerVisible(2, flashOn, fastFlashOn);
    const bool v3 = layerVisible(3, flashOn, fastFlashOn);
    const auto& l1 = layers_[0].bits();
    const auto& l2 = layers_[1].bits();
    const auto& l3 = layers_[2].bits();
    std::vector<std::uint8_t> out(l1.size(), 0);
    for (size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t a = v1 ? l1[i] : 0;
        const std::uint8_t b = v2 ? l2[i] : 0;
        std::uint8_t p = a | b;
        if (v1 && v2) {
            if (overlay_ == OverlayMode::And)
                p = a & b;
            else if (overlay_ == OverlayMode::Xor)
                p = a ^ b;
        }
        out[i] = p | (v3 ? l3[i] : 0);
    }
    return out;
}

} // namespace velno::sim

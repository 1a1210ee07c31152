// The virtual module's commands: what each packet and "BD" file does to the module's state.
#include "protocol/command_index.h"
#include "sim/module_model.h"

#include <algorithm>
#include <cstdlib>

namespace velno::sim {

namespace {

// The code is a raw byte, so it is mapped rather than cast, which keeps values outside the enum
// out of modes_.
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

// Runs a complete packet while its arguments are still in the reader. word() and byteArg() take
// byte offsets, so neighbouring 16-bit arguments are at 0, 2, 4 and so on. Cases that break count
// as a possible change of the picture; the two that only answer the host return before changed().
void ModuleModel::execute() {
    const CommandEntry& command = *reader_.command();
    // Logged before it is executed, so a line added by a case, such as the one for a missing
    // image, follows its command.
    logPacket(command);
    commandDone(command);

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
        // Pages 0 and 1 both clear the text layer, so the cursor goes home and the advances of the
        // erased characters are forgotten. Clearing layer 2 or 3 leaves the cursor alone.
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
        // Two bits of the high byte count, which gives 0 to 1023: bytes 44 and 1 make 300.
        contrast_ = byteArg(0) + 256 * (byteArg(1) & 3);
        break;
    case CommandId::Font:
        // The advances already recorded stay, so a backspace after a font change still steps back
        // by the width each character was drawn with.
        fontSize_ = fontSizeFromCode(byteArg(0));
        variableWidth_ = byteArg(1) != 0;
        break;
    case CommandId::FontStyle:
        bold_ = byteArg(0) != 0;
        inverse_ = byteArg(1) != 0;
        underline_ = byteArg(2) != 0;
        break;
    case CommandId::Offset:
        // The horizontal offset is read as a signed number, so 0xFFFE means -2. The vertical one
        // is just capped at the layer's height.
        offsetX_ = std::clamp<int>(static_cast<std::int16_t>(word(0)), -128, 127);
        offsetY_ = std::min(word(2), MonoLayer::kHeight);
        break;
    case CommandId::Locate:
        // The arguments count character cells, not pixels: column 3 with 8-pixel cells and an
        // offset of 2 gives x = 30. The minimum of 1 keeps the step positive under a large
        // negative offset. The recorded advances belong to the old place and are dropped.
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
        // Other values keep the current layer. graphicLayer_ - 1 is used as an array index without
        // a check, so it must stay within 1 to 3.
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
        // The clamp keeps a backlog larger than the buffer from giving a negative number. A
        // backlog of 24 leaves 1000, sent as 0xE8 then 0x03; a backlog of 2000 gives two zero
        // bytes.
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
        // A width of 0 becomes 1 and a width of 40 becomes 16.
        pen_.width = std::clamp(byteArg(0), 1, kMaxPenWidth);
        pen_.shape = byteArg(1) == 1 ? PenShape::Round : PenShape::Square;
        break;
    case CommandId::LineStyle:
        pen_.dotSpace = byteArg(0);
        break;
    case CommandId::Line:
        painter.line(word(0), word(2), word(4), word(6));
        // The line's end becomes the graphic position, from which LineTo and "PR"/"DR" text go on.
        graphicX_ = word(4);
        graphicY_ = word(6);
        break;
    case CommandId::LineTo:
        // Draws from the old position before moving it, so a chain of these commands makes a
        // connected outline.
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
        // Fills the layer directly instead of through the painter: of the pen, just the colour
        // counts, and the logic comes from the ninth byte.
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
        // A page that names no layer pushes nothing.
        if (const MonoLayer* from = pageLayer(byteArg(8)))
            regions_.push(*from, word(0), word(2), word(4), word(6));
        break;
    case CommandId::HighSpeedPush:
        if (const MonoLayer* from = pageLayer(byteArg(8))) {
            // Horizontal positions count groups of 8 pixels. Sorting comes first because the 7
            // extra pixels belong to the right end: columns 5 and 2 give pixels 16 to 47, where
            // unsorted they would give 40 to 23.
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
            // Column 2 means pixel 16. These forms carry no logic code and replace what is there.
            if (command.id == CommandId::HighSpeedPop)
                regions_.pop(*to, word(0) * 8, word(2), PixelLogic::Replace);
            else
                regions_.paste(*to, word(0) * 8, word(2), PixelLogic::Replace);
        }
        break;
    case CommandId::BmpPrint:
        if (MonoLayer* to = pageLayer(byteArg(5))) {
            // The image number is the fifth byte and the layer the sixth. A number without a
            // stored image draws nothing and leaves a line in the log.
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

// Parses and draws a completely received "BD" file. The command counts as done even when the file
// or its layer is refused, but changed() is called only after drawing.
void ModuleModel::finishBmp() {
    std::string why;
    const std::string head = "BD " + std::to_string(word(0)) + " " + std::to_string(word(2)) + " " +
                             std::to_string(byteArg(4));
    const Bytes& file = reader_.file();
    const auto bmp = parseBmpFile(file, &why);
    MonoLayer* to = pageLayer(byteArg(4));
    commandDone(*reader_.command());
    if (bmp && to) {
        drawPackedBitmap(*to, word(0), word(2), *bmp);
        // A BMP height is negative when its rows run from the top down, so the pixel count takes
        // the absolute value.
        to->noteWritten(bmp->width * std::abs(bmp->height));
        log(head + ": " + std::to_string(bmp->width) + " x " + std::to_string(bmp->height) +
            " picture, " + std::to_string(file.size()) + "-byte file");
        changed();
    } else {
        log(head + ": " + (bmp ? std::string("no such layer") : why));
    }
}

} // namespace velno::sim

// The virtual module's text: PRINT on the text layer with its cursor, and the "PR"/"DR" text
// drawn on the graphic layer.
#include "sim/module_model.h"

#include <algorithm>

namespace velno::sim {

// Ends a "PR"/"DR" text, whether its terminator came or another frame cut it off. Clearing
// inString_ makes the next string's first byte count as a code letter again.
void ModuleModel::finishString() {
    if (reader_.command())
        commandDone(*reader_.command());
    // Half a character left in the decoder comes out here, so this must run before the log line is
    // flushed.
    decoder_.finish([this](char32_t c) { stringCharacter(c); });
    if (log_ && textLog_.empty())
        textLog_ = stringOpaque_ ? "DR " : "PR ";
    flushLog();
    inString_ = false;
    changed();
}

// The distance to the next character, at least 1 so that the cursor moves on under any negative
// offset. In variable width, 5 columns of ink give 6 with the gap, or 7 in bold; a blank in an
// 8-pixel cell gives 4 + 1 = 5.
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
    // The box reaches to the next character, so opaque text also covers the gap; a glyph wider
    // than its advance is still drawn whole.
    const int boxWidth = std::max(g.width, advance);
    // Clips to the layer: x = -3 starts at glyph column 3, and x = 316 leaves 4 columns.
    const int first = std::max(0, -x);
    const int last = std::min(boxWidth, MonoLayer::kWidth - x); // one past
    const std::uint8_t on = colour ? 1 : 0;
    for (int yy = std::max(0, -y); yy < g.height && y + yy < MonoLayer::kHeight; ++yy) {
        const std::uint8_t* glyphRow = g.bits.data() + static_cast<size_t>(yy * g.width);
        std::uint8_t* out = layer.mutableRow(y + yy) + x;
        layer.noteWritten(last - first);
        const bool underlined = underline_ && yy == g.height - 1;
        for (int xx = first; xx < last; ++xx) {
            // Bold repeats each dot one pixel to the right. The underline runs through the gap as
            // well.
            bool ink = underlined || (xx < g.width && glyphRow[xx] != 0) ||
                       (bold_ && xx >= 1 && xx - 1 < g.width && glyphRow[xx - 1] != 0);
            // Opaque text writes every pixel of the box and can be inverted; otherwise just the
            // ink is written and inverse has no effect.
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
    // Keeps a whole cell on the layer: with 16-pixel lines, a cursor moved from 224 to 240 scrolls
    // the layer by 16 and returns to 224.
    if (cursorY_ + cell.height > MonoLayer::kHeight) {
        layers_[0].scrollUp(cursorY_ + cell.height - MonoLayer::kHeight);
        cursorY_ = MonoLayer::kHeight - cell.height;
    }
}

void ModuleModel::backSpace() {
    const CellSize cell = cellSize(fontSize_);
    int advance = 0;
    // The recorded advance undoes a character exactly. After Locate there is none, so one cell
    // step is taken; at column 0 without a record nothing happens.
    if (!lineAdvances_.empty()) {
        advance = lineAdvances_.back();
        lineAdvances_.pop_back();
    } else if (cursorX_ > 0) {
        advance = std::max(1, cell.width + offsetX_);
    }
    if (advance == 0)
        return;
    cursorX_ = std::max(0, cursorX_ - advance);
    // The corners are inclusive, so an advance of 8 at x = 16 clears columns 16 to 23.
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
    // Wraps by the glyph's width, so 8 pixels still fit at x = 312. At column 0 a new line would
    // gain no room.
    if (cursorX_ > 0 && cursorX_ + g.width > MonoLayer::kWidth)
        newTextLine();
    // Locate can put the cursor below the last full line, so the height is checked here too.
    if (cursorY_ + g.height > MonoLayer::kHeight) {
        layers_[0].scrollUp(cursorY_ + g.height - MonoLayer::kHeight);
        cursorY_ = MonoLayer::kHeight - g.height;
    }
    printGlyph(layers_[0], cursorX_, cursorY_, g, true, true, advance);
    cursorX_ += advance;
    // Limits the record to one entry per pixel column.
    if (lineAdvances_.size() < static_cast<size_t>(MonoLayer::kWidth))
        lineAdvances_.push_back(advance);
    changed();
}

// Unlike PRINT, this text neither wraps nor scrolls: printGlyph() clips what leaves the layer. A
// carriage return goes back to the column where the string began.
void ModuleModel::stringCharacter(char32_t c) {
    const CellSize cell = cellSize(fontSize_);
    if (c == '\r') {
        logText(c);
        graphicX_ = stringStartX_;
        return;
    }
    if (c == '\n') {
        logText(c);
        // The limit keeps endless line feeds from overflowing the position.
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

} // namespace velno::sim

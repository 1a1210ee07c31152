#pragma once

#include "protocol/bytes.h"
#include "protocol/frame_reader.h"
#include "sim/builtin_glyph_source.h"
#include "sim/cp949_decoder.h"
#include "sim/flash_store.h"
#include "sim/layer_painter.h"
#include "sim/mono_layer.h"
#include "sim/region_stack.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno::sim {

// A layer's display mode, as "PM" sets it: 0 off, 1 on, 2 fast flash, 3 flash. Codes above 3
// show the layer steadily, like 1.
enum class LayerMode { Off, On, FastFlash, Flash };

// How layers 1 and 2 are combined ("OM"): 0 OR, 1 AND, 2 XOR; other codes act as OR. Layer 3
// is always ORed on top. A layer that is off (or in the dark phase of its flashing) takes no
// part: the other one is then shown alone.
enum class OverlayMode { Or, And, Xor };

enum class CursorShape { Box, Underline };

// What the module sends back, with what made it send it, so that a host can time and disturb
// the answers.
enum class ReplyKind {
    Identification,      // "ID": three bytes, byte 1 a printable character
    FreeBuffer,          // "RF": free receive buffer, low byte first
    DownloadAcknowledge, // ESC "EVapzeatd": 'K'
    PageReady,           // after "ErasE" and after each page's "WritE": one byte
};

struct ModuleReply {
    ReplyKind kind;
    Bytes bytes;
    // PageReady: the page this byte releases (0 after "ErasE", k + 1 after page k; equal to
    // the page count after the last page).
    int page = -1;
};

// The virtual VELNO module: it reads the byte stream the panel sends and keeps the module's
// state. Pages and layers: the module has three layers; a page number in a command names a
// layer (1 to 3), and page 0 names the graphic layer, except for Clear Screen, where 0 clears
// all three. Layer 1 is the text layer (PRINT, the text cursor); figures, GPRINT, DPRINT and
// the images go to the graphic layer ("PG", layer 2 at power-on) unless a command names a page.
//
// The stream is framed by the protocol's FrameReader, one byte at a time, so it gives the same
// result whatever chunks it arrives in; the model executes the frames. Unknown commands and
// broken files are dropped up to the next ESC. Nothing grows without bound: a direct-print file
// is held only up to kMaxBmpFileSize bytes, text is drawn as it arrives, and the region stack and
// flash have fixed sizes.
//
// Its rooms: module_model.cpp reads the frames and answers, module_model_commands.cpp executes
// the commands, module_model_text.cpp draws text, module_model_composite.cpp composes the
// display and module_model_log.cpp writes the command log.
class ModuleModel {
public:
    static constexpr int kReceiveBufferSize = 1024;
    static constexpr int kMaxBmpFileSize = static_cast<int>(FrameReader::kMaxDirectPrintFile);
    static constexpr int kMaxPenWidth = 16;
    // The identification answer: "V", "S" (shown by the panel), "1".
    static constexpr std::array<std::uint8_t, 3> kIdentification = {'V', 'S', '1'};
    // The ready byte of the download.
    static constexpr std::uint8_t kReadyByte = 0x06;

    explicit ModuleModel(const GlyphSource* glyphs = nullptr);
    ModuleModel(const ModuleModel&) = delete;
    ModuleModel& operator=(const ModuleModel&) = delete;

    // Glyphs for text; nullptr goes back to the built-in ASCII font. Not owned.
    void setGlyphSource(const GlyphSource* glyphs);

    void feed(const std::uint8_t* data, size_t size);
    void feed(const Bytes& bytes) { feed(bytes.data(), bytes.size()); }

    // The answers produced since the last call, in order.
    std::vector<ModuleReply> takeReplies();
    bool hasReplies() const { return !replies_.empty(); }

    // Bytes that have reached the module's receive buffer but not yet the parser; "RF" answers
    // kReceiveBufferSize minus this (never below 0).
    void setReceiveBacklog(int bytes) { backlog_ = bytes; }

    // Every command understood, one line each, e.g. "LI 30 10 300 200".
    void setCommandLog(std::function<void(const std::string&)> log);
    // Told of every frame the module's reader ends; for tests and the fuzzer.
    void setFrameTap(std::function<void(const FrameRecord&)> tap) {
        reader_.setFrameTap(std::move(tap));
    }
    // The line has gone quiet: write out a pending log line.
    void flushLog();
    // A line of the log about the module's line rather than a command, after what is pending.
    void note(const std::string& line) { log(line); }

    // The line went quiet in the middle of a download: the module gives it up and waits for
    // commands again.
    void abortDownload();
    bool downloadInProgress() const { return reader_.downloadInProgress(); }

    // --- state ---
    // Layer 1, 2 or 3.
    const MonoLayer& layer(int number) const { return layers_[static_cast<size_t>(number - 1)]; }
    LayerMode layerMode(int number) const { return modes_[static_cast<size_t>(number - 1)]; }
    int graphicLayer() const { return graphicLayer_; }
    OverlayMode overlayMode() const { return overlay_; }
    int writeMode() const { return writeMode_; }
    int contrast() const { return contrast_; }
    bool backlight() const { return backlight_; }
    // The last rate option of ESC "RS" n (0..9) and its rate in baud; none before the first.
    std::optional<int> baudOption() const { return baudOption_; }
    std::optional<int> baudRate() const;
    const Pen& pen() const { return pen_; }
    FontSize fontSize() const { return fontSize_; }
    bool variableWidth() const { return variableWidth_; }
    bool bold() const { return bold_; }
    bool inverse() const { return inverse_; }
    bool underline() const { return underline_; }
    // "OF": extra pixels between characters (may be negative) and between text lines.
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    // The text cursor's top left corner in pixels on the text layer.
    int cursorX() const { return cursorX_; }
    int cursorY() const { return cursorY_; }
    bool cursorShown() const { return cursorShown_; }
    CursorShape cursorShape() const { return cursorShape_; }
    int graphicX() const { return graphicX_; }
    int graphicY() const { return graphicY_; }
    const FlashStore& flash() const { return flash_; }
    const RegionStack& regions() const { return regions_; }
    int pageCount() const { return pageCount_; }
    int pagesWritten() const { return pagesWritten_; }

    // The drawing work done so far: commands executed (packets, "PR"/"DR" texts, "BD" files),
    // the last one's name ("BOX FILL") and pixels written on the three layers.
    std::uint64_t commandsDone() const { return commandsDone_; }
    std::string_view lastCommand() const { return lastCommand_; }
    std::uint64_t pixelsWritten() const;

    // Grows whenever the picture or the shown state may have changed.
    std::uint64_t revision() const { return revision_; }

    // Whether a layer is shown in the given flash phases (steady layers ignore them).
    bool layerVisible(int number, bool flashOn, bool fastFlashOn) const;
    // The display as the eye sees it: 320 x 240 bytes, 1 for a dark pixel.
    std::vector<std::uint8_t> composite(bool flashOn = true, bool fastFlashOn = true) const;

private:
    void frameEnded(FrameKind kind, std::uint8_t byte);
    void frameByte(const ReadStep& step, std::uint8_t byte);
    void execute();
    void textCharacter(char32_t c);
    void stringCharacter(char32_t c);
    void printGlyph(MonoLayer& layer, int x, int y, const Glyph& g, bool opaque, bool colour,
                    int advance);
    int advanceOf(const Glyph& g) const;
    void newTextLine();
    void backSpace();
    void finishBmp();
    void finishString();
    void replyPageReady(int page);
    void abandonDownload(const char* why);
    MonoLayer* pageLayer(int page);
    int word(int at) const { return static_cast<int>(readLe16(reader_.arguments().data() + at)); }
    int byteArg(int at) const { return reader_.arguments()[static_cast<size_t>(at)]; }
    void log(const std::string& line);
    void logPacket(const CommandEntry& command);
    void logText(char32_t c);
    void changed() { ++revision_; }
    void commandDone(const CommandEntry& command) {
        ++commandsDone_;
        lastCommand_ = command.caption;
    }

    const GlyphSource* glyphs_;
    BuiltinGlyphSource builtin_;
    std::array<MonoLayer, 3> layers_;
    std::array<LayerMode, 3> modes_{LayerMode::On, LayerMode::On, LayerMode::On};
    int graphicLayer_ = 2;
    OverlayMode overlay_ = OverlayMode::Or;
    int writeMode_ = 1;
    int contrast_ = 300;
    bool backlight_ = true;
    std::optional<int> baudOption_;
    Pen pen_;
    FontSize fontSize_ = FontSize::Medium8x16;
    bool variableWidth_ = false;
    bool bold_ = false;
    bool inverse_ = false;
    bool underline_ = false;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    bool cursorShown_ = false;
    CursorShape cursorShape_ = CursorShape::Box;
    std::vector<int> lineAdvances_; // advances of the characters on the cursor's line
    int graphicX_ = 0;
    int graphicY_ = 0;
    int stringStartX_ = 0;
    bool stringOpaque_ = false;
    RegionStack regions_;
    FlashStore flash_;

    FrameReader reader_;
    bool inString_ = false; // between the code letters of "PR"/"DR" and the text's end
    Cp949Decoder decoder_;
    int pageCount_ = 0;
    int page_ = 0;
    int pagesWritten_ = 0;

    std::vector<ModuleReply> replies_;
    int backlog_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t commandsDone_ = 0;
    std::string_view lastCommand_;
    std::function<void(const std::string&)> log_;
    std::string textLog_;
};

} // namespace velno::sim

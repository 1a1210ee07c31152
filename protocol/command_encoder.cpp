/*
 * Turns command ids and argument values into the bytes for the serial line, and reads single
 * arguments back. Numbers enter at encodePacket, which tests framing, count and ranges before it
 * builds; texts enter at encodeFields, which converts them and hands the integers on. Apart from
 * backSpace and downloadRequest, the cmd functions go through build, which skips those tests, so
 * their callers must pass values that fit. Both routes take the layout from the command table and
 * share header and appendArgument, so equal values give equal packets.
 */
#include "protocol/command_encoder.h"

#include <cstdio>
#include <vector>

namespace velno {

// Values outside the kind's range are not reported but cut to the bits that fit: 300 as a Byte
// would go out as 2C. Range checks therefore belong before this call.
void appendArgument(Bytes& out, ArgKind kind, int value) {
    switch (kind) {
    case ArgKind::Byte:
    case ArgKind::Flag:
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        break;
    case ArgKind::Word:
        // Low byte first: 300 becomes 2C 01, since 300 % 256 is 44 and 300 / 256 is 1.
        out.push_back(static_cast<std::uint8_t>(value % 256));
        out.push_back(static_cast<std::uint8_t>((value / 256) & 0xFF));
        break;
    case ArgKind::SignedOffset: {
        // Low byte X AND 255; the high byte is FF when that low byte reads as negative.
        const auto low = static_cast<std::uint8_t>(value & 0xFF);
        out.push_back(low);
        // Integer division truncates toward zero, so -5 / 256 is 0. Without the FF case -5 would
        // go out as FB 00 and read back as 251; with it the bytes are FB FF.
        out.push_back(low > 127 ? 0xFF : static_cast<std::uint8_t>((value / 256) & 0xFF));
        break;
    }
    case ArgKind::Contrast:
        out.push_back(static_cast<std::uint8_t>(value % 256));
        // Two bits of the high byte are kept, so the encoding holds ten bits: 700 gives BC 02.
        // readArgument applies the same mask.
        out.push_back(static_cast<std::uint8_t>((value / 256) & 3));
        break;
    }
}

// There is no length to check against, so `at` must have one readable byte for Byte and Flag and
// two for the other kinds.
int readArgument(ArgKind kind, const std::uint8_t* at) {
    switch (kind) {
    case ArgKind::Byte:
    case ArgKind::Flag:
        return at[0];
    case ArgKind::Word:
        return static_cast<int>(readLe16(at));
    case ArgKind::SignedOffset:
        // The cast to 16 signed bits restores the sign: FB FF reads as 65531 and becomes -5.
        return static_cast<std::int16_t>(readLe16(at));
    case ArgKind::Contrast:
        return at[0] | (at[1] & 3) << 8;
    }
    return 0;
}

namespace {

// ESC and the code letters, with room reserved for the fixed arguments that callers append. An
// entry with an empty code would yield a lone ESC.
Bytes header(const CommandEntry& entry) {
    Bytes out;
    out.reserve(static_cast<size_t>(entry.length));
    out.push_back(kEsc);
    for (char c : entry.code)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

} // namespace

EncodeResult encodePacket(CommandId id, std::span<const int> values) {
    const CommandEntry& entry = command(id);
    // Other framings cannot be built from numbers alone. The refusal names argument 0 because ok()
    // looks at badArgument, which must not be negative on failure.
    if (entry.framing != Framing::Packet && entry.framing != Framing::FileAfterHeader)
        return {{}, 0, FieldError::NotANumber};
    const auto args = entry.arguments();
    // The smaller count is the index of the first missing or first surplus argument: two values
    // for three arguments give 2, four values give 3.
    if (values.size() != args.size())
        return {{}, static_cast<int>(std::min(values.size(), args.size())), FieldError::Empty};
    // All values are checked before a byte is built, so a bad last argument leaves no partial
    // packet, and appendArgument never gets to cut a value silently.
    for (size_t i = 0; i < args.size(); ++i) {
        const ValueRange range = validRange(args[i].kind);
        if (values[i] < range.min || values[i] > range.max)
            return {{}, static_cast<int>(i), FieldError::OutOfRange};
    }
    // badArgument starts at -1, so the result counts as ok once the packet is filled in.
    EncodeResult result;
    result.packet = header(entry);
    for (size_t i = 0; i < args.size(); ++i)
        appendArgument(result.packet, args[i].kind, values[i]);
    return result;
}

// Framing is not tested here but in encodePacket, so a text that does not convert is reported
// before an unsuitable command is.
EncodeResult encodeFields(CommandId id, std::span<const std::string_view> texts) {
    const auto args = command(id).arguments();
    if (texts.size() != args.size())
        return {{}, static_cast<int>(std::min(texts.size(), args.size())), FieldError::Empty};
    std::vector<int> values;
    values.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // Stops at the first text that does not convert and passes on its own error, so a form can
        // point at that field.
        const FieldValueResult converted = convertField(texts[i], args[i].kind);
        if (!converted.ok())
            return {{}, static_cast<int>(i), converted.error};
        values.push_back(*converted.value);
    }
    // encodePacket repeats the count and range checks on the converted numbers.
    return encodePacket(id, values);
}

Bytes stringCommandHeader(CommandId id) {
    return header(command(id));
}

// The closing 0 marks the end of the text, as no length is sent. GPrint with the bytes 41 42 gives
// 1B 50 52 41 42 00. Neither the framing of `id` nor the text is checked.
Bytes stringCommand(CommandId id, const Bytes& text) {
    Bytes out = stringCommandHeader(id);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

namespace cmd {

namespace {

// Typed encoders take values that already fit their kind, so the generic path cannot fail.
CommandPacket build(CommandId id, std::initializer_list<int> values) {
    const CommandEntry& entry = command(id);
    CommandPacket out = header(entry);
    const auto args = entry.arguments();
    size_t i = 0;
    // Values pair with the table's arguments by position. There must be no more of them than the
    // command has arguments, because args[i] is not bounds-checked.
    for (int value : values)
        appendArgument(out, args[i++].kind, value);
    return out;
}

} // namespace

// Page 1 gives 1B 43 4C 01.
CommandPacket clearScreen(std::uint8_t page) {
    return build(CommandId::ClearScreen, {page});
}
CommandPacket backlight(bool on) {
    return build(CommandId::Backlight, {on ? 1 : 0});
}
// `level` is wider than the encoding, so the caller keeps it within the Contrast range; higher
// bits are dropped.
CommandPacket contrast(int level) {
    return build(CommandId::Contrast, {level});
}
CommandPacket font(std::uint8_t size, std::uint8_t width) {
    return build(CommandId::Font, {size, width});
}
CommandPacket fontStyle(std::uint8_t bold, bool inverse, bool underline) {
    return build(CommandId::FontStyle, {bold, inverse ? 1 : 0, underline ? 1 : 0});
}
// `x` is a plain int because it may be negative, while `y` goes out as an unsigned word.
CommandPacket offset(int x, std::uint16_t y) {
    return build(CommandId::Offset, {x, y});
}
CommandPacket locate(std::uint8_t x, std::uint8_t y) {
    return build(CommandId::Locate, {x, y});
}
CommandPacket gLocate(std::uint16_t x, std::uint16_t y) {
    return build(CommandId::GLocate, {x, y});
}
CommandPacket cursorShow(bool shown) {
    return build(CommandId::CursorShow, {shown ? 1 : 0});
}
CommandPacket cursorMode(std::uint8_t mode) {
    return build(CommandId::CursorMode, {mode});
}
// Bypasses build, which would put an ESC in front; this command is the control byte alone.
CommandPacket backSpace() {
    return {kBackSpaceByte};
}
CommandPacket getId() {
    return build(CommandId::GetId, {});
}
CommandPacket layerMode(std::uint8_t layer1, std::uint8_t layer2, std::uint8_t layer3) {
    return build(CommandId::LayerMode, {layer1, layer2, layer3});
}
CommandPacket graphicLayer(std::uint8_t layer) {
    return build(CommandId::GraphicLayer, {layer});
}
CommandPacket overlay(std::uint8_t mode) {
    return build(CommandId::Overlay, {mode});
}
CommandPacket writeMode(std::uint8_t mode) {
    return build(CommandId::WriteMode, {mode});
}
CommandPacket readBufferFree() {
    return build(CommandId::ReadBufferFree, {});
}
CommandPacket baudRate(std::uint8_t optionIndex) {
    return build(CommandId::BaudRate, {optionIndex});
}
CommandPacket color(std::uint8_t color) {
    return build(CommandId::Color, {color});
}
CommandPacket lineBold(std::uint8_t style, std::uint8_t shape) {
    return build(CommandId::LineBold, {style, shape});
}
CommandPacket lineStyle(std::uint8_t dotSpace) {
    return build(CommandId::LineStyle, {dotSpace});
}
// Ten, 20, 300 and 200 give 1B 4C 49 0A 00 14 00 2C 01 C8 00, the 11 bytes the table states.
CommandPacket line(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    return build(CommandId::Line, {x1, y1, x2, y2});
}
CommandPacket lineTo(std::uint16_t x, std::uint16_t y) {
    return build(CommandId::LineTo, {x, y});
}
CommandPacket circle(std::uint16_t x, std::uint16_t y, std::uint16_t r) {
    return build(CommandId::Circle, {x, y, r});
}
CommandPacket circleFill(std::uint16_t x, std::uint16_t y, std::uint16_t r) {
    return build(CommandId::CircleFill, {x, y, r});
}
CommandPacket ellipse(std::uint16_t x, std::uint16_t y, std::uint16_t r1, std::uint16_t r2) {
    return build(CommandId::Ellipse, {x, y, r1, r2});
}
CommandPacket ellipseFill(std::uint16_t x, std::uint16_t y, std::uint16_t r1, std::uint16_t r2) {
    return build(CommandId::EllipseFill, {x, y, r1, r2});
}
// Five words after the three header bytes make 13 bytes, and five arguments are the most a table
// entry can hold.
CommandPacket arc(std::uint16_t x, std::uint16_t y, std::uint16_t r, std::uint16_t start,
                  std::uint16_t end) {
    return build(CommandId::Arc, {x, y, r, start, end});
}
CommandPacket box(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    return build(CommandId::Box, {x1, y1, x2, y2});
}
CommandPacket boxFill(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                      std::uint8_t logic) {
    return build(CommandId::BoxFill, {x1, y1, x2, y2, logic});
}
CommandPacket boxClear(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    return build(CommandId::BoxClear, {x1, y1, x2, y2});
}
CommandPacket pSet(std::uint16_t x, std::uint16_t y) {
    return build(CommandId::PSet, {x, y});
}
CommandPacket paint(std::uint16_t x, std::uint16_t y) {
    return build(CommandId::Paint, {x, y});
}
CommandPacket logicalPush(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                          std::uint8_t layer) {
    return build(CommandId::LogicalPush, {x1, y1, x2, y2, layer});
}
CommandPacket logicalPop(std::uint16_t x, std::uint16_t y, std::uint8_t page, std::uint8_t logic) {
    return build(CommandId::LogicalPop, {x, y, page, logic});
}
CommandPacket logicalPaste(std::uint16_t x, std::uint16_t y, std::uint8_t page,
                           std::uint8_t logic) {
    return build(CommandId::LogicalPaste, {x, y, page, logic});
}
CommandPacket highSpeedPush(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                            std::uint8_t layer) {
    return build(CommandId::HighSpeedPush, {x1, y1, x2, y2, layer});
}
// Takes no logic byte, unlike logicalPop, so the packet is 8 bytes rather than 9.
CommandPacket highSpeedPop(std::uint16_t x, std::uint16_t y, std::uint8_t page) {
    return build(CommandId::HighSpeedPop, {x, y, page});
}
CommandPacket highSpeedPaste(std::uint16_t x, std::uint16_t y, std::uint8_t page) {
    return build(CommandId::HighSpeedPaste, {x, y, page});
}
CommandPacket bmpDirectPrintHeader(std::uint16_t x, std::uint16_t y, std::uint8_t layer) {
    return build(CommandId::BmpDirectPrint, {x, y, layer});
}
CommandPacket bmpPrint(std::uint16_t x, std::uint16_t y, std::uint8_t number, std::uint8_t layer) {
    return build(CommandId::BmpPrint, {x, y, number, layer});
}
// Written out by hand because the table's code for this command is just "EV"; build would stop
// after those two letters. ESC and the nine characters make the 10 bytes the table gives.
CommandPacket downloadRequest() {
    CommandPacket out;
    out.reserve(1 + kDownloadRequestText.size());
    out.push_back(kEsc);
    for (char c : kDownloadRequestText)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

} // namespace cmd

} // namespace velno

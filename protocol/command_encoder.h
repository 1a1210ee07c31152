#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"
#include "protocol/field_value.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace velno {

// A fixed-length command: ESC, two code letters, the arguments.
using CommandPacket = Bytes;

// The result of building a packet from numbers or from field texts.
struct EncodeResult {
    CommandPacket packet;
    int badArgument = -1; // index of the first argument that is not valid for its kind
    FieldError error = FieldError::Empty;
    bool ok() const { return badArgument < 0; }
};

// Appends `value`, which must lie in the kind's range, in the kind's encoding.
void appendArgument(Bytes& out, ArgKind kind, int value);

// Reads back an argument of the kind from its bytes in a packet (the inverse of appendArgument).
int readArgument(ArgKind kind, const std::uint8_t* at);

// Builds a Packet-framed command (or the fixed part of "BD") from integer arguments in table
// order. Fails on a wrong count or a value outside its kind's range; then the packet is empty.
EncodeResult encodePacket(CommandId id, std::span<const int> values);

// The same from the texts of the command's fields: every field is converted before anything
// is built, and the first field that does not convert is named in the result.
EncodeResult encodeFields(CommandId id, std::span<const std::string_view> texts);

// ESC, two letters, the text's bytes, 0.
Bytes stringCommand(CommandId id, const Bytes& text);
// The three pieces of a string command, for callers that write them separately.
Bytes stringCommandHeader(CommandId id);

// One encoder per command for callers that hold valid numbers (demonstrations, the download,
// tests). Words are sent low byte first; the caller keeps words within 0..32767.
namespace cmd {
CommandPacket clearScreen(std::uint8_t page);
CommandPacket backlight(bool on);
CommandPacket contrast(int level);
CommandPacket font(std::uint8_t size, std::uint8_t width);
CommandPacket fontStyle(std::uint8_t bold, bool inverse, bool underline);
CommandPacket offset(int x, std::uint16_t y);
CommandPacket locate(std::uint8_t x, std::uint8_t y);
CommandPacket gLocate(std::uint16_t x, std::uint16_t y);
CommandPacket cursorShow(bool shown);
CommandPacket cursorMode(std::uint8_t mode);
CommandPacket backSpace();
CommandPacket getId();
CommandPacket layerMode(std::uint8_t layer1, std::uint8_t layer2, std::uint8_t layer3);
CommandPacket graphicLayer(std::uint8_t layer);
CommandPacket overlay(std::uint8_t mode);
CommandPacket writeMode(std::uint8_t mode);
CommandPacket readBufferFree();
CommandPacket baudRate(std::uint8_t optionIndex);
CommandPacket color(std::uint8_t color);
CommandPacket lineBold(std::uint8_t style, std::uint8_t shape);
CommandPacket lineStyle(std::uint8_t dotSpace);
CommandPacket line(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
CommandPacket lineTo(std::uint16_t x, std::uint16_t y);
CommandPacket circle(std::uint16_t x, std::uint16_t y, std::uint16_t r);
CommandPacket circleFill(std::uint16_t x, std::uint16_t y, std::uint16_t r);
CommandPacket ellipse(std::uint16_t x, std::uint16_t y, std::uint16_t r1, std::uint16_t r2);
CommandPacket ellipseFill(std::uint16_t x, std::uint16_t y, std::uint16_t r1, std::uint16_t r2);
CommandPacket arc(std::uint16_t x, std::uint16_t y, std::uint16_t r, std::uint16_t start,
                  std::uint16_t end);
CommandPacket box(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
CommandPacket boxFill(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                      std::uint8_t logic);
CommandPacket boxClear(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
CommandPacket pSet(std::uint16_t x, std::uint16_t y);
CommandPacket paint(std::uint16_t x, std::uint16_t y);
CommandPacket logicalPush(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                          std::uint8_t layer);
CommandPacket logicalPop(std::uint16_t x, std::uint16_t y, std::uint8_t page, std::uint8_t logic);
CommandPacket logicalPaste(std::uint16_t x, std::uint16_t y, std::uint8_t page, std::uint8_t logic);
CommandPacket highSpeedPush(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                            std::uint8_t layer);
CommandPacket highSpeedPop(std::uint16_t x, std::uint16_t y, std::uint8_t page);
CommandPacket highSpeedPaste(std::uint16_t x, std::uint16_t y, std::uint8_t page);
// ESC "BD" and the five argument bytes; the file follows separately.
CommandPacket bmpDirectPrintHeader(std::uint16_t x, std::uint16_t y, std::uint8_t layer);
CommandPacket bmpPrint(std::uint16_t x, std::uint16_t y, std::uint8_t number, std::uint8_t layer);
// ESC "EVapzeatd".
CommandPacket downloadRequest();
} // namespace cmd

} // namespace velno

#pragma once

#include "protocol/field_value.h"

#include <array>
#include <span>
#include <string_view>

namespace velno {

// Every command the panel can put on the line.
enum class CommandId {
    ClearScreen,
    Backlight,
    Contrast,
    Font,
    FontStyle,
    Offset,
    Print,
    GPrint,
    DPrint,
    Locate,
    GLocate,
    CursorShow,
    CursorMode,
    BackSpace,
    GetId,
    LayerMode,
    GraphicLayer,
    Overlay,
    WriteMode,
    ReadBufferFree,
    BaudRate,
    Color,
    LineBold,
    LineStyle,
    Line,
    LineTo,
    Circle,
    CircleFill,
    Ellipse,
    EllipseFill,
    Arc,
    Box,
    BoxFill,
    BoxClear,
    PSet,
    Paint,
    LogicalPush,
    LogicalPop,
    LogicalPaste,
    HighSpeedPush,
    HighSpeedPop,
    HighSpeedPaste,
    BmpDirectPrint,
    BmpPrint,
    DownloadRequest,
    DownloadData,
};

// How a command is framed on the line.
enum class Framing {
    Packet,          // ESC, two code letters, fixed-width arguments: `length` bytes in all
    PlainText,       // the text's bytes alone (PRINT)
    StringCommand,   // ESC, two code letters, the text's bytes, a 0 byte (GPRINT, DPRINT)
    ControlByte,     // one byte with no ESC (Back Space, 8)
    FileAfterHeader, // ESC "BD", five argument bytes, then a whole BMP file
    DownloadWords,   // ESC "EVapzeatd"; page counts, "ErasE", pages and "WritE" follow
    DownloadPayload, // bytes of the flash download with no ESC
};

struct Argument {
    std::string_view name;
    ArgKind kind;
};

struct CommandEntry {
    CommandId id;
    std::string_view code; // the two code letters; empty where the command has none
    Framing framing;
    int length; // bytes on the wire for Packet; ESC, letters and fixed arguments otherwise
    std::string_view caption; // the control that sends it
    std::array<Argument, 5> args;
    int argCount;

    std::span<const Argument> arguments() const { return {args.data(), size_t(argCount)}; }
};

// The whole command set, in the order of the panel's pages.
std::span<const CommandEntry> commandIndex();

const CommandEntry& command(CommandId id);

// The command whose code letters are a, b (ESC-framed commands only); nullptr if none.
const CommandEntry* findCommandByCode(char a, char b);

// The download request sent after ESC.
inline constexpr std::string_view kDownloadRequestText = "EVapzeatd";
inline constexpr std::string_view kEraseWord = "ErasE";
inline constexpr std::string_view kWriteWord = "WritE";
inline constexpr unsigned char kEsc = 27;
inline constexpr unsigned char kBackSpaceByte = 8;

} // namespace velno

/*
 * Holds the table that describes each command's code letters, framing, length, caption and
 * arguments, and offers lookup by id or by code letters. Rows stand in the order of CommandId, so
 * command() can use the id as an index without searching. A check run at compile time guards that
 * order and the stated packet lengths. The encoder takes its layout from these entries, so a
 * changed argument kind or order here changes the bytes that are sent.
 */
#include "protocol/command_index.h"

#include <cstdlib>

namespace velno {

namespace {

using K = ArgKind;
using F = Framing;

// B, W and Fl keep the table rows short; the kinds SignedOffset and Contrast are spelled out in
// their rows.
constexpr Argument B(std::string_view n) {
    return {n, K::Byte};
}
constexpr Argument W(std::string_view n) {
    return {n, K::Word};
}
constexpr Argument Fl(std::string_view n) {
    return {n, K::Flag};
}

// `args` always has five slots, and unused ones stay empty. `count` tells how many are real and
// must match the row, since arguments() shows just that many.
constexpr CommandEntry cmd(CommandId id, std::string_view code, Framing framing, int length,
                           std::string_view caption, std::array<Argument, 5> args, int count) {
    return {id, code, framing, length, caption, args, count};
}

using A = std::array<Argument, 5>;

// clang-format off
constexpr std::array kIndex = {
    cmd(CommandId::ClearScreen,    "CL", F::Packet, 4, "Clear Screen", A{B("Page")}, 1),
    cmd(CommandId::Backlight,      "BL", F::Packet, 4, "Backlight", A{Fl("Backlight")}, 1),
    cmd(CommandId::Contrast,       "VE", F::Packet, 5, "Contrast", A{Argument{"Contrast", K::Contrast}}, 1),
    cmd(CommandId::Font,           "FO", F::Packet, 5, "Font", A{B("Size"), B("Width")}, 2),
    cmd(CommandId::FontStyle,      "FS", F::Packet, 6, "Font Style", A{B("Bold"), Fl("Inverse"), Fl("Underline")}, 3),
    cmd(CommandId::Offset,         "OF", F::Packet, 7, "Offset", A{Argument{"X", K::SignedOffset}, W("Y")}, 2),
    cmd(CommandId::Print,          "",   F::PlainText, 0, "Print on Text layer (PRINT)", A{}, 0),
    cmd(CommandId::GPrint,         "PR", F::StringCommand, 3, "GPRINT", A{}, 0),
    cmd(CommandId::DPrint,         "DR", F::StringCommand, 3, "DPRINT", A{}, 0),
    cmd(CommandId::Locate,         "LO", F::Packet, 5, "LOCATE", A{B("X"), B("Y")}, 2),
    cmd(CommandId::GLocate,        "GL", F::Packet, 7, "GLOCATE", A{W("X"), W("Y")}, 2),
    cmd(CommandId::CursorShow,     "CS", F::Packet, 4, "Cursor", A{Fl("Cursor")}, 1),
    cmd(CommandId::CursorMode,     "CM", F::Packet, 4, "Cursor mode", A{B("Mode")}, 1),
    cmd(CommandId::BackSpace,      "",   F::ControlByte, 1, "Back Space", A{}, 0),
    cmd(CommandId::GetId,          "ID", F::Packet, 3, "GetID", A{}, 0),
    cmd(CommandId::LayerMode,      "PM", F::Packet, 6, "Layer ON/OFF", A{B("Layer1"), B("Layer2"), B("Layer3")}, 3),
    cmd(CommandId::GraphicLayer,   "PG", F::Packet, 4, "Graphic Layer", A{B("Layer")}, 1),
    cmd(CommandId::Overlay,        "OM", F::Packet, 4, "Overlay", A{B("Mode")}, 1),
    cmd(CommandId::WriteMode,      "WM", F::Packet, 4, "Write Mode", A{B("Mode")}, 1),
    cmd(CommandId::ReadBufferFree, "RF", F::Packet, 3, "Read Buffer Free", A{}, 0),
    cmd(CommandId::BaudRate,       "RS", F::Packet, 4, "RS232 BaudRate", A{B("Rate")}, 1),
    cmd(CommandId::Color,          "SC", F::Packet, 4, "Color", A{B("Color")}, 1),
    cmd(CommandId::LineBold,       "DS", F::Packet, 5, "Linebold", A{B("Style"), B("Shape")}, 2),
    cmd(CommandId::LineStyle,      "LS", F::Packet, 4, "Line sytle", A{B("Dot space")}, 1),
    cmd(CommandId::Line,           "LI", F::Packet, 11, "LINE", A{W("X1"), W("Y1"), W("X2"), W("Y2")}, 4),
    cmd(CommandId::LineTo,         "LT", F::Packet, 7, "LINE TO", A{W("X"), W("Y")}, 2),
    cmd(CommandId::Circle,         "CI", F::Packet, 9, "CIRCLE", A{W("X"), W("Y"), W("R")}, 3),
    cmd(CommandId::CircleFill,     "CF", F::Packet, 9, "CIRCLE FILL", A{W("X"), W("Y"), W("R")}, 3),
    cmd(CommandId::Ellipse,        "EL", F::Packet, 11, "ELLIPSE", A{W("X"), W("Y"), W("R1"), W("R2")}, 4),
    cmd(CommandId::EllipseFill,    "EF", F::Packet, 11, "ELLIPSE FILL", A{W("X"), W("Y"), W("R1"), W("R2")}, 4),
    cmd(CommandId::Arc,            "AR", F::Packet, 13, "ARC", A{W("X"), W("Y"), W("R"), W("Start"), W("End")}, 5),
    cmd(CommandId::Box,            "BX", F::Packet, 11, "BOX", A{W("X1"), W("Y1"), W("X2"), W("Y2")}, 4),
    cmd(CommandId::BoxFill,        "BF", F::Packet, 12, "BOX FILL", A{W("X1"), W("Y1"), W("X2"), W("Y2"), B("LOGIC")}, 5),
    cmd(CommandId::BoxClear,       "BC", F::Packet, 11, "BOX CLEAR", A{W("X1"), W("Y1"), W("X2"), W("Y2")}, 4),
    cmd(CommandId::PSet,           "PS", F::Packet, 7, "PSET", A{W("X"), W("Y")}, 2),
    cmd(CommandId::Paint,          "PA", F::Packet, 7, "PAINT", A{W("X"), W("Y")}, 2),
    cmd(CommandId::LogicalPush,    "PU", F::Packet, 12, "LOGICAL PUSH", A{W("X1"), W("Y1"), W("X2"), W("Y2"), B("Layer")}, 5),
    cmd(CommandId::LogicalPop,     "PO", F::Packet, 9, "LOGICAL POP", A{W("X"), W("Y"), B("page"), B("logic")}, 4),
    cmd(CommandId::LogicalPaste,   "PP", F::Packet, 9, "LOGICAL PASTE", A{W("X"), W("Y"), B("page"), B("logic")}, 4),
    cmd(CommandId::HighSpeedPush,  "HU", F::Packet, 12, "HIGHSPEED PUSH", A{W("X1"), W("Y1"), W("X2"), W("Y2"), B("Layer")}, 5),
    cmd(CommandId::HighSpeedPop,   "HO", F::Packet, 8, "HIGHSPEED POP", A{W("X"), W("Y"), B("page")}, 3),
    cmd(CommandId::HighSpeedPaste, "HP", F::Packet, 8, "HIGHSPEED PASTE", A{W("X"), W("Y"), B("page")}, 3),
    cmd(CommandId::BmpDirectPrint, "BD", F::FileAfterHeader, 8, "BMP Direct Print", A{W("X"), W("Y"), B("Layer")}, 3),
    cmd(CommandId::BmpPrint,       "BP", F::Packet, 9, "BMP Print", A{W("X"), W("Y"), B("Number"), B("Layer")}, 4),
    cmd(CommandId::DownloadRequest,"EV", F::DownloadWords, 10, "Download BMP file", A{}, 0),
    cmd(CommandId::DownloadData,   "",   F::DownloadPayload, 0, "Download BMP file", A{}, 0),
};
// clang-format on

constexpr bool indexIsConsistent() {
    for (size_t i = 0; i < kIndex.size(); ++i) {
        // A new command needs its enumerator and its row at the same position. Swapping two rows,
        // or adding an enumerator in the middle without its row, is caught here.
        if (static_cast<size_t>(kIndex[i].id) != i)
            return false;
        // Other framings are left out because their length leaves out text or file data, or has no
        // three-byte header. The length of "BD" is thus not checked here; its 8 is 3 + 2 + 2 + 1.
        if (kIndex[i].framing == Framing::Packet) {
            // ESC and two code letters come first, then one byte for Byte and Flag and two for
            // other kinds, matching appendArgument. Offset gives 3 + 2 + 2 = 7, FontStyle 3 + 1 +
            // 1 + 1 = 6.
            int length = 3;
            for (int a = 0; a < kIndex[i].argCount; ++a)
                length += (kIndex[i].args[a].kind == K::Byte || kIndex[i].args[a].kind == K::Flag)
                              ? 1
                              : 2;
            if (length != kIndex[i].length)
                return false;
        }
    }
    return true;
}
// Evaluated by the compiler, so a bad row stops the build and costs nothing at run time.
static_assert(indexIsConsistent(),
              "command table out of order or a length that its arguments deny");

} // namespace

// The span views a constant table with static lifetime, so callers may keep it or pointers into
// it.
std::span<const CommandEntry> commandIndex() {
    return kIndex;
}

// The index is not bounds-checked, so `id` must be a real enumerator, not a number cast from
// outside data.
const CommandEntry& command(CommandId id) {
    return kIndex[static_cast<size_t>(id)];
}

// Searches row by row and matches case exactly: 'C', 'L' finds ClearScreen, 'c', 'l' finds
// nothing.
const CommandEntry* findCommandByCode(char a, char b) {
    for (const CommandEntry& entry : kIndex) {
        // The size test comes first because Print, BackSpace and DownloadData have empty codes,
        // whose characters must not be read.
        if (entry.code.size() == 2 && entry.code[0] == a && entry.code[1] == b)
            return &entry;
    }
    // Unknown letters are an ordinary outcome, so callers must test for nullptr before using the
    // entry.
    return nullptr;
}

} // namespace velno

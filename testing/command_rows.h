/*
 * Gives tests three fixed tables: numeric commands with the bytes they must produce, numeric
 * commands that must be refused, and commands whose payload is text or a bare byte sequence. A
 * test walks a table, hands the id and arguments of a row to the code it checks, and compares the
 * outcome with the expected string. The tables are function-local statics behind const references,
 * so they are built on first use and shared by the callers in one program. No row depends on
 * another, so a test may take them in any order.
 */
#pragma once

// The bytes every command puts on the line, written out literally: one table read by the panel's
// encoder tests and by the firmware library's tests, so both are held to the same rows.

#include "protocol/command_index.h"

#include <initializer_list>
#include <vector>

namespace velno::testing {

// Used by both numeric tables, and nothing in a row says which one it belongs to. An empty bytes
// string therefore has its meaning, no output at all, only through refusedRows().
struct CommandRow {
    CommandId id;
    // One entry per argument, not per byte, and the row does not record widths. LineBold {1, 0}
    // gives two argument bytes, 01 00, while GLocate {0, 0} gives four, so the width has to come
    // from the command itself.
    std::vector<int> values; // the arguments in table order
    // Two-digit uppercase hex pairs with one space between them, the command's leading bytes
    // included. The pointer refers to a string literal, so nobody owns or frees it.
    const char* bytes;       // what goes on the line
};

// clang-format off
inline const std::vector<CommandRow>& commandRows() {
    // Words are split low byte first: 300 is 0x012C and becomes 2C 01. Negative offsets are
    // sign-extended to 16 bits, so -128 becomes 80 FF while 127 becomes 7F 00. Widths can mix
    // within one command: BmpPrint {300, 50, 255, 2} is two words and two bytes, 2C 01, 32 00, FF,
    // 02. A new row needs its bytes worked out by hand, since a string copied from the encoder
    // would only confirm what the encoder already does.
    static const std::vector<CommandRow> rows = {
        // Word arguments: low byte first (the Y of GLOCATE, X 0).
        {CommandId::GLocate, {0, 0}, "1B 47 4C 00 00 00 00"},
        {CommandId::GLocate, {0, 255}, "1B 47 4C 00 00 FF 00"},
        {CommandId::GLocate, {0, 256}, "1B 47 4C 00 00 00 01"},
        {CommandId::GLocate, {0, 300}, "1B 47 4C 00 00 2C 01"},
        {CommandId::GLocate, {0, 32767}, "1B 47 4C 00 00 FF 7F"},
        {CommandId::GLocate, {50, 50}, "1B 47 4C 32 00 32 00"},
        // Bytes, flags, the signed offset and the contrast level.
        {CommandId::ClearScreen, {255}, "1B 43 4C FF"},
        {CommandId::ClearScreen, {0}, "1B 43 4C 00"},
        {CommandId::Backlight, {1}, "1B 42 4C 01"},
        {CommandId::Backlight, {0}, "1B 42 4C 00"},
        {CommandId::Offset, {-1, 0}, "1B 4F 46 FF FF 00 00"},
        {CommandId::Offset, {-128, 4}, "1B 4F 46 80 FF 04 00"},
        {CommandId::Offset, {127, 4}, "1B 4F 46 7F 00 04 00"},
        {CommandId::Offset, {1, 4}, "1B 4F 46 01 00 04 00"},
        {CommandId::Contrast, {200}, "1B 56 45 C8 00"},
        {CommandId::Contrast, {255}, "1B 56 45 FF 00"},
        {CommandId::Contrast, {256}, "1B 56 45 00 01"},
        {CommandId::Contrast, {300}, "1B 56 45 2C 01"},
        {CommandId::Contrast, {500}, "1B 56 45 F4 01"},
        // Text page.
        {CommandId::Font, {4, 1}, "1B 46 4F 04 01"},
        {CommandId::FontStyle, {1, 0, 0}, "1B 46 53 01 00 00"},
        {CommandId::FontStyle, {2, 1, 1}, "1B 46 53 02 01 01"},
        {CommandId::Locate, {5, 5}, "1B 4C 4F 05 05"},
        {CommandId::CursorShow, {1}, "1B 43 53 01"},
        {CommandId::CursorMode, {0}, "1B 43 4D 00"},
        {CommandId::GetId, {}, "1B 49 44"},
        // System page.
        {CommandId::LayerMode, {1, 1, 0}, "1B 50 4D 01 01 00"},
        {CommandId::LayerMode, {3, 2, 0}, "1B 50 4D 03 02 00"},
        {CommandId::GraphicLayer, {2}, "1B 50 47 02"},
        {CommandId::Overlay, {0}, "1B 4F 4D 00"},
        {CommandId::WriteMode, {1}, "1B 57 4D 01"},
        {CommandId::ReadBufferFree, {}, "1B 52 46"},
        {CommandId::BaudRate, {8}, "1B 52 53 08"},
        // Graphic page, its defaults and more.
        {CommandId::Color, {1}, "1B 53 43 01"},
        {CommandId::LineBold, {1, 0}, "1B 44 53 01 00"},
        {CommandId::LineStyle, {0}, "1B 4C 53 00"},
        {CommandId::Line, {30, 10, 300, 200}, "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {CommandId::Line, {500, 20, 180, 20}, "1B 4C 49 F4 01 14 00 B4 00 14 00"},
        {CommandId::Line, {400, 0, 0, 0}, "1B 4C 49 90 01 00 00 00 00 00 00"},
        {CommandId::LineTo, {50, 40}, "1B 4C 54 32 00 28 00"},
        {CommandId::Circle, {150, 100, 80}, "1B 43 49 96 00 64 00 50 00"},
        {CommandId::Circle, {319, 239, 99}, "1B 43 49 3F 01 EF 00 63 00"},
        {CommandId::CircleFill, {150, 100, 80}, "1B 43 46 96 00 64 00 50 00"},
        {CommandId::Ellipse, {100, 80, 70, 30}, "1B 45 4C 64 00 50 00 46 00 1E 00"},
        {CommandId::EllipseFill, {100, 80, 70, 30}, "1B 45 46 64 00 50 00 46 00 1E 00"},
        {CommandId::Arc, {200, 50, 30, 10, 200}, "1B 41 52 C8 00 32 00 1E 00 0A 00 C8 00"},
        {CommandId::Box, {90, 40, 290, 180}, "1B 42 58 5A 00 28 00 22 01 B4 00"},
        {CommandId::BoxFill, {90, 40, 290, 180, 0}, "1B 42 46 5A 00 28 00 22 01 B4 00 00"},
        {CommandId::BoxFill, {90, 40, 290, 180, 3}, "1B 42 46 5A 00 28 00 22 01 B4 00 03"},
        {CommandId::BoxClear, {90, 40, 290, 180}, "1B 42 43 5A 00 28 00 22 01 B4 00"},
        {CommandId::PSet, {50, 60}, "1B 50 53 32 00 3C 00"},
        {CommandId::Paint, {150, 100}, "1B 50 41 96 00 64 00"},
        // Data page.
        {CommandId::LogicalPush, {10, 5, 200, 90, 1}, "1B 50 55 0A 00 05 00 C8 00 5A 00 01"},
        {CommandId::LogicalPush, {300, 239, 319, 32767, 3}, "1B 50 55 2C 01 EF 00 3F 01 FF 7F 03"},
        {CommandId::LogicalPop, {50, 120, 1, 0}, "1B 50 4F 32 00 78 00 01 00"},
        {CommandId::LogicalPaste, {50, 120, 1, 0}, "1B 50 50 32 00 78 00 01 00"},
        {CommandId::HighSpeedPush, {1, 0, 20, 120, 1}, "1B 48 55 01 00 00 00 14 00 78 00 01"},
        {CommandId::HighSpeedPop, {5, 120, 1}, "1B 48 4F 05 00 78 00 01"},
        {CommandId::HighSpeedPaste, {5, 120, 1}, "1B 48 50 05 00 78 00 01"},
        // BMP page: the stored image print and the direct print's header.
        {CommandId::BmpPrint, {50, 50, 0, 2}, "1B 42 50 32 00 32 00 00 02"},
        {CommandId::BmpPrint, {300, 50, 255, 2}, "1B 42 50 2C 01 32 00 FF 02"},
        {CommandId::BmpDirectPrint, {0, 0, 2}, "1B 42 44 00 00 00 00 02"},
        {CommandId::BmpDirectPrint, {300, 0, 2}, "1B 42 44 2C 01 00 00 02"},
    };
    return rows;
}

// Arguments outside their kind's range: nothing is built or sent for these.
inline const std::vector<CommandRow>& refusedRows() {
    // Many rows sit one step past a limit that commandRows() accepts: 32768 after 32767, 256 after
    // 255, 199 and 501 around 200 to 500, -129 and 128 around -128 to 127. Fitting the field is
    // not enough: 40000 would fit an unsigned word and 2 would fit a byte, yet both are refused.
    // One bad argument refuses the whole command, as in BoxFill, where only the last value is out
    // of range.
    static const std::vector<CommandRow> rows = {
        {CommandId::GLocate, {0, 32768}, ""},
        {CommandId::GLocate, {-1, 0}, ""},
        {CommandId::ClearScreen, {256}, ""},
        {CommandId::ClearScreen, {-1}, ""},
        {CommandId::Backlight, {2}, ""},
        {CommandId::Offset, {-129, 0}, ""},
        {CommandId::Offset, {128, 0}, ""},
        {CommandId::Contrast, {199}, ""},
        {CommandId::Contrast, {501}, ""},
        {CommandId::BoxFill, {90, 40, 290, 180, 256}, ""},
        {CommandId::Arc, {0, 0, 0, 0, 40000}, ""},
        {CommandId::BmpDirectPrint, {0, 0, 300}, ""},
    };
    return rows;
}

// The framings without numeric arguments: the text or control byte, and its bytes.
struct TextRow {
    CommandId id;
    // Ends at its first NUL, so a payload with an embedded zero byte cannot be expressed here. It
    // is empty where the command takes no text.
    const char* text;
    const char* bytes;
};
inline const std::vector<TextRow>& textRows() {
    // GPrint and DPrint wrap the text in a three-byte prefix and a closing 00, which is sent even
    // for empty text. Print adds neither, so its bytes are the text unchanged, CR and LF included.
    // The two-byte character is written with escapes to keep its bytes independent of the source
    // file's encoding.
    static const std::vector<TextRow> rows = {
        {CommandId::GPrint, "", "1B 50 52 00"},
        {CommandId::DPrint, "AB", "1B 44 52 41 42 00"},
        {CommandId::GPrint, "TARVIMO VELNO\r\n", "1B 50 52 54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 00"},
        {CommandId::Print, "TARVIMO VELNO\r\n", "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A"},
        {CommandId::Print, "\xC7\xD1", "C7 D1"},
        {CommandId::BackSpace, "", "08"},
        {CommandId::DownloadRequest, "", "1B 45 56 61 70 7A 65 61 74 64"},
    };
    return rows;
}
// clang-format on

} // namespace velno::testing

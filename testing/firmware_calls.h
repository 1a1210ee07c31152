/*
 * Turns a command id, a row of integers and a byte string into one call of the matching firmware C
 * function, so that tests can drive the C library from the same rows as the panel's encoders.
 * Integers come from `v` by position and payload bytes from `data`; a case reads just what its
 * function takes and ignores the rest. No value is checked or clamped here, so the C function sees
 * the row as written, and its status comes back unchanged inside the optional. The device pointer
 * is passed straight through, and nothing is kept between calls.
 */
#pragma once

// The firmware library's function for each command of the index, for tests, benchmarks and fuzz
// targets that hold the C library to the panel's encoders.

#include "firmware/src/velno.h"
#include "protocol/bytes.h"
#include "protocol/command_index.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velno::testing {

// The C function of every command, called with a row's arguments. The switch names every
// command of the index, so a command without its C function does not compile here; one that
// falls through all the same comes back as nothing (a status outside the enum would be no
// velno_status at all).
inline std::optional<velno_status> callC(velno_dev* d, CommandId id, const std::vector<int>& v,
                                         const Bytes& data) {
    // `at()` makes a row that is too short throw std::out_of_range before the C function is
    // called, where `[]` would read past the end. With v = {3, 7}, a(1) gives 7 and a(2) throws.
    const auto a = [&](std::size_t i) { return std::int32_t(v.at(i)); };
    // There is no default label on purpose: one would silence the compiler's report of an
    // enumerator without a case.
    switch (id) {
    case CommandId::ClearScreen:
        return velno_clear_screen(d, a(0));
    case CommandId::Backlight:
        return velno_backlight(d, a(0));
    case CommandId::Contrast:
        return velno_contrast(d, a(0));
    case CommandId::Font:
        return velno_font(d, a(0), a(1));
    case CommandId::FontStyle:
        return velno_font_style(d, a(0), a(1), a(2));
    case CommandId::Offset:
        return velno_offset(d, a(0), a(1));
    // The text travels in `data` with its length, so `v` may be empty and a zero byte does not end
    // it: 41 00 42 goes over as three bytes.
    case CommandId::Print:
        return velno_print(d, data.data(), data.size());
    case CommandId::GPrint:
        return velno_gprint(d, data.data(), data.size());
    case CommandId::DPrint:
        return velno_dprint(d, data.data(), data.size());
    case CommandId::Locate:
        return velno_locate(d, a(0), a(1));
    case CommandId::GLocate:
        return velno_glocate(d, a(0), a(1));
    case CommandId::CursorShow:
        return velno_cursor_show(d, a(0));
    case CommandId::CursorMode:
        return velno_cursor_mode(d, a(0));
    // Reads neither `v` nor `data`, so an empty row is enough.
    case CommandId::BackSpace:
        return velno_back_space(d);
    case CommandId::GetId:
        return velno_id_query(d);
    case CommandId::LayerMode:
        return velno_layer_mode(d, a(0), a(1), a(2));
    case CommandId::GraphicLayer:
        return velno_graphic_layer(d, a(0));
    case CommandId::Overlay:
        return velno_overlay(d, a(0));
    case CommandId::WriteMode:
        return velno_write_mode(d, a(0));
    case CommandId::ReadBufferFree:
        return velno_buffer_free_query(d);
    case CommandId::BaudRate:
        return velno_baud_rate(d, a(0));
    case CommandId::Color:
        return velno_color(d, a(0));
    case CommandId::LineBold:
        return velno_line_bold(d, a(0), a(1));
    case CommandId::LineStyle:
        return velno_line_style(d, a(0));
    case CommandId::Line:
        return velno_line(d, a(0), a(1), a(2), a(3));
    case CommandId::LineTo:
        return velno_line_to(d, a(0), a(1));
    case CommandId::Circle:
        return velno_circle(d, a(0), a(1), a(2));
    case CommandId::CircleFill:
        return velno_circle_fill(d, a(0), a(1), a(2));
    case CommandId::Ellipse:
        return velno_ellipse(d, a(0), a(1), a(2), a(3));
    case CommandId::EllipseFill:
        return velno_ellipse_fill(d, a(0), a(1), a(2), a(3));
    case CommandId::Arc:
        return velno_arc(d, a(0), a(1), a(2), a(3), a(4));
    case CommandId::Box:
        return velno_box(d, a(0), a(1), a(2), a(3));
    case CommandId::BoxFill:
        return velno_box_fill(d, a(0), a(1), a(2), a(3), a(4));
    case CommandId::BoxClear:
        return velno_box_clear(d, a(0), a(1), a(2), a(3));
    case CommandId::PSet:
        return velno_pset(d, a(0), a(1));
    case CommandId::Paint:
        return velno_paint(d, a(0), a(1));
    case CommandId::LogicalPush:
        return velno_logical_push(d, a(0), a(1), a(2), a(3), a(4));
    case CommandId::LogicalPop:
        return velno_logical_pop(d, a(0), a(1), a(2), a(3));
    case CommandId::LogicalPaste:
        return velno_logical_paste(d, a(0), a(1), a(2), a(3));
    // Push needs five integers, but pop and paste of this family need three, one fewer than their
    // Logical counterparts.
    case CommandId::HighSpeedPush:
        return velno_highspeed_push(d, a(0), a(1), a(2), a(3), a(4));
    case CommandId::HighSpeedPop:
        return velno_highspeed_pop(d, a(0), a(1), a(2));
    case CommandId::HighSpeedPaste:
        return velno_highspeed_paste(d, a(0), a(1), a(2));
    // The one case that draws on both sources: three integers from the row, then the bytes and
    // their length.
    case CommandId::BmpDirectPrint:
        return velno_bmp_direct_print(d, a(0), a(1), a(2), data.data(), data.size());
    case CommandId::BmpPrint:
        return velno_bmp_print(d, a(0), a(1), a(2), a(3));
    case CommandId::DownloadRequest:
        return velno_download_request(d);
    case CommandId::DownloadData:
        return velno_download(d, data.data(), data.size());
    }
    // Reached only when `id` holds a value outside the named enumerators, such as a cast integer.
    // No C function has run by then, and the empty optional compares unequal to every status.
    return std::nullopt;
}

} // namespace velno::testing

/*
 * Describes each kind of object by one table row (its command, script word, field names and count)
 * and does the geometry on top of it: bounds, moves, resizing and making a new object from two
 * points. The meaning of values[i] depends on the kind, so the functions here must agree with the
 * table and with each other on the field order. Limits are taken from the arguments of the kind's
 * command. moveObject refuses a move that breaks them, setObjectBounds clamps to them, and
 * drawnObject leaves its values unchecked.
 */
#include "designer/screen_object.h"

#include "protocol/command_encoder.h"
#include "protocol/text_codec.h"
#include "sim/glyph_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velno::designer {
namespace {

using Names = std::array<std::string_view, 5>;

// clang-format off
constexpr std::array<KindInfo, 11> kKinds = {{
    {ObjectKind::Line,        CommandId::Line,           "LINE",    true,  Names{"X1", "Y1", "X2", "Y2"}, 4},
    {ObjectKind::Box,         CommandId::Box,            "BOX",     true,  Names{"X1", "Y1", "X2", "Y2"}, 4},
    {ObjectKind::BoxFill,     CommandId::BoxFill,        "BOX FILL", true, Names{"X1", "Y1", "X2", "Y2", "Logic"}, 5},
    {ObjectKind::Circle,      CommandId::Circle,         "CIRCLE",  true,  Names{"X", "Y", "R"}, 3},
    {ObjectKind::CircleFill,  CommandId::CircleFill,     "CIRCLE FILL", true, Names{"X", "Y", "R"}, 3},
    {ObjectKind::Ellipse,     CommandId::Ellipse,        "ELLIPSE", true,  Names{"X", "Y", "R1", "R2"}, 4},
    {ObjectKind::EllipseFill, CommandId::EllipseFill,    "ELLIPSE FILL", true, Names{"X", "Y", "R1", "R2"}, 4},
    {ObjectKind::Arc,         CommandId::Arc,            "ARC",     true,  Names{"X", "Y", "R", "Start", "End"}, 5},
    {ObjectKind::Text,        CommandId::Locate,         "LOCATE",    false, Names{"Column", "Row"}, 2},
    {ObjectKind::FlashImage,  CommandId::BmpPrint,       "BMP Print",   false, Names{"X", "Y", "Number"}, 3},
    {ObjectKind::DirectBmp,   CommandId::BmpDirectPrint, "print-bmp", false, Names{"X", "Y"}, 2},
}};
// clang-format on

constexpr int kUnknownImageSide = 16;

bool isFigure(ObjectKind kind) {
    return kindInfo(kind).onGraphicLayer;
}

} // namespace

const KindInfo& kindInfo(ObjectKind kind) {
    // The enum value is the row index, so the rows of kKinds must stand in the order of
    // ObjectKind.
    return kKinds[static_cast<size_t>(kind)];
}

// Leaves out two kinds that one sent command cannot make: text needs a LOCATE with its PRINT, and
// a direct print arrives as its own script step. readObjectAt handles both itself.
std::optional<ObjectKind> kindOfCommand(CommandId id) {
    for (const KindInfo& info : kKinds)
        if (info.command == id && info.kind != ObjectKind::Text &&
            info.kind != ObjectKind::DirectBmp)
            return info.kind;
    return std::nullopt;
}

FieldRange fieldRange(ObjectKind kind, int field) {
    // Works because the fields of a kind stand in the same order as its command's arguments.
    // `field` must be below the kind's fieldCount.
    const ValueRange range =
        validRange(command(kindInfo(kind).command).arguments()[size_t(field)].kind);
    return {range.min, range.max};
}

FieldRange layerRange(ObjectKind kind) {
    if (kind == ObjectKind::Text)
        return {1, 1};
    if (isFigure(kind))
        return {1, 3};
    // Images alone may also use layer 0, which drawnObject gives them.
    return {0, 3};
}

// Returns field indexes, empty when all fit. The layer is not checked here.
std::vector<int> fieldsOutOfRange(const ScreenObject& object) {
    std::vector<int> bad;
    for (int i = 0; i < kindInfo(object.kind).fieldCount; ++i) {
        const FieldRange range = fieldRange(object.kind, i);
        if (object.value(i) < range.min || object.value(i) > range.max)
            bad.push_back(i);
    }
    return bad;
}

std::string objectSummary(const ScreenObject& object) {
    const KindInfo& info = kindInfo(object.kind);
    std::string text(info.word);
    if (object.kind == ObjectKind::Text)
        text = "TEXT";
    for (int i = 0; i < info.fieldCount; ++i)
        text += ' ' + std::to_string(object.value(i));
    if (object.kind == ObjectKind::Text) {
        std::string shown = decodeCp949(object.text);
        // Line ends at the end of the text are dropped from the summary: "Hi\r\n" at column 3, row
        // 2 gives TEXT 3 2 "Hi". Those inside the text stay.
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
            shown.pop_back();
        text += " \"" + shown + '"';
    }
    if (object.kind == ObjectKind::DirectBmp)
        text += ' ' + object.path;
    return text;
}

std::array<int, 2> textCell(const std::optional<TextFont>& font) {
    const sim::CellSize cell =
        sim::cellSize(font ? sim::fontSizeFromCode(font->size) : sim::FontSize::Medium8x16);
    return {cell.width, cell.height};
}

// Both corners belong to the rectangle, hence the - 1 wherever a width or height is added. Without
// `imageSize` an image counts as a square of kUnknownImageSide.
PixelRect objectBounds(const ScreenObject& o, std::optional<std::array<int, 2>> imageSize) {
    const auto v = [&](int i) { return o.value(i); };
    switch (o.kind) {
    case ObjectKind::Line:
    case ObjectKind::Box:
    case ObjectKind::BoxFill:
        return {std::min(v(0), v(2)), std::min(v(1), v(3)), std::max(v(0), v(2)),
                std::max(v(1), v(3))};
    case ObjectKind::Circle:
    case ObjectKind::CircleFill:
    case ObjectKind::Arc:
        // An arc gets the box of its whole circle, whatever its angles.
        return {v(0) - v(2), v(1) - v(2), v(0) + v(2), v(1) + v(2)};
    case ObjectKind::Ellipse:
    case ObjectKind::EllipseFill:
        return {v(0) - v(2), v(1) - v(3), v(0) + v(2), v(1) + v(3)};
    case ObjectKind::Text: {
        const auto [w, h] = textCell(o.font);
        // The widest line of the text, in characters (a character of two bytes is two cells).
        int longest = 0, current = 0, lines = 1;
        for (std::uint8_t byte : o.text) {
            if (byte == '\n') {
                ++lines;
                current = 0;
            } else if (byte != '\r') {
                longest = std::max(longest, ++current);
            }
        }
        // A final newline starts no visible row. With cells of 8 by 16 pixels, "ABC\nDE\n" at
        // column 2, row 1 is 3 characters wide and 2 lines high: (16, 16) to (39, 47).
        if (!o.text.empty() && o.text.back() == '\n')
            --lines;
        const int x = v(0) * w, y = v(1) * h;
        // Empty text still covers one cell, so its bounds never turn inside out.
        return {x, y, x + std::max(1, longest) * w - 1, y + std::max(1, lines) * h - 1};
    }
    case ObjectKind::FlashImage:
    case ObjectKind::DirectBmp: {
        const auto [w, h] =
            imageSize.value_or(std::array<int, 2>{kUnknownImageSide, kUnknownImageSide});
        return {v(0), v(1), v(0) + std::max(1, w) - 1, v(1) + std::max(1, h) - 1};
    }
    }
    return {};
}

bool moveObject(ScreenObject& o, int dx, int dy) {
    if (o.kind == ObjectKind::Text) {
        const auto [w, h] = textCell(o.font);
        // Text moves by whole cells, to the nearest one with halves away from zero: at a width of
        // 8, a dx of 3 gives 0 and a dx of 12 gives 2. A move that rounds to nothing still returns
        // true.
        dx = static_cast<int>(std::lround(double(dx) / w));
        dy = static_cast<int>(std::lround(double(dy) / h));
    }
    // Which values are x and which are y: every kind starts with a point; lines and boxes have
    // a second one.
    std::vector<std::pair<int, int>> moved = {{0, dx}, {1, dy}};
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Box || o.kind == ObjectKind::BoxFill) {
        moved.push_back({2, dx});
        moved.push_back({3, dy});
    }
    // All targets are checked before any value changes, so a refused move leaves the object
    // untouched and a line is never moved by one end only.
    for (const auto& [field, by] : moved) {
        const FieldRange range = fieldRange(o.kind, field);
        const int to = o.value(field) + by;
        if (to < range.min || to > range.max)
            return false;
    }
    for (const auto& [field, by] : moved)
        o.values[size_t(field)] += by;
    return true;
}

bool setObjectBounds(ScreenObject& o, const PixelRect& b) {
    // Kept to tell at the end whether anything changed, after clamping has had its say.
    const ScreenObject before = o;
    auto& v = o.values;
    switch (o.kind) {
    case ObjectKind::Line: {
        // A line keeps its direction: which end is at the left and which at the top.
        const bool leftFirst = v[0] <= v[2], topFirst = v[1] <= v[3];
        v[0] = leftFirst ? b.x1 : b.x2;
        v[2] = leftFirst ? b.x2 : b.x1;
        v[1] = topFirst ? b.y1 : b.y2;
        v[3] = topFirst ? b.y2 : b.y1;
        break;
    }
    case ObjectKind::Box:
    case ObjectKind::BoxFill:
        v[0] = b.x1, v[1] = b.y1, v[2] = b.x2, v[3] = b.y2;
        break;
    case ObjectKind::Circle:
    case ObjectKind::CircleFill:
    case ObjectKind::Arc: {
        // The longer side sets the radius and the top left corner stays put: (10, 10)-(30, 20)
        // gives radius 10 around (20, 20), which reaches down to y 30.
        const int r = std::max(b.x2 - b.x1, b.y2 - b.y1) / 2;
        v[0] = b.x1 + r, v[1] = b.y1 + r, v[2] = r;
        break;
    }
    case ObjectKind::Ellipse:
    case ObjectKind::EllipseFill:
        // The radii come first because the centre is worked out from them. Halving rounds down, so
        // a box from x 0 to 21 gets radius 10 and ends at 20.
        v[2] = (b.x2 - b.x1) / 2, v[3] = (b.y2 - b.y1) / 2;
        v[0] = b.x1 + v[2], v[1] = b.y1 + v[3];
        break;
    case ObjectKind::Text:
    case ObjectKind::FlashImage:
    case ObjectKind::DirectBmp: {
        // Text and images keep their size; only the top left corner follows `b`. That corner does
        // not depend on the image size, so none is needed here.
        const PixelRect now = objectBounds(o);
        moveObject(o, b.x1 - now.x1, b.y1 - now.y1);
        break;
    }
    }
    // Each field is clamped by itself, so near a limit the result may differ from the rectangle
    // asked for.
    for (int i = 0; i < kindInfo(o.kind).fieldCount; ++i)
        v[size_t(i)] =
            std::clamp(v[size_t(i)], fieldRange(o.kind, i).min, fieldRange(o.kind, i).max);
    return !(o == before);
}

ScreenObject drawnObject(ObjectKind kind, int fromX, int fromY, int toX, int toY) {
    ScreenObject o;
    o.kind = kind;
    // Layer 2 is also where DrawState starts, so a new figure written alone needs no Graphic Layer
    // command.
    o.layer = kind == ObjectKind::Text ? 1 : 2;
    auto& v = o.values;
    const int dx = std::abs(toX - fromX), dy = std::abs(toY - fromY);
    switch (kind) {
    case ObjectKind::Line:
        v = {fromX, fromY, toX, toY, 0};
        break;
    case ObjectKind::Box:
    case ObjectKind::BoxFill:
        v = {std::min(fromX, toX), std::min(fromY, toY), std::max(fromX, toX), std::max(fromY, toY),
             0};
        break;
    case ObjectKind::Circle:
    case ObjectKind::CircleFill:
        // The first point is the centre and the distance to the second the radius: (10, 10) to
        // (13, 14) gives 5.
        v = {fromX, fromY, static_cast<int>(std::lround(std::hypot(dx, dy))), 0, 0};
        break;
    case ObjectKind::Arc:
        // A new arc runs from 0 to 180 in its Start and End fields.
        v = {fromX, fromY, static_cast<int>(std::lround(std::hypot(dx, dy))), 0, 180};
        break;
    case ObjectKind::Ellipse:
    case ObjectKind::EllipseFill:
        v = {fromX, fromY, dx, dy, 0};
        break;
    case ObjectKind::Text: {
        o.font = TextFont{};
        const auto [w, h] = textCell(o.font);
        // Pixels become the cell that contains the point: x 20 at a cell width of 8 is column 2.
        v = {toX / w, toY / h, 0, 0, 0};
        o.text = {'T', 'E', 'X', 'T'};
        break;
    }
    case ObjectKind::FlashImage:
    case ObjectKind::DirectBmp:
        o.layer = 0;
        v = {toX, toY, 0, 0, 0};
        break;
    }
    return o;
}

} // namespace velno::designer

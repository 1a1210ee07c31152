#pragma once

#include "protocol/bytes.h"
#include "protocol/command_index.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velno::designer {

// What a designed screen is made of: the module's drawing commands, one object each.
enum class ObjectKind {
    Line,
    Box,
    BoxFill,
    Circle,
    CircleFill,
    Ellipse,
    EllipseFill,
    Arc,
    Text,       // LOCATE column row, then PRINT the text, on the text layer
    FlashImage, // BMP Print of an image stored in the flash, by its number
    DirectBmp,  // BMP Direct Print of a file
};

inline constexpr std::array<ObjectKind, 11> kObjectKinds = {
    ObjectKind::Line,       ObjectKind::Box,        ObjectKind::BoxFill,     ObjectKind::Circle,
    ObjectKind::CircleFill, ObjectKind::Ellipse,    ObjectKind::EllipseFill, ObjectKind::Arc,
    ObjectKind::Text,       ObjectKind::FlashImage, ObjectKind::DirectBmp};

// The valid values of one of an object's fields: those of its command's argument.
struct FieldRange {
    int min;
    int max;
};

// How a kind of object goes on the line.
struct KindInfo {
    ObjectKind kind;
    CommandId command;     // the command that draws it (Locate for text: PRINT follows)
    std::string_view word; // the script's name of the command, and the object list's
    bool onGraphicLayer;   // drawn on the layer "Graphic Layer" chose
    // The fields' names, the leading arguments of `command` in order.
    std::array<std::string_view, 5> fields;
    int fieldCount;
    std::span<const std::string_view> fieldNames() const {
        return {fields.data(), size_t(fieldCount)};
    }
};
const KindInfo& kindInfo(ObjectKind kind);
FieldRange fieldRange(ObjectKind kind, int field);
// The layers an object of the kind may name: 1..3 for figures, 0..3 for images (0 the graphic
// layer), 1 alone for text.
FieldRange layerRange(ObjectKind kind);

// The kind drawn by this command, for the commands that make an object alone (not Locate).
std::optional<ObjectKind> kindOfCommand(CommandId id);

// A rectangle of screen pixels, both corners inside.
struct PixelRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool operator==(const PixelRect&) const = default;
};

// Text font as "Font" sets it: size and face code, 0 fixed or 1 variable width.
struct TextFont {
    int size = 4;
    int width = 1;
    bool operator==(const TextFont&) const = default;
};

struct ScreenObject {
    ObjectKind kind = ObjectKind::Box;
    // The kind's fields in the order of its command's arguments (kindInfo(kind).fields).
    std::array<int, 5> values{};
    // Figures: the graphic layer they are drawn on. Images: their command's layer (0 the graphic
    // layer). Text: 1, the text layer.
    int layer = 2;
    // A "Graphic Layer" command of its own stands before the figure, even where the layer is
    // already the one chosen.
    bool layerCommand = false;
    // Text: the font it is printed in where known, and whether a "Font" command of its own
    // stands before it.
    std::optional<TextFont> font;
    bool fontCommand = false;
    Bytes text;       // Text: the bytes PRINT sends
    std::string path; // DirectBmp: the file, as the script names it
    std::string name; // the comment on its command's line

    int value(int field) const { return values[size_t(field)]; }
    bool operator==(const ScreenObject&) const = default;
};

// "BOX 10 10 100 50": the object's command as the object list names it (before its layer).
std::string objectSummary(const ScreenObject& object);

// The fields that lie outside their ranges, by index; empty when every value is valid.
std::vector<int> fieldsOutOfRange(const ScreenObject& object);

// Where the object's pixels lie. `imageSize` is the width and height of an image's picture
// (unknown pictures count as 16 x 16); text is measured in the cells of its font.
PixelRect objectBounds(const ScreenObject& object,
                       std::optional<std::array<int, 2>> imageSize = {});

// Moves the object by whole pixels (text by whole cells of its font, rounded), keeping every
// coordinate within its command's range. Returns false, and leaves the object, when it cannot
// move that far.
bool moveObject(ScreenObject& object, int dx, int dy);

// Gives a figure these bounds: the corners of a line or box, the centre and radii of a circle,
// ellipse or arc. Text and images keep their size and only move there. False when nothing changed.
bool setObjectBounds(ScreenObject& object, const PixelRect& bounds);

// A new object drawn with the mouse from `from` to `to`: corner to corner for lines and boxes,
// centre to radius for circles, ellipses and arcs, the point alone for text and images.
ScreenObject drawnObject(ObjectKind kind, int fromX, int fromY, int toX, int toY);

// The pixel size of a character cell of the font (the module's default where unknown).
std::array<int, 2> textCell(const std::optional<TextFont>& font);

} // namespace velno::designer

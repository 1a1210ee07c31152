/*
 * Builds the packets of one demonstration press, a cycle at a time. nextCycle() checks the count
 * for the kind, has textCycle() or figureCycle() draw the values and encode them, then numbers the
 * cycle and advances done_. Progress belongs to the run, but the random position belongs to the
 * shared source, so the number and order of draws here decide what later runs show.
 */
#include "demos/demo_run.h"

#include "protocol/command_encoder.h"
#include "protocol/text_codec.h"

#include <string>
#include <string_view>

namespace velno {

namespace {

// Every draw is scaled by one of these before its modulus is taken.
constexpr int kFontScale = 10;
constexpr int kPositionScale = 1000;

// Text demonstrations.
constexpr int kFontSizeModulus = 9;  // sizes 0..8
constexpr int kFontWidthModulus = 2; // 0 fixed, 1 variable width
constexpr int kTextXModulus = 280;
constexpr int kTextYModulus = 200;
constexpr std::uint8_t kCoordinateFontSize = 2;
constexpr std::string_view kKoreanPhrase = "아름다운 우리나라";
constexpr std::string_view kMakerName = "Tarvimo Technology";

// Graphic demonstrations.
constexpr int kFigureXModulus = 320;
constexpr int kFigureYModulus = 240;
constexpr int kCircleRadiusModulus = 100;
constexpr int kEllipseRadius1Modulus = 120;
constexpr int kEllipseRadius2Modulus = 50;

bool isTextDemo(DemoKind kind) {
    return kind == DemoKind::TextDemo1 || kind == DemoKind::TextDemo2 ||
           kind == DemoKind::TextDemo3;
}

// The text goes out as CP949: the Korean phrase becomes 17 bytes, two for each of its 8 syllables
// and one for the space.
Bytes printPacket(std::string_view utf8) {
    return stringCommand(CommandId::GPrint, encodeCp949(utf8).bytes);
}

std::uint16_t word(int value) {
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::size_t DemoCycle::byteCount() const {
    std::size_t total = 0;
    for (const Bytes& packet : packets)
        total += packet.size();
    return total;
}

int demoCycleCount(DemoKind kind) {
    switch (kind) {
    case DemoKind::TextDemo1:
    case DemoKind::TextDemo2:
        return 41;
    case DemoKind::TextDemo3:
        return 21;
    case DemoKind::LineGraphic:
    case DemoKind::BoxGraphic:
    case DemoKind::CircleGraphic:
    case DemoKind::EllipseGraphic:
        return 201;
    }
    // Reached only by a value outside the enumerators; zero cycles make finished() true at once,
    // so nothing is drawn.
    return 0;
}

DemoRun::DemoRun(DemoKind kind, RandomSource& source) : kind_(kind), source_(&source) {}

Bytes DemoRun::clearPacket() const {
    return cmd::clearScreen(0);
}

std::optional<DemoCycle> DemoRun::nextCycle() {
    if (finished())
        return std::nullopt;
    DemoCycle cycle = isTextDemo(kind_) ? textCycle() : figureCycle();
    cycle.index = done_++;
    return cycle;
}

DemoCycle DemoRun::textCycle() {
    DemoCycle cycle;
    RandomSource& random = *source_;

    if (kind_ == DemoKind::TextDemo3) {
        const int x = drawValue(random, kPositionScale, kTextXModulus);
        const int y = drawValue(random, kPositionScale, kTextYModulus);
        const std::string text = " " + std::to_string(x) + " " + std::to_string(y);
        cycle.packets = {cmd::font(kCoordinateFontSize, 0), cmd::gLocate(word(x), word(y)),
                         printPacket(text)};
        return cycle;
    }

    // Scaling gives 0..10, and modulo 9 folds 9 to 0 and 10 to 1, so sizes 0 and 1 come up more
    // often than the others.
    const int size = drawValue(random, kFontScale, kFontSizeModulus);
    // Text Demo 1 makes no draw for the width: three draws per cycle against four in Text Demo 2.
    // An extra draw would shift every later value from the source.
    const int width =
        kind_ == DemoKind::TextDemo2 ? drawValue(random, kFontScale, kFontWidthModulus) : 0;
    const Bytes font = cmd::font(static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(width));
    const int x = drawValue(random, kPositionScale, kTextXModulus);
    const int y = drawValue(random, kPositionScale, kTextYModulus);
    const std::string_view text = kind_ == DemoKind::TextDemo1 ? kKoreanPhrase : kMakerName;
    // The font goes out again after the locate packet, unchanged.
    cycle.packets = {font, cmd::gLocate(word(x), word(y)), font, printPacket(text)};
    return cycle;
}

DemoCycle DemoRun::figureCycle() {
    DemoCycle cycle;
    RandomSource& random = *source_;
    // Each value is a separate draw, taken in field order before the packet is built.
    auto draw = [&random](int modulus) { return word(drawValue(random, kPositionScale, modulus)); };

    switch (kind_) {
    case DemoKind::LineGraphic:
    case DemoKind::BoxGraphic: {
        // Separate statements fix the order of the draws. C++ leaves the evaluation order of
        // function arguments unspecified, so draws made inside the call could swap coordinates
        // between compilers.
        const std::uint16_t x1 = draw(kFigureXModulus);
        const std::uint16_t y1 = draw(kFigureYModulus);
        const std::uint16_t x2 = draw(kFigureXModulus);
        const std::uint16_t y2 = draw(kFigureYModulus);
        cycle.packets = {kind_ == DemoKind::LineGraphic ? cmd::line(x1, y1, x2, y2)
                                                        : cmd::box(x1, y1, x2, y2)};
        break;
    }
    case DemoKind::CircleGraphic: {
        const std::uint16_t x = draw(kFigureXModulus);
        const std::uint16_t y = draw(kFigureYModulus);
        const std::uint16_t r = draw(kCircleRadiusModulus);
        cycle.packets = {cmd::circle(x, y, r)};
        break;
    }
    case DemoKind::EllipseGraphic: {
        const std::uint16_t x = draw(kFigureXModulus);
        const std::uint16_t y = draw(kFigureYModulus);
        const std::uint16_t r1 = draw(kEllipseRadius1Modulus);
        const std::uint16_t r2 = draw(kEllipseRadius2Modulus);
        cycle.packets = {cmd::ellipse(x, y, r1, r2)};
        break;
    }
    // nextCycle() sends the text kinds to textCycle(), so they do not get here.
    default:
        break;
    }
    return cycle;
}

} // namespace velno

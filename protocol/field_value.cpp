/*
 * Turns the text typed for one numeric argument into an integer and decides whether a packet
 * argument of the given kind may hold it. parseFieldValue strips blanks, reads sign, digits and
 * fraction, rounds, and keeps the result within -32768..32767. convertField then narrows that to
 * the kind's own limits. Those limits come from validRange, which rangeHint reads too, so the hint
 * shown and the check made agree. The functions share no state.
 */
#include "protocol/field_value.h"

#include "protocol/translatable_text.h"

#include <cctype>
#include <cstdlib>

namespace velno {

ValueRange validRange(ArgKind kind) {
    switch (kind) {
    case ArgKind::Byte:
        return {0, 255};
    case ArgKind::Word:
        return {0, 32767};
    case ArgKind::SignedOffset:
        return {-128, 127};
    case ArgKind::Flag:
        return {0, 1};
    case ArgKind::Contrast:
        return {200, 500};
    }
    // Reached only by a value outside the enumeration, for which 0 is then the one value allowed.
    return {0, 0};
}

int argWidth(ArgKind kind) {
    switch (kind) {
    case ArgKind::Byte:
    case ArgKind::Flag:
        return 1;
    case ArgKind::Word:
    case ArgKind::SignedOffset:
    case ArgKind::Contrast:
        return 2;
    }
    return 0;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
// Compares with ASCII digits directly, so neither the locale nor a negative char affects the
// answer.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

FieldValueResult parseFieldValue(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {std::nullopt, FieldError::Empty};

    // Blanks are stripped only outside the sign, so "- 5" is not a number.
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Only the first point splits the text: in "1.2.3" the fraction is "2.3", and its point fails
    // the digit check. "5." and ".5" pass, a lone "+" or "." does not.
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return {std::nullopt, FieldError::NotANumber};
    for (char c : whole)
        if (!isDigit(c))
            return {std::nullopt, FieldError::NotANumber};
    for (char c : fraction)
        if (!isDigit(c))
            return {std::nullopt, FieldError::NotANumber};

    // The magnitude is kept exact as long as it can matter: anything past 32768 is out of range.
    long magnitude = 0;
    bool tooLarge = false;
    for (char c : whole) {
        magnitude = magnitude * 10 + (c - '0');
        // Holding the magnitude at 100000 keeps the next step at 1000009 or less, so a text of any
        // length cannot overflow; tooLarge remembers the refusal.
        if (magnitude > 100000) {
            tooLarge = true;
            magnitude = 100000;
        }
    }
    // Round half to even on the exact decimal fraction.
    if (!fraction.empty()) {
        const int first = fraction.front() - '0';
        bool restNonZero = false;
        for (char c : fraction.substr(1))
            restNonZero = restNonZero || c != '0';
        // 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3. The sign comes afterwards, so -2.5 gives -2.
        const bool up = first > 5 || (first == 5 && (restNonZero || magnitude % 2 == 1));
        if (up)
            ++magnitude;
    }
    const long value = negative ? -magnitude : magnitude;
    // Checked after rounding: 32767.5 becomes 32768 and is refused, while -32768.5 stays at -32768
    // and passes.
    if (tooLarge || value < -32768 || value > 32767)
        return {std::nullopt, FieldError::OutOfRange};
    // ok() looks at the value alone, so Empty is no error here.
    return {static_cast<int>(value), FieldError::Empty};
}

FieldValueResult convertField(std::string_view text, ArgKind kind) {
    FieldValueResult result = parseFieldValue(text);
    if (!result.ok())
        return result;
    const ValueRange range = validRange(kind);
    // The rounded value counts: for a Byte, 255.4 is 255 and passes, 255.5 is 256 and does not.
    if (*result.value < range.min || *result.value > range.max)
        return {std::nullopt, FieldError::OutOfRange};
    return result;
}

std::string rangeHint(ArgKind kind) {
    const ValueRange range = validRange(kind);
    if (kind == ArgKind::Flag)
        return coreText("Fields", QT_TRANSLATE_NOOP("Fields", "enter 0 or 1"));
    return coreText("Fields",
                    QT_TRANSLATE_NOOP("Fields", "enter a whole number from {min} to {max}"),
                    {{"min", std::to_string(range.min)}, {"max", std::to_string(range.max)}});
}

} // namespace velno

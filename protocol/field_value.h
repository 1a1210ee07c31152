#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velno {

// How a numeric argument is put into a packet.
enum class ArgKind {
    Byte,         // one byte, 0..255
    Word,         // two bytes low first, 0..32767
    SignedOffset, // two bytes, 16-bit two's complement, -128..127 (Offset command only)
    Flag,         // one byte, 0 or 1 (a check box)
    Contrast,     // two bytes: level mod 256, (level div 256) AND 3; 200..500
};

struct ValueRange {
    int min;
    int max;
};

ValueRange validRange(ArgKind kind);
// Bytes the kind occupies in a packet.
int argWidth(ArgKind kind);

enum class FieldError {
    Empty,      // nothing but blanks
    NotANumber, // not a decimal number
    OutOfRange, // a number, but not a signed 16-bit one or not in the kind's range
};

struct FieldValueResult {
    std::optional<int> value;
    FieldError error = FieldError::Empty;
    bool ok() const { return value.has_value(); }
};

// A field's text read as a signed 16-bit whole number: optional sign, decimal digits, an
// optional fraction rounded to the nearest whole number with halves going to the even
// neighbour; surrounding blanks are ignored. Anything else is not a number.
FieldValueResult parseFieldValue(std::string_view text);

// parseFieldValue, then the range check of the kind.
FieldValueResult convertField(std::string_view text, ArgKind kind);

// "enter a whole number from 0 to 255": what the operator is told for a bad field.
std::string rangeHint(ArgKind kind);

} // namespace velno

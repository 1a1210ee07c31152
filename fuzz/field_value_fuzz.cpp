// Field values and the packets built from them. Any text: parseFieldValue agrees with an
// independent reading of the grammar and of the rounding (scaled integer arithmetic),
// convertField with the kind's range, and encodeFields with both, byte for byte.

#include "fuzz/fuzz_check.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/field_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velno::ArgKind;
using velno::FieldError;
using velno::FieldValueResult;

struct Decimal {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

// [blanks] [+|-] digits [. digits] [blanks], with at least one digit on either side of the
// point; blanks are spaces and tabs.
std::optional<Decimal> grammar(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t end = t.size();
    while (i < end && blank(t[i]))
        ++i;
    while (end > i && blank(t[end - 1]))
        --end;
    Decimal d;
    if (i < end && (t[i] == '+' || t[i] == '-'))
        d.negative = t[i++] == '-';
    const std::size_t wholeFrom = i;
    while (i < end && digit(t[i]))
        ++i;
    d.whole = t.substr(wholeFrom, i - wholeFrom);
    if (i < end && t[i] == '.') {
        const std::size_t from = ++i;
        while (i < end && digit(t[i]))
            ++i;
        d.fraction = t.substr(from, i - from);
    }
    if (i != end || (d.whole.empty() && d.fraction.empty()))
        return std::nullopt;
    return d;
}

bool onlyBlanks(std::string_view t) {
    return t.find_first_not_of(" \t") == std::string_view::npos;
}

// The nearest whole number, halves to even, from the number scaled by 10^k as an integer.
// Known only while it fits: leading zeros dropped, at most 6 whole and 12 fraction digits.
std::optional<long long> oracle(const Decimal& d) {
    std::string_view whole = d.whole;
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    if (whole.size() > 6 || d.fraction.size() > 12)
        return std::nullopt;
    long long scaled = 0;
    long long unit = 1;
    for (char c : whole)
        scaled = scaled * 10 + (c - '0');
    for (char c : d.fraction) {
        scaled = scaled * 10 + (c - '0');
        unit *= 10;
    }
    long long q = scaled / unit;
    const long long twiceRest = 2 * (scaled % unit);
    if (twiceRest > unit || (twiceRest == unit && q % 2 == 1))
        ++q;
    return d.negative ? -q : q;
}

void checkParse(std::string_view text) {
    const FieldValueResult r = velno::parseFieldValue(text);
    const std::optional<Decimal> d = grammar(text);
    const std::string shown(text);
    if (!d) {
        FUZZ_CHECK(!r.ok(), "\"%s\" is no number but gave %d", shown.c_str(), *r.value);
        FUZZ_CHECK(r.error == (onlyBlanks(text) ? FieldError::Empty : FieldError::NotANumber),
                   "\"%s\": error %d", shown.c_str(), int(r.error));
        return;
    }
    FUZZ_CHECK(r.ok() || r.error == FieldError::OutOfRange, "\"%s\" is a number, error %d",
               shown.c_str(), int(r.error));
    if (r.ok()) {
        FUZZ_CHECK(*r.value >= -32768 && *r.value <= 32767, "\"%s\" gave %d", shown.c_str(),
                   *r.value);
        const FieldValueResult again = velno::parseFieldValue(std::to_string(*r.value));
        FUZZ_CHECK(again.ok() && *again.value == *r.value, "%d does not read back", *r.value);
    }
    if (const std::optional<long long> want = oracle(*d)) {
        const bool inRange = *want >= -32768 && *want <= 32767;
        FUZZ_CHECK(r.ok() == inRange, "\"%s\": rounds to %lld, ok %d", shown.c_str(), *want,
                   int(r.ok()));
        FUZZ_CHECK(!r.ok() || *r.value == *want, "\"%s\": %d, not %lld", shown.c_str(), *r.value,
                   *want);
    }

    for (ArgKind kind :
         {ArgKind::Byte, ArgKind::Word, ArgKind::SignedOffset, ArgKind::Flag, ArgKind::Contrast}) {
        const FieldValueResult c = velno::convertField(text, kind);
        const velno::ValueRange range = velno::validRange(kind);
        const bool fits = r.ok() && *r.value >= range.min && *r.value <= range.max;
        FUZZ_CHECK(c.ok() == fits, "\"%s\" kind %d", shown.c_str(), int(kind));
        FUZZ_CHECK(!c.ok() || *c.value == *r.value, "\"%s\" kind %d", shown.c_str(), int(kind));
        FUZZ_CHECK(c.ok() || r.ok() || c.error == r.error, "\"%s\" kind %d", shown.c_str(),
                   int(kind));
    }
}

// `fields`: the texts of the command's fields, separated by commas.
void checkEncode(const velno::CommandEntry& entry, std::string_view fields) {
    const auto args = entry.arguments();
    std::vector<std::string_view> texts;
    for (std::size_t from = 0;;) {
        const std::size_t comma = fields.find(',', from);
        texts.push_back(fields.substr(from, comma - from));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (fields.empty())
        texts.clear();
    const std::size_t count = texts.size();

    const velno::EncodeResult r = velno::encodeFields(entry.id, texts);
    if (count != args.size()) {
        FUZZ_CHECK(!r.ok() && r.packet.empty(), "wrong field count accepted");
        return;
    }
    // The first field that does not convert is the one named; nothing is built then.
    std::vector<int> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const FieldValueResult c = velno::convertField(texts[i], args[i].kind);
        if (!c.ok()) {
            FUZZ_CHECK(r.badArgument == int(i) && r.error == c.error && r.packet.empty(),
                       "field %zu: bad %d, error %d", i, r.badArgument, int(r.error));
            return;
        }
        values.push_back(*c.value);
    }
    const bool packet =
        entry.framing == velno::Framing::Packet || entry.framing == velno::Framing::FileAfterHeader;
    if (!packet) {
        FUZZ_CHECK(!r.ok(), "a command without packet framing built a packet");
        return;
    }
    FUZZ_CHECK(r.ok(), "every field converts, yet argument %d failed", r.badArgument);
    FUZZ_CHECK(r.packet.size() == std::size_t(entry.length), "packet of %zu bytes, not %d",
               r.packet.size(), entry.length);
    FUZZ_CHECK(r.packet.size() >= 3 && r.packet[0] == 27 && r.packet[1] == entry.code[0] &&
                   r.packet[2] == entry.code[1],
               "packet head");
    std::size_t at = 3;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::size_t width = std::size_t(velno::argWidth(args[i].kind));
        FUZZ_CHECK(at + width <= r.packet.size(), "argument %zu beyond the packet", i);
        FUZZ_CHECK(velno::readArgument(args[i].kind, r.packet.data() + at) == values[i],
                   "argument %zu: %d does not decode back", i, values[i]);
        at += width;
    }
    FUZZ_CHECK(at == r.packet.size(), "%zu bytes after the arguments", r.packet.size() - at);
}

} // namespace

// The first byte chooses: below 0x80 the rest is one field's text; from 0x80 on it names a
// command of the index and the rest holds its fields' texts, separated by commas.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] < 0x80) {
        checkParse(rest);
    } else {
        const auto index = velno::commandIndex();
        checkEncode(index[(data[0] - 0x80u) % index.size()], rest);
    }
    return 0;
}

#include "sim/cp949_decoder.h"

#include "protocol/text_codec.h"

#include <vector>

namespace velno::sim {

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailFirst = 0x41;
constexpr int kTrailCount = 0xFE - 0x41 + 1;

// Every two-byte character of the code page, found once through the protocol's decoder: all
// pairs are decoded in one call, each followed by a line feed, and a pair counts as defined
// when its piece of the answer is exactly one code point other than U+FFFD.
std::vector<char32_t> buildTable() {
    Bytes probe;
    probe.reserve(static_cast<size_t>(kLeadCount * kTrailCount * 3));
    for (int lead = 0; lead < kLeadCount; ++lead) {
        for (int trail = 0; trail < kTrailCount; ++trail) {
            probe.push_back(static_cast<std::uint8_t>(kLeadFirst + lead));
            probe.push_back(static_cast<std::uint8_t>(kTrailFirst + trail));
            probe.push_back('\n');
        }
    }
    const std::u32string decoded = decodeUtf8(decodeCp949(probe));
    std::vector<char32_t> table(static_cast<size_t>(kLeadCount * kTrailCount), 0);
    size_t at = 0;
    for (size_t pair = 0; pair < table.size() && at <= decoded.size(); ++pair) {
        const size_t end = decoded.find(U'\n', at);
        if (end == std::u32string::npos)
            break;
        if (end - at == 1 && decoded[at] != Cp949Decoder::kReplacement)
            table[pair] = decoded[at];
        at = end + 1;
    }
    return table;
}

} // namespace

char32_t Cp949Decoder::lookup(std::uint8_t lead, std::uint8_t trail) {
    static const std::vector<char32_t> table = buildTable();
    if (lead < kLeadFirst || lead > 0xFE || trail < kTrailFirst || trail > 0xFE)
        return 0;
    return table[static_cast<size_t>((lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst))];
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        }
        bool ok = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(Cp949Decoder::kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

} // namespace velno::sim

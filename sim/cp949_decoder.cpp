#include "sim/cp949_decoder.h"

#include "protocol/text_codec.h"
#include "protocol/utf8.h"

#include <vector>

namespace velno::sim {

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailFirst = 0x41;
constexpr int kTrailCount = 0xFE - 0x41 + 1;

// The code points of a UTF-8 text; a byte that starts no valid sequence gives U+FFFD.
std::u32string codePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t c = 0;
        const size_t length = readUtf8(text, c);
        out.push_back(length ? c : Cp949Decoder::kReplacement);
        text.remove_prefix(length ? length : 1);
    }
    return out;
}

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
    const std::u32string decoded = codePoints(decodeCp949(probe));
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

} // namespace velno::sim

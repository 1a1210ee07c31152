#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velno::sim {

// Turns a stream of code page 949 bytes into code points one byte at a time, so that text
// decodes the same however the stream is cut into chunks. A lead byte waits for the next byte;
// a pair the code page does not define gives U+FFFD for the lead byte, and the second byte is
// then read afresh (the same rule as the protocol's whole-text decoder).
class Cp949Decoder {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Calls emit(char32_t) for every code point that `byte` completes (none, one or two).
    template <typename Emit> void push(std::uint8_t byte, Emit&& emit) {
        if (lead_ != 0) {
            const char32_t pair = lookup(lead_, byte);
            lead_ = 0;
            if (pair != 0) {
                emit(pair);
                return;
            }
            emit(kReplacement);
        }
        if (byte < 0x80)
            emit(static_cast<char32_t>(byte));
        else if (byte >= 0x81 && byte <= 0xFE)
            lead_ = byte;
        else
            emit(kReplacement);
    }

    // Ends the text: a lead byte still waiting becomes U+FFFD.
    template <typename Emit> void finish(Emit&& emit) {
        if (lead_ != 0) {
            lead_ = 0;
            emit(kReplacement);
        }
    }

    bool waiting() const { return lead_ != 0; }
    void reset() { lead_ = 0; }

    // The code point of a two-byte character, 0 when the code page does not define the pair.
    static char32_t lookup(std::uint8_t lead, std::uint8_t trail);

private:
    std::uint8_t lead_ = 0;
};

} // namespace velno::sim

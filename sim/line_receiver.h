#pragma once

#include "protocol/bytes.h"
#include "protocol/line_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velno::sim {

// What a UART set to one line's settings makes of bytes another UART sent with its own.
struct ReceivedBytes {
    Bytes bytes;
    // Received bytes that are not the byte sent in their place (extra bytes count too).
    std::size_t garbled = 0;
    // Bytes sent that have no received byte in their place.
    std::size_t lost = 0;
};

// Receives `bytes`, sent back to back by a UART set to `sender` and followed by an idle line,
// with a UART set to `receiver`. The sender's bit stream is start bit (0), its data bits low
// first, its parity bit and its stop bits (1); the receiver waits for a falling edge, samples the
// start bit, then each of its data bits, its parity bit and its first stop bit in the middle of
// its own bit times counted from that edge. A start bit that reads 1 at its middle was a glitch;
// a stop bit that reads 0 is a framing error and a parity bit that disagrees a parity error:
// either drops the byte. The receiver looks for the next edge from the middle of the stop bit.
// With equal rate, data bits and parity the bytes arrive as sent.
ReceivedBytes receiveAtRate(std::span<const std::uint8_t> bytes, const LineSettings& sender,
                            const LineSettings& receiver);

// The framing part of line settings as "8N1", "7E1", "8N2" or "8N1.5": data bits 5..8, parity
// N, E, O, M or S (either case), stop bits 1, 1.5 or 2. The rate of `base` is kept.
std::optional<LineSettings> parseFraming(std::string_view text, LineSettings base = {});
std::string formatFraming(const LineSettings& settings);

// "19200" for a line of 8 data bits, no parity and one stop bit, else "19200 7E1".
std::string describeLine(const LineSettings& settings);

} // namespace velno::sim

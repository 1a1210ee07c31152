#pragma once

#include <chrono>
#include <cstddef>

namespace velno {

// Pacing of the demonstrations: after each cycle the page waits this long before asking the run
// for the next cycle, measured from the moment the cycle's packets were handed to the serial
// link. It replaces counting loops whose length depended on the processor.
//
// The pause is the cycle's own line time plus a fixed margin:
//  - line time: every byte takes 10 bits on the line (start bit, 8 data bits, stop bit), so
//    bytes × 10 / baud seconds (lineTime of the rate alone), rounded up to whole microseconds.
//    Until it has passed, the
//    bytes may still be leaving the PC, so the next cycle never queues up behind them.
//  - kModuleWorkMargin, 20 ms: time for the module to draw the figure or print the text once the
//    last byte has arrived, so that it keeps up and its receive buffer stays empty between
//    cycles. It is also the shortest pause at any rate.
// At the start-up rate of 19200 baud a figure (11 bytes) is paced every 25.73 ms, a circle
// (9 bytes) every 24.69 ms, a Text Demo 1 cycle (38 bytes) every 39.79 ms: a press of a graphic
// demonstration takes about 5.2 s, one of Text Demo 1 or 2 about 1.6 s.
inline constexpr std::chrono::microseconds kModuleWorkMargin{20000};
// Used in place of a rate that is not positive (unknown): the slowest rate the panel offers,
// which gives the longest line time.
inline constexpr int kSlowestBaud = 2400;

std::chrono::microseconds pauseAfterCycle(std::size_t bytesInCycle, int baud);

} // namespace velno

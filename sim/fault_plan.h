#pragma once

#include "protocol/bytes.h"
#include "sim/module_model.h"
#include "sim/sim_options.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>

namespace velno::sim {

// An answer as the timing and fault options leave it.
struct PlannedAnswer {
    Bytes bytes;              // garbage included
    std::int64_t delayMs = 0; // from the moment the module produced it, before its line time
    bool vanish = false;      // the line goes away instead of this answer
    bool duplicate = false;   // a ready byte that comes twice, the copy on its own
};

// What the virtual module's faults and timings do, as plain decisions: which answers are
// changed, late, doubled or never sent, and which incoming bytes of the line are lost or never
// read. No descriptors and no clock: the host asks, and carries the decisions out.
class FaultPlan {
public:
    explicit FaultPlan(const SimOptions& options) : options_(options) {}

    // The answer as it leaves; nothing when it is never sent. `noise` makes the garbage bytes.
    std::optional<PlannedAnswer> answer(const ModuleReply& reply, std::mt19937& noise) const;

    // Of `count` bytes read from line byte `first` on (counted from 0 since the line was
    // opened), the index of the one that is lost before the module sees it.
    std::optional<std::size_t> droppedByte(std::uint64_t first, std::size_t count) const;
    // Whether the module has stopped reading after `received` bytes.
    bool readingStopped(std::uint64_t received) const;
    // Whether the line is gone once `received` bytes came in.
    bool vanishes(std::uint64_t received) const;
    // How many more bytes may be read after `received` before a fault at a byte strikes.
    std::uint64_t readLimit(std::uint64_t received) const;

private:
    SimOptions options_;
};

} // namespace velno::sim

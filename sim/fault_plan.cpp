/*
 * Turns the configured faults into decisions and keeps no state between calls. Replies are copied,
 * then altered, delayed or withheld; incoming bytes are judged by their running count. A caller
 * that reads no more than readLimit allows lands exactly on the count where readingStopped or
 * vanishes turns true.
 */
#include "sim/fault_plan.h"

#include <algorithm>
#include <limits>

namespace velno::sim {

std::optional<PlannedAnswer> FaultPlan::answer(const ModuleReply& reply,
                                               std::mt19937& noise) const {
    PlannedAnswer out{reply.bytes, options_.replyLatencyMs, false, false};
    switch (reply.kind) {
    case ReplyKind::DownloadAcknowledge:
        if (options_.noDownloadAnswer)
            return std::nullopt;
        if (options_.wrongAck)
            out.bytes = {*options_.wrongAck};
        break;
    case ReplyKind::PageReady:
        out.delayMs += reply.page == 0 ? options_.eraseTimeMs : options_.pageTimeMs;
        if (reply.page == options_.silentBeforePage)
            return std::nullopt;
        if (reply.page == options_.lateReadyPage)
            out.delayMs += options_.lateReadyMs;
        out.vanish = reply.page == options_.vanishAtPage;
        out.duplicate = !out.vanish && reply.page == options_.duplicateReadyPage;
        break;
    default:
        break;
    }
    // Garbage goes behind the real bytes; a withheld answer has returned before this and draws
    // nothing from noise.
    for (int i = 0; i < options_.garbageBytes; ++i)
        out.bytes.push_back(static_cast<std::uint8_t>(noise()));
    return out;
}

std::optional<std::size_t> FaultPlan::droppedByte(std::uint64_t first, std::size_t count) const {
    if (options_.dropByte < 0)
        return std::nullopt;
    const auto at = static_cast<std::uint64_t>(options_.dropByte);
    if (at < first || at >= first + count)
        return std::nullopt;
    // With dropByte 10, first 8 and count 4 the index is 2; the next chunk starts at 12 and loses
    // nothing.
    return static_cast<std::size_t>(at - first);
}

bool FaultPlan::readingStopped(std::uint64_t received) const {
    return options_.stopReadingAfter >= 0 &&
           received >= static_cast<std::uint64_t>(options_.stopReadingAfter);
}

bool FaultPlan::vanishes(std::uint64_t received) const {
    return options_.vanishAfter >= 0 &&
           received >= static_cast<std::uint64_t>(options_.vanishAfter);
}

std::uint64_t FaultPlan::readLimit(std::uint64_t received) const {
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    for (const int at : {options_.stopReadingAfter, options_.vanishAfter}) {
        // A position already reached sets no limit: with faults at 100 and 60, 40 received leaves
        // 20, and 60 received leaves 40.
        if (at >= 0 && static_cast<std::uint64_t>(at) > received)
            limit = std::min(limit, static_cast<std::uint64_t>(at) - received);
    }
    return limit;
}

} // namespace velno::sim

#pragma once

#include <cstdint>

namespace velno::sim {

// The virtual module's own bound on a download that goes quiet, on a clock the caller passes
// in (milliseconds of a steady clock). The bound is measured from the last byte the module
// received or sent; while the module itself holds an answer back (a late ready byte), the quiet
// is its own doing and the bound does not run.
class DownloadWatch {
public:
    explicit DownloadWatch(std::int64_t timeoutMs) : timeoutMs_(timeoutMs) {}

    void setTimeout(std::int64_t timeoutMs) { timeoutMs_ = timeoutMs; }
    // A byte received or sent at `nowMs`.
    void activity(std::int64_t nowMs) { lastMs_ = nowMs; }
    // Whether the module holds an answer it has not sent yet.
    void holding(bool held) { holding_ = held; }

    // Milliseconds left of the bound at `nowMs`; 0 once it has run out. While an answer is held
    // back the whole bound is left.
    std::int64_t remainingMs(std::int64_t nowMs) const {
        if (holding_)
            return timeoutMs_;
        const std::int64_t left = lastMs_ + timeoutMs_ - nowMs;
        return left > 0 ? left : 0;
    }
    bool expired(std::int64_t nowMs) const { return remainingMs(nowMs) == 0; }

private:
    std::int64_t timeoutMs_;
    std::int64_t lastMs_ = 0;
    bool holding_ = false;
};

} // namespace velno::sim

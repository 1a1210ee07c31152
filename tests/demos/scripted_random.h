#pragma once

#include "demos/random_source.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace velno::testing {

// Hands out chosen draws in order and counts how many were taken.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> draws) : draws_(std::move(draws)) {}

    double next() override {
        if (used_ >= draws_.size()) {
            ADD_FAILURE() << "more draws taken than scripted (" << draws_.size() << ")";
            return 0.0;
        }
        return draws_[used_++];
    }
    std::size_t used() const { return used_; }

private:
    std::vector<double> draws_;
    std::size_t used_ = 0;
};

// A draw that scales to v with scale 1000 (v in 0..1000), clear of any rounding boundary.
inline double per1000(int v) {
    return v == 1000 ? 0.9997 : (v + 0.1) / 1000.0;
}
// A draw that scales to v with scale 10 (v in 0..10).
inline double per10(int v) {
    return v == 10 ? 0.97 : (v + 0.1) / 10.0;
}

} // namespace velno::testing

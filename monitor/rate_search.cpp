#include "monitor/rate_search.h"

#include "protocol/module_interface.h"
#include "protocol/traffic_decoder.h"

#include <utility>

namespace velno {

namespace {

std::vector<int> moduleRates() {
    std::vector<int> rates = {module::kBaudRates[3]}; // 19200, as the module starts
    for (int rate : module::kBaudRates)
        if (rate != rates.front())
            rates.push_back(rate);
    return rates;
}

} // namespace

RateSearch::RateSearch() : RateSearch(moduleRates()) {}

RateSearch::RateSearch(std::vector<int> rates) : rates_(std::move(rates)) {}

RateSearch::Verdict RateSearch::add(std::span<const std::uint8_t> bytes) {
    if (verdict_ != Verdict::Undecided)
        return verdict_;
    read_.insert(read_.end(), bytes.begin(), bytes.end());
    // Decoded afresh from the first byte read at this rate: the reader may have begun in the
    // middle of a command, so bytes before the first ESC count for nothing either way.
    size_t start = 0;
    while (start < read_.size() && read_[start] != 0x1B)
        ++start;
    TrafficDecoder decoder;
    int commands = 0;
    for (const DecodedFrame& frame : decoder.decodeSent(std::span(read_).subspan(start))) {
        // Plain text is no evidence: any byte but ESC reads as text.
        if (!frame.command) {
            verdict_ = Verdict::TryNext;
            return verdict_;
        }
        if (frame.command != CommandId::Print)
            ++commands;
    }
    if (commands >= kCommandsNeeded)
        verdict_ = Verdict::Found;
    else if (read_.size() >= kWindowBytes)
        verdict_ = Verdict::TryNext;
    return verdict_;
}

void RateSearch::next() {
    discarded_ += read_.size();
    read_.clear();
    verdict_ = Verdict::Undecided;
    index_ = (index_ + 1) % rates_.size();
}

Bytes RateSearch::takeBytes() {
    Bytes out;
    out.swap(read_);
    return out;
}

} // namespace velno

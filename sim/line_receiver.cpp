#include "sim/line_receiver.h"

#include <algorithm>

namespace velno::sim {

namespace {

int parityBits(Parity parity) {
    return parity == Parity::None ? 0 : 1;
}

int stopHalves(StopBits stop) {
    switch (stop) {
    case StopBits::One:
        return 2;
    case StopBits::OneAndHalf:
        return 3;
    case StopBits::Two:
        return 4;
    }
    return 2;
}

int dataMask(int dataBits) {
    return (1 << dataBits) - 1;
}

// The parity bit of `data` as `parity` wants it.
int parityOf(int data, Parity parity) {
    int ones = 0;
    for (int d = data; d != 0; d >>= 1)
        ones += d & 1;
    switch (parity) {
    case Parity::Even:
        return ones & 1;
    case Parity::Odd:
        return (ones & 1) ^ 1;
    case Parity::Mark:
        return 1;
    case Parity::Space:
    case Parity::None:
        return 0;
    }
    return 0;
}

// The sender's bit stream in half bits: level(h) of half bit h, 1 before and after the bytes.
class SentStream {
public:
    SentStream(std::span<const std::uint8_t> bytes, const LineSettings& s)
        : bytes_(bytes), settings_(s), bits_(1 + s.dataBits + parityBits(s.parity)),
          frameHalves_(2 * bits_ + stopHalves(s.stopBits)) {}

    std::int64_t halves() const { return std::int64_t(bytes_.size()) * frameHalves_; }

    int level(std::int64_t h) const {
        if (h < 0 || h >= halves())
            return 1;
        const std::uint8_t byte = bytes_[std::size_t(h / frameHalves_)];
        const int bit = int(h % frameHalves_) / 2;
        if (bit == 0)
            return 0; // start bit
        if (bit <= settings_.dataBits)
            return (byte >> (bit - 1)) & 1;
        if (bit < bits_)
            return parityOf(byte & dataMask(settings_.dataBits), settings_.parity);
        return 1; // stop bits
    }

private:
    std::span<const std::uint8_t> bytes_;
    LineSettings settings_;
    int bits_;        // start, data and parity bits
    int frameHalves_; // a whole byte, stop bits included, in half bits
};

} // namespace

ReceivedBytes receiveAtRate(std::span<const std::uint8_t> bytes, const LineSettings& sender,
                            const LineSettings& receiver) {
    ReceivedBytes out;
    const int common = dataMask(std::min(sender.dataBits, receiver.dataBits));
    if (sender.baud == receiver.baud && sender.dataBits == receiver.dataBits &&
        sender.parity == receiver.parity) {
        for (std::uint8_t b : bytes)
            out.bytes.push_back(std::uint8_t(b & common));
        return out;
    }
    // Time counts in units in which a sender's half bit lasts the receiver's rate and a
    // receiver's half bit the sender's: both are whole numbers.
    const std::int64_t senderHalf = receiver.baud;
    const std::int64_t receiverHalf = sender.baud;
    const SentStream line(bytes, sender);
    const auto levelAt = [&](std::int64_t t) { return line.level(t / senderHalf); };
    const int dataBits = receiver.dataBits;
    const bool checked = receiver.parity != Parity::None;

    std::int64_t h = 0; // the next half-bit boundary to look at for a falling edge
    while (h < line.halves()) {
        if (!(line.level(h - 1) == 1 && line.level(h) == 0)) {
            ++h;
            continue;
        }
        const std::int64_t edge = h * senderHalf;
        // Bit k of the receiver's frame is sampled in its middle.
        const auto sample = [&](int k) { return edge + (2 * k + 1) * receiverHalf; };
        if (levelAt(sample(0)) != 0) { // a glitch, not a start bit
            h = sample(0) / senderHalf + 1;
            continue;
        }
        int data = 0;
        for (int k = 0; k < dataBits; ++k)
            data |= levelAt(sample(1 + k)) << k;
        bool good = true;
        int k = 1 + dataBits;
        if (checked)
            good = levelAt(sample(k++)) == parityOf(data, receiver.parity);
        const std::int64_t stop = sample(k);
        good = levelAt(stop) == 1 && good;
        if (good)
            out.bytes.push_back(std::uint8_t(data));
        h = stop / senderHalf + 1;
    }
    for (std::size_t i = 0; i < out.bytes.size(); ++i)
        if (i >= bytes.size() || out.bytes[i] != (bytes[i] & common))
            ++out.garbled;
    out.lost = bytes.size() > out.bytes.size() ? bytes.size() - out.bytes.size() : 0;
    return out;
}

// "7E1" is the settings text "7E1"'s fields in another order: the line settings' own reader and
// writer do the work.
std::optional<LineSettings> parseFraming(std::string_view text, LineSettings base) {
    if (text.size() < 3 || text[0] < '0' || text[0] > '9' || text[1] == ',' ||
        text.find(',') != std::string_view::npos)
        return std::nullopt;
    const std::string settings = std::to_string(base.baud) + ',' + std::string(1, text[1]) + ',' +
                                 std::string(1, text[0]) + ',' + std::string(text.substr(2));
    std::optional<LineSettings> read = parseLineSettings(settings);
    if (read)
        read->baud = base.baud;
    return read;
}

std::string formatFraming(const LineSettings& settings) {
    // "19200,E,7,1": the rate, then parity, data bits and stop bits.
    const std::string text = formatLineSettings(settings);
    const size_t parity = text.find(',') + 1;
    return text.substr(parity + 2, 1) + text.substr(parity, 1) + text.substr(parity + 4);
}

std::string describeLine(const LineSettings& settings) {
    const std::string framing = formatFraming(settings);
    return std::to_string(settings.baud) + (framing == "8N1" ? "" : " " + framing);
}

} // namespace velno::sim

#include "monitor/traffic_log.h"

#include <cstdio>
#include <ctime>

namespace velno {

TrafficLog::TrafficLog(size_t capacity, std::chrono::milliseconds groupPause)
    : capacity_(capacity == 0 ? 1 : capacity), groupPause_(groupPause) {}

void TrafficLog::push(TrafficRow row) {
    if (rows_.size() >= capacity_) {
        rows_.pop_front();
        ++dropped_;
    }
    rows_.push_back(std::move(row));
    ++added_;
    ++revision_;
}

void TrafficLog::closeReceived() {
    if (!receiving_)
        return;
    TrafficRow row = std::move(*receiving_);
    receiving_.reset();
    const DecodedFrame frame = decoder_.decodeReceived(row.bytes);
    row.name = frame.name;
    row.detail = frame.detail;
    push(std::move(row));
}

void TrafficLog::addSent(const Bytes& bytes, Clock::time_point now) {
    // An answer always comes before the next command in the log, and it is read in the light of
    // the query that went before it.
    closeReceived();
    // A frame already open began earlier; every other frame begins with these bytes.
    Clock::time_point start = decoder_.midFrame() ? frameStart_ : now;
    for (DecodedFrame& frame : decoder_.decodeSent(bytes)) {
        push({start, TrafficDirection::Sent, std::move(frame.bytes), std::move(frame.name),
              std::move(frame.detail)});
        start = now;
    }
    frameStart_ = start;
    lastSent_ = now;
}

void TrafficLog::addReceived(const Bytes& bytes, Clock::time_point now) {
    if (bytes.empty())
        return;
    if (auto text = decoder_.flushSent())
        push({frameStart_, TrafficDirection::Sent, std::move(text->bytes), std::move(text->name),
              std::move(text->detail)});
    if (receiving_ && now - lastReceived_ > groupPause_)
        closeReceived();
    for (std::uint8_t byte : bytes) {
        if (receiving_ && receiving_->bytes.size() >= kMaxRowBytes)
            closeReceived();
        if (!receiving_)
            receiving_ = TrafficRow{now, TrafficDirection::Received, {}, {}, {}};
        receiving_->bytes.push_back(byte);
    }
    lastReceived_ = now;
}

void TrafficLog::tick(Clock::time_point now) {
    if (receiving_ && now - lastReceived_ > groupPause_)
        closeReceived();
    if (now - lastSent_ > groupPause_) {
        if (auto text = decoder_.flushSent())
            push({frameStart_, TrafficDirection::Sent, std::move(text->bytes),
                  std::move(text->name), std::move(text->detail)});
    }
}

void TrafficLog::clear() {
    rows_.clear();
    dropped_ = 0;
    ++revision_;
}

std::string TrafficLog::timeText(Clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds); // the thread-safe call there, its arguments the other way round
#else
    localtime_r(&seconds, &local);
#endif
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()) % 1000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms.count()));
    return buffer;
}

std::string TrafficLog::rowHex(const TrafficRow& row) {
    return toHex(row.bytes);
}

std::string TrafficLog::rowCArray(const TrafficRow& row) {
    std::string out = "{";
    char buffer[8];
    for (size_t i = 0; i < row.bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? ", 0x%02X" : "0x%02X", row.bytes[i]);
        out += buffer;
    }
    return out + "}";
}

std::string TrafficLog::rowText(const TrafficRow& row) {
    std::string line = timeText(row.time);
    line += row.direction == TrafficDirection::Sent ? "  -> " : "  <- ";
    line += row.name;
    if (!row.detail.empty())
        line += "  " + row.detail;
    line += "  [" + rowHex(row) + "]";
    return line;
}

std::string TrafficLog::allText() const {
    std::string out;
    if (dropped_ > 0)
        out += "(" + std::to_string(dropped_) + " earlier rows dropped)\n";
    for (const TrafficRow& row : rows_)
        out += rowText(row) + '\n';
    return out;
}

} // namespace velno

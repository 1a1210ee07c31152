#pragma once

#include "protocol/bytes.h"
#include "protocol/traffic_decoder.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velno {

enum class TrafficDirection { Sent, Received };

// A flash download told in one line: how far each of its steps went.
struct DownloadSummary {
    bool acknowledged = false;
    int pageCount = -1; // none told yet
    bool erased = false;
    int pagesSent = 0;
    int pagesWritten = 0;
    std::string outcome; // empty while it runs
    // What the sender told of it: the folder or file it was built from (empty when not told),
    // and, once it has ended, whether it completed, the pages it sent and how it stopped.
    std::string source;
    bool ended = false;
    bool completed = false;
    int pagesHandedOut = 0;
    std::string stopped;
    // "request, acknowledged, 12 pages, erased, page 5 of 12 sent, 4 written"
    std::string text() const;
};

struct TrafficRow {
    std::chrono::system_clock::time_point time; // of the row's first byte
    TrafficDirection direction = TrafficDirection::Sent;
    Bytes bytes;
    std::string name;
    std::string detail;
    // Where a sent row's first byte stands in all the bytes sent since the log was made.
    std::uint64_t sentOffset = 0;
    // A flash download's rows: its request (the head) holds the summary of them all, and each
    // row after it names the head, counted as TrafficLog::added() counts rows.
    std::optional<DownloadSummary> download;
    std::optional<std::uint64_t> downloadHead;
    // The frame's part in a flash download, and the page count of a PageCount row (the words
    // above are the operator's language).
    DownloadStep step = DownloadStep::None;
    int pages = 0;
};

// Sent bytes [begin, end), counted as TrafficRow::sentOffset.
struct SentSpan {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Sent rows as one stretch of bytes, with the spans of it that the operator typed as raw bytes
// (counted from the stretch's start).
struct SentTraffic {
    Bytes bytes;
    std::vector<std::pair<size_t, size_t>> raw;
    // The flash downloads whose request is among the rows: where it begins in `bytes`, and
    // their summary.
    std::vector<std::pair<size_t, DownloadSummary>> downloads;
};

// The monitor's record of the line: every write decoded into its commands, every read grouped
// with the bytes that follow it closely (a pause of `groupPause` ends a group) and read in the
// light of the last query. The rows form a ring: past `capacity` the oldest row is dropped and
// counted, so the memory stays bounded however long the panel runs.
class TrafficLog {
public:
    using Clock = std::chrono::system_clock;
    static constexpr size_t kMaxRowBytes = TrafficDecoder::kMaxFrameBytes;

    explicit TrafficLog(size_t capacity = 20000,
                        std::chrono::milliseconds groupPause = std::chrono::milliseconds(20));

    // `raw`: the operator typed these bytes ("Send bytes"); a saved script sends them as they
    // stand.
    void addSent(const Bytes& bytes, Clock::time_point now, bool raw = false);
    void addReceived(const Bytes& bytes, Clock::time_point now);
    // The sender's account of its own downloads: the next download request written is one
    // built from `source`; the last one so begun has ended (`completed`, or stopped as `stopped`
    // says after `pagesSent` pages). An end with no request written since forgets the source.
    void downloadBegins(std::string source);
    void downloadEnded(bool completed, int pagesSent, std::string stopped);
    // Closes what a pause has ended: the received group, text written without an end.
    void tick(Clock::time_point now);
    // Closes the received group and the text written so far without waiting for a pause: what
    // is saved now holds every byte that went out.
    void closeOpenRows();

    size_t size() const { return rows_.size(); }
    const TrafficRow& row(size_t index) const { return rows_[index]; }
    // Rows dropped from the front of the ring since the start.
    std::uint64_t dropped() const { return dropped_; }
    // Rows added since the log was made, those dropped or cleared since included: the row at
    // `index` is the (added() - size() + index)th, counted from 0, whatever the ring dropped.
    std::uint64_t added() const { return added_; }
    size_t capacity() const { return capacity_; }
    // The head of the download whose summary changed last, counted as added().
    std::optional<std::uint64_t> lastDownloadChanged() const { return lastDownloadChanged_; }
    // Grows with every change, so a view can tell whether to refresh.
    std::uint64_t revision() const { return revision_; }
    void clear();

    // "14:03:27.125  ->  LINE  X1=30 …  1B 4C 49 …", one line a row.
    static std::string rowText(const TrafficRow& row);
    // The row without its time: "  -> LINE  X1=30 …  [1B 4C 49 …]".
    static std::string rowWords(const TrafficRow& row);
    static std::string rowHex(const TrafficRow& row);
    // "{0x1B, 0x4C, 0x49, …}"
    static std::string rowCArray(const TrafficRow& row);
    static std::string timeText(Clock::time_point time);
    std::string allText() const;
    // The bytes of the sent rows among `rows` (indexes, in order), and which of them were raw.
    SentTraffic sentTraffic(const std::vector<size_t>& rows) const;

private:
    void push(TrafficRow row);
    void closeReceived();
    void flushSentText();
    void forgetRawBefore();
    // Ties a row to the flash download it belongs to, and sums it up on the download's head.
    void noteDownload(TrafficRow& row);

    size_t capacity_;
    std::chrono::milliseconds groupPause_;
    std::deque<TrafficRow> rows_;
    std::uint64_t dropped_ = 0;
    std::uint64_t added_ = 0;
    std::uint64_t revision_ = 0;
    TrafficDecoder decoder_;
    std::optional<TrafficRow> receiving_;
    Clock::time_point lastReceived_{};
    Clock::time_point frameStart_{};
    Clock::time_point lastSent_{};
    std::uint64_t sentTotal_ = 0;               // bytes sent since the log was made
    std::uint64_t frameOffset_ = 0;             // of the frame the decoder holds open
    std::deque<SentSpan> raw_;                  // of the rows the log holds, oldest first
    std::optional<std::uint64_t> openDownload_; // the head of the download going on
    std::optional<std::uint64_t> lastDownloadChanged_;
    std::optional<std::string> nextSource_;     // for the next request written
    std::optional<std::uint64_t> toldDownload_; // the head the sender will tell the end of
};

} // namespace velno

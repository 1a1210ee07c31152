/*
 * Turns the bytes sent to and received from the module into a bounded log of rows. Sent bytes go
 * through the decoder, which yields a row for each finished frame; received bytes gather in
 * receiving_ until a pause, a full row or the next send closes them. Both end in push(), which
 * updates the open download's summary, drops the oldest row when the log is full and counts the
 * new one. Rows are known by their number in added_, which never goes back, so a kept number still
 * tells whether its row is there. On a quiet line only tick() notices a pause.
 */
#include "monitor/traffic_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace velno {

// A capacity of 0 becomes 1 because push() drops a row before it adds one, and with 0 it would pop
// from an empty log.
TrafficLog::TrafficLog(size_t capacity, std::chrono::milliseconds groupPause)
    : capacity_(capacity == 0 ? 1 : capacity), groupPause_(groupPause) {}

// Only the facts seen so far are named, and a negative pageCount counts as not known. With 12
// pages announced, 5 sent and 4 written it reads "request, acknowledged, 12 pages, erased, page 5
// of 12 sent, 4 written".
std::string DownloadSummary::text() const {
    std::string out = "request";
    if (acknowledged)
        out += ", acknowledged";
    if (pageCount >= 0)
        out += ", " + std::to_string(pageCount) + " pages";
    if (erased)
        out += ", erased";
    if (pagesSent > 0)
        out += ", page " + std::to_string(pagesSent) + " of " +
               std::to_string(std::max(pageCount, 0)) + " sent";
    if (pagesWritten > 0)
        out += ", " + std::to_string(pagesWritten) + " written";
    if (!outcome.empty())
        out += ", " + outcome;
    return out;
}

// Runs before the row is stored, so added_ is the number this row is about to get. The request row
// carries the summary for the whole download; later rows only keep its number in downloadHead.
void TrafficLog::noteDownload(TrafficRow& row) {
    const bool sent = row.direction == TrafficDirection::Sent;
    if (sent && row.step == DownloadStep::Request) {
        row.download = DownloadSummary{};
        // The source told by downloadBegins() goes to the first request after it and is used up,
        // so a later request does not inherit it.
        if (nextSource_) {
            row.download->source = std::move(*nextSource_);
            nextSource_.reset();
            toldDownload_ = added_;
        }
        openDownload_ = added_;
        lastDownloadChanged_ = added_;
        return;
    }
    if (!openDownload_)
        return;
    // The download's own words and pages, and every answer while it runs; any other command
    // ends it.
    const bool member = !sent || row.step == DownloadStep::PageCount ||
                        row.step == DownloadStep::Erase || row.step == DownloadStep::Page ||
                        row.step == DownloadStep::Write || row.step == DownloadStep::Abandoned;
    const std::uint64_t head = *openDownload_;
    const std::uint64_t oldest = added_ - rows_.size();
    // The front row has number added_ - rows_.size(). With 10 rows added and 4 held that is 6, so
    // head 7 is at index 1, while head 5 has left the log and has no summary to update.
    DownloadSummary* summary =
        head >= oldest ? &*rows_[static_cast<size_t>(head - oldest)].download : nullptr;
    lastDownloadChanged_ = head;
    if (!member) {
        // An outcome already set is kept.
        if (summary && summary->outcome.empty())
            summary->outcome = "ended early";
        openDownload_.reset();
        return;
    }
    row.downloadHead = head;
    if (!summary)
        return;
    bool ended = false;
    switch (row.step) {
    case DownloadStep::Acknowledge:
        summary->acknowledged = true;
        break;
    case DownloadStep::OldModule:
        summary->outcome = "old module";
        ended = true;
        break;
    case DownloadStep::PageCount:
        summary->pageCount = row.pages;
        break;
    case DownloadStep::Erase:
        summary->erased = true;
        break;
    case DownloadStep::Page:
        ++summary->pagesSent;
        break;
    case DownloadStep::Write:
        ++summary->pagesWritten;
        break;
    case DownloadStep::LastReady:
        summary->outcome = "done";
        ended = true;
        break;
    case DownloadStep::Abandoned:
        summary->outcome = "abandoned";
        ended = true;
        break;
    case DownloadStep::None:
    case DownloadStep::Request:
        break;
    }
    if (ended)
        openDownload_.reset();
}

// Call this before the request's bytes reach addSent(). Forgetting the earlier download's row
// keeps a late downloadEnded() from marking the wrong one.
void TrafficLog::downloadBegins(std::string source) {
    nextSource_ = std::move(source);
    toldDownload_.reset();
}

// Works on the row that took the source from downloadBegins(). If no request was logged since
// then, the unused source is dropped and nothing else changes.
void TrafficLog::downloadEnded(bool completed, int pagesSent, std::string stopped) {
    nextSource_.reset();
    if (!toldDownload_)
        return;
    const std::uint64_t head = *toldDownload_;
    toldDownload_.reset();
    const std::uint64_t oldest = added_ - rows_.size();
    if (head < oldest)
        return;
    auto& row = rows_[static_cast<size_t>(head - oldest)];
    if (!row.download)
        return;
    row.download->ended = true;
    row.download->completed = completed;
    row.download->pagesHandedOut = pagesSent;
    row.download->stopped = std::move(stopped);
    lastDownloadChanged_ = head;
    // No row is pushed here, so the revision has to be raised by hand for the change to be
    // noticed.
    ++revision_;
}

void TrafficLog::push(TrafficRow row) {
    // This must come before the row is moved into the log and before added_ goes up, since it both
    // fills in the row and takes added_ as its number.
    noteDownload(row);
    if (rows_.size() >= capacity_) {
        rows_.pop_front();
        ++dropped_;
        forgetRawBefore();
    }
    rows_.push_back(std::move(row));
    ++added_;
    ++revision_;
}

void TrafficLog::closeReceived() {
    if (!receiving_)
        return;
    TrafficRow row = std::move(*receiving_);
    // Emptied before push(), so the next received byte begins a new row.
    receiving_.reset();
    const DecodedFrame frame = decoder_.decodeReceived(row.bytes);
    row.name = frame.name;
    row.detail = frame.detail;
    row.step = frame.step;
    push(std::move(row));
}

void TrafficLog::forgetRawBefore() {
    // Spans wholly before the oldest sent row the log holds can no longer be asked for.
    std::uint64_t oldest = sentTotal_;
    for (const TrafficRow& row : rows_)
        if (row.direction == TrafficDirection::Sent) {
            oldest = row.sentOffset;
            break;
        }
    while (!raw_.empty() && raw_.front().end <= oldest)
        raw_.pop_front();
}

void TrafficLog::addSent(const Bytes& bytes, Clock::time_point now, bool raw) {
    // An answer always comes before the next command in the log, and it is read in the light of
    // the query that went before it.
    closeReceived();
    if (raw && !bytes.empty())
        raw_.push_back({sentTotal_, sentTotal_ + bytes.size()});
    // A frame already open began earlier; every other frame begins with these bytes.
    Clock::time_point start = decoder_.midFrame() ? frameStart_ : now;
    // `offset` counts bytes from the first one ever sent. If 10 bytes arrive at offset 100 and
    // hold a frame of 6 and the first 4 of another, the first row gets 100 and frameOffset_
    // becomes 106; the send that finishes the second frame gives its row 106 and the time of this
    // call.
    std::uint64_t offset = decoder_.midFrame() ? frameOffset_ : sentTotal_;
    sentTotal_ += bytes.size();
    for (DecodedFrame& frame : decoder_.decodeSent(bytes)) {
        const std::uint64_t length = frame.length;
        push({start,
              TrafficDirection::Sent,
              std::move(frame.bytes),
              std::move(frame.name),
              std::move(frame.detail),
              offset,
              {},
              {},
              frame.step,
              frame.pages});
        start = now;
        offset += length;
    }
    frameStart_ = start;
    frameOffset_ = offset;
    lastSent_ = now;
}

// Bytes are only collected here and decoded when the group closes, so an answer that arrives in
// several reads is read as one.
void TrafficLog::addReceived(const Bytes& bytes, Clock::time_point now) {
    if (bytes.empty())
        return;
    // Text still open in the decoder was sent before this answer, so its row has to go in first.
    flushSentText();
    // The pause is measured from the last bytes received, not from the start of the group, so a
    // long answer without gaps stays together.
    if (receiving_ && now - lastReceived_ > groupPause_)
        closeReceived();
    for (std::uint8_t byte : bytes) {
        if (receiving_ && receiving_->bytes.size() >= kMaxRowBytes)
            closeReceived();
        if (!receiving_)
            receiving_ = TrafficRow{now, TrafficDirection::Received, {}, {}, {}, 0, {}, {}};
        receiving_->bytes.push_back(byte);
    }
    lastReceived_ = now;
}

// Ends text that has no end of its own. The row gets the time and offset at which the text began,
// and frameOffset_ then moves past it.
void TrafficLog::flushSentText() {
    if (auto text = decoder_.flushSent()) {
        const std::uint64_t length = text->length;
        push({frameStart_,
              TrafficDirection::Sent,
              std::move(text->bytes),
              std::move(text->name),
              std::move(text->detail),
              frameOffset_,
              {},
              {},
              text->step,
              text->pages});
        frameOffset_ += length;
    }
}

void TrafficLog::tick(Clock::time_point now) {
    if (receiving_ && now - lastReceived_ > groupPause_)
        closeReceived();
    if (now - lastSent_ > groupPause_)
        flushSentText();
}

void TrafficLog::closeOpenRows() {
    closeReceived();
    flushSentText();
}

// added_ and sentTotal_ run on, so row numbers and offsets are never used twice. An answer still
// being collected is kept and appears in the emptied log once it closes.
void TrafficLog::clear() {
    rows_.clear();
    dropped_ = 0;
    forgetRawBefore();
    ++revision_;
}

// `rows` are positions in the log as it stands now, not row numbers. Positions past the end and
// received rows are skipped, and the bytes are joined in the order given.
SentTraffic TrafficLog::sentTraffic(const std::vector<size_t>& rows) const {
    SentTraffic out;
    // The span last given back, so that one cut by a row's end goes on as one span; two sends
    // typed one after the other stay two.
    std::optional<size_t> lastSpan;
    for (size_t index : rows) {
        if (index >= rows_.size() || rows_[index].direction != TrafficDirection::Sent)
            continue;
        const TrafficRow& row = rows_[index];
        const size_t at = out.bytes.size();
        if (row.download)
            out.downloads.emplace_back(at, *row.download);
        out.bytes.insert(out.bytes.end(), row.bytes.begin(), row.bytes.end());
        // The raw spans that fall in this row, as bytes of `out`.
        const std::uint64_t begin = row.sentOffset;
        const std::uint64_t end = begin + row.bytes.size();
        for (size_t k = 0; k < raw_.size(); ++k) {
            const SentSpan& span = raw_[k];
            const std::uint64_t from = std::max(span.begin, begin);
            const std::uint64_t to = std::min(span.end, end);
            if (from >= to)
                continue;
            const size_t first = at + static_cast<size_t>(from - begin);
            const size_t last = at + static_cast<size_t>(to - begin);
            // Say one raw send covers two rows of 6 and 4 bytes. The first gives 0..6 and the
            // second 6..10, and as both come from the same span they become 0..10.
            if (lastSpan == k && !out.raw.empty() && out.raw.back().second == first)
                out.raw.back().second = last;
            else
                out.raw.emplace_back(first, last);
            lastSpan = k;
        }
    }
    return out;
}

std::string TrafficLog::timeText(Clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds); // the thread-safe call there, its arguments the other way round
#else
    localtime_r(&seconds, &local);
#endif
    // The milliseconds come from the time since the epoch, because std::tm holds nothing finer
    // than seconds.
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

// The bytes 1B 4C give "{0x1B, 0x4C}", and a row without bytes gives "{}".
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
    return timeText(row.time) + rowWords(row);
}

// Kept apart from rowText() so that a caller can put something other than the time of day in
// front, as tappedRowText() does.
std::string TrafficLog::rowWords(const TrafficRow& row) {
    std::string line = row.direction == TrafficDirection::Sent ? "  -> " : "  <- ";
    line += row.name;
    if (!row.detail.empty())
        line += "  " + row.detail;
    line += "  [" + rowHex(row) + "]";
    return line;
}

std::string TrafficLog::allText() const {
    std::string out;
    // Rows removed by clear() are not in this count, as it sets dropped_ back to 0.
    if (dropped_ > 0)
        out += "(" + std::to_string(dropped_) + " earlier rows dropped)\n";
    for (const TrafficRow& row : rows_)
        out += rowText(row) + '\n';
    return out;
}

} // namespace velno

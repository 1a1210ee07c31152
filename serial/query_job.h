#pragma once

#include "serial/line_job.h"

#include <optional>

namespace velno {

// A query of the module: drop what was waiting (or not), send the query packet (or none), then
// wait for `wanted` bytes within the reply bound.
//
// The reply wait keeps WaitForReply's contract: result() is 0 when at least `wanted` bytes are
// waiting, and then every waiting byte is in answer() and in the owner's ReplyData (indexed from
// 0) and the input is empty; it is -1 when the bound runs out, the port is not open or fails
// meanwhile, and then ReplyData is unchanged and the bytes that did arrive stay waiting.
class QueryJob : public LineJob {
    Q_OBJECT

public:
    // The reply wait on its own: nothing sent, nothing dropped.
    static QueryJob* waitForReply(int wanted);
    // ESC "ID": three bytes. Input that was waiting already counts towards the answer.
    static QueryJob* getId();
    // ESC "RF": two bytes, low byte first. Input waiting before the query is not its answer.
    static QueryJob* readBufferFree();
    // GetID timed from the write to the third byte of the answer, on a line emptied first.
    static QueryJob* roundTrip();

    // 0 or -1, as WaitForReply returns; -1 until the job has ended.
    int result() const { return result_; }
    const Bytes& answer() const { return answer_; }
    // From the write (or the start) to the answer, in milliseconds; negative without an answer.
    double elapsedMs() const { return elapsedMs_; }
    // GetID: the character the module answered with (the answer's second byte).
    std::optional<std::uint8_t> idCharacter() const;
    // Read Buffer Free: the answer's first two bytes, low byte first.
    std::optional<unsigned> freeBytes() const;

protected:
    void begin() override;
    void onBytes() override;
    void onDeadline() override;
    void onLineLost(JobEnd why, const QString& text) override;

private:
    QueryJob(JobKind kind, int wanted, Bytes query, bool discardFirst);
    QString noAnswerText(JobEnd why) const;

    int wanted_;
    Bytes query_;
    bool discardFirst_;
    int result_ = -1;
    Bytes answer_;
    double elapsedMs_ = -1;
    TimePoint sentAt_{};
};

} // namespace velno

/*
 * Treats each query as a wait for a number of bytes. begin() sends the packet, if there is one,
 * and looks at the input; later reads look again until enough is waiting. Only onBytes() sets
 * result_ to 0, and the decoded values depend on that.
 */
#include "serial/query_job.h"

#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

namespace velno {

QueryJob::QueryJob(JobKind kind, int wanted, Bytes query, bool discardFirst)
    : LineJob(kind), wanted_(wanted), query_(std::move(query)), discardFirst_(discardFirst) {}

QueryJob* QueryJob::waitForReply(int wanted) {
    return new QueryJob(JobKind::ReplyWait, wanted, {}, false);
}

QueryJob* QueryJob::getId() {
    return new QueryJob(JobKind::GetId, module::kIdReplyLength, cmd::getId(), false);
}

QueryJob* QueryJob::readBufferFree() {
    return new QueryJob(JobKind::ReadBufferFree, module::kFreeBufferReplyLength,
                        cmd::readBufferFree(), true);
}

QueryJob* QueryJob::roundTrip() {
    return new QueryJob(JobKind::RoundTrip, module::kIdReplyLength, cmd::getId(), true);
}

std::optional<std::uint8_t> QueryJob::idCharacter() const {
    // Success alone does not prove that this index exists: a reply wait for one byte succeeds with
    // one.
    if (result_ != 0 || answer_.size() <= std::size_t(module::kIdCharacterIndex))
        return std::nullopt;
    return answer_[module::kIdCharacterIndex];
}

std::optional<unsigned> QueryJob::freeBytes() const {
    if (result_ != 0 || answer_.size() < 2)
        return std::nullopt;
    // The bytes 00 02 give 512.
    return readLe16(answer_.data());
}

void QueryJob::begin() {
    // Must come before the write, or it could drop the answer itself.
    if (discardFirst_)
        line().link().discardPendingInput();
    // Set before the write, so time spent writing counts against the bound.
    setDeadline(bounds().reply);
    sentAt_ = now();
    if (!query_.empty()) {
        if (!write(query_))
            return;
        // Taken again once the write has returned, so elapsedMs_ leaves out the write call.
        sentAt_ = now();
    }
    // Input that was already waiting may bring no new read signal, so it is counted here.
    onBytes();
}

void QueryJob::onBytes() {
    SerialLink& link = line().link();
    if (link.bytesWaiting() < wanted_)
        return;
    // Takes surplus bytes too: with 3 wanted and 5 waiting, the answer holds 5.
    answer_ = link.readAll();
    elapsedMs_ = std::chrono::duration<double, std::milli>(now() - sentAt_).count();
    result_ = 0;
    line().setReplyData(answer_);
    QString text;
    if (kind() == JobKind::RoundTrip)
        text = tr("Round trip (GetID and its answer): %1 ms").arg(elapsedMs_, 0, 'f', 2);
    finish(JobEnd::Done, text);
}

void QueryJob::onDeadline() {
    finish(JobEnd::NoAnswer, noAnswerText(JobEnd::NoAnswer));
}

void QueryJob::onLineLost(JobEnd why, const QString& text) {
    // The port's own failure is on the status line already; the job says what it means for it.
    finish(why, why == JobEnd::Shutdown ? text : noAnswerText(why));
}

QString QueryJob::noAnswerText(JobEnd why) const {
    // Kept as a fraction, so a bound of 1500 ms reads as 1.5 s.
    const double seconds = std::chrono::duration<double>(bounds().reply).count();
    switch (kind()) {
    case JobKind::GetId:
        if (why == JobEnd::NoAnswer)
            return tr("GetID: the module did not answer within %1 s").arg(seconds);
        if (why == JobEnd::PortFailed)
            return tr("GetID: no answer, the port failed");
        // A failed write ends here too, since the owner leaves the port closed after it.
        return tr("GetID: no answer, the port was closed");
    case JobKind::ReadBufferFree:
        return tr("Read Buffer Free: the module did not answer");
    case JobKind::RoundTrip:
        return tr("Round trip: the module did not answer GetID");
    default:
        return tr("No answer within %1 s").arg(seconds);
    }
}

} // namespace velno

#pragma once

#include "protocol/bytes.h"

#include <chrono>

namespace velno {

class SerialLink;

// How long the panel waits for the module's answer to a query or for a page-ready byte.
inline constexpr std::chrono::milliseconds kReplyWaitBound{2000};

// The bounded wait for reply bytes, and the bytes of the last successful read.
//
// WaitForReply returns 0 when at least `wanted` bytes are waiting: all waiting bytes are then in
// ReplyData (indexed from 0) and the input is empty. It returns -1 when the bound runs out, the
// port is not open, or the port fails meanwhile: ReplyData is then unchanged and bytes that did
// arrive stay waiting. The wait sleeps in the kernel and wakes on the arriving byte; the window
// keeps painting, but no user input is handled, so no other command can be sent and no other
// reader can take the answer away.
class ReplyWait {
public:
    explicit ReplyWait(SerialLink& link) : link_(link) {}

    int WaitForReply(int wanted, std::chrono::milliseconds bound = kReplyWaitBound);

    const Bytes& ReplyData() const { return replyData_; }
    // The ID wait of the Text page reads its answer by its own wait and stores it here too.
    void setReplyData(Bytes bytes) { replyData_ = std::move(bytes); }

private:
    SerialLink& link_;
    Bytes replyData_;
};

} // namespace velno

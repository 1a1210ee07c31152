/*
 * Words messages through one program-wide atomic pointer, loaded once per call so that the test
 * and the call use the same wording.
 */
#include "images/user_message.h"

#include <atomic>

namespace velno {

namespace {
std::atomic<MessageWording> gWording{nullptr};
} // namespace

std::string wordedText(const UserMessage& message) {
    const MessageWording wording = gWording.load();
    return wording ? wording(message) : message.text;
}

void setMessageWording(MessageWording wording) {
    gWording.store(wording);
}

} // namespace velno

#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace velno {

// Which message a UserMessage is, so that a front end can word it in the operator's language
// from its facts. Other: a text that is shown as it stands.
enum class MessageKind {
    Other,
    NoImages,           // nothing to download in `folder`
    TooLarge,           // `size` bytes of images in `folder`, more than the flash takes
    NoAnswer,           // no answer on `port` to the download request within `waitedMs`
    OldModule,          // the answer on `port` was one byte other than the acknowledgement
    UnexpectedAnswer,   // the answer on `port` was `reply`, several bytes, not the acknowledgement
    CommunicationError, // no ready byte on `port` before page `pagesSent` within `waitedMs`
    LinkLost,           // the line of `port` failed during the download
    CancelledBeforeErase, // stopped with only the request sent to `port`
    Cancelled,            // stopped after `pagesSent` of `pageCount` pages
    RomNotFound,          // no file at `path`
    RomOpenError,         // the file at `path` cannot be read
    FileOpenError,        // the file at `path` cannot be opened
};

// A modal message box as the BMP page shows it: information icon, OK button, a title and a text.
// `text` is the designed text; `kind` and the facts below let a front end word it again.
struct UserMessage {
    UserMessage() = default;
    UserMessage(std::string text, std::string title, MessageKind kind = MessageKind::Other)
        : text(std::move(text)), title(std::move(title)), kind(kind) {}

    std::string text;
    std::string title;
    MessageKind kind = MessageKind::Other;
    std::string path;   // the file the message is about
    std::string folder; // the folder of the images; filled in by whoever knows it
    std::string port;   // the port of the line; filled in by whoever knows it
    std::int64_t size = 0;
    int pagesSent = 0;
    int pageCount = 0;
    std::int64_t waitedMs = 0; // how long the wait that ran out lasted
    std::string reply;         // bytes the module answered with, written out ("56 53 31")

    bool operator==(const UserMessage&) const = default;
};

// The text of `message` in the operator's language: the designed text until a front end sets a
// wording (setMessageWording). The title stays as designed in every language.
std::string wordedText(const UserMessage& message);
using MessageWording = std::string (*)(const UserMessage&);
// Sets the wording for the whole program; nullptr goes back to the designed texts.
void setMessageWording(MessageWording wording);

// Titles of the BMP page's message boxes.
inline constexpr const char* kErrorTitle = "Error !";
// The download's communication failure uses its own spelling.
inline constexpr const char* kCommunicationErrorTitle = "ERROR !";

// "File Open Error :" followed directly by the path.
inline constexpr const char* kFileOpenErrorText = "File Open Error :";

inline UserMessage fileOpenError(const std::string& path) {
    UserMessage message{kFileOpenErrorText + path, kErrorTitle, MessageKind::FileOpenError};
    message.path = path;
    return message;
}

} // namespace velno

#pragma once

#include <string>

namespace velno {

// A modal message box as the BMP page shows it: information icon, OK button, a title and a text.
struct UserMessage {
    std::string text;
    std::string title;

    bool operator==(const UserMessage&) const = default;
};

// Titles of the BMP page's message boxes.
inline constexpr const char* kErrorTitle = "Error !";
// The download's communication failure uses its own spelling.
inline constexpr const char* kCommunicationErrorTitle = "ERROR !";

// "File Open Error :" followed directly by the path.
inline constexpr const char* kFileOpenErrorText = "File Open Error :";

inline UserMessage fileOpenError(const std::string& path) {
    return {kFileOpenErrorText + path, kErrorTitle};
}

} // namespace velno

#pragma once

#include "protocol/bytes.h"
#include "protocol/translatable_text.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace velno {

// The one way the programs read a file they are given: pictures, scripts, the BMP files of a
// folder, image ROM files and the files of BMP Direct Print.
//
// The file is opened without following a symbolic link and without waiting (O_NONBLOCK |
// O_NOFOLLOW), then looked at through the open descriptor (fstat): only a regular file within
// the size limit of its kind is read. A FIFO, a device such as /dev/zero, a socket, a folder, a
// link or a file over the limit is refused at once, before a byte is read, with a reason that
// names the limit. What is read is what was looked at: the check and the read use the same open
// file, so a file swapped for another between a listing and the read is judged as it is then.

// The size limits of the files the programs read, one per kind.
// A command script: far more than any script written by hand; a 10 MB script parses in well
// under a second.
inline constexpr std::uint64_t kScriptMaxBytes = 16u << 20;
// A picture to convert (PNG, JPEG, GIF, BMP, SVG).
inline constexpr std::uint64_t kPictureMaxFileBytes = 256u << 20;
// A file sent whole by BMP Direct Print: a one-bit BMP of the whole screen is 9662 bytes, and a
// megabyte takes nine minutes at 19200 bits per second.
inline constexpr std::uint64_t kDirectPrintMaxBytes = 1u << 20;

// What a file is read as: its limit and the words for it in a message ("a script").
struct FileLimit {
    std::uint64_t maxBytes;
    std::string_view what;
};

// The words are told in the operator's language (marked for the translation tools).
inline constexpr FileLimit kScriptFile{kScriptMaxBytes, QT_TRANSLATE_NOOP("Files", "a script")};
inline constexpr FileLimit kPictureFile{kPictureMaxFileBytes,
                                        QT_TRANSLATE_NOOP("Files", "a picture")};
// A raw capture of a line (`velno decode`), read in pieces: a day of a 19200-baud line is
// 166 MB.
inline constexpr std::uint64_t kCaptureMaxBytes = 1u << 30;
inline constexpr FileLimit kCaptureFile{kCaptureMaxBytes,
                                        QT_TRANSLATE_NOOP("Files", "a raw capture")};
inline constexpr FileLimit kDirectPrintFile{
    kDirectPrintMaxBytes, QT_TRANSLATE_NOOP("Files", "a file for BMP Direct Print")};

enum class FileRefusal {
    NoFile,     // nothing has the name
    Link,       // a symbolic link, which is not followed
    Folder,     // a folder
    NotRegular, // a FIFO, a device or a socket
    TooLarge,   // a regular file over the limit
    CannotOpen, // no permission, or another error of the system
    ReadError,  // opened, but reading failed
};

struct FileReadFailure {
    FileRefusal refusal;
    std::string reason;     // without the file's name: "is a folder", "is 3000000 bytes; …"
    std::uint64_t size = 0; // TooLarge: the size found; 0 for a file that grew past the limit

    bool operator==(const FileReadFailure&) const = default;
};

// A regular file, open for reading and checked. Closed when destroyed.
class BoundedFile {
public:
    // Opens `path` as described at the top. `limit.maxBytes` is the largest size taken.
    static std::variant<BoundedFile, FileReadFailure> open(const std::filesystem::path& path,
                                                           const FileLimit& limit);

    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile& operator=(BoundedFile&& other) noexcept;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;
    ~BoundedFile();

    // The size the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads from where the last read stopped, at most `count` bytes; fewer at the end.
    std::variant<Bytes, FileReadFailure> read(std::uint64_t count);
    // Hands the open descriptor (blocking again, positioned at the start) to the caller, who
    // closes it; -1 on a system without descriptors.
    int release();

private:
    BoundedFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
    void* stream_ = nullptr; // the std::FILE on a system without descriptors
};

// The whole file, checked as BoundedFile::open() does. A file that grows past the limit while
// it is read is refused as well.
std::variant<Bytes, FileReadFailure> readBoundedFile(const std::filesystem::path& path,
                                                     const FileLimit& limit);

// "16 MiB (16777216 bytes)": a limit as messages and help texts show it.
std::string describeByteLimit(std::uint64_t bytes);

} // namespace velno

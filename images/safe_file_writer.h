#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace velno {

// The one way the programs put a file on disk: converted BMPs, image ROMs, extracted pictures,
// scripts, logs and screen captures.
//
// The bytes go into a new hidden file beside the target, made exclusively (O_CREAT | O_EXCL |
// O_NOFOLLOW), written and flushed to the disk with every error checked, and only then renamed
// over the target. So:
// - a reader sees the old file or the whole new one, never a part;
// - a failed write (a full disk, a read-only folder) leaves the old file as it was and no
//   temporary file behind;
// - nothing is ever written through a symbolic link: a link at the target is replaced as a
//   name, never followed, and a link or a folder at the target is left alone unless the caller
//   asked to replace what is there;
// - a folder at the target is never replaced.

// What happens when something already has the target's name.
enum class ExistingTarget {
    Replace, // a file or a link (even a dangling one) there is replaced; a folder fails
    Keep,    // anything there stays as it is, and the write fails with FileWriteFailure::Exists
};

enum class FileWriteFailure {
    None,
    Exists,   // ExistingTarget::Keep and the name is taken (a file, a link, a folder)
    IsFolder, // a folder has the target's name
    Failed,   // the folder cannot be written, the disk is full, the rename failed, …
};

struct FileWriteResult {
    FileWriteFailure failure = FileWriteFailure::None;
    std::string message; // why, naming the file; empty when written

    bool ok() const { return failure == FileWriteFailure::None; }
};

// The system calls that put the bytes on disk, replaceable in tests to fail as a full disk or a
// failing device would. Both follow the calls they stand for: -1 and errno on failure.
struct FileWriteCalls {
    std::function<long(int fd, const std::uint8_t* data, std::size_t size)> write;
    std::function<int(int fd)> sync;

    static FileWriteCalls system();
};

// The steps that put a new file on disk. Each returns an error text, or nothing on success.
// Tests replace one of them to make it fail the way a full disk or a planted link would.
struct FileReplaceSteps {
    // A name for the new file beside `target`, hidden and different on every call, so that no
    // one can prepare something at it in advance.
    std::function<std::filesystem::path(const std::filesystem::path& target)> tempName;
    // Creates `path` as a new file, writes all of `bytes`, flushes them to the disk and closes
    // it. Anything already at `path` (a file, a folder, a symbolic link, even a dangling one)
    // makes it fail without touching it or what it points to.
    std::function<std::optional<std::string>(const std::filesystem::path&,
                                             std::span<const std::uint8_t>)>
        writeNew;
    // Moves `from` over `to` in one step, replacing the name `to` (a link there is replaced,
    // not followed).
    std::function<std::optional<std::string>(const std::filesystem::path& from,
                                             const std::filesystem::path& to)>
        moveOver;
    // Moves `from` to `to` in one step only while nothing has the name `to`.
    std::function<std::optional<std::string>(const std::filesystem::path& from,
                                             const std::filesystem::path& to)>
        moveToFreeName;

    static FileReplaceSteps onDisk();
};

// A file made as it is written, piece by piece, for one too large to be held whole: the
// producer hands each piece to the writer, which is false once a write has failed (the producer
// may stop then), and returns an error text of its own to give the file up, or nothing.
using FilePieceWriter = std::function<bool(std::span<const std::uint8_t>)>;
using FileProducer = std::function<std::optional<std::string>(const FilePieceWriter& write)>;

std::filesystem::path uniqueTempName(const std::filesystem::path& target);
std::optional<std::string> writeNewFile(const std::filesystem::path& path,
                                        std::span<const std::uint8_t> bytes,
                                        const FileWriteCalls& calls = FileWriteCalls::system());
std::optional<std::string> writeNewFileFrom(const std::filesystem::path& path,
                                            const FileProducer& produce,
                                            const FileWriteCalls& calls = FileWriteCalls::system());
std::optional<std::string> moveFileOver(const std::filesystem::path& from,
                                        const std::filesystem::path& to);
std::optional<std::string> moveFileToFreeName(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

// Writes `bytes` as `target` as described at the top.
FileWriteResult writeFileSafely(const std::filesystem::path& target,
                                std::span<const std::uint8_t> bytes, ExistingTarget existing,
                                const FileReplaceSteps& steps = FileReplaceSteps::onDisk());

// For a file written as it goes (a log, a capture): a new empty file, made exclusively beside
// the target and renamed over it at once, as writeFileSafely() with ExistingTarget::Replace does
// (a link there is replaced, never followed; a folder is never replaced). `fd` is open for
// writing, or -1 with `result` saying why; the caller closes it and checks its own writes.
struct StreamFile {
    int fd = -1;
    FileWriteResult result;
};
StreamFile createStreamFile(const std::filesystem::path& target);

// writeFileSafely() with ExistingTarget::Replace: the error text, or nothing when written.
std::optional<std::string> replaceFile(const std::filesystem::path& target,
                                       std::span<const std::uint8_t> bytes,
                                       const FileReplaceSteps& steps = FileReplaceSteps::onDisk());

// replaceFile() of a file made by `produce`, written into the new hidden file as it comes: the
// old file stays as it was when the producer or a write fails.
std::optional<std::string> replaceFileFrom(const std::filesystem::path& target,
                                           const FileProducer& produce);

} // namespace velno

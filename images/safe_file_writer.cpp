#include "images/safe_file_writer.h"

#include "protocol/translatable_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace velno {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempSuffix = ".tmp";

// A message in the operator's language: `source` is marked with QT_TRANSLATE_NOOP("Files", ...)
// and names the file {path}.
std::string said(const char* source, const fs::path& path) {
    return coreText("Files", source, {{"path", path.string()}});
}

const char* const kCannotCreate = QT_TRANSLATE_NOOP("Files", "cannot create {path}");
const char* const kCannotWrite = QT_TRANSLATE_NOOP("Files", "cannot write {path}");
const char* const kIsAFolder = QT_TRANSLATE_NOOP("Files", "{path} is a folder; it is not replaced");

std::string systemError(const char* what, const fs::path& path, int error) {
    return said(what, path) + ": " + std::strerror(error);
}

} // namespace

FileWriteCalls FileWriteCalls::system() {
#if defined(__unix__) || defined(__APPLE__)
    return {[](int fd, const std::uint8_t* data, std::size_t size) {
                return long(::write(fd, data, size));
            },
            // The data and the length the file needs to be read back; the other metadata (its
            // times) may follow later.
            [](int fd) {
#if defined(__linux__)
                return ::fdatasync(fd);
#else
                return ::fsync(fd);
#endif
            }};
#elif defined(_WIN32)
    return {[](int fd, const std::uint8_t* data, std::size_t size) {
                // _write takes an unsigned int count; the loop in writeNewFile() writes the rest.
                const auto chunk = unsigned(std::min<std::size_t>(size, 1u << 30));
                return long(::_write(fd, data, chunk));
            },
            [](int fd) { return ::_commit(fd); }};
#else
    return {};
#endif
}

namespace {

// A new file at `path`, opened for writing; -1 with errno set when anything is at the name.
// O_EXCL with O_CREAT fails on anything at the name, a symbolic link included, so the bytes can
// only ever land in a file made here.
int openNewFile(const fs::path& path) {
#if defined(__unix__) || defined(__APPLE__)
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#elif defined(_WIN32)
    // The wide-character call: a name outside the ANSI code page stays as it is.
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
#else
    (void)path;
    errno = ENOSYS;
    return -1;
#endif
}

int closeFile(int fd) {
#if defined(_WIN32)
    return ::_close(fd);
#elif defined(__unix__) || defined(__APPLE__)
    return ::close(fd);
#else
    (void)fd;
    return -1;
#endif
}

} // namespace

fs::path uniqueTempName(const fs::path& target) {
    // Unpredictable, so that no one can plant something at the name in advance; writeNew()
    // refuses whatever is there anyway.
    static std::mutex mutex;
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uint64_t value;
    {
        const std::lock_guard lock(mutex);
        value = random();
    }
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(value));
    // Put together as a path, so that the name keeps its own characters on every system.
    fs::path name(".");
    name += target.filename();
    name += std::string(".") + suffix + kTempSuffix;
    return target.parent_path() / name;
}

std::optional<std::string> writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes,
                                        const FileWriteCalls& calls) {
    return writeNewFileFrom(
        path,
        [&](const FilePieceWriter& write) -> std::optional<std::string> {
            write(bytes); // a failed write is told by the writer itself
            return std::nullopt;
        },
        calls);
}

std::optional<std::string> writeNewFileFrom(const fs::path& path, const FileProducer& produce,
                                            const FileWriteCalls& calls) {
    const int fd = openNewFile(path);
    if (fd < 0)
        return systemError(kCannotCreate, path, errno);
    std::optional<std::string> error;
    const FilePieceWriter write = [&](std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        while (!error && done < bytes.size()) {
            const long n = calls.write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = systemError(kCannotWrite, path, errno);
                break;
            }
            if (n == 0) {
                error = said(QT_TRANSLATE_NOOP("Files", "cannot write {path}: the device takes no "
                                                        "more bytes"),
                             path);
                break;
            }
            done += std::size_t(n);
        }
        return !error;
    };
    if (auto given = produce(write); given && !error)
        error = std::move(given);
    // Flushed before the rename: a file system that reports a full disk or a failing device
    // only when the data reach it is heard here, while the old file is still in place.
    if (!error && calls.sync(fd) != 0)
        error = systemError(kCannotWrite, path, errno);
    if (closeFile(fd) != 0 && !error)
        error = systemError(kCannotWrite, path, errno);
    if (error) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return error;
}

std::optional<std::string> moveFileOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        return said(QT_TRANSLATE_NOOP("Files", "cannot replace {path}"), to) + ": " + ec.message();
    return std::nullopt;
}

std::optional<std::string> moveFileToFreeName(const fs::path& from, const fs::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return systemError(kCannotWrite, to, errno);
        // A file system without the flag: a hard link fails just as well on a taken name.
#endif
#if defined(__unix__) || defined(__APPLE__)
    if (::link(from.c_str(), to.c_str()) != 0)
        return systemError(kCannotWrite, to, errno);
    ::unlink(from.c_str());
    return std::nullopt;
#else
    std::error_code ec;
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found)
        return said(QT_TRANSLATE_NOOP("Files", "cannot write {path}: the name is taken"), to);
    return moveFileOver(from, to);
#endif
}

FileReplaceSteps FileReplaceSteps::onDisk() {
    return {uniqueTempName,
            [](const fs::path& p, std::span<const std::uint8_t> bytes) {
                return writeNewFile(p, bytes);
            },
            moveFileOver, moveFileToFreeName};
}

FileWriteResult writeFileSafely(const fs::path& target, std::span<const std::uint8_t> bytes,
                                ExistingTarget existing, const FileReplaceSteps& steps) {
    // What has the name now; a link is looked at, not followed.
    const auto present = [&] {
        std::error_code ec;
        return fs::symlink_status(target, ec).type();
    };
    const auto refusal = [&](fs::file_type type) -> std::optional<FileWriteResult> {
        if (type == fs::file_type::directory)
            return FileWriteResult{FileWriteFailure::IsFolder, said(kIsAFolder, target)};
        if (existing == ExistingTarget::Keep && type != fs::file_type::not_found)
            return FileWriteResult{FileWriteFailure::Exists,
                                   said(QT_TRANSLATE_NOOP("Files", "{path} already exists; it is "
                                                                   "not replaced"),
                                        target)};
        return std::nullopt;
    };
    if (auto refused = refusal(present()))
        return *refused;

    // A name that is taken is tried no further: a few fresh names, then the error.
    constexpr int kAttempts = 4;
    std::string error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const fs::path temp = steps.tempName(target);
        std::error_code ec;
        if (fs::symlink_status(temp, ec).type() != fs::file_type::not_found) {
            error =
                said(QT_TRANSLATE_NOOP("Files", "cannot create {path}: the name is taken"), temp);
            continue;
        }
        std::optional<std::string> failed = steps.writeNew(temp, bytes);
        bool moving = false;
        if (!failed) {
            moving = true;
            failed = existing == ExistingTarget::Keep ? steps.moveToFreeName(temp, target)
                                                      : steps.moveOver(temp, target);
        }
        // The name was free a moment ago, so a regular file there now is what was written of
        // the new one. A link or a folder is not, and stays.
        if (failed && fs::is_regular_file(fs::symlink_status(temp, ec)))
            fs::remove(temp, ec);
        if (!failed)
            return {};
        // Someone put something at the target meanwhile.
        if (moving)
            if (auto refused = refusal(present()))
                return *refused;
        return {FileWriteFailure::Failed, *failed};
    }
    return {FileWriteFailure::Failed, error};
}

StreamFile createStreamFile(const fs::path& target) {
    StreamFile stream;
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() == fs::file_type::directory) {
        stream.result = {FileWriteFailure::IsFolder, said(kIsAFolder, target)};
        return stream;
    }
#if defined(__unix__) || defined(__APPLE__)
    const fs::path temp = uniqueTempName(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        stream.result = {FileWriteFailure::Failed, systemError(kCannotCreate, temp, errno)};
        return stream;
    }
    if (auto error = moveFileOver(temp, target)) {
        ::close(fd);
        if (fs::is_regular_file(fs::symlink_status(temp, ec)))
            fs::remove(temp, ec);
        stream.result = {FileWriteFailure::Failed, *error};
        return stream;
    }
    stream.fd = fd;
#else
    // Windows renames no file that is open, so the new file could not take the name.
    stream.result = {FileWriteFailure::Failed,
                     said(QT_TRANSLATE_NOOP("Files", "cannot write {path}: a file written as it "
                                                     "goes is not supported on this system"),
                          target)};
#endif
    return stream;
}

std::optional<std::string> replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                                       const FileReplaceSteps& steps) {
    FileWriteResult result = writeFileSafely(target, bytes, ExistingTarget::Replace, steps);
    if (result.ok())
        return std::nullopt;
    return std::move(result.message);
}

std::optional<std::string> replaceFileFrom(const fs::path& target, const FileProducer& produce) {
    FileReplaceSteps steps = FileReplaceSteps::onDisk();
    steps.writeNew = [&](const fs::path& p, std::span<const std::uint8_t>) {
        return writeNewFileFrom(p, produce);
    };
    FileWriteResult result = writeFileSafely(target, {}, ExistingTarget::Replace, steps);
    if (result.ok())
        return std::nullopt;
    return std::move(result.message);
}

} // namespace velno

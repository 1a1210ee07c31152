/*
 * Opens a file by path, refuses it unless it is a regular file within a byte limit, and reads no
 * more of it than asked. Opening yields either an object that owns the open handle or a refusal
 * with its reason. The size seen at that moment only sizes the read buffer; the whole-file read at
 * the end checks the limit again on the bytes that arrived. Two implementations share the move
 * operations: one keeps a descriptor in fd_, the other a C stream in stream_.
 */
#include "images/bounded_file_reader.h"

#include "protocol/translatable_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <cstdio>
#endif

namespace velno {

namespace fs = std::filesystem;

namespace {

using Facts = std::initializer_list<std::pair<const char*, std::string>>;

// A reason in the operator's language; the source is marked with QT_TRANSLATE_NOOP("Files", ...).
std::string said(const char* source, Facts facts = {}) {
    return coreText("Files", source, facts);
}

FileReadFailure failure(FileRefusal refusal, std::string reason) {
    return {refusal, std::move(reason), 0};
}

// `size`: the file's size in words ("9662 bytes", "more than 1048576 bytes").
FileReadFailure tooLarge(const std::string& size, std::uint64_t bytes, const FileLimit& limit) {
    // The last field is the size in bytes, or 0 when only "more than the limit" is known.
    // limit.what goes through said() as well, so it is looked up as a "Files" text of its own.
    return {FileRefusal::TooLarge,
            said(QT_TRANSLATE_NOOP("Files", "is {size}; {what} may have at most {limit}"),
                 {{"size", size},
                  {"what", said(std::string(limit.what).c_str())},
                  {"limit", describeByteLimit(limit.maxBytes)}}),
            bytes};
}

std::string bytesText(std::uint64_t bytes) {
    return said(QT_TRANSLATE_NOOP("Files", "{count} bytes"), {{"count", std::to_string(bytes)}});
}

} // namespace

std::string describeByteLimit(std::uint64_t bytes) {
    const std::string exact = bytesText(bytes);
    // Largest unit first, and only for exact multiples: 1048576 gives "1 MiB (1048576 bytes)",
    // 1572864 gives "1536 KiB (1572864 bytes)", and 1500 stays "1500 bytes". The >= test keeps 0,
    // a multiple of everything, from becoming "0 GiB".
    for (const auto& [shift, unit] :
         {std::pair{30, "GiB"}, std::pair{20, "MiB"}, std::pair{10, "KiB"}})
        if (bytes >= (std::uint64_t(1) << shift) && bytes % (std::uint64_t(1) << shift) == 0)
            return std::to_string(bytes >> shift) + " " + unit + " (" + exact + ")";
    return exact;
}

#if defined(__unix__) || defined(__APPLE__)

std::variant<BoundedFile, FileReadFailure> BoundedFile::open(const fs::path& path,
                                                             const FileLimit& limit) {
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer, and a device
    // is not waited for. O_NOFOLLOW: a link is refused, not followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, since the calls below, symlink_status() among them, may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failure(FileRefusal::NoFile, said(QT_TRANSLATE_NOOP("Files", "no such file")));
        // Systems differ in the error O_NOFOLLOW gives for a link: Linux reports ELOOP, FreeBSD
        // EMLINK. If the name itself is no link, control falls through to the plain CannotOpen at
        // the end.
        if (error == ELOOP || error == EMLINK) {
            // ELOOP is also a loop among the folders above; only a link at the name itself is
            // called one.
            std::error_code ec;
            if (fs::is_symlink(fs::symlink_status(path, ec)))
                return failure(FileRefusal::Link,
                               said(QT_TRANSLATE_NOOP("Files", "is a symbolic link, which is not "
                                                               "followed; give the file it points "
                                                               "to")));
        }
        // Here open() itself failed, as it does for a socket on Linux, so there is no descriptor
        // for fstat() to tell the kind and the text names all the candidates.
        if (error == ENXIO)
            return failure(FileRefusal::NotRegular,
                           said(QT_TRANSLATE_NOOP(
                               "Files", "is not a regular file (a device, a FIFO or a socket)")));
        return failure(FileRefusal::CannotOpen, std::strerror(error));
    }
    // From here the object owns fd, so each early return below closes it. The size stays 0 until
    // the checks have passed.
    BoundedFile file(fd, 0);
    struct stat info {};
    // Asks the descriptor, not the path: the answer is about the file that was opened even if the
    // name has since been given to another one.
    if (::fstat(fd, &info) != 0)
        return failure(FileRefusal::CannotOpen, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return failure(FileRefusal::Folder, said(QT_TRANSLATE_NOOP("Files", "is a folder")));
    if (!S_ISREG(info.st_mode))
        return failure(FileRefusal::NotRegular,
                       S_ISFIFO(info.st_mode)
                           ? said(QT_TRANSLATE_NOOP("Files", "is a FIFO, not a regular file"))
                       : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)
                           ? said(QT_TRANSLATE_NOOP("Files", "is a device, not a regular file"))
                           : said(QT_TRANSLATE_NOOP("Files", "is not a regular file (a socket)")));
    const std::uint64_t size = std::uint64_t(info.st_size);
    // The limit is inclusive: a file of exactly maxBytes is accepted.
    if (size > limit.maxBytes)
        return tooLarge(bytesText(size), size, limit);
    // A regular file: reads may block as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure(FileRefusal::CannotOpen, std::strerror(errno));
    file.size_ = size;
    return file;
}

// Reads from the current position, so a second call carries on where the first ended. A count of 0
// returns an empty result without touching the file.
std::variant<Bytes, FileReadFailure> BoundedFile::read(std::uint64_t count) {
    // One byte more than the file had tells whether it grew, without a second buffer twice the
    // size for a file read whole.
    Bytes bytes(std::size_t(std::min<std::uint64_t>(count, size_ + 1)));
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // The file may have grown since it was looked at: read on, in steps, up to `count`.
            if (have >= count)
                break;
            // With size_ 100 and count 1001 the buffer starts at 101 bytes. If the file has grown
            // and fills it, the buffer becomes min(1001, 101 + 65536) = 1001, and the loop ends
            // once that is full.
            bytes.resize(std::size_t(std::min<std::uint64_t>(count, have + 65536)));
        }
        const ssize_t n = ::read(fd_, bytes.data() + have, bytes.size() - have);
        // A signal arrived before any byte was read; nothing is lost by asking again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(FileRefusal::ReadError, std::strerror(errno));
        if (n == 0)
            break;
        // read() may deliver less than asked, so only a return of 0 counts as the end of the file.
        have += std::size_t(n);
    }
    bytes.resize(have);
    return bytes;
}

// Hands the descriptor to the caller, who must close it; the destructor then finds -1 and leaves
// it alone. The rewind lets the caller start at the first byte even after a read().
int BoundedFile::release() {
    ::lseek(fd_, 0, SEEK_SET);
    return std::exchange(fd_, -1);
}

BoundedFile::~BoundedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

#else

// Without descriptors: the checks through the file system's names, then an ordinary read.
std::variant<BoundedFile, FileReadFailure> BoundedFile::open(const fs::path& path,
                                                             const FileLimit& limit) {
    std::error_code ec;
    // symlink_status() does not follow a link at the name, so a link shows up as one here and not
    // as the file it points to.
    const fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
    case fs::file_type::not_found:
        return failure(FileRefusal::NoFile, said(QT_TRANSLATE_NOOP("Files", "no such file")));
    case fs::file_type::symlink:
        return failure(FileRefusal::Link,
                       said(QT_TRANSLATE_NOOP("Files", "is a symbolic link, which is not "
                                                       "followed; give the file it points to")));
    case fs::file_type::directory:
        return failure(FileRefusal::Folder, said(QT_TRANSLATE_NOOP("Files", "is a folder")));
    case fs::file_type::regular:
        break;
    default:
        return failure(FileRefusal::NotRegular,
                       said(QT_TRANSLATE_NOOP(
                           "Files", "is not a regular file (a device, a FIFO or a socket)")));
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return failure(FileRefusal::CannotOpen, ec.message());
    if (size > limit.maxBytes)
        return tooLarge(bytesText(size), size, limit);
#if defined(_WIN32)
    // The wide-character call: a name outside the ANSI code page stays as it is.
    std::FILE* f = ::_wfopen(path.c_str(), L"rb");
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
    if (!f)
        return failure(FileRefusal::CannotOpen, std::strerror(errno));
    BoundedFile file(-1, size);
    // The object owns the stream from here and its destructor closes it; fd_ stays -1 in this
    // implementation.
    file.stream_ = f;
    return file;
}

std::variant<Bytes, FileReadFailure> BoundedFile::read(std::uint64_t count) {
    Bytes bytes(std::size_t(std::min<std::uint64_t>(count, size_ + 1)));
    const std::size_t n =
        std::fread(bytes.data(), 1, bytes.size(), static_cast<std::FILE*>(stream_));
    // fread() comes back short both at the end of the file and on an error; only ferror() tells
    // them apart.
    if (std::ferror(static_cast<std::FILE*>(stream_)))
        return failure(FileRefusal::ReadError, std::strerror(errno));
    bytes.resize(n);
    return bytes;
}

// There is no descriptor to hand over, so callers must expect -1; the stream stays with the
// object.
int BoundedFile::release() {
    return -1;
}

BoundedFile::~BoundedFile() {
    if (stream_)
        std::fclose(static_cast<std::FILE*>(stream_));
}

#endif

// The source is left with -1 and a null stream, so its destructor closes nothing and the handle
// has one owner.
BoundedFile::BoundedFile(BoundedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_),
      stream_(std::exchange(other.stream_, nullptr)) {}

BoundedFile& BoundedFile::operator=(BoundedFile&& other) noexcept {
    if (this != &other) {
        // Takes over the handle held so far and closes it at the end of this block. The
        // self-assignment test matters: without it the object would close its own file.
        BoundedFile gone(std::move(*this));
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
}

std::variant<Bytes, FileReadFailure> readBoundedFile(const fs::path& path, const FileLimit& limit) {
    auto opened = BoundedFile::open(path, limit);
    if (auto* failed = std::get_if<FileReadFailure>(&opened))
        return std::move(*failed);
    BoundedFile& file = std::get<BoundedFile>(opened);
    // One byte past the limit tells a file that grew over it.
    auto read = file.read(limit.maxBytes + 1);
    // A failed read yields a null pointer here and is returned unchanged below. With a limit of
    // 1000, 1000 bytes pass and 1001 are refused as "more than 1000 bytes", with 0 as the size
    // because the full length was not read.
    if (const auto* bytes = std::get_if<Bytes>(&read); bytes && bytes->size() > limit.maxBytes)
        return tooLarge(said(QT_TRANSLATE_NOOP("Files", "more than {count} bytes"),
                             {{"count", std::to_string(limit.maxBytes)}}),
                        0, limit);
    return read;
}

} // namespace velno

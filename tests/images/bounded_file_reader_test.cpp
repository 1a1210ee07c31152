// The one reader every program reads its input files with: only a regular file within its
// kind's limit is read; anything else is refused at once, before a byte is read, naming why.
#include "images/bounded_file_reader.h"
#include "images/mono_bmp.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace velno {
namespace {

namespace fs = std::filesystem;
using fixture::TempDir;
using fixture::writeFile;

// Extends an empty file with resize_file, so its length becomes 2 GiB without anything writing
// that many bytes. The length alone is what the reader has to refuse.
fs::path sparse(const TempDir& d, std::uintmax_t size) {
    writeFile(d / "sparse", {});
    fs::resize_file(d / "sparse", size);
    return d / "sparse";
}

// The product i * 7 alone repeats after 256 bytes, so the i / 251 term shifts later stretches and
// a block read from the wrong place shows up. Byte 0 is 0, while byte 256 is 1792 + 1 = 1793,
// which is 1 once cut to eight bits.
Bytes pattern(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = std::uint8_t(i * 7 + i / 251);
    return b;
}

TEST(BoundedFileReader, OnlyARegularFileWithinItsLimitIsRead) {
    struct Case {
        const char* what;
        // Called inside the loop with that row's own TempDir, so no row sees the files of another.
        // The result may be a path that does not exist, or the directory itself.
        std::function<fs::path(const TempDir&)> make;
        FileLimit limit;
        std::optional<FileRefusal> refusal; // nothing: read whole
        const char* reason;                 // what the reason says
    };
    const Case cases[] = {
#if !defined(_WIN32)
        // FIFOs, /dev/zero and symbolic links (a privilege there) are not for Windows; these
        // rows run on POSIX systems.
        {"a FIFO without a writer (returns at once)",
         [](const TempDir& d) {
             // Opening a FIFO for reading normally blocks until a writer appears. A reader that
             // opened it plainly would hang here instead of failing the comparison.
             EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
             return d / "fifo";
         },
         kScriptFile, FileRefusal::NotRegular, "is a FIFO, not a regular file"},
        {"/dev/zero", [](const TempDir&) { return fs::path("/dev/zero"); }, kScriptFile,
         FileRefusal::NotRegular, "is a device, not a regular file"},
#endif
        {"a sparse file of 2 GiB", [](const TempDir& d) { return sparse(d, 2ull << 30); },
         kScriptFile, FileRefusal::TooLarge,
         "is 2147483648 bytes; a script may have at most 16 MiB (16777216 bytes)"},
        {"a folder", [](const TempDir& d) { return d.path(); }, kScriptFile, FileRefusal::Folder,
         "is a folder"},
#if !defined(_WIN32)
        {"a link to a regular file",
         [](const TempDir& d) {
             writeFile(d / "real", {1, 2, 3});
             // The target is a regular file of three bytes, well within the limit, so the link
             // itself is the only ground for refusal.
             fs::create_symlink(d / "real", d / "link");
             return d / "link";
         },
         kScriptFile, FileRefusal::Link, "is a symbolic link, which is not followed"},
#endif
        {"no file", [](const TempDir& d) { return d / "none"; }, kScriptFile, FileRefusal::NoFile,
         "no such file"},
        {"a file of exactly the limit",
         [](const TempDir& d) {
             // The limit is inclusive: 1048576 bytes are read whole, and the next row's single
             // extra byte is refused. The two rows pin the boundary from both sides.
             writeFile(d / "at", pattern(kDirectPrintMaxBytes));
             return d / "at";
         },
         kDirectPrintFile, std::nullopt, ""},
        {"one byte over the limit",
         [](const TempDir& d) {
             writeFile(d / "over", pattern(kDirectPrintMaxBytes + 1));
             return d / "over";
         },
         kDirectPrintFile, FileRefusal::TooLarge,
         "is 1048577 bytes; a file for BMP Direct Print may have at most 1 MiB (1048576 bytes)"},
        {"an empty file",
         [](const TempDir& d) {
             // Zero bytes are a successful read with an empty result, unlike a missing file, which
             // is refused as NoFile.
             writeFile(d / "empty", {});
             return d / "empty";
         },
         kScriptFile, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = c.make(dir);
        const auto read = readBoundedFile(path, c.limit);
        if (!c.refusal) {
            // The streamed std::get runs only when the assertion fails, and then the variant holds
            // the failure, so it does not throw on a good read.
            ASSERT_TRUE(std::holds_alternative<Bytes>(read))
                << std::get<FileReadFailure>(read).reason;
            EXPECT_EQ(std::get<Bytes>(read), fixture::readFile(path));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<FileReadFailure>(read));
        const FileReadFailure& failed = std::get<FileReadFailure>(read);
        EXPECT_EQ(failed.refusal, *c.refusal);
        // Only the beginning is compared, so a reason may go on after the text given in the row.
        EXPECT_TRUE(failed.reason.starts_with(c.reason)) << failed.reason;

        // The BMP files of a folder are read through the same checks: whatever is refused
        // cannot be opened as an image, and no file gives an empty one.
        const FileHeadResult head = readFileHead(path);
        // A missing file gives a head without bytes. A file over the limit still gives a head, and
        // its length is the real size, such as 1048577, not the limit. The other refusals give
        // CannotOpen with the same reason as readBoundedFile.
        if (*c.refusal == FileRefusal::NoFile) {
            EXPECT_EQ(std::get<FileHead>(head).bytes, Bytes{});
        } else if (*c.refusal == FileRefusal::TooLarge) {
            EXPECT_EQ(std::get<FileHead>(head).length, fs::file_size(path));
        } else {
            EXPECT_EQ(std::get<CannotOpen>(head).reason, failed.reason);
        }
    }
}

TEST(BoundedFileReader, AnOpenFileIsReadInPiecesAndHandedOverFromItsStart) {
    TempDir dir;
    const Bytes bytes = pattern(100000);
    writeFile(dir / "f", bytes);
    auto opened = BoundedFile::open(dir / "f", kPictureFile);
    ASSERT_TRUE(std::holds_alternative<BoundedFile>(opened));
    BoundedFile& file = std::get<BoundedFile>(opened);
    EXPECT_EQ(file.size(), bytes.size());
    EXPECT_EQ(std::get<Bytes>(file.read(10)), fixture::slice(bytes, 0, 10));
    // Reads go on from where the last one stopped. Asking for 1 MiB with 99990 bytes left returns
    // those 99990, so a short read at the end is no failure.
    EXPECT_EQ(std::get<Bytes>(file.read(1u << 20)), fixture::slice(bytes, 10, bytes.size()));
#if defined(_WIN32)
    GTEST_SKIP() << "read in pieces; a descriptor is handed over on POSIX systems only";
#endif
    // Both reads have reached the end by now, yet the descriptor must stand at byte 0 again. The
    // caller owns it from here, which is why the test closes it.
    const int fd = file.release();
    ASSERT_GE(fd, 0);
    std::uint8_t first[3] = {};
    EXPECT_EQ(::read(fd, first, 3), 3);
    EXPECT_EQ(Bytes(first, first + 3), fixture::slice(bytes, 0, 3));
    ::close(fd);
}

TEST(BoundedFileReader, LimitsReadAsTheyAreWritten) {
    EXPECT_EQ(describeByteLimit(16u << 20), "16 MiB (16777216 bytes)");
    EXPECT_EQ(describeByteLimit(1u << 10), "1 KiB (1024 bytes)");
    // 1000 is not a whole number of KiB, so it stays a plain byte count without brackets.
    EXPECT_EQ(describeByteLimit(1000), "1000 bytes");
}

} // namespace
} // namespace velno

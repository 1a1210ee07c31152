/*
 * Checks directPrint, which turns a path and three numbers into an eight-byte header followed by
 * the file's bytes, joined by wire(). Each test writes a file, calls directPrint and compares the
 * bytes and the optional notes that come with them. A missing or empty file leaves the header
 * alone, a folder adds a message to it, and a device, FIFO or oversized file gives a refusal
 * instead. Content that is no one-bit BMP is still sent, with a doubt beside it.
 */
#include "images/direct_print.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velno {
namespace {

using fixture::TempDir;

TEST(DirectPrint, TheHeaderThenTheWholeFileUnchanged) {
    TempDir dir;
    const Bytes bmp = fixture::makeBmp();
    fixture::writeFile(dir / "A.BMP", bmp);
    const DirectPrint print = directPrint((dir / "A.BMP").string(), 0, 0, 2);
    EXPECT_EQ(toHex(print.header), "1B 42 44 00 00 00 00 02");
    EXPECT_EQ(print.file, bmp);
    // Eight header bytes and the 9662 bytes of the default fixture picture.
    EXPECT_EQ(print.wire().size(), 9670u);
    EXPECT_FALSE(print.message.has_value());

    // Not looked into: any file goes out as it is.
    fixture::writeFile(dir / "T.TXT", {'h', 'i'});
    // The first two numbers take two bytes each, low byte first, and the third takes one: 300 is
    // 0x012C and goes out as 2C 01, 7 as 07 00, and 1 as 01. The text "hi" follows as 68 69.
    EXPECT_EQ(toHex(directPrint((dir / "T.TXT").string(), 300, 7, 1).wire()),
              "1B 42 44 2C 01 07 00 01 68 69");
}

TEST(DirectPrint, NoFileSendsTheHeaderAlone) {
    TempDir dir;
    fixture::writeFile(dir / "EMPTY.BMP", {});
    for (const std::string& path :
         {std::string(), (dir / "EMPTY.BMP").string(), (dir / "NONE.BMP").string()}) {
        SCOPED_TRACE(path);
        const DirectPrint print = directPrint(path, 0, 0, 2);
        EXPECT_EQ(toHex(print.wire()), "1B 42 44 00 00 00 00 02");
        EXPECT_FALSE(print.message.has_value());
    }
    // Asking to print a missing file must not create it, as opening it for writing would.
    EXPECT_FALSE(std::filesystem::exists(dir / "NONE.BMP"));
}

TEST(DirectPrint, AFileThatCannotBeOpenedIsReportedAfterTheHeader) {
    TempDir dir;
    // The name exists but is a folder, so this is not the missing-file case: the header stays and
    // a message is added.
    std::filesystem::create_directory(dir / "D.BMP");
    const DirectPrint print = directPrint((dir / "D.BMP").string(), 0, 0, 2);
    EXPECT_EQ(toHex(print.wire()), "1B 42 44 00 00 00 00 02");
    ASSERT_TRUE(print.message.has_value());
    EXPECT_EQ(print.message->text, "File Open Error :" + (dir / "D.BMP").string());
    EXPECT_EQ(print.message->title, "Error !");
}

// A FIFO, a device or a file over the limit is refused before anything is sent: no header, no
// byte of the file, and a message that names the file and the reason.
TEST(DirectPrint, WhatIsNoRegularFileOfBoundedSizeIsRefusedAtOnce) {
#if defined(_WIN32)
    GTEST_SKIP() << "FIFOs and /dev/zero are POSIX";
#else
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fixture::writeFile(dir / "huge", {});
    // Sets the length to 2147483648 bytes without writing content, far above the limit of 1048576.
    std::filesystem::resize_file(dir / "huge", 2ull << 30);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "is a device, not a regular file"},
        {(dir / "fifo").string(), "is a FIFO, not a regular file"},
        {(dir / "huge").string(), "is 2147483648 bytes; a file for BMP Direct Print may have at "
                                  "most 1 MiB (1048576 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DirectPrint print = directPrint(c.path, 0, 0, 2);
        ASSERT_TRUE(print.refusal.has_value());
        EXPECT_EQ(print.refusal->text, c.path + ": " + c.reason);
        EXPECT_EQ(print.refusal->title, "Error !");
        // A refusal stands in place of the message, so a caller has to look at both fields. The
        // folder case above fills message, these cases fill refusal.
        EXPECT_TRUE(print.file.empty());
        EXPECT_FALSE(print.message.has_value());
    }
#endif
}

// The file still goes out exactly as it is; what is not a one-bit BMP is named for the caller
// to ask about.
TEST(DirectPrint, AFileThatIsNotAOneBitBmpIsNamed) {
    const struct {
        const char* what;
        Bytes file;
        std::string doubt;
    } cases[] = {
        {"a one-bit BMP", fixture::makeBmp({8, 2, 1, 1}), ""},
        {"a 24-bit BMP", fixture::makeBmp({8, 2, 24, 1}),
         "24 bits per pixel: the module will not draw it"},
        {"an 8-bit BMP", fixture::makeBmp({8, 2, 8, 1}),
         "8 bits per pixel: the module will not draw it"},
        {"text",
         {'h', 'i'},
         "not a BMP file (it does not begin with \"BM\"): the module will not draw it"},
        {"a BMP cut short",
         {'B', 'M', 0, 0},
         "a BMP file without a picture header the module reads: the module will not draw it"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name has no extension, so the doubt can only come from the content. The four-byte
        // case passes the "BM" check and fails at the picture header, which gives it a different
        // text from plain text.
        fixture::writeFile(dir / "F", c.file);
        const DirectPrint print = directPrint((dir / "F").string(), 0, 0, 2);
        EXPECT_EQ(print.doubt, c.doubt);
        // A doubt holds nothing back: the bytes are the same whether or not it is empty.
        EXPECT_EQ(print.file, c.file);
    }
}

} // namespace
} // namespace velno

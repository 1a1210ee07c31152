// What velno reads from files: only regular files of bounded size, BMPs as they stand only on
// request.
#include "tests/tools/velno/velno_cli_case.h"

namespace velno {
namespace {

using namespace clitest;
using clitest::ImageFolder; // not velno::ImageFolder

// Every file velno reads is a regular file of bounded size: a FIFO, a device or a huge file is
// refused at once with a message that names the reason, and nothing goes out.
TEST(VelnoFiles, WhatIsNoRegularFileOfBoundedSizeIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir.path() / "huge.bmp").string();
    fixture::writeFile(huge, {});
    std::filesystem::resize_file(huge, 2ull << 30);
    const QString qfifo = QString::fromStdString(fifo);
    const struct {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"print-bmp", "/dev/zero"},
         "velno: print-bmp: /dev/zero: is a device, not a regular file\n"},
        {{"print-bmp", qfifo}, "velno: print-bmp: " + fifo + ": is a FIFO, not a regular file\n"},
        {{"print-bmp", "--raw", QString::fromStdString(huge)},
         "velno: print-bmp: " + huge +
             ": is 2147483648 bytes; a file for BMP Direct Print may have at most 1 MiB "
             "(1048576 bytes)\n"},
        {{"run", "/dev/zero"}, "velno: /dev/zero: is a device, not a regular file\n"},
        {{"run", qfifo}, "velno: " + fifo + ": is a FIFO, not a regular file\n"},
        {{"--language", "ko", "download", qfifo},
         "velno: download: 파일 오픈 에러 :" + fifo + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        FakeModule line;
        Velno velno(on(line, c.args));
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, c.message);
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
}

// A file that is not a one-bit BMP goes out only with --raw, then exactly as it is.
TEST(VelnoPrintBmp, AFileThatIsNotAOneBitBmpNeedsRaw) {
    TempDir dir;
    const Bytes colour = fixture::makeBmp({8, 2, 24, 3});
    const std::string path = (dir.path() / "colour.bmp").string();
    fixture::writeFile(path, colour);
    {
        FakeModule line;
        Velno velno(on(line, {"print-bmp", QString::fromStdString(path)}));
        EXPECT_EQ(velno.finish(), 2);
        EXPECT_EQ(velno.err, "velno: print-bmp: " + path +
                                 ": 24 bits per pixel: the module will not draw it; --raw sends it "
                                 "as it is\n");
        EXPECT_EQ(toHex(line.drain(10ms)), "");
    }
    FakeModule line;
    Velno velno(on(line, {"print-bmp", "--x", "300", QString::fromStdString(path), "--raw"}));
    Bytes expected = hex("1B 42 44 2C 01 00 00 02");
    expected.insert(expected.end(), colour.begin(), colour.end());
    EXPECT_EQ(toHex(line.next(expected.size(), 10s)), toHex(expected));
    EXPECT_EQ(velno.finish(), 0) << velno.err;
    EXPECT_EQ(toHex(line.drain(10ms)), "");
}

// export-c writes its C as it goes, into a new file that takes the name only when whole: a step
// whose file cannot be had, found once part of the C is written, leaves the old file as it was,
// and a link at the name is replaced, not written through.
TEST(VelnoExportC, TheCFileIsReplacedOnlyWhenWholeAndNeverThroughALink) {
    TempDir dir;
    const auto script = dir.path() / "show.velno";
    const auto target = dir.path() / "show.c";
    fixture::writeFile(target, text("/* the old file */\n"));
    fixture::writeFile(script, text("CL 0\nPRINT \"a\"\nprint-bmp gone.bmp 0 0 1\n"));
    Velno refused({"export-c", QString::fromStdString(script.string()), "-o",
                   QString::fromStdString(target.string())});
    EXPECT_EQ(refused.finish(), 2);
    EXPECT_EQ(refused.err, "velno: show.velno:3: print-bmp gone.bmp: no such file\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(fixture::readFile(target), text("/* the old file */\n"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

    const auto other = dir.path() / "other";
    fixture::writeFile(other, text("keep\n"));
    std::filesystem::remove(target);
    std::filesystem::create_symlink(other, target);
    fixture::writeFile(script, text("CL 0\n"));
    Velno written({"export-c", QString::fromStdString(script.string()), "-o",
                   QString::fromStdString(target.string())});
    EXPECT_EQ(written.finish(), 0) << written.err;
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(fixture::readFile(other), text("keep\n"));
    const Bytes c = fixture::readFile(target);
    const std::string body(c.begin(), c.end());
    EXPECT_NE(body.find("    s = velno_clear_screen(dev, 0);\n"), std::string::npos) << body;
    EXPECT_EQ(body.substr(body.size() - 16), "    return s;\n}\n");
}

} // namespace
} // namespace velno

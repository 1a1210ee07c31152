/*
 * Runs velno-rom command lines inside the test process and checks what a caller sees: exit status,
 * stdout, stderr and the files left on disk. cli() hands an argument vector to runVelnoRom and
 * returns the result as a CliRun, which the tests compare with exact text and bytes, so a reworded
 * message fails here. Some tests chain commands: build writes BmpImage.Rom into the picture
 * folder, and list, extract or export-c then reads it. Status 2 stands for a refused command line,
 * or a list or extract input that is no regular file or too large; the other failures tested here
 * give 1.
 */
#include "testing/bmp_fixture.h"
#include "tools/velno-rom/velno_rom_cli.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velno {
namespace {

namespace fs = std::filesystem;
using fixture::hex;
using fixture::makeBmp;
using fixture::TempDir;
using fixture::writeFile;

// What one run leaves for its caller. status is the return value of runVelnoRom, since no process
// is started. out and err hold the whole text of their streams, so comparing one with "" checks
// that the command stayed silent there.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The arguments begin with the command, without a program name in front, so an empty vector is the
// line on which nothing follows velno-rom.
CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runVelnoRom(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(VelnoRom, BuildPrintsTheStatusLinesAndWritesTheFile) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    writeFile(dir / "B.BMP", makeBmp({320, 240, 1, 2}));
    writeFile(dir / "NOTE.TXT", {'x'});

    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The total is hexadecimal and leaves out the end marker. A 320 x 240 one-bit picture has 240
    // rows of 40 bytes, 9600 in all, plus an 8-byte record header: 2 x 9608 = 19216 = 4B10h.
    EXPECT_EQ(run.out, "A.BMP Add..\nB.BMP Add..\nTotal Size : 4B10h\n");
    // Passing over a file is a note and no failure: it goes to stderr while the status stays 0,
    // and stdout keeps to the status lines.
    EXPECT_EQ(run.err, "velno-rom: passed over NOTE.TXT: not a BMP file\n");
    // The 19216 bytes of records and the 4-byte end marker.
    EXPECT_EQ(fixture::readFile(dir / "BmpImage.Rom").size(), 19220u);
}

TEST(VelnoRom, ExportCWritesTheFolderOrFileAsAnArrayAndLeavesTheFolderAlone) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({8, 2, 1, 1}));
    writeFile(dir / "B.BMP", makeBmp({8, 2, 1, 2}));
    const fs::path target = dir / "out" / "logo_rom.c";
    fs::create_directories(target.parent_path());

    const CliRun run = cli({"export-c", dir.path().string(), "-o", target.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir / "BmpImage.Rom"));
    const Bytes c = fixture::readFile(target);
    const std::string text(c.begin(), c.end());
    // Two records of 8 header and 8 pixel bytes, then the end marker.
    for (const char* expected :
         {"const uint8_t logo_rom[36] VELNO_PROGMEM = {", "const size_t logo_rom_size = 36;",
          " *        0  A.BMP\n *        1  B.BMP\n",
          "\n    0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x02, 0x00,"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // A built file gives the same array, its names unknown.
    ASSERT_EQ(cli({"build", dir.path().string()}).status, 0);
    // The array is named after the -o file without its extension: built.c gives built_size, as
    // logo_rom.c gave logo_rom_size above.
    const fs::path fromFile = dir / "out" / "built.c";
    ASSERT_EQ(cli({"export-c", (dir / "BmpImage.Rom").string(), "-o", fromFile.string()}).status,
              0);
    const Bytes built = fixture::readFile(fromFile);
    EXPECT_NE(std::string(built.begin(), built.end()).find("const size_t built_size = 36;"),
              std::string::npos);
}

TEST(VelnoRom, ExportCRefusesWhatCannotBeFlashed) {
    TempDir dir;
    writeFile(dir / "NOTE.TXT", {'x'});
    // A folder without a BMP file yields no records, so export-c fails with status 1 and writes no
    // C file, rather than an array that holds nothing but the end marker.
    const CliRun empty = cli({"export-c", dir.path().string(), "-o", (dir / "rom.c").string()});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "velno-rom: BMP파일이 없습니다.\n");
    EXPECT_FALSE(fs::exists(dir / "rom.c"));

    // The "-" in my-rom cannot stand in the array's name. The folder still has no pictures, yet
    // the status is 2 and not 1: the output name is judged before the lack of pictures is
    // reported.
    const CliRun name = cli({"export-c", dir.path().string(), "-o", (dir / "my-rom.c").string()});
    EXPECT_EQ(name.status, 2);
    EXPECT_NE(name.err.find("C identifier"), std::string::npos) << name.err;
    // Without -o there is no file to write and no name for the array, so the command line itself
    // is refused.
    EXPECT_EQ(cli({"export-c", dir.path().string()}).status, 2);
}

// Being too large is a warning and not an error: the file is written in full and the status is 0.
// The limit applies to the records without the end marker.
TEST(VelnoRom, BuildSaysWhenTheFileIsTooLargeToDownload) {
    TempDir dir;
    // Ten pictures take 96080 bytes and would still fit in 102400; the eleventh brings the records
    // to 11 x 9608 = 105688 = 19CD8h. Numbering from 10 keeps the names at two digits, so IMG20
    // comes last by name as well as by number.
    for (int i = 0; i < 11; ++i)
        writeFile(dir / ("IMG" + std::to_string(10 + i) + ".BMP"),
                  makeBmp({320, 240, 1, std::uint8_t(i)}));
    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with("IMG20.BMP Add..\nTotal Size : 19CD8h\n")) << run.out;
    EXPECT_EQ(run.err, "velno-rom: the records take 105688 bytes; the module's flash takes at most "
                       "102400, so the panel will not download this file\n");
    EXPECT_EQ(fixture::readFile(dir / "BmpImage.Rom").size(), 105692u);
}

TEST(VelnoRom, BuildIntoAFolderThatIsNotThereSaysSo) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    // The second path exists but is a file, so the two cases tell a missing folder from a wrong
    // kind of path. The message must carry the path as it was given.
    for (const auto& [what, path] :
         {std::pair{"no such folder", dir / "missing"}, std::pair{"not a folder", dir / "A.BMP"}}) {
        const CliRun run = cli({"build", path.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "velno-rom: " + path.string() + ": " + what + "\n");
    }
}

TEST(VelnoRom, BuildNamesAnImageThatIsNotOneBitAndAddsItAsItIs) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    writeFile(dir / "COLOUR.BMP", makeBmp({8, 2, 24, 7}));
    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The 24-bit picture has two rows of 8 x 3 = 24 bytes, 48 in all, which need no padding. With
    // its header that is 56 bytes, and 9608 + 56 = 9664 = 25C0h.
    EXPECT_EQ(run.out, "A.BMP Add..\nCOLOUR.BMP Add..\nTotal Size : 25C0h\n");
    EXPECT_EQ(run.err, "velno-rom: COLOUR.BMP: 24 bits per pixel: added as it is\n");
}

TEST(VelnoRom, BuildNamesAWhiteFirstPictureAndStoresItsBitsAsTheyAre) {
    TempDir dir;
    // The last argument makes white the first palette colour, so a 0 bit means white in this
    // picture.
    Bytes white = makeBmp({8, 2, 1, 1, true});
    const Bytes pixels = hex("F0 00 00 00 0F 00 00 00");
    // The pixel data are the last 8 bytes of the BMP: two rows of one byte, each padded to 4. The
    // two rows get different values, so inverted or reordered rows would show in the ROM.
    std::copy(pixels.begin(), pixels.end(), white.end() - 8);
    writeFile(dir / "WHITE.BMP", white);
    writeFile(dir / "BLACK.BMP", makeBmp({8, 2, 1, 2}));
    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The pictures are added by name and not in the order they were written: BLACK takes bytes 0
    // to 15 and WHITE bytes 16 to 31.
    EXPECT_EQ(run.out, "BLACK.BMP Add..\nWHITE.BMP Add..\nTotal Size : 20h\n");
    EXPECT_EQ(run.err, "velno-rom: WHITE.BMP: white is 0: BMP Print will show it inverted\n");
    const Bytes rom = fixture::readFile(dir / "BmpImage.Rom");
    ASSERT_EQ(rom.size(), 36u);
    // Bytes 16 to 35 are WHITE's record and the end marker. Its first field is 10h = 16 words of
    // two bytes, that is byte 32: the offset counts from the start of the file, not from the
    // record. The pixel bytes are those put in above, not inverted.
    EXPECT_EQ(fixture::slice(rom, 16, 36),
              hex("10 00 00 00 08 00 02 00 F0 00 00 00 0F 00 00 00 FF FF FF FF"));
}

TEST(VelnoRom, ListShowsEveryRecord) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    // A negative height marks rows stored top-down. The sign is kept in the record and shown by
    // list, while the size comes from the 240 rows, so both records hold 9600 bytes.
    writeFile(dir / "B.BMP", makeBmp({320, -240, 1, 2}));
    ASSERT_EQ(cli({"build", dir.path().string()}).status, 0);

    const CliRun run = cli({"list", (dir / "BmpImage.Rom").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "number  offset  width  height  pixel bytes\n"
                       "     0       0    320     240         9600\n"
                       "     1    9608    320    -240         9600\n"
                       "end marker at byte 19216, 2 image(s)\n");
}

// Each case breaks one rule of the chain: every record has a whole header, its offset leads past
// that header and stays within the file, and the end marker is the last thing in the file. The
// messages give NextWordOffset as stored, in words: 3 is byte 6, inside the 8-byte header, and 64
// is byte 128, beyond a 12-byte file.
TEST(VelnoRom, ListRefusesABrokenChain) {
    struct Case {
        const char* what;
        const char* rom;
        const char* error;
    };
    // One record of 8 + 4 bytes is 06 00 00 00 | 08 00 01 00 | 4 pixel bytes.
    const Case cases[] = {
        {"no end marker", "06 00 00 00 08 00 01 00 11 22 33 44",
         "no end marker: the chain reaches byte 12 of a 12-byte file"},
        {"bytes after the marker", "06 00 00 00 08 00 01 00 11 22 33 44 FF FF FF FF 00",
         "1 bytes follow the end marker at byte 12"},
        {"offset inside its own header", "03 00 00 00 08 00 01 00 FF FF FF FF",
         "record 0 at byte 0: NextWordOffset 3 does not point past its header"},
        {"offset beyond the file", "40 00 00 00 08 00 01 00 FF FF FF FF",
         "record 0 at byte 0: NextWordOffset 64 points beyond the end of the file"},
        {"record cut short", "06 00 00 00 08 00 01", "record 0 at byte 0 is cut short"},
        {"empty file", "", "no end marker: the chain reaches byte 0 of a 0-byte file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "R.Rom", hex(c.rom));
        const CliRun run = cli({"list", (dir / "R.Rom").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "velno-rom: " + (dir / "R.Rom").string() + ": broken chain: " + c.error + "\n");
    }
}

// A 10 x 3 picture whose rows are easy to tell apart: the bottom row stored first.
TEST(VelnoRom, ExtractDrawsRecordsAsOneBitPictures) {
    TempDir dir;
    // Rows of 10 pixels take 2 bytes, padded to 4. Stored bottom-up: row 2, row 1, row 0.
    //   row 0: 1000000001   row 1: 0101010101   row 2: 1111111111
    const char* rom = "0A 00 00 00 0A 00 03 00 FF C0 00 00 55 40 00 00 80 40 00 00 "
                      // the same rows stored top-down (height -3)
                      "14 00 00 00 0A 00 FD FF 80 40 00 00 55 40 00 00 FF C0 00 00 "
                      "FF FF FF FF";
    writeFile(dir / "R.Rom", hex(rom));
    // The picture both records must give, top row first, whichever way the rows were stored. The
    // first record ends at word 0Ah, byte 20; the second at 14h, byte 40, with FD FF as the
    // little-endian 16-bit height -3.
    const std::vector<std::string> rows = {"1000000001", "0101010101", "1111111111"};

    for (bool onesBlack : {false, true}) {
        SCOPED_TRACE(onesBlack ? "--ones-black" : "bit 1 white");
        const fs::path out = dir / (onesBlack ? "black" : "white");
        std::vector<std::string> args = {"extract", (dir / "R.Rom").string(), out.string()};
        if (onesBlack)
            args.push_back("--ones-black");
        const CliRun run = cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The pictures are named by record number, counted from 0.
        for (const char* name : {"0.png", "1.png"}) {
            SCOPED_TRACE(name);
            QImage image;
            ASSERT_TRUE(image.load(QString::fromStdString((out / name).string()), "PNG"));
            ASSERT_EQ(image.width(), 10);
            ASSERT_EQ(image.height(), 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool one = rows[std::size_t(y)][std::size_t(x)] == '1';
                    const bool white = QColor(image.pixel(x, y)).lightness() > 128;
                    // A 1 bit is white by default and black with --ones-black, so a pixel must be
                    // white exactly when its bit and the option differ. With --ones-black, pixel
                    // (0, 0) holds a 1 and must be black.
                    EXPECT_EQ(white, one != onesBlack) << x << "," << y;
                }
        }
    }
}

// One bad record does not stop the others: record 1 is still written under its own number, and the
// status is 1 because record 0 was not. A 10 x 3 picture needs 3 rows of 4 bytes, hence the 12 in
// the message.
TEST(VelnoRom, ExtractReportsRecordsItCannotDraw) {
    TempDir dir;
    // Record 0 claims 10 x 3 but holds 4 pixel bytes; record 1 is fine (8 x 1).
    writeFile(dir / "R.Rom", hex("06 00 00 00 0A 00 03 00 11 22 33 44 "
                                 "0C 00 00 00 08 00 01 00 80 00 00 00 FF FF FF FF"));
    const CliRun run = cli({"extract", (dir / "R.Rom").string(), (dir / "out").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velno-rom: record 0: holds 4 pixel bytes, a 1-bit image of 10 x 3 needs "
                       "12\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "0.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "1.png"));
}

// list and extract read at most a little more than the largest image ROM: anything that is
// not a regular file, or is larger, is refused before it is read, with a message.
TEST(VelnoRom, ListAndExtractRefuseWhatIsNoImageRomFile) {
    struct Case {
        const char* what;
        // Makes the input inside the case's own folder and returns its path; a device or the
        // folder itself needs nothing made.
        std::function<fs::path(const TempDir&)> make;
        std::string error; // the end of the message, after the path
    };
    // Growing an empty file with resize_file gives it the wanted size, reading as zeros, without
    // writing that many bytes. The 1 GiB case therefore costs next to no disk space on file
    // systems that support holes.
    const auto sparse = [](const TempDir& d, std::uintmax_t size) {
        writeFile(d / "R.Rom", {});
        fs::resize_file(d / "R.Rom", size);
        return d / "R.Rom";
    };
    const Case cases[] = {
        {"a sparse file of 1 GiB", [&](const TempDir& d) { return sparse(d, 1u << 30); },
         ": 1073741824 bytes; an image ROM file is at most 102404 bytes, and files over 1048576 "
         "bytes are not read\n"},
        {"one byte over the bound", [&](const TempDir& d) { return sparse(d, (1u << 20) + 1); },
         ": 1048577 bytes; an image ROM file is at most 102404 bytes, and files over 1048576 "
         "bytes are not read\n"},
        {"a device that never ends", [](const TempDir&) { return fs::path("/dev/zero"); },
         ": is not a regular file (a device, a FIFO or a socket); an image ROM must be a file\n"},
        {"a FIFO without a writer",
         [](const TempDir& d) {
             // Opening a FIFO for reading normally blocks until a writer appears, and here none
             // comes. A command that opened it before looking at its type would hang the test.
             EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
             return d / "fifo";
         },
         ": is not a regular file (a device, a FIFO or a socket); an image ROM must be a file\n"},
        {"a folder", [](const TempDir& d) { return d.path(); },
         ": is a folder; an image ROM must be a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = c.make(dir);
        for (const char* command : {"list", "extract"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args = {command, file.string()};
            if (std::string(command) == "extract")
                args.push_back((dir / "out").string());
            const CliRun run = cli(args);
            EXPECT_EQ(run.status, 2); // bad input, a missing file included
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "velno-rom: " + file.string() + c.error);
            // The refusal comes before extract creates its output folder.
            EXPECT_FALSE(fs::exists(dir / "out"));
        }
    }

    // A file of exactly the bound is read, and found to be no image ROM.
    TempDir dir;
    // The bound itself is allowed: 1048576 bytes are read, and the failure is now one of content,
    // with status 1. The file is all zeros, so the first NextWordOffset is 0 and does not point
    // past its header.
    const CliRun run = cli({"list", sparse(dir, 1u << 20).string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("broken chain"), std::string::npos) << run.err;
}

// An existing name in the output folder is replaced, never written through.
TEST(VelnoRom, ExtractReplacesALinkedNameWithoutTouchingItsTarget) {
    TempDir dir;
    TempDir elsewhere;
    const Bytes victim = {'m', 'i', 'n', 'e'};
    writeFile(elsewhere / "victim", victim);
    writeFile(dir / "R.Rom", hex("06 00 00 00 08 00 01 00 80 00 00 00 FF FF FF FF"));
    fs::create_directory(dir / "out");
    fs::create_symlink(elsewhere / "victim", dir / "out" / "0.png");

    const CliRun run = cli({"extract", (dir / "R.Rom").string(), (dir / "out").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fixture::readFile(elsewhere / "victim"), victim);
    // symlink_status does not follow links, so this holds only if the name itself has become a
    // regular file; status() would be satisfied by the link to the victim.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out" / "0.png")));
    // The eight bytes that open every PNG file: the name now holds the picture itself.
    EXPECT_EQ(fixture::slice(fixture::readFile(dir / "out" / "0.png"), 0, 8),
              hex("89 50 4E 47 0D 0A 1A 0A"));
    // One entry in the folder means no temporary file was left beside 0.png.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
}

// stdout carries what the panel's status label shows: after a build whose file could not be
// replaced that is nothing, although every image was read.
TEST(VelnoRom, AFailedBuildPrintsNoStatusLines) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    // A folder that has the output name cannot be replaced by a file, which makes the last step of
    // the build fail after A.BMP was read.
    fs::create_directory(dir / "BmpImage.Rom");

    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the start and the end of stderr are compared; what comes between them is left open.
    EXPECT_TRUE(run.err.starts_with(
        "velno-rom: File Open Error :" + (dir / "BmpImage.Rom").string() + "\n"))
        << run.err;
    EXPECT_TRUE(run.err.ends_with("velno-rom: BmpImage.Rom was not replaced\n")) << run.err;
}

TEST(VelnoRom, BuildShowsNamesWithControlCharactersEscaped) {
    TempDir dir;
    // Printed raw, the line feed in this name would split one status line in two. The lower-case
    // extension also shows that .bmp is accepted as well as .BMP.
    writeFile(dir / "a\nb.bmp", makeBmp({8, 1, 1, 1}));
    writeFile(dir / "note\x01.txt", {'x'});

    const CliRun run = cli({"build", dir.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // One row of 8 pixels is 1 byte padded to 4; with the 8-byte header that makes 12 = Ch.
    EXPECT_EQ(run.out, "a\\nb.bmp Add..\nTotal Size : Ch\n");
    EXPECT_EQ(run.err, "velno-rom: passed over note\\x01.txt: not a BMP file\n");
}

TEST(VelnoRom, UsageAndHelp) {
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("velno-rom build DIR"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"build"}, "build takes one folder"},
        {{"list", "a", "b"}, "list takes one file"},
        {{"extract", "a"}, "extract takes one file and one folder"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("velno-rom: ") + c.error + "\nTry 'velno-rom --help'.\n");
    }
}

// The line as velno-rom reads it: a command's options before or after its arguments, "=" or
// apart, "--" before an argument that begins with "-", a name that is not UTF-8 kept byte for
// byte, and each refusal in velno-rom's words.
TEST(VelnoRom, ReadsEveryFormOfItsCommandLines) {
    TempDir dir;
    const fs::path odd = dir / "odd\xFF";
    for (const fs::path& folder : {dir / "-pictures", odd}) {
        fs::create_directory(folder);
        writeFile(folder / "A.BMP", makeBmp({8, 2, 1, 1}));
    }

    // A folder whose name begins with "-", named from the folder it is in.
    struct InFolder {
        // Initialised before the constructor body runs, so it holds the old working folder.
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& dir) { fs::current_path(dir); }
        // The working folder belongs to the whole process, so it is put back on every way out of
        // the block; later tests would otherwise run from inside this test's folder.
        ~InFolder() { fs::current_path(before); }
    };
    // Declared outside the block so that the results can be checked after the working folder is
    // restored.
    CliRun dashed, undashed;
    {
        const InFolder in(dir.path());
        dashed = cli({"build", "--", "-pictures"});
        undashed = cli({"build", "-pictures"});
    }
    // Without "--" the name is an option, and build is left without its folder.
    EXPECT_EQ(undashed.status, 2);
    EXPECT_EQ(undashed.err, "velno-rom: build takes one folder\nTry 'velno-rom --help'.\n");
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.out, "A.BMP Add..\nTotal Size : 10h\n");
    // The folder's name holds the byte FF, which is not valid UTF-8. The file turns up in that
    // very folder only if the byte reaches the file system unchanged.
    const CliRun named = cli({"build", odd.string()});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(fs::is_regular_file(odd / "BmpImage.Rom"));

    const fs::path rom = odd / "BmpImage.Rom";
    const CliRun before = cli({"extract", "--ones-black", rom.string(), (odd / "out").string()});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_TRUE(fs::is_regular_file(odd / "out" / "0.png"));
    EXPECT_TRUE(before.out.ends_with("/odd\\xFF/out/0.png\n")) << before.out; // shown escaped
    const CliRun joined = cli({"export-c", "-o=" + (dir / "rom.c").string(), rom.string()});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "rom.c"));

    // --help wins even after a complete build command, and it is answered on stdout with status 0.
    const CliRun help = cli({"build", (dir / "-pictures").string(), "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("velno-rom build DIR"), std::string::npos) << help.out;

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"build", dir.path().string(), "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frobnicate", "build", dir.path().string()}, "unknown option '--frobnicate'"},
        {{"extract", rom.string(), "out", "--ones-black=yes"}, "--ones-black takes no value"},
        {{"export-c", rom.string(), "-o"},
         "export-c takes a folder or file, -o and the C file to write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("velno-rom: ") + c.error + "\nTry 'velno-rom --help'.\n");
    }
}

} // namespace
} // namespace velno

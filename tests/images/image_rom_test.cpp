/*
 * Checks the bytes, sizes and messages of the ROM build on folders that exist only in memory.
 * MemFolder turns a list of named byte arrays into an ImageFolder whose entries hand out those
 * bytes and count each read, so a test can also prove that a file was not read. BuildImageRom
 * walks the entries in order and returns the ROM with its status text, usage and one outcome per
 * file. A record is 8 header bytes followed by the pixel array, and RomTotalSize counts the
 * records without the 4-byte end marker. One test passes the result on to FlashDownload to see an
 * oversized ROM refused.
 */
#include "images/flash_download.h"
#include "images/image_rom.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velno {
namespace {

using fixture::BmpShape;
using fixture::hex;
using fixture::makeBmp;
using fixture::slice;

struct MemFile {
    std::string name;
    Bytes bytes;
    // False makes the entry answer CannotOpen instead of its bytes, which stops the build at this
    // file.
    bool openable = true;
};

// A folder in memory; `reads` counts how often each entry was read.
struct MemFolder {
    ImageFolder folder;
    // Shared with the read functions of the entries, so the counts stay valid and visible here
    // even when the folder is copied or outlives this object.
    std::shared_ptr<std::vector<int>> reads = std::make_shared<std::vector<int>>();

    explicit MemFolder(std::vector<MemFile> files, std::string path = "/img", char sep = '/') {
        folder.path = std::move(path);
        folder.separator = sep;
        // One counter per file, all zero, made before any entry can be read and index it.
        reads->resize(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            MemFile file = files[i];
            // The file is captured by value because the loop variable and the argument list are
            // gone by the time the build calls this.
            folder.entries.push_back({file.name, [file, i, reads = reads]() -> FileHeadResult {
                                          // Counted before the openable check, so a refused
                                          // opening is a read as well.
                                          ++(*reads)[i];
                                          if (!file.openable)
                                              return CannotOpen{"Permission denied"};
                                          return FileHead{file.bytes, file.bytes.size()};
                                      }});
        }
    }
};

// Gives full-screen pictures IMG01.BMP, IMG02.BMP and so on, each making a record of 9608 bytes.
// Only the last value passed to makeBmp differs between them.
std::vector<MemFile> screens(int count, const std::string& prefix = "IMG") {
    std::vector<MemFile> files;
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.BMP", prefix.c_str(), i);
        files.push_back({name, makeBmp({320, 240, 1, std::uint8_t(i)})});
    }
    return files;
}

TEST(BuildImageRom, TwoScreenPicturesMakeTheDocumentedFile) {
    const Bytes a = makeBmp({320, 240, 1, 1});
    const Bytes b = makeBmp({320, 240, 1, 2});
    const ImageRomBuild build = BuildImageRom(MemFolder({{"A.BMP", a}, {"B.BMP", b}}).folder);

    EXPECT_EQ(build.outcome, BuildOutcome::Complete);
    EXPECT_TRUE(build.readyForDownload());
    ASSERT_EQ(build.rom.size(), 19220u);
    // The first four bytes are the offset of the next record in 16-bit words, low byte first: 9608
    // / 2 = 4804 = 12C4h. Then come width 320 = 0140h and height 240 = 00F0h.
    EXPECT_EQ(toHex(slice(build.rom, 0, 8)), "C4 12 00 00 40 01 F0 00");
    // Pixels start at 62 in the file, after 14 bytes of file header, 40 of info header and two
    // colours of 4 bytes. They are copied without change.
    EXPECT_EQ(slice(build.rom, 8, 9608), slice(a, 62, 9662));
    // The last record also points onward, to the end marker: 19216 / 2 = 9608 = 2588h.
    EXPECT_EQ(toHex(slice(build.rom, 9608, 9616)), "88 25 00 00 40 01 F0 00");
    EXPECT_EQ(slice(build.rom, 9616, 19216), slice(b, 62, 9662));
    EXPECT_EQ(toHex(slice(build.rom, 19216, 19220)), "FF FF FF FF");
    EXPECT_EQ(build.RomTotalSize, 19216);
    EXPECT_EQ(build.status, "A.BMP Add..\r\nB.BMP Add..\r\nTotal Size : 4B10h");
    EXPECT_EQ(build.usage, 19216);
    EXPECT_EQ(build.lastExamined, 1);
    ASSERT_EQ(build.files.size(), 2u);
    EXPECT_EQ(build.files[1].kind, FileOutcomeKind::Added);
    // Records are numbered from 0, and the offset is in bytes, unlike the word offset stored in
    // the ROM.
    EXPECT_EQ(build.files[1].record, 1);
    EXPECT_EQ(build.files[1].offset, 9608);
    EXPECT_EQ(build.files[1].length, 9608);
}

TEST(BuildImageRom, EmptyFolderGivesTheEndMarkerAlone) {
    const ImageRomBuild build = BuildImageRom(MemFolder({}).folder);
    EXPECT_EQ(build.outcome, BuildOutcome::Complete);
    EXPECT_EQ(toHex(build.rom), "FF FF FF FF");
    EXPECT_EQ(build.RomTotalSize, 0);
    EXPECT_EQ(build.status, "Total Size : 0h");
    EXPECT_EQ(build.usage, 0);
    // No file was looked at, so there is no index to give; 0 would mean the first file.
    EXPECT_EQ(build.lastExamined, -1);
}

TEST(BuildImageRom, FilesThatAreNotImagesAddNothingAndRecordsStayContiguous) {
    const Bytes a = makeBmp({8, 2, 1, 1});
    const Bytes b = makeBmp({8, 2, 1, 2});
    Bytes tooWide = makeBmp({8, 2, 1, 3});
    // Offset 18 of a BMP holds the width. Only this field changes, so the file still begins as a
    // proper BMP and is turned down for its width alone.
    fixture::putLe32(tooWide, 18, 40000);
    // An old image ROM file in the list, made to begin with "BM": it must never be read.
    const Bytes romLookingLikeBmp = makeBmp({8, 2, 1, 4});

    MemFolder mem({{"A.BMP", a},
                   {"BmpImage.Rom", romLookingLikeBmp},
                   {"NOTE.TXT", {'h', 'e', 'l', 'l', 'o'}},
                   {"WIDE.BMP", tooWide},
                   {"Z.BMP", b}});
    const ImageRomBuild build = BuildImageRom(mem.folder);

    // Two records of 8 + 8 bytes, back to back, then the marker.
    Bytes expected = hex("08 00 00 00 08 00 02 00");
    const Bytes pa = slice(a, 62, 70);
    expected.insert(expected.end(), pa.begin(), pa.end());
    const Bytes second = hex("10 00 00 00 08 00 02 00");
    expected.insert(expected.end(), second.begin(), second.end());
    const Bytes pb = slice(b, 62, 70);
    expected.insert(expected.end(), pb.begin(), pb.end());
    const Bytes marker = hex("FF FF FF FF");
    expected.insert(expected.end(), marker.begin(), marker.end());
    EXPECT_EQ(toHex(build.rom), toHex(expected));
    EXPECT_EQ(build.status, "A.BMP Add..\r\nZ.BMP Add..\r\nTotal Size : 20h");
    EXPECT_EQ((*mem.reads)[1], 0) << "the image ROM file was read as an image";

    ASSERT_EQ(build.files.size(), 5u);
    EXPECT_EQ(build.files[1].kind, FileOutcomeKind::PassedOver);
    EXPECT_EQ(build.files[2].reason, "not a BMP file");
    EXPECT_EQ(build.files[3].kind, FileOutcomeKind::PassedOver);
    EXPECT_EQ(build.files[3].reason, "/img/WIDE.BMP: width 40000 is 32768 pixels or more");
    // Z.BMP is fifth in the list but second among the records: files passed over use up no record
    // number.
    EXPECT_EQ(build.files[4].record, 1);
}

TEST(BuildImageRom, StatusLabelIsEmptiedBeforeEveryThirteenthLine) {
    struct Case {
        int files;
        int firstShown; // the label keeps the lines from this file on
    };
    // With 12 files all lines are kept. The 13th clears the label and stands first, the 25th still
    // fits below it, and the 26th clears it again.
    const Case cases[] = {{12, 1}, {13, 13}, {25, 13}, {26, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        const auto name = [](int i) { return std::string(1, 'F').append(std::to_string(i)); };
        std::vector<MemFile> files;
        for (int i = 1; i <= c.files; ++i)
            files.push_back({name(i), makeBmp({8, 1, 1, std::uint8_t(i)})});
        const ImageRomBuild build = BuildImageRom(MemFolder(files).folder);
        std::string expected;
        for (int i = c.firstShown; i <= c.files; ++i)
            expected.append(name(i)).append(" Add..\r\n");
        // An 8 x 1 picture has one row of 4 bytes, so each record is 12 bytes; 13 files make 156 =
        // 9Ch. The total counts all files, also those whose lines were cleared.
        expected += "Total Size : " + upperHex(12 * c.files) + "h";
        EXPECT_EQ(build.status, expected);
    }
}

TEST(BuildImageRom, ElevenScreensBuildButLeaveTheBarAndAreRefusedForDownload) {
    const ImageRomBuild ten = BuildImageRom(MemFolder(screens(10)).folder);
    EXPECT_EQ(ten.RomTotalSize, 96080);
    EXPECT_EQ(ten.usage, 96080);

    const ImageRomBuild eleven = BuildImageRom(MemFolder(screens(11)).folder);
    EXPECT_EQ(eleven.outcome, BuildOutcome::Complete);
    EXPECT_EQ(eleven.RomTotalSize, 105688);
    EXPECT_EQ(eleven.rom.size(), 105692u);
    // 11 * 9608 = 105688 is beyond what the bar can show, so no usage is given, although the build
    // itself is complete. Ten pictures, 96080 bytes, still fit.
    EXPECT_EQ(eleven.usage, std::nullopt);
    EXPECT_TRUE(eleven.status.ends_with("Total Size : 19CD8h"));

    FlashDownload download(eleven.rom, eleven.RomTotalSize);
    const DownloadActions actions = download.start(FlashDownload::Clock::time_point{});
    // The refusal has to come before the first write, so none of the actions returned by start may
    // be one.
    for (const DownloadAction& action : actions)
        EXPECT_FALSE(std::holds_alternative<download::Write>(action));
    EXPECT_EQ(download.outcome(), download::Outcome::TooLarge);
}

TEST(BuildImageRom, AFileThatCannotBeOpenedStopsTheBuild) {
    MemFolder mem({{"A.BMP", makeBmp()}, {"B.BMP", makeBmp(), false}, {"C.BMP", makeBmp()}},
                  "C:\\BMP", '\\');
    const ImageRomBuild build = BuildImageRom(mem.folder);

    EXPECT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);
    EXPECT_FALSE(build.readyForDownload());
    ASSERT_TRUE(build.message.has_value());
    EXPECT_EQ(build.message->text, "File Open Error :C:\\BMP\\B.BMP");
    EXPECT_EQ(build.message->title, "Error !");
    // The record before it counts; no end marker, no total line, the bar keeps its place.
    EXPECT_EQ(build.RomTotalSize, 9608);
    // The size equals RomTotalSize here; a complete build would have 4 more bytes for the marker.
    EXPECT_EQ(build.rom.size(), 9608u);
    EXPECT_EQ(build.status, "A.BMP Add..\r\n");
    EXPECT_EQ(build.usage, std::nullopt);
    // The file that stopped the build counts as examined, while C.BMP after it is never read.
    EXPECT_EQ(build.lastExamined, 1);
    EXPECT_EQ((*mem.reads)[2], 0);
}

// A white-first colour table is told, not acted on: the record holds the file's bits exactly as
// a black-first file with the same bits gives them.
TEST(BuildImageRom, AWhiteFirstPictureIsMarkedAndStoredAsItIs) {
    // 8 x 2 pixels, rows of 4 bytes: F0 in the bottom row, 0F in the top row.
    auto withPixels = [](bool whiteFirst) {
        Bytes file = makeBmp({8, 2, 1, 1, whiteFirst});
        const Bytes pixels = hex("F0 00 00 00 0F 00 00 00");
        // The pixel array is the last 8 bytes of the file. BMP rows run from the bottom up, so the
        // first four bytes are the bottom row.
        std::copy(pixels.begin(), pixels.end(), file.end() - 8);
        return file;
    };
    const ImageRomBuild build = BuildImageRom(
        MemFolder({{"BLACK.BMP", withPixels(false)}, {"WHITE.BMP", withPixels(true)}}).folder);
    ASSERT_EQ(build.outcome, BuildOutcome::Complete);
    ASSERT_EQ(build.files.size(), 2u);
    EXPECT_FALSE(build.files[0].whiteIsZero);
    EXPECT_TRUE(build.files[1].whiteIsZero);
    EXPECT_EQ(build.files[1].kind, FileOutcomeKind::Added);
    EXPECT_EQ(build.files[1].reason, "");
    // Each record: the next record's word offset, width 8, height 2, the 8 pixel bytes.
    EXPECT_EQ(build.rom, hex("08 00 00 00 08 00 02 00 F0 00 00 00 0F 00 00 00 "
                             "10 00 00 00 08 00 02 00 F0 00 00 00 0F 00 00 00 "
                             "FF FF FF FF"));
    EXPECT_EQ(build.status, "BLACK.BMP Add..\r\nWHITE.BMP Add..\r\nTotal Size : 20h");
}

// A path that already ends in the separator, such as a drive root, must not get a second one; any
// other path gets one added.
TEST(ImageFolder, PathOfJoinsWithOneSeparator) {
    ImageFolder folder;
    folder.separator = '\\';
    folder.path = "C:\\";
    EXPECT_EQ(folder.pathOf("A.BMP"), "C:\\A.BMP");
    folder.path = "C:\\BMP";
    EXPECT_EQ(folder.pathOf("A.BMP"), "C:\\BMP\\A.BMP");
}

} // namespace
} // namespace velno

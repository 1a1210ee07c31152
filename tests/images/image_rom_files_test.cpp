#include "images/image_rom_files.h"
#include "tests/images/bmp_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velno {
namespace {

namespace fs = std::filesystem;
using fixture::makeBmp;
using fixture::readFile;
using fixture::TempDir;
using fixture::writeFile;

const Bytes kOldRom = {'o', 'l', 'd'};

TEST(ListImageFolder, RegularVisibleFilesSortedByName) {
    TempDir dir;
    for (const char* name : {"b.bmp", "A.BMP", "C.txt", "a.BMP", ".hidden.bmp"})
        writeFile(dir / name, {1});
    fs::create_directory(dir / "D.BMP");
    fs::create_symlink(dir / "NOWHERE", dir / "LINK.BMP");

    const FolderListing listing = listImageFolder(dir.path());
    ASSERT_TRUE(listing.ok()) << listing.error;
    EXPECT_EQ(listing.names, (std::vector<std::string>{"A.BMP", "a.BMP", "b.bmp", "C.txt"}));

    const FolderListing missing = listImageFolder(dir / "missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.names.empty());
}

TEST(BuildImageRomInFolder, WritesTheFileAndRebuildsItIdentically) {
    TempDir dir;
    writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
    writeFile(dir / "B.BMP", makeBmp({320, 240, 1, 2}));
    writeFile(dir / "BmpImage.Rom", kOldRom);

    const ImageRomBuild first = buildImageRomInFolder(dir.path());
    ASSERT_EQ(first.outcome, BuildOutcome::Complete) << first.detail;
    const Bytes written = readFile(dir / "BmpImage.Rom");
    EXPECT_EQ(written, first.rom);
    EXPECT_EQ(written.size(), 19220u);
    EXPECT_EQ(first.status, "A.BMP Add..\r\nB.BMP Add..\r\nTotal Size : 4B10h");

    const ImageRomBuild second = buildImageRomInFolder(dir.path());
    EXPECT_EQ(readFile(dir / "BmpImage.Rom"), written);
    EXPECT_EQ(second.status, first.status);
    // Nothing but the images and the ROM file is left in the folder.
    EXPECT_EQ(listImageFolder(dir.path()).names,
              (std::vector<std::string>{"A.BMP", "B.BMP", "BmpImage.Rom"}));
    EXPECT_FALSE(fs::exists(dir / ".BmpImage.Rom.tmp"));
}

// Failures to put the new file in place: each keeps the old file, leaves no temporary file
// behind, and reports the ROM path.
TEST(BuildImageRomInFolder, AFileThatCannotBeWrittenKeepsTheOldOne) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        std::function<FileReplaceSteps()> steps;
    };
    const Case cases[] = {
        {"the temporary name is taken by a folder",
         [](const TempDir& d) { fs::create_directory(d / ".BmpImage.Rom.tmp"); },
         FileReplaceSteps::onDisk},
        {"the disk fills up halfway", [](const TempDir&) {},
         [] {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             steps.writeNew = [](const fs::path& p, std::span<const std::uint8_t> bytes) {
                 writeWholeFile(p, bytes.first(bytes.size() / 2));
                 return std::optional<std::string>("cannot write " + p.string() +
                                                   ": No space left on device");
             };
             return steps;
         }},
        {"the rename fails", [](const TempDir&) {},
         [] {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             steps.moveOver = [](const fs::path&, const fs::path& to) {
                 return std::optional<std::string>("cannot replace " + to.string());
             };
             return steps;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "A.BMP", makeBmp());
        writeFile(dir / "BmpImage.Rom", kOldRom);
        c.prepare(dir);

        const ImageRomBuild build = buildImageRomInFolder(dir.path(), c.steps());
        EXPECT_EQ(build.outcome, BuildOutcome::RomFileNotWritable);
        EXPECT_FALSE(build.readyForDownload());
        ASSERT_TRUE(build.message.has_value());
        EXPECT_EQ(build.message->text, "File Open Error :" + (dir / "BmpImage.Rom").string());
        EXPECT_EQ(build.message->title, "Error !");
        EXPECT_FALSE(build.detail.empty());
        EXPECT_EQ(build.RomTotalSize, 0);
        EXPECT_EQ(build.status, "");
        EXPECT_EQ(build.usage, std::nullopt);
        EXPECT_EQ(readFile(dir / "BmpImage.Rom"), kOldRom);
        EXPECT_FALSE(fs::is_regular_file(dir / ".BmpImage.Rom.tmp"));
    }
}

TEST(BuildImageRomInFolder, AFolderThatIsAFileIsReported) {
    TempDir dir;
    writeFile(dir / "NOTADIR", {1, 2, 3});
    const ImageRomBuild build = buildImageRomInFolder(dir / "NOTADIR");
    EXPECT_EQ(build.outcome, BuildOutcome::RomFileNotWritable);
    ASSERT_TRUE(build.message.has_value());
    EXPECT_EQ(build.message->text,
              "File Open Error :" + (dir / "NOTADIR" / "BmpImage.Rom").string());
    EXPECT_EQ(readFile(dir / "NOTADIR"), (Bytes{1, 2, 3}));
}

TEST(WriteImageRom, AStoppedBuildWritesNothing) {
    TempDir dir;
    writeFile(dir / "BmpImage.Rom", kOldRom);
    ImageFolder folder;
    folder.path = dir.path().string();
    folder.entries.push_back({"A.BMP", [] {
                                  const Bytes bmp = makeBmp();
                                  return FileHeadResult(FileHead{bmp, bmp.size()});
                              }});
    folder.entries.push_back({"B.BMP", [] { return FileHeadResult(CannotOpen{"denied"}); }});
    ImageRomBuild build = BuildImageRom(folder);
    ASSERT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);

    writeImageRom(dir.path(), build);
    EXPECT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);
    EXPECT_EQ(readFile(dir / "BmpImage.Rom"), kOldRom);
    EXPECT_FALSE(fs::exists(dir / ".BmpImage.Rom.tmp"));
}

} // namespace
} // namespace velno

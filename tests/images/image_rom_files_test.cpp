/*
 * Runs the ROM build against real temporary folders and checks both what it reports and what it
 * leaves on disk. A folder is listed, the names become folder entries, BuildImageRom reads them
 * into a ROM in memory, and writeImageRom puts that in place as BmpImage.Rom;
 * buildImageRomInFolder takes the whole path in one call. FileReplaceSteps holds the choice of a
 * temporary name, the writing and the final move as replaceable functions, so a test can make one
 * step fail while the others stay real. Where the old ROM must survive, the test writes kOldRom
 * first and compares the file with it afterwards.
 */
#include "images/image_rom_files.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace velno {
namespace {

namespace fs = std::filesystem;
using fixture::makeBmp;
using fixture::readFile;
using fixture::TempDir;
using fixture::writeFile;

// Three bytes can never equal a built ROM, since even an empty folder gives the four bytes of the
// end marker. Reading these bytes back therefore proves that the file was not replaced.
const Bytes kOldRom = {'o', 'l', 'd'};

// Temporary files of the ROM build left in `dir`.
std::vector<std::string> tempFilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The leading dot keeps BmpImage.Rom itself out. symlink_status looks at the entry without
        // following a link, so links and folders planted at temporary names are not counted, only
        // files a build wrote and did not remove.
        if (name.starts_with(".BmpImage.Rom.") && fs::is_regular_file(e.symlink_status()))
            names.push_back(name);
    }
    return names;
}

// The expected order ignores case and puts capitals first on a tie: plain byte order would place
// C.txt before a.BMP, but here it follows b.bmp. Extensions do not matter, so C.txt is listed, and
// a name with a line break comes through unchanged.
TEST(ListImageFolder, RegularVisibleFilesSortedByName) {
#if defined(_WIN32)
    GTEST_SKIP() << "names a file with a line break and puts a symbolic link in the folder, which "
                    "Windows does not allow (links need a privilege)";
#else
    TempDir dir;
    for (const char* name : {"b.bmp", "A.BMP", "C.txt", "a.BMP", ".hidden.bmp",
                             ".BmpImage.Rom.0123456789abcdef.tmp", "\xC3\xA9\n.bmp"})
        writeFile(dir / name, {1});
    // Both have a .BMP name without being regular files, so the type of the entry, not its name,
    // must keep them out of the listing.
    fs::create_directory(dir / "D.BMP");
    fs::create_symlink(dir / "NOWHERE", dir / "LINK.BMP");

    const FolderListing listing = listImageFolder(dir.path());
    ASSERT_TRUE(listing.ok()) << listing.error;
    EXPECT_EQ(listing.names,
              (std::vector<std::string>{"A.BMP", "a.BMP", "b.bmp", "C.txt", "\xC3\xA9\n.bmp"}));

    // A folder that cannot be listed gives an error and no names, which lets a caller tell it from
    // an empty folder.
    const FolderListing missing = listImageFolder(dir / "missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.names.empty());
#endif
}

// Two 320 x 240 pictures take 9600 pixel bytes and 8 header bytes each, so the total is 2 * 9608 =
// 19216, or 4B10h. The file is 4 bytes longer because the end marker is not part of the total.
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

    // This time the folder holds the ROM written by the first build. Equal bytes and an equal
    // status show that the build does not take its own output for an image.
    const ImageRomBuild second = buildImageRomInFolder(dir.path());
    EXPECT_EQ(readFile(dir / "BmpImage.Rom"), written);
    EXPECT_EQ(second.status, first.status);
    // Nothing but the images and the ROM file is left in the folder.
    EXPECT_EQ(listImageFolder(dir.path()).names,
              (std::vector<std::string>{"A.BMP", "B.BMP", "BmpImage.Rom"}));
    EXPECT_EQ(tempFilesIn(dir.path()), std::vector<std::string>{});
}

// Failures to put the new file in place: each keeps the old file, leaves no temporary file
// behind, and reports the ROM path.
TEST(BuildImageRomInFolder, AFileThatCannotBeWrittenKeepsTheOldOne) {
    struct Case {
        const char* what;
        // Changes the folder after A.BMP and the old ROM are written, so it may remove or replace
        // either of them.
        std::function<void(const TempDir&)> prepare;
        std::function<FileReplaceSteps()> steps;
    };
    const Case cases[] = {
        {"the name of the ROM file is taken by a folder",
         [](const TempDir& d) {
             // A file cannot be renamed over a folder, so the real steps fail here without any
             // hook. The old bytes go into a file inside the folder, where the check at the end of
             // the loop looks for them.
             fs::remove(d / "BmpImage.Rom");
             fs::create_directory(d / "BmpImage.Rom");
             writeFile(d / "BmpImage.Rom" / "old", kOldRom);
         },
         FileReplaceSteps::onDisk},
        {"the disk fills up halfway", [](const TempDir&) {},
         [] {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             // Leaves a real half-written file behind before reporting the error. Without it the
             // check for leftover temporary files would pass even if the build never cleaned up
             // after a failed write.
             steps.writeNew = [](const fs::path& p, std::span<const std::uint8_t> bytes) {
                 writeNewFile(p, bytes.first(bytes.size() / 2));
                 return std::optional<std::string>("cannot write " + p.string() +
                                                   ": No space left on device");
             };
             return steps;
         }},
        {"the rename fails", [](const TempDir&) {},
         [] {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             // A returned text means failure, an empty optional success. At this point the
             // temporary file is complete and the old ROM untouched, so the build has to remove
             // the former and leave the latter.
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
        // A.BMP was read without trouble, yet the size, status and usage must be back at their
        // empty values: a ROM that did not reach the disk is not reported as built.
        EXPECT_EQ(build.RomTotalSize, 0);
        EXPECT_EQ(build.status, "");
        EXPECT_EQ(build.usage, std::nullopt);
        // In the first case BmpImage.Rom is a folder and the old bytes lie in the file within it;
        // in the others they are in BmpImage.Rom itself.
        EXPECT_EQ(readFile(fs::is_directory(dir / "BmpImage.Rom") ? dir / "BmpImage.Rom" / "old"
                                                                  : dir / "BmpImage.Rom"),
                  kOldRom);
        EXPECT_EQ(tempFilesIn(dir.path()), std::vector<std::string>{});
    }
}

// Whatever someone else planted in the folder, the build writes only into a file it made
// itself: the target of a link is never touched, and "BmpImage.Rom" ends up a regular file
// holding the new ROM, or the build fails with its message and the old one stays.
TEST(BuildImageRomInFolder, NeverWritesThroughALinkOrIntoSomethingPlanted) {
#if defined(_WIN32)
    GTEST_SKIP() << "plants symbolic links, which need a privilege on Windows";
#else
    // Takes the place of the link first and its target second, the reverse of create_symlink. It
    // throws if something already has the name `at`, so cases that plant at BmpImage.Rom remove
    // the old file first.
    const auto plantLink = [](const fs::path& at, const fs::path& victim) {
        fs::create_symlink(victim, at);
    };
    // The victim is unused; the parameter keeps the call in the same form as plantLink.
    const auto plantFolder = [](const fs::path& at, const fs::path&) { fs::create_directory(at); };
    // Temporary names handed out in turn; the last one is repeated.
    const auto names = [](std::vector<std::string> list) {
        // The counter sits behind a shared_ptr so that copies of the function go on counting
        // together, and so that the const call operator can advance it. With three names the calls
        // give the first, second, third, then the third again. The list must not be empty, or
        // size() - 1 wraps around.
        return [list, next = std::make_shared<std::size_t>(0)](const fs::path& target) {
            const std::string& name = list[std::min(*next, list.size() - 1)];
            ++*next;
            return target.parent_path() / name;
        };
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir, const fs::path& victim)> plant;
        std::function<FileReplaceSteps(const fs::path& victim)> steps;
        // True if the build must get past what was planted and replace the ROM, false if it must
        // give up and keep the old one.
        bool builds;
    };
    const auto onDisk = [](const fs::path&) { return FileReplaceSteps::onDisk(); };
    const Case cases[] = {
        {"a link at the temporary name of earlier versions",
         [&](const fs::path& d, const fs::path& v) { plantLink(d / ".BmpImage.Rom.tmp", v); },
         onDisk, true},
        {"a folder at the temporary name of earlier versions",
         [&](const fs::path& d, const fs::path& v) { plantFolder(d / ".BmpImage.Rom.tmp", v); },
         onDisk, true},
        {"a link at BmpImage.Rom",
         [&](const fs::path& d, const fs::path& v) {
             fs::remove(d / "BmpImage.Rom");
             plantLink(d / "BmpImage.Rom", v);
         },
         onDisk, true},
        {"a dangling link at BmpImage.Rom",
         [&](const fs::path& d, const fs::path& v) {
             fs::remove(d / "BmpImage.Rom");
             // The target does not exist. Opening the link for writing in the usual way would
             // create it next to the victim, which the check for "created" would notice.
             plantLink(d / "BmpImage.Rom", v.parent_path() / "created");
         },
         onDisk, true},
        {"a link and a folder at the first two temporary names chosen",
         [&](const fs::path& d, const fs::path& v) {
             // Two names are taken by different kinds of entry and the third is free, so the build
             // succeeds only if it asks for another name after each collision.
             plantLink(d / ".BmpImage.Rom.1.tmp", v);
             plantFolder(d / ".BmpImage.Rom.2.tmp", v);
         },
         [&](const fs::path&) {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             steps.tempName =
                 names({".BmpImage.Rom.1.tmp", ".BmpImage.Rom.2.tmp", ".BmpImage.Rom.3.tmp"});
             return steps;
         },
         true},
        {"a link at every temporary name chosen",
         [&](const fs::path& d, const fs::path& v) { plantLink(d / ".BmpImage.Rom.1.tmp", v); },
         [&](const fs::path&) {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             // Each request gives the same taken name, so the build must stop trying at some point
             // instead of looping for ever.
             steps.tempName = names({".BmpImage.Rom.1.tmp"});
             return steps;
         },
         false},
        {"a link planted between choosing the name and creating the file",
         [](const fs::path&, const fs::path&) {},
         [&](const fs::path& victim) {
             FileReplaceSteps steps = FileReplaceSteps::onDisk();
             steps.tempName = names({".BmpImage.Rom.1.tmp"});
             // The name is still free when it is chosen, so a check made at that moment finds
             // nothing. Only the creation of the file can discover the link, and writeNewFile must
             // then refuse rather than follow it.
             steps.writeNew = [victim, plantLink](const fs::path& p,
                                                  std::span<const std::uint8_t> bytes) {
                 plantLink(p, victim);
                 return writeNewFile(p, bytes);
             };
             return steps;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The victim lives in a second folder, so any change to it can only have come through a
        // planted link.
        TempDir elsewhere;
        const fs::path victim = elsewhere / "victim";
        const Bytes victimBytes = {'m', 'i', 'n', 'e'};
        writeFile(victim, victimBytes);
        writeFile(dir / "A.BMP", makeBmp());
        writeFile(dir / "BmpImage.Rom", kOldRom);
        c.plant(dir.path(), victim);

        const ImageRomBuild build = buildImageRomInFolder(dir.path(), c.steps(victim));
        EXPECT_EQ(readFile(victim), victimBytes);
        EXPECT_FALSE(fs::exists(elsewhere / "created"));
        EXPECT_EQ(tempFilesIn(dir.path()), std::vector<std::string>{});
        if (c.builds) {
            ASSERT_EQ(build.outcome, BuildOutcome::Complete) << build.detail;
            // symlink_status reports a link as a link. Plain status would follow it and accept a
            // link to the victim as a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "BmpImage.Rom")));
            EXPECT_EQ(readFile(dir / "BmpImage.Rom"), build.rom);
        } else {
            EXPECT_EQ(build.outcome, BuildOutcome::RomFileNotWritable);
            ASSERT_TRUE(build.message.has_value());
            EXPECT_EQ(build.message->text, "File Open Error :" + (dir / "BmpImage.Rom").string());
            // Both failing cases hand out only this name, so the detail must tell which temporary
            // file could not be made.
            EXPECT_NE(build.detail.find(".BmpImage.Rom.1.tmp"), std::string::npos) << build.detail;
            EXPECT_EQ(readFile(dir / "BmpImage.Rom"), kOldRom);
        }
    }
#endif
}

// The path exists but is a file, so BmpImage.Rom cannot be created below it. The message still
// joins the two names, and the file in the folder's place keeps its bytes.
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
    // The entries are read from memory while the path is a real folder, so the build can be
    // stopped at will and the effect on the disk still be seen.
    folder.entries.push_back({"A.BMP", [] {
                                  const Bytes bmp = makeBmp();
                                  return FileHeadResult(FileHead{bmp, bmp.size()});
                              }});
    folder.entries.push_back({"B.BMP", [] { return FileHeadResult(CannotOpen{"denied"}); }});
    ImageRomBuild build = BuildImageRom(folder);
    ASSERT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);

    // The build already holds the record of A.BMP. Writing it would replace a whole ROM by one cut
    // short without an end marker, so writeImageRom has to leave any stopped build alone and keep
    // its outcome.
    writeImageRom(dir.path(), build);
    EXPECT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);
    EXPECT_EQ(readFile(dir / "BmpImage.Rom"), kOldRom);
    EXPECT_EQ(tempFilesIn(dir.path()), std::vector<std::string>{});
}

// The folder is listed, then each file is opened and checked as it is read. A file swapped for
// a FIFO, a link or a folder after the listing ends the build at once with the message for a
// file that cannot be opened; nothing blocks and the old image ROM stays. The swap is made by a
// hook that runs between the listing and the file's opening.
TEST(BuildImageRomInFolder, AFileSwappedAfterTheListingEndsTheBuildWithAMessage) {
#if defined(_WIN32)
    GTEST_SKIP() << "swaps a file for a FIFO or a symbolic link, which are POSIX";
#else
    const struct {
        const char* what;
        // Returns nothing because ASSERT_EQ needs a void function; a failed assertion leaves only
        // the hook, and the test goes on.
        std::function<void(const fs::path&)> swap;
        const char* reason;
    } cases[] = {
        {"a FIFO without a writer",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a link", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a symbolic link"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "A.BMP", makeBmp({320, 240, 1, 1}));
        writeFile(dir / "B.BMP", makeBmp({320, 240, 1, 2}));
        writeFile(dir / "BmpImage.Rom", kOldRom);
        const FolderListing listing = listImageFolder(dir.path());
        ASSERT_EQ(listing.names, (std::vector<std::string>{"A.BMP", "B.BMP", "BmpImage.Rom"}));
        // The entries keep the order of the listing, so index 1 is B.BMP, as the assertion on the
        // names guarantees.
        ImageFolder folder = diskImageFolder(dir.path(), listing.names);
        // The hook: B.BMP is replaced just before it is opened.
        FolderEntry& b = folder.entries[1];
        // The old read function is copied into the capture before the new one is assigned; calling
        // b.read from inside would recurse without end. The file must be removed before the swap,
        // since the FIFO, link and folder all need the name to be free.
        b.read = [read = b.read, path = dir / "B.BMP", swap = c.swap] {
            fs::remove(path);
            swap(path);
            return read();
        };
        // Listing, building and writing are called one by one here, because the hook has to be set
        // between the first two.
        ImageRomBuild build = BuildImageRom(folder);
        writeImageRom(dir.path(), build);
        EXPECT_EQ(build.outcome, BuildOutcome::StoppedAtUnopenableFile);
        ASSERT_TRUE(build.message.has_value());
        EXPECT_EQ(build.message->text, "File Open Error :" + (dir / "B.BMP").string());
        EXPECT_NE(build.detail.find(c.reason), std::string::npos) << build.detail;
        EXPECT_EQ(readFile(dir / "BmpImage.Rom"), kOldRom);
        EXPECT_EQ(tempFilesIn(dir.path()), std::vector<std::string>{});
    }
#endif
}

} // namespace
} // namespace velno

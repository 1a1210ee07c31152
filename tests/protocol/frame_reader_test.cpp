/*
 * Pushes byte streams into a FrameReader one byte at a time and checks where it ends each frame. A
 * Recorder attached as the frame tap turns every ended frame into a short word, and the tests
 * compare the resulting list with the expected one. The first tests deal with ordinary streams and
 * with finding the next command after damaged input. The download tests also play the module's
 * part: acceptDownload has to follow the request, and releasePage has to come before the bytes of
 * a page, or the reader takes what arrives as commands.
 */
#include "protocol/frame_reader.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velno {
namespace {

using testing::hex;

// The left side is taken by value and extended, so a named operand such as the page in the
// download test is left unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* kindName(FrameKind kind) {
    switch (kind) {
    case FrameKind::Text:
        return "Text";
    case FrameKind::BackSpace:
        return "BackSpace";
    case FrameKind::Packet:
        return "Packet";
    case FrameKind::String:
        return "String";
    case FrameKind::DirectPrint:
        return "DirectPrint";
    case FrameKind::DownloadRequest:
        return "DownloadRequest";
    case FrameKind::PageCount:
        return "PageCount";
    case FrameKind::Erase:
        return "Erase";
    case FrameKind::Page:
        return "Page";
    case FrameKind::Write:
        return "Write";
    case FrameKind::Unknown:
        return "Unknown";
    case FrameKind::Dropped:
        return "Dropped";
    }
    // Reached only by a value that is none of the enumerators, since every case above returns.
    return "?";
}

// The frames a reader ended, one word each: "String 5 cut", "Packet 4".
struct Recorder {
    std::vector<std::string> frames;
    void attach(FrameReader& reader) {
        // The tap holds a pointer to this recorder, so the recorder must stay alive and in place
        // for as long as bytes are pushed into the reader.
        reader.setFrameTap([this](const FrameRecord& r) {
            frames.push_back(std::string(kindName(r.kind)) + ' ' + std::to_string(r.length) +
                             (r.cut ? " cut" : ""));
        });
    }
};

std::vector<std::string> framesOf(const Bytes& stream) {
    // A new reader for each stream keeps a frame left open by one case from leaking into the next.
    FrameReader reader;
    Recorder recorder;
    recorder.attach(reader);
    for (std::uint8_t b : stream)
        reader.push(b);
    return recorder.frames;
}

struct StreamCase {
    const char* what;
    const char* bytes;
    std::vector<std::string> frames;
};

// Lengths count the bytes that belonged to the frame, not the one that broke it: in the cut
// string, the ESC is counted in the packet that follows. For BD the header is 8 bytes and the
// file's size is read from its third byte on: 1A is 26, so the frame is 8 + 26 = 34. A size of 0A
// is refused once its four bytes are in, at 8 + 6 = 14. With 58 in place of 4D the frame stops at
// 9, and that byte is the first of the two dropped.
const StreamCase kStreams[] = {
    {"a string ends at its 0", "1B 50 52 41 00", {"String 5"}},
    // A lost 0 costs this text only: the ESC starts the next command.
    {"an ESC inside string text ends it",
     "1B 44 52 41 42 1B 43 4C 00",
     {"String 5 cut", "Packet 4"}},
    {"text ends at a back-space and at an ESC",
     "41 42 08 43 1B 49 44",
     {"Text 2", "BackSpace 1", "Text 1", "Packet 3"}},
    {"fixed arguments may hold ESC bytes", "1B 50 53 1B 00 1B 00", {"Packet 7"}},
    {"unknown code letters: dropped up to the next ESC",
     "1B 5A 5A 01 02 1B 49 44",
     {"Unknown 3", "Dropped 2", "Packet 3"}},
    {"ESC ESC: the second one starts the command", "1B 1B 49 44", {"Unknown 1 cut", "Packet 3"}},
    {"a broken download request: dropped up to the next ESC",
     "1B 45 56 61 70 58 59 1B 49 44",
     {"DownloadRequest 5 cut", "Dropped 2", "Packet 3"}},
    {"BD takes the file by its own size",
     "1B 42 44 00 00 00 00 02 42 4D 1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00 1B 49 44",
     {"DirectPrint 34", "Packet 3"}},
    {"BD whose size field is below a header's: refused, the rest dropped",
     "1B 42 44 00 00 00 00 02 42 4D 0A 00 00 00 AA BB 1B 49 44",
     {"DirectPrint 14", "Dropped 2", "Packet 3"}},
    {"BD with no BMP after the header: reading stops at the first wrong byte",
     "1B 42 44 00 00 00 00 02 42 58 59 1B 49 44",
     {"DirectPrint 9 cut", "Dropped 2", "Packet 3"}},
};

TEST(FrameReader, ReadsTheStreamAsTheModuleDoes) {
    for (const StreamCase& c : kStreams)
        EXPECT_EQ(framesOf(hex(c.bytes)), c.frames) << c.what;
}

TEST(FrameReader, AStringCutByEscKeepsItsCommandAndTheNextOneIsWhole) {
    FrameReader reader;
    // Every step is kept because one push can end a frame and begin another; the list of frames
    // alone would not show at which byte that happened.
    std::vector<ReadStep> steps;
    for (std::uint8_t b : hex("1B 50 52 41 1B 43 4C 00"))
        steps.push_back(reader.push(b));
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[4].ended, FrameKind::String); // the ESC ends the text...
    EXPECT_FALSE(steps[4].complete);              // ...and begins the next frame
    EXPECT_EQ(steps[7].kind, FrameKind::Packet);
    EXPECT_TRUE(steps[7].complete);
    // The command and its arguments can still be read after the frame is complete. The one
    // argument byte is the closing 00.
    EXPECT_EQ(reader.command()->id, CommandId::ClearScreen);
    EXPECT_EQ(reader.arguments().size(), 1u);
}

// The complete ten-byte request. After it the reader goes on reading ordinary commands until
// acceptDownload is called.
Bytes downloadStart() {
    return hex("1B 45 56 61 70 7A 65 61 74 64");
}

void feed(FrameReader& reader, const Bytes& bytes) {
    for (std::uint8_t b : bytes)
        reader.push(b);
}

TEST(FrameReader, TheDownloadRunsAsFarAsTheModuleGoesAlong) {
    FrameReader reader;
    Recorder recorder;
    recorder.attach(reader);
    feed(reader, downloadStart());
    ASSERT_TRUE(reader.acceptDownload());
    // The page count comes low byte first, so 02 00 is two pages; the erase word follows directly.
    feed(reader, hex("02 00 45 72 61 73 45"));
    EXPECT_EQ(reader.pageCount(), 2);
    // Plays the module's ready byte, which lets the reader take the next 256 bytes as a page.
    reader.releasePage();
    Bytes page(256, 0x5A);
    page[0] = 0x1B; // page bytes are data, ESC or not
    feed(reader, page + hex("57 72 69 74 45"));
    // page() is an index counted from 0, while pagesWritten() is a count, so after the first page
    // they read 0 and 1. One of two pages is still due, which keeps the download in progress.
    EXPECT_EQ(reader.page(), 0);
    EXPECT_EQ(reader.pagesWritten(), 1);
    EXPECT_EQ(reader.pageBytes()[0], 0x1B);
    EXPECT_TRUE(reader.downloadInProgress());
    // No ready byte for the second page: what comes is a command.
    feed(reader, hex("1B 49 44"));
    EXPECT_FALSE(reader.downloadInProgress());
    EXPECT_EQ(recorder.frames,
              (std::vector<std::string>{"DownloadRequest 10", "PageCount 2", "Erase 5", "Page 256",
                                        "Write 5", "Packet 3"}));
}

TEST(FrameReader, ABrokenDownloadWordOrAQuietLineEndsTheDownload) {
    struct Case {
        const char* what;
        Bytes erase;      // after the page count
        Bytes afterReady; // after the module's ready byte
        std::vector<std::string> frames;
    };
    // A wrong byte ends the word at the letters that matched and is itself dropped: 45 72 58 gives
    // an erase cut at 2 and one byte dropped, and 57 58 a write cut at 1. The ESC then starts a
    // normal packet.
    const std::vector<Case> cases = {
        {"no ErasE", hex("45 72 58 1B 49 44"), {}, {"Erase 2 cut", "Dropped 1", "Packet 3"}},
        {"no WritE after the page",
         hex("45 72 61 73 45"),
         Bytes(256, 0) + hex("57 58 1B 49 44"),
         {"Erase 5", "Page 256", "Write 1 cut", "Dropped 1", "Packet 3"}},
    };
    for (const Case& c : cases) {
        FrameReader reader;
        feed(reader, downloadStart());
        ASSERT_TRUE(reader.acceptDownload());
        feed(reader, hex("01 00"));
        // Attached only now, so the request and the page count, the same in both cases, stay out
        // of the expected lists.
        Recorder recorder;
        recorder.attach(reader);
        feed(reader, c.erase);
        // In the first case the download has already ended here, so this also checks that a late
        // ready byte does not bring it back.
        reader.releasePage();
        feed(reader, c.afterReady);
        EXPECT_EQ(recorder.frames, c.frames) << c.what;
        EXPECT_FALSE(reader.downloadInProgress()) << c.what;
    }

    FrameReader quiet;
    feed(quiet, downloadStart());
    ASSERT_TRUE(quiet.acceptDownload());
    // Half of the two-byte page count, after which the line goes quiet. The first abort reports
    // that it ended a download, the second that there was none left to end.
    feed(quiet, hex("01"));
    EXPECT_TRUE(quiet.abortDownload());
    EXPECT_FALSE(quiet.abortDownload());
    EXPECT_EQ(framesOf(hex("1B 49 44")), std::vector<std::string>{"Packet 3"});
}

TEST(FrameReader, ADownloadIsTakenOnlyBetweenFrames) {
    FrameReader reader;
    // The request is followed by the first half of a Backlight packet, so a frame is open when the
    // answer arrives. Accepting then would make the packet's remaining bytes, 4C 01, count as
    // download data; refusing lets the command finish whole.
    feed(reader, downloadStart() + hex("1B 42"));
    EXPECT_FALSE(reader.acceptDownload()); // an answer that came too late
    feed(reader, hex("4C 01"));
    EXPECT_EQ(reader.command()->id, CommandId::Backlight);
    EXPECT_FALSE(reader.downloadInProgress());
}

} // namespace
} // namespace velno

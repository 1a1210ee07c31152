#include "protocol/command_encoder.h"
#include "sim/module_model.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;
using test::text;

// The pixels of a rectangle of a layer as rows of '#' and '.'.
std::vector<std::string> picture(const MonoLayer& layer, int x, int y, int w, int h) {
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        for (int c = 0; c < w; ++c)
            row += layer.pixel(x + c, y + r) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(ModelRegions, LogicalPushThenPasteAndPop) {
    ModuleModel model;
    model.feed(cmd::box(10, 10, 19, 14) + cmd::pSet(12, 12));
    const auto original = picture(model.layer(2), 10, 10, 10, 5);
    model.feed(hex("1B 50 55 0A 00 0A 00 13 00 0E 00 02")); // PUSH 10,10 .. 19,14 of layer 2
    model.feed(hex("1B 50 50 64 00 78 00 02 00"));          // PASTE at 100,120 page 2, OR
    EXPECT_EQ(picture(model.layer(2), 100, 120, 10, 5), original);
    EXPECT_EQ(picture(model.layer(2), 10, 10, 10, 5), original); // the source stays
    EXPECT_EQ(model.regions().size(), 1);                        // PASTE keeps the region
    model.feed(hex("1B 50 4F 64 00 78 00 02 02"));               // POP at the same place, XOR
    EXPECT_EQ(picture(model.layer(2), 100, 120, 10, 5),
              std::vector<std::string>(5, std::string(10, '.')));
    EXPECT_EQ(model.regions().size(), 0);
    model.feed(hex("1B 50 4F 00 00 00 00 02 00")); // POP of an empty stack draws nothing
    EXPECT_EQ(model.layer(2).count(), 2 * 10 + 2 * 3 + 1);
}

TEST(ModelRegions, PasteOnAnotherPageAndClipping) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 9, 9, 0));
    model.feed(cmd::logicalPush(0, 0, 9, 9, 2) + cmd::logicalPaste(315, 235, 1, 3));
    EXPECT_EQ(model.layer(1).count(), 25); // clipped to 5 x 5 in the corner of layer 1
    EXPECT_TRUE(model.layer(1).pixel(319, 239));
}

TEST(ModelRegions, HighSpeedCommandsCountXInByteColumns) {
    ModuleModel model;
    model.feed(cmd::boxFill(8, 0, 23, 3, 0) + cmd::pSet(7, 0));
    model.feed(hex("1B 48 55 01 00 00 00 02 00 03 00 02")); // columns 1..2: pixels 8..23
    model.feed(hex("1B 48 50 0A 00 64 00 02"));             // at column 10: pixel 80
    EXPECT_EQ(picture(model.layer(2), 79, 100, 18, 1),
              std::vector<std::string>{"." + std::string(16, '#') + "."});
    // Replace, not OR: a clear region clears.
    model.feed(cmd::highSpeedPush(30, 0, 31, 3, 2) + cmd::highSpeedPop(10, 100, 2));
    EXPECT_EQ(picture(model.layer(2), 80, 100, 16, 4),
              std::vector<std::string>(4, std::string(16, '.')));
}

const std::vector<std::string> kPicture = {
    "#.........",
    ".........#",
    "##########",
};

TEST(ModelImages, BmpDirectPrintPlacesThePicture) {
    struct Case {
        const char* name;
        bool topDown;
        bool inverted;
    };
    for (const Case& c : {Case{"bottom-up", false, false}, Case{"top-down", true, false},
                          Case{"white first in the colour table", false, true}}) {
        ModuleModel model;
        model.feed(hex("1B 42 44 05 00 07 00 03") + test::monoBmp(kPicture, c.topDown, c.inverted) +
                   cmd::pSet(0, 0));
        EXPECT_EQ(picture(model.layer(3), 5, 7, 10, 3), kPicture) << c.name;
        EXPECT_EQ(model.layer(3).count(), 1 + 1 + 10) << c.name;
        EXPECT_TRUE(model.layer(2).pixel(0, 0)) << c.name; // the stream goes on after the file
    }
}

TEST(ModelImages, BmpDirectPrintReplacesAndClips) {
    ModuleModel model;
    model.feed(cmd::boxFill(0, 0, 319, 239, 0));
    model.feed(cmd::bmpDirectPrintHeader(315, 238, 0) + test::monoBmp(kPicture));
    EXPECT_EQ(picture(model.layer(2), 315, 238, 5, 2),
              (std::vector<std::string>{"#....", "....."}));
}

TEST(ModelImages, BrokenDirectPrintFilesAreSkipped) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes fourBit = test::monoBmp(kPicture);
    fourBit[28] = 4;
    Bytes huge = test::monoBmp(kPicture);
    huge[5] = 0x40; // declares 1 GB
    const Case cases[] = {
        {"no BM", text("XY") + Bytes(60, 0)},
        {"four bits a pixel", fourBit},
        {"a size beyond the cap", huge},
    };
    for (const Case& c : cases) {
        ModuleModel model;
        model.feed(cmd::bmpDirectPrintHeader(0, 0, 2) + c.file + cmd::pSet(100, 100));
        EXPECT_EQ(model.layer(2).count(), 1) << c.name;
        EXPECT_TRUE(model.layer(2).pixel(100, 100)) << c.name;
    }
}

// Two images in the image ROM format, written out by hand. Image 0: 16 x 2, image 1: 8 x 3;
// pixel rows bottom-up, 4 bytes each, a 0 bit dark.
Bytes twoImageRom() {
    return hex("08 00 00 00 10 00 02 00"   // ends at byte 16 = 8 words; 16 x 2
               " 00 00 FF FF  7F FE FF FF" // bottom row all dark, top row dark at the ends only
               " 14 00 00 00 08 00 03 00"  // ends at byte 40 = 20 words; 8 x 3
               " F0 FF FF FF  FF FF FF FF  0F FF FF FF" // bottom row right half, top left half
               " FF FF FF FF");
}

TEST(ModelImages, DownloadedRomPrintsImagesByNumber) {
    ModuleModel model;
    Bytes rom = twoImageRom();
    const int pages = 40 / 256 + 1;
    rom.resize(static_cast<size_t>(pages * 256), 0);
    model.feed(hex("1B 45 56 61 70 7A 65 61 74 64"));
    auto replies = model.takeReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, hex("4B"));
    model.feed(hex("01 00") + text("ErasE"));
    replies = model.takeReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, ReplyKind::PageReady);
    EXPECT_EQ(replies[0].page, 0);
    model.feed(rom + text("WritE"));
    replies = model.takeReplies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].page, 1);
    EXPECT_FALSE(model.downloadInProgress());
    EXPECT_EQ(model.flash().imageCount(), 2);

    model.feed(hex("1B 42 50 32 00 3C 00 01 02")); // BMP Print 50, 60, number 1, layer 2
    EXPECT_EQ(picture(model.layer(2), 50, 60, 8, 3),
              (std::vector<std::string>{"####....", "........", "....####"}));
    EXPECT_EQ(model.layer(2).count(), 8);
    model.feed(cmd::bmpPrint(0, 0, 0, 1));
    EXPECT_EQ(picture(model.layer(1), 0, 0, 16, 2),
              (std::vector<std::string>{"#..............#", "################"}));
    model.feed(cmd::bmpPrint(0, 100, 2, 1)); // no image 2: nothing drawn
    EXPECT_EQ(model.layer(1).count(), 18);
}

TEST(ModelImages, DownloadRepliesAndBrokenExchanges) {
    // A page count of 3: ready bytes for pages 0, 1, 2 and the final one.
    ModuleModel model;
    model.feed(cmd::downloadRequest() + hex("03 00") + text("ErasE"));
    for (int k = 0; k < 3; ++k)
        model.feed(Bytes(256, static_cast<std::uint8_t>(k)) + text("WritE"));
    std::vector<int> pages;
    for (const auto& r : model.takeReplies())
        pages.push_back(r.page);
    EXPECT_EQ(pages, (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(model.flash().bytes()[512], 2);
    EXPECT_EQ(model.pagesWritten(), 3);

    // No "WritE" after a page: the download is given up and the rest is read as commands.
    ModuleModel broken;
    broken.feed(cmd::downloadRequest() + hex("02 00") + text("ErasE") + Bytes(256, 0) +
                text("Wrong") + cmd::pSet(3, 3));
    EXPECT_FALSE(broken.downloadInProgress());
    EXPECT_TRUE(broken.layer(2).pixel(3, 3));
    EXPECT_EQ(broken.takeReplies().size(), 2u); // K and the ready byte for page 0

    // A quiet line in the middle of a page: the host gives the download up.
    ModuleModel quiet;
    quiet.feed(cmd::downloadRequest() + hex("02 00") + text("ErasE") + Bytes(100, 0));
    EXPECT_TRUE(quiet.downloadInProgress());
    quiet.abortDownload();
    quiet.feed(cmd::pSet(4, 4));
    EXPECT_TRUE(quiet.layer(2).pixel(4, 4));
}

TEST(ModelImages, PagesBeyondTheFlashAreAcknowledgedButNotStored) {
    ModuleModel model;
    model.feed(cmd::downloadRequest() + hex("91 01") + text("ErasE")); // 401 pages
    for (int k = 0; k < 401; ++k)
        model.feed(Bytes(256, static_cast<std::uint8_t>(k == 400 ? 0x11 : 0)) + text("WritE"));
    EXPECT_EQ(model.takeReplies().size(), 1u + 402u);
    EXPECT_EQ(model.flash().bytes().size(), 102400u);
    EXPECT_EQ(model.flash().bytes().back(), 0);
}

} // namespace
} // namespace velno::sim

#include "images/bmp_headers.h"
#include "protocol/bytes.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace velno {
namespace {

using testing::hex;

// File header: "BM", size 0x4E, reserved, pixel offset 0x3E.
const std::string kFileHeader = "42 4D 4E 00 00 00 00 00 00 00 3E 00 00 00 ";

// The image ROM takes width, height and bit count where an info header keeps them, whatever
// size the header declares (a core header's bytes are read at the same places).
TEST(BmpHeaders, InfoFieldsAreReadAtTheirPlacesWhateverTheHeader) {
    const Bytes core = hex(kFileHeader + "0C 00 00 00 05 00 03 00 01 00 01 00 AA BB CC DD");
    const auto fields = readBmpInfoFields(core);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->width, 0x00030005u);
    EXPECT_EQ(fields->height, 0x00010001u);
    ASSERT_TRUE(fields->bitCount);
    EXPECT_EQ(*fields->bitCount, 0xDDCC);
    // 26 bytes give width and height, the bit count needs 30.
    const auto shorter = readBmpInfoFields(std::span(core).first(26));
    ASSERT_TRUE(shorter);
    EXPECT_FALSE(shorter->bitCount);
    EXPECT_FALSE(readBmpInfoFields(std::span(core).first(25)));
}

TEST(BmpHeaders, ReadsBothPictureHeaderKinds) {
    // An info header of 40 bytes: width 5, height -3 (top-down), one plane, one bit, no
    // compression, then the rest of the header.
    const Bytes info = hex(kFileHeader + "28 00 00 00 05 00 00 00 FD FF FF FF 01 00 01 00 "
                                         "00 00 00 00 0C 00 00 00 13 0B 00 00 13 0B 00 00 "
                                         "02 00 00 00 00 00 00 00");
    const auto file = readBmpFileHeader(info);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileSize, 0x4Eu);
    EXPECT_EQ(file->pixelOffset, 0x3Eu);
    const auto picture = readBmpPictureHeader(info);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, -3);
    EXPECT_EQ(picture->bitCount, 1);
    EXPECT_EQ(picture->compression, 0u);
    EXPECT_EQ(picture->paletteAt, 54u);
    EXPECT_EQ(picture->paletteEntry, 4u);

    // The old 12-byte core header: 16-bit width 320 and height -2, one plane, one bit.
    const Bytes core = hex(kFileHeader + "0C 00 00 00 40 01 FE FF 01 00 01 00");
    const auto old = readBmpPictureHeader(core);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->width, 320);
    EXPECT_EQ(old->height, -2);
    EXPECT_EQ(old->bitCount, 1);
    EXPECT_EQ(old->paletteAt, 26u);
    EXPECT_EQ(old->paletteEntry, 3u);
}

TEST(BmpHeaders, RefusesWhatIsNoHeader) {
    const struct {
        const char* what;
        Bytes bytes;
        bool fileHeader;
    } cases[] = {
        {"not BM", hex("42 58 4E 00 00 00 00 00 00 00 3E 00 00 00 28 00 00 00"), false},
        {"file header cut short", hex("42 4D 4E 00 00 00 00 00 00 00 3E 00 00"), false},
        {"a picture header of another size", hex(kFileHeader + "14 00 00 00 05 00 00 00"), true},
        {"an info header cut short", hex(kFileHeader + "28 00 00 00 05 00 00 00 03 00"), true},
        {"a core header cut short", hex(kFileHeader + "0C 00 00 00 40 01 FE FF 01 00"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readBmpFileHeader(c.bytes).has_value(), c.fileHeader) << c.what;
        EXPECT_FALSE(readBmpPictureHeader(c.bytes)) << c.what;
    }
}

// A 2 x 1 picture with the 40-byte info header: its colour table (two entries of blue, green,
// red, reserved) at 54, the pixels at 62.
Bytes oneBitWithTable(const std::string& table, const std::string& bits = "01 00") {
    return hex("42 4D 42 00 00 00 00 00 00 00 3E 00 00 00 28 00 00 00 02 00 00 00 01 00 00 00 "
               "01 00 " +
               bits + " 00 00 00 00 04 00 00 00 13 0B 00 00 13 0B 00 00 02 00 00 00 02 00 00 00 " +
               table + " C0 00 00 00");
}

TEST(BmpHeaders, TellsAOneBitPictureWithLightEntryZero) {
    const struct {
        const char* what;
        Bytes bytes;
        bool whiteIsZero;
    } cases[] = {
        {"black, white", oneBitWithTable("00 00 00 00 FF FF FF 00"), false},
        {"white, black", oneBitWithTable("FF FF FF 00 00 00 00 00"), true},
        {"light grey, black", oneBitWithTable("C0 C0 C0 00 00 00 00 00"), true},
        {"dark grey, white", oneBitWithTable("40 40 40 00 FF FF FF 00"), false},
        // Blue weighs least: full blue is dark, full green is light.
        {"blue, white", oneBitWithTable("FF 00 00 00 FF FF FF 00"), false},
        {"green, black", oneBitWithTable("00 FF 00 00 00 00 00 00"), true},
        {"white first but 4 bits per pixel", oneBitWithTable("FF FF FF 00 00 00 00 00", "04 00"),
         false},
        // The old core header: entries of three bytes from byte 26, pixels at 32.
        {"core header, white, black",
         hex("42 4D 24 00 00 00 00 00 00 00 20 00 00 00 0C 00 00 00 02 00 01 00 01 00 01 00 "
             "FF FF FF 00 00 00 40 00 00 00"),
         true},
        // The table would run into the pixels (offset 58): nothing to judge by.
        {"table cut by the pixel offset",
         hex("42 4D 3E 00 00 00 00 00 00 00 3A 00 00 00 28 00 00 00 02 00 00 00 01 00 00 00 "
             "01 00 01 00 00 00 00 00 04 00 00 00 13 0B 00 00 13 0B 00 00 02 00 00 00 02 00 00 00 "
             "FF FF FF 00 C0 00 00 00"),
         false},
        {"file ends inside the table",
         hex("42 4D 3E 00 00 00 00 00 00 00 3E 00 00 00 28 00 00 00 02 00 00 00 01 00 00 00 "
             "01 00 01 00 00 00 00 00 04 00 00 00 13 0B 00 00 13 0B 00 00 02 00 00 00 02 00 00 00 "
             "FF FF FF 00 00"),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bmpWhiteIsZero(c.bytes), c.whiteIsZero) << c.what;
    }
    const auto colours = readBmpTwoColours(oneBitWithTable("FF FF FF 00 00 00 00 00"));
    ASSERT_TRUE(colours);
    EXPECT_FALSE((*colours)[0]);
    EXPECT_TRUE((*colours)[1]);
}

} // namespace
} // namespace velno

#include "images/bmp_headers.h"
#include "protocol/bytes.h"
#include "tests/support/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace velno {
namespace {

using testing::hex;

// File header: "BM", size 0x4E, reserved, pixel offset 0x3E.
const std::string kFileHeader = "42 4D 4E 00 00 00 00 00 00 00 3E 00 00 00 ";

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

} // namespace
} // namespace velno

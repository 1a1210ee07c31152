// A record's pixels as picture rows, top first: the thumbnails and velno-rom extract read them.
#include "images/image_rom_chain.h"
#include "protocol/bytes.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;

Bytes rowsOf(const RecordRows& r) {
    Bytes out;
    for (const auto row : r.rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// Three stored rows of 4 bytes each for a picture 9 pixels wide (2 bytes a row).
const Bytes kPixels = hex("11 12 00 00 21 22 00 00 31 32 00 00");

TEST(RecordRows, BottomUpRowsComeTopFirst) {
    const RecordRows r = recordRows(kPixels, 9, 3);
    EXPECT_EQ(r.rowBytes, 2u);
    EXPECT_EQ(r.stride, 4u);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(rowsOf(r), hex("31 32 21 22 11 12"));
}

TEST(RecordRows, TopDownRowsStayInOrder) {
    const RecordRows r = recordRows(kPixels, 9, -3);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(rowsOf(r), hex("11 12 21 22 31 32"));
}

TEST(RecordRows, PixelsThatEndEarlyGiveTheRowsTheyHold) {
    // Four rows declared, three stored (and a part of a row): a bottom-up picture loses its top.
    const Bytes short_ = hex("11 12 00 00 21 22 00 00 31 32 00 00 41");
    const RecordRows r = recordRows(short_, 9, 4);
    EXPECT_EQ(r.height, 4u);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(rowsOf(r), hex("31 32 21 22 11 12"));
    EXPECT_TRUE(recordRows(kPixels, 0, 3).rows.empty());
    EXPECT_TRUE(recordRows(kPixels, 9, 0).rows.empty());
}

} // namespace
} // namespace velno

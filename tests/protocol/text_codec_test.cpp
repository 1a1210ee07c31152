#include "protocol/text_codec.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(TextCodec, HangulTakesTwoBytesAsciiOne) {
    const EncodedText text = encodeCp949("아름다운 우리나라");
    EXPECT_TRUE(text.ok());
    EXPECT_EQ(toHex(text.bytes), "BE C6 B8 A7 B4 D9 BF EE 20 BF EC B8 AE B3 AA B6 F3");
    EXPECT_EQ(toHex(encodeCp949("TARVIMO").bytes), "54 41 52 56 49 4D 4F");
}

TEST(TextCodec, RoundTripThroughTheCodePage) {
    const std::string phrase = "굴림 VELNO 모듈 123";
    EXPECT_EQ(decodeCp949(encodeCp949(phrase).bytes), phrase);
    EXPECT_EQ(decodeCp949({0x41, 0x42, 0x43}), "ABC");
}

TEST(TextCodec, UnmappableCharactersAreCountedAndReplaced) {
    const EncodedText text = encodeCp949("A\xF0\x9F\x98\x80"
                                         "B"); // an emoji between A and B
    EXPECT_EQ(text.unmappable, 1);
    EXPECT_EQ(toHex(text.bytes), "41 3F 42");
    const EncodedText broken = encodeCp949("A\xC3"); // truncated UTF-8
    EXPECT_EQ(broken.unmappable, 1);
    // A character cut short costs one '?', and the byte after it is kept.
    const EncodedText cut = encodeCp949("\xEA\xB5"
                                        "A\xED\xA0\x80"
                                        "B"); // then a surrogate
    EXPECT_EQ(cut.unmappable, 2);
    EXPECT_EQ(toHex(cut.bytes), "3F 41 3F 42");
}

TEST(TextCodec, DecodeNeverFailsOnBrokenInput) {
    // A lone lead byte at the end and an undefined pair both decode to the replacement mark.
    EXPECT_EQ(decodeCp949({0x41, 0xB0}), "A\xEF\xBF\xBD");
    EXPECT_FALSE(decodeCp949({0xFF, 0xFF, 0x41}).empty());
}

TEST(TextCodec, LineBreaksBecomeCrLf) {
    EXPECT_EQ(withCrLf("TARVIMO VELNO\n"), "TARVIMO VELNO\r\n");
    EXPECT_EQ(withCrLf("a\r\nb\rc"), "a\r\nb\r\nc");
    EXPECT_EQ(withCrLf(""), "");
}

} // namespace
} // namespace velno

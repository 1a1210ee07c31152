#include "protocol/line_settings.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

TEST(LineSettings, ParsesTheFourFields) {
    const auto settings = parseLineSettings("19200,N,8,1");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->baud, 19200);
    EXPECT_EQ(settings->parity, Parity::None);
    EXPECT_EQ(settings->dataBits, 8);
    EXPECT_EQ(settings->stopBits, StopBits::One);
    EXPECT_EQ(bitsPerByte(*settings), 10);
    EXPECT_EQ(formatLineSettings(*settings), "19200,N,8,1");

    const auto other = parseLineSettings(" 2400 , e , 7 , 2 ");
    ASSERT_TRUE(other);
    EXPECT_EQ(formatLineSettings(*other), "2400,E,7,2");
    EXPECT_EQ(bitsPerByte(*other), 11);
}

TEST(LineSettings, RefusesMalformedTexts) {
    for (const char* text : {"", "19200", "19200,N,8", "19200,N,8,1,1", "fast,N,8,1", "19200,X,8,1",
                             "19200,N,9,1", "19200,N,8,3", "0,N,8,1", "19200,NN,8,1"})
        EXPECT_FALSE(parseLineSettings(text)) << text;
}

} // namespace
} // namespace velno

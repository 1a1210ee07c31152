#include "images/direct_print.h"
#include "tests/images/bmp_fixture.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using fixture::TempDir;

TEST(DirectPrint, TheHeaderThenTheWholeFileUnchanged) {
    TempDir dir;
    const Bytes bmp = fixture::makeBmp();
    fixture::writeFile(dir / "A.BMP", bmp);
    const DirectPrint print = directPrint((dir / "A.BMP").string(), 0, 0, 2);
    EXPECT_EQ(toHex(print.header), "1B 42 44 00 00 00 00 02");
    EXPECT_EQ(print.file, bmp);
    EXPECT_EQ(print.wire().size(), 9670u);
    EXPECT_FALSE(print.message.has_value());

    // Not looked into: any file goes out as it is.
    fixture::writeFile(dir / "T.TXT", {'h', 'i'});
    EXPECT_EQ(toHex(directPrint((dir / "T.TXT").string(), 300, 7, 1).wire()),
              "1B 42 44 2C 01 07 00 01 68 69");
}

TEST(DirectPrint, NoFileSendsTheHeaderAlone) {
    TempDir dir;
    fixture::writeFile(dir / "EMPTY.BMP", {});
    for (const std::string& path :
         {std::string(), (dir / "EMPTY.BMP").string(), (dir / "NONE.BMP").string()}) {
        SCOPED_TRACE(path);
        const DirectPrint print = directPrint(path, 0, 0, 2);
        EXPECT_EQ(toHex(print.wire()), "1B 42 44 00 00 00 00 02");
        EXPECT_FALSE(print.message.has_value());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "NONE.BMP"));
}

TEST(DirectPrint, AFileThatCannotBeOpenedIsReportedAfterTheHeader) {
    TempDir dir;
    std::filesystem::create_directory(dir / "D.BMP");
    const DirectPrint print = directPrint((dir / "D.BMP").string(), 0, 0, 2);
    EXPECT_EQ(toHex(print.wire()), "1B 42 44 00 00 00 00 02");
    ASSERT_TRUE(print.message.has_value());
    EXPECT_EQ(print.message->text, "File Open Error :" + (dir / "D.BMP").string());
    EXPECT_EQ(print.message->title, "Error !");
}

} // namespace
} // namespace velno

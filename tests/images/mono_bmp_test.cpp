/*
 * Checks that ReadMonoBmp sorts input into a picture, something that is not a BMP, a file outside
 * the accepted range, or a path that cannot be opened. The tests build a valid file in memory with
 * makeBmp, patch header fields at fixed offsets (size at 2, pixel offset at 10, width at 18) and
 * compare the result with slices of the same bytes. Accepted pictures go through expectBmp, while
 * refusals are matched on their full message. The last two tests write the bytes to a temporary
 * folder, so that the path overload is held to the same results.
 */
#include "images/mono_bmp.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velno {
namespace {

using fixture::BmpShape;
using fixture::makeBmp;
using fixture::putLe32;
using fixture::slice;

// Failures here are non-fatal, and a result of another kind becomes an empty MonoBmp, so the
// caller's comparisons fail one by one instead of std::get throwing.
MonoBmp expectBmp(const BmpReadResult& result) {
    if (const auto* refused = std::get_if<OutOfRange>(&result))
        ADD_FAILURE() << "refused: " << refused->reason;
    EXPECT_TRUE(std::holds_alternative<MonoBmp>(result));
    return std::holds_alternative<MonoBmp>(result) ? std::get<MonoBmp>(result) : MonoBmp{};
}

TEST(ReadMonoBmp, ScreenSizedPictureGivesItsFieldsAndPixelArray) {
    const Bytes file = makeBmp();
    // 62 bytes of headers and colour table plus 240 rows of 320 / 8 = 40 bytes give 9662; the
    // slices below rely on it.
    ASSERT_EQ(file.size(), 9662u);
    const MonoBmp bmp = expectBmp(ReadMonoBmp(file, "SCREEN.BMP"));
    // The two bytes are the low half of the header field, low byte first: 320 is 0x0140, so 40 01.
    EXPECT_EQ(toHex({bmp.Width.begin(), bmp.Width.end()}), "40 01");
    EXPECT_EQ(toHex({bmp.Height.begin(), bmp.Height.end()}), "F0 00");
    EXPECT_EQ(bmp.PixelLength, 9600);
    // Bytes 62 to 9661: the colour table at 54..61 stays behind.
    EXPECT_EQ(bmp.Pixels, slice(file, 62, 9662));
    // Proves that the fixture has a colour table just before the pixels; without it the next check
    // would pass for no reason.
    EXPECT_EQ(toHex(slice(file, 54, 62)), "00 00 00 00 FF FF FF 00");
    EXPECT_NE(toHex(slice(bmp.Pixels, 0, 8)), "00 00 00 00 FF FF FF 00");
}

TEST(ReadMonoBmp, OtherPicturesTravelUnchanged) {
    struct Case {
        const char* what;
        BmpShape shape;
        const char* width;
        const char* height;
        int pixelOffset;
    };
    // Depth and row order are not converted. A height of -240 keeps its low 16 bits, 0xFF10,
    // stored as 10 FF; the 24-bit picture has no colour table, so its pixels start at 54.
    const Case cases[] = {
        {"24-bit picture", {3, 2, 24, 4}, "03 00", "02 00", 54},
        {"rows stored top-down", {320, -240, 1, 5}, "40 01", "10 FF", 62},
        {"one pixel", {1, 1, 1, 6}, "01 00", "01 00", 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = makeBmp(c.shape);
        const MonoBmp bmp = expectBmp(ReadMonoBmp(file, c.what));
        EXPECT_EQ(toHex({bmp.Width.begin(), bmp.Width.end()}), c.width);
        EXPECT_EQ(toHex({bmp.Height.begin(), bmp.Height.end()}), c.height);
        EXPECT_EQ(bmp.PixelLength, int(file.size()) - c.pixelOffset);
        EXPECT_EQ(bmp.Pixels, slice(file, std::size_t(c.pixelOffset), file.size()));
    }
}

TEST(ReadMonoBmp, WithoutTheSignatureItIsNotABmp) {
    Bytes lower = makeBmp();
    lower[0] = 'b';
    lower[1] = 'm';
    Bytes swapped = makeBmp();
    swapped[0] = 'M';
    swapped[1] = 'B';
    // The signature needs B and M as the first two bytes, in capitals and in that order; the last
    // case has both letters but a zero between them.
    const Bytes cases[] = {{}, {'B'}, lower, swapped, fixture::hex("42 00 4D")};
    for (const Bytes& file : cases) {
        SCOPED_TRACE(toHex(slice(file, 0, std::min<std::size_t>(file.size(), 3))));
        EXPECT_TRUE(std::holds_alternative<NotBmp>(ReadMonoBmp(file, "X")));
    }
}

// Header fields at the edges of what a record can hold: all accepted as stored.
TEST(ReadMonoBmp, ValuesAtTheEdgesOfTheRangeAreRead) {
    struct Case {
        const char* what;
        std::uint32_t size, offset, width;
    };
    // Sizes minus offsets are even here, since an odd pixel array is refused: 32766 - 62 = 32704.
    // The widest picture shows that the width is not checked against the pixel bytes, as 4096 - 62
    // = 4034 bytes are fewer than one row of 32767 pixels needs.
    const Case cases[] = {
        {"largest declared size", 32766, 62, 320}, {"smallest pixel offset", 128, 26, 8},
        {"largest pixel offset", 257, 255, 8},     {"widest picture", 4096, 62, 32767},
        {"no pixels at all", 62, 62, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = makeBmp({8, 1});
        file.resize(c.size, 0x33);
        // The declared size has to follow the resize, because a size that differs from the real
        // length is refused.
        putLe32(file, 2, c.size);
        putLe32(file, 10, c.offset);
        putLe32(file, 18, c.width);
        const MonoBmp bmp = expectBmp(ReadMonoBmp(file, c.what));
        EXPECT_EQ(bmp.PixelLength, std::int32_t(c.size - c.offset));
        EXPECT_EQ(bmp.Pixels, slice(file, c.offset, c.size));
        EXPECT_EQ(bmp.Width[0], std::uint8_t(c.width));
        EXPECT_EQ(bmp.Width[1], std::uint8_t(c.width >> 8));
    }
}

TEST(ReadMonoBmp, FilesOutsideTheRangeAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* reason; // after "NAME.BMP: "
    };
    // Values with a high half catch a reader that looks at 16 bits only: 0x1003E would pass as 62.
    // Where two rules are broken, the expected reason also fixes the order of the checks: 75198
    // differs from the real length too, but the limit is reported.
    const Case cases[] = {
        {"declared size 32768",
         [](Bytes& f) {
             // The file really has the declared length, which leaves the limit as the only reason
             // to refuse it.
             f.resize(32768);
             putLe32(f, 2, 32768);
         },
         "declared file size 32768 is 32768 bytes or more"},
        {"declared size with a high half", [](Bytes& f) { putLe32(f, 2, 0x10000 + 9662); },
         "declared file size 75198 is 32768 bytes or more"},
        {"pixel offset 25", [](Bytes& f) { putLe32(f, 10, 25); },
         "pixel offset 25 is outside 26..255"},
        {"pixel offset 256", [](Bytes& f) { putLe32(f, 10, 256); },
         "pixel offset 256 is outside 26..255"},
        {"pixel offset above 65535", [](Bytes& f) { putLe32(f, 10, 0x1003E); },
         "pixel offset 65598 is outside 26..255"},
        {"width 32768", [](Bytes& f) { putLe32(f, 18, 32768); },
         "width 32768 is 32768 pixels or more"},
        {"negative width", [](Bytes& f) { putLe32(f, 18, 0xFFFFFEC0); },
         "width 4294966976 is 32768 pixels or more"},
        {"header of 25 bytes", [](Bytes& f) { f.resize(25); },
         "only 25 bytes, a BMP header needs 26"},
        {"size field one short", [](Bytes& f) { putLe32(f, 2, 9661); },
         "declared file size 9661 differs from the file's length 9662"},
        {"file longer than declared", [](Bytes& f) { f.push_back(0); },
         "declared file size 9662 differs from the file's length 9663"},
        {"odd record length",
         [](Bytes& f) {
             // Length and size field grow together, so the length check passes and 9663 - 62 =
             // 9601 is refused for being odd.
             f.push_back(0);
             putLe32(f, 2, 9663);
         },
         "pixel array of 9601 bytes gives an image record of odd length"},
        {"pixel offset past the end",
         [](Bytes& f) {
             // 40 bytes still hold the 26-byte header and match the size field, but the pixel
             // offset stays at 62.
             f.resize(40);
             putLe32(f, 2, 40);
         },
         "pixel offset 62 lies beyond the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case keeps one case's damage out of the next.
        Bytes file = makeBmp();
        c.spoil(file);
        const BmpReadResult result = ReadMonoBmp(file, "NAME.BMP");
        ASSERT_TRUE(std::holds_alternative<OutOfRange>(result));
        EXPECT_EQ(std::get<OutOfRange>(result).reason, std::string("NAME.BMP: ") + c.reason);
    }
}

TEST(ReadMonoBmp, FromDiskLikeFromMemory) {
    fixture::TempDir dir;
    const Bytes file = makeBmp({16, 4, 1, 9});
    fixture::writeFile(dir / "A.BMP", file);
    // Compares whole results; a refusal would not match, as its message starts with the name
    // given, here a full path against A.BMP.
    EXPECT_EQ(ReadMonoBmp(dir / "A.BMP"), ReadMonoBmp(file, "A.BMP"));

    // A path that names no file reads as an empty one and is not created.
    EXPECT_TRUE(std::holds_alternative<NotBmp>(ReadMonoBmp(dir / "NONE.BMP")));
    EXPECT_FALSE(std::filesystem::exists(dir / "NONE.BMP"));
    // A path that goes through a regular file counts as missing too, not as a file that cannot be
    // opened.
    EXPECT_TRUE(std::holds_alternative<NotBmp>(ReadMonoBmp(dir / "A.BMP" / "INSIDE.BMP")));

    // Something that exists but cannot be read as a file.
    std::filesystem::create_directory(dir / "FOLDER.BMP");
    EXPECT_TRUE(std::holds_alternative<CannotOpen>(ReadMonoBmp(dir / "FOLDER.BMP")));
}

TEST(ReadMonoBmp, AHugeFileIsJudgedByItsHeadAlone) {
    fixture::TempDir dir;
    Bytes file = makeBmp();
    // The header still declares 9662 bytes; only the real length changes.
    file.resize(1'000'000, 0);
    fixture::writeFile(dir / "BIG.BMP", file);

    const FileHeadResult head = readFileHead(dir / "BIG.BMP");
    ASSERT_TRUE(std::holds_alternative<FileHead>(head));
    // The head stops at 32768 bytes, enough for any acceptable file, while the length is reported
    // separately. That is how the refusal below can name 1000000 and not 32768.
    EXPECT_EQ(std::get<FileHead>(head).bytes.size(), 32768u);
    EXPECT_EQ(std::get<FileHead>(head).length, 1'000'000u);

    const BmpReadResult result = ReadMonoBmp(dir / "BIG.BMP");
    ASSERT_TRUE(std::holds_alternative<OutOfRange>(result));
    EXPECT_EQ(std::get<OutOfRange>(result).reason,
              (dir / "BIG.BMP").string() +
                  ": declared file size 9662 differs from the file's length 1000000");
}

} // namespace
} // namespace velno

// The picture converter: exact bytes for small pictures, the known
// patterns of the dithering kinds, sizes, and input that must be refused without leaving a file
// behind. Every fixture picture is drawn here with QImage and saved by Qt's writers.
#include "tests/images/picture_converter_case.h"

namespace velno {
namespace {

using namespace picturetest;

TEST_F(PictureFiles, GreyRampGivesExactBytes) {
    const QString ramp = save(greyRamp(), "ramp.png");
    const ConvertResult plain = convertPicture(ramp, {.size = PictureSize::Own});
    ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(plain));
    // Bottom row first; the dark half of each row is 0 bits; every row padded to 4 bytes.
    EXPECT_EQ(std::get<ConvertedPicture>(plain).bmp,
              hex("42 4D 46 00 00 00 00 00 00 00 3E 00 00 00"        // file header: 70 bytes
                  " 28 00 00 00 10 00 00 00 02 00 00 00 01 00 01 00" // 40, 16 × 2, 1 plane, 1 bit
                  " 00 00 00 00 08 00 00 00 13 0B 00 00 13 0B 00 00" // 8 pixel bytes, 72 dpi
                  " 02 00 00 00 02 00 00 00"                         // two colours
                  " 00 00 00 00 FF FF FF 00"                         // black, white
                  " FF 00 00 00  00 FF 00 00"));

    const ConvertResult inverted = convertPicture(ramp, {.size = PictureSize::Own, .invert = true});
    ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(inverted));
    EXPECT_EQ(tail(std::get<ConvertedPicture>(inverted).bmp, 62), hex("00 FF 00 00  FF 00 00 00"));

    // The threshold moves the edge: at 200, 187 (column 11 of the top row) is dark, 204 light.
    const ConvertResult high = convertPicture(ramp, {.size = PictureSize::Own, .threshold = 200});
    EXPECT_EQ(tail(std::get<ConvertedPicture>(high).bmp, 62), hex("F0 00 00 00  00 0F 00 00"));
}

TEST(PictureTone, BrightnessAndContrastMoveGreyValuesBeforeTheThreshold) {
    struct Case {
        const char* name;
        int grey;
        ConvertSettings settings;
        bool light;
    };
    const Case cases[] = {
        {"just below the threshold", 127, {}, false},
        {"at the threshold", 128, {}, true},
        {"brightness lifts it", 120, {.brightness = 10}, true},
        {"negative brightness lowers it", 130, {.brightness = -10}, false},
        {"without contrast", 125, {.threshold = 124}, true},
        {"contrast spreads it away from mid-grey", 125, {.threshold = 124, .contrast = 100}, false},
        {"threshold 0: everything light", 0, {.threshold = 0}, true},
        {"threshold 255: only white is light", 254, {.threshold = 255}, false},
    };
    for (const Case& c : cases) {
        const QImage mono = toMono(flatGrey(8, 1, c.grey), c.settings);
        EXPECT_EQ(mono.pixelIndex(0, 0) == 1, c.light) << c.name;
    }
}

TEST(PictureDither, OrderedMatricesGiveTheirKnownPatterns) {
    struct Case {
        const char* name;
        Dither dither;
        int grey;
        Bytes rows; // first byte of each row, top row first
    };
    const Case cases[] = {
        {"Bayer 4 × 4, 50 %", Dither::Bayer4, 128, hex("AA 55 AA 55 AA 55 AA 55")},
        {"Bayer 4 × 4, 25 %", Dither::Bayer4, 64, hex("AA 00 AA 00 AA 00 AA 00")},
        {"Bayer 4 × 4, 12.5 %", Dither::Bayer4, 32, hex("88 00 22 00 88 00 22 00")},
        {"Bayer 8 × 8, 50 %", Dither::Bayer8, 128, hex("AA 55 AA 55 AA 55 AA 55")},
        {"Bayer 8 × 8, 6.25 %", Dither::Bayer8, 16, hex("88 00 00 00 88 00 00 00")},
        {"Bayer 8 × 8, 12.5 %", Dither::Bayer8, 32, hex("88 00 22 00 88 00 22 00")},
        {"black stays black", Dither::Bayer8, 0, hex("00 00 00 00 00 00 00 00")},
        {"white stays white", Dither::Bayer4, 255, hex("FF FF FF FF FF FF FF FF")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstBytes(toMono(flatGrey(8, 8, c.grey), {.dither = c.dither})), c.rows)
            << c.name;
}

TEST(PictureDither, ErrorDiffusionKeepsTheGreyLevelWithoutRepeatingRows) {
    for (const int grey : {64, 128, 192}) {
        const QImage mono = toMono(flatGrey(64, 64, grey), {.dither = Dither::FloydSteinberg});
        EXPECT_NEAR(darkShare(mono), 1.0 - grey / 255.0, 0.02) << grey;
    }
    // A flat 50 % grey: about half dark, and no row a copy of the one above it, as a plain
    // threshold (all light) or a per-row pattern would give.
    const QImage mono = toMono(flatGrey(64, 64, 128), {.dither = Dither::FloydSteinberg});
    EXPECT_NEAR(darkShare(mono), 0.5, 0.02);
    int repeats = 0;
    for (int y = 1; y < 64; ++y)
        repeats += std::memcmp(mono.constScanLine(y), mono.constScanLine(y - 1), 8) == 0;
    EXPECT_EQ(repeats, 0);
    // Atkinson passes on only three quarters of the error: mid-grey stays about half dark, while
    // light and dark greys are pushed further towards white and black.
    EXPECT_NEAR(darkShare(toMono(flatGrey(64, 64, 128), {.dither = Dither::Atkinson})), 0.5, 0.05);
    EXPECT_GT(darkShare(toMono(flatGrey(64, 64, 64), {.dither = Dither::Atkinson})), 0.70);
    EXPECT_LT(darkShare(toMono(flatGrey(64, 64, 192), {.dither = Dither::Atkinson})), 0.30);
}

TEST(PictureSizes, FitExactAndOwnSize) {
    struct Case {
        const char* name;
        QSize own;
        ConvertSettings settings;
        QSize expected;
    };
    const Case cases[] = {
        {"4:3 shrinks to the screen", {800, 600}, {}, {320, 240}},
        {"tall picture: height 240", {100, 400}, {}, {60, 240}},
        {"wide picture: width 320", {1000, 100}, {}, {320, 32}},
        {"small picture grows to fit", {100, 50}, {}, {320, 160}},
        {"own size kept when it fits", {100, 50}, {.size = PictureSize::Own}, {100, 50}},
        {"own size too large is fitted", {1000, 100}, {.size = PictureSize::Own}, {320, 32}},
        {"a thin line keeps one pixel", {4000, 1}, {}, {320, 1}},
        {"exact size stretches",
         {800, 600},
         {.size = PictureSize::Exact, .exact = {33, 17}},
         {33, 17}},
        {"exact size at the limits",
         {1, 1},
         {.size = PictureSize::Exact, .exact = {320, 240}},
         {320, 240}},
    };
    for (const Case& c : cases) {
        const auto size = targetSize(c.own, c.settings);
        ASSERT_TRUE(std::holds_alternative<QSize>(size)) << c.name;
        EXPECT_EQ(std::get<QSize>(size), c.expected) << c.name;
    }
    for (const QSize bad : {QSize(0, 10), QSize(321, 10), QSize(10, 241), QSize(10, 0)})
        EXPECT_TRUE(std::holds_alternative<QString>(
            targetSize({100, 100}, {.size = PictureSize::Exact, .exact = bad})));
}

TEST_F(PictureFiles, ConvertedFilesCarryTheirSizeAndPassTheReader) {
    struct Case {
        QSize own;
        QByteArray widthHeight; // BMP bytes 18..25
    };
    for (const Case& c : {Case{{800, 600}, QByteArray::fromHex("40010000 F0000000")},
                          Case{{100, 400}, QByteArray::fromHex("3C000000 F0000000")}}) {
        QImage image(c.own, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString file = save(image, "size.png");
        const ConvertResult result = convertPicture(file, {.dither = Dither::FloydSteinberg});
        ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(result));
        const Bytes& bmp = std::get<ConvertedPicture>(result).bmp;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bmp.data()) + 18, 8), c.widthHeight);
        const BmpReadResult read = ReadMonoBmp(bmp, "size.bmp");
        ASSERT_TRUE(std::holds_alternative<MonoBmp>(read));
        const MonoBmp& mono = std::get<MonoBmp>(read);
        EXPECT_EQ(std::size_t(mono.PixelLength), mono.Pixels.size());
        EXPECT_EQ(mono.PixelLength % 2, 0);
    }
}

TEST_F(PictureFiles, ReadsEveryCommonFormat) {
    // Left half black, right half white.
    QImage halves(8, 8, QImage::Format_RGB32);
    halves.fill(Qt::white);
    QPainter(&halves).fillRect(0, 0, 4, 8, Qt::black);
    // A 2 × 1 GIF written out by hand: palette black, white; pixels 0, 1.
    const QByteArray gif = QByteArray::fromHex("474946383961 0200 0100 800000 000000 ffffff"
                                               "2c 00000000 0200 0100 00 02 02440a 00 3b");
    const QString files[] = {
        save(halves, "png.png"),
        save(halves, "jpeg.jpg"),
        save(halves.convertToFormat(QImage::Format_RGB888), "rgb.bmp"),
        save(halves.convertToFormat(QImage::Format_Indexed8), "indexed.bmp"),
        write(gif, "gif.gif"),
        write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
              R"(<rect width="4" height="8"/></svg>)",
              "svg.svg"),
    };
    for (const QString& file : files) {
        const ConvertResult result = convertPicture(file, {.size = PictureSize::Own});
        ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(result))
            << std::get<QString>(result).toStdString();
        const QImage& mono = std::get<ConvertedPicture>(result).mono;
        EXPECT_EQ(mono.pixelIndex(0, 0), 0) << file.toStdString();
        EXPECT_EQ(mono.pixelIndex(mono.width() - 1, 0), 1) << file.toStdString();
    }
}

TEST_F(PictureFiles, TransparencyShowsTheBackground) {
    QImage image(8, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255)); // one opaque black pixel on the left
    const QString file = save(image, "clear.png");
    struct Case {
        Background background;
        std::uint8_t pixels;
    };
    for (const Case& c : {Case{Background::White, 0x7F}, Case{Background::Black, 0x00}}) {
        const ConvertResult result =
            convertPicture(file, {.size = PictureSize::Own, .background = c.background});
        ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(result));
        EXPECT_EQ(std::get<ConvertedPicture>(result).bmp[62], c.pixels);
    }
}

TEST_F(PictureFiles, SvgIsDrawnAtTheTargetSize) {
    // A 4 × 3 document with a circle of radius 1.2: drawn at 320 × 240 it is a round disc of
    // radius 96 pixels, which a 4 × 3 bitmap enlarged could never give.
    const QString file =
        write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="3" viewBox="0 0 4 3">)"
              R"(<circle cx="2" cy="1.5" r="1.2" fill="black"/></svg>)",
              "disc.svg");
    const ConvertResult result = convertPicture(file, {});
    ASSERT_TRUE(std::holds_alternative<ConvertedPicture>(result));
    const QImage& mono = std::get<ConvertedPicture>(result).mono;
    ASSERT_EQ(mono.size(), QSize(320, 240));
    EXPECT_NEAR(darkShare(mono) * 320 * 240, 3.14159 * 96 * 96, 200);
    EXPECT_EQ(mono.pixelIndex(160, 120), 0);           // the centre is dark
    EXPECT_EQ(mono.pixelIndex(160 + 94, 120), 0);      // just inside the edge
    EXPECT_EQ(mono.pixelIndex(160 + 98, 120), 1);      // just outside
    EXPECT_EQ(mono.pixelIndex(160 + 68, 120 + 68), 1); // outside at 45°: 96.2 from the centre
    EXPECT_EQ(mono.pixelIndex(160 + 66, 120 + 66), 0); // inside at 45°: 93.3
}

TEST_F(PictureFiles, BadInputIsRefusedWithItsReason) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QFile whole(save(picture, "whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray png = whole.readAll();
    // Something outside the document that must not be read: the picture above, by file name.
    const QByteArray external =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="64" height="64"><image xlink:href="whole.png" width="64" height="64"/></svg>)";
    const QByteArray externalFill =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
        R"svg(<rect width="8" height="8" fill="url(http://example.com/p.svg#g)"/></svg>)svg";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated.png", png.left(png.size() / 2), "cannot be decoded"},
        {"empty.png", QByteArray(), "is empty"},
        {"huge.png", pngHeaderOnly(40000, 40000),
         "40000 × 40000 pixels is more than the 40000000 pixels a picture may have"},
        {"external.svg", external, "(whole.png), which is not fetched"},
        {"external-fill.svg", externalFill, "which is not fetched"},
        {"notes.png", "just some text", "is not a picture that can be read"},
    };
    for (const Case& c : cases) {
        const ConvertResult result = convertPicture(write(c.bytes, c.name), {});
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << c.name;
        const QString message = std::get<QString>(result);
        EXPECT_TRUE(message.startsWith(QString(c.name) + ": ")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    }
    EXPECT_TRUE(std::holds_alternative<QString>(convertPicture(path("missing.png"), {})));
}

} // namespace
} // namespace velno

// The picture converter and "velno-rom convert": exact bytes for small pictures, the known
// patterns of the dithering kinds, sizes, and input that must be refused without leaving a
// file behind. Every fixture picture is drawn here with QImage and saved by Qt's writers.

#include "images/mono_bmp.h"
#include "picture/picture_converter.h"
#include "images/tools/convert_command.h"
#include "images/tools/velno_rom_cli.h"
#include "testing/hex.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velno {
namespace {

using testing::hex;

Bytes tail(const Bytes& file, std::size_t from) {
    return Bytes(file.begin() + std::ptrdiff_t(from), file.end());
}

QImage flatGrey(int w, int h, int value) {
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(qRgb(value, value, value));
    return image;
}

// The first byte of every row, top row first: eight pixels, the leftmost in the top bit, 1 light.
Bytes firstBytes(const QImage& mono) {
    Bytes out;
    for (int y = 0; y < mono.height(); ++y)
        out.push_back(mono.constScanLine(y)[0]);
    return out;
}

double darkShare(const QImage& mono) {
    int dark = 0;
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            dark += mono.pixelIndex(x, y) == 0;
    return double(dark) / (mono.width() * mono.height());
}

class PictureFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString save(const QImage& image, const QString& name) const {
        EXPECT_TRUE(image.save(path(name))) << name.toStdString();
        return path(name);
    }
    QString write(const QByteArray& bytes, const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    Bytes read(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

// 16 × 2: the top row from black to white in steps of 17, the bottom row the other way.
QImage greyRamp() {
    QImage image(16, 2, QImage::Format_Grayscale8);
    for (int x = 0; x < 16; ++x) {
        image.scanLine(0)[x] = uchar(x * 17);
        image.scanLine(1)[x] = uchar(255 - x * 17);
    }
    return image;
}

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

// The start of a PNG that declares the given size: signature, header chunk and the beginning of
// its pixel data, as a decoder sees it before it allocates anything.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    auto be32 = [](QByteArray& b, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char((v >> shift) & 0xFF));
    };
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        quint32 crc = 0xFFFFFFFF;
        for (const char byte : body) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        be32(png, quint32(data.size()));
        png.append(body);
        be32(png, ~crc);
    };
    QByteArray header;
    be32(header, width);
    be32(header, height);
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", qCompress(QByteArray(64, 0)).mid(4)); // zlib data of the first row's start
    return png;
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

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun velnoRom(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runVelnoRom(args, out, err, runConvertCommand);
    return {status, out.str(), err.str()};
}

TEST_F(PictureFiles, CommandConvertsWhatItCanAndNamesTheRest) {
    save(greyRamp(), "ramp.png");
    write(QByteArray(), "empty.png");
    write(pngHeaderOnly(40000, 40000), "huge.png");
    const std::string out = path("out").toStdString();
    const CliRun run =
        velnoRom({"convert", path("ramp.png").toStdString(), path("empty.png").toStdString(),
                  path("huge.png").toStdString(), "-o", out, "--own-size", "--invert"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, out + "/ramp.bmp: 16 x 2\n");
    EXPECT_EQ(run.err, "velno-rom convert: empty.png: is empty\n"
                       "velno-rom convert: huge.png: 40000 × 40000 pixels is more than the "
                       "40000000 pixels a picture may have\n");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"ramp.bmp"});
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("00 FF 00 00  FF 00 00 00"));

    // The same again: the file exists and stays as it is unless --force is given.
    const CliRun again =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out, "--own-size"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("ramp.bmp already exists (--force replaces it)"), std::string::npos);
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("00 FF 00 00  FF 00 00 00"));
    const CliRun forced =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out, "--own-size", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(tail(read("out/ramp.bmp"), 62), hex("FF 00 00 00  00 FF 00 00"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"ramp.bmp"});
}

TEST_F(PictureFiles, CommandOptions) {
    const QImage image = flatGrey(40, 30, 128);
    save(image, "a.png");
    save(image, "a.jpg"); // the same output name as a.png
    const std::string in = path("a.png").toStdString();
    const std::string out = path("out").toStdString();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err; // the start of stderr
    };
    const Case cases[] = {
        {{"convert", in}, 2, "velno-rom convert: no output folder given (-o DIR)\n"},
        {{"convert", "-o", out}, 2, "velno-rom convert: no picture given\n"},
        {{"convert", in, "-o", out, "--size", "321x10"},
         2,
         "velno-rom convert: --size takes WxH, W 1..320 and H 1..240\n"},
        {{"convert", in, "-o", out, "--threshold", "256"},
         2,
         "velno-rom convert: --threshold takes a number from 0 to 255\n"},
        {{"convert", in, "-o", out, "--dither", "random"},
         2,
         "velno-rom convert: --dither takes none"},
        {{"convert", in, "-o", out, "--background", "grey"},
         2,
         "velno-rom convert: --background takes white or black\n"},
        {{"convert", in, "-o", out, "--sharpen"}, 2, "velno-rom convert: unknown option"},
        {{"convert", in, path("a.jpg").toStdString(), "-o", out, "--size=8x4", "--dither",
          "bayer4"},
         1,
         "velno-rom convert: "},
    };
    for (const Case& c : cases) {
        const CliRun run = velnoRom(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
    // The last case wrote a.png's picture, 8 × 4 in the Bayer 4 × 4 pattern, and refused to
    // write a.jpg's over it.
    EXPECT_EQ(tail(read("out/a.bmp"), 62), hex("55 00 00 00 AA 00 00 00 55 00 00 00 AA 00 00 00"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bmp"});
}

// What has the output name, and a write the system refuses: nothing outside the folder changes,
// an existing file stays whole unless replaced, no temporary is left, and a failure is named
// with exit status 1. A FIFO among the inputs is refused at once; the others are converted.
TEST_F(PictureFiles, CommandNeverWritesThroughALinkAndSaysWhenAWriteFails) {
    save(greyRamp(), "ramp.png");
    QTemporaryDir elsewhere;
    const std::string victim = elsewhere.filePath("victim").toStdString();
    const Bytes victimBytes = {'m', 'i', 'n', 'e'};
    const auto out = [&] { return path("out").toStdString(); };
    const auto target = [&] { return out() + "/ramp.bmp"; };
    const auto writeVictim = [&] {
        QFile file(QString::fromStdString(victim));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    };
    const auto readBytes = [](const std::string& name) {
        QFile file(QString::fromStdString(name));
        if (!file.open(QIODevice::ReadOnly))
            return Bytes{};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    };
    namespace fs = std::filesystem;
    // Every name in a folder, dangling links and hidden files included.
    const auto namesIn = [](const std::string& dir) {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> options;
        int status;
        std::string err;     // a part of stderr; "" when nothing is said
        fs::file_type after; // what has the output name afterwards
        bool converted;      // the output name holds the new BMP
    };
    const std::string exists = "ramp.bmp already exists (--force replaces it)";
    const Case cases[] = {
        {"a link to a file outside",
         [&] { fs::create_symlink(victim, target()); },
         {},
         1,
         exists,
         fs::file_type::symlink,
         false},
        {"a link that leads nowhere",
         [&] { fs::create_symlink(elsewhere.filePath("created").toStdString(), target()); },
         {},
         1,
         exists,
         fs::file_type::symlink,
         false},
        {"a link to a file outside, --force",
         [&] { fs::create_symlink(victim, target()); },
         {"--force"},
         0,
         "",
         fs::file_type::regular,
         true},
        {"a link that leads nowhere, --force",
         [&] { fs::create_symlink(elsewhere.filePath("created").toStdString(), target()); },
         {"--force"},
         0,
         "",
         fs::file_type::regular,
         true},
        {"a folder, --force",
         [&] { fs::create_directory(target()); },
         {"--force"},
         1,
         "ramp.bmp is a folder; it is not replaced",
         fs::file_type::directory,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out());
        fs::create_directory(out());
        fs::remove_all(elsewhere.path().toStdString());
        fs::create_directory(elsewhere.path().toStdString());
        writeVictim();
        c.prepare();
        std::vector<std::string> args = {"convert", path("ramp.png").toStdString(), "-o", out(),
                                         "--own-size"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = velnoRom(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
        EXPECT_EQ(readBytes(victim), victimBytes);
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"victim"});
        EXPECT_EQ(fs::symlink_status(target()).type(), c.after);
        EXPECT_EQ(namesIn(out()), std::vector<std::string>{"ramp.bmp"});
        if (c.converted) {
            EXPECT_EQ(readBytes(target()).size(), 62u + 2 * 4);
        }
    }

    // The system refuses the write (the file size limit, as a full disk would): exit 1 with the
    // reason, the old file whole and no temporary file.
    fs::remove_all(out());
    fs::create_directory(out());
    {
        QFile old(QString::fromStdString(target()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const CliRun full =
        velnoRom({"convert", path("ramp.png").toStdString(), "-o", out(), "--force", "--own-size"});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("ramp.bmp cannot be written: cannot write "), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(readBytes(target()), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(namesIn(out()), std::vector<std::string>{"ramp.bmp"});

    // A FIFO given as a picture is refused at once; the picture after it is still converted.
    ASSERT_EQ(::mkfifo(path("fifo.png").toLocal8Bit().constData(), 0600), 0);
    fs::remove_all(out());
    const CliRun fifo = velnoRom({"convert", path("fifo.png").toStdString(),
                                  path("ramp.png").toStdString(), "-o", out(), "--own-size"});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.err, "velno-rom convert: fifo.png: is a FIFO, not a regular file\n");
    EXPECT_EQ(fifo.out, target() + ": 16 x 2\n");
}

} // namespace
} // namespace velno

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

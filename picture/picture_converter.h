#pragma once

#include "protocol/bytes.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace velno {

// Turns ordinary pictures (PNG, JPEG, GIF, SVG, BMP of 1, 4, 8, 16, 24 or 32 bits per pixel; the
// decoder refuses 2-bit and 64-bit BMPs) into the one-bit BMP files
// that the BMP page and "BmpImage.Rom" take, so that artwork needs no image editor first.
// Built on Qt Gui; the BMP reader and the image ROM builder stay Qt-free.

// The module's screen: an image never needs to be larger.
inline constexpr int kPictureMaxWidth = 320;
inline constexpr int kPictureMaxHeight = 240;
// Pictures with more pixels than this are refused from their header alone, before any pixel is
// decoded: 40 million pixels (for instance 8000 × 5000) take 160 MB once decoded.
inline constexpr std::int64_t kPictureMaxPixels = 40'000'000;

enum class PictureSize {
    Fit,   // the largest size inside 320 × 240 with the picture's aspect ratio
    Exact, // ConvertSettings::exact, stretched if need be
    Own,   // the picture's own size when it fits inside 320 × 240, otherwise as Fit
};

enum class Dither {
    None,           // a plain threshold
    FloydSteinberg, // error diffusion, serpentine rows
    Atkinson,       // error diffusion that drops a quarter of the error: more contrast
    Bayer4,         // ordered, 4 × 4 threshold matrix
    Bayer8,         // ordered, 8 × 8 threshold matrix
};

// What shows through transparent parts of the picture.
enum class Background { White, Black };

struct ConvertSettings {
    PictureSize size = PictureSize::Fit;
    QSize exact{};       // for PictureSize::Exact: 1..320 × 1..240
    int threshold = 128; // 0..255: a grey value at or above it is light
    int brightness = 0;  // -255..255, added to every grey value
    int contrast = 0;    // -100..100: percent more (or less) spread around mid-grey
    bool invert = false;
    Background background = Background::White;
    Dither dither = Dither::None;

    bool operator==(const ConvertSettings&) const = default;
};

// A picture as read from its file, not yet sized: pixels, or an SVG document that is drawn
// afresh at whatever size is asked for.
struct SourcePicture {
    QImage raster;  // null for SVG
    QByteArray svg; // the document, for SVG
    QSize size;     // the picture's own size (an SVG's default size)

    bool isVector() const { return raster.isNull(); }
};

// Every failure is a sentence that names the file and the reason.
using PictureResult = std::variant<SourcePicture, QString>;

// Reads a picture at its own size. The import dialog and "velno-rom convert" both size it from
// there, so the same settings give the same file either way.
PictureResult loadPicture(const QString& path);

// The size the picture takes under `settings`, or why it cannot be made.
std::variant<QSize, QString> targetSize(QSize own, const ConvertSettings& settings);

// The picture at `size` in shades of grey (Format_Grayscale8), laid over the background.
QImage renderGrey(const SourcePicture& picture, QSize size, Background background);

// Applies brightness, contrast, invert, threshold and dithering to a grey picture. The result is
// Format_Mono with the colour table black, white: a 1 bit is light, a 0 bit dark, the leftmost
// pixel in the top bit and rows padded to 4 bytes, as in a one-bit BMP.
QImage toMono(const QImage& grey, const ConvertSettings& settings);

// The one-bit BMP file of a Format_Mono picture whose colour table is black, white: file header,
// 40-byte information header, the palette black, white, rows bottom-up; pixel offset 62 and a
// declared size equal to the file's length.
Bytes encodeMonoBmp(const QImage& mono);

struct ConvertedPicture {
    QImage mono; // as toMono() gives it
    Bytes bmp;   // as encodeMonoBmp() gives it
};

using ConvertResult = std::variant<ConvertedPicture, QString>;

// targetSize, renderGrey, toMono and encodeMonoBmp for a picture already read; a failure is the
// reason alone, without the file's name.
ConvertResult convertSource(const SourcePicture& picture, const ConvertSettings& settings);

// loadPicture, then convertSource.
ConvertResult convertPicture(const QString& path, const ConvertSettings& settings);

// The name of the BMP a picture becomes: its name without the last extension, and ".bmp".
QString convertedFileName(const QString& inputPath);

// Whether anything has the name `path`: a file, a folder, or a link (even one that leads
// nowhere), which the converter never writes through.
bool convertedNameTaken(const QString& path);

// Writes `bmp` as `path` through the safe writer (images/safe_file_writer.h): in one piece, never
// through a link, a failed write leaving the old file and no temporary. Anything at the name is
// replaced only with `overwrite`, and a folder never. Returns why it failed, or nothing.
std::optional<QString> saveConvertedBmp(const QString& path, const Bytes& bmp, bool overwrite);

} // namespace velno

/*
 * Turns a picture file into the bytes of a one-bit BMP and saves them. Loading gives either a
 * decoded raster or the untouched SVG bytes, with a size; from that the output size is chosen, the
 * picture is painted over a plain background and reduced to grey, and the grey becomes black and
 * white by threshold or dithering before it is encoded. The stages share no mutable state and hand
 * their results on by value. Failures travel as ready-to-show text in place of a result, so
 * callers test the variant before using it.
 */
#include "picture/picture_converter.h"

#include "images/bounded_file_reader.h"
#include "images/safe_file_writer.h"
#include "protocol/translatable_text.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velno {

namespace {

// An SVG document is text; anything larger than this is not artwork for a 320 × 240 screen.
constexpr qint64 kMaxSvgBytes = 16 * 1024 * 1024;
// The decoder's own guard, in megabytes, above what kPictureMaxPixels needs at 4 bytes a pixel.
constexpr int kDecodeLimitMb = 200;

// A reason in the operator's language: `source` is marked with QT_TRANSLATE_NOOP("Pictures", ...).
QString said(const char* source) {
    return QString::fromStdString(coreText("Pictures", source));
}

// The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a file name is
// not taken for a placeholder.
QString named(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason);
}

// The suffix settles it for .svg whatever the content. Otherwise "<svg" may stand anywhere in
// `head`, since an XML declaration or comments can come first; the BMP and PNG signatures are
// ruled out because such a file can hold that text among its data.
bool looksLikeSvg(const QString& path, const QByteArray& head) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0)
        return true;
    return head.contains("<svg") && !head.startsWith("BM") && !head.startsWith("\x89PNG");
}

// The first reference in the document to anything outside it (another file, a web address),
// if any. The renderer is never given such a document, so nothing outside it is ever read.
std::optional<QString> externalReference(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // An entity can name an outside file, so a document type that declares one is refused
        // whole; one without entities passes.
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
            return said(QT_TRANSLATE_NOOP("Pictures", "an entity declaration"));
        if (token != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            // The local name without its prefix, so xlink:href and plain href are treated alike.
            const QStringView name = attribute.name();
            const QString value = attribute.value().trimmed().toString();
            if (name == QLatin1String("href")) {
                if (!value.startsWith(u'#') && !value.startsWith(QLatin1String("data:")))
                    return value;
            } else {
                // url(...) in a style or presentation attribute: only url(#id) stays inside.
                qsizetype at = value.indexOf(QLatin1String("url("));
                // One attribute can hold several references, so the search resumes after each
                // match: in "url('#a') url(b.png)" the first passes once its quote is stripped,
                // and the second makes the whole value the answer.
                while (at >= 0) {
                    const QString inner = value.mid(at + 4).trimmed();
                    const QString target = inner.startsWith(u'\'') || inner.startsWith(u'"')
                                               ? inner.mid(1).trimmed()
                                               : inner;
                    if (!target.startsWith(u'#') && !target.startsWith(QLatin1String("data:")))
                        return value;
                    at = value.indexOf(QLatin1String("url("), at + 4);
                }
            }
        }
        if (xml.name() == QLatin1String("style")) {
            // Reading the text moves the reader on to the closing tag, where the outer loop
            // resumes. The element's attributes must therefore be checked before this, as they are
            // above.
            const QString css = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (css.contains(QLatin1String("@import")))
                return QStringLiteral("@import");
        }
    }
    return std::nullopt; // a broken document is refused by the renderer itself
}

PictureResult loadSvg(const QString& path, QFile& file) {
    if (file.size() > kMaxSvgBytes)
        return named(path, said(QT_TRANSLATE_NOOP(
                                    "Pictures", "an SVG document of %1 bytes is larger than the %2 "
                                                "bytes allowed"))
                               .arg(file.size())
                               .arg(kMaxSvgBytes));
    // Read whole after the size check, which bounds the memory used. The caller peeked at the
    // start without consuming it, so no bytes are lacking here.
    const QByteArray svg = file.readAll();
    if (const auto reference = externalReference(svg))
        return named(path,
                     said(QT_TRANSLATE_NOOP("Pictures",
                                            "refers to something outside the document (%1), which "
                                            "is not fetched; embed it or remove the reference"))
                         .arg(*reference));
    // This renderer serves to validate the document and learn its size; renderGrey builds its own
    // from the stored bytes.
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return named(path, said(QT_TRANSLATE_NOOP("Pictures", "is not a readable SVG document")));
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return named(path, said(QT_TRANSLATE_NOOP(
                               "Pictures", "the SVG document gives no size (width, height or "
                                           "viewBox)")));
    SourcePicture picture;
    // The document itself is kept, not a rendering, so it can be drawn sharply at whatever output
    // size is chosen later.
    picture.svg = svg;
    picture.size = size;
    return picture;
}

} // namespace

PictureResult loadPicture(const QString& path) {
    // Checked through the open file before a byte is read: a FIFO, a device, a link or a file
    // over the limit is refused at once.
    auto opened = BoundedFile::open(QFile::encodeName(path).toStdString(), kPictureFile);
    if (const auto* failed = std::get_if<FileReadFailure>(&opened))
        return named(path, QString::fromStdString(failed->reason));
    QFile file;
    // The handle already checked is passed on, so the path is not opened a second time and cannot
    // lead to another file by now. AutoCloseHandle makes `file` its owner, closing it on each
    // return below.
    if (!file.open(std::get<BoundedFile>(opened).release(), QIODevice::ReadOnly,
                   QFileDevice::AutoCloseHandle))
        return named(
            path,
            said(QT_TRANSLATE_NOOP("Pictures", "cannot be read: %1")).arg(file.errorString()));
    if (file.size() == 0)
        return named(path, said(QT_TRANSLATE_NOOP("Pictures", "is empty")));
    // Peeking leaves the position at the start, so whichever reader follows sees the whole file.
    const QByteArray head = file.peek(1024);
    if (looksLikeSvg(path, head))
        return loadSvg(path, file);

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodeLimitMb);
    if (!reader.canRead())
        return named(path, said(QT_TRANSLATE_NOOP(
                               "Pictures", "is not a picture that can be read (PNG, JPEG, GIF, BMP "
                                           "or SVG)")));
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // decoded. A format that reports no size skips these checks and meets the allocation limit
    // alone. An orientation that swaps width and height does not change the product tested here.
    const QSize own = reader.size();
    if (own.isValid()) {
        if (own.isEmpty())
            return named(path, said(QT_TRANSLATE_NOOP("Pictures", "the picture has no pixels")));
        // Widened before multiplying: 65536 × 65536 would overflow a 32-bit int.
        const std::int64_t pixels = std::int64_t(own.width()) * own.height();
        if (pixels > kPictureMaxPixels)
            return named(path, said(QT_TRANSLATE_NOOP("Pictures",
                                                      "%1 × %2 pixels is more than the %3 pixels a "
                                                      "picture may have"))
                                   .arg(own.width())
                                   .arg(own.height())
                                   .arg(kPictureMaxPixels));
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return named(
            path,
            said(QT_TRANSLATE_NOOP("Pictures", "cannot be decoded: %1")).arg(reader.errorString()));
    SourcePicture picture;
    picture.size = image.size(); // after any orientation the file asks for
    picture.raster = std::move(image);
    return picture;
}

// Exact takes the requested size as it stands, proportions included, or refuses it. Own keeps a
// picture that fits; in the remaining cases the picture is scaled to fill the limits in one
// dimension, which enlarges a small one.
std::variant<QSize, QString> targetSize(QSize own, const ConvertSettings& settings) {
    if (settings.size == PictureSize::Exact) {
        const QSize s = settings.exact;
        if (s.width() < 1 || s.width() > kPictureMaxWidth || s.height() < 1 ||
            s.height() > kPictureMaxHeight)
            return said(QT_TRANSLATE_NOOP("Pictures", "the size %1×%2 is outside 1..%3 × 1..%4"))
                .arg(s.width())
                .arg(s.height())
                .arg(kPictureMaxWidth)
                .arg(kPictureMaxHeight);
        return s;
    }
    if (own.isEmpty())
        return said(QT_TRANSLATE_NOOP("Pictures", "the picture has no pixels"));
    const bool fits = own.width() <= kPictureMaxWidth && own.height() <= kPictureMaxHeight;
    if (settings.size == PictureSize::Own && fits)
        return own;
    // The larger of the two scales that keep the picture inside the screen.
    const double scale =
        std::min(double(kPictureMaxWidth) / own.width(), double(kPictureMaxHeight) / own.height());
    // With limits of 320 × 240, a 640 × 360 picture has the ratios 0.5 and 0.667; the smaller
    // gives 320 × 180. A 1000 × 1 strip would round to a height of 0, so the lower clamp keeps one
    // row.
    const int w = std::clamp(int(std::lround(own.width() * scale)), 1, kPictureMaxWidth);
    const int h = std::clamp(int(std::lround(own.height() * scale)), 1, kPictureMaxHeight);
    return QSize(w, h);
}

QImage renderGrey(const SourcePicture& picture, QSize size, Background background) {
    // The canvas has no alpha channel and is filled first, so transparent parts of a picture come
    // out as the chosen background.
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(background == Background::White ? Qt::white : Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture.isVector()) {
        // Drawn straight at the output size and stretched over the whole canvas, so an exact size
        // with other proportions distorts an SVG just as it does a raster.
        QSvgRenderer renderer(picture.svg);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else if (picture.raster.size() == size) {
        painter.drawImage(QPoint(0, 0), picture.raster);
    } else {
        // Qt's smooth scaling averages every source pixel (a box filter when shrinking), which a
        // painter's bilinear transform does not.
        painter.drawImage(QPoint(0, 0), picture.raster.scaled(size, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

namespace {

// The grey value each input grey value becomes under brightness, contrast and invert.
std::array<int, 256> toneTable(const ConvertSettings& s) {
    std::array<int, 256> table{};
    // Contrast −100 gives a gain of 0, which turns every input into 128 before brightness; +100
    // doubles the distance from 128.
    const double gain = (100.0 + std::clamp(s.contrast, -100, 100)) / 100.0;
    const int brightness = std::clamp(s.brightness, -255, 255);
    for (int v = 0; v < 256; ++v) {
        // With contrast 50, brightness 10 and invert, grey 100 becomes −28 × 1.5 + 128 = 86, then
        // 96, then 255 − 96 = 159. Clamping comes before the inversion, which keeps the results in
        // 0..255.
        int t = int(std::lround((v - 128) * gain + 128)) + brightness;
        t = std::clamp(t, 0, 255);
        table[std::size_t(v)] = s.invert ? 255 - t : t;
    }
    return table;
}

// Holds each of 0..15 once, so a flat grey lights a share of the 16 cells that grows with its
// value.
constexpr std::array<std::array<int, 4>, 4> kBayer4 = {{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

// The same scheme with 0..63, which gives finer steps of grey over a larger cell.
constexpr std::array<std::array<int, 8>, 8> kBayer8 = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits are set and not cleared,
// so the row must start out zeroed.
inline void setLight(uchar* row, int x) {
    row[x >> 3] |= uchar(0x80 >> (x & 7));
}

// Error diffusion over rows of ints. `spread` hands the error of pixel x of row y on.
template <typename Spread>
void diffuse(const QImage& grey, const std::array<int, 256>& tone, int threshold, int rowsAhead,
             bool serpentine, QImage& out, Spread spread) {
    const int w = grey.width();
    const int h = grey.height();
    // Rows y .. y + rowsAhead of accumulated error, with two columns of margin on each side.
    std::vector<std::vector<int>> error(std::size_t(rowsAhead + 1), std::vector<int>(w + 4, 0));
    for (int y = 0; y < h; ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* row = out.scanLine(y);
        // Alternating the direction keeps the error from always drifting to the same side, which
        // would show as slanted patterns. `spread` gets the direction as 1 or −1 so it can mirror
        // its weights.
        const bool backwards = serpentine && (y % 2 == 1);
        for (int i = 0; i < w; ++i) {
            const int x = backwards ? w - 1 - i : i;
            // May lie outside 0..255 through the error added; it is left unclamped so that no
            // error is lost here.
            const int value = tone[in[x]] + error[0][std::size_t(x + 2)];
            const bool light = value >= threshold;
            if (light)
                setLight(row, x);
            // The error is the wanted value less what was drawn. At threshold 128, a value of 100
            // stays dark and passes on 100, while 180 becomes light and passes on −75.
            spread(error, x + 2, value - (light ? 255 : 0), backwards ? -1 : 1);
        }
        // The finished row moves to the back and is cleared to serve as the furthest row ahead, so
        // the buffer is reused for the whole picture.
        std::rotate(error.begin(), error.begin() + 1, error.end());
        std::fill(error.back().begin(), error.back().end(), 0);
    }
}

} // namespace

QImage toMono(const QImage& input, const ConvertSettings& settings) {
    // Qt's own one-bit conversions fix the threshold at mid-grey and offer neither Atkinson nor
    // 4 × 4 and 8 × 8 ordered matrices, so the tone and the dithering are done here.
    const QImage grey = input.format() == QImage::Format_Grayscale8
                            ? input
                            : input.convertToFormat(QImage::Format_Grayscale8);
    QImage out(grey.size(), QImage::Format_Mono);
    // Index 0 is black and 1 white, the same order as the palette encodeMonoBmp writes; the bits
    // are copied there unchanged, so the two must agree.
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Needed because setLight only adds bits: whatever is not lit must already be black.
    out.fill(0);
    const std::array<int, 256> tone = toneTable(settings);
    const int threshold = std::clamp(settings.threshold, 0, 255);
    const int w = grey.width();
    const int h = grey.height();
    using Rows = std::vector<std::vector<int>>;
    switch (settings.dither) {
    case Dither::None:
        // A value equal to the threshold is light, so threshold 0 makes the whole picture white
        // and 255 leaves white just where the tone reaches 255.
        for (int y = 0; y < h; ++y) {
            const uchar* in = grey.constScanLine(y);
            uchar* row = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                if (tone[in[x]] >= threshold)
                    setLight(row, x);
        }
        break;
    case Dither::FloydSteinberg:
        // The weights add up to 16/16, but integer division drops a little: an error of 100 is
        // passed on as 43, 18, 31 and 6, 98 in all. `dir` points to the pixel drawn next.
        diffuse(grey, tone, threshold, 1, true, out, [](Rows& e, int x, int err, int dir) {
            e[0][std::size_t(x + dir)] += err * 7 / 16;
            e[1][std::size_t(x - dir)] += err * 3 / 16;
            e[1][std::size_t(x)] += err * 5 / 16;
            e[1][std::size_t(x + dir)] += err / 16;
        });
        break;
    case Dither::Atkinson:
        // Six shares of an eighth are passed on and the rest is dropped on purpose by this method,
        // which keeps light and dark areas cleaner: an error of 100 gives 6 × 12 = 72. It reaches
        // two rows down, hence the 2 for `rowsAhead`, and two columns right, which at the last
        // pixel uses the margin's last column.
        diffuse(grey, tone, threshold, 2, false, out, [](Rows& e, int x, int err, int) {
            const int part = err / 8;
            e[0][std::size_t(x + 1)] += part;
            e[0][std::size_t(x + 2)] += part;
            e[1][std::size_t(x - 1)] += part;
            e[1][std::size_t(x)] += part;
            e[1][std::size_t(x + 1)] += part;
            e[2][std::size_t(x)] += part;
        });
        break;
    case Dither::Bayer4:
    case Dither::Bayer8: {
        const int n = settings.dither == Dither::Bayer4 ? 4 : 8;
        // Light where the grey value, moved by the threshold's distance from mid-grey, lies above
        // the matrix entry's level (entry + 0.5) × 255 / n², compared in integers.
        for (int y = 0; y < h; ++y) {
            const uchar* in = grey.constScanLine(y);
            uchar* row = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int m = n == 4 ? kBayer4[std::size_t(y % 4)][std::size_t(x % 4)]
                                     : kBayer8[std::size_t(y % 8)][std::size_t(x % 8)];
                // A threshold below 128 raises the value and lights more cells: 100 adds 28.
                const int value = tone[in[x]] - threshold + 128;
                // Both sides are scaled by 2n² to avoid fractions. For n = 4 and a value of 128,
                // 4096 > (2m + 1) × 255 holds for m up to 7, so 8 of 16 cells are lit; a value of
                // 0 lights none and 255 lights all.
                if (value * n * n * 2 > (2 * m + 1) * 255)
                    setLight(row, x);
            }
        }
        break;
    }
    }
    return out;
}

Bytes encodeMonoBmp(const QImage& mono) {
    const int w = mono.width();
    const int h = mono.height();
    // BMP rows are padded to a multiple of 4 bytes. A width of 100 needs 13 bytes of pixels and
    // takes 16; the last used byte keeps its 4 high bits.
    const int stride = (w + 31) / 32 * 4;
    const int used = (w + 7) / 8;
    const std::uint32_t pixelBytes = std::uint32_t(stride) * std::uint32_t(h);
    // 62 is the 14-byte file header, the 40-byte information header and two palette entries of 4
    // bytes.
    const std::uint32_t size = 62 + pixelBytes;
    Bytes f;
    f.reserve(size);
    // BMP fields are little-endian; writing byte by byte gives that order on any machine.
    auto u16 = [&f](std::uint32_t v) {
        f.push_back(std::uint8_t(v & 0xFF));
        f.push_back(std::uint8_t((v >> 8) & 0xFF));
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    f.push_back('B');
    f.push_back('M');
    u32(size);
    u32(0);  // reserved
    u32(62); // pixel offset
    u32(40); // information header
    u32(std::uint32_t(w));
    u32(std::uint32_t(h)); // positive: rows bottom-up
    u16(1);                // planes
    u16(1);                // bits a pixel
    u32(0);                // no compression
    u32(pixelBytes);
    u32(2835); // 72 dpi
    u32(2835);
    u32(2);          // colours used
    u32(2);          // colours important
    u32(0x00000000); // index 0: black
    u32(0x00FFFFFF); // index 1: white
    // The height is written as positive, so the bottom row has to come first. The source is
    // expected in Format_Mono, whose bit order within a byte is also BMP's.
    for (int y = h - 1; y >= 0; --y) {
        const uchar* row = mono.constScanLine(y);
        f.insert(f.end(), row, row + used);
        // Bits past the width in the last used byte are cleared, padding bytes are zero.
        if (w % 8 != 0)
            f[f.size() - 1] &= std::uint8_t(0xFF << (8 - w % 8));
        f.insert(f.end(), std::size_t(stride - used), 0);
    }
    return f;
}

// Works from a picture already loaded, so one load can serve several settings. An error from here
// does not name the file, as no path is known.
ConvertResult convertSource(const SourcePicture& picture, const ConvertSettings& settings) {
    const auto size = targetSize(picture.size, settings);
    if (const QString* error = std::get_if<QString>(&size))
        return *error;
    ConvertedPicture out;
    out.mono = toMono(renderGrey(picture, std::get<QSize>(size), settings.background), settings);
    out.bmp = encodeMonoBmp(out.mono);
    return out;
}

ConvertResult convertPicture(const QString& path, const ConvertSettings& settings) {
    const PictureResult loaded = loadPicture(path);
    if (const QString* error = std::get_if<QString>(&loaded))
        return *error;
    ConvertResult result = convertSource(std::get<SourcePicture>(loaded), settings);
    // The file name is added to errors of the conversion step alone; those from loadPicture
    // already carry it.
    if (const QString* error = std::get_if<QString>(&result))
        return named(path, *error);
    return result;
}

// Only the last suffix is replaced: "logo.v2.png" gives "logo.v2.bmp". The folder is dropped, so
// inputs from different folders can share a name.
QString convertedFileName(const QString& inputPath) {
    return QFileInfo(inputPath).completeBaseName() + QStringLiteral(".bmp");
}

bool convertedNameTaken(const QString& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as taken. If the look
    // fails for a reason other than absence, the type is not `not_found` either, and the name
    // counts as taken too.
    return std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), ec).type() !=
           std::filesystem::file_type::not_found;
}

// An empty result means the file was written; otherwise it holds the reason, with the file name
// but not its folder.
std::optional<QString> saveConvertedBmp(const QString& path, const Bytes& bmp, bool overwrite) {
    const QString name = QFileInfo(path).fileName();
    const FileWriteResult written =
        writeFileSafely(QFile::encodeName(path).toStdString(), bmp,
                        overwrite ? ExistingTarget::Replace : ExistingTarget::Keep);
    switch (written.failure) {
    case FileWriteFailure::None:
        return std::nullopt;
    case FileWriteFailure::Exists:
        return said(QT_TRANSLATE_NOOP("Pictures",
                                      "%1 already exists; it is not replaced without being asked"))
            .arg(name);
    case FileWriteFailure::IsFolder:
        return said(QT_TRANSLATE_NOOP("Pictures", "%1 is a folder; it is not replaced")).arg(name);
    // Leaves the switch for the general message below, which adds the writer's own explanation.
    case FileWriteFailure::Failed:
        break;
    }
    return said(QT_TRANSLATE_NOOP("Pictures", "%1 cannot be written: %2"))
        .arg(name, QString::fromStdString(written.message));
}

} // namespace velno

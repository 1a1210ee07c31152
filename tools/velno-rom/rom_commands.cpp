/*
 * Carries out the image ROM commands: building a ROM in a folder, listing one, unpacking one into
 * PNG files and exporting one as C source. Listing and unpacking share a path, readRomFile for the
 * bytes and readRomChain for the records; both use the records found before a break in the chain
 * and still report failure. Building and exporting leave the reading to buildImageRomInFolder and
 * loadRomSource. Results go to `out`, notes and errors to `err`, and each command returns its exit
 * status.
 */
#include "tools/velno-rom/rom_commands.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "images/file_name_order.h"
#include "images/flash_download.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "images/rom_source.h"
#include "script/c_export.h"
#include "tools/velno-rom/velno_rom_words.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <optional>
#include <ostream>
#include <system_error>

namespace velno {

namespace fs = std::filesystem;

namespace {

// The largest file list and extract read. An image ROM the module takes is at most
// module::kMaxRomSize + 4 bytes; a build of a larger folder may be looked at too, up to this.
constexpr std::uint64_t kMaxRomFileSize = 1u << 20;

// Reads an image ROM file whole, refusing anything that is not a regular file or is larger
// than kMaxRomFileSize, so that a device, a FIFO or a huge file costs neither memory nor time.
std::optional<Bytes> readRomFile(const fs::path& path, std::ostream& err) {
    const std::string shown = escapedFileName(path.string());
    auto read = readBoundedFile(path, {kMaxRomFileSize, "an image ROM file"});
    if (auto* bytes = std::get_if<Bytes>(&read))
        return std::move(*bytes);
    const FileReadFailure& failed = std::get<FileReadFailure>(read);
    // Each case prints one line that tells what is wrong, so the callers only turn the empty
    // result into a status.
    switch (failed.refusal) {
    case FileRefusal::TooLarge:
        // A size of 0 means there is no exact size to show, and the text then says "more than" the
        // limit, 1048576 bytes.
        err << "velno-rom: "
            << (failed.size != 0
                    ? romToolText(
                          QT_TRANSLATE_NOOP("velno-rom",
                                            "{file}: {size} bytes; an image ROM file is at most "
                                            "{most} bytes, and files over {limit} bytes are not "
                                            "read"),
                          {{"file", shown},
                           {"size", std::to_string(failed.size)},
                           {"most", std::to_string(module::kMaxRomSize + kRomEndMarkerLength)},
                           {"limit", std::to_string(kMaxRomFileSize)}})
                    : romToolText(
                          QT_TRANSLATE_NOOP("velno-rom",
                                            "{file}: more than {limit} bytes; an image ROM file "
                                            "is at most {most} bytes, and files over {limit} "
                                            "bytes are not read"),
                          {{"file", shown},
                           {"most", std::to_string(module::kMaxRomSize + kRomEndMarkerLength)},
                           {"limit", std::to_string(kMaxRomFileSize)}}))
            << "\n";
        break;
    case FileRefusal::Folder:
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom",
                                             "{file}: is a folder; an image ROM must be a file"),
                           {{"file", shown}})
            << "\n";
        break;
    case FileRefusal::NotRegular:
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom",
                                             "{file}: is not a regular file (a device, a FIFO or a "
                                             "socket); an image ROM must be a file"),
                           {{"file", shown}})
            << "\n";
        break;
    case FileRefusal::ReadError:
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "cannot read {file}: {reason}"),
                           {{"file", shown}, {"reason", failed.reason}})
            << "\n";
        break;
    default:
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "cannot open {file}: {reason}"),
                           {{"file", shown}, {"reason", failed.reason}})
            << "\n";
        break;
    }
    return std::nullopt;
}

// Prints text whose lines end in CR LF with plain line feeds. "a\r\nb" gives "a" (end 1, pos 3)
// and then "b" (end 4, pos 6), where the loop stops. A closing CR LF makes no extra empty line,
// and empty text prints nothing.
void printLines(const std::string& text, std::ostream& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        out << text.substr(pos, end - pos) << '\n';
        pos = end + 2;
    }
}

} // namespace

int buildRomInFolder(const fs::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error_code overload returns false on an error in place of throwing, so a folder that
    // cannot be looked at is also told as missing.
    if (!fs::exists(dir, ec)) {
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{folder}: no such folder"),
                           {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return kRomFailed;
    }
    if (!fs::is_directory(dir, ec)) {
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{folder}: not a folder"),
                           {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return kRomFailed;
    }
    const ImageRomBuild result = buildImageRomInFolder(dir);
    // Told before the outcome is looked at, so that the notes also appear when the build failed. A
    // file gets one note at most: for an added file that is not one bit deep, whiteIsZero is not
    // looked at.
    for (const FileOutcome& file : result.files) {
        if (file.kind == FileOutcomeKind::PassedOver)
            err << "velno-rom: "
                << romToolText(QT_TRANSLATE_NOOP("velno-rom", "passed over {file}: {reason}"),
                               {{"file", escapedFileName(file.name)},
                                {"reason", escapedFileName(file.reason)}})
                << "\n";
        else if (file.kind == FileOutcomeKind::Added && file.bitsPerPixel != 1)
            err << "velno-rom: "
                << romToolText(QT_TRANSLATE_NOOP("velno-rom",
                                                 "{file}: {bits} bits per pixel: added as it is"),
                               {{"file", escapedFileName(file.name)},
                                {"bits", std::to_string(file.bitsPerPixel)}})
                << "\n";
        else if (file.kind == FileOutcomeKind::Added && file.whiteIsZero)
            err << "velno-rom: " << escapedFileName(file.name) << ": "
                << coreText("Images", kWhiteIsZeroNote) << "\n";
    }
    if (result.outcome != BuildOutcome::Complete) {
        // What the status label shows after the failure: nothing when the file could not be
        // written, the lines before the file that stopped the build otherwise.
        printLines(result.status, out);
        std::string why;
        if (result.message) {
            // Copied because result is const. A message without a folder gets this one, so that
            // its wording can name it.
            UserMessage message = *result.message;
            if (message.folder.empty())
                message.folder = dir.string();
            why = wordedText(message);
        }
        err << "velno-rom: " << escapedFileName(why) << "\n";
        if (!result.detail.empty())
            err << "velno-rom: " << escapedFileName(result.detail) << "\n";
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{file} was not replaced"),
                           {{"file", kRomFileName}})
            << "\n";
        return kRomFailed;
    }
    // Every line the status label showed, also those it dropped when it was emptied.
    for (const FileOutcome& file : result.files)
        if (file.kind == FileOutcomeKind::Added)
            out << escapedFileName(file.name) << " Add..\n";
    // The Add lines above already cover the files, so only the part from the last "Total Size : "
    // on is printed here.
    const std::size_t total = result.status.rfind("Total Size : ");
    printLines(result.status.substr(total), out);
    // A warning only: the file was built, and the status stays kRomDone.
    if (result.RomTotalSize > module::kMaxRomSize)
        err << "velno-rom: "
            << romToolText(
                   QT_TRANSLATE_NOOP("velno-rom",
                                     "the records take {size} bytes; the module's flash takes "
                                     "at most {most}, so the panel will not download this file"),
                   {{"size", std::to_string(result.RomTotalSize)},
                    {"most", std::to_string(module::kMaxRomSize)}})
            << "\n";
    return kRomDone;
}

// An unreadable file is a usage error, while a file that reads but has a broken chain is a
// failure; the records before the break are listed either way.
int listRomFile(const fs::path& file, std::ostream& out, std::ostream& err) {
    const std::optional<Bytes> rom = readRomFile(file, err);
    if (!rom)
        return kRomUsage; // bad input: a missing file too
    const RomChain chain = readRomChain(*rom);
    // Right-aligned over the columns below: 6, 8, 7, 8 and 13 characters wide.
    out << romToolText(QT_TRANSLATE_NOOP("velno-rom", "number  offset  width  height  pixel bytes"))
        << "\n";
    for (const RomRecord& r : chain.records)
        out << std::setw(6) << r.number << std::setw(8) << r.offset << std::setw(7) << r.width
            << std::setw(8) << r.height << std::setw(13) << r.pixelLength << "\n";
    if (!chain.ok()) {
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{file}: broken chain: {reason}"),
                           {{"file", escapedFileName(file.string())}, {"reason", chain.error}})
            << "\n";
        return kRomFailed;
    }
    // Reached only with an unbroken chain; the marker's place is counted back from the end of the
    // file.
    out << romToolText(
               QT_TRANSLATE_NOOP("velno-rom", "end marker at byte {offset}, {count} image(s)"),
               {{"offset", std::to_string(rom->size() - kRomEndMarkerLength)},
                {"count", std::to_string(chain.records.size())}})
        << "\n";
    return kRomDone;
}

namespace {

// The record's pixels as top-down PNG rows, or the reason they cannot be drawn.
// A one-bit PNG of `rows` (top row first, (width + 7) / 8 bytes a row, the leftmost pixel in
// the most significant bit): bit 1 white, bit 0 black.
Bytes monochromePng(int width, int height, const Bytes& rows) {
    // Format_Mono stores one bit a pixel with the leftmost in the top bit, the same order as
    // `rows`, so whole bytes can be copied.
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2.
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    // Row by row, because QImage pads each line to 4 bytes: at width 10 the source has 2 bytes a
    // row and the image 4. copy_n checks no bounds, so `rows` must hold stride * height bytes.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * y), stride,
                    image.scanLine(y));
    // The buffer writes into `encoded`, so the PNG is made in memory and replaceFile can be given
    // it in one piece.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(encoded.begin(), encoded.end());
}

// Returns nothing on success and the reason otherwise; extractRomFile puts the record number in
// front. `rows` is changed only on success. With onesBlack each bit is flipped, since
// monochromePng draws a 1 as white.
std::optional<std::string> pngRows(const Bytes& rom, const RomRecord& r, bool onesBlack,
                                   Bytes& rows) {
    if (r.width == 0 || r.height == 0)
        return romToolText(
            QT_TRANSLATE_NOOP("velno-rom",
                              "an image of {width} x {height} pixels has nothing to draw"),
            {{"width", std::to_string(r.width)}, {"height", std::to_string(r.height)}});
    // Offset and length come from the record, so they are cut to what the file holds; a subspan
    // past the end is undefined. With 100 bytes, offset 90 and length 50 leave 10 bytes, and
    // offset 120 leaves none.
    const std::size_t at = std::min<std::size_t>(r.pixelOffset, rom.size());
    const RecordRows picture =
        recordRows(std::span<const std::uint8_t>(rom).subspan(
                       at, std::min<std::size_t>(r.pixelLength, rom.size() - at)),
                   r.width, r.height);
    if (!picture.complete())
        return romToolText(QT_TRANSLATE_NOOP("velno-rom",
                                             "holds {bytes} pixel bytes, a 1-bit image of "
                                             "{width} x {height} needs {needed}"),
                           {{"bytes", std::to_string(r.pixelLength)},
                            {"width", std::to_string(r.width)},
                            {"height", std::to_string(picture.height)},
                            {"needed", std::to_string(picture.stride * picture.height)}});
    // The caller passes the same buffer for each record, so the last picture's rows must go first.
    rows.clear();
    rows.reserve(picture.rowBytes * picture.height);
    // ~ widens the byte to int and the cast cuts it back: 0xF0 becomes 0x0F. Unused bits at the
    // end of a row flip too, but lie past the width and are not drawn.
    for (const auto row : picture.rows)
        for (const std::uint8_t byte : row)
            rows.push_back(onesBlack ? std::uint8_t(~byte) : byte);
    return std::nullopt;
}

} // namespace

int extractRomFile(const fs::path& file, const fs::path& dir, bool onesBlack, std::ostream& out,
                   std::ostream& err) {
    // Read before the folder is made, so a bad input file leaves no new folder behind.
    const std::optional<Bytes> rom = readRomFile(file, err);
    if (!rom)
        return kRomUsage; // bad input: a missing file too
    const RomChain chain = readRomChain(*rom);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories reports no error for a folder that exists already; the second test asks
    // that the path really is a folder.
    if (ec || !fs::is_directory(dir, ec)) {
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "cannot make the folder {folder}"),
                           {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return kRomFailed;
    }
    // Set by each failure and not cleared, so one bad record makes the whole run fail while the
    // others are still written.
    int status = 0;
    Bytes rows;
    for (const RomRecord& r : chain.records) {
        if (const auto why = pngRows(*rom, r, onesBlack, rows)) {
            err << "velno-rom: "
                << romToolText(QT_TRANSLATE_NOOP("velno-rom", "record {number}: {reason}"),
                               {{"number", std::to_string(r.number)}, {"reason", *why}})
                << "\n";
            status = kRomFailed;
            continue;
        }
        // A negative height still means that many rows: -64 gives a PNG 64 high. The cast to int
        // comes first so that std::abs works on int.
        const Bytes png = monochromePng(r.width, std::abs(int(r.height)), rows);
        const fs::path target = dir / (std::to_string(r.number) + ".png");
        // Replaces the name: a link at it is not written through.
        if (const auto error = replaceFile(target, png)) {
            err << "velno-rom: " << escapedFileName(*error) << "\n";
            status = kRomFailed;
            continue;
        }
        out << escapedFileName(target.string()) << "\n";
    }
    if (!chain.ok()) {
        err << "velno-rom: "
            << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{file}: broken chain: {reason}"),
                           {{"file", escapedFileName(file.string())}, {"reason", chain.error}})
            << "\n";
        status = kRomFailed;
    }
    return status;
}

int exportRomC(const fs::path& from, const fs::path& target, std::ostream& out, std::ostream& err) {
    // The file name without folder and extension: "out/icons.c" gives "icons", which romAsC
    // receives as its name.
    const std::string name = target.stem().string();
    const RomSource source = loadRomSource(from);
    if (!source.ok()) {
        err << "velno-rom: " << escapedFileName(source.error) << "\n";
        return kRomFailed;
    }
    // The text is complete before the target is touched, so a source that fails to load leaves an
    // old file in place.
    const std::string text =
        romAsC({source.rom, source.names}, name, escapedFileName(from.string()));
    if (const auto error = replaceFile(target, Bytes(text.begin(), text.end()))) {
        err << "velno-rom: " << escapedFileName(*error) << "\n";
        return kRomFailed;
    }
    // The size is that of the ROM bytes, not of the C text written; the count is taken from the
    // names.
    out << romToolText(QT_TRANSLATE_NOOP("velno-rom", "{file}: {size} bytes, {count} image(s)"),
                       {{"file", escapedFileName(target.string())},
                        {"size", std::to_string(source.rom.size())},
                        {"count", std::to_string(source.names.size())}})
        << "\n";
    return kRomDone;
}

} // namespace velno

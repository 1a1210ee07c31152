/*
 * Runs the commands of an image ROM tool. runVelnoRom picks a handler by the first argument,
 * checks the number of arguments, and returns the handler's exit status as its own. list and
 * extract read a ROM file whole through readRomFile and walk it as a chain of records, while build
 * and export-c leave the reading to the image library. Results go to `out` and problems to `err`,
 * so the output can be piped while problems stay visible. The handlers keep nothing between calls.
 */
#include "images/tools/velno_rom_cli.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "images/file_name_order.h"
#include "images/flash_download.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "images/rom_source.h"
#include "images/tools/png_writer.h"
#include "protocol/translatable_text.h"
#include "script/c_export.h"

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

// QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for Qt's translation tools; the
// lookup happens when said() gets the text. The context here has to match the one said() passes.
// The messages below are marked at the place of use for the same reason: the tools collect
// literals, not text put together at run time, which is why facts go in as {name}s.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "velno-rom",
    "Usage: velno-rom COMMAND ...\n"
    "\n"
    "Builds, lists and extracts \"BmpImage.Rom\", the image ROM file that the VELNO panel\n"
    "downloads into the module's flash.\n"
    "\n"
    "  velno-rom build DIR\n"
    "      Packs every BMP file of DIR, in the order of the panel's file list, into\n"
    "      DIR/BmpImage.Rom and prints the lines of the status label: \"NAME Add..\" for each\n"
    "      image, then \"Total Size : ...h\". Files passed over are named on stderr.\n"
    "  velno-rom list FILE\n"
    "      Prints number, offset, width, height and pixel bytes of every record of FILE and\n"
    "      checks the chain (NextWordOffset of each record, the end marker FF FF FF FF as the\n"
    "      last four bytes). Exit status 1 when the chain is broken.\n"
    "  velno-rom extract FILE DIR [--ones-black]\n"
    "      Writes every record of FILE as DIR/NUMBER.png, read as a 1-bit BMP pixel array:\n"
    "      rows bottom-up for a positive height, top-down for a negative one, rows padded to\n"
    "      4 bytes, the leftmost pixel in the most significant bit. The ROM carries no colour\n"
    "      table, so the usual one of monochrome BMP files is assumed: bit 0 black, bit 1\n"
    "      white. --ones-black draws bit 1 black instead.\n"
    "  velno-rom export-c DIR|FILE -o NAME.c\n"
    "      Writes the image ROM of DIR (built in memory as the BMP page builds it) or of a\n"
    "      built FILE as C for a microcontroller: const uint8_t NAME[] and const size_t\n"
    "      NAME_size, with a comment table of image numbers and file names. Flash it with the\n"
    "      firmware library's velno_download(dev, NAME, NAME_size).\n"
    "  velno-rom convert IN... -o DIR [options]\n"
    "      Converts pictures (PNG, JPEG, GIF, BMP, SVG) into one-bit BMP files; see\n"
    "      'velno-rom convert --help'.\n"
    "  velno-rom --help\n"
    "      This text.\n");

// A text of velno-rom in the operator's language, {name}s replaced by the facts.
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    return coreText("velno-rom", source, facts);
}

// The largest file list and extract read. An image ROM the module takes is at most
// module::kMaxRomSize + 4 bytes; a build of a larger folder may be looked at too, up to this.
constexpr std::uint64_t kMaxRomFileSize = 1u << 20;

// Reads an image ROM file whole, refusing anything that is not a regular file or is larger
// than kMaxRomFileSize, so that a device, a FIFO or a huge file costs neither memory nor time.
std::optional<Bytes> readRomFile(const fs::path& path, std::ostream& err) {
    const std::string shown = escapedFileName(path.string());
    auto read = readBoundedFile(path, {kMaxRomFileSize, "an image ROM file"});
    // The bytes are moved out of the result, so a file near the limit of 1048576 bytes is not
    // copied.
    if (auto* bytes = std::get_if<Bytes>(&read))
        return std::move(*bytes);
    const FileReadFailure& failed = std::get<FileReadFailure>(read);
    switch (failed.refusal) {
    case FileRefusal::TooLarge:
        // A size of 0 selects the wording that says "more than" the limit, as there is no exact
        // number to show. With a known size, say 2000000 bytes, the message gives that number
        // beside the limit.
        err << "velno-rom: "
            << (failed.size != 0
                    ? said(QT_TRANSLATE_NOOP("velno-rom",
                                             "{file}: {size} bytes; an image ROM file is at most "
                                             "{most} bytes, and files over {limit} bytes are not "
                                             "read"),
                           {{"file", shown},
                            {"size", std::to_string(failed.size)},
                            {"most", std::to_string(module::kMaxRomSize + kRomEndMarkerLength)},
                            {"limit", std::to_string(kMaxRomFileSize)}})
                    : said(QT_TRANSLATE_NOOP("velno-rom",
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
            << said(QT_TRANSLATE_NOOP("velno-rom",
                                      "{file}: is a folder; an image ROM must be a file"),
                    {{"file", shown}})
            << "\n";
        break;
    case FileRefusal::NotRegular:
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom",
                                      "{file}: is not a regular file (a device, a FIFO or a "
                                      "socket); an image ROM must be a file"),
                    {{"file", shown}})
            << "\n";
        break;
    case FileRefusal::ReadError:
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "cannot read {file}: {reason}"),
                    {{"file", shown}, {"reason", failed.reason}})
            << "\n";
        break;
    // Refusals without a case of their own are reported as a failed open, with the reader's
    // reason.
    default:
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "cannot open {file}: {reason}"),
                    {{"file", shown}, {"reason", failed.reason}})
            << "\n";
        break;
    }
    // The message has been written by now, so callers return 1 without adding one of their own.
    return std::nullopt;
}

// Prints CR LF separated text with plain line feeds. "A\r\nB\r\n" gives two lines, since the
// closing CR LF leaves `pos` at the end of the text, and empty text prints nothing. A CR LF
// directly after another gives an empty line.
void printLines(const std::string& text, std::ostream& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        out << text.substr(pos, end - pos) << '\n';
        // When the last line has no CR LF, `end` is the text's size, so this steps past the end
        // and stops the loop.
        pos = end + 2;
    }
}

// Returns 0 only when the ROM was completed, else 1. Notes on single files go to `err` in both
// cases, before the outcome is looked at, so a stopped build still tells what happened to the
// files before it.
int build(const fs::path& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The overloads with an error code do not throw. A path that cannot be examined therefore
    // counts as missing here and gets a message instead of ending the program.
    if (!fs::exists(dir, ec)) {
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "{folder}: no such folder"),
                    {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return 1;
    }
    if (!fs::is_directory(dir, ec)) {
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "{folder}: not a folder"),
                    {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return 1;
    }
    const ImageRomBuild result = buildImageRomInFolder(dir);
    for (const FileOutcome& file : result.files) {
        // The branches exclude one another, so a file gets at most one note. An added file that is
        // not one bit per pixel gets the note on its depth, and whiteIsZero is looked at only for
        // one-bit files.
        if (file.kind == FileOutcomeKind::PassedOver)
            err << "velno-rom: "
                << said(QT_TRANSLATE_NOOP("velno-rom", "passed over {file}: {reason}"),
                        {{"file", escapedFileName(file.name)},
                         {"reason", escapedFileName(file.reason)}})
                << "\n";
        else if (file.kind == FileOutcomeKind::Added && file.bitsPerPixel != 1)
            err << "velno-rom: "
                << said(QT_TRANSLATE_NOOP("velno-rom",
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
            // Works on a copy because the result is const. The folder has to be filled in before
            // wordedText() runs, since a wording may build its text from the facts and not from
            // the ready text.
            UserMessage message = *result.message;
            if (message.folder.empty())
                message.folder = dir.string();
            why = wordedText(message);
        }
        err << "velno-rom: " << escapedFileName(why) << "\n";
        if (!result.detail.empty())
            err << "velno-rom: " << escapedFileName(result.detail) << "\n";
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "{file} was not replaced"),
                    {{"file", kRomFileName}})
            << "\n";
        return 1;
    }
    // Every line the status label showed, also those it dropped when it was emptied.
    for (const FileOutcome& file : result.files)
        if (file.kind == FileOutcomeKind::Added)
            out << escapedFileName(file.name) << " Add..\n";
    // Searches from the end because a file name in an earlier line could hold the same words. A
    // completed build must have this line in its status: without it rfind gives npos and substr
    // throws.
    const std::size_t total = result.status.rfind("Total Size : ");
    printLines(result.status.substr(total), out);
    // This is a warning only. The file has been built by now, so the exit status stays 0.
    if (result.RomTotalSize > module::kMaxRomSize)
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom",
                                      "the records take {size} bytes; the module's flash takes "
                                      "at most {most}, so the panel will not download this file"),
                    {{"size", std::to_string(result.RomTotalSize)},
                     {"most", std::to_string(module::kMaxRomSize)}})
            << "\n";
    return 0;
}

// Prints the records that could be read even when the chain is broken, so the last row shows how
// far it held. The status then becomes 1.
int list(const fs::path& file, std::ostream& out, std::ostream& err) {
    const std::optional<Bytes> rom = readRomFile(file, err);
    if (!rom)
        return 1;
    const RomChain chain = readRomChain(*rom);
    // Right-aligned over the columns below: 6, 8, 7, 8 and 13 characters wide.
    out << said(QT_TRANSLATE_NOOP("velno-rom", "number  offset  width  height  pixel bytes"))
        << "\n";
    // setw holds for the next output only, so it is repeated before each value. A value wider than
    // its column is printed whole and pushes the rest of the row to the right.
    for (const RomRecord& r : chain.records)
        out << std::setw(6) << r.number << std::setw(8) << r.offset << std::setw(7) << r.width
            << std::setw(8) << r.height << std::setw(13) << r.pixelLength << "\n";
    if (!chain.ok()) {
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "{file}: broken chain: {reason}"),
                    {{"file", escapedFileName(file.string())}, {"reason", chain.error}})
            << "\n";
        return 1;
    }
    // Reached only with an intact chain, which ends in the marker, so the subtraction cannot go
    // below zero. With the marker's four bytes, a file of 1000 bytes has it at byte 996.
    out << said(QT_TRANSLATE_NOOP("velno-rom", "end marker at byte {offset}, {count} image(s)"),
                {{"offset", std::to_string(rom->size() - kRomEndMarkerLength)},
                 {"count", std::to_string(chain.records.size())}})
        << "\n";
    return 0;
}

// The record's pixels as top-down PNG rows, or the reason they cannot be drawn.
std::optional<std::string> pngRows(const Bytes& rom, const RomRecord& r, bool onesBlack,
                                   Bytes& rows) {
    // This comes first because an image with a zero side needs no pixel bytes and could otherwise
    // pass as complete.
    if (r.width == 0 || r.height == 0)
        return said(QT_TRANSLATE_NOOP("velno-rom",
                                      "an image of {width} x {height} pixels has nothing to draw"),
                    {{"width", std::to_string(r.width)}, {"height", std::to_string(r.height)}});
    // Offset and length come from the file, and subspan is undefined outside its range, so both
    // are cut to the bytes that are there. In a ROM of 100 bytes, a record with pixelOffset 90 and
    // pixelLength 40 gives a span of 10 bytes from byte 90; an offset of 120 gives an empty one at
    // the end.
    const std::size_t at = std::min<std::size_t>(r.pixelOffset, rom.size());
    const RecordRows picture =
        recordRows(std::span<const std::uint8_t>(rom).subspan(
                       at, std::min<std::size_t>(r.pixelLength, rom.size() - at)),
                   r.width, r.height);
    // The size needed counts whole strides, padding included, whereas the PNG rows below are
    // reserved by rowBytes. A one-bit row 10 pixels wide has 2 bytes of pixels but takes 4 in a
    // BMP array.
    if (!picture.complete())
        return said(QT_TRANSLATE_NOOP("velno-rom", "holds {bytes} pixel bytes, a 1-bit image of "
                                                   "{width} x {height} needs {needed}"),
                    {{"bytes", std::to_string(r.pixelLength)},
                     {"width", std::to_string(r.width)},
                     {"height", std::to_string(picture.height)},
                     {"needed", std::to_string(picture.stride * picture.height)}});
    // `rows` is touched only from here on. After a returned reason it still holds the previous
    // record's pixels, so the caller must not use it.
    rows.clear();
    rows.reserve(picture.rowBytes * picture.height);
    // In one-bit grey PNG data 0 is black and 1 is white, the same as the assumed colour table, so
    // bytes pass unchanged unless ones are to be black. `~` works on an int, and the cast keeps
    // its low 8 bits: 0xF0 becomes 0x0F.
    for (const auto row : picture.rows)
        for (const std::uint8_t byte : row)
            rows.push_back(onesBlack ? std::uint8_t(~byte) : byte);
    return std::nullopt;
}

// Goes on after a record that cannot be drawn or written and remembers the failure in `status`, so
// one bad record does not cost the others. Each file written is named on `out`. The ROM is read
// before the folder is made, so an unreadable file leaves no new folder behind.
int extract(const fs::path& file, const fs::path& dir, bool onesBlack, std::ostream& out,
            std::ostream& err) {
    const std::optional<Bytes> rom = readRomFile(file, err);
    if (!rom)
        return 1;
    const RomChain chain = readRomChain(*rom);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories also returns false when the folder is already there, so its result says
    // nothing about failure; the error code and a second look at the path do.
    if (ec || !fs::is_directory(dir, ec)) {
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "cannot make the folder {folder}"),
                    {{"folder", escapedFileName(dir.string())}})
            << "\n";
        return 1;
    }
    int status = 0;
    // One buffer serves all records, and its memory is used again from one to the next.
    Bytes rows;
    for (const RomRecord& r : chain.records) {
        if (const auto why = pngRows(*rom, r, onesBlack, rows)) {
            err << "velno-rom: "
                << said(QT_TRANSLATE_NOOP("velno-rom", "record {number}: {reason}"),
                        {{"number", std::to_string(r.number)}, {"reason", *why}})
                << "\n";
            status = 1;
            continue;
        }
        // A negative height only tells the row order, which pngRows has already settled, so the
        // PNG gets the absolute value: -64 becomes 64 rows.
        const Bytes png = encodePngGray1(r.width, std::uint32_t(std::abs(int(r.height))), rows);
        const fs::path target = dir / (std::to_string(r.number) + ".png");
        // Replaces the name: a link at it is not written through.
        if (const auto error = replaceFile(target, png)) {
            err << "velno-rom: " << escapedFileName(*error) << "\n";
            status = 1;
            continue;
        }
        out << escapedFileName(target.string()) << "\n";
    }
    // Reported after the loop, so that the records before the break are extracted first.
    if (!chain.ok()) {
        err << "velno-rom: "
            << said(QT_TRANSLATE_NOOP("velno-rom", "{file}: broken chain: {reason}"),
                    {{"file", escapedFileName(file.string())}, {"reason", chain.error}})
            << "\n";
        status = 1;
    }
    return status;
}

// Returns 2, which sets a wrong command line apart from work that failed with 1. Callers return
// its result directly.
int usageError(const std::string& what, std::ostream& err) {
    err << "velno-rom: " << what << "\n"
        << said(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'.")) << "\n";
    return 2;
}

int exportC(const fs::path& from, const fs::path& target, std::ostream& out, std::ostream& err) {
    // The array is named after the file without folder and last extension: "out/logo.c" gives
    // "logo". "my-logo.c" is refused, as a hyphen cannot stand in a C identifier. This is checked
    // before anything is read or written, and counts as a usage error.
    const std::string name = target.stem().string();
    if (!isCIdentifier(name))
        return usageError(
            said(QT_TRANSLATE_NOOP("velno-rom",
                                   "export-c: the C file's name must make a C identifier, got "
                                   "'{name}'"),
                 {{"name", escapedFileName(name)}}),
            err);
    const RomSource source = loadRomSource(from);
    if (!source.ok()) {
        err << "velno-rom: " << escapedFileName(source.error) << "\n";
        return 1;
    }
    // The source path goes into the generated text in escaped form, as it does in messages.
    const std::string text =
        romAsC({source.rom, source.names}, name, escapedFileName(from.string()));
    if (const auto error = replaceFile(target, Bytes(text.begin(), text.end()))) {
        err << "velno-rom: " << escapedFileName(*error) << "\n";
        return 1;
    }
    out << said(QT_TRANSLATE_NOOP("velno-rom", "{file}: {size} bytes, {count} image(s)"),
                {{"file", escapedFileName(target.string())},
                 {"size", std::to_string(source.rom.size())},
                 {"count", std::to_string(source.names.size())}})
        << "\n";
    return 0;
}

} // namespace

// Each handler gets its arguments only after their number has been checked here, so the indexing
// below stays in range. `convert` is passed in by the caller and may be empty, which keeps this
// code free of Qt's GUI classes.
int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert) {
    if (args.empty())
        return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "no command given")), err);
    const std::string& command = args[0];
    // Help is looked for only in the first place, and arguments after it are ignored.
    if (command == "--help" || command == "-h" || command == "help") {
        out << said(kUsage);
        return 0;
    }
    if (command == "build") {
        // The command itself counts, so one folder makes a size of 2.
        if (args.size() != 2)
            return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "build takes one folder")), err);
        return build(args[1], out, err);
    }
    if (command == "list") {
        if (args.size() != 2)
            return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "list takes one file")), err);
        return list(args[1], out, err);
    }
    if (command == "extract") {
        std::vector<std::string> plain;
        bool onesBlack = false;
        // --ones-black may stand anywhere after the command, and giving it twice changes nothing.
        // Everything else counts as a path, so a mistyped option usually shows up as a wrong
        // number of arguments.
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--ones-black")
                onesBlack = true;
            else
                plain.push_back(args[i]);
        }
        if (plain.size() != 2)
            return usageError(
                said(QT_TRANSLATE_NOOP("velno-rom", "extract takes one file and one folder")), err);
        return extract(plain[0], plain[1], onesBlack, out, err);
    }
    if (command == "export-c") {
        // The order is fixed: source, "-o", target. With "-o" first, args[2] is the target and the
        // usage error follows.
        if (args.size() != 4 || args[2] != "-o")
            return usageError(
                said(QT_TRANSLATE_NOOP(
                    "velno-rom", "export-c takes a folder or file, -o and the C file to write")),
                err);
        return exportC(args[1], args[3], out, err);
    }
    if (command == "convert") {
        if (!convert)
            return usageError(said(QT_TRANSLATE_NOOP(
                                  "velno-rom", "convert is not part of this build (it needs Qt)")),
                              err);
        // The word "convert" is dropped, so the subcommand sees its own arguments from index 0.
        return convert(args.subspan(1), out, err);
    }
    return usageError(
        said(QT_TRANSLATE_NOOP("velno-rom", "unknown command '{command}'"), {{"command", command}}),
        err);
}

} // namespace velno

#include "tools/velno-rom/velno_rom_cli.h"

#include "images/file_name_order.h"
#include "images/rom_commands.h"
#include "protocol/translatable_text.h"
#include "script/c_export.h"
#include "script/c_export_file.h"

#include <ostream>
#include <vector>

namespace velno {

namespace {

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

int usageError(const std::string& what, std::ostream& err) {
    err << "velno-rom: " << what << "\n"
        << said(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'.")) << "\n";
    return 2;
}

} // namespace

int runVelnoRom(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const RomSubcommand& convert) {
    if (args.empty())
        return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "no command given")), err);
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << said(kUsage);
        return 0;
    }
    if (command == "build") {
        if (args.size() != 2)
            return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "build takes one folder")), err);
        return buildRomInFolder(args[1], out, err);
    }
    if (command == "list") {
        if (args.size() != 2)
            return usageError(said(QT_TRANSLATE_NOOP("velno-rom", "list takes one file")), err);
        return listRomFile(args[1], out, err);
    }
    if (command == "extract") {
        std::vector<std::string> plain;
        bool onesBlack = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--ones-black")
                onesBlack = true;
            else
                plain.push_back(args[i]);
        }
        if (plain.size() != 2)
            return usageError(
                said(QT_TRANSLATE_NOOP("velno-rom", "extract takes one file and one folder")), err);
        return extractRomFile(plain[0], plain[1], onesBlack, out, err);
    }
    if (command == "export-c") {
        if (args.size() != 4 || args[2] != "-o")
            return usageError(
                said(QT_TRANSLATE_NOOP(
                    "velno-rom", "export-c takes a folder or file, -o and the C file to write")),
                err);
        const std::string name = std::filesystem::path(args[3]).stem().string();
        if (!isCIdentifier(name))
            return usageError(
                said(QT_TRANSLATE_NOOP("velno-rom",
                                       "export-c: the C file's name must make a C identifier, got "
                                       "'{name}'"),
                     {{"name", escapedFileName(name)}}),
                err);
        return exportRomC(args[1], args[3], out, err);
    }
    if (command == "convert") {
        if (!convert)
            return usageError(said(QT_TRANSLATE_NOOP(
                                  "velno-rom", "convert is not part of this build (it needs Qt)")),
                              err);
        return convert(args.subspan(1), out, err);
    }
    return usageError(
        said(QT_TRANSLATE_NOOP("velno-rom", "unknown command '{command}'"), {{"command", command}}),
        err);
}

} // namespace velno

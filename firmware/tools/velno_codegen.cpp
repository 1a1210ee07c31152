// Writes the command functions of the firmware library from the panel's command index, so that
// the C library and the panel cannot disagree about a command: its letters, its arguments, their
// order, kinds and valid ranges, the reply bounds and the module's facts all come from here.
//
//   velno_codegen OUT_DIR      writes OUT_DIR/velno_commands.h and OUT_DIR/velno_commands.inc
//   velno_codegen --sigrok DIR writes DIR/commands.py, the sigrok decoder's command table
//
// The files are kept in firmware/src/ for people who copy that folder alone or install it as a
// library; a test regenerates them and compares.

#include "images/flash_download.h"
#include "images/safe_file_writer.h"
#include "protocol/command_index.h"
#include "protocol/field_value.h"
#include "protocol/frame_reader.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "script/c_export.h"
#include "script/command_script.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace velno;

// The C name of every command: velno_<name>, shared with the C export of scripts.
const char* cName(CommandId id) {
    return firmwareFunctionName(id);
}

// The letter that stands for an argument kind in a packet layout.
char kindLetter(ArgKind kind) {
    switch (kind) {
    case ArgKind::Byte:
        return 'b';
    case ArgKind::Word:
        return 'w';
    case ArgKind::SignedOffset:
        return 's';
    case ArgKind::Flag:
        return 'f';
    case ArgKind::Contrast:
        return 'c';
    }
    return '?';
}

const ArgKind kAllKinds[] = {ArgKind::Byte, ArgKind::Word, ArgKind::SignedOffset, ArgKind::Flag,
                             ArgKind::Contrast};

std::string parameterName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    // Names that C or the library already uses.
    if (out == "end" || out == "dev")
        out += "_";
    return out;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Commands whose data (text, file, image ROM) the caller hands over: each has a twin with the
// suffix _P that reads it from program memory.
bool takesData(const CommandEntry& entry) {
    switch (entry.framing) {
    case Framing::PlainText:
    case Framing::StringCommand:
    case Framing::FileAfterHeader:
    case Framing::DownloadPayload:
        return true;
    case Framing::Packet:
    case Framing::ControlByte:
    case Framing::DownloadWords:
        return false;
    }
    return false;
}

// `suffix` is "" or "_P" (the twin that reads the caller's data from program memory).
std::string signature(const CommandEntry& entry, std::string_view suffix = "") {
    std::string out = std::string("velno_status velno_") + cName(entry.id) + std::string(suffix) +
                      "(velno_dev *dev";
    switch (entry.framing) {
    case Framing::Packet:
    case Framing::FileAfterHeader:
        for (const Argument& a : entry.arguments())
            out += ", int32_t " + parameterName(a.name);
        if (entry.framing == Framing::FileAfterHeader)
            out += ", const uint8_t *bmp, size_t n";
        break;
    case Framing::PlainText:
    case Framing::StringCommand:
        out += ", const uint8_t *cp949, size_t n";
        break;
    case Framing::DownloadPayload:
        out += ", const uint8_t *rom, size_t n";
        break;
    case Framing::ControlByte:
    case Framing::DownloadWords:
        break;
    }
    return out + ")";
}

std::string describe(const CommandEntry& entry) {
    std::string out = quoted(entry.caption) + ": ";
    switch (entry.framing) {
    case Framing::Packet:
        out += "ESC \"" + std::string(entry.code) + "\"";
        for (const Argument& a : entry.arguments()) {
            const ValueRange r = validRange(a.kind);
            out += ", " + parameterName(a.name) + " " + std::to_string(r.min) + ".." +
                   std::to_string(r.max);
        }
        out += "; " + std::to_string(entry.length) + " bytes";
        break;
    case Framing::PlainText:
        out += "the text's bytes alone";
        break;
    case Framing::StringCommand:
        out += "ESC \"" + std::string(entry.code) + "\", the text's bytes, 0";
        break;
    case Framing::ControlByte:
        out += "the byte " + std::to_string(kBackSpaceByte);
        break;
    case Framing::FileAfterHeader:
        out += "ESC \"" + std::string(entry.code) + "\"";
        for (const Argument& a : entry.arguments()) {
            const ValueRange r = validRange(a.kind);
            out += ", " + parameterName(a.name) + " " + std::to_string(r.min) + ".." +
                   std::to_string(r.max);
        }
        out += ", then the n bytes of the BMP file unchanged";
        break;
    case Framing::DownloadWords:
        out += "ESC \"" + std::string(kDownloadRequestText) + "\"";
        break;
    case Framing::DownloadPayload:
        out += "the flash download of an image ROM held in memory (see velno.h)";
        break;
    }
    return out;
}

std::string header() {
    std::ostringstream h;
    h << "/* Generated by velno_codegen from the panel's command index: do not edit.\n"
         "   Regenerate with `cmake --build build --target velno_firmware_generate`. */\n"
         "#ifndef VELNO_COMMANDS_H\n#define VELNO_COMMANDS_H\n\n";
    h << "/* How long the module may take to answer, and to erase its flash, in ms. */\n";
    h << "#define VELNO_REPLY_WAIT_MS " << module::kReplyBound.count() << "u\n";
    h << "#define VELNO_ERASE_WAIT_MS " << module::kEraseBound.count() << "u\n";
    h << "/* How long the line must stay silent before a query or the download: an answer to an\n"
         "   earlier query still on its way arrives within it, and is dropped rather than taken\n"
         "   for the next answer. */\n";
    h << "#define VELNO_QUIET_MS " << module::kQuietInterval.count() << "u\n";
    h << "/* Bytes of the answers to ESC \"ID\" and ESC \"RF\". */\n";
    h << "#define VELNO_ID_REPLY_LENGTH " << module::kIdReplyLength << "\n";
    h << "#define VELNO_FREE_BUFFER_REPLY_LENGTH " << module::kFreeBufferReplyLength << "\n";
    h << "/* The first answer byte of a module that takes image downloads. */\n";
    h << "#define VELNO_DOWNLOAD_ACK " << int(module::kDownloadAcknowledge) << "\n";
    h << "#define VELNO_PAGE_SIZE " << module::kFlashPageSize << "\n";
    h << "/* The largest image ROM total (records without the end marker) a download takes. */\n";
    h << "#define VELNO_MAX_ROM_TOTAL " << module::kMaxRomSize << "UL\n";
    h << "/* Rate options of ESC \"RS\" n, n = 0.." << baudOptions().size() - 1 << ". */\n";
    h << "#define VELNO_BAUD_OPTIONS " << baudOptions().size() << "\n";
    // The rate packet must have left the line before the PC side changes: four bytes at the
    // slowest rate.
    int slowest = 0;
    for (int rate : baudOptions())
        if (rate > 0 && (slowest == 0 || rate < slowest))
            slowest = rate;
    const auto settle = std::chrono::ceil<std::chrono::milliseconds>(lineTime(
        std::uint64_t(command(CommandId::BaudRate).length), LineSettings{.baud = slowest}));
    h << "/* How long four bytes take at the slowest rate: the wait before the PC side changes. "
         "*/\n";
    h << "#define VELNO_BAUD_SETTLE_MS " << settle.count() << "u\n\n";

    int longest = 0;
    for (const CommandEntry& e : commandIndex())
        if (e.framing == Framing::Packet || e.framing == Framing::FileAfterHeader)
            longest = std::max(longest, e.length);
    h << "#define VELNO_MAX_PACKET " << longest << "\n\n";

    h << "/* One function per command of the index. Each checks every argument against the range\n"
         "   of its kind and sends nothing (VELNO_OUT_OF_RANGE) when one is outside it. */\n";
    for (const CommandEntry& e : commandIndex()) {
        h << "/* " << describe(e) << " */\n";
        h << signature(e) << ";\n";
        if (takesData(e))
            h << "/* The same with the data in program memory (VELNO_PROGMEM, see velno.h) */\n"
              << signature(e, "_P") << ";\n";
    }
    h << "\n#endif\n";
    return h.str();
}

// Bytes as a C initialiser: {27, 'E', 'V'} for a code, letters quoted.
std::string letters(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out += std::string(i ? ", " : "") + "'" + text[i] + "'";
    return out;
}

// The packet layout of a command in program memory: its two code letters, then one letter per
// argument kind. The name is layout_ and the command's C name.
std::string layoutName(const CommandEntry& entry) {
    return std::string("layout_") + cName(entry.id);
}

std::string body() {
    std::ostringstream c;
    c << "/* Generated by velno_codegen from the panel's command index: do not edit.\n"
         "   Included by velno.c, which defines the senders, flash_byte() and the exchanges.\n"
         "   Every constant is VELNO_PROGMEM and read through flash_byte(). */\n\n";
    c << "/* The rate of each option, low byte first; 0: an option the panel does not offer. */\n";
    c << "static const uint8_t velno_baud_rates[VELNO_BAUD_OPTIONS][4] VELNO_PROGMEM = {\n";
    for (int rate : baudOptions()) {
        const auto r = static_cast<std::uint32_t>(rate);
        char bytes[64];
        std::snprintf(bytes, sizeof bytes, "    {0x%02X, 0x%02X, 0x%02X, 0x%02X}, /* %u */\n",
                      unsigned(r & 0xFF), unsigned(r >> 8 & 0xFF), unsigned(r >> 16 & 0xFF),
                      unsigned(r >> 24 & 0xFF), unsigned(r));
        c << bytes;
    }
    c << "};\n\n";

    c << "static int in_range(uint8_t kind, int32_t value)\n{\n"
         "    switch (kind) {\n";
    for (ArgKind kind : kAllKinds) {
        const ValueRange r = validRange(kind);
        c << "    case '" << kindLetter(kind) << "': return value >= " << r.min
          << " && value <= " << r.max << ";\n";
    }
    c << "    default: return 0;\n    }\n}\n\n";

    const auto twins = [&](const CommandEntry& e, const std::string& head,
                           const std::string& call) {
        // The function and its _P twin: the same call, the memory of the data apart.
        for (const char* memory : {"IN_RAM", "IN_FLASH"}) {
            c << signature(e, std::string_view(memory) == "IN_RAM" ? "" : "_P") << "\n{\n"
              << head << "    return " << call << memory << ");\n}\n\n";
        }
    };
    for (const CommandEntry& e : commandIndex()) {
        std::string layout;
        for (const Argument& a : e.arguments())
            layout += kindLetter(a.kind);
        if (e.framing == Framing::Packet || e.framing == Framing::FileAfterHeader ||
            e.framing == Framing::StringCommand)
            c << "static const uint8_t " << layoutName(e)
              << "[] VELNO_PROGMEM = " << quoted(std::string(e.code) + layout) << ";\n";
        std::string values;
        if (!e.arguments().empty()) {
            values = "    const int32_t v[" + std::to_string(e.arguments().size()) + "] = {";
            bool firstArg = true;
            for (const Argument& a : e.arguments()) {
                values += (firstArg ? "" : ", ") + parameterName(a.name);
                firstArg = false;
            }
            values += "};\n";
        }
        switch (e.framing) {
        case Framing::Packet:
            c << signature(e) << "\n{\n"
              << values << "    return send_packet(dev, " << layoutName(e) << ", "
              << (e.arguments().empty() ? "(const int32_t *)0" : "v") << ");\n}\n\n";
            break;
        case Framing::FileAfterHeader:
            twins(e, values, "send_packet_then(dev, " + layoutName(e) + ", v, bmp, n, ");
            break;
        case Framing::PlainText:
            twins(e, "", "send_data(dev, cp949, n, ");
            break;
        case Framing::StringCommand:
            twins(e, "", "send_string_command(dev, " + layoutName(e) + ", cp949, n, ");
            break;
        case Framing::ControlByte:
            c << signature(e) << "\n{\n    const uint8_t b = " << int(kBackSpaceByte)
              << ";\n    return send(dev, &b, 1);\n}\n\n";
            break;
        case Framing::DownloadWords:
            c << signature(e) << "\n{\n    static const uint8_t b["
              << 1 + kDownloadRequestText.size() << "] VELNO_PROGMEM = {" << int(kEsc) << ", "
              << letters(kDownloadRequestText)
              << "};\n    return send_flash(dev, b, sizeof b);\n}\n\n";
            break;
        case Framing::DownloadPayload:
            // velno_download is the exchange in velno.c; its words come from here.
            c << "static const uint8_t velno_erase_word[" << kEraseWord.size()
              << "] VELNO_PROGMEM = {" << letters(kEraseWord) << "};\n";
            c << "static const uint8_t velno_write_word[" << kWriteWord.size()
              << "] VELNO_PROGMEM = {" << letters(kWriteWord) << "};\n\n";
            break;
        }
    }
    return c.str();
}

// The command table of the sigrok decoder (contrib/sigrok/velno/commands.py): the same codes,
// captions, argument names and kinds as the traffic decoder reads, and the download's words.
std::string sigrokTable() {
    std::ostringstream py;
    py << "# The VELNO command index for the sigrok decoder. Written by velno_codegen from the\n"
          "# panel's command index (cmake --build build --target velno_firmware_generate); do\n"
          "# not edit.\n\n";
    py << "ESC = " << int(kEsc) << "\n";
    py << "BACK_SPACE = " << int(kBackSpaceByte) << "\n";
    py << "DOWNLOAD_REQUEST = " << quoted(kDownloadRequestText) << "\n";
    py << "ERASE_WORD = " << quoted(kEraseWord) << "\n";
    py << "WRITE_WORD = " << quoted(kWriteWord) << "\n";
    py << "PAGE_SIZE = " << module::kFlashPageSize << "\n";
    py << "ACKNOWLEDGE = " << int(module::kDownloadAcknowledge) << "\n";
    py << "BMP_HEADER_BYTES = " << FrameReader::kBmpHeaderBytes << "\n";
    py << "MAX_DIRECT_PRINT_FILE = " << FrameReader::kMaxDirectPrintFile << "\n";
    py << "BAUD_RATES = (";
    for (std::size_t i = 0; i < module::kBaudRates.size(); ++i)
        py << (i ? ", " : "") << module::kBaudRates[i];
    py << ")\n\n";
    py << "# Argument kinds: b byte, f flag (one byte), w word, s signed offset, c contrast (two\n"
          "# bytes, low byte first).\n";
    py << "# 'XY': (caption, framing, ((name, kind), ...)); framing 'packet', 'string' (text up\n"
          "# to a 0) or 'file' (BMP Direct Print: its arguments, then a BMP file).\n";
    py << "COMMANDS = {\n";
    for (const CommandEntry& e : commandIndex()) {
        const char* framing = e.framing == Framing::Packet            ? "packet"
                              : e.framing == Framing::StringCommand   ? "string"
                              : e.framing == Framing::FileAfterHeader ? "file"
                                                                      : nullptr;
        if (!framing || e.code.size() != 2)
            continue;
        py << "    " << quoted(e.code) << ": (" << quoted(e.caption) << ", '" << framing << "', (";
        for (const Argument& arg : e.arguments())
            py << "(" << quoted(arg.name) << ", '" << kindLetter(arg.kind) << "'), ";
        py << ")),\n";
    }
    py << "}\n";
    return py.str();
}

// Through the programs' one writer: the kept file is replaced whole, or stays as it was.
bool writeFile(const std::string& path, const std::string& text) {
    if (const auto error = replaceFile(path, Bytes(text.begin(), text.end()))) {
        std::cerr << "velno_codegen: cannot write " << path << ": " << *error << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sigrok")
        return writeFile(std::string(argv[2]) + "/commands.py", sigrokTable()) ? 0 : 1;
    if (argc != 2) {
        std::cerr << "usage: velno_codegen OUT_DIR | velno_codegen --sigrok OUT_DIR\n";
        return 2;
    }
    for (const CommandEntry& e : commandIndex())
        if (cName(e.id) == nullptr) {
            std::cerr << "velno_codegen: no C name for " << e.caption << "\n";
            return 1;
        }
    const std::string dir = argv[1];
    return writeFile(dir + "/velno_commands.h", header()) &&
                   writeFile(dir + "/velno_commands.inc", body())
               ? 0
               : 1;
}

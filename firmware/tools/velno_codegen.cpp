// Writes the command functions of the firmware library from the panel's command index, so that
// the C library and the panel cannot disagree about a command: its letters, its arguments, their
// order, kinds and valid ranges, the reply bounds and the module's facts all come from here.
//
//   velno_codegen OUT_DIR      writes OUT_DIR/velno_commands.h and OUT_DIR/velno_commands.inc
//
// The files are kept in firmware/ for people who copy that folder alone; a test regenerates them
// and compares.

#include "images/flash_download.h"
#include "protocol/command_index.h"
#include "protocol/field_value.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "script/command_script.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace velno;

// The C name of every command: velno_<name>. A command added to the index without a name here
// fails the build (the switch covers every CommandId).
const char* cName(CommandId id) {
    switch (id) {
    case CommandId::ClearScreen:
        return "clear_screen";
    case CommandId::Backlight:
        return "backlight";
    case CommandId::Contrast:
        return "contrast";
    case CommandId::Font:
        return "font";
    case CommandId::FontStyle:
        return "font_style";
    case CommandId::Offset:
        return "offset";
    case CommandId::Print:
        return "print";
    case CommandId::GPrint:
        return "gprint";
    case CommandId::DPrint:
        return "dprint";
    case CommandId::Locate:
        return "locate";
    case CommandId::GLocate:
        return "glocate";
    case CommandId::CursorShow:
        return "cursor_show";
    case CommandId::CursorMode:
        return "cursor_mode";
    case CommandId::BackSpace:
        return "back_space";
    case CommandId::GetId:
        return "id_query";
    case CommandId::LayerMode:
        return "layer_mode";
    case CommandId::GraphicLayer:
        return "graphic_layer";
    case CommandId::Overlay:
        return "overlay";
    case CommandId::WriteMode:
        return "write_mode";
    case CommandId::ReadBufferFree:
        return "buffer_free_query";
    case CommandId::BaudRate:
        return "baud_rate";
    case CommandId::Color:
        return "color";
    case CommandId::LineBold:
        return "line_bold";
    case CommandId::LineStyle:
        return "line_style";
    case CommandId::Line:
        return "line";
    case CommandId::LineTo:
        return "line_to";
    case CommandId::Circle:
        return "circle";
    case CommandId::CircleFill:
        return "circle_fill";
    case CommandId::Ellipse:
        return "ellipse";
    case CommandId::EllipseFill:
        return "ellipse_fill";
    case CommandId::Arc:
        return "arc";
    case CommandId::Box:
        return "box";
    case CommandId::BoxFill:
        return "box_fill";
    case CommandId::BoxClear:
        return "box_clear";
    case CommandId::PSet:
        return "pset";
    case CommandId::Paint:
        return "paint";
    case CommandId::LogicalPush:
        return "logical_push";
    case CommandId::LogicalPop:
        return "logical_pop";
    case CommandId::LogicalPaste:
        return "logical_paste";
    case CommandId::HighSpeedPush:
        return "highspeed_push";
    case CommandId::HighSpeedPop:
        return "highspeed_pop";
    case CommandId::HighSpeedPaste:
        return "highspeed_paste";
    case CommandId::BmpDirectPrint:
        return "bmp_direct_print";
    case CommandId::BmpPrint:
        return "bmp_print";
    case CommandId::DownloadRequest:
        return "download_request";
    case CommandId::DownloadData:
        return "download";
    }
    return nullptr;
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

std::string signature(const CommandEntry& entry) {
    std::string out = std::string("velno_status velno_") + cName(entry.id) + "(velno_dev *dev";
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
    h << "#define VELNO_REPLY_WAIT_MS " << kReplyWait.count() << "u\n";
    h << "#define VELNO_ERASE_WAIT_MS " << kEraseReplyWait.count() << "u\n";
    h << "/* Bytes of the answers to ESC \"ID\" and ESC \"RF\". */\n";
    h << "#define VELNO_ID_REPLY_LENGTH " << module::kIdReplyLength << "\n";
    h << "#define VELNO_FREE_BUFFER_REPLY_LENGTH " << module::kFreeBufferReplyLength << "\n";
    h << "/* The first answer byte of a module that takes image downloads. */\n";
    h << "#define VELNO_DOWNLOAD_ACK " << int(module::kDownloadAcknowledge) << "\n";
    h << "#define VELNO_PAGE_SIZE " << module::kFlashPageSize << "\n";
    h << "/* The largest image ROM total (records without the end marker) a download takes. */\n";
    h << "#define VELNO_MAX_ROM_TOTAL " << kMaxDownloadSize << "L\n";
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
    }
    h << "\n#endif\n";
    return h.str();
}

std::string body() {
    std::ostringstream c;
    c << "/* Generated by velno_codegen from the panel's command index: do not edit.\n"
         "   Included by velno.c, which defines send(), send_packet() and the exchanges. */\n\n";
    c << "static const uint32_t velno_baud_rates[VELNO_BAUD_OPTIONS] = {";
    bool first = true;
    for (int rate : baudOptions()) {
        c << (first ? "" : ", ") << rate << "u";
        first = false;
    }
    c << "}; /* 0: an option the panel does not offer */\n\n";

    c << "/* The valid range of an argument kind. */\n"
         "static void kind_range(char kind, int32_t *min, int32_t *max)\n{\n"
         "    switch (kind) {\n";
    for (ArgKind kind : kAllKinds) {
        const ValueRange r = validRange(kind);
        c << "    case '" << kindLetter(kind) << "': *min = " << r.min << "; *max = " << r.max
          << "; return;\n";
    }
    c << "    default: *min = 1; *max = 0; return;\n    }\n}\n\n";

    for (const CommandEntry& e : commandIndex()) {
        std::string layout;
        for (const Argument& a : e.arguments())
            layout += kindLetter(a.kind);
        switch (e.framing) {
        case Framing::Packet:
            if (e.arguments().empty()) {
                c << signature(e) << "\n{\n    return send_packet(dev, " << quoted(e.code)
                  << ", (const int32_t *)0);\n}\n\n";
                break;
            }
            [[fallthrough]];
        case Framing::FileAfterHeader: {
            c << signature(e) << "\n{\n    const int32_t v[" << e.arguments().size() << "] = {";
            bool firstArg = true;
            for (const Argument& a : e.arguments()) {
                c << (firstArg ? "" : ", ") << parameterName(a.name);
                firstArg = false;
            }
            c << "};\n";
            if (e.framing == Framing::Packet) {
                c << "    return send_packet(dev, " << quoted(std::string(e.code) + layout)
                  << ", v);\n}\n\n";
            } else {
                c << "    velno_status s;\n";
                c << "    if (n > 0 && bmp == 0)\n        return VELNO_OUT_OF_RANGE;\n";
                c << "    s = send_packet(dev, " << quoted(std::string(e.code) + layout)
                  << ", v);\n";
                c << "    return s == VELNO_OK ? send(dev, bmp, n) : s;\n}\n\n";
            }
            break;
        }
        case Framing::PlainText:
            c << signature(e) << "\n{\n    if (n > 0 && cp949 == 0)\n"
              << "        return VELNO_OUT_OF_RANGE;\n    return send(dev, cp949, n);\n}\n\n";
            break;
        case Framing::StringCommand:
            c << signature(e) << "\n{\n    return send_string_command(dev, " << quoted(e.code)
              << ", cp949, n);\n}\n\n";
            break;
        case Framing::ControlByte:
            c << signature(e) << "\n{\n    static const uint8_t b[1] = {" << int(kBackSpaceByte)
              << "};\n    return send(dev, b, 1);\n}\n\n";
            break;
        case Framing::DownloadWords: {
            c << signature(e) << "\n{\n    static const uint8_t b["
              << 1 + kDownloadRequestText.size() << "] = {" << int(kEsc);
            for (char ch : kDownloadRequestText)
                c << ", '" << ch << "'";
            c << "};\n    return send(dev, b, sizeof b);\n}\n\n";
            break;
        }
        case Framing::DownloadPayload:
            // velno_download is the exchange in velno.c; its words come from here.
            c << "static const uint8_t velno_erase_word[" << kEraseWord.size() << "] = {";
            for (std::size_t i = 0; i < kEraseWord.size(); ++i)
                c << (i ? ", " : "") << "'" << kEraseWord[i] << "'";
            c << "};\n";
            c << "static const uint8_t velno_write_word[" << kWriteWord.size() << "] = {";
            for (std::size_t i = 0; i < kWriteWord.size(); ++i)
                c << (i ? ", " : "") << "'" << kWriteWord[i] << "'";
            c << "};\n\n";
            break;
        }
    }
    return c.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "velno_codegen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velno_codegen OUT_DIR\n";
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

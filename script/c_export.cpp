/*
 * Writes C source for the firmware library: a script as a function of library calls, or an image
 * ROM as an array with its size. writeScriptAsC() runs one step handler over the script twice, and
 * body tells it whether to write arrays or calls. The two passes agree only because both draw
 * array numbers at the same points in the same order. The name goes into the C text as given, so
 * callers must pass one that C can define.
 */
#include "script/c_export.h"

#include "protocol/command_encoder.h"
#include "script/c_names.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace velno {

// writeScriptAsC() appends the result to velno_, which needs a name that is not null, so a new
// command must get its case here. As there is no default label, a compiler that checks enum
// switches can point out a missing one. For GetId and ReadBufferFree that function writes
// velno_get_id and velno_read_buffer_free itself and does not use the names below.
const char* firmwareFunctionName(CommandId id) {
    // Every command of the index has its name: the switch covers every CommandId.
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

// Tests spelling and keywords only; reserved and library names are left to cNameRefusal(). The
// ranges are spelled out, so the locale has no say and the bytes of a UTF-8 letter are refused.
// The test for an empty name has to come before name[0] is read.
bool isCIdentifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return !isCKeyword(name);
}

namespace {

// Text inside a C comment: no "*/", nothing outside printable ASCII but line breaks.
std::string commentText(std::string_view text) {
    // Each character is looked at together with the next, and a blank goes between the two halves
    // of a comment mark, so a file name cannot end the comment early. Bytes are handled singly: a
    // letter of three UTF-8 bytes gives three question marks. Filtering a second time changes
    // nothing, which matters for the table of a downloaded ROM: its names are filtered in
    // imageTable() and again in embed().
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/')
            out += "* ";
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
            out += "/ ";
        else if (c == '\n')
            out += "\n";
        else if (c < 0x20 || c > 0x7E)
            out += '?';
        else
            out += char(c);
    }
    return out;
}

void byteArray(std::ostream& out, const Bytes& bytes) {
    char hex[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 12 == 0)
            out << "\n   ";
        // One value takes six characters and the closing null, seven of the eight in hex.
        std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
        out << hex;
    }
    out << "\n";
}

void imageTable(std::ostream& out, const EmbeddedRom& rom) {
    out << " *   number  file\n";
    if (rom.names.empty())
        out << " *   (the image ROM came built; its file names are not known)\n";
    // The number shown is the position in names, counted from 0, so names must be in the order of
    // the ROM's records.
    for (std::size_t i = 0; i < rom.names.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%8zu", i);
        out << " * " << number << "  " << commentText(rom.names[i]) << "\n";
    }
}

} // namespace

std::string romAsC(const EmbeddedRom& rom, std::string_view name, std::string_view source) {
    std::ostringstream out;
    out << "/* Image ROM (\"BmpImage.Rom\") from " << commentText(source)
        << ", written by velno-rom export-c: " << rom.rom.size()
        << " bytes, the records and the end marker, in program memory (VELNO_PROGMEM).\n"
           " * Flash it with velno_download_P(dev, "
        << name << ", " << name << "_size); print an image with velno_bmp_print(dev, x, y,\n"
        << " * number, layer).\n";
    imageTable(out, rom);
    out << " */\n#include \"velno.h\"\n\n";
    // A const object at file scope is private to its file in C++ unless it was first declared
    // extern; with these declarations the names can be linked to in either language.
    out << "extern const uint8_t " << name << "[" << rom.rom.size() << "];\n";
    out << "extern const size_t " << name << "_size;\n\n";
    out << "const uint8_t " << name << "[" << rom.rom.size() << "] VELNO_PROGMEM = {";
    byteArray(out, rom.rom);
    out << "};\nconst size_t " << name << "_size = " << rom.rom.size() << ";\n";
    return out.str();
}

std::optional<std::string> writeScriptAsC(const ScriptReplay& steps, std::string_view name,
                                          std::string_view source, const CExportFiles& files,
                                          std::ostream& out) {
    out << "/* " << commentText(source)
        << " as calls of the VELNO firmware library (firmware/src/velno.c), written by velno\n"
           " * export-c. Link it with velno.c and call "
        << name << "(&dev) with a handle on your UART. */\n";
    out << "#include \"velno.h\"\n\n";
    out << "velno_status " << name << "(velno_dev *dev);\n\n";

    // The steps are gone through twice, so that nothing of them need be held: first for the
    // arrays they embed, then for the calls. Both passes number the arrays alike.
    bool body = false;
    int arrays = 0;
    std::optional<std::string> error;
    // Holds one entry for each print-bmp step in script order, filled in the first pass and read
    // in the second through filesSeen, so that no file is read again to learn whether it was
    // empty.
    std::vector<bool> fileEmbedded; // per print-bmp: whether its file made an array
    std::size_t filesSeen = 0;
    // Every embedded array is marked to stay in program memory where that is an address space
    // of its own (AVR), and goes to the library's _P calls.
    const auto nextId = [&] { return std::string(name) + "_data" + std::to_string(++arrays); };
    // Draws a number in both passes but writes the array only in the first; in the second it gives
    // back the name of the array already written. Code that embeds must therefore run in both
    // passes.
    const auto embed = [&](const Bytes& bytes, std::string_view what) {
        const std::string id = nextId();
        if (!body) {
            out << "/* " << commentText(what) << " */\n";
            out << "static const uint8_t " << id << "[" << bytes.size() << "] VELNO_PROGMEM = {";
            byteArray(out, bytes);
            out << "};\n\n";
        }
        return id;
    };
    // Writes only in the second pass, but its argument is built in the first as well, and building
    // it is what embeds the arrays.
    const auto call = [&](const std::string& text) {
        if (body)
            out << "    s = " << text << ";\n    if (s != VELNO_OK)\n        return s;\n";
    };
    // C99 has no empty arrays, so no bytes become a null pointer and a length of 0, and no number
    // is used up.
    const auto bytesArgs = [&](const Bytes& bytes, std::string_view what) {
        if (bytes.empty())
            return std::string("0, 0");
        const std::string id = embed(bytes, what);
        return id + ", sizeof " + id;
    };
    const auto each = [&](const ScriptStep& step) {
        // A replay cannot be stopped from here, so after an error the remaining steps are passed
        // over and the first error is kept.
        if (error)
            return;
        const std::string where = std::string(source) + ":" + std::to_string(step.line);
        if (body)
            out << "    /* " << commentText(where) << " */\n";
        if (const auto* send = std::get_if<ScriptSend>(&step.action)) {
            const CommandEntry& entry = command(send->command);
            // A query waits for its answer, as velno run's does, so that the answer is not left
            // on the line for the next exchange (a download) to take for its own.
            if (entry.id == CommandId::GetId || entry.id == CommandId::ReadBufferFree) {
                call(entry.id == CommandId::GetId ? "velno_get_id(dev, 0)"
                                                  : "velno_read_buffer_free(dev, 0)");
                return;
            }
            const std::string fn = std::string("velno_") + firmwareFunctionName(entry.id);
            switch (entry.framing) {
            case Framing::Packet: {
                std::string args;
                // Arguments start after the first three bytes, and each moves the offset on by its
                // own width: after a one-byte argument at 3 the next is read at 4. The length is
                // checked before any is read, because readArgument() gets a bare pointer without
                // an end. A packet of another length is sent as raw bytes.
                std::size_t at = 3;
                bool fits = send->bytes.size() == std::size_t(entry.length);
                for (const Argument& a : entry.arguments()) {
                    if (!fits)
                        break;
                    args += ", " + std::to_string(readArgument(a.kind, send->bytes.data() + at));
                    at += std::size_t(argWidth(a.kind));
                }
                if (fits)
                    call(fn + "(dev" + args + ")");
                else
                    call("velno_write_bytes_P(dev, " + bytesArgs(send->bytes, where) + ")");
                break;
            }
            case Framing::PlainText:
                call(fn + "_P(dev, " + bytesArgs(send->bytes, where + ": text") + ")");
                break;
            case Framing::StringCommand:
                // Four bytes are the least that can hold the three leading bytes and the closing
                // 0, both of which are cut off here. Six bytes leave a text of two; four leave
                // none, which becomes 0, 0. Bytes without the closing 0 are sent as they stand.
                if (send->bytes.size() >= 4 && send->bytes.back() == 0) {
                    const Bytes text(send->bytes.begin() + 3, send->bytes.end() - 1);
                    call(fn + "_P(dev, " + bytesArgs(text, where + ": text") + ")");
                } else {
                    call("velno_write_bytes_P(dev, " + bytesArgs(send->bytes, where) + ")");
                }
                break;
            case Framing::ControlByte:
            case Framing::DownloadWords:
                // The function takes nothing but the handle, so it can stand for the step only
                // when the length is the one in the index.
                if (send->bytes.size() == std::size_t(entry.length))
                    call(fn + "(dev)");
                else
                    call("velno_write_bytes_P(dev, " + bytesArgs(send->bytes, where) + ")");
                break;
            case Framing::FileAfterHeader:
            case Framing::DownloadPayload:
                call("velno_write_bytes_P(dev, " + bytesArgs(send->bytes, where) + ")");
                break;
            }
        } else if (const auto* raw = std::get_if<ScriptBytes>(&step.action)) {
            call("velno_write_bytes_P(dev, " + bytesArgs(raw->bytes, where) + ")");
        } else if (const auto* wait = std::get_if<ScriptWait>(&step.action)) {
            // Written directly rather than through call(), as no status is taken from the wait and
            // s stays as it was.
            if (body)
                out << "    velno_wait(dev, " << wait->duration.count() << "u);\n";
        } else if (const auto* baud = std::get_if<ScriptBaud>(&step.action)) {
            // The rate follows the call as a C comment, ahead of the semicolon that call() adds.
            call("velno_change_baud(dev, " + std::to_string(baud->option) + ") /* " +
                 std::to_string(baud->rate) + " baud */");
        } else if (const auto* download = std::get_if<ScriptDownload>(&step.action)) {
            std::string id;
            // The ROM is loaded in the first pass only; the second just draws the number that
            // embed() gave it there.
            if (body) {
                id = nextId();
            } else {
                std::string why;
                const std::optional<EmbeddedRom> rom =
                    files.rom ? files.rom(download->path, why) : std::nullopt;
                if (!rom) {
                    error = where + ": download " + download->path + ": " + why;
                    return;
                }
                std::ostringstream table;
                table << "image ROM of " << download->path << " (" << where << ")\n";
                imageTable(table, *rom);
                id = embed(rom->rom, table.str());
            }
            call("velno_download_P(dev, " + id + ", sizeof " + id + ")");
        } else if (const auto* print = std::get_if<ScriptPrintBmp>(&step.action)) {
            std::string args = "0, 0";
            if (body) {
                // A number is drawn only where the first pass embedded an array. Drawing one for
                // an empty file would shift the names of all later arrays by one.
                if (fileEmbedded[filesSeen++]) {
                    const std::string id = nextId();
                    args = id + ", sizeof " + id;
                }
            } else {
                std::string why;
                const std::optional<Bytes> file =
                    files.file ? files.file(print->path, why) : std::nullopt;
                if (!file) {
                    error = where + ": print-bmp " + print->path + ": " + why;
                    return;
                }
                fileEmbedded.push_back(!file->empty());
                // Called for the array it writes; the arguments it returns are of use only in the
                // second pass, which builds its own.
                bytesArgs(*file, print->path + " (" + where + ")");
            }
            call("velno_bmp_direct_print_P(dev, " + std::to_string(print->x) + ", " +
                 std::to_string(print->y) + ", " + std::to_string(print->layer) + ", " + args +
                 ")");
        }
    };

    steps(each);
    // Files are read in the first pass only, so a failure is known before the function's text is
    // begun.
    if (error)
        return error;
    // Numbering starts over so that the calls name the arrays just written: after three arrays,
    // the first call would otherwise ask for NAME_data4.
    body = true;
    arrays = 0;
    out << "velno_status " << name << "(velno_dev *dev)\n{\n";
    // Starting from VELNO_OK lets a script with no steps, or with waits only, return success.
    out << "    velno_status s = VELNO_OK;\n";
    steps(each);
    out << "    return s;\n}\n";
    return std::nullopt;
}

CExport exportScriptAsC(const std::vector<ScriptStep>& steps, std::string_view name,
                        std::string_view source, const CExportFiles& files) {
    std::ostringstream out;
    const ScriptReplay replay = [&](const std::function<void(const ScriptStep&)>& each) {
        for (const ScriptStep& step : steps)
            each(step);
    };
    // What was written before the error is dropped with the stream, so the caller never gets a
    // partial text.
    if (auto error = writeScriptAsC(replay, name, source, files, out))
        return {{}, std::move(*error)};
    return {out.str(), {}};
}

} // namespace velno

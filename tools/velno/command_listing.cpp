#include "tools/velno/command_listing.h"

#include "protocol/field_value.h"

#include <cstdio>

namespace velno {

namespace {

constexpr int kCaptionWidth = 29; // the longest caption, "Print on Text layer (PRINT)", and two

const char* kindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::Byte:
        return "byte";
    case ArgKind::Word:
        return "word";
    case ArgKind::SignedOffset:
        return "signed offset";
    case ArgKind::Flag:
        return "flag";
    case ArgKind::Contrast:
        return "contrast";
    }
    return "";
}

std::string argumentList(const CommandEntry& entry) {
    std::string out;
    for (const Argument& argument : entry.arguments())
        out += (out.empty() ? "" : ", ") + argumentDescription(argument);
    switch (entry.framing) {
    case Framing::PlainText:
    case Framing::StringCommand:
        return "TEXT (its bytes; escapes \\r \\n \\t \\\\ \\xHH)";
    case Framing::FileAfterHeader:
        // Its header's arguments, and the file that follows them.
        return out + "; sent by velno print-bmp FILE --x X --y Y --layer LAYER";
    case Framing::DownloadWords:
    case Framing::DownloadPayload:
        return "sent by velno download DIR|FILE.Rom";
    case Framing::ControlByte:
    case Framing::Packet:
        break;
    }
    return out.empty() ? "none" : out;
}

} // namespace

std::string argumentDescription(const Argument& argument) {
    const ValueRange range = validRange(argument.kind);
    return std::string(argument.name) + " " + kindName(argument.kind) + " " +
           std::to_string(range.min) + ".." + std::to_string(range.max);
}

std::string commandRow(const CommandEntry& entry) {
    char head[96];
    std::snprintf(head, sizeof head, "%-4.*s  %-*.*s  ", static_cast<int>(entry.code.size()),
                  entry.code.data(), kCaptionWidth, static_cast<int>(entry.caption.size()),
                  entry.caption.data());
    return head + argumentList(entry);
}

std::string commandListing() {
    char head[96];
    std::snprintf(head, sizeof head, "%-4s  %-*s  %s\n", "CODE", kCaptionWidth, "CAPTION",
                  "ARGUMENTS (name kind min..max)");
    std::string out = head;
    for (const CommandEntry& entry : commandIndex())
        out += commandRow(entry) + "\n";
    out += "\nvelno send NAME ARG... sends one: NAME is the code or the caption, in any case.\n"
           "A byte and a flag take one byte on the line, a word, a signed offset and a contrast\n"
           "two, low byte first. velno send-bytes 1B 43 4C 00 sends bytes as they stand.\n";
    return out;
}

std::string commandDetail(const CommandEntry& entry) {
    std::string names = entry.code.empty() ? std::string() : std::string(entry.code) + " | ";
    names += "\"" + std::string(entry.caption) + "\"";
    if (entry.id == CommandId::Print)
        names += " | PRINT";
    std::string usage = "velno send " + names;
    for (const Argument& argument : entry.arguments())
        usage += " " + std::string(argument.name);
    if (entry.framing == Framing::PlainText || entry.framing == Framing::StringCommand)
        usage += " TEXT";
    std::string out = "Usage: " + usage + "\n\n";
    out += "Arguments: " + argumentList(entry) + "\n";
    switch (entry.framing) {
    case Framing::Packet:
        out += "On the line: ESC \"" + std::string(entry.code) + "\" and the arguments, " +
               std::to_string(entry.length) + " bytes in all.\n";
        break;
    case Framing::PlainText:
        out += "On the line: the text's bytes alone.\n";
        break;
    case Framing::StringCommand:
        out += "On the line: ESC \"" + std::string(entry.code) +
               "\", the text's bytes and a 0 byte.\n";
        break;
    case Framing::ControlByte:
        out += "On the line: the byte " + std::to_string(kBackSpaceByte) + " alone.\n";
        break;
    case Framing::FileAfterHeader:
        out += "On the line: ESC \"" + std::string(entry.code) +
               "\", the arguments, then every byte of the file.\n";
        break;
    case Framing::DownloadWords:
    case Framing::DownloadPayload:
        out += "On the line: the flash download's request, page count and pages.\n";
        break;
    }
    return out;
}

} // namespace velno

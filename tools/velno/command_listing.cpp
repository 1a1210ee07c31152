/*
 * Builds the help text for the commands of the index as plain strings and leaves the printing to
 * the caller. An entry's framing decides what stands for its arguments: a list made with
 * argumentDescription(), or a fixed phrase for commands that carry text or a download. That result
 * fills the last column of a row in commandListing() and the arguments paragraph of
 * commandDetail(), so the two agree. Sentences go through said() for the operator's language,
 * while codes, captions and argument names are passed on unchanged. Nothing is kept between calls.
 */
#include "tools/velno/command_listing.h"

#include "protocol/character_width.h"
#include "protocol/field_value.h"
#include "script/command_names.h"
#include "tools/velno/velno_words.h"
#include "translations/help_layout.h"

#include <QCoreApplication>

#include <algorithm>
#include <string_view>
#include <vector>

namespace velno {

using cli::said;

namespace {

// As wide as the heading "CODE", which therefore gets no padding; only the two blanks added by
// rowHead() part it from the caption.
constexpr int kCodeWidth = 4;
constexpr int kCaptionWidth = 29; // the longest caption, "Print on Text layer (PRINT)", and two

// `text` and the blanks that make it `width` columns wide in a terminal, where a Hangul
// syllable takes two; text as wide or wider stands as it is.
std::string padded(std::string text, int width) {
    // Counted in columns rather than bytes: two Hangul syllables are six bytes of UTF-8 but fill
    // four columns, so at width 4 they get no blank.
    const int columns = displayWidth(text);
    // The test also keeps the difference positive; a negative one cast to std::size_t would ask
    // for an enormous number of blanks.
    if (columns < width)
        text.append(static_cast<std::size_t>(width - columns), ' ');
    return text;
}

// The listing's first two columns and the blanks after them.
std::string rowHead(std::string code, std::string caption) {
    // With both texts inside their widths the arguments start after 4 + 2 + 29 + 2 = 37 columns. A
    // longer code or caption pushes them right instead of being cut.
    return padded(std::move(code), kCodeWidth) + "  " + padded(std::move(caption), kCaptionWidth) +
           "  ";
}

std::string kindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::Byte:
        return said(QT_TRANSLATE_NOOP("velno", "byte"));
    case ArgKind::Word:
        return said(QT_TRANSLATE_NOOP("velno", "word"));
    case ArgKind::SignedOffset:
        return said(QT_TRANSLATE_NOOP("velno", "signed offset"));
    case ArgKind::Flag:
        return said(QT_TRANSLATE_NOOP("velno", "flag"));
    case ArgKind::Contrast:
        return said(QT_TRANSLATE_NOOP("velno", "contrast"));
    }
    // Reached only by a value outside the cases above. A new ArgKind needs its own case, or its
    // arguments are listed without a kind.
    return "";
}

// Joins the descriptions with ", " before looking at the framing, because a file command quotes
// the list inside its sentence. The text and download framings return their phrase and drop the
// list.
std::string argumentList(const CommandEntry& entry) {
    std::string out;
    for (const Argument& argument : entry.arguments())
        out += (out.empty() ? "" : ", ") + argumentDescription(argument);
    switch (entry.framing) {
    case Framing::PlainText:
    case Framing::StringCommand:
        return said(QT_TRANSLATE_NOOP("velno", "TEXT (its bytes; escapes \\r \\n \\t \\\\ \\xHH)"));
    case Framing::FileAfterHeader:
        // Its header's arguments, and the file that follows them.
        return said(
            QT_TRANSLATE_NOOP(
                "velno", "{arguments}; sent by velno print-bmp FILE --x X --y Y --layer LAYER"),
            {{"arguments", out}});
    case Framing::DownloadWords:
    case Framing::DownloadPayload:
        return said(QT_TRANSLATE_NOOP("velno", "sent by velno download DIR|FILE.Rom"));
    case Framing::ControlByte:
    case Framing::Packet:
        break;
    }
    // A packet or control byte without arguments says so in words, so the column is not left
    // blank.
    return out.empty() ? said(QT_TRANSLATE_NOOP("velno", "none")) : out;
}

} // namespace

std::string argumentDescription(const Argument& argument) {
    const ValueRange range = validRange(argument.kind);
    return std::string(argument.name) + " " + kindName(argument.kind) + " " +
           std::to_string(range.min) + ".." + std::to_string(range.max);
}

// Ends without a newline; commandListing() adds it.
std::string commandRow(const CommandEntry& entry) {
    return rowHead(std::string(entry.code), std::string(entry.caption)) + argumentList(entry);
}

std::string commandListing() {
    // The heading is laid out by rowHead() like the rows, so translated headings keep to the same
    // columns.
    std::string out = rowHead(said(QT_TRANSLATE_NOOP("velno", "CODE")),
                              said(QT_TRANSLATE_NOOP("velno", "CAPTION"))) +
                      said(QT_TRANSLATE_NOOP("velno", "ARGUMENTS (name kind min..max)")) + "\n";
    // One row a command: the download's payload goes out under the caption of its request.
    std::vector<std::string_view> listed;
    for (const CommandEntry& entry : commandIndex()) {
        // The first entry with a caption supplies the row. A later one is skipped whole, its alias
        // row included, so the order of the index decides which framing and arguments are shown.
        if (std::find(listed.begin(), listed.end(), entry.caption) != listed.end())
            continue;
        // Stores a view, not a copy: the caption's characters must stay alive until the loop ends.
        listed.push_back(entry.caption);
        out += commandRow(entry) + "\n";
        // Another name it is known by, on a row of its own.
        if (const std::string_view alias = script_parse::aliasOf(entry.id); !alias.empty())
            out += rowHead("", std::string(alias)) +
                   said(QT_TRANSLATE_NOOP("velno", "another name of {caption}"),
                        {{"caption", std::string(entry.caption)}}) +
                   "\n";
    }
    out += "\n" +
           said(QT_TRANSLATE_NOOP(
               "velno",
               "velno send NAME ARG... sends one: NAME is the code or the caption, in any case.\n"
               "A byte and a flag take one byte on the line, a word, a signed offset and a "
               "contrast\n"
               "two, low byte first. velno send-bytes 1B 43 4C 00 sends bytes as they stand.\n"));
    return out;
}

std::string commandDetail(const CommandEntry& entry) {
    // A command without code letters is named by its quoted caption alone, with no leading " | ".
    std::string names = entry.code.empty() ? std::string() : std::string(entry.code) + " | ";
    names += "\"" + std::string(entry.caption) + "\"";
    // This alias is spelled out here, whereas commandListing() asks script_parse::aliasOf(); a
    // change to the aliases has to be made here as well.
    if (entry.id == CommandId::Print)
        names += " | PRINT";
    std::string usage = "velno send " + names;
    for (const Argument& argument : entry.arguments())
        usage += " " + std::string(argument.name);
    if (entry.framing == Framing::PlainText || entry.framing == Framing::StringCommand)
        usage += " TEXT";
    // Wrapped for 80 columns, each line after the first of a sentence indented.
    std::string out =
        help::wrapped(said(QT_TRANSLATE_NOOP("velno", "Usage: {usage}"), {{"usage", usage}}), 4) +
        "\n\n" +
        help::wrapped(said(QT_TRANSLATE_NOOP("velno", "Arguments: {arguments}"),
                           {{"arguments", argumentList(entry)}}),
                      4) +
        "\n";
    const std::string code = std::string(entry.code);
    // Each framing adds one sentence, appended as it stands without help::wrapped(). A new Framing
    // needs a case both here and in argumentList().
    switch (entry.framing) {
    case Framing::Packet:
        out += said(QT_TRANSLATE_NOOP("velno", "On the line: ESC \"{code}\" and the arguments, "
                                               "{length} bytes in all."),
                    {{"code", code}, {"length", std::to_string(entry.length)}});
        break;
    case Framing::PlainText:
        out += said(QT_TRANSLATE_NOOP("velno", "On the line: the text's bytes alone."));
        break;
    case Framing::StringCommand:
        out += said(QT_TRANSLATE_NOOP(
                        "velno", "On the line: ESC \"{code}\", the text's bytes and a 0 byte."),
                    {{"code", code}});
        break;
    case Framing::ControlByte:
        // The number shown is kBackSpaceByte in decimal for whichever entry has this framing; it
        // is not read from the entry.
        out += said(QT_TRANSLATE_NOOP("velno", "On the line: the byte {byte} alone."),
                    {{"byte", std::to_string(kBackSpaceByte)}});
        break;
    case Framing::FileAfterHeader:
        out += said(QT_TRANSLATE_NOOP(
                        "velno",
                        "On the line: ESC \"{code}\", the arguments, then every byte of the file."),
                    {{"code", code}});
        break;
    case Framing::DownloadWords:
    case Framing::DownloadPayload:
        out += said(QT_TRANSLATE_NOOP(
            "velno", "On the line: the flash download's request, page count and pages."));
        break;
    }
    return out + "\n";
}

} // namespace velno

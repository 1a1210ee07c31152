#include "script/script_writer.h"

#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/text_codec.h"
#include "script/command_script.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace velno {

namespace {

bool startsWith(const Bytes& bytes, size_t at, std::string_view text) {
    if (at + text.size() > bytes.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i]))
            return false;
    return true;
}

// The length of the flash download's traffic that begins with the request at `at`: the request,
// the page count, "ErasE", then every page that is followed by its "WritE". `told` is the page
// count the traffic gives the module (-1 when it stops before), `pages` the pages it holds.
size_t downloadLength(const Bytes& bytes, size_t at, int& told, int& pages) {
    size_t end = at + 1 + kDownloadRequestText.size();
    told = -1;
    pages = 0;
    if (end + 2 + kEraseWord.size() > bytes.size() || !startsWith(bytes, end + 2, kEraseWord))
        return end - at;
    told = bytes[end] | bytes[end + 1] << 8;
    end += 2 + kEraseWord.size();
    constexpr size_t kPage = 256;
    while (pages < told && end + kPage + kWriteWord.size() <= bytes.size() &&
           startsWith(bytes, end + kPage, kWriteWord)) {
        end += kPage + kWriteWord.size();
        ++pages;
    }
    return end - at;
}

// How a `download` step names `source`: as it stands, or in quotes when it holds a blank or a
// '#'. Empty when the script cannot name it: the step takes the text between quotes as it
// stands, so a quote, a backslash or a line break cannot be written.
std::string downloadArgument(const std::string& source) {
    if (source.empty() || source.find_first_of("\"\\\r\n") != std::string::npos)
        return {};
    if (source.find_first_of(" \t#") != std::string::npos)
        return '"' + source + '"';
    return source;
}

std::string pagesText(int pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

// A whole BMP Direct Print at `at`: the 8-byte header and a file as long as its own size field
// says; 0 when the bytes do not hold one.
size_t directPrintLength(const Bytes& bytes, size_t at) {
    const size_t file = at + 8;
    if (file + 6 > bytes.size() || bytes[file] != 'B' || bytes[file + 1] != 'M')
        return 0;
    const size_t size = bytes[file + 2] | bytes[file + 3] << 8 | bytes[file + 4] << 16 |
                        static_cast<size_t>(bytes[file + 5]) << 24;
    if (size < 6 || file + size > bytes.size())
        return 0;
    return 8 + size;
}

// Writes one stretch of the panel's own traffic; a command cut at its end goes out as text.
class Writer {
public:
    // `base`: where `sent` begins in the traffic the notes count in.
    Writer(const Bytes& sent, size_t base, std::span<const DownloadNote> downloads,
           WrittenScript& out)
        : sent_(sent), base_(base), downloads_(downloads), out_(out) {}

    void run() {
        size_t pos = 0;
        while (pos < sent_.size()) {
            const size_t used = writeCommandAt(pos);
            if (used > 0) {
                pos += used;
                continue;
            }
            text_.push_back(sent_[pos++]);
        }
        flushText();
    }

private:
    // Writes the command that starts at `pos`; returns its length, 0 when no command starts there.
    size_t writeCommandAt(size_t pos) {
        const std::uint8_t byte = sent_[pos];
        if (byte == kBackSpaceByte) {
            line(std::string(command(CommandId::BackSpace).caption));
            return 1;
        }
        if (byte != kEsc || pos + 3 > sent_.size())
            return 0;
        if (startsWith(sent_, pos + 1, kDownloadRequestText)) {
            int told = -1;
            int pages = 0;
            const size_t length = downloadLength(sent_, pos, told, pages);
            writeDownload(pos, told);
            return length;
        }
        const CommandEntry* entry =
            findCommandByCode(static_cast<char>(sent_[pos + 1]), static_cast<char>(sent_[pos + 2]));
        if (!entry)
            return 0;
        switch (entry->framing) {
        case Framing::Packet: {
            const auto length = static_cast<size_t>(entry->length);
            if (pos + length > sent_.size())
                return 0;
            if (entry->id == CommandId::BaudRate) {
                // Both sides change on replay: the step tells the module, then switches the PC.
                const int option = sent_[pos + 3];
                const std::span<const int> rates = baudOptions();
                if (option < static_cast<int>(rates.size()) && rates[size_t(option)] > 0) {
                    line("baud " + std::to_string(rates[size_t(option)]));
                    return length;
                }
            }
            std::string arguments;
            size_t at = pos + 3;
            for (const Argument& arg : entry->arguments()) {
                arguments += ' ' + std::to_string(readArgument(arg.kind, &sent_[at]));
                at += static_cast<size_t>(argWidth(arg.kind));
            }
            if (!reproduces(*entry, pos, length))
                return 0;
            line(std::string(entry->caption) + arguments);
            return length;
        }
        case Framing::StringCommand: {
            size_t end = pos + 3;
            while (end < sent_.size() && sent_[end] != 0)
                ++end;
            if (end == sent_.size())
                return 0;
            line(std::string(entry->caption) + ' ' +
                 scriptString(Bytes(sent_.begin() + static_cast<long>(pos) + 3,
                                    sent_.begin() + static_cast<long>(end))));
            return end + 1 - pos;
        }
        case Framing::FileAfterHeader: {
            const size_t length = directPrintLength(sent_, pos);
            if (length == 0)
                return 0;
            flushText();
            line("# BMP Direct Print X=" +
                 std::to_string(readArgument(ArgKind::Word, &sent_[pos + 3])) +
                 " Y=" + std::to_string(readArgument(ArgKind::Word, &sent_[pos + 5])) +
                 " Layer=" + std::to_string(sent_[pos + 7]) + " with a file of " +
                 std::to_string(length - 8) + " bytes");
            text_.assign(sent_.begin() + static_cast<long>(pos),
                         sent_.begin() + static_cast<long>(pos + length));
            flushText();
            return length;
        }
        default:
            return 0;
        }
    }

    // A download as a step of its source when it completed, otherwise as a comment that says how
    // far it went. `told` is the page count the bytes at `pos` give the module.
    void writeDownload(size_t pos, int told) {
        const auto note = std::find_if(downloads_.begin(), downloads_.end(),
                                       [&](const DownloadNote& n) { return n.at == base_ + pos; });
        const bool known = note != downloads_.end() && !note->source.empty();
        const int count = known && note->pageCount >= 0 ? note->pageCount : told;
        const std::string argument = known ? downloadArgument(note->source) : std::string();
        if (known && note->completed && !argument.empty()) {
            line("# Download BMP file: " + pagesText(count) + " from " + note->source);
            line("download " + argument);
            return;
        }
        ++out_.leftOut;
        const std::string total = count >= 0 ? " of " + std::to_string(count) : std::string();
        if (!known) {
            line("# Download BMP file: a flash download" +
                 (count >= 0 ? " of " + pagesText(count) : std::string()) +
                 " was left out here; the folder it came from is not known");
            return;
        }
        if (note->completed) {
            line("# Download BMP file: " + pagesText(count) + " from " + note->source +
                 " was left out here; a script cannot name that path");
            return;
        }
        const std::string how = note->stopped.empty() ? std::string() : " (" + note->stopped + ")";
        line("# Download BMP file from " + note->source + ": stopped after page " +
             std::to_string(note->pagesSent) + total + how +
             "; left out here, as a replay would not stop where it stopped");
    }

    // Whether the packet line gives back exactly the bytes at `pos`: a packet whose bytes lie
    // outside what its fields can give is left to PRINT.
    bool reproduces(const CommandEntry& packet, size_t pos, size_t length) const {
        const CommandEntry* entry = &packet;
        std::vector<int> values;
        size_t at = pos + 3;
        for (const Argument& arg : entry->arguments()) {
            values.push_back(readArgument(arg.kind, &sent_[at]));
            at += static_cast<size_t>(argWidth(arg.kind));
        }
        const EncodeResult encoded = encodePacket(entry->id, values);
        return encoded.ok() &&
               std::equal(encoded.packet.begin(), encoded.packet.end(),
                          sent_.begin() + static_cast<long>(pos)) &&
               encoded.packet.size() == length;
    }

    void line(const std::string& text) {
        flushText();
        out_.text += text;
        out_.text += '\n';
        if (text.front() != '#')
            ++out_.commands;
    }

    void flushText() {
        if (text_.empty())
            return;
        out_.text += "PRINT " + scriptString(text_) + '\n';
        ++out_.commands;
        text_.clear();
    }

    const Bytes& sent_;
    size_t base_;
    std::span<const DownloadNote> downloads_;
    Bytes text_; // plain text not written yet
    WrittenScript& out_;
};

} // namespace

std::string scriptString(const Bytes& bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == 13) {
            out += "\\r";
        } else if (b == 10) {
            out += "\\n";
        } else if (b == 9) {
            out += "\\t";
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            // A two-byte character of the code page, written as itself when it reads back to
            // the same two bytes.
            const Bytes pair{b, bytes[i + 1]};
            const std::string character = decodeCp949(pair);
            const EncodedText again = encodeCp949(character);
            if (character != "\xEF\xBF\xBD" && again.ok() && again.bytes == pair) {
                out += character;
                ++i;
            } else {
                out += hexEscape(b);
            }
        } else {
            out += hexEscape(b);
        }
    }
    return out + "\"";
}

WrittenScript writeCommandScript(const Bytes& sent) {
    return writeCommandScript(sent, {}, {});
}

WrittenScript writeCommandScript(const Bytes& sent, std::span<const ByteSpan> raw,
                                 std::string_view header, std::span<const DownloadNote> downloads) {
    WrittenScript out;
    while (!header.empty()) {
        const size_t end = std::min(header.find('\n'), header.size());
        out.text += "# " + std::string(header.substr(0, end)) + '\n';
        header.remove_prefix(std::min(end + 1, header.size()));
    }
    const auto stretch = [&](size_t from, size_t to) {
        if (from < to)
            Writer(
                Bytes(sent.begin() + static_cast<long>(from), sent.begin() + static_cast<long>(to)),
                from, downloads, out)
                .run();
    };
    size_t pos = 0;
    for (const ByteSpan& span : raw) {
        // Spans in order, inside the traffic, not overlapping; any other is not raw.
        if (span.begin < pos || span.end > sent.size() || span.begin >= span.end)
            continue;
        stretch(pos, span.begin);
        out.text += "bytes " +
                    toHex(Bytes(sent.begin() + static_cast<long>(span.begin),
                                sent.begin() + static_cast<long>(span.end))) +
                    '\n';
        ++out.commands;
        pos = span.end;
    }
    stretch(pos, sent.size());
    return out;
}

} // namespace velno

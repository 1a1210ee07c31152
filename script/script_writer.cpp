#include "script/script_writer.h"

#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/text_codec.h"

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
// the page count, "ErasE", then every page that is followed by its "WritE".
size_t downloadLength(const Bytes& bytes, size_t at, int& pages) {
    size_t end = at + 1 + kDownloadRequestText.size();
    pages = 0;
    if (end + 2 + kEraseWord.size() > bytes.size() || !startsWith(bytes, end + 2, kEraseWord))
        return end - at;
    const int count = bytes[end] | bytes[end + 1] << 8;
    end += 2 + kEraseWord.size();
    constexpr size_t kPage = 256;
    while (pages < count && end + kPage + kWriteWord.size() <= bytes.size() &&
           startsWith(bytes, end + kPage, kWriteWord)) {
        end += kPage + kWriteWord.size();
        ++pages;
    }
    return end - at;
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

class Writer {
public:
    explicit Writer(const Bytes& sent) : sent_(sent) {}

    WrittenScript run() {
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
        return std::move(out_);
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
            int pages = 0;
            const size_t length = downloadLength(sent_, pos, pages);
            line("# Download BMP file: a flash download of " + std::to_string(pages) +
                 " page(s) was left out here; replay it with: download FOLDER");
            ++out_.leftOut;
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
            std::string text(entry->code);
            size_t at = pos + 3;
            for (const Argument& arg : entry->arguments()) {
                text += ' ' + std::to_string(readArgument(arg.kind, &sent_[at]));
                at += static_cast<size_t>(argWidth(arg.kind));
            }
            if (!reproduces(text, pos, length))
                return 0;
            line(text);
            return length;
        }
        case Framing::StringCommand: {
            size_t end = pos + 3;
            while (end < sent_.size() && sent_[end] != 0)
                ++end;
            if (end == sent_.size())
                return 0;
            line(std::string(entry->code) + ' ' +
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

    // Whether the packet line gives back exactly the bytes at `pos`: a packet whose bytes lie
    // outside what its fields can give is left to PRINT.
    bool reproduces(const std::string& text, size_t pos, size_t length) const {
        const CommandEntry* entry = findCommandByCode(text[0], text[1]);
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
    }

    void flushText() {
        if (text_.empty())
            return;
        out_.text += "PRINT " + scriptString(text_) + '\n';
        text_.clear();
    }

    const Bytes& sent_;
    Bytes text_; // plain text not written yet
    WrittenScript out_;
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
    WrittenScript script = Writer(sent).run();
    return script;
}

} // namespace velno

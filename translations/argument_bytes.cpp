/*
 * Turns command-line arguments into QString and back without losing a byte. textOfArgument()
 * decodes one UTF-8 sequence at a time and swaps each undecodable byte for a lone low surrogate;
 * bytesOfArgument() walks the UTF-16 units and undoes both steps. The list functions apply these
 * two to each argument in order.
 */
#include "translations/argument_bytes.h"

#include "protocol/utf8.h"

namespace velno {

namespace {

constexpr char16_t kFirstByteMark = 0xDC80; // the mark of byte 0x80; 0xFF is 0xDCFF

} // namespace

QString textOfArgument(std::string_view bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        std::size_t length = readUtf8(bytes, codePoint);
        // Only one byte is consumed here, so decoding resumes at the very next one. Byte 0xE9
        // becomes 0xDC80 + 0x69 = 0xDCE9.
        if (length == 0) {
            // A byte below 0x80 always starts a valid sequence: this one is 0x80 or more.
            text += QChar(char16_t(kFirstByteMark + (std::uint8_t(bytes.front()) - 0x80)));
            length = 1;
        } else {
            text += QString::fromUcs4(&codePoint, 1);
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string bytesOfArgument(const QString& text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Pairs are tested first because the low half of a real pair can lie in the mark range:
        // U+1F480 is D83D DC80, and its DC80 must not become byte 0x80.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (c.unicode() >= kFirstByteMark && c.unicode() <= kFirstByteMark + 0x7F) {
            bytes += char(0x80 + (c.unicode() - kFirstByteMark));
        } else {
            appendUtf8(bytes, c.unicode());
        }
    }
    return bytes;
}

QStringList programArguments(int argc, char** argv) {
    QStringList texts;
    for (int i = 1; i < argc; ++i)
        texts << textOfArgument(argv[i]);
    return texts;
}

QStringList textsOfArguments(std::span<const std::string> args) {
    QStringList texts;
    for (const std::string& arg : args)
        texts << textOfArgument(arg);
    return texts;
}

std::vector<std::string> bytesOfArguments(const QStringList& texts) {
    std::vector<std::string> args;
    for (const QString& text : texts)
        args.push_back(bytesOfArgument(text));
    return args;
}

} // namespace velno

#include "protocol/command_encoder.h"
#include "protocol/field_value.h"
#include "script/command_script.h"
#include "script/script_writer.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::hex;

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// What the script sends when it is run, downloads apart.
Bytes replayed(const std::string& text) {
    const ParsedScript script = parseCommandScript(text, "saved.velno");
    EXPECT_TRUE(script.ok()) << (script.error ? script.error->text() : "") << "\n" << text;
    Bytes out;
    for (const ScriptStep& step : script.steps) {
        if (const auto* send = std::get_if<ScriptSend>(&step.action))
            out.insert(out.end(), send->bytes.begin(), send->bytes.end());
        if (const auto* raw = std::get_if<ScriptBytes>(&step.action))
            out.insert(out.end(), raw->bytes.begin(), raw->bytes.end());
        if (const auto* baud = std::get_if<ScriptBaud>(&step.action)) {
            // What the step tells the module before the PC side switches: ESC "RS" option.
            const Bytes rs = {0x1B, 0x52, 0x53, static_cast<std::uint8_t>(baud->option)};
            out.insert(out.end(), rs.begin(), rs.end());
        }
    }
    return out;
}

TEST(ScriptWriter, WritesEachCommandAsTheLineThatSendsIt) {
    const Bytes sent = join({
        hex("1B 43 4C 00"),                            // Clear Screen
        hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00"),       // LINE
        hex("1B 4F 46 FF FF 04 00"),                   // Offset -1
        hex("54 41 52 56 49 4D 4F 0D 0A C7 D1 22 5C"), // PRINT text, CR LF, Korean, quote,
                                                       // backslash
        hex("08"),                                     // Back Space
        hex("1B 50 52 61 00"),                         // GPRINT
        hex("1B 49 44"),                               // GetID
    });
    const WrittenScript script = writeCommandScript(sent);
    // The names the traffic monitor shows.
    EXPECT_EQ(script.text, "Clear Screen 0\n"
                           "LINE 30 10 300 200\n"
                           "Offset -1 4\n"
                           "PRINT \"TARVIMO\\r\\n한\\\"\\\\\"\n"
                           "Back Space\n"
                           "GPRINT \"a\"\n"
                           "GetID\n");
    EXPECT_EQ(script.leftOut, 0);
    EXPECT_EQ(toHex(replayed(script.text)), toHex(sent));
}

TEST(ScriptWriter, EveryPacketOfTheIndexIsWrittenByCaptionAndReadBack) {
    // Each packet command with its arguments at their least: the caption and its arguments read
    // back to the same bytes, whatever words the caption has.
    Bytes sent;
    for (const CommandEntry& entry : commandIndex()) {
        if (entry.framing != Framing::Packet || entry.id == CommandId::BaudRate)
            continue;
        std::vector<int> values;
        for (const Argument& arg : entry.arguments())
            values.push_back(validRange(arg.kind).min);
        const EncodeResult packet = encodePacket(entry.id, values);
        ASSERT_TRUE(packet.ok()) << entry.caption;
        sent.insert(sent.end(), packet.packet.begin(), packet.packet.end());
    }
    const WrittenScript script = writeCommandScript(sent);
    EXPECT_EQ(script.text.find("\""), std::string::npos) << script.text; // no PRINT fallback
    EXPECT_EQ(toHex(replayed(script.text)), toHex(sent));
}

TEST(ScriptWriter, ABaudChangeIsABaudStepRawBytesABytesStepAndTheHeaderComments) {
    const Bytes sent = join({
        hex("1B 43 4C 00"),    // Clear Screen
        hex("1B 52 53 05"),    // the rate to 38400: both sides switch on replay
        hex("1B 43 4C 00 41"), // typed as raw bytes: kept as they stand, not as Clear Screen
        hex("1B 52 53 07"),    // 76800: the PC cannot follow, so only the module is told
        hex("1B 52 53 08"),    // typed: a raw rate change switches the module alone
    });
    const ByteSpan raw[] = {{8, 13}, {17, 21}};
    const WrittenScript script =
        writeCommandScript(sent, raw, "Saved by velno-panel 1.2.3\nPort: /dev/ttyUSB0");
    EXPECT_EQ(script.text, "# Saved by velno-panel 1.2.3\n"
                           "# Port: /dev/ttyUSB0\n"
                           "Clear Screen 0\n"
                           "baud 38400\n"
                           "bytes 1B 43 4C 00 41\n"
                           "RS232 BaudRate 7\n"
                           "bytes 1B 52 53 08\n");
    EXPECT_EQ(toHex(replayed(script.text)), toHex(sent));
    // A span that does not fit the traffic is no span: the bytes are written as commands.
    const ByteSpan outside[] = {{19, 40}};
    EXPECT_EQ(toHex(replayed(writeCommandScript(sent, outside).text)), toHex(sent));
}

TEST(ScriptWriter, AnyTrafficComesBackByteForByteAndADownloadIsLeftOutWithAComment) {
    Bytes download =
        join({hex("1B 45 56 61 70 7A 65 61 74 64"), hex("02 00"), hex("45 72 61 73 45")});
    for (int page = 0; page < 2; ++page) {
        download.insert(download.end(), 256, static_cast<std::uint8_t>(0x1B + page));
        const Bytes write = hex("57 72 69 74 45");
        download.insert(download.end(), write.begin(), write.end());
    }
    // A BMP Direct Print whose file is 14 bytes by its own size field.
    const Bytes directPrint =
        hex("1B 42 44 0A 00 14 00 02 42 4D 0E 00 00 00 00 00 00 00 0E 00 00 00");
    const Bytes before = join({
        hex("1B 5A 5A 01"), // ESC and letters of no command: plain bytes
        directPrint,
        hex("1B 56 45 F4 07"), // Contrast with spare high bits no field can give
    });
    // A packet cut short, then a GPRINT whose 0 never came, with bytes outside the code page.
    const Bytes after = hex("1B 43 4C 00 1B 4C 49 01 1B 50 52 81 41 FF");
    const WrittenScript script = writeCommandScript(join({before, download, after}));
    EXPECT_EQ(script.leftOut, 1);
    EXPECT_NE(script.text.find("# Download BMP file: a flash download of 2 page(s) was left out "
                               "here; replay it with: download FOLDER\n"),
              std::string::npos)
        << script.text;
    EXPECT_NE(script.text.find("# BMP Direct Print X=10 Y=20 Layer=2 with a file of 14 bytes\n"),
              std::string::npos)
        << script.text;
    EXPECT_EQ(toHex(replayed(script.text)), toHex(join({before, after})));
}

} // namespace
} // namespace velno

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

// A flash download of `pages` pages as the PC sends it: the request, the page count, "ErasE",
// then `written` pages each with its "WritE".
Bytes downloadTraffic(int pages, int written) {
    Bytes out =
        join({hex("1B 45 56 61 70 7A 65 61 74 64"),
              {static_cast<std::uint8_t>(pages & 0xFF), static_cast<std::uint8_t>(pages >> 8)},
              hex("45 72 61 73 45")});
    for (int page = 0; page < written; ++page) {
        out.insert(out.end(), 256, static_cast<std::uint8_t>(0x1B + page));
        const Bytes write = hex("57 72 69 74 45");
        out.insert(out.end(), write.begin(), write.end());
    }
    return out;
}

TEST(ScriptWriter, AnyTrafficComesBackByteForByteAroundADownload) {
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
    const WrittenScript script = writeCommandScript(join({before, downloadTraffic(2, 2), after}));
    EXPECT_EQ(script.leftOut, 1);
    EXPECT_NE(script.text.find("# BMP Direct Print X=10 Y=20 Layer=2 with a file of 14 bytes\n"),
              std::string::npos)
        << script.text;
    EXPECT_EQ(toHex(replayed(script.text)), toHex(join({before, after})));
}

TEST(ScriptWriter, ADownloadIsAStepOfItsSourceWhenItCompletedAndOtherwiseACommentOfHowFarItWent) {
    const Bytes clear = hex("1B 43 4C 00");
    struct Case {
        const char* what;
        int pages;   // told to the module
        int written; // pages in the traffic
        bool noted;  // the sender told where it came from
        DownloadNote note;
        std::string expected; // the lines written for the download
        int leftOut;
    };
    const Case cases[] = {
        {"completed, from a folder",
         116,
         116,
         true,
         {4, "/home/op/pictures", 116, 116, true, ""},
         "# Download BMP file: 116 pages from /home/op/pictures\n"
         "download /home/op/pictures\n",
         0},
        {"completed, a name with a blank and a '#'",
         1,
         1,
         true,
         {4, "/home/op/my #2", 1, 1, true, ""},
         "# Download BMP file: 1 page from /home/op/my #2\n"
         "download \"/home/op/my #2\"\n",
         0},
        {"cancelled part way",
         116,
         30,
         true,
         {4, "/home/op/pictures", 116, 30, false, "cancelled"},
         "# Download BMP file from /home/op/pictures: stopped after page 30 of 116 (cancelled); "
         "left out here, as a replay would not stop where it stopped\n",
         1},
        {"completed, but a path a script cannot name",
         3,
         3,
         true,
         {4, "C:\\pictures", 3, 3, true, ""},
         "# Download BMP file: 3 pages from C:\\pictures was left out here; a script cannot "
         "name that path\n",
         1},
        {"no word of its source: the page count the traffic gave",
         116,
         4,
         false,
         {},
         "# Download BMP file: a flash download of 116 pages was left out here; the folder it "
         "came from is not known\n",
         1},
        {"a note for another place in the traffic is no note",
         5,
         5,
         true,
         {3, "/home/op/pictures", 5, 5, true, ""},
         "# Download BMP file: a flash download of 5 pages was left out here; the folder it "
         "came from is not known\n",
         1},
    };
    for (const Case& c : cases) {
        const Bytes sent = join({clear, downloadTraffic(c.pages, c.written), clear});
        const std::vector<DownloadNote> notes =
            c.noted ? std::vector<DownloadNote>{c.note} : std::vector<DownloadNote>{};
        const WrittenScript script = writeCommandScript(sent, {}, {}, notes);
        EXPECT_EQ(script.text, "Clear Screen 0\n" + c.expected + "Clear Screen 0\n") << c.what;
        EXPECT_EQ(script.leftOut, c.leftOut) << c.what;
        EXPECT_EQ(script.commands, c.leftOut == 0 ? 3 : 2) << c.what;
        // The download step reads back as the folder it names, the clears around it as sent.
        const ParsedScript parsed = parseCommandScript(script.text, "saved.velno");
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << parsed.error->text();
        if (c.leftOut == 0) {
            ASSERT_EQ(parsed.steps.size(), 3u) << c.what;
            const auto* download = std::get_if<ScriptDownload>(&parsed.steps[1].action);
            ASSERT_NE(download, nullptr) << c.what;
            EXPECT_EQ(download->path, c.note.source) << c.what;
        }
        EXPECT_EQ(toHex(replayed(script.text)), toHex(join({clear, clear}))) << c.what;
    }
}

} // namespace
} // namespace velno

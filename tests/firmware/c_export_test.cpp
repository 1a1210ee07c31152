// Scripts and image ROMs written as C for the firmware library. That the written C compiles and
// draws the same screen is proven by firmware_board_e2e; these cases pin the calls themselves.

#include "script/c_export.h"
#include "script/c_names.h"
#include "script/command_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velno {
namespace {

// Every case below exports under the same two names: "show" becomes the C function and the prefix
// of its data arrays (show_data1, show_data2), and "show.velno" is the source named in step
// comments and errors. The parse is checked with EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value.
CExport exportText(std::string_view script, const CExportFiles& files = {}) {
    const ParsedScript parsed = parseCommandScript(script, "show.velno");
    EXPECT_TRUE(parsed.ok()) << (parsed.error ? parsed.error->text() : "");
    return exportScriptAsC(parsed.steps, "show", "show.velno", files);
}

// Only steps that carry bytes take an array, numbered in script order. The empty DPRINT passes 0,
// 0 and uses up no number, so the arrays run from 1 for GPRINT to 5 for the raw bytes, with PRINT,
// the picture and the ROM between them.
TEST(CExport, EveryStepBecomesItsCall) {
    const CExport c = exportText("CL 0\n"
                                 "LINE 30 10 300 200\n"
                                 "OF -5 4\n"
                                 "VE 300\n"
                                 "wait 250ms\n"
                                 "baud 115200\n"
                                 "GPRINT \"AB\"\n"
                                 "DPRINT \"\"\n"
                                 "PRINT \"\\xC7\\xD1\"\n"
                                 "Back Space\n"
                                 "print-bmp logo.bmp 10 20 2\n"
                                 "download images\n"
                                 "bytes 1B 43 4C 00\n",
                                 {[](const std::string& path, std::string&) {
                                      // Stands in for reading the ROM, so no file is needed. The
                                      // path must arrive just as the script spells it. The six
                                      // bytes come back as show_data4, and the two names as the
                                      // numbered table in its comment.
                                      EXPECT_EQ(path, "images");
                                      return std::optional<EmbeddedRom>(EmbeddedRom{
                                          {1, 2, 0xFF, 0xFF, 0xFF, 0xFF}, {"a.bmp", "b.bmp"}});
                                  },
                                  [](const std::string& path, std::string&) {
                                      // The two letters are 0x42 and 0x4D, the whole of
                                      // show_data3: the picture goes into the C code byte for
                                      // byte.
                                      EXPECT_EQ(path, "logo.bmp");
                                      return std::optional<Bytes>(Bytes{'B', 'M'});
                                  }});
    ASSERT_TRUE(c.ok()) << c.error;
    // Each fragment is looked for anywhere in the text, so the order of the calls is not checked
    // here. "show.velno:12" is the download step, the twelfth line of the script above.
    for (const char* expected : {
             "velno_status show(velno_dev *dev)",
             "s = velno_clear_screen(dev, 0);",
             "s = velno_line(dev, 30, 10, 300, 200);",
             "s = velno_offset(dev, -5, 4);",
             "s = velno_contrast(dev, 300);",
             "velno_wait(dev, 250u);",
             "s = velno_change_baud(dev, 8) /* 115200 baud */;",
             "static const uint8_t show_data1[2] VELNO_PROGMEM = {\n    0x41, 0x42,\n};",
             "s = velno_gprint_P(dev, show_data1, sizeof show_data1);",
             "s = velno_dprint_P(dev, 0, 0);",
             "static const uint8_t show_data2[2] VELNO_PROGMEM = {\n    0xC7, 0xD1,\n};",
             "s = velno_print_P(dev, show_data2, sizeof show_data2);",
             "s = velno_back_space(dev);",
             "static const uint8_t show_data3[2] VELNO_PROGMEM = {\n    0x42, 0x4D,\n};",
             "s = velno_bmp_direct_print_P(dev, 10, 20, 2, show_data3, sizeof show_data3);",
             " *        0  a.bmp\n *        1  b.bmp\n",
             "static const uint8_t show_data4[6] VELNO_PROGMEM = {\n    0x01, 0x02, 0xFF, 0xFF, "
             "0xFF, 0xFF,\n};",
             "s = velno_download_P(dev, show_data4, sizeof show_data4);",
             "/* show.velno:12 */",
             "static const uint8_t show_data5[4] VELNO_PROGMEM = {\n    0x1B, 0x43, 0x4C, "
             "0x00,\n};",
             "s = velno_write_bytes_P(dev, show_data5, sizeof show_data5);",
         })
        EXPECT_NE(c.text.find(expected), std::string::npos) << expected << "\n" << c.text;
}

// A failed step gives no partial C: the text stays empty although CL 0 before it could be written.
TEST(CExport, AFileThatCannotBeReadNamesItsStep) {
    CExportFiles files;
    files.rom = [](const std::string&, std::string& error) -> std::optional<EmbeddedRom> {
        error = "BMP파일이 없습니다.";
        return std::nullopt;
    };
    const CExport c = exportText("CL 0\ndownload empty\n", files);
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.error, "show.velno:2: download empty: BMP파일이 없습니다.");
    EXPECT_TRUE(c.text.empty());
}

TEST(CExport, RomAsAnArrayWithItsTable) {
    const std::string c =
        romAsC({{0x0A, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {"logo*/.bmp"}}, "logo_rom", "images");
    for (const char* expected : {
             "const uint8_t logo_rom[8] VELNO_PROGMEM = {\n    0x0A, 0x00, 0x00, 0x00, 0xFF, 0xFF, "
             "0xFF, "
             "0xFF,\n};",
             "const size_t logo_rom_size = 8;",
             " *        0  logo* /.bmp\n", // a name cannot end the comment
             "extern const size_t logo_rom_size;",
             "#include \"velno.h\"", // VELNO_PROGMEM
             "velno_download_P(dev, logo_rom, logo_rom_size)",
         })
        EXPECT_NE(c.find(expected), std::string::npos) << expected << "\n" << c;
}

// The 0 stands where the caller's place for the answer would go: the exported call reads the
// answer, and the script makes no use of it.
TEST(CExport, AQueryWaitsForItsAnswer) {
    const CExport c = exportText("ID\nRF\nCL 0\n");
    ASSERT_TRUE(c.ok()) << c.error;
    for (const char* expected :
         {"s = velno_get_id(dev, 0);", "s = velno_read_buffer_free(dev, 0);"})
        EXPECT_NE(c.text.find(expected), std::string::npos) << expected << "\n" << c.text;
    // Not the bare queries, which leave the answer on the line.
    EXPECT_EQ(c.text.find("velno_id_query"), std::string::npos) << c.text;
    EXPECT_EQ(c.text.find("velno_buffer_free_query"), std::string::npos) << c.text;
}

// Names an exported file may have, among them some close to refused ones.
constexpr const char* kAcceptedNames[] = {"show",        "draw_logo", "Main",  "velno",
                                          "start_velno", "is_ready",  "intro", "uint8",
                                          "to_do",       "Memo",      "Size_t"};

// What an exported file may be named: the refused names with the words of their reason, and
// accepted ones, each of whose files compiles as strict C99 with the library's header.
TEST(CExport, NamesTheFileCannotDefineAreRefusedWithTheirReason) {
    // Some rows fit two reasons and pin which one is given: _Bool begins like the reserved _Atomic
    // but is reported as a keyword. Others have a near twin among the accepted names, such as memo
    // and Memo, uint8_t and uint8, or size_t and Size_t.
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {"main", "entry point"},
        {"velno_box", "firmware library"},
        {"velno_dev", "firmware library"},
        {"VELNO_OK", "firmware library"},
        {"uint8_t", "standard library"},
        {"uint_least16_t", "standard library"},
        {"size_t", "standard library"},
        {"NULL", "standard library"},
        {"INT8_MAX", "standard library"},
        {"UINT16_C", "standard library"},
        {"printf", "standard library"},
        {"strlen", "standard library"},
        {"memcpy", "standard library"},
        {"memo", "standard library"}, // mem and a small letter: kept for string.h
        {"isdigit", "standard library"},
        {"sqrtf", "standard library"},
        {"exit", "standard library"},
        {"__LINE__", "reserved"},
        {"_Atomic", "reserved"},
        {"_x1", "reserved"},
        {"int", "keyword"},
        {"_Bool", "keyword"},
        {"while", "keyword"},
        {"1st", "not a C identifier"},
        {"my-rom", "not a C identifier"},
        {"", "not a C identifier"},
    };
    for (const auto& c : refused) {
        const auto why = cNameRefusal(c.name);
        // ASSERT, because the lines below dereference the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(why.has_value()) << c.name;
        EXPECT_NE(why->find(std::string("'") + c.name + "' cannot name the C code: "),
                  std::string::npos)
            << *why;
        EXPECT_NE(why->find(c.why), std::string::npos) << c.name << ": " << *why;
    }

    for (const char* name : kAcceptedNames)
        EXPECT_EQ(cNameRefusal(name), std::nullopt) << name;
}

TEST(CExport, TheFilesOfAcceptedNamesCompileAsStrictC99) {
#ifdef _WIN32
    // The skip returns from the test at once, but the rest of the body must still compile on
    // Windows.
    GTEST_SKIP() << "compiled with the host's gcc";
#endif
    // The random suffix keeps test runs at the same time from writing into each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("velno_c_names_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    for (const char* name : kAcceptedNames) {
        // A small mix that puts a plain call, two queries, a data array and a wait into each
        // compiled file.
        const ParsedScript parsed =
            parseCommandScript("CL 0\nID\nRF\nGPRINT \"A\"\nwait 5ms\n", "s.velno");
        ASSERT_TRUE(parsed.ok());
        const CExport script = exportScriptAsC(parsed.steps, name, "s.velno", {});
        ASSERT_TRUE(script.ok()) << script.error;
        const std::string rom = romAsC({{1, 2, 0xFF, 0xFF, 0xFF, 0xFF}, {"a.bmp"}},
                                       std::string(name) + "_rom", "images");
        for (const auto& [file, text] : {std::pair{dir / (std::string(name) + ".c"), script.text},
                                         std::pair{dir / (std::string(name) + "_rom.c"), rom}}) {
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before gcc opens the file.
            std::ofstream(file) << text;
            // With -c nothing is linked, so the library's header is enough and its functions need
            // no definitions. -Werror turns any warning into a failure, and the quotes keep paths
            // with spaces whole.
            const std::string command = "gcc -std=c99 -Wall -Wextra -Werror -c -I '" +
                                        std::string(VELNO_FIRMWARE_SOURCE) + "' '" + file.string() +
                                        "' -o '" + file.string() + ".o' 2>&1";
            // A failed compile does not stop the loop, and the folder is removed at the end, so
            // the message carries the command and the full text.
            EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << text;
        }
    }
    std::filesystem::remove_all(dir);
}

// This check is narrower than cNameRefusal: _x1 passes here but is refused there as reserved.
// Keywords such as int and static fail although their spelling is that of an identifier.
TEST(CExport, NamesThatMakeCIdentifiers) {
    EXPECT_TRUE(isCIdentifier("show_script"));
    EXPECT_TRUE(isCIdentifier("_x1"));
    for (const char* bad : {"", "1st", "my-rom", "int", "a b", "static"})
        EXPECT_FALSE(isCIdentifier(bad)) << bad;
}

} // namespace
} // namespace velno

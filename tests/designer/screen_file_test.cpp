/*
 * Takes screens through the text of a command script and back, and checks that objects, kept lines
 * and the bytes for the module survive the trip. Objects built by hand or read from a script go
 * through writeScreen, and the text it gives is judged twice: by the script parser, through
 * stepsOf and wireOf, and by readScreen. The parser knows nothing of screen objects, so an error
 * that writing and reading share still shows in the steps or bytes. Later tests change a read
 * screen before writing it, or go through files in the test's temporary folder.
 */
#include "designer/screen_file.h"
#include "designer/screen_render.h"
#include "script/script_writer.h"
#include "testing/bmp_fixture.h"
#include "testing/hex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velno::designer {
namespace {

using testing::hex;

// Each step of a script reduced to what it does, line numbers aside.
std::vector<std::string> stepsOf(const std::string& text) {
    // EXPECT rather than ASSERT, because ASSERT cannot leave a function that returns a value. A
    // script that fails to parse is reported here with its text, and the caller still compares the
    // steps there are.
    const ParsedScript parsed = parseCommandScript(text, "t.velno");
    EXPECT_TRUE(parsed.ok()) << (parsed.error ? parsed.error->text() : "") << "\n" << text;
    std::vector<std::string> out;
    for (const ScriptStep& step : parsed.steps) {
        // The variant's kinds become plain strings, so a failed comparison prints readable steps.
        std::string shown = std::visit(
            [](const auto& a) -> std::string {
                using A = std::decay_t<decltype(a)>;
                // A command given by name and the same bytes given by a "bytes" line both become
                // "send", so they count as equal. The last branch takes whatever kind is left to
                // be a direct print: a new kind of step needs its own branch above it.
                if constexpr (std::is_same_v<A, ScriptSend> || std::is_same_v<A, ScriptBytes>)
                    return "send " + scriptString(a.bytes);
                else if constexpr (std::is_same_v<A, ScriptWait>)
                    return "wait " + std::to_string(a.duration.count());
                else if constexpr (std::is_same_v<A, ScriptBaud>)
                    return "baud " + std::to_string(a.rate);
                else if constexpr (std::is_same_v<A, ScriptDownload>)
                    return "download " + a.path;
                else
                    return "print-bmp " + a.path + ' ' + std::to_string(a.x) + ' ' +
                           std::to_string(a.y) + ' ' + std::to_string(a.layer);
            },
            step.action);
        out.push_back(shown);
    }
    return out;
}

// Joins the bytes of the ScriptSend steps in script order. Waits, "bytes" lines and direct prints
// add nothing, which is why the direct print in kindCases expects an empty wire. Parse errors are
// not reported here; they show only as bytes that differ.
Bytes wireOf(const std::string& text) {
    Bytes out;
    for (const ScriptStep& step : parseCommandScript(text, "t.velno").steps)
        if (const auto* send = std::get_if<ScriptSend>(&step.action))
            out.insert(out.end(), send->bytes.begin(), send->bytes.end());
    return out;
}

// The meaning of the five values depends on the kind: a circle uses centre and radius, {150, 100,
// 80, 0, 0}. Slots that a kind does not use are passed as 0.
ScreenObject object(ObjectKind kind, std::array<int, 5> values, int layer) {
    ScreenObject o;
    o.kind = kind;
    o.values = values;
    o.layer = layer;
    return o;
}

// Makes a screen of objects alone, with no kept lines, so the index of an item is also the index
// of its object.
Screen screenOf(std::vector<ScreenObject> objects) {
    Screen screen;
    for (ScreenObject& o : objects)
        screen.items.push_back(std::move(o));
    return screen;
}

// One object alone on a screen and the hex bytes expected for it. A fresh module draws on layer 2,
// so a figure there needs no layer command, while one on layer 3 is preceded by 1B 50 47 03.
struct KindCase {
    const char* what;
    ScreenObject object;
    const char* wire; // what a fresh module is sent for it
};

// Coordinates of figures go out as two bytes, low byte first: 300 is 0x012C and becomes 2C 01, and
// 32767 becomes FF 7F. A text position takes one byte each for column and row, so {2, 3} is 02 03.
std::vector<KindCase> kindCases() {
    ScreenObject text = object(ObjectKind::Text, {2, 3, 0, 0, 0}, 1);
    text.text = {'H', 'i', '\r', '\n'};
    text.font = TextFont{6, 0};
    text.name = "Title";
    ScreenObject oldFont = text;
    // Without a font of its own the text is sent with no 1B 46 4F command and takes the font
    // chosen before it.
    oldFont.font.reset();
    oldFont.name.clear();
    // Names are written as a comment after "#", so a name that contains "#" shows that only the
    // first one starts the comment.
    ScreenObject named = object(ObjectKind::Box, {10, 10, 100, 50, 0}, 2);
    named.name = "Frame # outer";
    // Layer 2 is already chosen on a fresh module, yet the flag makes the command 1B 50 47 02 go
    // out all the same.
    ScreenObject explicitLayer = object(ObjectKind::Circle, {150, 100, 80, 0, 0}, 2);
    explicitLayer.layerCommand = true;
    // The blank, quotes, backslash and "#" each have a meaning in a script line, so the path comes
    // back whole only if it is quoted and escaped.
    ScreenObject oddPath = object(ObjectKind::DirectBmp, {1, 2, 0, 0, 0}, 0);
    oddPath.path = "dir\\a \"b\" \ub85c\uace0#1.bmp"; // the file is sent by the direct print
    return {
        {"direct print of a file with blanks, quotes and backslashes", oddPath, ""},
        {"line", object(ObjectKind::Line, {30, 10, 300, 200, 0}, 2),
         "1B 4C 49 1E 00 0A 00 2C 01 C8 00"},
        {"box with a name", named, "1B 42 58 0A 00 0A 00 64 00 32 00"},
        {"box on layer 3", object(ObjectKind::Box, {0, 0, 319, 239, 0}, 3),
         "1B 50 47 03  1B 42 58 00 00 00 00 3F 01 EF 00"},
        {"filled box", object(ObjectKind::BoxFill, {90, 40, 290, 180, 2}, 2),
         "1B 42 46 5A 00 28 00 22 01 B4 00 02"},
        {"circle", object(ObjectKind::Circle, {150, 100, 80, 0, 0}, 2),
         "1B 43 49 96 00 64 00 50 00"},
        {"circle that sets its layer", explicitLayer, "1B 50 47 02  1B 43 49 96 00 64 00 50 00"},
        {"filled circle on layer 1", object(ObjectKind::CircleFill, {256, 1, 32767, 0, 0}, 1),
         "1B 50 47 01  1B 43 46 00 01 01 00 FF 7F"},
        {"ellipse", object(ObjectKind::Ellipse, {100, 80, 70, 30, 0}, 2),
         "1B 45 4C 64 00 50 00 46 00 1E 00"},
        {"filled ellipse", object(ObjectKind::EllipseFill, {100, 80, 70, 30, 0}, 2),
         "1B 45 46 64 00 50 00 46 00 1E 00"},
        {"arc", object(ObjectKind::Arc, {200, 50, 30, 10, 200}, 2),
         "1B 41 52 C8 00 32 00 1E 00 0A 00 C8 00"},
        {"text in a font", text, "1B 46 4F 06 00  1B 4C 4F 02 03  48 69 0D 0A"},
        {"text in the font already chosen", oldFont, "1B 4C 4F 02 03  48 69 0D 0A"},
        {"flash image", object(ObjectKind::FlashImage, {10, 20, 5, 0, 0}, 3),
         "1B 42 50 0A 00 14 00 05 03"},
    };
}

// Each object goes out to text, from the text to bytes, and from the text back to an object. The
// size and null checks come before object(0) is dereferenced.
TEST(ScreenObjectsOnTheLine, EveryKindSendsItsCommandsAndReadsBackTheSame) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.what);
        const std::string text = writeScreen(screenOf({c.object}));
        EXPECT_EQ(wireOf(text), hex(c.wire)) << text;
        const ScreenRead back = readScreen(text, "t.velno");
        ASSERT_TRUE(back.ok());
        ASSERT_EQ(back.screen.items.size(), 1u) << text;
        ASSERT_NE(back.screen.object(0), nullptr) << text;
        // The object read back is not quite the one written, since it also records which commands
        // stood in the text. Images carry the layer in their own command, as the final 03 of the
        // flash image, so they gain no layer flag.
        ScreenObject expected = c.object;
        // A layer command written because the layer differs comes back as the object's own.
        if (expected.layer != 2 && kindInfo(expected.kind).onGraphicLayer)
            expected.layerCommand = true;
        // The font was written as a line of its own, so reading marks it as a command of this
        // object. Text without a font keeps the flag unset.
        if (expected.font)
            expected.fontCommand = true;
        EXPECT_EQ(*back.screen.object(0), expected) << text;
    }
}

TEST(ScreenObjectsOnTheLine, ADirectPrintSendsItsHeaderAndTheFile) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "designer_direct_print";
    std::filesystem::create_directories(folder);
    const Bytes bmp = fixture::makeBmp({.width = 8, .height = 2});
    // The stream is a temporary: it closes at the end of this statement, so the file is complete
    // before the renderer opens it.
    std::ofstream(folder / "logo one.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    ScreenObject print = object(ObjectKind::DirectBmp, {300, 2, 0, 0, 0}, 2);
    print.path = "logo one.bmp";
    print.name = "Logo";
    const Screen screen = screenOf({print});
    const std::string text = writeScreen(screen);
    // The blank in the path forces the quotes; the numbers are x, y and layer.
    EXPECT_EQ(text, "print-bmp \"logo one.bmp\" 300 2 2  # Logo\n");

    ScreenRenderer renderer;
    // The script holds only a relative file name, which is looked up in this folder.
    renderer.setFolder(folder);
    // The header holds x 300 as 2C 01, y 2 as 02 00 and the layer as 02. The whole file follows it
    // unchanged.
    Bytes expected = hex("1B 42 44 2C 01 02 00 02");
    expected.insert(expected.end(), bmp.begin(), bmp.end());
    EXPECT_EQ(renderer.wire(screen), expected);

    // Reading needs only the text: no folder is given, and the object keeps the path as written.
    const ScreenRead back = readScreen(text, "t.velno");
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.screen.items.size(), 1u);
    ASSERT_NE(back.screen.object(0), nullptr);
    EXPECT_EQ(*back.screen.object(0), print);
}

// The objects and the kept lines together make up all items of the screen, so the two expectations
// leave no line unaccounted for.
struct ScriptCase {
    const char* what;
    std::string text;
    std::vector<std::string> objects; // the object list's lines, in order
    size_t kept;                      // lines kept as they stand
};

// In the saved session layer 3 is chosen once, before the box, and still holds for the circle
// after the text. The text itself is listed on layer 1, whatever graphic layer is chosen.
std::vector<ScriptCase> scriptCases() {
    // A session the panel saved: its traffic written back as a script.
    Bytes session = hex("1B 43 4C 00  1B 50 47 03  1B 42 58 0A 00 0A 00 64 00 32 00"
                        "1B 4C 4F 05 05");
    const std::string printed = "TARVIMO VELNO\r\n";
    session.insert(session.end(), printed.begin(), printed.end());
    const Bytes more = hex("1B 53 43 00  1B 43 49 96 00 64 00 50 00  1B 52 53 08  08");
    session.insert(session.end(), more.begin(), more.end());
    // A layer or font line right before its object becomes part of it, and so does LOCATE with its
    // PRINT: the designed screen keeps only its comment, PM and CL, 3 lines. In the hand-written
    // script a layer line with its own comment, or one followed by a wait, stays a line. So do the
    // font line before Color, the lone LOCATE and PRINT, and the "bytes" line, although its bytes
    // spell a box. That makes 13.
    return {
        {"a saved session",
         writeCommandScript(session, {}, "saved by the panel").text,
         {"BOX 10 10 100 50 \u00b7 layer 3", "TEXT 5 5 \"TARVIMO VELNO\" \u00b7 layer 1",
          "CIRCLE 150 100 80 \u00b7 layer 3"},
         5},
        {"a designed screen",
         "# Status screen\n"
         "PM 1 1 0\n"
         "CL 0\n"
         "BOX 0 0 319 239  # Frame\n"
         "Graphic Layer 3\n"
         "BOX FILL 10 10 100 40 1  # Bar\n"
         "Font 8 1\n"
         "LOCATE 1 1  # Title\n"
         "PRINT \"Temp\"\n"
         "BMP Print 200 100 2 0  # Logo\n"
         "Graphic Layer 2\n"
         "ARC 160 120 50 0 90\n",
         {"BOX 0 0 319 239 \u00b7 layer 2 \u00b7 Frame",
          "BOX FILL 10 10 100 40 1 \u00b7 layer 3 \u00b7 Bar",
          "TEXT 1 1 \"Temp\" \u00b7 layer 1 \u00b7 Title",
          "BMP Print 200 100 2 \u00b7 layer 0 \u00b7 Logo", "ARC 160 120 50 0 90 \u00b7 layer 2"},
         3},
        {"a hand-written one with waits, bytes, rates, downloads and comments",
         "# demo\r\n"
         "\r\n"
         "download images\r\n"
         "baud 115200\r\n"
         "Graphic Layer 3   # the top layer, said on its own line\r\n"
         "LINE 0 0 10 10\r\n"
         "wait 250ms\r\n"
         "bytes 1B 42 58 01 00 01 00 02 00 02 00\r\n"
         "Font 2 0\r\n"
         "Color 0\r\n"
         "LOCATE 0 0  # Hash\r\n"
         "PRINT \"# not a comment\"\r\n"
         "LOCATE 3 3  # alone\r\n"
         "circle fill 1 2 3\r\n"
         "PRINT \"no place\"\r\n"
         "Graphic Layer 1\r\n"
         "wait 1s\r\n"
         "ELLIPSE 5 6 7 8\r\n"
         "print-bmp logo.bmp 1 2 3",
         {"LINE 0 0 10 10 \u00b7 layer 3",
          "TEXT 0 0 \"# not a comment\" \u00b7 layer 1 \u00b7 Hash",
          "CIRCLE FILL 1 2 3 \u00b7 layer 3", "ELLIPSE 5 6 7 8 \u00b7 layer 1",
          "print-bmp 1 2 logo.bmp \u00b7 layer 3"},
         13},
    };
}

// objectItems gives the positions of the objects within items, skipping kept lines. A name is
// added only when there is one.
std::vector<std::string> summaries(const Screen& screen) {
    std::vector<std::string> out;
    for (size_t item : screen.objectItems())
        out.push_back(
            objectSummary(*screen.object(item)) + " \u00b7 layer " +
            std::to_string(screen.object(item)->layer) +
            (screen.object(item)->name.empty() ? "" : " \u00b7 " + screen.object(item)->name));
    return out;
}

TEST(ScreenFiles, ScriptsOpenedAndSavedUnchangedSendTheSameCommandsInTheSameOrder) {
    for (const ScriptCase& c : scriptCases()) {
        SCOPED_TRACE(c.what);
        const ScreenRead read = readScreen(c.text, "t.velno");
        ASSERT_TRUE(read.ok()) << read.error->text();
        EXPECT_EQ(summaries(read.screen), c.objects);
        // Items that are not objects are the kept lines: the designed screen has 8 items, 5 of
        // them objects, which leaves 3.
        EXPECT_EQ(read.screen.items.size() - read.screen.objectItems().size(), c.kept);
        const std::string saved = writeScreen(read.screen);
        // Steps are compared and not the text, because writing may spell a line differently, such
        // as "circle fill" in small letters.
        EXPECT_EQ(stepsOf(saved), stepsOf(c.text)) << saved;
        // Saved once more, the file stays as it is.
        EXPECT_EQ(writeScreen(readScreen(saved, "t.velno").screen), saved);
    }
}

// The whole text can be compared because the BOX line already has the form that writeScreen gives
// it. The other lines must keep even the two blanks before "#".
TEST(ScreenFiles, KeptLinesStayInTheirPlaceWordForWord) {
    const std::string text = "wait 2s  # let it settle\n"
                             "BOX 1 1 5 5\n"
                             "bytes \"ab\\r\"\n"
                             "# end\n";
    EXPECT_EQ(writeScreen(readScreen(text, "t.velno").screen), text);
}

// The second BOX has two values where four are needed. Lines count from 1, and the good first line
// is not handed over either: a script opens whole or not at all.
TEST(ScreenFiles, AScriptWithAnErrorIsNotOpened) {
    const ScreenRead read = readScreen("BOX 1 1 5 5\nBOX 1 2\n", "bad.velno");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error->line, 2);
    EXPECT_TRUE(read.screen.items.empty());
}

TEST(ScreenFiles, ObjectsMovedAcrossLayerAndFontCommandsKeepTheirOwn) {
    Screen screen = readScreen("Graphic Layer 3\n"
                               "BOX 1 1 5 5\n"
                               "CIRCLE 50 50 5\n"
                               "Font 8 1\n"
                               "LOCATE 1 1\n"
                               "PRINT \"big\"\n"
                               "LOCATE 1 3\n"
                               "PRINT \"also big\"\n",
                               "t.velno")
                        .screen;
    // The swaps below use fixed positions, so each LOCATE and PRINT pair must have become one
    // item.
    ASSERT_EQ(screen.objectItems().size(), 4u);
    // The box owns the layer command and the circle only inherited layer 3. Moved to the front,
    // the circle would land on layer 2, so writing puts a layer line before it; the box then
    // repeats its own. The two texts do the same with Font 8 1.
    std::swap(screen.items[0], screen.items[1]); // the circle first
    std::swap(screen.items[2], screen.items[3]); // the second text first
    screen.object(0)->name = "Dot";
    EXPECT_EQ(writeScreen(screen), "Graphic Layer 3\n"
                                   "CIRCLE 50 50 5  # Dot\n"
                                   "Graphic Layer 3\n"
                                   "BOX 1 1 5 5\n"
                                   "Font 8 1\n"
                                   "LOCATE 1 3\n"
                                   "PRINT \"also big\"\n"
                                   "Font 8 1\n"
                                   "LOCATE 1 1\n"
                                   "PRINT \"big\"\n");
}

TEST(ScreenFiles, LayerCommandsOfTheSystemPageAreTheScreensSettings) {
    Screen screen = readScreen("BOX 1 1 5 5\nOM 2  # xor\nOM 1\n", "t.velno").screen;
    // With two OM lines the first is the one read. A setting the script lacks gives nullopt, not a
    // default.
    EXPECT_EQ(screenSetting(screen, CommandId::Overlay), (std::vector<int>{2}));
    EXPECT_EQ(screenSetting(screen, CommandId::LayerMode), std::nullopt);

    // Changing a setting rewrites that first line in place and keeps its comment; the second OM
    // stays as it was. Settings not yet present are put ahead of the box, here WM above PM
    // although it was set later.
    setScreenSetting(screen, CommandId::Overlay, {0});
    setScreenSetting(screen, CommandId::LayerMode, {1, 0, 3});
    setScreenSetting(screen, CommandId::WriteMode, {0});
    const std::string text = writeScreen(screen);
    EXPECT_EQ(text, "WM 0\nPM 1 0 3\nBOX 1 1 5 5\nOM 0  # xor\nOM 1\n");
    EXPECT_EQ(wireOf(text), hex("1B 57 4D 00  1B 50 4D 01 00 03  1B 42 58 01 00 01 00 05 00 05 00"
                                "1B 4F 4D 00  1B 4F 4D 01"));
    clearScreenSetting(screen, CommandId::LayerMode);
    // Checked through a write and a read, so the line must be gone from the text as well.
    EXPECT_EQ(screenSetting(readScreen(writeScreen(screen), "t").screen, CommandId::LayerMode),
              std::nullopt);
}

TEST(ScreenFiles, WrittenAndReadThroughTheFileRoadsWhichSayWhenTheyCannot) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "designer_files";
    std::filesystem::create_directories(folder);
    const Screen screen = readScreen("BOX 1 1 5 5  # Frame\n", "t").screen;

    EXPECT_TRUE(writeScreenFile(folder / "a.velno", screen).ok());
    const ScreenRead back = readScreenFile(folder / "a.velno");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.screen.items, screen.items);

    // Writing does not create missing folders; it fails with a message that can be shown.
    const FileWriteResult refused = writeScreenFile(folder / "no such folder" / "a.velno", screen);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.message.empty());
    // A target that is itself a folder has its own failure value, so a caller can tell it from
    // other failures.
    const FileWriteResult ontoFolder = writeScreenFile(folder, screen);
    EXPECT_EQ(ontoFolder.failure, FileWriteFailure::IsFolder);

    const ScreenRead folderRead = readScreenFile(folder);
    ASSERT_FALSE(folderRead.ok());
    // The error names the path that was asked for, and no half-read screen comes with it.
    EXPECT_EQ(folderRead.error->file, folder.string());
    EXPECT_TRUE(folderRead.screen.items.empty());
}

} // namespace
} // namespace velno::designer

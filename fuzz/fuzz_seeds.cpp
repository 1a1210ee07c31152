// velno_fuzz_seeds DIR: writes the seed corpus of every fuzz target into DIR/<target>/, made
// from the system's own encoders and the generated BMP corpus: sessions of every page's
// commands, text in code page 949, a direct print, a whole flash download with its replies,
// folders of sound and broken BMP files, and field texts around the rounding and range edges.

#include "fuzz/image_folder_input.h"
#include "images/image_rom.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/module_interface.h"
#include "protocol/text_codec.h"
#include "testing/bmp_corpus.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace velno;
namespace fs = std::filesystem;

// Holds one fuzz target's corpus directory. Seeds are numbered from 0 in the order of the write
// calls, so a seed inserted in the middle renames those after it. Files of the same name are
// overwritten, but leftovers of a longer earlier run are not removed.
class SeedDir {
public:
    // create_directories also makes missing parents and accepts a directory that already exists,
    // so the tool can be run again over the same DIR.
    SeedDir(const fs::path& root, const std::string& target) : dir_(root / target) {
        fs::create_directories(dir_);
    }
    void write(const Bytes& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "seed_%03d", count_++);
        // Binary mode matters: the seeds are raw bytes, and text mode would turn each 0x0A into
        // two bytes on Windows.
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(std::string_view text) { write(Bytes(text.begin(), text.end())); }

private:
    fs::path dir_;
    int count_ = 0;
};

void append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Literals in this source are UTF-8, while the stream carries code page 949, where a Hangul
// syllable takes two bytes.
Bytes text(std::string_view utf8) {
    return encodeCp949(utf8).bytes;
}

// The pen and colour commands come before the shapes, and lineTo comes right after a line because
// it gives only an end point.
Bytes figures() {
    Bytes s;
    for (const Bytes& p :
         {cmd::clearScreen(0), cmd::color(1), cmd::lineBold(3, 1), cmd::lineStyle(2),
          cmd::line(30, 10, 300, 200), cmd::lineTo(5, 230), cmd::box(10, 10, 100, 80),
          cmd::boxFill(20, 20, 60, 60, 2), cmd::boxClear(25, 25, 30, 30), cmd::circle(160, 120, 50),
          cmd::circleFill(100, 100, 20), cmd::ellipse(160, 120, 80, 30),
          cmd::ellipseFill(60, 180, 30, 15), cmd::arc(160, 120, 60, 0, 90), cmd::pSet(1, 1),
          cmd::paint(161, 121), cmd::line(0, 0, 32767, 32767)})
        append(s, p);
    return s;
}

// Every figure far beyond the screen with the widest round pen, dotted and solid: each must
// cost no more than the pixels it can touch.
Bytes hugeFigures() {
    Bytes s;
    // The coordinates reach 65535, the largest 16-bit value, and some corners are given in
    // reverse. The line style changes from 3 to 0 halfway, so one stream covers both.
    for (const Bytes& p :
         {cmd::lineBold(16, 1), cmd::lineStyle(3), cmd::line(0, 0, 65535, 65535),
          cmd::line(65535, 0, 0, 65535), cmd::gLocate(65535, 65535), cmd::lineTo(0, 120),
          cmd::box(0, 0, 65535, 65535), cmd::box(65535, 65535, 100, 100),
          cmd::circle(65535, 65535, 65535), cmd::ellipse(160, 120, 65535, 3),
          cmd::arc(32767, 120, 32767, 90, 270), cmd::lineStyle(0), cmd::box(40000, 10, 0, 230),
          cmd::line(65535, 120, 0, 121), cmd::circleFill(65535, 65535, 65535),
          cmd::ellipseFill(160, 65535, 65535, 65535), cmd::boxFill(0, 0, 65535, 65535, 2),
          cmd::pSet(65535, 65535), cmd::paint(65535, 0)})
        append(s, p);
    return s;
}

// Text travels here in two ways: bare bytes between commands, and as the body of a string command
// (GPrint, DPrint).
Bytes textSession() {
    Bytes s;
    append(s, cmd::font(2, 1));
    append(s, cmd::fontStyle(1, true, true));
    append(s, cmd::offset(-3, 2));
    append(s, cmd::locate(2, 3));
    append(s, text("VELNO 벨노\r\n"));
    append(s, cmd::backSpace());
    append(s, cmd::cursorShow(true));
    append(s, cmd::cursorMode(1));
    append(s, cmd::gLocate(40, 50));
    append(s, stringCommand(CommandId::GPrint, text("그래픽 text")));
    append(s, stringCommand(CommandId::DPrint, text("line one\r\nline two")));
    append(s, cmd::getId());
    append(s, cmd::readBufferFree());
    return s;
}

// In both the logical and the high-speed group the push comes before the pop and the paste, so
// these have a stored region to work on.
Bytes layersAndRegions() {
    Bytes s;
    for (const Bytes& p :
         {cmd::layerMode(1, 2, 3), cmd::graphicLayer(3), cmd::overlay(2), cmd::writeMode(1),
          cmd::backlight(false), cmd::contrast(450), cmd::baudRate(4),
          cmd::logicalPush(10, 10, 80, 60, 2), cmd::logicalPop(100, 100, 0, 2),
          cmd::logicalPaste(0, 0, 1, 1), cmd::highSpeedPush(1, 0, 5, 40, 0),
          cmd::highSpeedPop(10, 100, 3), cmd::highSpeedPaste(0, 0, 2)})
        append(s, p);
    return s;
}

// One header is followed by a real BMP and the next by six bytes that do not begin with "BM". The
// clearScreen at the end gives the reader a valid command to find after the refused file.
Bytes directPrint() {
    Bytes s = cmd::bmpDirectPrintHeader(10, 20, 2);
    append(s, corpus::makeBmp({.width = 33, .height = 5, .seed = 7}));
    append(s, cmd::bmpDirectPrintHeader(0, 0, 1));
    append(s, Bytes{'N', 'O', 'T', 'B', 'M', 'P'});
    append(s, cmd::clearScreen(1));
    return s;
}

// A two-image ROM, as the build makes it.
Bytes smallRom(std::int32_t* total) {
    ImageFolder folder;
    folder.path = "/s";
    // The width also serves as the pixel seed, so the two images differ in content as well as in
    // size.
    for (std::int32_t width : {16, 40}) {
        const Bytes file =
            corpus::makeBmp({.width = width, .height = 8, .seed = std::uint8_t(width)});
        // The reader lambda copies `file`, because BuildImageRom calls it after the loop variable
        // is gone.
        folder.entries.push_back({"I" + std::to_string(width), [file] {
                                      return FileHeadResult(FileHead{file, file.size()});
                                  }});
    }
    const ImageRomBuild build = BuildImageRom(folder);
    *total = build.RomTotalSize;
    // For a complete build the ROM is four bytes longer than `total`: RomTotalSize counts the
    // records but not the end marker.
    return build.rom;
}

// The panel's side of a whole download of `rom` (total bytes of records), page by page.
std::vector<Bytes> downloadWrites(const Bytes& rom, std::int32_t total) {
    // The count is the number of full pages plus one, even when the size divides exactly: 19216
    // bytes give 75 + 1 = 76 pages, and 102400 give 400 + 1 = 401.
    const int pages = total / module::kFlashPageSize + 1;
    // The first three writes are the request, the page count with its low byte first, and the
    // erase word. modelAndTrafficSeeds picks them by index and expects pairs of page and "WritE"
    // from index 3 on, so this layout must stay.
    std::vector<Bytes> out = {cmd::downloadRequest(),
                              {std::uint8_t(pages % 256), std::uint8_t(pages / 256)},
                              {'E', 'r', 'a', 's', 'E'}};
    for (int k = 0; k < pages; ++k) {
        // Pages start zeroed, so whatever the ROM does not fill in the last page is sent as zeros.
        Bytes page(256, 0);
        for (std::size_t i = 0; i < 256 && std::size_t(k) * 256 + i < rom.size(); ++i)
            page[i] = rom[std::size_t(k) * 256 + i];
        out.push_back(page);
        out.push_back({'W', 'r', 'i', 't', 'E'});
    }
    return out;
}

// Joins the panel's writes with no answers between them, since these streams hold only what is
// sent. The two bmpPrint commands then use the image ROM just written.
Bytes download() {
    std::int32_t total = 0;
    const Bytes rom = smallRom(&total);
    Bytes s;
    for (const Bytes& w : downloadWrites(rom, total))
        append(s, w);
    append(s, cmd::bmpPrint(10, 10, 1, 0));
    append(s, cmd::bmpPrint(100, 10, 0, 3));
    return s;
}

// The first byte tells the two kinds of seed apart: 0x00 is followed by one number text, 0x80 + i
// by the comma-separated fields of command i.
void fieldValueSeeds(const fs::path& root) {
    SeedDir dir(root, "field_value_fuzz");
    // 2.5 and 3.5 are both needed to tell rounding rules apart: half-to-even gives 2 and 4,
    // half-up gives 3 and 4. The values around 32767 and -32768 straddle the signed 16-bit limits.
    for (const char* t : {"30",
                          "  -12.5\t",
                          "32767",
                          "32767.5",
                          "-32768",
                          "-32768.5",
                          "2.5",
                          "3.5",
                          "0.5000001",
                          ".5",
                          "5.",
                          "+7",
                          "-",
                          "abc",
                          "",
                          " ",
                          "1e3",
                          "99999999999999999999",
                          "0.499999999999",
                          "--1",
                          "1 2"}) {
        Bytes b = {0x00};
        b.insert(b.end(), t, t + std::strlen(t));
        dir.write(b);
    }
    // Every command with fields of its argument count.
    const auto index = commandIndex();
    for (std::size_t i = 0; i < index.size(); ++i) {
        std::string fields;
        for (std::size_t a = 0; a < index[i].arguments().size(); ++a) {
            if (a)
                fields += ',';
            // Contrast and signed offsets get values of their own; any other argument is "1", so a
            // command with three plain arguments gets "1,1,1".
            const ArgKind kind = index[i].arguments()[a].kind;
            fields += kind == ArgKind::Contrast       ? "300"
                      : kind == ArgKind::SignedOffset ? "-5"
                                                      : "1";
        }
        // The index shares its byte with the 0x80 flag, so this holds for up to 128 commands; i =
        // 128 would wrap to 0x00, the number-text form.
        Bytes b = {std::uint8_t(0x80 + i)};
        b.insert(b.end(), fields.begin(), fields.end());
        dir.write(b);
    }
}

void bmpSeeds(const fs::path& root) {
    SeedDir dir(root, "mono_bmp_fuzz");
    // Of the files whose names begin with "cut_size_fixed" only those ending in "062.bmp" are
    // kept; all other corpus files are written.
    for (const corpus::CorpusFile& f : corpus::bmpCorpus())
        if (!f.name.starts_with("cut_size_fixed") || f.name.ends_with("062.bmp"))
            dir.write(f.bytes);
}

// The names given here are not stored. joinFolder turns each into a control byte, and splitFolder
// makes the name again from that byte, so "" comes back as "E<n>.BMP".
void folderSeeds(const fs::path& root) {
    using fuzzinput::FolderFile;
    SeedDir dir(root, "image_rom_fuzz");
    const auto bmp = [](std::int32_t w, std::int32_t h, std::uint8_t seed) {
        return corpus::makeBmp({.width = w, .height = h, .seed = seed});
    };
    dir.write(fuzzinput::joinFolder({}));
    // Mixes ordinary images with a file that is no BMP, a 4-bit RLE image and one whose negative
    // height means rows stored top-down.
    dir.write(
        fuzzinput::joinFolder({{"", bmp(9, 3, 1)},
                               {"", {'h', 'e', 'l', 'l', 'o'}},
                               {"", corpus::makeBmp({.width = 6,
                                                     .height = 2,
                                                     .bitsPerPixel = 4,
                                                     .compression = 2,
                                                     .encoded = fixture::hex("06 12 00 01")})},
                               {"", bmp(33, -4, 2)}}));
    // The ROM file's entry holds a sound BMP, so a builder that wrongly read it would have an
    // image to add.
    dir.write(fuzzinput::joinFolder(
        {{"BmpImage.Rom", bmp(8, 2, 3)}, {"", bmp(8, 2, 4)}, {".BmpImage.Rom.tmp", bmp(8, 1, 5)}}));
    // The unopenable entry sits in the middle: the build must keep the first record and never read
    // the third file.
    dir.write(fuzzinput::joinFolder(
        {{"", bmp(16, 2, 6)}, {"", bmp(8, 2, 7), false}, {"", bmp(8, 2, 8)}}));
    // Fourteen images pass the point where the status label is emptied, before the 13th line, so
    // only the last two names remain in it.
    std::vector<FolderFile> many;
    for (int i = 0; i < 14; ++i)
        many.push_back({"", bmp(8, 1, std::uint8_t(i))});
    dir.write(fuzzinput::joinFolder(many));
    dir.write(fuzzinput::joinFolder({{"", bmp(320, 240, 1)}, {"", bmp(320, 240, 2)}}));
    // Names that listings must show escaped.
    dir.write(fuzzinput::joinFolder({{"\xC3\x89\n\x01", bmp(8, 2, 9)}, {"", bmp(8, 2, 10)}}));
}

// Writes the same seven streams in the form each of four targets reads: behind a chunking byte for
// the model and the frame reader, bare for the script target, and cut into records for the traffic
// decoder.
void modelAndTrafficSeeds(const fs::path& root) {
    SeedDir model(root, "module_model_fuzz");
    SeedDir traffic(root, "traffic_decoder_fuzz");
    SeedDir script(root, "command_script_fuzz");
    SeedDir reader(root, "frame_reader_fuzz");
    // The traffic decoder's records: type 0 sent, 2 received, 3 a pause; a length; the bytes.
    const auto sentRecords = [](Bytes& out, const Bytes& stream) {
        // A record's length is one byte, so streams are cut at 200: a 256-byte flash page becomes
        // records of 200 and 56.
        for (std::size_t at = 0; at < stream.size(); at += 200) {
            const std::size_t n = std::min<std::size_t>(200, stream.size() - at);
            out.push_back(0);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), stream.begin() + long(at), stream.begin() + long(at + n));
        }
    };
    const auto reply = [](Bytes& out, const Bytes& bytes) {
        out.push_back(2);
        out.push_back(std::uint8_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };

    std::uint8_t chunking = 1;
    for (const Bytes& stream : {figures(), hugeFigures(), textSession(), layersAndRegions(),
                                directPrint(), download(), text("plain text, no end")}) {
        Bytes m = {chunking};
        // The byte runs through 1, 118, 95, 12, 13, 50 and 139, so only the seventh stream has the
        // top bit set.
        chunking = std::uint8_t(chunking * 37 + 0x51); // some with quiet points (top bit)
        append(m, stream);
        model.write(m);
        script.write(stream);
        reader.write(m);

        Bytes t;
        sentRecords(t, stream);
        // Ends with a pause record of length 0, so a stream that stops inside unfinished text is
        // followed by a pause too.
        t.push_back(3);
        t.push_back(0);
        traffic.write(t);
    }

    // What the module drops or cuts short: string text ended by an ESC, unknown code letters,
    // a refused "BD" file, a broken download word.
    Bytes cut = {7};
    append(cut, stringCommandHeader(CommandId::GPrint));
    append(cut, text("no end"));
    append(cut, cmd::clearScreen(0));
    append(cut, text("\x1bZZ dropped"));
    append(cut, cmd::bmpDirectPrintHeader(0, 0, 2));
    // The size field says 10, less than the 14 bytes of a BMP file header, and only 8 bytes come
    // before the next command.
    append(cut, Bytes{'B', 'M', 10, 0, 0, 0, 1, 2});
    append(cut, cmd::downloadRequest());
    // A page count of 1, then the erase word broken at its third letter. The getId that follows
    // shows where command reading resumes.
    append(cut, Bytes{1, 0, 'E', 'r', 'X'});
    append(cut, cmd::getId());
    reader.write(cut);

    // A download with the module's answers where they come.
    std::int32_t total = 0;
    const Bytes rom = smallRom(&total);
    const std::vector<Bytes> writes = downloadWrites(rom, total);
    Bytes t;
    sentRecords(t, writes[0]);
    reply(t, {'K'});
    sentRecords(t, writes[1]);
    sentRecords(t, writes[2]);
    // A 6 comes before each page: the first answers the erase, later ones the page before. Page
    // and "WritE" are taken as a pair, and i + 1 stays in range because downloadWrites adds them
    // together.
    for (std::size_t i = 3; i < writes.size(); i += 2) {
        reply(t, {6});
        sentRecords(t, writes[i]);
        sentRecords(t, writes[i + 1]);
    }
    reply(t, {6});
    // An ordinary command with its reply shows that the decoder has left the download.
    sentRecords(t, cmd::getId());
    reply(t, {'V', 'S', '1'});
    traffic.write(t);
    // A module that refuses the download.
    Bytes old;
    sentRecords(old, writes[0]);
    reply(old, {'N'});
    sentRecords(old, cmd::clearScreen(0));
    traffic.write(old);
}

void downloadSeeds(const fs::path& root) {
    SeedDir dir(root, "flash_download_fuzz");
    // Bytes 0..3 the size, byte 4 its shape (0: any value, exact file), then events:
    // op 0 a ready byte, 1 'K', 2 'K' and more, 3 time and a timer, 4 time, 5 cancel,
    // 6 a lost link, 7 start.
    const auto seed = [&](std::int32_t total, std::uint8_t shape, const Bytes& events) {
        Bytes b(4);
        // The size is copied in the byte order of the machine running this tool.
        std::memcpy(b.data(), &total, 4);
        b.push_back(shape);
        append(b, events);
        dir.write(b);
    };
    // Builds the events of a smooth download: 'K', then n + 1 ready bytes, one after the erase and
    // one after each page. The low three bits of 0x30 are 0, which selects op 0.
    const auto pages = [](int n) {
        Bytes e = {1};
        e.insert(e.end(), std::size_t(n) + 1, 0x30);
        return e;
    };
    // The page counts follow the rule in downloadWrites. 102400 gets a full run of events, while 0
    // and 102401 get only the 'K'.
    seed(19216, 0, pages(76));
    seed(102400, 0, pages(401));
    seed(253, 0, pages(1));
    seed(0, 0, {1});
    seed(102401, 0, {1});
    seed(1000, 0, {2 | 8, 0, 3 | (31 << 3), 3 | (31 << 3)}); // ack, a page, then silence
    seed(1000, 0, {0x10});                                   // not K
    seed(5000, 0, {1, 0, 0, 5, 0});                          // cancelled
    seed(5000, 0, {1, 0, 6, 0});                             // link lost
    seed(5000, 0x80,
         {0, 1, 3, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// Every command of the index once with in-range arguments, and once with a word too large.
void firmwareSeeds(const fs::path& root) {
    // A record is 16 bytes: the command's index, then five groups of three, whose last two bytes
    // are a word with the low byte first. The words here are 0, 40, 80, 120 and 160.
    SeedDir dir(root, "firmware_encoder_fuzz");
    Bytes all;
    for (std::size_t i = 0; i < commandIndex().size(); ++i) {
        Bytes one = {std::uint8_t(i)};
        for (int a = 0; a < 5; ++a)
            one.insert(one.end(), {1, std::uint8_t(a * 40), 0});
        dir.write(one);
        all.insert(all.end(), one.begin(), one.end());
    }
    // All records end to end, so that one input carries every command in index order.
    dir.write(all);
    // The first group's word is 0x8000, or 32768, one above the largest signed 16-bit value.
    dir.write(Bytes{24, 0, 0, 0x80, 0, 0, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
}

} // namespace

// Takes exactly one argument and returns 2 with a usage line otherwise. The calls may run in any
// order, since each writes only to its own targets' directories.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    fieldValueSeeds(root);
    bmpSeeds(root);
    folderSeeds(root);
    modelAndTrafficSeeds(root);
    downloadSeeds(root);
    firmwareSeeds(root);
    return 0;
}

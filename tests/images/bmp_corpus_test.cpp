#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "images/mono_bmp.h"
#include "testing/bmp_corpus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace velno {
namespace {

using fixture::slice;

// What the reader and the builder make of one corpus file: a record with these fields and the
// file's bytes from `pixelOffset` on as its pixels, or a refusal with this reason (after the
// file's name), or no BMP at all.
struct Expected {
    enum Kind { Record, Refused, NotBmp } kind = Record;
    const char* width = "";  // the record's Width bytes
    const char* height = ""; // the record's Height bytes
    std::size_t pixelOffset = 0;
    std::int32_t pixelLength = 0;
    std::string reason{};
};

Expected record(const char* width, const char* height, std::size_t offset, std::int32_t length) {
    return {Expected::Record, width, height, offset, length, {}};
}
Expected refused(std::string reason) {
    return {Expected::Refused, "", "", 0, 0, std::move(reason)};
}

const std::map<std::string, Expected>& table() {
    static const std::map<std::string, Expected> rows = {
        // Rows of 1 to 32 pixels take 4 bytes, 33 take 8, 320 take 40; the palette's order
        // changes nothing, the bits travel as stored.
        {"mono_w1_black_first.bmp", record("01 00", "03 00", 62, 12)},
        {"mono_w1_white_first.bmp", record("01 00", "03 00", 62, 12)},
        {"mono_w7_black_first.bmp", record("07 00", "03 00", 62, 12)},
        {"mono_w7_white_first.bmp", record("07 00", "03 00", 62, 12)},
        {"mono_w8_black_first.bmp", record("08 00", "03 00", 62, 12)},
        {"mono_w8_white_first.bmp", record("08 00", "03 00", 62, 12)},
        {"mono_w9_black_first.bmp", record("09 00", "03 00", 62, 12)},
        {"mono_w9_white_first.bmp", record("09 00", "03 00", 62, 12)},
        {"mono_w31_black_first.bmp", record("1F 00", "03 00", 62, 12)},
        {"mono_w31_white_first.bmp", record("1F 00", "03 00", 62, 12)},
        {"mono_w32_black_first.bmp", record("20 00", "03 00", 62, 12)},
        {"mono_w32_white_first.bmp", record("20 00", "03 00", 62, 12)},
        {"mono_w33_black_first.bmp", record("21 00", "03 00", 62, 24)},
        {"mono_w33_white_first.bmp", record("21 00", "03 00", 62, 24)},
        {"mono_w320_black_first.bmp", record("40 01", "F0 00", 62, 9600)},
        {"mono_w320_white_first.bmp", record("40 01", "F0 00", 62, 9600)},
        // Top-down rows: the low half of the negative height.
        {"mono_w33_top_down.bmp", record("21 00", "FB FF", 62, 40)},
        {"mono_w320_top_down.bmp", record("40 01", "10 FF", 62, 9600)},
        // Longer information headers move the pixels; the record starts at the pixel offset.
        {"mono_header108.bmp", record("11 00", "04 00", 130, 16)},
        {"mono_header124.bmp", record("11 00", "04 00", 146, 16)},
        // The OS/2 header keeps 16-bit width and height at 18 and 20 (bytes 22, 23 are its
        // plane count): read as one 32-bit width, 9 + 3 * 65536, it is refused.
        {"mono_os2_header12.bmp", refused("width 196617 is 32768 pixels or more")},
        {"mono_gap16.bmp", record("09 00", "03 00", 78, 12)},
        {"mono_header124_gap_past_255.bmp", refused("pixel offset 258 is outside 26..255")},
        {"colour4_w5.bmp", record("05 00", "03 00", 118, 12)},
        {"colour4_w9.bmp", record("09 00", "02 00", 118, 16)},
        {"colour24_w3.bmp", record("03 00", "02 00", 54, 24)},
        {"colour24_w4_top_down.bmp", record("04 00", "FE FF", 54, 24)},
        {"rle8_two_colours.bmp", record("05 00", "02 00", 62, 10)},
        {"rle8_full_palette.bmp", refused("pixel offset 1078 is outside 26..255")},
        {"rle8_odd_length.bmp",
         refused("pixel array of 5 bytes gives an image record of odd length")},
        {"rle4.bmp", record("06 00", "02 00", 118, 8)},
        {"huge_size_field.bmp", refused("declared file size 4294967295 is 32768 bytes or more")},
        {"size_field_high_half.bmp", refused("declared file size 65610 is 32768 bytes or more")},
        {"huge_offset_field.bmp", refused("pixel offset 4294967295 is outside 26..255")},
        {"offset_field_high_bytes.bmp", refused("pixel offset 16777278 is outside 26..255")},
        {"huge_width_field.bmp", refused("width 2147483647 is 32768 pixels or more")},
        // Fields the reader never looks at.
        {"huge_palette_field.bmp", record("09 00", "03 00", 62, 12)},
        {"huge_image_size_field.bmp", record("09 00", "03 00", 62, 12)},
    };
    return rows;
}

// The cut files follow from where the cut lies (the base file is 74 bytes, pixels at 62).
std::optional<Expected> cutOutcome(const std::string& name) {
    for (const bool fixed : {false, true}) {
        for (std::size_t length = 0; length <= 62; ++length) {
            if (name != corpus::cutName(fixed ? "cut_size_fixed" : "cut", length))
                continue;
            const std::string n = std::to_string(length);
            if (length < 2)
                return Expected{Expected::NotBmp};
            if (length < 26)
                return refused("only " + n + " bytes, a BMP header needs 26");
            if (!fixed)
                return refused("declared file size 74 differs from the file's length " + n);
            if (length < 62)
                return refused("pixel offset 62 lies beyond the end of the file");
            return record("09 00", "03 00", 62, 0);
        }
    }
    return std::nullopt;
}

Expected expectedFor(const std::string& name) {
    if (const auto row = table().find(name); row != table().end())
        return row->second;
    const std::optional<Expected> cut = cutOutcome(name);
    EXPECT_TRUE(cut.has_value()) << name << " has no stated outcome";
    return cut.value_or(Expected{Expected::NotBmp});
}

TEST(BmpCorpus, EveryFileIsReadAsItsRowStates) {
    std::set<std::string> named;
    for (const corpus::CorpusFile& file : corpus::bmpCorpus()) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(named.insert(file.name).second) << "two files of one name";
        const Expected want = expectedFor(file.name);
        const BmpReadResult got = ReadMonoBmp(file.bytes, file.name);
        switch (want.kind) {
        case Expected::NotBmp:
            EXPECT_TRUE(std::holds_alternative<NotBmp>(got));
            break;
        case Expected::Refused:
            ASSERT_TRUE(std::holds_alternative<OutOfRange>(got));
            EXPECT_EQ(std::get<OutOfRange>(got).reason, file.name + ": " + want.reason);
            break;
        case Expected::Record: {
            ASSERT_TRUE(std::holds_alternative<MonoBmp>(got))
                << (std::holds_alternative<OutOfRange>(got) ? std::get<OutOfRange>(got).reason
                                                            : "not a BMP");
            const MonoBmp& bmp = std::get<MonoBmp>(got);
            EXPECT_EQ(toHex({bmp.Width.begin(), bmp.Width.end()}), want.width);
            EXPECT_EQ(toHex({bmp.Height.begin(), bmp.Height.end()}), want.height);
            EXPECT_EQ(bmp.PixelLength, want.pixelLength);
            EXPECT_EQ(bmp.Pixels, slice(file.bytes, want.pixelOffset, file.bytes.size()));
            break;
        }
        }
    }
    // Every row of the table names a file of the corpus.
    for (const auto& [name, row] : table())
        EXPECT_TRUE(named.count(name)) << name << " is stated but not generated";
}

// The whole corpus as one folder on disk, built as the BMP page builds it: one record per
// accepted file in list order, chained without a break, each carrying its file's pixels;
// every other file is passed over with the reason the reader gave.
TEST(BmpCorpus, TheFolderBuildsOneSoundRecordPerAcceptedFile) {
    fixture::TempDir dir;
    std::map<std::string, Bytes> files;
    for (const corpus::CorpusFile& file : corpus::bmpCorpus()) {
        fixture::writeFile(dir / file.name, file.bytes);
        files[file.name] = file.bytes;
    }

    const ImageRomBuild build = buildImageRomInFolder(dir.path());
    ASSERT_EQ(build.outcome, BuildOutcome::Complete) << build.detail;
    ASSERT_EQ(build.files.size(), files.size());
    EXPECT_EQ(fixture::readFile(dir / kRomFileName), build.rom);

    const RomChain chain = readRomChain(build.rom);
    ASSERT_TRUE(chain.ok()) << chain.error;
    std::size_t next = 0;
    std::int32_t total = 0;
    for (const FileOutcome& outcome : build.files) {
        SCOPED_TRACE(outcome.name);
        const Expected want = expectedFor(outcome.name);
        const Bytes& file = files.at(outcome.name);
        if (want.kind != Expected::Record) {
            EXPECT_EQ(outcome.kind, FileOutcomeKind::PassedOver);
            if (want.kind == Expected::Refused) {
                EXPECT_EQ(outcome.reason, (dir / outcome.name).string() + ": " + want.reason);
            }
            continue;
        }
        ASSERT_EQ(outcome.kind, FileOutcomeKind::Added) << outcome.reason;
        ASSERT_LT(next, chain.records.size());
        const RomRecord& rec = chain.records[next++];
        EXPECT_EQ(rec.offset, std::uint32_t(total));
        EXPECT_EQ(toHex(slice(build.rom, rec.offset + 4, rec.offset + 6)), want.width);
        EXPECT_EQ(toHex(slice(build.rom, rec.offset + 6, rec.offset + 8)), want.height);
        EXPECT_EQ(slice(build.rom, rec.pixelOffset, rec.pixelOffset + rec.pixelLength),
                  slice(file, want.pixelOffset, file.size()));
        total += want.pixelLength + 8;
    }
    EXPECT_EQ(next, chain.records.size());
    EXPECT_EQ(build.RomTotalSize, total);
}

} // namespace
} // namespace velno

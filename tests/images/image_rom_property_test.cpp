#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velno {
namespace {

// Random folders of sound, damaged and foreign files: whatever the reader accepts must give a
// record chain that walks from the first record to the end marker without a break, one record
// per accepted file, each carrying that file's pixel array.
TEST(BuildImageRomProperty, EveryCompleteBuildHasASoundChain) {
    std::mt19937 rng(20240915);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        std::vector<Bytes> files;
        ImageFolder folder;
        folder.path = "/r";
        const int count = pick(0, 8);
        for (int i = 0; i < count; ++i) {
            int height = pick(-6, 6);
            if (height == 0)
                height = 1;
            Bytes file = fixture::makeBmp(
                {pick(1, 70), height, pick(0, 3) == 0 ? 24 : 1, std::uint8_t(pick(0, 255))});
            switch (pick(0, 5)) {
            case 0: { // a byte of the size, pixel offset, width or height changed
                static constexpr std::size_t fields[] = {2, 3, 4, 5, 10, 11, 18, 19, 20, 22, 23};
                file[fields[pick(0, std::size(fields) - 1)]] = std::uint8_t(pick(0, 255));
                break;
            }
            case 1: // cut or lengthened
                file.resize(std::size_t(pick(0, int(file.size()) + 9)), 0xA5);
                break;
            case 2: // not a picture at all
                file.assign(std::size_t(pick(0, 40)), std::uint8_t(pick(0, 255)));
                break;
            default:
                break;
            }
            files.push_back(file);
            folder.entries.push_back({std::string(1, 'F').append(std::to_string(i)), [file] {
                                          return FileHeadResult(FileHead{file, file.size()});
                                      }});
        }

        const ImageRomBuild build = BuildImageRom(folder);
        ASSERT_EQ(build.outcome, BuildOutcome::Complete);
        ASSERT_EQ(build.rom.size(), std::size_t(build.RomTotalSize) + 4);
        const RomChain chain = readRomChain(build.rom);
        ASSERT_TRUE(chain.ok()) << chain.error;

        std::size_t next = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FileOutcome& outcome = build.files[i];
            if (outcome.kind != FileOutcomeKind::Added) {
                EXPECT_FALSE(outcome.reason.empty());
                continue;
            }
            ASSERT_LT(next, chain.records.size());
            const RomRecord& record = chain.records[next++];
            const Bytes& file = files[i];
            EXPECT_EQ(record.offset, std::uint32_t(outcome.offset));
            EXPECT_EQ(record.width, std::uint16_t(file[18] | file[19] << 8));
            EXPECT_EQ(record.height, std::int16_t(file[22] | file[23] << 8));
            EXPECT_EQ(fixture::slice(build.rom, record.pixelOffset,
                                     record.pixelOffset + record.pixelLength),
                      fixture::slice(file, file[10], file.size()));
        }
        EXPECT_EQ(next, chain.records.size());
    }
}

} // namespace
} // namespace velno

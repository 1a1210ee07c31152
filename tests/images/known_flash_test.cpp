// What the panel knows of a module's flash after a download, and what it makes of one number.
#include "images/image_rom.h"
#include "images/known_flash.h"
#include "testing/bmp_fixture.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// The image ROM of these pictures, as a download builds it.
Bytes romOf(const std::vector<Bytes>& pictures) {
    ImageFolder folder;
    for (size_t i = 0; i < pictures.size(); ++i)
        folder.entries.push_back(
            {"p" + std::to_string(i) + ".bmp", [bytes = pictures[i]]() -> FileHeadResult {
                 return FileHead{bytes, bytes.size()};
             }});
    return BuildImageRom(folder).rom;
}

TEST(KnownFlash, AnImageIsKnownByItsPictureWhereverItStandsInTheRom) {
    const Bytes a = fixture::makeBmp({16, 4, 1, 1});
    const Bytes b = fixture::makeBmp({24, 4, 1, 2});
    const Bytes c = fixture::makeBmp({8, 8, 1, 3});
    const KnownFlash flash = knownFlashOf(romOf({a, b}), 100, {"a.bmp", "b.bmp"}, "/pictures", {});
    ASSERT_EQ(flash.imageCount(), 2);
    EXPECT_EQ(flash.names, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(flash.complete);
    // The folder as it stands now: c added before b moves b to number 2 and c to number 1.
    const KnownFlash now = knownFlashOf(romOf({a, c, b}), 0, {}, "/pictures", {});
    ASSERT_EQ(now.imageCount(), 3);
    EXPECT_EQ(now.images[0], flash.images[0]);
    EXPECT_EQ(now.images[2], flash.images[1]); // the same picture at another offset
    const std::optional<KnownFlash> known = flash;
    struct Case {
        const char* what;
        std::optional<KnownFlash> flash;
        int number;
        std::optional<std::uint64_t> shown;
        FlashHolds holds;
    };
    KnownFlash stopped = flash;
    stopped.complete = false;
    const Case cases[] = {
        {"the same picture under its number", known, 0, now.images[0], FlashHolds::ThisImage},
        {"another picture under that number", known, 1, now.images[1], FlashHolds::Other},
        {"a number past the flash's images", known, 2, now.images[2], FlashHolds::Other},
        {"a number with no picture shown, inside the flash", known, 1, std::nullopt,
         FlashHolds::ThisImage},
        {"no download known", std::nullopt, 0, now.images[0], FlashHolds::Unknown},
        {"a download that stopped part way", stopped, 0, now.images[0], FlashHolds::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flashHolds(c.flash, c.number, c.shown), c.holds) << c.what;
}

} // namespace
} // namespace velno

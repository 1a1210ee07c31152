#include "images/file_name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velno {
namespace {

// The file list's order, from first to last. The ASCII names keep the order the list has
// always had; the others show where letters outside ASCII and stray bytes go.
TEST(FileListOrder, SortsNamesIntoTheirListOrder) {
    const std::vector<std::string> ordered = {
        "1.bmp",
        "_x.bmp", // '_' comes before the letters, which count in lower case
        "A.BMP",  // equal but for case: byte by byte, upper case first
        "a.BMP",
        "a.bmp",
        "a1.bmp",
        "B.bmp",
        "z.bmp",
        "\xC3\x84.bmp", // Ä, as ä: after z
        "\xC3\xA4.bmp", // ä
        "\xC3\xA4"
        "b.bmp",
        "\xC3\x89.bmp",     // É beside é
        "\xC3\xA9.bmp",     // é
        "\xCE\xA3.bmp",     // Σ beside σ
        "\xCF\x83.bmp",     // σ
        "\xD0\x94.bmp",     // Д beside д
        "\xD0\xB4.bmp",     // д
        "\xE9.bmp",         // é in Latin-1, not UTF-8: the byte itself
        "\xEA\xB0\x80.bmp", // 가
        "\xFF.bmp",
    };
    std::vector<std::string> names = ordered;
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return fileListOrder(a, b); });
        EXPECT_EQ(names, ordered);
    }
    for (const std::string& name : ordered)
        EXPECT_FALSE(fileListOrder(name, name)) << name;
}

TEST(FileListOrder, KeyFoldsOnlyWholeLetters) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"ABC.Bmp", "abc.bmp"},
        {"\xC3\x9C"
         "BER.BMP",
         "\xC3\xBC"
         "ber.bmp"},                              // Ü
        {"\xC5\xB8", "\xC3\xBF"},                 // Ÿ becomes ÿ, one byte shorter in UTF-8
        {"\xC3\x9F", "\xC3\x9F"},                 // ß has no one-character upper case
        {"\xC3\x81\xFF\xC3", "\xC3\xA1\xFF\xC3"}, // Á, then bytes that are not UTF-8
        {"\xC0\x81", "\xC0\x81"},                 // an overlong 'A' is not a letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileListKey(c.name), c.key) << c.name;
}

TEST(EscapedFileName, ShowsControlCharactersAndStrayBytes) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"A.BMP", "A.BMP"},
        {"a\nb.bmp", "a\\nb.bmp"},
        {"a\r\n\t.bmp", "a\\r\\n\\t.bmp"},
        {"\x01\x1B\x7F", "\\x01\\x1B\\x7F"},
        {"\xC2\x85.bmp", "\\xC2\\x85.bmp"}, // NEL, a control character of its own
        {"\xC3\xA9\xEA\xB0\x80.bmp", "\xC3\xA9\xEA\xB0\x80.bmp"},
        {"\xFF\xC3.bmp", "\\xFF\\xC3.bmp"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate half
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedFileName(c.name), c.shown) << c.name;
}

} // namespace
} // namespace velno

#include "images/file_name_order.h"
#include "images/simple_lowercase_table.h"
#include "protocol/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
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
        "i.bmp",
        "\xC4\xB0.bmp", // İ (U+0130), as i by the simple mapping: beside i, not after z
        "z.bmp",
        "\xC3\x84.bmp", // Ä, as ä: after z
        "\xC3\xA4.bmp", // ä
        "\xC3\xA4"
        "b.bmp",
        "\xC3\x89.bmp",         // É beside é
        "\xC3\xA9.bmp",         // é
        "\xCE\xA3.bmp",         // Σ beside σ
        "\xCF\x83.bmp",         // σ
        "\xD0\x94.bmp",         // Д beside д
        "\xD0\xB4.bmp",         // д
        "\xE9.bmp",             // é in Latin-1, not UTF-8: the byte itself
        "\xEA\xB0\x80.bmp",     // 가
        "\xF0\x90\x90\x80.bmp", // 𐐀 (U+10400), as 𐐨 (U+10428): outside the BMP too
        "\xF0\x90\x90\xA8.bmp", // 𐐨
        "\xF0\x90\x90\x81.bmp", // 𐐁 (U+10401), as 𐐩: after 𐐨, although its bytes come first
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
        {"\xC4\xB0", "i"},                        // İ: the simple mapping, one for one
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"}, // 𐐀 becomes 𐐨
        {"\xE1\xBA\x9E", "\xC3\x9F"},             // ẞ becomes ß
        {"\xE2\x84\xAA", "k"},                    // the Kelvin sign becomes k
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

// The folding table is generated (scripts/gen_lowercase_table.py) from one stated Unicode
// version. Every code point is checked against that version's mapping as the generator wrote it
// out line by line: those listed fold to their lower-case form, all others stay as they are.
// A CTest compares both files with the data of the Python on the machine when its version is
// the same (file_name_order_table_matches_unicode).
TEST(FileListKey, FoldsEveryCodePointAsTheStatedUnicodeVersionMapsIt) {
    EXPECT_STREQ(fold::kUnicodeVersion, "14.0.0");
    std::ifstream data(VELNO_TEST_DATA "/simple_lowercase.txt");
    ASSERT_TRUE(data) << VELNO_TEST_DATA;
    std::map<char32_t, char32_t> lower;
    std::string line;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        unsigned long from = 0, to = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lx %lx", &from, &to), 2) << line;
        lower[char32_t(from)] = char32_t(to);
    }
    ASSERT_EQ(lower.size(), std::size_t(fold::kMappingCount));
    EXPECT_EQ(lower.size(), 1433u); // Unicode 14.0.0
    // Rows read literally from Unicode 14.0.0's UnicodeData.txt.
    EXPECT_EQ(lower.at(0x0130), 0x0069u);
    EXPECT_EQ(lower.at(0x10400), 0x10428u);
    EXPECT_EQ(lower.at(0x10427), 0x1044Fu);
    EXPECT_EQ(lower.at(0x1E9E), 0x00DFu);
    EXPECT_EQ(lower.at(0x2126), 0x03C9u);
    EXPECT_EQ(lower.at(0x1E921), 0x1E943u);
    EXPECT_EQ(lower.count(0x00DF), 0u);

    const auto utf8 = [](char32_t c) {
        std::string out;
        appendUtf8(out, c);
        return out;
    };
    int wrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const auto it = lower.find(c);
        const std::string expected = utf8(it == lower.end() ? c : it->second);
        if (fileListKey(utf8(c)) != expected && ++wrong <= 10)
            ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c);
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace velno

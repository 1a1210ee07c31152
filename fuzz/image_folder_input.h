#pragma once

// How the image ROM fuzz target and its seeds spell a folder: entries separated by kSeparator,
// each a control byte followed by the file's bytes. The control byte's low nibble makes the
// entry unopenable (15) or names it as the image ROM file (14) or its temporary file (13), or
// gives it a name with a line break, a control character and a letter outside ASCII (12);
// otherwise the entry is the file "E<n>.BMP".

#include "protocol/bytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velno::fuzzinput {

inline constexpr std::string_view kSeparator = "\xFE\xFE"
                                               "FILE";
inline constexpr std::size_t kMaxEntries = 64;

struct FolderFile {
    std::string name;
    Bytes bytes;
    bool openable = true;
};

inline std::vector<FolderFile> splitFolder(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<FolderFile> files;
    for (std::size_t from = 0; from < size && files.size() < kMaxEntries;) {
        std::size_t to = all.find(kSeparator, from);
        if (to == std::string_view::npos)
            to = size;
        const std::string_view entry = all.substr(from, to - from);
        from = to + kSeparator.size();
        if (entry.empty())
            continue;
        FolderFile f;
        const int control = static_cast<std::uint8_t>(entry[0]) & 0x0F;
        f.openable = control != 15;
        f.name = control == 14   ? "BmpImage.Rom"
                 : control == 13 ? ".BmpImage.Rom.tmp"
                 : control == 12 ? "\xC3\x89\n\x01" + std::to_string(files.size()) + ".bmp"
                                 : "E" + std::to_string(files.size()) + ".BMP";
        f.bytes.assign(entry.begin() + 1, entry.end());
        files.push_back(std::move(f));
    }
    return files;
}

// The input that splitFolder reads back as these entries (control 0 for ordinary files).
inline Bytes joinFolder(const std::vector<FolderFile>& files) {
    Bytes out;
    for (const FolderFile& f : files) {
        if (!out.empty())
            out.insert(out.end(), kSeparator.begin(), kSeparator.end());
        out.push_back(!f.openable                  ? 15
                      : f.name == "BmpImage.Rom"   ? 14
                      : f.name.starts_with('.')    ? 13
                      : f.name.starts_with("\xC3") ? 12
                                                   : 0);
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}

} // namespace velno::fuzzinput

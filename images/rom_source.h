#pragma once

#include "protocol/bytes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velno {

// An image ROM with the file name of each of its images, for writing it out as C.
struct RomSource {
    Bytes rom;                      // the whole file: the records and the end marker
    std::vector<std::string> names; // image number i came from names[i]; empty for a built file
    std::string error;              // why there is no ROM; empty when there is one
    bool ok() const { return error.empty(); }
};

// A folder built in memory as the BMP page builds it (its "BmpImage.Rom" is not touched), or a
// built image ROM file, its chain checked.
RomSource loadRomSource(const std::filesystem::path& path);

} // namespace velno

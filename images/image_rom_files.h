#pragma once

#include "images/image_rom.h"
#include "images/safe_file_writer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velno {

struct FolderListing {
    std::vector<std::string> names; // in list order
    std::string error;              // why the folder could not be listed; empty when it could
    bool ok() const { return error.empty(); }
};

// The folder as the panel's file list shows it: regular files only (not links, which the build
// does not follow), hidden ones (a leading ".") left out, in fileListOrder() (upper and lower case
// letters side by side: "a.bmp", "B.BMP", "c.bmp").
FolderListing listImageFolder(const std::filesystem::path& dir);

// The listed files of `dir` as an ImageFolder whose entries read the files from disk.
ImageFolder diskImageFolder(const std::filesystem::path& dir,
                            const std::vector<std::string>& names);

// Replaces "BmpImage.Rom" in `dir` with `build.rom` when the build is complete; a build that
// stopped writes nothing, so the previous file stays. When the file cannot be written the
// outcome becomes RomFileNotWritable with the message "File Open Error :" + the ROM path,
// RomTotalSize 0, an empty status text and the usage bar unchanged; `detail` says why.
void writeImageRom(const std::filesystem::path& dir, ImageRomBuild& build,
                   const FileReplaceSteps& steps = FileReplaceSteps::onDisk());

// The whole build of the BMP page: list `dir`, build its image ROM, and replace
// "BmpImage.Rom" in it as writeImageRom() does. A folder that cannot be listed gives
// RomFileNotWritable as well.
ImageRomBuild buildImageRomInFolder(const std::filesystem::path& dir,
                                    const FileReplaceSteps& steps = FileReplaceSteps::onDisk());

} // namespace velno

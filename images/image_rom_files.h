#pragma once

#include "images/image_rom.h"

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

// The folder as the panel's file list shows it: regular files only, hidden ones (a leading
// ".") left out, sorted by name with upper and lower case letters side by side ("a.bmp",
// "B.BMP", "c.bmp"), names that differ only in case ordered byte by byte.
FolderListing listImageFolder(const std::filesystem::path& dir);

// The listed files of `dir` as an ImageFolder whose entries read the files from disk.
ImageFolder diskImageFolder(const std::filesystem::path& dir,
                            const std::vector<std::string>& names);

// The steps that put a new file on disk. Each returns an error text, or nothing on success.
// Tests replace one of them to make it fail the way a full disk would.
struct FileReplaceSteps {
    // Creates `path` (truncating any file there), writes all of `bytes` and flushes them to disk.
    std::function<std::optional<std::string>(const std::filesystem::path&,
                                             std::span<const std::uint8_t>)>
        writeNew;
    // Moves `from` over `to` in one step, replacing `to`.
    std::function<std::optional<std::string>(const std::filesystem::path& from,
                                             const std::filesystem::path& to)>
        moveOver;

    static FileReplaceSteps onDisk();
};

std::optional<std::string> writeWholeFile(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes);
std::optional<std::string> moveFileOver(const std::filesystem::path& from,
                                        const std::filesystem::path& to);

// Writes `bytes` to `temp` and moves it over `target` only once it is complete: a failure
// leaves `target` as it was and removes what was written of `temp`.
std::optional<std::string> replaceFile(const std::filesystem::path& target,
                                       const std::filesystem::path& temp,
                                       std::span<const std::uint8_t> bytes,
                                       const FileReplaceSteps& steps = FileReplaceSteps::onDisk());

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

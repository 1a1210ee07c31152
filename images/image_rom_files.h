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
// ".") left out, in fileListOrder() (upper and lower case letters side by side: "a.bmp",
// "B.BMP", "c.bmp").
FolderListing listImageFolder(const std::filesystem::path& dir);

// The listed files of `dir` as an ImageFolder whose entries read the files from disk.
ImageFolder diskImageFolder(const std::filesystem::path& dir,
                            const std::vector<std::string>& names);

// The steps that put a new file on disk. Each returns an error text, or nothing on success.
// Tests replace one of them to make it fail the way a full disk or a planted link would.
struct FileReplaceSteps {
    // A name for the new file beside `target`, hidden and different on every call, so that no
    // one can prepare something at it in advance.
    std::function<std::filesystem::path(const std::filesystem::path& target)> tempName;
    // Creates `path` as a new file, writes all of `bytes` and closes it. Anything already at
    // `path` (a file, a folder, a symbolic link, even a dangling one) makes it fail without
    // touching it or what it points to.
    std::function<std::optional<std::string>(const std::filesystem::path&,
                                             std::span<const std::uint8_t>)>
        writeNew;
    // Moves `from` over `to` in one step, replacing the name `to` (a link there is replaced,
    // not followed).
    std::function<std::optional<std::string>(const std::filesystem::path& from,
                                             const std::filesystem::path& to)>
        moveOver;

    static FileReplaceSteps onDisk();
};

std::filesystem::path uniqueTempName(const std::filesystem::path& target);
std::optional<std::string> writeNewFile(const std::filesystem::path& path,
                                        std::span<const std::uint8_t> bytes);
std::optional<std::string> moveFileOver(const std::filesystem::path& from,
                                        const std::filesystem::path& to);

// Writes `bytes` to a new file under a temporary name beside `target` and moves it over
// `target` only once it is complete. A failure leaves `target` as it was and no temporary
// file behind; nothing that was at a temporary name is written through or removed.
std::optional<std::string> replaceFile(const std::filesystem::path& target,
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

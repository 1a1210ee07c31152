/*
 * Connects the in-memory ROM build to a real folder. A build lists the folder, wraps the names as
 * entries that read from disk, has BuildImageRom() make the bytes, and then replaces the ROM file.
 * The outcome travels in one ImageRomBuild: writeImageRom() acts on it only while it is Complete
 * and turns it into a failure if the replacement fails.
 */
#include "images/image_rom_files.h"

#include "images/file_name_order.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velno {

namespace fs = std::filesystem;

FolderListing listImageFolder(const fs::path& dir) {
    FolderListing listing;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        listing.error = dir.string() + ": " + ec.message();
        return listing;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        // A link is not listed: the files are read without following links.
        std::error_code typeEc;
        if (it->symlink_status(typeEc).type() == fs::file_type::regular)
            listing.names.push_back(name);
    }
    // increment() moves the iterator to the end on an error, so the loop stops as if it had
    // finished. The names gathered so far are dropped, because a partial list would build a ROM
    // with images missing.
    if (ec) {
        listing.names.clear();
        listing.error = dir.string() + ": " + ec.message();
        return listing;
    }
    std::sort(listing.names.begin(), listing.names.end(),
              [](const std::string& a, const std::string& b) { return fileListOrder(a, b); });
    return listing;
}

ImageFolder diskImageFolder(const fs::path& dir, const std::vector<std::string>& names) {
    ImageFolder folder;
    folder.path = dir.string();
    folder.entries.reserve(names.size());
    for (const std::string& name : names) {
        fs::path path = dir / name;
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        // The reader keeps its own copy of the path, since it runs after this loop is over. A size
        // that cannot be read becomes 0, the hint for an unknown size.
        folder.entries.push_back(
            {name, [path] { return readFileHead(path); }, ec ? 0 : std::uint64_t(size)});
    }
    return folder;
}

namespace {

// Leaves rom, files and lastExamined as they are, so a caller can still tell what was examined.
void markNotWritable(ImageRomBuild& build, const std::string& romPath, const std::string& why) {
    build.outcome = BuildOutcome::RomFileNotWritable;
    build.RomTotalSize = 0;
    build.status.clear();
    build.usage.reset();
    build.message = fileOpenError(romPath);
    build.detail = why;
}

std::string romPathOf(const fs::path& dir) {
    ImageFolder folder;
    folder.path = dir.string();
    return folder.pathOf(kRomFileName);
}

} // namespace

void writeImageRom(const fs::path& dir, ImageRomBuild& build, const FileReplaceSteps& steps) {
    if (build.outcome != BuildOutcome::Complete)
        return;
    if (auto error = replaceFile(dir / kRomFileName, build.rom, steps))
        markNotWritable(build, romPathOf(dir), *error);
}

ImageRomBuild buildImageRomInFolder(const fs::path& dir, const FileReplaceSteps& steps) {
    const FolderListing listing = listImageFolder(dir);
    if (!listing.ok()) {
        ImageRomBuild build;
        markNotWritable(build, romPathOf(dir), listing.error);
        return build;
    }
    ImageRomBuild build = BuildImageRom(diskImageFolder(dir, listing.names));
    writeImageRom(dir, build, steps);
    return build;
}

} // namespace velno

#include "images/image_rom_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace velno {

namespace fs = std::filesystem;

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string folded(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

bool listOrder(const std::string& a, const std::string& b) {
    const std::string fa = folded(a);
    const std::string fb = folded(b);
    return fa != fb ? fa < fb : a < b;
}

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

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
        std::error_code typeEc;
        if (it->is_regular_file(typeEc))
            listing.names.push_back(name);
    }
    if (ec) {
        listing.names.clear();
        listing.error = dir.string() + ": " + ec.message();
        return listing;
    }
    std::sort(listing.names.begin(), listing.names.end(), listOrder);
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
        folder.entries.push_back(
            {name, [path] { return readFileHead(path); }, ec ? 0 : std::uint64_t(size)});
    }
    return folder;
}

std::optional<std::string> writeWholeFile(const fs::path& path,
                                          std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return systemError("cannot create " + path.string());
    std::optional<std::string> error;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = systemError("cannot write " + path.string());
    if (!error && std::fflush(file) != 0)
        error = systemError("cannot write " + path.string());
    // No flush to the disk before the rename: the file is rebuilt from the folder's BMP files
    // before every download, so a power cut can cost nothing that is not made again, and the
    // flush tripled the build's time. The rename still never shows a half-written file.
    if (std::fclose(file) != 0 && !error)
        error = systemError("cannot write " + path.string());
    return error;
}

std::optional<std::string> moveFileOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        return "cannot replace " + to.string() + ": " + ec.message();
    return std::nullopt;
}

FileReplaceSteps FileReplaceSteps::onDisk() {
    return {writeWholeFile, moveFileOver};
}

std::optional<std::string> replaceFile(const fs::path& target, const fs::path& temp,
                                       std::span<const std::uint8_t> bytes,
                                       const FileReplaceSteps& steps) {
    std::optional<std::string> error = steps.writeNew(temp, bytes);
    if (!error)
        error = steps.moveOver(temp, target);
    if (error) {
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(temp, ec)))
            fs::remove(temp, ec);
    }
    return error;
}

namespace {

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
    if (auto error = replaceFile(dir / kRomFileName, dir / kRomTempFileName, build.rom, steps))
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

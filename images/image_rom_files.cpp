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

namespace {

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
        folder.entries.push_back(
            {name, [path] { return readFileHead(path); }, ec ? 0 : std::uint64_t(size)});
    }
    return folder;
}

fs::path uniqueTempName(const fs::path& target) {
    // Unpredictable, so that no one can plant something at the name in advance; writeNew()
    // refuses whatever is there anyway.
    static std::mutex mutex;
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uint64_t value;
    {
        const std::lock_guard lock(mutex);
        value = random();
    }
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(value));
    return target.parent_path() /
           ("." + target.filename().string() + "." + suffix + kRomTempFileSuffix);
}

std::optional<std::string> writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
#if defined(__unix__) || defined(__APPLE__)
    // O_EXCL with O_CREAT fails on anything at the name, a symbolic link included, so the bytes
    // can only ever land in a file made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemError("cannot create " + path.string());
    std::optional<std::string> error;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = systemError("cannot write " + path.string());
            break;
        }
        done += std::size_t(n);
    }
    // No flush to the disk before the rename: the file is rebuilt from the folder's BMP files
    // before every download, so a power cut can cost nothing that is not made again, and the
    // flush tripled the build's time. The rename still never shows a half-written file.
    if (::close(fd) != 0 && !error)
        error = systemError("cannot write " + path.string());
#else
    // "x": fails when the name exists.
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (!file)
        return systemError("cannot create " + path.string());
    std::optional<std::string> error;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = systemError("cannot write " + path.string());
    if (std::fclose(file) != 0 && !error)
        error = systemError("cannot write " + path.string());
#endif
    if (error) {
        std::error_code ec;
        fs::remove(path, ec);
    }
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
    return {uniqueTempName, writeNewFile, moveFileOver};
}

std::optional<std::string> replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                                       const FileReplaceSteps& steps) {
    // A name that is taken is tried no further: a few fresh names, then the error.
    constexpr int kAttempts = 4;
    std::optional<std::string> error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const fs::path temp = steps.tempName(target);
        std::error_code ec;
        if (fs::symlink_status(temp, ec).type() != fs::file_type::not_found) {
            error = "cannot create " + temp.string() + ": the name is taken";
            continue;
        }
        error = steps.writeNew(temp, bytes);
        if (!error)
            error = steps.moveOver(temp, target);
        // The name was free a moment ago, so a regular file there now is what was written of
        // the new one. A link or a folder is not, and stays.
        if (error && fs::is_regular_file(fs::symlink_status(temp, ec)))
            fs::remove(temp, ec);
        return error;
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

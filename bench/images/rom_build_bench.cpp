// Prints how long building "BmpImage.Rom" from 1000 BMP files of 9662 bytes takes, next to the
// time it takes just to read the same files (what `cat` does). The goal is a build that costs
// at most twice the reading. Each figure is the best of several warm runs.

#include "images/image_rom_files.h"
#include "testing/bmp_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velno;
using Clock = std::chrono::steady_clock;

double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = Clock::now() - t0;
        best = std::min(best, took.count());
    }
    return best;
}

// Reads every file whole, as `cat` would, and folds the bytes so nothing is optimised away.
std::uint64_t catFiles(const std::filesystem::path& dir, const std::vector<std::string>& names) {
    std::uint64_t sum = 0;
    std::vector<unsigned char> buffer(65536);
    for (const std::string& name : names) {
        std::FILE* f = std::fopen((dir / name).c_str(), "rb");
        if (!f)
            continue;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
            sum += buffer[n - 1] + n;
        std::fclose(f);
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    fixture::TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG%04d.BMP", i);
        names.push_back(name);
        fixture::writeFile(dir / name, fixture::makeBmp({320, 240, 1, std::uint8_t(i)}));
    }

    volatile std::uint64_t sink = 0;
    const double cat = bestMs(runs, [&] { sink = sink + catFiles(dir.path(), names); });

    std::int32_t total = 0;
    const double build = bestMs(runs, [&] {
        const ImageRomBuild result = buildImageRomInFolder(dir.path());
        total = result.RomTotalSize;
    });

    // For comparison: the same build without the flush to the disk that the safe writer makes
    // before the rename, and with one made through stdio instead.
    FileReplaceSteps unsynced = FileReplaceSteps::onDisk();
    unsynced.writeNew = [](const std::filesystem::path& p, std::span<const std::uint8_t> bytes) {
        FileWriteCalls calls = FileWriteCalls::system();
        calls.sync = [](int) { return 0; };
        return writeNewFile(p, bytes, calls);
    };
    const double buildUnsynced = bestMs(runs, [&] { buildImageRomInFolder(dir.path(), unsynced); });
    FileReplaceSteps synced = FileReplaceSteps::onDisk();
    synced.writeNew = [](const std::filesystem::path& p, std::span<const std::uint8_t> bytes) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f)
            return std::optional<std::string>("cannot create");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        ::fdatasync(fileno(f));
        std::fclose(f);
        return std::optional<std::string>();
    };
    const double buildSynced = bestMs(runs, [&] { buildImageRomInFolder(dir.path(), synced); });

    // Reading and building in memory only.
    const double memoryOnly = bestMs(runs, [&] {
        const FolderListing listing = listImageFolder(dir.path());
        const ImageRomBuild result = BuildImageRom(diskImageFolder(dir.path(), listing.names));
        total = result.RomTotalSize;
    });

    std::printf("files                         %d x 9662 bytes (RomTotalSize %d)\n", files, total);
    std::printf("read every file (cat)         %8.2f ms\n", cat);
    std::printf("build in memory (no write)    %8.2f ms  %.2fx cat\n", memoryOnly,
                memoryOnly / cat);
    std::printf("build + write + flush + rename %7.2f ms  %.2fx cat   (goal <= 2x)\n", build,
                build / cat);
    std::printf("the same without the flush    %8.2f ms  %.2fx cat   (for comparison)\n",
                buildUnsynced, buildUnsynced / cat);
    std::printf("the same, flushed via stdio   %8.2f ms  %.2fx cat   (for comparison)\n",
                buildSynced, buildSynced / cat);
    return 0;
}

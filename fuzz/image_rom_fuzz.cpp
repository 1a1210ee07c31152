// The image ROM builder over a folder held in memory. The input is the folder: entries
// separated by kSeparator, each a control byte and the file's bytes. Whatever the files, a
// complete build is the records of the files the reader accepts, in list order, each chained to
// the next, then the end marker; the image ROM file itself is never read; an entry that cannot
// be opened ends the build with the records before it and nothing after it is read.

#include "fuzz/fuzz_check.h"
#include "fuzz/image_folder_input.h"
#include "images/file_name_order.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/mono_bmp.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velno;

void putLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<fuzzinput::FolderFile> files = fuzzinput::splitFolder(data, size);

    auto reads = std::make_shared<std::vector<int>>(files.size(), 0);
    ImageFolder folder;
    folder.path = "/f";
    folder.separator = '/';
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fuzzinput::FolderFile& f = files[i];
        folder.entries.push_back({f.name, [f, i, reads]() -> FileHeadResult {
                                      ++(*reads)[i];
                                      if (!f.openable)
                                          return CannotOpen{"Permission denied"};
                                      return FileHead{f.bytes, f.bytes.size()};
                                  }});
    }

    const ImageRomBuild build = BuildImageRom(folder);

    // What the build must have made, entry by entry, from the reader's own results.
    Bytes rom;
    std::int32_t total = 0;
    std::vector<std::string> added;
    std::size_t stop = files.size();
    for (std::size_t i = 0; i < files.size() && stop == files.size(); ++i) {
        const fuzzinput::FolderFile& f = files[i];
        const bool romFile = isImageRomFileName(f.name);
        FUZZ_CHECK((*reads)[i] == (romFile ? 0 : 1), "entry %zu read %d times", i, (*reads)[i]);
        FUZZ_CHECK(i < build.files.size(), "entry %zu has no outcome", i);
        const FileOutcome& outcome = build.files[i];
        FUZZ_CHECK(outcome.name == f.name, "entry %zu: outcome of %s", i, outcome.name.c_str());
        if (romFile) {
            FUZZ_CHECK(outcome.kind == FileOutcomeKind::PassedOver, "the ROM file was used");
            continue;
        }
        if (!f.openable) {
            FUZZ_CHECK(outcome.kind == FileOutcomeKind::Stopped, "entry %zu did not stop", i);
            stop = i;
            break;
        }
        const BmpReadResult read = ReadMonoBmp(f.bytes, folder.pathOf(f.name));
        const auto* bmp = std::get_if<MonoBmp>(&read);
        if (!bmp) {
            FUZZ_CHECK(outcome.kind == FileOutcomeKind::PassedOver && !outcome.reason.empty(),
                       "entry %zu: a refused file was not passed over with a reason", i);
            if (const auto* refused = std::get_if<OutOfRange>(&read))
                FUZZ_CHECK(outcome.reason == refused->reason, "entry %zu: reason %s", i,
                           outcome.reason.c_str());
            continue;
        }
        FUZZ_CHECK(outcome.kind == FileOutcomeKind::Added, "entry %zu was not added", i);
        FUZZ_CHECK(outcome.record == int(added.size()) && outcome.offset == total &&
                       outcome.length == bmp->PixelLength + 8,
                   "entry %zu: record %d at %d of %d bytes", i, outcome.record, outcome.offset,
                   outcome.length);
        total += bmp->PixelLength + 8;
        putLe32(rom, std::uint32_t(total) / 2);
        rom.insert(rom.end(), bmp->Width.begin(), bmp->Width.end());
        rom.insert(rom.end(), bmp->Height.begin(), bmp->Height.end());
        rom.insert(rom.end(), bmp->Pixels.begin(), bmp->Pixels.end());
        added.push_back(f.name);
    }
    FUZZ_CHECK(build.RomTotalSize == total, "RomTotalSize %d, not %d", build.RomTotalSize, total);

    if (stop < files.size()) {
        // Stopped: the records so far without an end marker, nothing read after the stop.
        for (std::size_t i = stop + 1; i < files.size(); ++i)
            FUZZ_CHECK((*reads)[i] == 0, "entry %zu read after the stop", i);
        FUZZ_CHECK(build.outcome == BuildOutcome::StoppedAtUnopenableFile, "outcome %d",
                   int(build.outcome));
        FUZZ_CHECK(!build.readyForDownload(), "a stopped build is offered for download");
        FUZZ_CHECK(build.files.size() == stop + 1 && build.lastExamined == int(stop),
                   "outcomes past the stop");
        FUZZ_CHECK(build.rom == rom, "the bytes before the stop differ");
        FUZZ_CHECK(build.message &&
                       build.message->text == "File Open Error :" + folder.pathOf(files[stop].name),
                   "the stop's message");
        FUZZ_CHECK(!build.usage, "a stopped build moved the usage bar");
        FUZZ_CHECK(build.status.find("Total Size") == std::string::npos, "total after a stop");
        return 0;
    }

    FUZZ_CHECK(build.outcome == BuildOutcome::Complete, "outcome %d", int(build.outcome));
    FUZZ_CHECK(build.files.size() == files.size() && build.lastExamined == int(files.size()) - 1,
               "%zu outcomes for %zu entries", build.files.size(), files.size());
    rom.insert(rom.end(), 4, 0xFF);
    FUZZ_CHECK(build.rom == rom, "the image ROM's bytes differ (%zu, %zu bytes)", build.rom.size(),
               rom.size());
    const RomChain chain = readRomChain(build.rom);
    FUZZ_CHECK(chain.ok() && chain.records.size() == added.size(), "chain: %s",
               chain.error.c_str());

    // The label: the names since it was last emptied (before every 13th line), then the total.
    const std::size_t n = added.size();
    std::string status;
    for (std::size_t i = n < 13 ? 0 : n / 13 * 13 - 1; i < n; ++i)
        status += velno::escapedFileName(added[i]) + " Add..\r\n";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", unsigned(total));
    status += std::string("Total Size : ") + hex + "h";
    FUZZ_CHECK(build.status == status, "status \"%s\"", build.status.c_str());
    FUZZ_CHECK(build.usage == (total <= 104448 ? std::optional<std::int32_t>(total) : std::nullopt),
               "usage bar");
    return 0;
}

/*
 * Turns a path into the bytes of an image ROM by one of two routes. A folder is listed, built in
 * memory and held to the download's size limits; any other path is loaded as a finished ROM and
 * its record chain read. Either route stops at its first failure with the reason in `error`, and
 * `rom` is then empty.
 */
#include "images/rom_source.h"

#include "images/flash_download.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "protocol/translatable_text.h"

#include <system_error>
#include <variant>

namespace velno {

RomSource loadRomSource(const std::filesystem::path& path) {
    RomSource out;
    std::error_code ec;
    // With `ec` given, a missing or unreadable path yields false instead of throwing, so it goes
    // on to the file route.
    if (std::filesystem::is_directory(path, ec)) {
        const FolderListing listing = listImageFolder(path);
        if (!listing.ok()) {
            out.error = listing.error;
            return out;
        }
        ImageRomBuild build = BuildImageRom(diskImageFolder(path, listing.names));
        if (!build.readyForDownload()) {
            out.error =
                build.message
                    ? wordedText(*build.message)
                    : coreText("Files", QT_TRANSLATE_NOOP("Files", "the build did not complete"));
            if (!build.detail.empty())
                out.error += " (" + build.detail + ")";
            return out;
        }
        // The download's own size checks: nothing to flash, or more than the flash takes.
        if (build.RomTotalSize <= 0 || build.RomTotalSize > module::kMaxRomSize) {
            // A size of exactly kMaxRomSize still passes; zero and below count as no images.
            UserMessage message =
                build.RomTotalSize <= 0
                    ? UserMessage{kNoImagesText, kErrorTitle, MessageKind::NoImages}
                    : UserMessage{kTooLargeText, kErrorTitle, MessageKind::TooLarge};
            message.folder = path.string();
            message.size = build.RomTotalSize;
            out.error = wordedText(message);
            return out;
        }
        out.rom = std::move(build.rom);
        // Files not added get no name, which keeps names[i] on image i: with A added, B not and C
        // added, image 1 is C.
        for (const FileOutcome& f : build.files)
            if (f.kind == FileOutcomeKind::Added)
                out.names.push_back(f.name);
        return out;
    }
    auto loaded = loadRomForDownload(path);
    if (auto* message = std::get_if<UserMessage>(&loaded)) {
        out.error = wordedText(*message);
        return out;
    }
    out.rom = std::get<Bytes>(std::move(loaded));
    const RomChain chain = readRomChain(out.rom);
    if (!chain.ok()) {
        out.error =
            coreText("Files", kNotAnImageRom, {{"path", path.string()}, {"why", chain.error}});
        // The bytes were stored before the check, so they are dropped here.
        out.rom.clear();
    }
    return out;
}

} // namespace velno

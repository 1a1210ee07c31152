/*
 * Builds the image ROM in memory from a folder's entries, taken in the order given, and notes what
 * became of each one examined. BuildImageRom() skips the ROM's own files by name, reads and parses
 * each other entry, and appends a record for each accepted image. RomTotalSize runs along as the
 * sum of the records and gives each its offset and end, so the entries must be in their final
 * order beforehand. An entry that cannot be opened stops the build, while one refused for its
 * content is noted and adds nothing to the ROM.
 */
#include "images/image_rom.h"

#include "images/bmp_headers.h"
#include "images/file_name_order.h"
#include "protocol/translatable_text.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace velno {

namespace {

// The bits per pixel a BMP file's header gives; 0 when the file is shorter.
int bitsPerPixel(const Bytes& file) {
    const auto fields = readBmpInfoFields(file);
    // A header that lacks the bit count gives 0 too.
    return fields ? fields->bitCount.value_or(0) : 0;
}

void putLe32(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 24));
}

// Beyond this the buffer grows as it goes; a folder this large cannot be downloaded anyway.
constexpr std::uint64_t kReserveLimit = 64u << 20;

// The status label's line counter: it is emptied when the counter passes 12, and the line that
// passed it is the first of the new text.
class StatusLines {
public:
    void add(const std::string& name) {
        // With a limit of 12, names 1 to 12 fill the first text and name 13 clears it and opens
        // the next. The counter restarts at 0 although that name is kept, so the next clearing
        // comes at name 26.
        if (++count_ > kStatusLinesBeforeClear) {
            count_ = 0;
            text_.clear();
        }
        text_ += name;
        text_ += " Add..\r\n";
    }
    std::string& text() { return text_; }

private:
    int count_ = 0;
    std::string text_;
};

} // namespace

std::string ImageFolder::pathOf(std::string_view name) const {
    std::string out = path;
    // An empty path gets no separator, which would turn a bare name into one at the root.
    if (!out.empty() && out.back() != separator)
        out += separator;
    out += name;
    return out;
}

bool isImageRomFileName(std::string_view name) {
    return name == kRomFileName ||
           (name.starts_with(kRomTempFilePrefix) && name.ends_with(kRomTempFileSuffix));
}

std::string upperHex(std::int32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // As an unsigned value the shift brings in zeros, so a negative number ends after 8 digits
    // instead of looping forever.
    auto v = std::uint32_t(value);
    std::string out;
    // The body runs once before the test, so 0 gives "0"; 4660 gives "1234".
    do {
        out.insert(out.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return out;
}

ImageRomBuild BuildImageRom(const ImageFolder& folder) {
    ImageRomBuild build;
    StatusLines status;
    int records = 0;

    // A record is never longer than the file it comes from.
    std::uint64_t expected = kRomEndMarkerLength;
    for (const FolderEntry& entry : folder.entries)
        expected += std::min<std::uint64_t>(entry.sizeHint, kBmpMaxFileSize);
    build.rom.reserve(std::size_t(std::min<std::uint64_t>(expected, kReserveLimit)));

    for (std::size_t i = 0; i < folder.entries.size(); ++i) {
        const FolderEntry& entry = folder.entries[i];
        // Set before the entry is read, so after an early return it points at the entry that
        // stopped the build.
        build.lastExamined = int(i);
        FileOutcome outcome;
        outcome.name = entry.name;

        if (isImageRomFileName(entry.name)) {
            outcome.reason =
                coreText("Files", QT_TRANSLATE_NOOP("Files", "the image ROM file itself"));
            build.files.push_back(std::move(outcome));
            continue;
        }

        const std::string path = folder.pathOf(entry.name);
        const FileHeadResult head = entry.read();
        if (const auto* failed = std::get_if<CannotOpen>(&head)) {
            outcome.kind = FileOutcomeKind::Stopped;
            outcome.reason = failed->reason;
            build.files.push_back(std::move(outcome));
            build.outcome = BuildOutcome::StoppedAtUnopenableFile;
            build.message = fileOpenError(path);
            build.detail = path + ": " + failed->reason;
            build.status = std::move(status.text());
            // The ROM returned here holds the records so far, without the end marker, and the
            // status has no total line.
            return build;
        }

        const BmpViewResult read = ReadMonoBmpView(std::get<FileHead>(head), path);
        if (std::holds_alternative<NotBmp>(read)) {
            outcome.reason = coreText("Files", QT_TRANSLATE_NOOP("Files", "not a BMP file"));
        } else if (const auto* refused = std::get_if<OutOfRange>(&read)) {
            outcome.reason = refused->reason;
        } else {
            const MonoBmpView& bmp = std::get<MonoBmpView>(read);
            // Summed in 64 bits so that the limit is tested before anything is narrowed to 32.
            const std::int64_t length = std::int64_t(bmp.PixelLength) + kRecordHeaderLength;
            if (build.RomTotalSize + length > std::numeric_limits<std::int32_t>::max()) {
                outcome.reason = coreText(
                    "Files", QT_TRANSLATE_NOOP("Files", "the image ROM would grow beyond 2 GiB"));
                build.files.push_back(std::move(outcome));
                // The build goes on, as a smaller image later in the folder may still fit.
                continue;
            }
            outcome.kind = FileOutcomeKind::Added;
            outcome.bitsPerPixel = bitsPerPixel(std::get<FileHead>(head).bytes);
            outcome.whiteIsZero = bmpWhiteIsZero(std::get<FileHead>(head).bytes);
            // Only added images take a number, so a skipped file leaves no gap.
            outcome.record = records++;
            // Must be taken before the total grows: the old total is where this record starts.
            outcome.offset = build.RomTotalSize;
            outcome.length = std::int32_t(length);
            build.RomTotalSize += std::int32_t(length);
            // A record opens with the position of its own end, in units of 2 bytes, so the total
            // is raised first. Records of 100 and 60 bytes start at 0 and 100 and store 50 and 80.
            putLe32(build.rom, std::uint32_t(build.RomTotalSize) / 2);
            build.rom.insert(build.rom.end(), bmp.Width.begin(), bmp.Width.end());
            build.rom.insert(build.rom.end(), bmp.Height.begin(), bmp.Height.end());
            build.rom.insert(build.rom.end(), bmp.Pixels.begin(), bmp.Pixels.end());
            status.add(escapedFileName(entry.name));
        }
        build.files.push_back(std::move(outcome));
    }

    // The marker is not counted in RomTotalSize, nor in the total shown below. A folder without
    // images still gets one.
    build.rom.insert(build.rom.end(), kRomEndMarkerLength, kRomEndMarkerByte);
    build.status = std::move(status.text());
    build.status += "Total Size : " + upperHex(build.RomTotalSize) + "h";
    // Above the bar's maximum the usage keeps its initial value.
    if (build.RomTotalSize <= kUsageBarMax)
        build.usage = build.RomTotalSize;
    return build;
}

} // namespace velno

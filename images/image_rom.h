#pragma once

#include "images/mono_bmp.h"
#include "images/user_message.h"
#include "protocol/bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

// The file the build writes into the chosen folder and the download sends.
inline constexpr const char* kRomFileName = "BmpImage.Rom";
// The new file is written first under a name that starts with this and ends with ".tmp", and
// renamed over kRomFileName once complete. Hidden, so the file list never shows it.
inline constexpr const char* kRomTempFilePrefix = ".BmpImage.Rom.";
inline constexpr const char* kRomTempFileSuffix = ".tmp";
// The four bytes after the last record.
inline constexpr std::uint8_t kRomEndMarkerByte = 0xFF;
inline constexpr int kRomEndMarkerLength = 4;
// Bytes in front of the pixels of every record: NextWordOffset (4), Width (2), Height (2).
inline constexpr int kRecordHeaderLength = 8;
// Range of the "Usage of Flash" bar; a larger total leaves the bar where it was.
inline constexpr std::int32_t kUsageBarMax = 104448;
// The status label is emptied when its line counter would pass this.
inline constexpr int kStatusLinesBeforeClear = 12;

// One entry of a folder as the file list shows it: the name alone and a way to read the file.
struct FolderEntry {
    std::string name;
    std::function<FileHeadResult()> read;
    std::uint64_t sizeHint = 0; // the file's size if known, to size the ROM buffer once
};

// A folder whose files are built into an image ROM. No disk is needed: tests and the fuzzer
// fill it from memory, image_rom_files.h fills it from a real folder.
struct ImageFolder {
    std::string path; // the folder as messages name it
    char separator = char(std::filesystem::path::preferred_separator);
    std::vector<FolderEntry> entries; // in list order

    // The folder, the separator and the name ("C:\BMP" + "\" + "A.BMP").
    std::string pathOf(std::string_view name) const;
};

// What the build did with one entry.
enum class FileOutcomeKind {
    Added,      // became a record
    PassedOver, // adds no record and no status line; `reason` says why
    Stopped,    // could not be opened: the build ended here
};

struct FileOutcome {
    std::string name;
    FileOutcomeKind kind = FileOutcomeKind::PassedOver;
    std::string reason;      // empty for Added
    int record = -1;         // Added: the image number ("BMP Print" counts from 0)
    std::int32_t offset = 0; // Added: where the record starts in the file
    std::int32_t length = 0; // Added: the record's length, header included
    int bitsPerPixel = 0;    // Added: as the file's header gives it; the record holds the
                             // file's pixel bytes as they are, whatever it says
    // Added: a one-bit file whose colour-table entry 0 is light. The record holds its bits as
    // they are, so "BMP Print" shows it inverted (kWhiteIsZeroNote); the operator is told.
    bool whiteIsZero = false;
};

enum class BuildOutcome {
    Complete,                // every entry examined, end marker written
    StoppedAtUnopenableFile, // an entry could not be opened: no file was written
    RomFileNotWritable,      // the bytes were built but "BmpImage.Rom" could not be replaced
};

struct ImageRomBuild {
    BuildOutcome outcome = BuildOutcome::Complete;
    // The bytes of "BmpImage.Rom": the records and the end marker. After a stop the records
    // before the unopenable file, without end marker; such bytes are never written to disk.
    Bytes rom;
    // Sum of the records' lengths, end marker not included.
    std::int32_t RomTotalSize = 0;
    // The text of the status label: "NAME Add.." + CR LF per record, NAME as escapedFileName()
    // shows it (emptied every 13 lines),
    // then "Total Size : 4B10h" when the build completed.
    std::string status;
    // The new value of the "Usage of Flash" bar; empty when the bar keeps its position.
    std::optional<std::int32_t> usage;
    std::vector<FileOutcome> files;
    // The entry the file list highlights at the end (the last one examined); -1 for none.
    int lastExamined = -1;
    // The message box the build shows, if any.
    std::optional<UserMessage> message;
    // What went wrong, in more words than the message box has (for the command line).
    std::string detail;

    // The download must only send a file that was built and written whole.
    bool readyForDownload() const { return outcome == BuildOutcome::Complete; }
};

// The image ROM file itself or one of its temporary files: the build passes these over.
bool isImageRomFileName(std::string_view name);

// Builds the image ROM of `folder` in memory: one record per BMP file in list order, then the
// end marker. Files that are not BMPs, BMPs outside the reader's range and the image ROM file
// itself are passed over; an entry that cannot be opened ends the build.
ImageRomBuild BuildImageRom(const ImageFolder& folder);

// "4B10": upper-case hexadecimal without leading zeros ("0" for zero).
std::string upperHex(std::int32_t value);

} // namespace velno

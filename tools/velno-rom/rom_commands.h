#pragma once

#include <filesystem>
#include <iosfwd>

// The work of velno-rom's commands on image ROM files, in
// velno-rom's words: what each prints on `out` and every refusal on `err`. Each returns the exit
// status: 0 done, 1 the work failed (a broken chain, a file that cannot be read or written).
namespace velno {

// velno-rom build DIR: DIR's "BmpImage.Rom" written as the BMP page's download builds it, with
// the lines of its status label.
int buildRomInFolder(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);
// velno-rom list FILE: every record of FILE, its chain checked.
int listRomFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// velno-rom extract FILE DIR: every record as DIR/NUMBER.png; `onesBlack` draws bit 1 black.
int extractRomFile(const std::filesystem::path& file, const std::filesystem::path& dir,
                   bool onesBlack, std::ostream& out, std::ostream& err);

// velno-rom export-c DIR|FILE -o NAME.c: the image ROM of a folder (built in memory) or of a
// built file as `const uint8_t NAME[]` and `NAME_size`. The name of `target` must already make a
// C identifier. Returns 0 written, 1 the ROM could not be had or the file not written.
int exportRomC(const std::filesystem::path& from, const std::filesystem::path& target,
               std::ostream& out, std::ostream& err);

} // namespace velno

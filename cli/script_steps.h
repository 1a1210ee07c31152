#pragma once

#include "cli/port_job.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velno {

// Everything a job needs from disk is read before anything is sent. Each function tells a
// failure on `err`, after `where` (the command, or FILE:LINE of a script step), and returns
// nothing then.

// The image ROM of a folder, built as the BMP page builds it with velno-rom build's lines on
// `out`, or of a built file (its chain checked).
std::optional<job::Download> prepareDownload(const std::filesystem::path& path,
                                             const std::string& where, std::ostream& out,
                                             std::ostream& err);

// BMP Direct Print of an existing regular file of at most kDirectPrintMaxBytes. A file that is
// not a one-bit BMP is refused, naming why, unless `raw`; with it the file goes out as it is.
std::optional<job::DirectPrint> prepareDirectPrint(const std::filesystem::path& path,
                                                   std::uint16_t x, std::uint16_t y,
                                                   std::uint8_t layer, const std::string& where,
                                                   std::ostream& err, bool raw = true);

// A command script read, parsed and its files prepared; relative paths are taken from the
// script's folder.
std::optional<std::vector<job::Step>> prepareScript(const QString& path, std::ostream& out,
                                                    std::ostream& err);

} // namespace velno

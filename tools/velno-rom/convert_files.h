#pragma once

#include "picture/picture_converter.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velno {

// The work of velno-rom convert, in its words: every picture of `inputs` converted under
// `settings` into `folder` (made if missing) as NAME.bmp, each file written named on `out`, each
// picture that cannot be converted or written named on `err` with the reason while the others
// are still converted. An existing name is replaced only with `force`. Needs a QGuiApplication
// (SVG text uses the system's fonts). Returns 0 when every picture was written, 1 otherwise.
int convertPictureFiles(const std::vector<std::string>& inputs, const std::string& folder,
                        const ConvertSettings& settings, bool force, std::ostream& out,
                        std::ostream& err);

} // namespace velno

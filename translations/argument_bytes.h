#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velno {

// A command-line argument as text for QCommandLineParser and back, byte for byte, so that a file
// name that is not UTF-8 reaches the work as it was given. Valid UTF-8 is read as what it says;
// each byte that is not part of it becomes one of U+DC80..U+DCFF (a lone surrogate, which valid
// UTF-8 never holds) and turns back into that byte.
QString argumentText(std::string_view bytes);
std::string argumentBytes(const QString& text);

} // namespace velno

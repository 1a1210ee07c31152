#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

// A command-line argument as text for QCommandLineParser and back, byte for byte, so that a file
// name that is not UTF-8 reaches the work as it was given. Valid UTF-8 is read as what it says;
// each byte that is not part of it becomes one of U+DC80..U+DCFF (a lone surrogate, which valid
// UTF-8 never holds) and turns back into that byte.
QString textOfArgument(std::string_view bytes);
std::string bytesOfArgument(const QString& text);

// The same for a whole line: the arguments after the program's name as main() gets them, a list
// of them, and back.
QStringList programArguments(int argc, char** argv);
QStringList textsOfArguments(std::span<const std::string> args);
std::vector<std::string> bytesOfArguments(const QStringList& texts);

} // namespace velno

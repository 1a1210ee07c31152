#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace velno {

// Why QCommandLineParser refused a command line, with the option as it was typed, so that each
// program can say so in its own words and language (Qt's own error text is English only).
struct OptionRefusal {
    enum class Kind {
        UnknownOption,   // --frob, -x: no option of the program
        MissingValue,    // --port at the end of the line
        UnexpectedValue, // --raw=1: the option takes no value
    };
    Kind kind = Kind::UnknownOption;
    QString option;   // as typed, without "=value": "--frob", "-x"
    QString argument; // the whole argument as typed: "--frob=3"
};

// What every program's command line does: `options` added to `parser`, which reads `arguments`
// (without the program's name): "--name value", "--name=value", "-name" for a name of one or more
// letters, and "--" before arguments that begin with "-". Nothing when the line is read; what
// was refused otherwise, the first unknown option before any other refusal.
std::optional<OptionRefusal> readOptions(QCommandLineParser& parser,
                                         const QList<QCommandLineOption>& options,
                                         const QStringList& arguments);

} // namespace velno

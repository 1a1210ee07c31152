#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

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

    // The option's name, without its dashes: "frob".
    QString name() const;
};

// What every program's command line does: `options` added to `parser`, which reads `arguments`
// (without the program's name): "--name value", "--name=value", "-name" for a name of one or more
// letters, and "--" before arguments that begin with "-". Nothing when the line is read; what
// was refused otherwise, the first unknown option before any other refusal.
std::optional<OptionRefusal> readOptions(QCommandLineParser& parser,
                                         const QList<QCommandLineOption>& options,
                                         const QStringList& arguments);

// The long options among `options` nearest to the unknown one named `name` (without its dashes),
// each written "--name", the nearest first: for "did you mean". Empty when none is near.
std::vector<std::string> nearestOptionNames(const QList<QCommandLineOption>& options,
                                            const QString& name);

// An option the line gave: its first name, and its value (nothing for an option without one).
struct GivenOption {
    QString name;
    std::optional<QString> value;
};

// Every option the line read by `parser` gave, in the order given, once for each time it was
// given: so that values are checked in the order they were typed and the last of each counts.
std::vector<GivenOption> givenOptions(const QCommandLineParser& parser,
                                      const QList<QCommandLineOption>& options);

} // namespace velno

#include "translations/option_refusal.h"

#include "protocol/nearest_words.h"

#include <QCommandLineParser>

#include <map>

namespace velno {

namespace {

// "--name=value" without its value.
QString withoutValue(const QString& argument) {
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals < 0 ? argument : argument.left(equals);
}

// Whether `argument` names the option `name`, as "--name" or "-name", with a value or without.
bool names(const QString& argument, const QString& name) {
    const QString bare = withoutValue(argument);
    return bare == QLatin1String("--") + name || bare == QLatin1Char('-') + name;
}

// The argument, up to "--", that names one of `candidates`; nothing when none does.
std::optional<QString> typedArgument(const QStringList& arguments, const QStringList& candidates,
                                     bool withValueOnly) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (withValueOnly && !argument.contains(QLatin1Char('=')))
            continue;
        for (const QString& name : candidates)
            if (names(argument, name))
                return argument;
    }
    return std::nullopt;
}

OptionRefusal refusal(OptionRefusal::Kind kind, const QString& argument) {
    return {kind, withoutValue(argument), argument};
}

} // namespace

QString OptionRefusal::name() const {
    qsizetype dashes = 0;
    while (dashes < option.size() && option[dashes] == QLatin1Char('-'))
        ++dashes;
    return option.mid(dashes);
}

std::optional<OptionRefusal> readOptions(QCommandLineParser& parser,
                                         const QList<QCommandLineOption>& options,
                                         const QStringList& arguments) {
    // "-name" is the option `name`, never a run of one-letter options: a refusal then names
    // what was typed.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    const QStringList line = QStringList{QStringLiteral("program")} + arguments;
    if (parser.parse(line))
        return std::nullopt;

    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.constFirst();
        return refusal(
            OptionRefusal::Kind::UnknownOption,
            typedArgument(arguments, {name}, false)
                .value_or((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name));
    }
    // Every option is known: either the last one wants the value it lacks, and the line is read
    // once it has one, or an option that takes none was given one.
    if (parser.parse(line + QStringList{QString()})) {
        const QString& last = arguments.constLast();
        parser.parse(line); // the state of the line as it was given
        return refusal(OptionRefusal::Kind::MissingValue, last);
    }
    QStringList flags;
    for (const QCommandLineOption& option : options)
        if (option.valueName().isEmpty())
            flags += option.names();
    const QString argument = typedArgument(arguments, flags, true).value_or(parser.errorText());
    parser.parse(line);
    return refusal(OptionRefusal::Kind::UnexpectedValue, argument);
}

std::vector<GivenOption> givenOptions(const QCommandLineParser& parser,
                                      const QList<QCommandLineOption>& options) {
    std::vector<GivenOption> given;
    std::map<QString, qsizetype> taken; // how many values of each option have been handed out
    for (const QString& found : parser.optionNames()) {
        QString name = found;
        for (const QCommandLineOption& option : options)
            if (option.names().contains(found))
                name = option.names().constFirst();
        const QStringList values = parser.values(name);
        const qsizetype at = taken[name]++;
        given.push_back({name, at < values.size() ? std::optional(values[at]) : std::nullopt});
    }
    return given;
}

std::vector<std::string> nearestOptionNames(const QList<QCommandLineOption>& options,
                                            const QString& name) {
    std::vector<std::string> names;
    for (const QCommandLineOption& option : options)
        for (const QString& each : option.names())
            if (each.size() > 1)
                names.push_back(each.toStdString());
    std::vector<std::string> near = nearestWords(name.toStdString(), names);
    for (std::string& each : near)
        each.insert(0, "--");
    return near;
}

} // namespace velno

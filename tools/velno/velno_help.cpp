/*
 * Builds velno's help texts as strings from the command and option tables, so an entry added to a
 * table shows up without a change here. Each source text is translated first, then has its {marks}
 * replaced by values, and is wrapped or set in columns last. The general help lists the commands
 * and the options common to them; a command's own help puts its usage, text and own options before
 * those same common options. Both end with the exit statuses.
 */
#include "tools/velno/velno_help.h"

#include "protocol/character_width.h"
#include "protocol/module_interface.h"
#include "serial/line_clock.h"
#include "tools/velno/velno_options.h"
#include "tools/velno/velno_words.h"
#include "translations/exit_status.h"
#include "translations/help_layout.h"
#include "translations/language.h"

#include <QCoreApplication>

#include <algorithm>
#include <string_view>
#include <utility>

namespace velno::cli {

namespace {

// The help with the module's facts filled in where they are kept: {rates}, {reply-ms},
// {longest-ms} and {erase-factor}.
std::string withFacts(std::string text) {
    // Built anew on each call, because the word joining the rates comes from said() and so depends
    // on the language in use.
    const std::pair<std::string_view, std::string> facts[] = {
        {"{rates}", module::selectableBaudRatesText(said(QT_TRANSLATE_NOOP("velno", " or ")))},
        {"{reply-ms}", std::to_string(module::kReplyBound.count())},
        {"{longest-ms}", std::to_string(LineBounds::kLongestReply.count())},
        {"{erase-factor}", std::to_string(module::kEraseFactor)},
    };
    // Replaces every occurrence of each mark. The search resumes behind the inserted value, so a
    // value that held its own mark could not loop forever. A mark not in the table stays in the
    // text as it is.
    for (const auto& [mark, value] : facts)
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

// A text of the help in the operator's language, its facts filled in, wrapped as a paragraph.
std::string paragraph(const char* source) {
    // The facts go in before wrapping, so that line breaks are chosen by the final words and not
    // by the longer or shorter marks. They go in after translation, so a translated text must keep
    // the marks spelled exactly as in the source.
    return help::wrapped(withFacts(said(source))) + "\n";
}

using Row = std::pair<std::string, std::string>; // a term and its description

// Takes two passes: the description column depends on the widest term, so all terms are measured
// before the first row is laid out. Marks are filled in descriptions only, not in terms. An empty
// list gives an empty string.
std::string rows(const std::vector<Row>& list) {
    int widest = 0;
    for (const auto& [term, description] : list)
        widest = std::max(widest, displayWidth(term));
    const int column = help::descriptionColumn(widest);
    std::string out;
    for (const auto& [term, description] : list)
        out += help::row(term, withFacts(description), column);
    return out;
}

// The options that belong to `command` (nullptr: those of every command).
std::vector<Row> optionRows(const char* command) {
    std::vector<Row> out;
    for (const OptionDeclaration& option : optionDeclarations())
        if (command ? belongsTo(option, command) : option.command == nullptr)
            out.emplace_back(optionSynopsis(option), said(option.help));
    return out;
}

// The options of every command, --language among them.
std::string commonOptions() {
    std::vector<Row> list = optionRows(nullptr);
    // --language is not in the option table, so its row is added by hand.
    list.emplace_back("--language en|ko", languageOptionDescription().toStdString());
    return said(QT_TRANSLATE_NOOP("velno", "Options:")) + "\n" + rows(list);
}

} // namespace

// Options common to all commands are left out, since belongsTo() is false for them. The command's
// arguments must not be null; an empty string means it takes none.
std::string commandUsage(const CommandDeclaration& command) {
    std::string out = std::string("velno ") + command.name;
    if (*command.arguments)
        out += std::string(" ") + command.arguments;
    // An option whose first spelling already stands in the arguments text is not added again: with
    // arguments "-o FILE", no "[-o FILE]" follows. The test is a plain substring search.
    const std::string_view arguments = command.arguments;
    for (const OptionDeclaration& option : optionDeclarations())
        if (belongsTo(option, command.name) &&
            arguments.find(option.spellings[0]) == std::string_view::npos)
            out += " [" + optionSynopsis(option) + "]";
    // --port is common to all commands, so the loop above never adds it; it is shown only where it
    // may be repeated.
    if (command.manyPorts)
        out += " [--port NAME]...";
    return out;
}

std::string exitStatusHelp() {
    return exitStatusTable() +
           said(
               QT_TRANSLATE_NOOP("velno", "With several ports, the highest status of any port.\n"));
}

std::string generalHelp() {
    std::string out =
        said(QT_TRANSLATE_NOOP("velno", "Usage: velno [OPTIONS] COMMAND [ARGUMENTS]")) + "\n\n" +
        paragraph(QT_TRANSLATE_NOOP(
            "velno", "Drives the VELNO serial graphic LCD module without the panel's window.")) +
        "\n" + said(QT_TRANSLATE_NOOP("velno", "Commands:")) + "\n";
    // One walk over the commands fills both the rows and the comma-separated names of those that
    // accept several ports, so both keep the table's order.
    std::vector<Row> commands;
    std::string several;
    for (const CommandDeclaration& command : commandDeclarations()) {
        commands.emplace_back(std::string(command.name) + (*command.arguments ? " " : "") +
                                  command.arguments,
                              said(command.summary));
        if (command.manyPorts)
            several += (several.empty() ? "" : ", ") + std::string(command.name);
    }
    out += rows(commands) + "\n" + commonOptions() + "\n";
    // The names are put in for {commands} before wrapping, so a long list breaks across lines like
    // other text.
    out += help::wrapped(said(QT_TRANSLATE_NOOP("velno", "--port may be given several times for "
                                                         "{commands}."),
                              {{"commands", several}})) +
           "\n";
    out += paragraph(QT_TRANSLATE_NOOP("velno", "velno COMMAND --help describes one command, "
                                                "velno send NAME --help one command of the "
                                                "module."));
    out += "\n" + exitStatusHelp();
    return out;
}

std::string commandHelp(const CommandDeclaration& command) {
    std::string out = help::wrapped(said(QT_TRANSLATE_NOOP("velno", "Usage: {usage}"),
                                         {{"usage", commandUsage(command)}}),
                                    4) +
                      "\n\n" + paragraph(command.text) + "\n";
    std::vector<Row> own = optionRows(command.name);
    // The row goes first and tells what repeating --port does for this command; the general --port
    // row still appears among the common options below.
    if (command.manyPorts)
        own.insert(own.begin(), Row{"--port NAME", said(command.manyPorts)});
    if (!own.empty())
        out +=
            said(QT_TRANSLATE_NOOP("velno", "Options of {command}:"), {{"command", command.name}}) +
            "\n" + rows(own) + "\n";
    out += commonOptions() + "\n" + exitStatusHelp();
    return out;
}

} // namespace velno::cli

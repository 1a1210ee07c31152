/*
 * Turns script text into typed steps, one per line that holds tokens, and turns a list of separate
 * words into a single command ready to send. Script text is cut into lines and tokens in
 * readCommandScript; parseStep then takes a step word such as wait itself, or looks the leading
 * tokens up as a command name. Both ways in end at buildCommand, which checks the arguments and
 * makes the bytes according to the command's framing. Errors travel back as a column and a
 * message, and the script reader adds the file name and line number. Argument values pass through
 * a buffer kept per thread, which is emptied before each use.
 */
#include "script/command_script.h"

#include "images/file_name_order.h"
#include "protocol/command_encoder.h"
#include "protocol/field_value.h"
#include "protocol/module_interface.h"
#include "protocol/nearest_words.h"
#include "protocol/text_codec.h"
#include "protocol/translatable_text.h"
#include "protocol/utf8.h"
#include "script/byte_entry.h"
#include "script/command_names.h"
#include "script/script_lexer.h"
#include "script/script_string.h"

#include <algorithm>
#include <cstdint>

namespace velno {

using namespace script_parse;

namespace {

using Facts = std::initializer_list<std::pair<const char*, std::string>>;

// A message of the script reader in the operator's language; the source is marked with
// QT_TRANSLATE_NOOP("Script", ...).
std::string said(const char* source, Facts facts = {}) {
    return coreText("Script", source, facts);
}

// Joins the argument names with single blanks, for the message about surplus arguments. A command
// without arguments would give an empty string, so buildCommand words that case differently.
std::string argumentList(const CommandEntry& entry) {
    std::string out;
    for (const Argument& arg : entry.arguments())
        out += (out.empty() ? "" : " ") + std::string(arg.name);
    return out;
}

// The wording of what a missing argument should have been. A flag gets "0 or 1"; the other kinds
// take their limits from validRange, so the message follows a change there.
std::string expectedValue(ArgKind kind) {
    const ValueRange range = validRange(kind);
    if (kind == ArgKind::Flag)
        return said(QT_TRANSLATE_NOOP("Script", "0 or 1"));
    return said(QT_TRANSLATE_NOOP("Script", "a whole number from {min} to {max}"),
                {{"min", std::to_string(range.min)}, {"max", std::to_string(range.max)}});
}

// Both callers come here only after convertField has failed, so `error` names a real cause. The
// text goes through escapedFileName before it is quoted back in the message.
std::string badValue(std::string_view command, std::string_view name, std::string_view text,
                     ArgKind kind, FieldError error) {
    const char* source = nullptr;
    switch (error) {
    case FieldError::Empty:
        source = QT_TRANSLATE_NOOP("Script", "{command}: {name} '{text}' is empty; {hint}");
        break;
    case FieldError::NotANumber:
        source = QT_TRANSLATE_NOOP("Script", "{command}: {name} '{text}' is not a number; {hint}");
        break;
    case FieldError::OutOfRange:
        source = QT_TRANSLATE_NOOP("Script", "{command}: {name} '{text}' is out of range; {hint}");
        break;
    }
    return said(source, {{"command", std::string(command)},
                         {"name", std::string(name)},
                         {"text", escapedFileName(text)},
                         {"hint", rangeHint(kind)}});
}

// The command's arguments from the tokens after its name. `endColumn` is where a missing
// argument would have stood; `fromWords` allows a string without quotes (velno send).
std::variant<ScriptSend, LineError> buildCommand(const CommandEntry& entry, int nameColumn,
                                                 std::span<const Token> args, int endColumn,
                                                 bool fromWords) {
    const std::string_view name = entry.caption;
    // The framing decides both what arguments are allowed and how the bytes are made. Every case
    // but Packet returns from inside the switch; Packet carries on below it with numeric
    // arguments.
    switch (entry.framing) {
    // Commands that involve files are known by name here but are not built from arguments: the
    // message points to the step that does the whole job.
    case Framing::FileAfterHeader:
        return LineError{nameColumn,
                         said(QT_TRANSLATE_NOOP("Script", "{command}: expected print-bmp FILE X Y "
                                                          "LAYER, which sends the file after the "
                                                          "header"),
                              {{"command", std::string(name)}})};
    case Framing::DownloadWords:
    case Framing::DownloadPayload:
        return LineError{nameColumn, said(QT_TRANSLATE_NOOP("Script", "{command}: expected "
                                                                      "download DIR or download "
                                                                      "FILE.Rom"),
                                          {{"command", std::string(name)}})};
    case Framing::ControlByte:
        if (!args.empty())
            return LineError{args[0].column,
                             said(QT_TRANSLATE_NOOP("Script", "{command} takes no argument; "
                                                              "expected the end of the line"),
                                  {{"command", std::string(name)}})};
        return ScriptSend{entry.id, cmd::backSpace()};
    case Framing::PlainText:
    case Framing::StringCommand: {
        // Worded only when it is needed, not for every line that is right.
        const auto inQuotes = [&] {
            return said(
                QT_TRANSLATE_NOOP("Script", "{command}: expected the text in double quotes"),
                {{"command", std::string(name)}});
        };
        if (args.empty())
            return LineError{endColumn, inQuotes()};
        // parseCommandWords marks its tokens as unquoted, so quotes can be demanded only of a
        // script line.
        if (!args[0].quoted && !fromWords)
            return LineError{args[0].column, inQuotes()};
        if (args.size() > 1)
            return LineError{args[1].column,
                             said(QT_TRANSLATE_NOOP("Script", "{command} takes one text; "
                                                              "expected the end of the line"),
                                  {{"command", std::string(name)}})};
        // A quoted token's column is that of its opening quote while its text starts one later, so
        // the offset makes errors point at the right character: a quote in column 10 puts the
        // first character of the text in column 11.
        auto text = stringBytes(args[0].text, args[0].column + (args[0].quoted ? 1 : 0));
        if (auto* error = std::get_if<LineError>(&text))
            return LineError{error->column, std::string(name) + ": " + error->message};
        Bytes& bytes = std::get<Bytes>(text);
        // Plain text is sent as the bare converted bytes; a string command has its bytes wrapped
        // by stringCommand for this command's id.
        if (entry.framing == Framing::PlainText)
            return ScriptSend{entry.id, std::move(bytes)};
        return ScriptSend{entry.id, stringCommand(entry.id, bytes)};
    }
    case Framing::Packet:
        break;
    }
    const auto expected = entry.arguments();
    // One buffer for the values of every line a thread reads.
    static thread_local std::vector<int> values;
    // The buffer outlives the call, and an earlier call may have returned on an error with some
    // values already in it. Without the clear they would become the first arguments of this
    // command.
    values.clear();
    for (size_t i = 0; i < expected.size(); ++i) {
        // Checked inside the loop, so mistakes are reported from left to right: if the first of
        // three arguments is bad and the third is missing, the message is about the first.
        if (i >= args.size())
            return LineError{
                endColumn, said(QT_TRANSLATE_NOOP("Script", "{command}: expected {name}, {value}"),
                                {{"command", std::string(name)},
                                 {"name", std::string(expected[i].name)},
                                 {"value", expectedValue(expected[i].kind)}})};
        const FieldValueResult value = convertField(args[i].text, expected[i].kind);
        if (!value.ok())
            return LineError{args[i].column, badValue(name, expected[i].name, args[i].text,
                                                      expected[i].kind, value.error)};
        values.push_back(*value.value);
    }
    // The first surplus token sits at index expected.size(): with two arguments expected and three
    // given, args[2] is the one pointed at.
    if (args.size() > expected.size()) {
        return LineError{
            args[expected.size()].column,
            expected.empty()
                ? said(QT_TRANSLATE_NOOP("Script", "{command} takes no argument; "
                                                   "expected the end of the line"),
                       {{"command", std::string(name)}})
                : said(QT_TRANSLATE_NOOP("Script", "{command} takes {arguments}; "
                                                   "expected the end of the line"),
                       {{"command", std::string(name)}, {"arguments", argumentList(entry)}})};
    }
    // At this point there is exactly one converted value per expected argument, in the order
    // entry.arguments() lists them.
    EncodeResult encoded = encodePacket(entry.id, values);
    return ScriptSend{entry.id, std::move(encoded.packet)};
}

// A path: a word as it stands, or a quoted string with its escapes applied.
std::variant<std::string, LineError> pathOf(const Token& token) {
    // Backslashes in an unquoted word are kept as they are; only the quoted form goes through
    // stringText and can fail. The column plus one is where the text begins after the opening
    // quote.
    if (!token.quoted)
        return std::string(token.text);
    return stringText(token.text, token.column + 1);
}

// Reads one line's tokens, of which there must be at least one, since the first is used unchecked.
// Step words are tried before command names, so a step word wins should a command ever share its
// name. `endColumn` is where errors about something missing point.
std::variant<ScriptAction, LineError> parseStep(std::span<const Token> tokens, int endColumn) {
    const Token& first = tokens[0];
    const auto isWord = [&](std::string_view folded) {
        // A quoted first token is never a step word, and matchName stops at one too, so a line
        // that begins with a string ends in the "expected a command" error.
        return !first.quoted && equalsFolded(first.text, folded);
    };
    const auto rest = tokens.subspan(1);
    // `form`: what the step takes, a sentence ending "; expected the end of the line".
    const auto tooMany = [&](size_t allowed, const char* form) -> std::optional<LineError> {
        // The steps call this after checking their own values, so a wrong value is reported before
        // a surplus one. With one token allowed, rest[1] is the first too many.
        if (rest.size() > allowed)
            return LineError{rest[allowed].column, said(form)};
        return std::nullopt;
    };
    const auto got = [&](const Token& token) { return escapedFileName(token.text); };
    if (isWord("wait")) {
        if (rest.empty())
            return LineError{
                endColumn,
                said(QT_TRANSLATE_NOOP("Script", "wait: expected a time such as 250ms or 2s"))};
        const auto duration = parseDuration(rest[0].text);
        // A quoted time is refused even when its text would parse, just as a quoted rate is below.
        if (!duration || rest[0].quoted)
            return LineError{rest[0].column,
                             said(QT_TRANSLATE_NOOP("Script", "wait: expected a time such as "
                                                              "250ms or 2s, got '{got}'"),
                                  {{"got", got(rest[0])}})};
        // The limit itself is accepted; only a longer wait is refused.
        if (*duration > kLongestWait)
            return LineError{
                rest[0].column,
                said(QT_TRANSLATE_NOOP("Script", "wait: at most 86400s (a day), got '{got}'"),
                     {{"got", got(rest[0])}})};
        if (auto error = tooMany(1, QT_TRANSLATE_NOOP("Script", "wait takes one time; expected "
                                                                "the end of the line")))
            return *error;
        return ScriptWait{*duration};
    }
    if (isWord("baud")) {
        const std::string rates = module::selectableBaudRatesText();
        if (rest.empty())
            return LineError{endColumn,
                             said(QT_TRANSLATE_NOOP("Script", "baud: expected a rate: {rates}"),
                                  {{"rates", rates}})};
        std::optional<int> option;
        // parseFieldValue stops at 32767; the rates above it are read as they stand.
        const std::string text(rest[0].text);
        // The tests guard std::stoi, which throws on an empty string and on a number too big for
        // int. all_of is true for an empty string, hence the separate check, and seven digits
        // reach at most 9999999. Leading zeros count as digits: 0115200 is read as 115200.
        if (!rest[0].quoted && !text.empty() &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            text.size() <= 7)
            option = module::baudOptionOf(std::stoi(text));
        if (!option)
            return LineError{
                rest[0].column,
                said(QT_TRANSLATE_NOOP("Script", "baud: expected a rate: {rates}, got '{got}'"),
                     {{"rates", rates}, {"got", got(rest[0])}})};
        if (auto error = tooMany(1, QT_TRANSLATE_NOOP("Script", "baud takes one rate; expected "
                                                                "the end of the line")))
            return *error;
        // The option is the index into baudOptions(), and the step carries both the entry found
        // there and the index.
        return ScriptBaud{baudOptions()[static_cast<size_t>(*option)], *option};
    }
    if (isWord("download")) {
        // download [--fast] DIR
        const bool fast = !rest.empty() && !rest[0].quoted && rest[0].text == "--fast";
        const auto args = rest.subspan(fast ? 1 : 0);
        // Tested after the switch is removed, so "download --fast" alone still asks for a folder
        // or file.
        if (args.empty())
            return LineError{
                endColumn,
                said(QT_TRANSLATE_NOOP("Script", "download: expected a folder or a .Rom file"))};
        if (args.size() > 1)
            return LineError{args[1].column,
                             said(QT_TRANSLATE_NOOP("Script", "download takes one folder or "
                                                              "file; expected the end of the "
                                                              "line"))};
        auto path = pathOf(args[0]);
        if (auto* error = std::get_if<LineError>(&path))
            return LineError{error->column, "download: " + error->message};
        return ScriptDownload{std::get<std::string>(std::move(path)), fast};
    }
    if (isWord("bytes")) {
        if (rest.empty())
            return LineError{endColumn, said(QT_TRANSLATE_NOOP(
                                            "Script", "bytes: expected hex such as 1B 43 "
                                                      "4C 00, or text such as \"AT\\r\\n\""))};
        // The entry runs from the first word after "bytes" to the end of the last one, as the
        // line holds it.
        const Token& last = rest.back();
        // The token texts are views into the same line, so a pointer pair spans everything between
        // them, blanks included. The quotes lie outside the views and are added back: for `bytes
        // "A" 0D` the entry is `"A" 0D`. Tokens that held copies of their text would break this.
        const char* begin = rest[0].text.data() - (rest[0].quoted ? 1 : 0);
        const char* end = last.text.data() + last.text.size() + (last.quoted ? 1 : 0);
        const ByteEntry entry =
            parseByteEntry(std::string_view(begin, static_cast<size_t>(end - begin)));
        // The entry's columns start at 1, so its column 1 is rest[0].column. An entry starting in
        // column 7 with an error in its column 4 gives 7 + 4 - 1 = 10.
        if (!entry.ok())
            return LineError{rest[0].column + entry.error->column - 1,
                             "bytes: " + entry.error->message};
        return ScriptBytes{entry.bytes};
    }
    if (isWord("print-bmp")) {
        if (rest.empty())
            return LineError{
                endColumn, said(QT_TRANSLATE_NOOP("Script", "print-bmp: expected FILE X Y LAYER"))};
        auto path = pathOf(rest[0]);
        if (auto* error = std::get_if<LineError>(&path))
            return LineError{error->column, "print-bmp: " + error->message};
        ScriptPrintBmp print;
        print.path = std::get<std::string>(std::move(path));
        // In the order the line gives them after the file. The kinds must suit the narrower types
        // the values are cast to at the end of this step.
        const std::array<std::pair<std::string_view, ArgKind>, 3> fields = {
            {{"X", ArgKind::Word}, {"Y", ArgKind::Word}, {"Layer", ArgKind::Byte}}};
        std::array<int, 3> values{};
        for (size_t i = 0; i < fields.size(); ++i) {
            // The file is rest[0], so field i is rest[i + 1]: Layer, with i = 2, needs a fourth
            // token.
            if (rest.size() <= i + 1)
                return LineError{
                    endColumn,
                    said(QT_TRANSLATE_NOOP("Script", "{command}: expected {name}, {value}"),
                         {{"command", "print-bmp"},
                          {"name", std::string(fields[i].first)},
                          {"value", expectedValue(fields[i].second)}})};
            const Token& token = rest[i + 1];
            const FieldValueResult value = convertField(token.text, fields[i].second);
            if (!value.ok())
                return LineError{token.column, badValue("print-bmp", fields[i].first, token.text,
                                                        fields[i].second, value.error)};
            values[i] = *value.value;
        }
        // Four tokens: the file and the three numbers.
        if (auto error = tooMany(4, QT_TRANSLATE_NOOP("Script", "print-bmp takes FILE X Y LAYER; "
                                                                "expected the end of the line")))
            return *error;
        print.x = static_cast<std::uint16_t>(values[0]);
        print.y = static_cast<std::uint16_t>(values[1]);
        print.layer = static_cast<std::uint8_t>(values[2]);
        return print;
    }
    const CommandEntry* entry = nullptr;
    // matchName takes the longest run of tokens that names a command and leaves `entry` null when
    // there is none. Its count tells where the arguments begin.
    const size_t nameTokens = matchName(tokens, entry);
    if (!entry)
        return LineError{first.column,
                         said(QT_TRANSLATE_NOOP("Script", "expected a command (two code letters "
                                                          "or a button caption) or wait, baud, "
                                                          "download, print-bmp, bytes; got "
                                                          "'{got}'"),
                              {{"got", got(first)}})};
    auto built = buildCommand(*entry, first.column, tokens.subspan(nameTokens), endColumn, false);
    if (auto* error = std::get_if<LineError>(&built))
        return *error;
    return std::get<ScriptSend>(std::move(built));
}

} // namespace

// Digits followed directly by ms or s in either case: "250ms" gives 250 and "2S" gives 2000. A
// bare number, a sign, a blank before the unit or a fraction gives nothing; "1.5s" fails because
// ".5s" is no unit.
std::optional<std::chrono::milliseconds> parseDuration(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // The limit keeps the sum and the later multiplication by 1000 well inside 64 bits. It counts
    // digits, not size, so ten digits are refused even when the leading ones are zeros.
    if (digits == 0 || digits > 9)
        return std::nullopt;
    // Nine digits of seconds are 10^12 ms: past a 32-bit long, which is what long is on Windows.
    std::int64_t value = 0;
    for (size_t i = 0; i < digits; ++i)
        value = value * 10 + (text[i] - '0');
    const std::string_view unit = text.substr(digits);
    if (equalsFolded(unit, "ms"))
        return std::chrono::milliseconds(value);
    if (equalsFolded(unit, "s"))
        return std::chrono::milliseconds(value * 1000);
    return std::nullopt;
}

// The array is static, so the returned span stays valid. parseStep compares with literals of its
// own, so a new step word has to be added in both places, and in the message parseStep gives for
// an unknown command.
std::span<const std::string_view> scriptStepWords() {
    // parseStep takes each of these; its help and the manual list them.
    static constexpr std::string_view kWords[] = {"wait", "baud", "download", "print-bmp", "bytes"};
    return kWords;
}

std::string ScriptError::text() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// Hands over each step as soon as its line is read and stops at the first error. The steps of
// earlier lines have by then reached `onStep`, so a caller that must have the whole script or
// nothing has to hold them back, as parseCommandScript does. Returns nothing on success.
std::optional<ScriptError> readCommandScript(std::string_view text, std::string_view fileName,
                                             const std::function<void(ScriptStep&&)>& onStep) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3); // a byte order mark some editors write
    int lineNumber = 0;
    size_t pos = 0;
    std::vector<Token> list; // every line's tokens, in one buffer
    // With <= an empty text still makes one pass, and a text ending in a line break makes a last
    // one over an empty line. Neither yields a step.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Lines ending in \r\n are cut at the \n, so the \r is still there and would otherwise
        // belong to the line's content.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNumber;
        // The parsing functions know only columns; the file and line are added here.
        const auto failed = [&](const LineError& error) {
            return ScriptError{std::string(fileName), lineNumber, error.column, error.message};
        };
        if (const auto error = tokenize(line, list))
            return failed(*error);
        // A line without tokens makes no step, yet it has been counted, so the line numbers match
        // the file.
        if (!list.empty()) {
            size_t contentEnd = line.find('#');
            // A '#' inside a string does not end the line; the last token tells where it ends.
            const Token& last = list.back();
            const size_t lastEnd = static_cast<size_t>(last.text.data() - line.data()) +
                                   last.text.size() + (last.quoted ? 1 : 0);
            // In `T "a#b"` the first # is at offset 4, but the last token ends at offset 7 with
            // its closing quote, so 7 is used. In `wait   # x` the # at offset 7 lies past the
            // token's end at 4, so a missing time is reported at the #.
            if (contentEnd == std::string_view::npos || contentEnd < lastEnd)
                contentEnd = lastEnd;
            const int endColumn = columnAt(line, contentEnd);
            auto step = parseStep(list, endColumn);
            if (auto* error = std::get_if<LineError>(&step))
                return failed(*error);
            onStep({lineNumber, std::get<ScriptAction>(std::move(step))});
        }
        if (end == text.size())
            break;
        pos = end + 1;
    }
    return std::nullopt;
}

// All or nothing: the steps gathered before an error are dropped, so a caller cannot run the first
// part of a faulty script.
ParsedScript parseCommandScript(std::string_view text, std::string_view fileName) {
    ParsedScript result;
    result.error = readCommandScript(
        text, fileName, [&](ScriptStep&& step) { result.steps.push_back(std::move(step)); });
    if (result.error)
        result.steps.clear();
    return result;
}

namespace {

// The names of the commands nearest to the leading words that named none: the codes, captions
// and aliases within a few edits of the first word, or of the first words joined (a caption of
// several words), quoted where they hold a blank.
std::vector<std::string> nearestCommandNames(std::span<const std::string> words) {
    std::vector<std::string> names;
    for (const CommandEntry& entry : commandIndex()) {
        if (entry.code.size() == 2)
            names.emplace_back(entry.code);
        names.emplace_back(entry.caption);
    }
    for (const std::string_view alias : commandAliases())
        names.emplace_back(alias);
    std::vector<std::string> best;
    // The largest value of the type, so the first run of words with near names replaces it.
    std::size_t bestDistance = std::string::npos;
    std::string joined;
    // Tries the first word, then the first two joined, and so on. Only a strictly smaller distance
    // replaces the best list, so on a tie the shorter run keeps its suggestions.
    for (size_t n = 1; n <= std::min(words.size(), longestNameWords()); ++n) {
        if (n > 1)
            joined += ' ';
        joined += words[n - 1];
        const std::vector<std::string> near = nearestWords(joined, names);
        if (near.empty())
            continue;
        // The distance to the first suggestion stands for the whole list when runs are compared.
        const std::size_t distance = editDistance(joined, near.front());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = near;
        }
    }
    // Quotes show where a name of several words begins and ends among the suggestions.
    for (std::string& name : best)
        if (name.find(' ') != std::string::npos) {
            name.insert(name.begin(), '"');
            name.push_back('"');
        }
    return best;
}

} // namespace

// The counterpart of parseStep for words that are already separate. It knows commands only, not
// steps such as wait, and returns either the command or a message without a position.
ParsedCommand parseCommandWords(std::span<const std::string> words) {
    if (words.empty())
        return {std::nullopt, said(QT_TRANSLATE_NOOP("Script", "expected a command name"))};
    // The longest run of leading words that names a command; a name may also come as one word
    // with blanks ("LINE TO").
    std::vector<Token> tokens;
    size_t nameWords = 0;
    const CommandEntry* entry = nullptr;
    // Counts down, so the longest name wins: for LINE TO 10 20 the runs of four and three words
    // are tried before "line to" matches. Both limits are at least 1 here, so n starts at 1 or
    // more, and the loop ends when it reaches 0.
    for (size_t n = std::min(words.size(), longestNameWords()); n >= 1 && !entry; --n) {
        std::string joined;
        for (size_t i = 0; i < n; ++i) {
            if (i)
                joined += ' ';
            appendLower(joined, words[i]);
        }
        if (const CommandEntry* found = findByName(joined)) {
            entry = found;
            nameWords = n;
        }
    }
    if (!entry) {
        const std::vector<std::string> near = nearestCommandNames(words);
        // With nothing near enough to suggest, the message falls back to saying what kind of name
        // is expected.
        if (!near.empty())
            return {
                std::nullopt,
                said(QT_TRANSLATE_NOOP("Script", "unknown command '{got}'; did you mean {near}?"),
                     {{"got", escapedFileName(words[0])},
                      {"near", alternatives(near, said(QT_TRANSLATE_NOOP("Script", " or ")))}})};
        return {std::nullopt, said(QT_TRANSLATE_NOOP("Script", "unknown command '{got}': expected "
                                                               "two code letters or a button "
                                                               "caption"),
                                   {{"got", escapedFileName(words[0])}})};
    }
    // The words after the name become unquoted tokens whose column is their position in the list,
    // counted from 1.
    for (size_t i = nameWords; i < words.size(); ++i)
        tokens.push_back({words[i], static_cast<int>(i + 1), false});
    // `true` lets a text argument come without quotes. It must still be a single word of the list,
    // since buildCommand refuses a second one.
    auto built = buildCommand(*entry, 1, tokens, static_cast<int>(words.size() + 1), true);
    // Only the message is passed on; the columns here are word positions, which ParsedCommand is
    // not given.
    if (auto* error = std::get_if<LineError>(&built))
        return {std::nullopt, error->message};
    return {std::get<ScriptSend>(std::move(built)), {}};
}

} // namespace velno

/*
 * Turns the text of a command script into a Screen and a Screen back into text. Reader walks the
 * lines beside the parsed steps and folds drawing commands into objects, while other lines are
 * kept as they are. Reading and writing both carry a DrawState through the items in order: reading
 * uses it to give an object the layer or font in force, writing to add a command where an object
 * needs another one. The settings functions work on the kept lines, finding them by their parsed
 * step and not by their text. The file functions wrap the same two conversions.
 */
#include "designer/screen_file.h"

#include "images/bounded_file_reader.h"
#include "protocol/command_encoder.h"
#include "script/script_writer.h"

#include <algorithm>
#include <map>

namespace velno::designer {
namespace {

// The comment a line ends in, without its '#' and surrounding blanks; empty for none. A '#'
// inside a quoted string is text.
std::string lineComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // An escaped character is skipped whole, so \" does not end the string: PRINT "a\"#b"  #
        // note gives "note", the first # still being inside the quotes.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            std::string_view rest = line.substr(i + 1);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            while (!rest.empty() &&
                   (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
                rest.remove_suffix(1);
            return std::string(rest);
        }
    }
    return {};
}

// The lines are views into `text`, which must outlive them. Blank lines stay in the list, because
// stepAt finds a line's step by its position. A final newline opens no further line: "a\n\nb\n"
// gives "a", an empty line and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Null when there is no step or the step is not a plain send. The pointer leads into `action` and
// lasts no longer than it.
const ScriptSend* sendOf(const std::optional<ScriptAction>& action) {
    return action ? std::get_if<ScriptSend>(&*action) : nullptr;
}

// The packet's arguments as numbers.
std::vector<int> packetValues(const ScriptSend& send) {
    std::vector<int> values;
    // The arguments start at offset 3 of the packet; each then moves the offset on by its own
    // width, so they must be read in the command's order.
    size_t at = 3;
    for (const Argument& arg : command(send.command).arguments()) {
        values.push_back(readArgument(arg.kind, &send.bytes[at]));
        at += static_cast<size_t>(argWidth(arg.kind));
    }
    return values;
}

// What the module has been told so far, as far as objects care.
struct DrawState {
    int layer = 2; // the graphic layer at power-on
    std::optional<TextFont> font;

    // Has to see each send in script order, since a later object without a command of its own
    // takes whatever was set last. Other commands leave the state alone.
    void follow(const ScriptSend& send) {
        if (send.command == CommandId::GraphicLayer)
            layer = packetValues(send)[0];
        else if (send.command == CommandId::Font)
            font = TextFont{packetValues(send)[0], packetValues(send)[1]};
    }
};

// Keeps views into the text and pointers into the parsed steps, so both must outlive it. The
// Screen it returns holds copies and depends on neither.
class Reader {
public:
    Reader(std::string_view text, const ParsedScript& parsed) : lines_(splitLines(text)) {
        for (const ScriptStep& step : parsed.steps)
            steps_[step.line] = &step.action;
    }

    Screen read() {
        Screen screen;
        for (size_t i = 0; i < lines_.size();) {
            // An object takes one to three lines: an optional layer or font command, then one
            // command, or LOCATE and PRINT. 0 means the line belongs to no object and is kept
            // below.
            const size_t used = readObjectAt(i, screen);
            if (used > 0) {
                i += used;
                continue;
            }
            KeptLine kept{std::string(lines_[i]), {}};
            if (const ScriptAction* action = stepAt(i))
                kept.action = *action;
            // A Graphic Layer or Font line that is kept still acts on the objects after it. Kept
            // "Graphic Layer 1", then a blank line, then a LINE: the LINE is read with layer 1.
            if (const ScriptSend* send = sendOf(kept.action))
                state_.follow(*send);
            screen.items.push_back(std::move(kept));
            ++i;
        }
        return screen;
    }

private:
    const ScriptAction* stepAt(size_t i) const {
        // Steps number their lines from 1, lines_ counts from 0.
        const auto found = steps_.find(static_cast<int>(i) + 1);
        return found == steps_.end() ? nullptr : found->second;
    }
    const ScriptSend* sendAt(size_t i) const {
        // The bound check lets callers ask about i + 1 on the last line.
        const ScriptAction* action = i < lines_.size() ? stepAt(i) : nullptr;
        return action ? std::get_if<ScriptSend>(action) : nullptr;
    }
    bool commandAt(size_t i, CommandId id) const {
        const ScriptSend* send = sendAt(i);
        return send && send->command == id;
    }
    bool isFigureAt(size_t i) const {
        const ScriptSend* send = sendAt(i);
        if (!send)
            return false;
        const std::optional<ObjectKind> kind = kindOfCommand(send->command);
        // BMP Print has an object kind but does not draw on the graphic layer, so a Graphic Layer
        // command before it stays a kept line.
        return kind && kindInfo(*kind).onGraphicLayer;
    }
    // An object has room for one name. A comment on its layer, font or PRINT line would have no
    // place in it, so such a line is not folded in.
    bool uncommented(size_t i) const { return lineComment(lines_[i]).empty(); }
    bool textAt(size_t i) const {
        // The order of the tests matters: uncommented() indexes lines_ directly, and commandAt(i +
        // 1) has by then shown that the line exists.
        return commandAt(i, CommandId::Locate) && commandAt(i + 1, CommandId::Print) &&
               uncommented(i + 1);
    }

    // Reads the object whose lines start at `i`; returns how many lines it took, 0 for none.
    size_t readObjectAt(size_t i, Screen& screen) {
        ScreenObject object;
        size_t used = 0;
        // Both branches look ahead and take the prefix line only when the object surely follows.
        // Once the state has followed it, the function cannot return 0, so read() never follows
        // the same line twice.
        if (commandAt(i, CommandId::GraphicLayer) && uncommented(i) && isFigureAt(i + 1)) {
            state_.follow(*sendAt(i));
            object.layerCommand = true;
            used = 1;
        } else if (commandAt(i, CommandId::Font) && uncommented(i) && textAt(i + 1)) {
            state_.follow(*sendAt(i));
            object.fontCommand = true;
            used = 1;
        }
        const size_t at = i + used;
        if (textAt(at)) {
            object.kind = ObjectKind::Text;
            const std::vector<int> cell = packetValues(*sendAt(at));
            object.values = {cell[0], cell[1], 0, 0, 0};
            object.layer = 1;
            // Stays empty when no Font command has come before; writing then adds none either.
            object.font = state_.font;
            object.text = sendAt(at + 1)->bytes;
            object.name = lineComment(lines_[at]);
            screen.items.push_back(std::move(object));
            return used + 2;
        }
        if (const ScriptAction* action = at < lines_.size() ? stepAt(at) : nullptr) {
            if (const auto* print = std::get_if<ScriptPrintBmp>(action)) {
                object.kind = ObjectKind::DirectBmp;
                object.values = {print->x, print->y, 0, 0, 0};
                object.layer = print->layer;
                object.path = print->path;
            } else if (const auto* send = std::get_if<ScriptSend>(action);
                       send && kindOfCommand(send->command)) {
                object.kind = *kindOfCommand(send->command);
                const std::vector<int> values = packetValues(*send);
                const int fields = kindInfo(object.kind).fieldCount;
                std::copy_n(values.begin(), fields, object.values.begin());
                // Figures take the layer in force. BMP Print carries its own as the argument after
                // its fields: 10 20 5 2 gives X 10, Y 20, Number 5 and layer 2.
                object.layer =
                    kindInfo(object.kind).onGraphicLayer ? state_.layer : values[size_t(fields)];
            } else {
                return 0;
            }
            object.name = lineComment(lines_[at]);
            screen.items.push_back(std::move(object));
            return used + 1;
        }
        return 0;
    }

    std::vector<std::string_view> lines_;
    std::map<int, const ScriptAction*> steps_;
    DrawState state_;
};

std::string numbers(const ScreenObject& o, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += ' ' + std::to_string(o.value(i));
    return text;
}

std::string withName(std::string line, const std::string& name) {
    if (!name.empty())
        line += "  # " + name;
    return line + '\n';
}

// A path as the script reads it back: a plain word where it can be, else a quoted string.
std::string pathWord(const std::string& path) {
    // Blanks, #, quotes and backslashes mean something to the script, and an empty word would
    // vanish, so these paths are quoted: a\b c becomes "a\\b c".
    if (!path.empty() && path.find_first_of(" \t#\"\\") == std::string::npos)
        return path;
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string caption(CommandId id) {
    return std::string(command(id).caption);
}

// Writes one object after the state it finds, and moves the state on.
std::string objectLines(const ScreenObject& o, DrawState& state) {
    const KindInfo& info = kindInfo(o.kind);
    std::string out;
    switch (o.kind) {
    case ObjectKind::Text:
        // A Font command the object was read with is written again even if it changes nothing, so
        // an unchanged screen keeps its commands. Without a font the text takes whichever is in
        // force.
        if (o.font && (o.fontCommand || o.font != state.font)) {
            out += caption(CommandId::Font) + ' ' + std::to_string(o.font->size) + ' ' +
                   std::to_string(o.font->width) + '\n';
            state.font = o.font;
        }
        // The name goes on the LOCATE line, where readObjectAt looks for it; a comment on the
        // PRINT line would keep the pair from being read as one object.
        out += withName(std::string(info.word) + numbers(o, 2), o.name);
        out += "PRINT " + scriptString(o.text) + '\n';
        return out;
    case ObjectKind::FlashImage:
        // Both image commands name their layer themselves, so the graphic layer state is neither
        // used nor changed.
        return withName(
            caption(CommandId::BmpPrint) + numbers(o, 3) + ' ' + std::to_string(o.layer), o.name);
    case ObjectKind::DirectBmp:
        return withName("print-bmp " + pathWord(o.path) + numbers(o, 2) + ' ' +
                            std::to_string(o.layer),
                        o.name);
    default:
        // For two figures on layer 1 without a layer command of their own, the first writes
        // "Graphic Layer 1" and the second, finding the state at 1, writes nothing.
        if (o.layerCommand || o.layer != state.layer) {
            out += caption(CommandId::GraphicLayer) + ' ' + std::to_string(o.layer) + '\n';
            state.layer = o.layer;
        }
        return out + withName(std::string(info.word) + numbers(o, info.fieldCount), o.name);
    }
}

bool isSetting(const ScreenItem& item, CommandId id) {
    const auto* kept = std::get_if<KeptLine>(&item);
    const ScriptSend* send = kept ? sendOf(kept->action) : nullptr;
    return send && send->command == id;
}

} // namespace

// Gives positions in `items`, not a count among objects. They hold only until an item is inserted
// or erased before them, as setScreenSetting and clearScreenSetting may do.
std::vector<size_t> Screen::objectItems() const {
    std::vector<size_t> found;
    for (size_t i = 0; i < items.size(); ++i)
        if (object(i))
            found.push_back(i);
    return found;
}

ScreenRead readScreen(std::string_view text, std::string_view fileName) {
    const ParsedScript parsed = parseCommandScript(text, fileName);
    if (!parsed.ok())
        return {{}, parsed.error};
    return {Reader(text, parsed).read(), std::nullopt};
}

std::string writeScreen(const Screen& screen) {
    std::string out;
    DrawState state;
    // The items must be written in order with one shared state, kept lines included, or a later
    // object would miss or repeat a layer or font command. Every line ends in '\n', so a file with
    // CRLF endings comes out with LF.
    for (const ScreenItem& item : screen.items) {
        if (const auto* kept = std::get_if<KeptLine>(&item)) {
            out += kept->text + '\n';
            if (const ScriptSend* send = sendOf(kept->action))
                state.follow(*send);
        } else {
            out += objectLines(std::get<ScreenObject>(item), state);
        }
    }
    return out;
}

std::string writeObject(const ScreenObject& object) {
    // A fresh state makes the result stand alone: a figure on layer 1 brings its Graphic Layer
    // command along, one on layer 2 only if it was read with one.
    DrawState state;
    return objectLines(object, state);
}

std::optional<std::vector<int>> screenSetting(const Screen& screen, CommandId id) {
    for (const ScreenItem& item : screen.items)
        if (isSetting(item, id))
            return packetValues(*sendOf(std::get<KeptLine>(item).action));
    // The values come from the step's packet, so the spelling of the line does not matter.
    return std::nullopt;
}

void setScreenSetting(Screen& screen, CommandId id, const std::vector<int>& values) {
    std::string text(command(id).code);
    for (int value : values)
        text += ' ' + std::to_string(value);
    // The step is stored with the text because isSetting looks only at the step; without it the
    // new line would not be found again.
    KeptLine line{text, ScriptSend{id, encodePacket(id, values).packet}};
    for (ScreenItem& item : screen.items) {
        if (isSetting(item, id)) {
            // The replaced line passes its comment on, and its place in the script does not
            // change.
            const std::string comment = lineComment(std::get<KeptLine>(item).text);
            if (!comment.empty())
                line.text += "  # " + comment;
            item = std::move(line);
            return;
        }
    }
    // Moves every existing item up by one position.
    screen.items.insert(screen.items.begin(), std::move(line));
}

void clearScreenSetting(Screen& screen, CommandId id) {
    const auto found = std::find_if(screen.items.begin(), screen.items.end(),
                                    [id](const ScreenItem& item) { return isSetting(item, id); });
    // Without such a line the screen stays as it is.
    if (found != screen.items.end())
        screen.items.erase(found);
}

ScreenRead readScreenFile(const std::filesystem::path& path) {
    std::variant<Bytes, FileReadFailure> read = readBoundedFile(path, kScriptFile);
    // A file that cannot be read is reported as the same ScriptError as a script that cannot be
    // parsed, so a caller has one error to check.
    if (const auto* failure = std::get_if<FileReadFailure>(&read))
        return {{}, ScriptError{path.string(), 0, 0, failure->reason}};
    const Bytes& bytes = std::get<Bytes>(read);
    // The view into `bytes` need only last for this call, as the Screen copies what it keeps.
    return readScreen(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      path.string());
}

FileWriteResult writeScreenFile(const std::filesystem::path& path, const Screen& screen) {
    const std::string text = writeScreen(screen);
    // The span points into `text`, which lives until the write has returned. An existing file at
    // the path is replaced.
    return writeFileSafely(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        ExistingTarget::Replace);
}

} // namespace velno::designer

#pragma once

#include "designer/screen_object.h"
#include "images/safe_file_writer.h"
#include "script/command_script.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velno::designer {

// A line of the file that is not an object (a comment, a blank line, a wait, bytes, a change of
// rate, a download, a command the designer does not draw), kept as it stands in its place.
struct KeptLine {
    std::string text;
    std::optional<ScriptAction> action; // the step on it, if any
    // The step is read from the text: the text alone tells two kept lines apart.
    bool operator==(const KeptLine& other) const { return text == other.text; }
};

using ScreenItem = std::variant<ScreenObject, KeptLine>;

// A designed screen: the file's lines in order, each an object or a kept line. Its objects are
// drawn in this order, which is the order of their commands.
struct Screen {
    std::vector<ScreenItem> items;

    const ScreenObject* object(size_t item) const {
        return std::get_if<ScreenObject>(&items[item]);
    }
    ScreenObject* object(size_t item) { return std::get_if<ScreenObject>(&items[item]); }
    // The items that are objects, in order.
    std::vector<size_t> objectItems() const;
};

struct ScreenRead {
    Screen screen;
    std::optional<ScriptError> error; // the script's first error; then `screen` is empty
    bool ok() const { return !error; }
};

// A command script read as a screen. Its drawing commands become objects, the comment on an
// object's line its name; a "Graphic Layer" or "Font" command right before the object it
// applies to (with no comment of its own) becomes part of that object, and LOCATE with the
// PRINT on the next line one text object. Every other line is kept.
ScreenRead readScreen(std::string_view text, std::string_view fileName);

// The screen as a command script: kept lines as they stand, objects as their commands with
// their names as comments, a "Graphic Layer" or "Font" command before an object wherever the
// layer or font it needs is not the one already chosen (the module's graphic layer is 2 at
// power-on). A screen read and written unchanged gives the same commands in the same order.
std::string writeScreen(const Screen& screen);

// The command lines of one object, in the state a fresh module starts in.
std::string writeObject(const ScreenObject& object);

// The layer commands of the System page are the screen's settings: the first kept line with
// that command ("Layer ON/OFF", "Overlay", "Write Mode"), or none.
std::optional<std::vector<int>> screenSetting(const Screen& screen, CommandId id);
// Sets the values of the first such line, or puts a new line before everything else.
void setScreenSetting(Screen& screen, CommandId id, const std::vector<int>& values);
// Takes the setting out of the screen: the module keeps what it had.
void clearScreenSetting(Screen& screen, CommandId id);

// A screen file read through the bounded reader as a script: its screen, or why it could not
// be read (`error.message`, naming the file and line where the script is wrong).
ScreenRead readScreenFile(const std::filesystem::path& path);

// The screen written as its file through the safe writer; the result says why not.
FileWriteResult writeScreenFile(const std::filesystem::path& path, const Screen& screen);

} // namespace velno::designer

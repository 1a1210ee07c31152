#pragma once

#include "demos/demo_run.h"
#include "protocol/bytes.h"
#include "script/command_script.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velno {

// The steps that the panel's "Run script…" and velno run on a line, everything read from disk
// beforehand.
namespace step {
// Ask for an answer: GetID (at least 3 bytes) or Read Buffer Free (2 bytes).
enum class Query { Id, FreeBuffer };
struct Ask {
    Query query;
};
// Flash an image ROM.
struct Download {
    Bytes rom;
    std::int32_t romTotalSize = 0;
    // Called once the port is open, right before the request: puts on disk what the download
    // leaves there (the folder's "BmpImage.Rom"), so that a port that cannot be opened leaves
    // the folder as it was. An error text ends the run as a refused input, nothing sent. Shared
    // by the copies of the step that several ports run: the first call does the work, the
    // others get its result.
    std::function<std::optional<std::string>()> beforeSend;
    // The folder or file the image ROM came from, named in the download's messages.
    std::string source;
    // At the module's fastest rate: the module and the PC side switch to it, GetID checks that
    // the module followed, and both switch back after the download, whatever its outcome.
    bool fast = false;
};
// BMP Direct Print: the header and the file.
struct DirectPrint {
    Bytes wire;
};
struct Demo {
    DemoKind kind;
};
// Find the rate the module answers at and go on at it (velno detect, --baud auto); `report`
// tells the rate as the step's answer.
struct FindRate {
    bool report = false;
};
using Action = std::variant<ScriptSend, ScriptWait, ScriptBaud, ScriptBytes, Download, DirectPrint,
                            Ask, Demo, FindRate>;

struct Step {
    // The action is made in place from what is given (an alternative or an Action): a
    // temporary Action moved in is what g++ 12 at -O2 takes for uninitialised.
    template <typename A, typename = std::enable_if_t<std::is_constructible_v<Action, A&&>>>
    Step(A&& a, int l = 0) : action(std::forward<A>(a)), line(l) {}
    Action action;
    int line = 0; // of the script that gave it; 0 for the command line
};

// The step that sends a command of the index. GetID and Read Buffer Free are exchanges: their
// step waits for the answer within the reply bound and tells it, so that a late answer is never
// taken for that of the next exchange. Every other command is sent as it stands.
Action commandStep(const ScriptSend& send);
} // namespace step

// The steps of a run, held compactly: a command, typed bytes, a wait or a rate change is a few
// bytes of one buffer (its kind, its line, its bytes) rather than an object of its own, so that
// a script of millions of lines costs about the bytes it sends. The few steps that carry more
// (a download, a direct print, a question, a demonstration) are kept as they are. Read in
// order with a Cursor. A copy shares the buffer until one of them grows.
class StepList {
public:
    StepList();
    // The steps of a vector, in its order.
    StepList(const std::vector<step::Step>& steps);

    void emplace_back(step::Action action, int line = 0);
    // The steps of `more` after these.
    void append(const StepList& more);
    // Room for `bytes` of held steps, measured beforehand with heldSize(), so that a long list
    // is made in one buffer of its size instead of growing by copies.
    void reserve(std::size_t bytes);
    // What emplace_back(action, line) adds to the buffer after a step of line `lastLine` (about
    // that, for a step kept as it is).
    static std::size_t heldSize(const step::Action& action, int line, int lastLine);
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The bytes the list holds, for the measure of what it costs.
    std::size_t heldBytes() const;

    // Where reading has got to.
    struct Cursor {
        std::size_t offset = 0;
        std::size_t index = 0;
        int line = 0; // of the step read last
    };
    // The step at the cursor, moving it on; nothing after the last.
    std::optional<step::Step> next(Cursor& cursor) const;
    // Every step, in order (for tests and small lists).
    std::vector<step::Step> toVector() const;

private:
    struct Data;
    Data& own();
    std::shared_ptr<Data> data_;
};

// Everything a run needs from disk is read before anything is sent. Each function tells a
// failure on `err`, after `where` (the command, or FILE:LINE of a script step), and returns
// nothing then. Plain C++: the panel calls them away from its GUI thread.

// The image ROM of a folder, built as the BMP page builds it with velno-rom build's lines on
// `out`, or of a built file (its chain checked).
// When a folder's "BmpImage.Rom" is written: at once, or by the step's beforeSend.
enum class RomFileWrite { Now, WhenSending };
std::optional<step::Download> prepareDownload(const std::filesystem::path& path,
                                              const std::string& where, std::ostream& out,
                                              std::ostream& err,
                                              RomFileWrite write = RomFileWrite::Now);

// BMP Direct Print of an existing regular file of at most kDirectPrintMaxBytes. A file that is
// not a one-bit BMP is refused, naming why, unless `raw`; with it the file goes out as it is.
std::optional<step::DirectPrint> prepareDirectPrint(const std::filesystem::path& path,
                                                    std::uint16_t x, std::uint16_t y,
                                                    std::uint8_t layer, const std::string& where,
                                                    std::ostream& err, bool raw = true);

// A command script read, parsed and its files prepared; relative paths are taken from the
// script's folder.
std::optional<StepList> prepareScript(const std::filesystem::path& path, std::ostream& out,
                                      std::ostream& err);

// A script's text from a stream (standard input), at most kScriptMaxBytes bytes; `name` stands
// for it in messages.
std::optional<std::string> readScriptText(std::istream& in, const std::string& name,
                                          std::ostream& err);

// A script already read, named `name` in messages; relative paths are taken from `folder`.
std::optional<StepList> prepareScriptText(std::string_view text, const std::string& name,
                                          const std::filesystem::path& folder, std::ostream& out,
                                          std::ostream& err);

} // namespace velno

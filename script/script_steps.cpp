#include "script/script_steps.h"

#include "images/bmp_headers.h"
#include "images/bounded_file_reader.h"
#include "images/direct_print.h"
#include "images/flash_download.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "protocol/translatable_text.h"
#include "script/command_script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>

namespace velno {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "velno: ";
} // namespace

// The image ROM of a folder (built as the BMP page builds it, printing velno-rom build's lines)
// or of a built file. Nothing on failure, which has been told on stderr.
std::optional<step::Download> prepareDownload(const fs::path& path, const std::string& where,
                                              std::ostream& out, std::ostream& err,
                                              RomFileWrite write) {
    // With an error code is_directory does not throw; a path that cannot be examined counts as no
    // folder and goes on to be loaded as a built file.
    std::error_code ec;
    fs::path file = path;
    if (fs::is_directory(path, ec)) {
        // Built in memory when the file is written later; a folder that cannot be listed is
        // told as the whole build tells it, and writes nothing either way.
        const bool later = write == RomFileWrite::WhenSending;
        const FolderListing listing = later ? listImageFolder(path) : FolderListing{};
        const bool deferred = later && listing.ok();
        const ImageRomBuild build = deferred ? BuildImageRom(diskImageFolder(path, listing.names))
                                             : buildImageRomInFolder(path);
        for (const FileOutcome& f : build.files) {
            // The folder's own image ROM is always passed over; that needs no word.
            if (f.kind == FileOutcomeKind::PassedOver && f.name != kRomFileName)
                err << kPrefix
                    << coreText("Script", QT_TRANSLATE_NOOP("Script", "passed over {name}: {why}"),
                                {{"name", f.name}, {"why", f.reason}})
                    << "\n";
            // Stored as it is; the operator learns that BMP Print shows it as a negative.
            else if (f.kind == FileOutcomeKind::Added && f.whiteIsZero)
                err << kPrefix << f.name << ": " << coreText("Images", kWhiteIsZeroNote) << "\n";
        }
        // A second pass, so the notes on all files come before the list of added ones; both are
        // printed even if the build then turns out incomplete.
        for (const FileOutcome& f : build.files)
            if (f.kind == FileOutcomeKind::Added)
                out << f.name << " Add..\n";
        if (build.outcome != BuildOutcome::Complete) {
            err << kPrefix << where << (build.message ? wordedText(*build.message) : "") << "\n";
            if (!build.detail.empty())
                err << kPrefix << build.detail << "\n";
            return std::nullopt;
        }
        // The last match counts: what is printed runs from there to the end of the status text,
        // and nothing is printed if the words are missing.
        const std::size_t total = build.status.rfind("Total Size : ");
        if (total != std::string::npos)
            out << build.status.substr(total) << "\n";
        out.flush();
        step::Download download{build.rom, build.RomTotalSize, {}, path.string()};
        if (deferred) {
            // Held by shared pointers, so that copies of the callback share one build and one
            // result.
            auto pending = std::make_shared<ImageRomBuild>(build);
            // The outer optional is empty until the write has been tried; the inner one is then
            // empty on success or holds the error text.
            auto result = std::make_shared<std::optional<std::optional<std::string>>>();
            download.beforeSend = [dir = path, pending, result]() -> std::optional<std::string> {
                // Only the first call writes the file. Later calls return the stored result, so
                // sending again neither repeats the write nor loses its error.
                if (!*result) {
                    writeImageRom(dir, *pending);
                    std::optional<std::string> error;
                    // The build was complete when the callback was made, so any other outcome here
                    // comes from the write. A message M with detail D becomes "M (D)".
                    if (pending->outcome != BuildOutcome::Complete)
                        error = (pending->message ? wordedText(*pending->message) : std::string()) +
                                (pending->detail.empty() ? "" : " (" + pending->detail + ")");
                    *result = error;
                    // The write is not tried again, and the download step was given the image
                    // separately, so this copy has served its purpose.
                    pending->rom.clear();
                }
                return **result;
            };
        }
        return download;
    }
    auto loaded = loadRomForDownload(file);
    if (auto* message = std::get_if<UserMessage>(&loaded)) {
        err << kPrefix << where << wordedText(*message) << "\n";
        return std::nullopt;
    }
    Bytes rom = std::get<Bytes>(std::move(loaded));
    const RomChain chain = readRomChain(rom);
    if (!chain.ok()) {
        err << kPrefix << where
            << coreText("Files", kNotAnImageRom, {{"path", file.string()}, {"why", chain.error}})
            << "\n";
        return std::nullopt;
    }
    // Taken before the move below, which would leave rom without its size. The total leaves out
    // the end marker; the subtraction is unsigned, so rom must be at least as long as the marker.
    const auto total = static_cast<std::int32_t>(rom.size() - kRomEndMarkerLength);
    return step::Download{std::move(rom), total, {}, file.string()};
}

std::optional<step::DirectPrint> prepareDirectPrint(const fs::path& path, std::uint16_t x,
                                                    std::uint16_t y, std::uint8_t layer,
                                                    const std::string& where, std::ostream& err,
                                                    bool raw) {
    std::error_code ec;
    // symlink_status looks at the link itself: only a name that does not exist at all is told
    // here, while a link to a missing target goes on to directPrint.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        err << kPrefix << where << wordedText(fileOpenError(path.string())) << "\n";
        return std::nullopt;
    }
    const DirectPrint print = directPrint(path.string(), x, y, layer);
    if (print.refusal) {
        err << kPrefix << where << print.refusal->text << "\n";
        return std::nullopt;
    }
    if (print.message) {
        err << kPrefix << where << wordedText(*print.message) << " (" << print.detail << ")\n";
        return std::nullopt;
    }
    // raw overrides a doubt only; a refusal or a failure message has already ended the function
    // above, whatever raw says.
    if (!raw && !print.doubt.empty()) {
        err << kPrefix << where
            << coreText("Script",
                        QT_TRANSLATE_NOOP("Script", "{path}: {why}; --raw sends it as it is"),
                        {{"path", path.string()}, {"why", print.doubt}})
            << "\n";
        return std::nullopt;
    }
    return step::DirectPrint{print.wire()};
}

std::optional<std::string> readScriptText(std::istream& in, const std::string& name,
                                          std::ostream& err) {
    std::string text;
    char chunk[64 * 1024];
    // Stops at the end of the input or once the text is past the limit, so an endless stream is
    // cut off at most one chunk beyond it. A text of exactly the limit is still accepted.
    while (in && text.size() <= kScriptMaxBytes) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the fail bit, yet gcount still tells how
        // many bytes it delivered.
        text.append(chunk, std::size_t(in.gcount()));
    }
    if (text.size() > kScriptMaxBytes) {
        err << kPrefix
            << coreText("Script",
                        QT_TRANSLATE_NOOP("Script", "{name}: too large for a command script (more "
                                                    "than {size} MiB)"),
                        {{"name", name}, {"size", std::to_string(kScriptMaxBytes >> 20)}})
            << "\n";
        return std::nullopt;
    }
    // Only bad() marks a real read error; the end of the input sets the fail bit as well, so
    // testing fail() would reject good scripts.
    if (in.bad()) {
        err << kPrefix << name << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    return text;
}

// A script's steps as jobs' steps, files read. Nothing on failure, told on stderr.
step::Action step::commandStep(const ScriptSend& send) {
    if (send.command == CommandId::GetId)
        return Ask{Query::Id};
    if (send.command == CommandId::ReadBufferFree)
        return Ask{Query::FreeBuffer};
    return send;
}

std::optional<StepList> prepareScript(const fs::path& path, std::ostream& out, std::ostream& err) {
    // A FIFO, a device or a file past the script limit is refused before a byte is read.
    auto read = readBoundedFile(path, kScriptFile);
    if (const auto* failed = std::get_if<FileReadFailure>(&read)) {
        err << kPrefix << path.string() << ": " << failed->reason << "\n";
        return std::nullopt;
    }
    const Bytes& text = std::get<Bytes>(read);
    return prepareScriptText(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path.string(),
        path.parent_path(), out, err);
}

std::optional<StepList> prepareScriptText(std::string_view text, const std::string& name,
                                          const fs::path& folder, std::ostream& out,
                                          std::ostream& err) {
    // The whole script is read once for its errors before a file is looked at, then again
    // step by step into the list: no line is held as an object of its own.
    // The first reading also measures the list, so that it is made at its size.
    std::size_t held = 0;
    int lastLine = 0;
    const auto measure = [&](ScriptStep&& step) {
        std::visit(
            [&](auto& a) {
                using T = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<T, ScriptSend>)
                    held += StepList::heldSize(step::commandStep(a), step.line, lastLine);
                else if constexpr (std::is_constructible_v<step::Action, T>)
                    held += StepList::heldSize(std::move(a), step.line, lastLine);
                else
                    held += StepList::heldSize(step::Ask{}, step.line, lastLine);
            },
            step.action);
        lastLine = step.line;
    };
    if (const auto error = readCommandScript(text, name, measure)) {
        err << error->text() << "\n";
        return std::nullopt;
    }
    const auto resolve = [&](const std::string& p) {
        const fs::path given(p);
        return given.is_absolute() || folder.empty() ? given : folder / given;
    };
    StepList steps;
    steps.reserve(held);
    bool failed = false;
    readCommandScript(text, name, [&](ScriptStep&& step) {
        if (failed)
            return;
        const std::string where = name + ":" + std::to_string(step.line) + ": ";
        if (const auto* d = std::get_if<ScriptDownload>(&step.action)) {
            auto download = prepareDownload(resolve(d->path), where, out, err);
            if (!download) {
                failed = true;
                return;
            }
            download->fast = d->fast;
            steps.emplace_back(std::move(*download), step.line);
        } else if (const auto* p = std::get_if<ScriptPrintBmp>(&step.action)) {
            auto print = prepareDirectPrint(resolve(p->path), p->x, p->y, p->layer, where, err);
            if (!print) {
                failed = true;
                return;
            }
            steps.emplace_back(std::move(*print), step.line);
        } else {
            std::visit(
                [&](auto& a) {
                    using T = std::decay_t<decltype(a)>;
                    if constexpr (std::is_same_v<T, ScriptSend>)
                        steps.emplace_back(step::commandStep(a), step.line);
                    else if constexpr (std::is_constructible_v<step::Action, T>)
                        steps.emplace_back(std::move(a), step.line);
                },
                step.action);
        }
    });
    if (failed)
        return std::nullopt;
    return steps;
}

} // namespace velno

#include "script/c_export_file.h"

#include "images/bounded_file_reader.h"
#include "images/direct_print.h"
#include "images/file_name_order.h"
#include "images/image_rom_files.h"
#include "images/mono_bmp.h"
#include "images/rom_source.h"
#include "images/safe_file_writer.h"
#include "protocol/translatable_text.h"
#include "script/c_export.h"
#include "script/c_names.h"
#include "script/command_script.h"

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <variant>

namespace velno {

namespace fs = std::filesystem;

namespace {

// A stream's bytes handed on to a file's writer in pieces of 64 KiB.
class PieceBuffer : public std::streambuf {
public:
    explicit PieceBuffer(const FilePieceWriter& write) : write_(write) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    // Why a piece could not be written: the writer has the reason, this only that it failed.
    std::optional<std::string> failure() const {
        return failed_ ? std::optional<std::string>(std::string()) : std::nullopt;
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const auto size = static_cast<std::size_t>(pptr() - pbase());
        if (size > 0 && !failed_)
            failed_ = !write_({reinterpret_cast<const std::uint8_t*>(pbase()), size});
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return !failed_;
    }

    const FilePieceWriter& write_;
    std::array<char, 64 * 1024> buffer_{};
    bool failed_ = false;
};

} // namespace

std::optional<std::string> cFileNameRefusal(const fs::path& target, bool withSize) {
    const std::string name = target.stem().string();
    auto why = cNameRefusal(name);
    // An image ROM's file defines NAME_size as well.
    if (!why && withSize)
        why = cNameRefusal(name + "_size");
    if (!why)
        return std::nullopt;
    return "export-c: " + *why;
}

int exportScriptC(const std::string& script, const std::string& target, std::ostream& out,
                  std::ostream& err) {
    if (const auto refused = cFileNameRefusal(target)) {
        err << "velno: " << *refused << "\n";
        return 2;
    }
    const std::string name = fs::path(target).stem().string();
    // A FIFO, a device or a file past the script limit is refused before a byte is read.
    auto read = readBoundedFile(script, kScriptFile);
    if (const auto* failed = std::get_if<FileReadFailure>(&read)) {
        err << "velno: " << escapedFileName(script) << ": " << failed->reason << "\n";
        return 2;
    }
    const Bytes& bytes = std::get<Bytes>(read);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Read for its errors first, counting its steps; then read again as the C is written.
    std::size_t stepCount = 0;
    if (const auto error = readCommandScript(text, script, [&](ScriptStep&&) { ++stepCount; })) {
        err << error->text() << "\n";
        return 2;
    }
    const ScriptReplay replay = [&](const std::function<void(const ScriptStep&)>& each) {
        readCommandScript(text, script, [&](ScriptStep&& step) { each(step); });
    };
    // Relative paths are taken from the script's folder, as velno run takes them.
    const fs::path folder = fs::path(script).parent_path();
    const auto resolve = [&](const std::string& p) {
        const fs::path path(p);
        return path.is_absolute() ? path : folder / path;
    };
    CExportFiles files;
    files.rom = [&](const std::string& path, std::string& error) -> std::optional<EmbeddedRom> {
        RomSource source = loadRomSource(resolve(path));
        if (!source.ok()) {
            error = source.error;
            return std::nullopt;
        }
        return EmbeddedRom{std::move(source.rom), std::move(source.names)};
    };
    files.file = [&](const std::string& path, std::string& error) -> std::optional<Bytes> {
        const fs::path file = resolve(path);
        std::error_code fileEc;
        if (!fs::is_regular_file(file, fileEc)) {
            error = coreText("Files", QT_TRANSLATE_NOOP("Files", "no such file"));
            return std::nullopt;
        }
        DirectPrint print = directPrint(file.string(), 0, 0, 0);
        if (print.message) {
            error = print.message->text;
            return std::nullopt;
        }
        return std::move(print.file);
    };
    // The C goes into the new file as it is made; a step whose files cannot be had leaves the
    // old file as it was.
    std::optional<std::string> refused;
    const auto written = replaceFileFrom(target, [&](const FilePieceWriter& write) {
        PieceBuffer buffer(write);
        std::ostream c(&buffer);
        refused = writeScriptAsC(replay, name, fs::path(script).filename().string(), files, c);
        c.flush();
        return refused ? refused : buffer.failure();
    });
    if (refused) {
        err << "velno: " << escapedFileName(*refused) << "\n";
        return 2;
    }
    if (written) {
        err << "velno: " << escapedFileName(*written) << "\n";
        return 1;
    }
    out << escapedFileName(target) << ": " << name << "(), " << stepCount << " step(s)\n";
    return 0;
}

} // namespace velno

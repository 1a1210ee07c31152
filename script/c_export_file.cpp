#include "script/c_export_file.h"

#include "images/bounded_file_reader.h"
#include "images/direct_print.h"
#include "images/file_name_order.h"
#include "images/image_rom_files.h"
#include "images/mono_bmp.h"
#include "images/rom_source.h"
#include "protocol/translatable_text.h"
#include "script/c_export.h"
#include "script/c_names.h"
#include "script/command_script.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <variant>

namespace velno {

namespace fs = std::filesystem;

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
        return 1;
    }
    const Bytes& bytes = std::get<Bytes>(read);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const ParsedScript parsed = parseCommandScript(text, script);
    if (!parsed.ok()) {
        err << parsed.error->text() << "\n";
        return 2;
    }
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
    const CExport exported =
        exportScriptAsC(parsed.steps, name, fs::path(script).filename().string(), files);
    if (!exported.ok()) {
        err << "velno: " << escapedFileName(exported.error) << "\n";
        return 1;
    }
    if (const auto error = replaceFile(target, Bytes(exported.text.begin(), exported.text.end()))) {
        err << "velno: " << escapedFileName(*error) << "\n";
        return 1;
    }
    out << escapedFileName(target) << ": " << name << "(), " << parsed.steps.size() << " step(s)\n";
    return 0;
}

} // namespace velno

// The virtual module's command log: one line for every command understood.
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "protocol/utf8.h"
#include "sim/module_model.h"

namespace velno::sim {

void ModuleModel::setCommandLog(std::function<void(const std::string&)> log) {
    log_ = std::move(log);
}

void ModuleModel::log(const std::string& line) {
    if (!log_)
        return;
    // Text gathered so far goes out first, which keeps the log in the order things arrived.
    flushLog();
    log_(line);
}

void ModuleModel::flushLog() {
    if (log_ && !textLog_.empty())
        log_(textLog_);
    // Cleared even when no log is set, so old text cannot turn up in a log set later.
    textLog_.clear();
}

void ModuleModel::logText(char32_t c) {
    if (!log_)
        return;
    // The prefix is chosen once, when an entry starts, from the state at its first character.
    if (textLog_.empty())
        textLog_ = inString_ ? (stringOpaque_ ? "DR " : "PR ") : "PRINT ";
    if (c == '\r')
        textLog_ += "\\r";
    else if (c == '\n')
        textLog_ += "\\n";
    else
        appendUtf8(textLog_, c);
    // A line feed ends the entry. So does passing 200 bytes, prefix included; the text after that
    // starts a new entry with its own prefix.
    if (c == '\n' || textLog_.size() > 200)
        flushLog();
}

// "LI 30 10 300 200": the code letters and the arguments' values.
void ModuleModel::logPacket(const CommandEntry& command) {
    if (!log_)
        return;
    std::string line(command.code);
    const auto args = reader_.arguments();
    size_t at = 0;
    for (const Argument& arg : command.arguments()) {
        // `at` is the byte offset of the next argument: widths of 2 and 1 would put the third
        // argument at offset 3.
        line += ' ' + std::to_string(readArgument(arg.kind, args.data() + at));
        at += static_cast<size_t>(argWidth(arg.kind));
    }
    log(line);
}

} // namespace velno::sim

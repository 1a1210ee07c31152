// Command scripts from both ends. The input read as a script never crashes the parser, and a
// script that parses has steps only when it has no error. The input read as the panel's sent
// traffic is written as a script that parses without error and, when no flash download had to
// be left out, sends exactly the input again: its commands, its typed bytes and its rate changes
// (a `baud` step tells the module with the very packet that was recorded).

#include "fuzz/fuzz_check.h"
#include "protocol/command_encoder.h"
#include "script/command_script.h"
#include "script/script_writer.h"

#include <cstdint>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velno::ParsedScript read = velno::parseCommandScript(text, "fuzz.velno");
    FUZZ_CHECK(read.ok() || read.steps.empty(), "steps kept beside an error");

    const velno::Bytes sent(data, data + size);
    const velno::WrittenScript written = velno::writeCommandScript(sent);
    const velno::ParsedScript again = velno::parseCommandScript(written.text, "saved.velno");
    FUZZ_CHECK(again.ok(), "the written script does not parse: %s",
               again.error ? again.error->text().c_str() : "");
    if (written.leftOut == 0) {
        velno::Bytes replayed;
        const auto replay = [&](const velno::Bytes& bytes) {
            replayed.insert(replayed.end(), bytes.begin(), bytes.end());
        };
        for (const velno::ScriptStep& step : again.steps) {
            if (const auto* send = std::get_if<velno::ScriptSend>(&step.action))
                replay(send->bytes);
            else if (const auto* raw = std::get_if<velno::ScriptBytes>(&step.action))
                replay(raw->bytes);
            else if (const auto* baud = std::get_if<velno::ScriptBaud>(&step.action))
                replay(velno::cmd::baudRate(static_cast<std::uint8_t>(baud->option)));
        }
        FUZZ_CHECK(replayed == sent, "the script sends %zu bytes for %zu recorded", replayed.size(),
                   sent.size());
    }
    return 0;
}

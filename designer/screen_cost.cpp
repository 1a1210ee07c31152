/*
 * Adds up what a screen costs by writing it as a command script, parsing that text again and
 * summing its steps, so the layer and font commands the writer inserts count too. lineTimeAt turns
 * the byte sum alone into time; waits and downloads stay separate.
 */
#include "designer/screen_cost.h"

#include "protocol/command_encoder.h"
#include "protocol/line_settings.h"

#include <system_error>

namespace velno::designer {

ScreenCost screenCost(const Screen& screen, const std::filesystem::path& folder) {
    ScreenCost cost;
    const ParsedScript parsed = parseCommandScript(writeScreen(screen), "screen");
    for (const ScriptStep& step : parsed.steps) {
        if (const auto* send = std::get_if<ScriptSend>(&step.action)) {
            cost.bytes += send->bytes.size();
        } else if (const auto* bytes = std::get_if<ScriptBytes>(&step.action)) {
            cost.bytes += bytes->bytes.size();
        } else if (const auto* print = std::get_if<ScriptPrintBmp>(&step.action)) {
            cost.bytes += static_cast<std::uint64_t>(command(CommandId::BmpDirectPrint).length);
            std::error_code error;
            // An absolute path replaces `folder` in operator/, and the error_code overload reports
            // a missing file without throwing.
            const std::uintmax_t size = std::filesystem::file_size(folder / print->path, error);
            if (!error)
                cost.bytes += size;
        } else if (std::holds_alternative<ScriptBaud>(step.action)) {
            cost.bytes += static_cast<std::uint64_t>(command(CommandId::BaudRate).length);
        } else if (std::holds_alternative<ScriptDownload>(step.action)) {
            ++cost.downloads;
        } else if (const auto* wait = std::get_if<ScriptWait>(&step.action)) {
            cost.waits += wait->duration;
        }
    }
    return cost;
}

std::chrono::nanoseconds lineTimeAt(const ScreenCost& cost, int rate) {
    // At 19200 baud, 1920 bytes of 10 bits each take one second.
    return lineTime(cost.bytes, LineSettings{.baud = rate});
}

} // namespace velno::designer

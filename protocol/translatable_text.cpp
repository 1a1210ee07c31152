/*
 * Looks a marked source text up through a program-wide translation function, if one is set, and
 * fills in its {name} placeholders in one pass from left to right.
 */
#include "protocol/translatable_text.h"

#include <atomic>

namespace velno {

namespace {
std::atomic<TextTranslation> gTranslation{nullptr};
} // namespace

void setTextTranslation(TextTranslation translation) {
    gTranslation.store(translation);
}

std::string coreText(const char* context, const char* source,
                     std::initializer_list<std::pair<const char*, std::string>> facts) {
    // One load serves both the test and the call, so a change made meanwhile by setTextTranslation
    // cannot leave a null pointer to call.
    const TextTranslation translation = gTranslation.load();
    const std::string text = translation ? translation(context, source) : std::string(source);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : facts) {
            const std::string placeholder = std::string("{") + name + "}";
            if (text.compare(i, placeholder.size(), placeholder) == 0) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace velno

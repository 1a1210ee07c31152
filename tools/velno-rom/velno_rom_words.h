#pragma once

#include "protocol/translatable_text.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace velno {

// velno-rom's exit statuses.
enum RomExit { kRomDone = 0, kRomFailed = 1, kRomUsage = 2 };

// A text of velno-rom in the operator's language, its {name}s replaced by the facts: the words
// of velno-rom's front end and of the work of its commands alike.
inline std::string
romToolText(const char* source,
            std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    return coreText("velno-rom", source, facts);
}

} // namespace velno

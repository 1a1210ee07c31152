#include "script/command_names.h"

#include "script/command_script.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace velno::script_parse {

namespace {

// PRINT, the word in the caption's brackets, is the name its fellows GPRINT and DPRINT suggest.
constexpr std::string_view kPrintShortName = "PRINT";

// Other names a caption is known by: "Line sytle" as the module's designers spelt it stays the
// caption; the spelling a person types is taken too.
struct Alias {
    CommandId id;
    std::string_view name;
};
constexpr Alias kAliases[] = {{CommandId::LineStyle, "Line style"}};

// Every name by its folded form, built once: the caption, its aliases, the two code letters
// and PRINT. Where two commands share a name, the first in the index has it, as a search in
// index order finds.
const std::unordered_map<std::string, const CommandEntry*>& namesByFoldedName() {
    static const auto names = [] {
        std::unordered_map<std::string, const CommandEntry*> byName;
        for (const CommandEntry& entry : commandIndex()) {
            byName.emplace(lower(entry.caption), &entry);
            for (const Alias& alias : kAliases)
                if (alias.id == entry.id)
                    byName.emplace(lower(alias.name), &entry);
            if (entry.code.size() == 2)
                byName.emplace(lower(entry.code), &entry);
            if (entry.id == CommandId::Print)
                byName.emplace(lower(kPrintShortName), &entry);
        }
        return byName;
    }();
    return names;
}

} // namespace

std::vector<std::string_view> commandAliases() {
    std::vector<std::string_view> out;
    for (const Alias& alias : kAliases)
        out.push_back(alias.name);
    return out;
}

std::string_view aliasOf(CommandId id) {
    for (const Alias& alias : kAliases)
        if (alias.id == id)
            return alias.name;
    return {};
}

size_t longestNameWords() {
    static const size_t words = [] {
        size_t most = 1;
        for (const CommandEntry& entry : commandIndex()) {
            const std::string_view caption = entry.caption;
            // Counts blanks and adds one: the four in "Print on Text layer (PRINT)" make five
            // words.
            most = std::max(
                most, static_cast<size_t>(1 + std::count(caption.begin(), caption.end(), ' ')));
        }
        return most;
    }();
    return words;
}

const CommandEntry* findByName(const std::string& wanted) {
    const auto& names = namesByFoldedName();
    const auto found = names.find(wanted);
    return found == names.end() ? nullptr : found->second;
}

// The folded first words of every name ("box", "box fill", ...): a run of words that begins
// none is not made longer.
const std::unordered_set<std::string>& namePrefixes() {
    static const auto prefixes = [] {
        std::unordered_set<std::string> all;
        for (const auto& [name, entry] : namesByFoldedName())
            for (std::size_t at = name.find(' '); at != std::string::npos;
                 at = name.find(' ', at + 1))
                all.insert(name.substr(0, at));
        return all;
    }();
    return prefixes;
}

size_t matchName(std::span<const Token> tokens, const CommandEntry*& found) {
    // One buffer for the names of every line a thread reads.
    static thread_local std::string joined;
    joined.clear();
    size_t best = 0;
    found = nullptr;
    for (size_t n = 1; n <= std::min(tokens.size(), longestNameWords()); ++n) {
        if (tokens[n - 1].quoted)
            break;
        if (n > 1)
            joined += ' ';
        appendLower(joined, tokens[n - 1].text);
        if (const CommandEntry* entry = findByName(joined)) {
            found = entry;
            best = n;
        }
        if (!namePrefixes().contains(joined))
            break;
    }
    return best;
}

} // namespace velno::script_parse

namespace velno {

const CommandEntry* findCommandByName(std::string_view name) {
    return script_parse::findByName(script_parse::lower(name));
}

} // namespace velno

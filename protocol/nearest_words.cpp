/*
 * Finds the candidates closest to a mistyped word and joins words into a phrase. nearestWords
 * measures each candidate with editDistance, drops those too far off and keeps just the ones that
 * share the smallest distance.
 */
#include "protocol/nearest_words.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace velno {

namespace {

// The cast matters: tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    // The optimal string alignment distance over three rows of the table.
    const std::size_t n = b.size();
    // When row i is filled, previous is row i - 1 and before is row i - 2, which only the swap
    // case reads.
    std::vector<std::size_t> before(n + 1), previous(n + 1), current(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            // Swapped neighbours cost one edit on top of the distance before both letters: "sned"
            // to "send" gives 1 where two replacements would give 2.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Rotates the rows; current receives the oldest one, to be overwritten. The finished row
        // is thus in previous, also when `a` is empty.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[n];
}

std::vector<std::string>
nearestWords(std::string_view word, const std::vector<std::string>& candidates, std::size_t most) {
    // Four letters allow 1 edit, nine allow 3.
    const std::size_t bound = std::max<std::size_t>(1, word.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(word, candidate);
        if (distance <= bound && std::none_of(near.begin(), near.end(),
                                              [&](const auto& n) { return n.second == candidate; }))
            near.emplace_back(distance, candidate);
    }
    // Stable, so equally near candidates stay in the order the caller listed them.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [distance, candidate] : near) {
        // Only the nearest: a word one edit away is not joined by those two away.
        if (!out.empty() && distance > near.front().first)
            break;
        if (out.size() == most)
            break;
        out.push_back(candidate);
    }
    return out;
}

std::string alternatives(const std::vector<std::string>& words, const std::string& orWord) {
    std::string out;
    // `orWord` must bring its own spaces; a single word gets no separator, and an empty list gives
    // an empty text.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += i + 1 == words.size() ? orWord : ", ";
        out += words[i];
    }
    return out;
}

} // namespace velno

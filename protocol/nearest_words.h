#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velno {

// The candidates nearest to a word that was not understood (a misspelt command, option or
// caption), for "did you mean ...?": those within a few edits of it, letter case aside, a swap of
// two neighbouring letters counted as one edit, the nearest first. None when nothing is near:
// an edit distance of at most a third of the word's length, and at least one.
std::vector<std::string> nearestWords(std::string_view word,
                                      const std::vector<std::string>& candidates,
                                      std::size_t most = 3);

// The edits (insertions, deletions, replacements, swaps of neighbours) from `a` to `b`, letter
// case aside.
std::size_t editDistance(std::string_view a, std::string_view b);

// "send", "send or seed", "send, seed or sent": the words as a sentence lists them, `orWord`
// between the last two.
std::string alternatives(const std::vector<std::string>& words, const std::string& orWord);

} // namespace velno

#pragma once

#include <string>

// How the programs lay out their help for a terminal of 80 columns: rows of a term and its
// description in one column, and paragraphs, wrapped at blanks. Widths are display widths (a
// Hangul syllable takes two columns).
namespace velno::help {

inline constexpr int kColumns = 80;

// `text` (its line breaks read as blanks) wrapped to `columns`, every line after the first
// begun with `indent` blanks. A word wider than a line stands alone on its line.
std::string wrapped(const std::string& text, int indent = 0, int columns = kColumns);
// The same for text that begins `startsAt` columns into its first line.
std::string wrappedFrom(const std::string& text, int startsAt, int indent, int columns = kColumns);

// "  term   description": the description begins at `column` (or two blanks after a wider term,
// on the same line), and wraps back to `column`. Ends with a newline.
std::string row(const std::string& term, const std::string& description, int column);

// The column at which the descriptions of terms as wide as `widest` begin: two blanks in, two
// blanks after the widest, but never so far that less than half the line is left.
int descriptionColumn(int widest);

// `text` and the blanks that make it `width` columns wide; wider text as it is.
std::string padded(std::string text, int width);

} // namespace velno::help

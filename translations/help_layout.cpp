/*
 * Lays out help text by counting display columns, not bytes. row() pads the term and passes the
 * description to wrappedFrom(), which splits it with words() and fills the lines again one word at
 * a time.
 */
#include "translations/help_layout.h"

#include "protocol/character_width.h"

#include <algorithm>
#include <vector>

namespace velno::help {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has no guaranteed content; clearing makes it empty for the next
            // word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

} // namespace

std::string padded(std::string text, int width) {
    const int columns = displayWidth(text);
    if (columns < width)
        text.append(static_cast<std::size_t>(width - columns), ' ');
    return text;
}

std::string wrapped(const std::string& text, int indent, int columns) {
    // The first line is counted as starting at the indent but gets no blanks here: the caller
    // writes them.
    return wrappedFrom(text, indent, indent, columns);
}

std::string wrappedFrom(const std::string& text, int startsAt, int indent, int columns) {
    std::string out;
    int at = startsAt; // the columns the current line holds so far
    bool lineEmpty = true;
    for (const std::string& word : words(text)) {
        const int width = displayWidth(word);
        // The 1 is the blank before the word: at 74, a word of 5 columns just fills 80 and stays,
        // one of 6 wraps. A word on an empty line is never wrapped, however wide.
        if (!lineEmpty && at + 1 + width > columns) {
            out += '\n';
            out.append(static_cast<std::size_t>(indent), ' ');
            at = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++at;
        }
        out += word;
        at += width;
        lineEmpty = false;
    }
    return out;
}

std::string row(const std::string& term, const std::string& description, int column) {
    std::string head = "  " + term + "  ";
    head = padded(std::move(head), column);
    return head + wrappedFrom(description, displayWidth(head), column) + "\n";
}

int descriptionColumn(int widest) {
    // With 80 columns, a widest term of 20 gives 24, and one of 50 gives 40 instead of 54.
    return std::min(2 + widest + 2, kColumns / 2);
}

} // namespace velno::help

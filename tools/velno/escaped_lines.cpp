/*
 * Collects what is written to a stream into lines and passes each on escaped in one piece; a flush
 * does not release an unfinished line, which waits for its newline or the destructor.
 */
#include "tools/velno/escaped_lines.h"

#include "images/file_name_order.h"

namespace velno {

EscapedLines::~EscapedLines() {
    if (!line_.empty())
        passLine(false);
}

EscapedLines::int_type EscapedLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n')
        passLine(true);
    else
        line_ += ch;
    return c;
}

std::streamsize EscapedLines::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] == '\n')
            passLine(true);
        else
            line_ += s[i];
    }
    return n;
}

void EscapedLines::passLine(bool newline) {
    std::string shown = escapedFileName(line_);
    // Added after the escaping, which would otherwise turn the line's own end into a visible \n.
    if (newline)
        shown += '\n';
    target_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
    target_->pubsync();
    line_.clear();
}

EscapedStream::EscapedStream(std::ostream& stream)
    : stream_(stream), original_(stream.rdbuf()), escaped_(original_), raw_(original_) {
    stream_.flush();
    stream_.rdbuf(&escaped_);
}

EscapedStream::~EscapedStream() {
    // Must come before escaped_ is destroyed, or the stream would keep a pointer to a dead buffer.
    stream_.rdbuf(original_);
}

} // namespace velno

#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace velno {

// A stream buffer that passes whole lines on to another one with every control character and
// every byte that is not valid UTF-8 shown as the file list shows it (\x00, \x1B, \n ...), so
// that a message never sends a terminal a raw control byte, whatever it quotes: a script's line,
// a file name, an argument, the module's answer. A line goes on at its newline; the rest at the
// end of the buffer's life.
class EscapedLines : public std::streambuf {
public:
    explicit EscapedLines(std::streambuf* target) : target_(target) {}
    ~EscapedLines() override;
    EscapedLines(const EscapedLines&) = delete;
    EscapedLines& operator=(const EscapedLines&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void passLine(bool newline);

    std::streambuf* target_;
    std::string line_;
};

// Puts EscapedLines in front of a stream for as long as it lives; raw() still reaches the
// stream's own buffer (a progress bar's carriage returns).
class EscapedStream {
public:
    explicit EscapedStream(std::ostream& stream);
    ~EscapedStream();
    EscapedStream(const EscapedStream&) = delete;
    EscapedStream& operator=(const EscapedStream&) = delete;

    std::ostream& raw() { return raw_; }

private:
    std::ostream& stream_;
    std::streambuf* original_;
    EscapedLines escaped_;
    std::ostream raw_;
};

} // namespace velno

#pragma once

#include "protocol/bytes.h"

#include <span>
#include <string>
#include <string_view>

namespace velno {

struct WrittenScript {
    std::string text;
    // Pieces of the traffic that a script cannot replay and that were left out, each named by
    // a comment in the text: flash downloads whose source is not known or that did not finish.
    int leftOut = 0;
    // The steps written (comments apart): one a command, a `bytes`, `baud` or `download` line.
    int commands = 0;
};

// Bytes of the sent traffic, [begin, end), counted from the start of what is written.
struct ByteSpan {
    size_t begin = 0;
    size_t end = 0;
};

// What the sender knows of one flash download in the traffic, beyond its bytes.
struct DownloadNote {
    size_t at = 0;      // where its request begins, counted as the sent bytes are
    std::string source; // the folder or .Rom file it was built from; empty when not known
    int pageCount = -1; // as told to the module; -1 when it was not told
    int pagesSent = 0;
    bool completed = false;
    // Why a download that did not complete stopped ("cancelled"); empty when not known.
    std::string stopped;
};

// The bytes the panel sent, as a command script that sends them again byte for byte: packets
// of the command index by their captions (as the traffic monitor names them) and arguments, a
// change of rate ("RS" with a rate the PC side can take) as a `baud` step, so that the PC follows
// the module on replay, GPRINT and DPRINT with their text,
// the back-space byte by its caption, and every other byte as PRINT text (bytes the code page
// does not read as a character as \xHH), a BMP Direct Print with its file included. A flash
// download whose note names its source and says it completed becomes a `download` step of that
// source; any other becomes a comment that says how far it went and why it is left out.
// The spans in `raw` were typed by the operator as bytes and are written as `bytes` steps, as
// they stand. `header` lines come first, each as a comment.
WrittenScript writeCommandScript(const Bytes& sent);
WrittenScript writeCommandScript(const Bytes& sent, std::span<const ByteSpan> raw,
                                 std::string_view header = {},
                                 std::span<const DownloadNote> downloads = {});

// A string literal of the script for these bytes: the text in quotes, with escapes.
std::string scriptString(const Bytes& bytes);

} // namespace velno

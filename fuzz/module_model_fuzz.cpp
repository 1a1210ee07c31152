// The virtual module's parser on any byte stream. The first input byte chooses how the rest is
// cut into chunks (and, with its top bit, where the line goes quiet in the middle of a
// download); the stream is fed once in those chunks and once in one piece per quiet stretch.
// Both modules must end in the same state: the same layers and flash, the same answers and the
// same command log. Memory errors and undefined behaviour anywhere in the model are caught by
// the sanitizers.

#include "fuzz/fuzz_check.h"
#include "sim/module_model.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using velno::sim::ModuleModel;
using velno::sim::ModuleReply;

// A tiny generator of chunk sizes and quiet points from the input's first byte.
struct Chunker {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

bool sameReplies(const std::vector<ModuleReply>& a, const std::vector<ModuleReply>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].bytes != b[i].bytes || a[i].page != b[i].page)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // Long streams add little but slow every run down.
    if (size > 16384)
        return 0;
    Chunker chunker{data[0]};
    const bool quietPoints = data[0] & 0x80;
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;

    ModuleModel chunked;
    ModuleModel whole;
    std::vector<std::string> chunkedLog;
    std::vector<std::string> wholeLog;
    chunked.setCommandLog([&](const std::string& line) { chunkedLog.push_back(line); });
    whole.setCommandLog([&](const std::string& line) { wholeLog.push_back(line); });
    std::vector<ModuleReply> chunkedReplies;
    std::vector<ModuleReply> wholeReplies;

    std::size_t segment = 0; // start of the bytes `whole` has not been given yet
    for (std::size_t at = 0; at < length;) {
        const std::size_t n = std::min<std::size_t>(1 + chunker.next() % 48, length - at);
        chunked.feed(stream + at, n);
        for (auto& r : chunked.takeReplies())
            chunkedReplies.push_back(std::move(r));
        at += n;
        if (quietPoints && chunker.next() % 8 == 0) {
            whole.feed(stream + segment, at - segment);
            segment = at;
            chunked.abortDownload();
            whole.abortDownload();
            chunked.flushLog();
            whole.flushLog();
            const int backlog = int(chunker.next() % 1500);
            chunked.setReceiveBacklog(backlog);
            whole.setReceiveBacklog(backlog);
        }
    }
    whole.feed(stream + segment, length - segment);
    wholeReplies = whole.takeReplies();
    chunked.flushLog();
    whole.flushLog();

    FUZZ_CHECK(sameReplies(chunkedReplies, wholeReplies), "answers differ: %zu and %zu",
               chunkedReplies.size(), wholeReplies.size());
    FUZZ_CHECK(chunkedLog == wholeLog, "command logs differ: %zu and %zu lines", chunkedLog.size(),
               wholeLog.size());
    for (int layer = 1; layer <= 3; ++layer) {
        FUZZ_CHECK(chunked.layer(layer).bits() == whole.layer(layer).bits(), "layer %d differs",
                   layer);
        FUZZ_CHECK(chunked.layerMode(layer) == whole.layerMode(layer), "mode of layer %d", layer);
    }
    FUZZ_CHECK(chunked.flash().bytes() == whole.flash().bytes(), "flash differs");
    FUZZ_CHECK(chunked.cursorX() == whole.cursorX() && chunked.cursorY() == whole.cursorY() &&
                   chunked.graphicX() == whole.graphicX() && chunked.graphicY() == whole.graphicY(),
               "positions differ");
    FUZZ_CHECK(chunked.downloadInProgress() == whole.downloadInProgress() &&
                   chunked.pagesWritten() == whole.pagesWritten(),
               "download state differs");
    FUZZ_CHECK(chunked.revision() == whole.revision(), "revision %llu and %llu",
               (unsigned long long)chunked.revision(), (unsigned long long)whole.revision());

    // The picture as shown: one byte per pixel, 0 or 1. The whole screen costs more than most
    // streams, so a quarter of the inputs look at it, each in the flash phases its byte says.
    if ((data[0] & 0x60) == 0x60) {
        const std::vector<std::uint8_t> shown = chunked.composite(data[0] & 1, data[0] & 2);
        FUZZ_CHECK(shown.size() == 320u * 240u, "composite of %zu bytes", shown.size());
        FUZZ_CHECK(*std::max_element(shown.begin(), shown.end()) <= 1, "a pixel above 1");
    }
    return 0;
}

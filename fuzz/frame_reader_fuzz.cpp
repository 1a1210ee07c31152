// The one reader of the command stream, as its two users see it. The first input byte chooses
// how the rest is cut into chunks. The virtual module is fed the stream in those chunks and, in
// another run, in one piece alongside the traffic monitor's decoder, which is told of each of the
// module's answers as it comes. All three must end the same frames, in order: the module reads
// the same whatever the chunks, and the monitor reads what the module reads.

#include "fuzz/fuzz_check.h"
#include "protocol/traffic_decoder.h"
#include "sim/module_model.h"

#include <cstdint>
#include <vector>

namespace {

using velno::FrameRecord;

struct Chunker {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

void checkSame(const std::vector<FrameRecord>& a, const std::vector<FrameRecord>& b,
               const char* what) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        FUZZ_CHECK(a[i] == b[i], "%s: frame %zu differs (kind %d/%d, length %zu/%zu)", what, i,
                   static_cast<int>(a[i].kind), static_cast<int>(b[i].kind), a[i].length,
                   b[i].length);
    FUZZ_CHECK(a.size() == b.size(), "%s: %zu frames against %zu", what, a.size(), b.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 16384)
        return 0;
    Chunker chunker{data[0]};
    const std::uint8_t* stream = data + 1;
    const std::size_t length = size - 1;

    std::vector<FrameRecord> chunkedFrames;
    std::vector<FrameRecord> moduleFrames;
    std::vector<FrameRecord> monitorFrames;

    velno::sim::ModuleModel chunked;
    chunked.setFrameTap([&](const FrameRecord& r) { chunkedFrames.push_back(r); });
    for (std::size_t at = 0; at < length;) {
        const std::size_t n = std::min<std::size_t>(1 + chunker.next() % 300, length - at);
        chunked.feed(stream + at, n);
        chunked.takeReplies();
        at += n;
    }

    velno::sim::ModuleModel module;
    velno::TrafficDecoder monitor;
    module.setFrameTap([&](const FrameRecord& r) { moduleFrames.push_back(r); });
    monitor.setFrameTap([&](const FrameRecord& r) { monitorFrames.push_back(r); });
    for (std::size_t at = 0; at < length; ++at) {
        monitor.decodeSent(std::span(stream + at, 1));
        module.feed(stream + at, 1);
        for (const auto& reply : module.takeReplies())
            monitor.decodeReceived(reply.bytes);
    }

    checkSame(chunkedFrames, moduleFrames, "chunks");
    checkSame(moduleFrames, monitorFrames, "module and monitor");
    return 0;
}

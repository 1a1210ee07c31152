// The traffic decoder on any mix of sent chunks, module replies and pauses. The input is a run
// of records: a type byte, a length byte and that many bytes. Sent bytes go to one decoder in
// the records' chunks and to another one byte at a time; both must give the same frames. Every
// sent byte belongs to exactly one frame, in order (a frame keeps at most kMaxFrameBytes and
// says how long it was), and a reply never drops a frame being written; no frame is empty.

#include "fuzz/fuzz_check.h"
#include "protocol/traffic_decoder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using velno::Bytes;
using velno::DecodedFrame;
using velno::TrafficDecoder;

bool same(const DecodedFrame& a, const DecodedFrame& b) {
    return a.bytes == b.bytes && a.name == b.name && a.detail == b.detail && a.command == b.command;
}

// Follows the sent stream through the frames of one decoder.
struct Stream {
    Bytes sent;
    std::size_t cursor = 0; // first sent byte not yet in a frame

    void frame(const DecodedFrame& f) {
        FUZZ_CHECK(!f.bytes.empty(), "an empty frame \"%s\"", f.name.c_str());
        FUZZ_CHECK(f.bytes.size() <= TrafficDecoder::kMaxFrameBytes, "a frame of %zu bytes",
                   f.bytes.size());
        // A frame cut at kMaxFrameBytes ends its detail with ", N bytes in all".
        std::size_t length = f.bytes.size();
        const std::string mark = " bytes in all";
        if (f.bytes.size() == TrafficDecoder::kMaxFrameBytes && f.detail.ends_with(mark)) {
            std::size_t from = f.detail.size() - mark.size();
            while (from > 0 && f.detail[from - 1] >= '0' && f.detail[from - 1] <= '9')
                --from;
            length = std::stoull(f.detail.substr(from, f.detail.size() - mark.size() - from));
            FUZZ_CHECK(length > TrafficDecoder::kMaxFrameBytes, "a cut frame says %zu bytes",
                       length);
        }
        FUZZ_CHECK(cursor + length <= sent.size(), "frame past the bytes sent");
        FUZZ_CHECK(std::equal(f.bytes.begin(), f.bytes.end(), sent.begin() + long(cursor)),
                   "frame \"%s\" is not the next %zu bytes sent", f.name.c_str(), length);
        cursor += length;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TrafficDecoder chunked;
    TrafficDecoder bytewise;
    Stream stream;
    std::vector<DecodedFrame> got;
    std::vector<DecodedFrame> want;

    auto collect = [&](std::vector<DecodedFrame>& to, std::vector<DecodedFrame> frames) {
        for (auto& f : frames)
            to.push_back(std::move(f));
    };

    for (std::size_t at = 0; at + 2 <= size;) {
        const int type = data[at] % 4;
        const std::size_t n = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t* bytes = data + at + 2;
        at += 2 + n;
        switch (type) {
        case 0:
        case 1: {
            std::vector<DecodedFrame> frames = chunked.decodeSent({bytes, n});
            stream.sent.insert(stream.sent.end(), bytes, bytes + n);
            for (const DecodedFrame& f : frames)
                stream.frame(f);
            collect(got, std::move(frames));
            for (std::size_t i = 0; i < n; ++i)
                collect(want, bytewise.decodeSent({bytes + i, 1}));
            break;
        }
        case 2: {
            const std::size_t replyLength = n % 8;
            const bool pending = chunked.midFrame();
            const DecodedFrame a = chunked.decodeReceived({bytes, replyLength});
            const DecodedFrame b = bytewise.decodeReceived({bytes, replyLength});
            FUZZ_CHECK(same(a, b), "replies read differently: %s / %s", a.name.c_str(),
                       b.name.c_str());
            FUZZ_CHECK(a.bytes == Bytes(bytes, bytes + replyLength), "reply bytes changed");
            FUZZ_CHECK(!pending || chunked.midFrame(), "a reply \"%s\" dropped a pending frame",
                       a.name.c_str());
            break;
        }
        case 3: {
            std::optional<DecodedFrame> a = chunked.flushSent();
            std::optional<DecodedFrame> b = bytewise.flushSent();
            FUZZ_CHECK(a.has_value() == b.has_value(), "a pause ends text in one decoder only");
            if (a) {
                stream.frame(*a);
                got.push_back(std::move(*a));
                want.push_back(std::move(*b));
            }
            break;
        }
        }
        FUZZ_CHECK(chunked.midFrame() == bytewise.midFrame(), "one decoder is inside a frame");
        FUZZ_CHECK(chunked.midFrame() == (stream.cursor < stream.sent.size()),
                   "midFrame() with %zu bytes outside frames", stream.sent.size() - stream.cursor);
    }

    FUZZ_CHECK(got.size() == want.size(), "%zu frames in chunks, %zu byte by byte", got.size(),
               want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        FUZZ_CHECK(same(got[i], want[i]), "frame %zu: \"%s\" / \"%s\"", i, got[i].name.c_str(),
                   want[i].name.c_str());
    return 0;
}

// Random commands and arguments through the firmware library and through the panel's encoder:
// both give the same bytes, or both refuse and the library sends nothing.
//
// The library is compiled here as C++ (the fuzz build is clang++ with its sanitizers only).

#include "firmware/src/velno.c"
#include "fuzz/fuzz_check.h"
#include "protocol/command_encoder.h"
#include "protocol/command_index.h"
#include "testing/firmware_calls.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace velno;

struct Sink {
    Bytes wire;
    static std::size_t write(void* ctx, const std::uint8_t* bytes, std::size_t n) {
        auto* s = static_cast<Sink*>(ctx);
        s->wire.insert(s->wire.end(), bytes, bytes + n);
        return n;
    }
    static std::size_t read(void*, std::uint8_t*, std::size_t, std::uint32_t) { return 0; }
};

// Takes bytes from the front of the input; zeros once it runs out.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // Mostly values around the kinds' ranges, sometimes any 32-bit number.
    int value() {
        const std::uint8_t how = byte();
        if (how % 8 == 0) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v = v << 8 | byte();
            return static_cast<int>(v);
        }
        return static_cast<std::int16_t>(byte() | byte() << 8) / (how % 2 ? 1 : 64);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const auto index = commandIndex();
    while (in.size > 0) {
        const CommandEntry& entry = index[in.byte() % index.size()];
        Sink sink;
        velno_dev dev;
        velno_init(&dev, &sink, &Sink::write, &Sink::read);
        Bytes expected;
        bool refused = false;
        std::vector<int> values;
        Bytes text;
        switch (entry.framing) {
        case Framing::Packet:
        case Framing::FileAfterHeader: {
            for (std::size_t i = 0; i < entry.arguments().size(); ++i)
                values.push_back(in.value());
            const EncodeResult result = encodePacket(entry.id, values);
            refused = !result.ok();
            expected = result.packet;
            break;
        }
        case Framing::PlainText:
        case Framing::StringCommand: {
            const std::size_t n = in.byte() % 24;
            for (std::size_t i = 0; i < n; ++i)
                text.push_back(in.byte());
            expected = entry.framing == Framing::PlainText ? text : stringCommand(entry.id, text);
            break;
        }
        case Framing::ControlByte:
            expected = cmd::backSpace();
            break;
        case Framing::DownloadWords:
            expected = cmd::downloadRequest();
            break;
        case Framing::DownloadPayload:
            continue; // an exchange, held to the panel's machine by the firmware tests
        }
        const std::optional<velno_status> called = testing::callC(&dev, entry.id, values, text);
        FUZZ_CHECK(called.has_value(), "%s: no function in the library",
                   std::string(entry.caption).c_str());
        const velno_status status = *called;
        if (refused) {
            FUZZ_CHECK(status == VELNO_OUT_OF_RANGE, "%s: the panel refuses, the library says %d",
                       std::string(entry.caption).c_str(), int(status));
            FUZZ_CHECK(sink.wire.empty(), "%s: refused but sent %s",
                       std::string(entry.caption).c_str(), toHex(sink.wire).c_str());
        } else {
            FUZZ_CHECK(status == VELNO_OK, "%s: the panel encodes, the library says %d",
                       std::string(entry.caption).c_str(), int(status));
            FUZZ_CHECK(sink.wire == expected, "%s: library %s, panel %s",
                       std::string(entry.caption).c_str(), toHex(sink.wire).c_str(),
                       toHex(expected).c_str());
        }
    }
    return 0;
}

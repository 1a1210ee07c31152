#include "protocol/cp949_converter.h"

#include <iconv.h>

#include <cerrno>

namespace velno {

namespace {

iconv_t descriptor(void* handle) {
    return static_cast<iconv_t>(handle);
}

const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

} // namespace

// A descriptor for the lifetime of one converter; iconv descriptors are not thread-safe to share.
Cp949Converter::Cp949Converter(Direction direction) : direction_(direction) {
    const iconv_t cd = direction_ == Direction::FromUtf8 ? iconv_open("CP949", "UTF-8")
                                                         : iconv_open("UTF-8", "CP949");
    handle_ = cd == kInvalid ? nullptr : static_cast<void*>(cd);
}

Cp949Converter::~Cp949Converter() {
    if (handle_)
        iconv_close(descriptor(handle_));
}

bool Cp949Converter::valid() const {
    return handle_ != nullptr;
}

std::optional<std::string> Cp949Converter::convert(std::string_view unit) {
    if (!handle_)
        return std::nullopt;
    std::string input(unit);
    char* in = input.data();
    size_t inLeft = input.size();
    std::string out;
    for (;;) {
        char buffer[64];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(descriptor(handle_), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1) && inLeft == 0)
            return out;
        if (rc == static_cast<size_t>(-1) && errno == E2BIG)
            continue;
        // An invalid or incomplete sequence: forget the shift state for the next unit.
        iconv(descriptor(handle_), nullptr, nullptr, nullptr, nullptr);
        return std::nullopt;
    }
}

} // namespace velno

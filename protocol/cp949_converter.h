#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velno {

// The system's converter between UTF-8 and code page 949, one character at a time: iconv on
// POSIX systems, the code page functions of the Windows API on Windows. The text codec decides
// what a character is and what stands for one that cannot be converted; this only converts.
class Cp949Converter {
public:
    enum class Direction { FromUtf8, ToUtf8 };

    explicit Cp949Converter(Direction direction);
    ~Cp949Converter();
    Cp949Converter(const Cp949Converter&) = delete;
    Cp949Converter& operator=(const Cp949Converter&) = delete;

    // False when the system has no converter for code page 949.
    bool valid() const;
    // The whole of `unit` converted, or nothing when any of it cannot be; the converter is ready
    // for the next unit either way.
    std::optional<std::string> convert(std::string_view unit);

private:
    Direction direction_;
    void* handle_ = nullptr; // iconv's descriptor where iconv is used
};

} // namespace velno

#include "protocol/cp949_converter.h"

#include <windows.h>

#include <string>

namespace velno {

namespace {

constexpr UINT kCodePage949 = 949;

// `text` in code page `page` to UTF-16; nothing when any byte sequence is invalid.
std::optional<std::wstring> toWide(UINT page, std::string_view text) {
    if (text.empty())
        return std::wstring();
    const int size = int(text.size());
    const int length =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(std::size_t(length), L'\0');
    if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) !=
        length)
        return std::nullopt;
    return wide;
}

// UTF-16 to code page `page`; nothing when a character has no code in it (no "best fit"
// look-alike, no default character).
std::optional<std::string> fromWide(UINT page, const std::wstring& wide) {
    if (wide.empty())
        return std::string();
    const int size = int(wide.size());
    // Windows takes no "used default" flag for UTF-8, and needs none: UTF-8 holds every character.
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int length =
        WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, used);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string out(std::size_t(length), '\0');
    if (WideCharToMultiByte(page, flags, wide.data(), size, out.data(), length, nullptr, used) !=
            length ||
        usedDefault)
        return std::nullopt;
    return out;
}

} // namespace

Cp949Converter::Cp949Converter(Direction direction) : direction_(direction) {}

Cp949Converter::~Cp949Converter() = default;

bool Cp949Converter::valid() const {
    return IsValidCodePage(kCodePage949) != 0;
}

std::optional<std::string> Cp949Converter::convert(std::string_view unit) {
    const UINT from = direction_ == Direction::FromUtf8 ? CP_UTF8 : kCodePage949;
    const UINT to = direction_ == Direction::FromUtf8 ? kCodePage949 : CP_UTF8;
    const std::optional<std::wstring> wide = toWide(from, unit);
    if (!wide)
        return std::nullopt;
    return fromWide(to, *wide);
}

} // namespace velno

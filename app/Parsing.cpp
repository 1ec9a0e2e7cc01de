/*
 * Wraps std::from_chars, which ignores the locale, so a number reads the same on each machine;
 * failure comes back as nullopt, not as an exception.
 */
#include "app/Parsing.h"

#include <charconv>
#include <cmath>

namespace {
template <class T>
std::optional<T> FromChars(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no leading space or plus sign, so "+5" is refused.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}
}  // namespace

std::optional<long long> ParseWhole(std::string_view text) {
    return FromChars<long long>(text);
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
    // from_chars would wrap "-1" into a huge seed; a sign is always a mistake here.
    if (!text.empty() && text.front() == '-') return std::nullopt;
    return FromChars<std::uint64_t>(text);
}

std::optional<double> ParseNumber(std::string_view text) {
    const std::optional<double> value = FromChars<double>(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string ClipForMessage(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Bytes of the form 10xxxxxx continue a character. With limit 200 and a two-byte character at
    // 199 and 200, the cut moves back to 199.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

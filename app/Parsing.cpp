/*
 * Reads numbers strictly and prepares foreign text for messages. The number parsers share
 * FromChars and add their own refusals around it. Utf8CharLength judges whether bytes form a
 * character, and EscapeUnprintable steps through its text by that answer.
 */
#include "app/Parsing.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {
template <class T>
std::optional<T> FromChars(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars succeeds on a leading number and merely stops there, so `stop != end` is what
    // refuses "12abc". It skips no spaces and takes no plus sign, so " 5" and "+5" fail too;
    // overflow arrives as an error code.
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
    // text[cut] is the first byte dropped. If it is a continuation byte, the cut splits a
    // character and moves back: with limit 200 and a two-byte character at 199 and 200, it ends at
    // 199.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::size_t Utf8CharLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so none of
    // them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The bit patterns alone let E0 80 AF through as 0x2F, a code that needs one byte, not three.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

std::string EscapeUnprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8CharLength(text.substr(i));
        const auto lead = static_cast<unsigned char>(text[i]);
        // C0 controls and DEL; C1 controls are U+0080..U+009F (C2 80 .. C2 9F); U+FEFF is invisible.
        const bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
        const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        const bool bom = length == 3 && text.substr(i, 3) == "\xEF\xBB\xBF";
        if (length == 0 || control || c1 || bom) {
            // A byte of no valid character is escaped alone, so the scan picks up again at the
            // very next byte.
            const std::size_t bad = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < bad; ++k)
                out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i + k]));
            i += bad;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

#pragma once
// Numbers as people type them on a command line or in a scenario file. Each parser takes the whole
// text or nothing: "12abc" is not 12, so a typo is reported instead of half-read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An optionally signed whole number that fits in 64 bits.
std::optional<long long> ParseWhole(std::string_view text);
// A whole number from 0 to 2^64-1 (seeds), no sign.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);
// A finite decimal number ("0.5", "-2", "1e-3"); "inf" and "nan" are refused because no step, wait or
// tolerance can be infinite.
std::optional<double> ParseNumber(std::string_view text);

// Text a user typed, cut to its first `limit` bytes (never inside a UTF-8 character) with "..." after
// the cut, for repeating it in a message: a pasted megabyte must not come back as a megabyte of error.
inline constexpr std::size_t kEchoLimit = 200;
std::string ClipForMessage(std::string_view text, std::size_t limit = kEchoLimit);

// `text` safe to print on a terminal: every byte that is not part of printable UTF-8 (control
// characters, DEL, C1 controls, a byte-order mark, bytes of no valid character) is written as \xNN, so a
// binary file echoed in a message can neither garble the terminal nor hide what it held. Tabs too.
std::string EscapeUnprintable(std::string_view text);

// The length of the valid UTF-8 character at the start of `text`, or 0 when it does not start with one
// (a stray continuation byte, an overlong or cut sequence, a surrogate, past U+10FFFF).
std::size_t Utf8CharLength(std::string_view text);

/*
 * Turns the raw text of a scenario into numbered lists of tokens and, the other way round, turns a
 * piece of text into a quoted string for messages. SplitScenario drives the reading: each line
 * passes NotText first and TokenizeScenarioLine second, and a fault from either is thrown again
 * with the line number added. No state is kept between calls, and the tokens own copies of their
 * text, so they do not depend on the source buffer afterwards.
 */
#include "app/ScenarioScript.h"

#include <fmt/format.h>

#include <optional>

#include "app/Parsing.h"

namespace {
// The carriage return counts as a space, so the one a Windows line end leaves before the newline
// never becomes part of the last word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Why `line` is not a line of text, or nothing when it is: a scenario is UTF-8 text, and a control
// byte (other than a tab or the carriage return of a Windows line end) or a byte of no character is
// what a binary file, or a file in another encoding, holds.
std::optional<std::string> NotText(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const std::size_t length = Utf8CharLength(line.substr(i));
        // Zero has to be caught before the advance at the loop's end, since adding it to i would
        // never move on. The column counts bytes, not characters: a bad byte right after a single
        // two-byte character is reported at column 3.
        if (length == 0)
            return fmt::format("byte \\x{:02x} at column {} is not UTF-8 text (a scenario is a text file)",
                               byte, i + 1);
        if (length == 1 && (byte < 0x20 || byte == 0x7F) && byte != '\t' && byte != '\r')
            return fmt::format(
                "control byte \\x{:02x} at column {} (a scenario is a text file; write "
                "\\n or \\t inside quotes)",
                byte, i + 1);
        i += length;
    }
    return std::nullopt;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::vector<ScenarioToken> TokenizeScenarioLine(std::string_view line) {
    std::vector<ScenarioToken> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && IsSpace(line[i]))
            ++i;
        // The '#' is tested only where a word would begin, so a#b stays one word.
        if (i == n || line[i] == '#') break;
        ScenarioToken token;
        // Only a ~ directly before a quote is a marker; ~abc falls through to the bare-word branch
        // and keeps its ~.
        if (line[i] == '~' && i + 1 < n && line[i + 1] == '"') {
            token.contains = true;
            ++i;
        }
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    token.text += c;
                    continue;
                }
                // A backslash as the last character leaves `closed` false, so the line fails as an
                // unclosed string and nothing is read past its end.
                if (i == n) break;
                switch (const char e = line[i++]) {
                    case '"':
                        token.text += '"';
                        break;
                    case '\\':
                        token.text += '\\';
                        break;
                    case 'n':
                        token.text += '\n';
                        break;
                    case 't':
                        token.text += '\t';
                        break;
                    default:
                        throw ScenarioError(fmt::format(
                            "unknown escape '\\{}' in a quoted string (use \\\", \\\\, \\n or \\t)", e));
                }
            }
            if (!closed) throw ScenarioError("a quoted string is not closed (a '\"' is missing)");
            // If no space follows, find_first_of gives npos, and npos - i is still large enough
            // for substr to take the rest of the line: "a"bc reports 'bc'.
            if (i < n && !IsSpace(line[i]))
                throw ScenarioError(
                    fmt::format("'{}' is stuck to the closing quote: put a space between them",
                                ClipForMessage(line.substr(i, line.find_first_of(" \t", i) - i))));
        } else {
            const std::size_t start = i;
            while (i < n && !IsSpace(line[i])) {
                if (line[i] == '"') {
                    // Searched from the word's start, so the message shows the whole word and not
                    // just the part after the quote.
                    const std::size_t end = line.find_first_of(" \t", start);
                    throw ScenarioError(fmt::format("a quote inside the word '{}': quote the whole argument",
                                                    ClipForMessage(line.substr(start, end - start))));
                }
                ++i;
            }
            token.text = std::string(line.substr(start, i - start));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<ScenarioLine> SplitScenario(std::string_view text) {
    std::vector<ScenarioLine> lines;
    int number = 0;
    // Editors on Windows start a UTF-8 file with a byte-order mark; it is no part of the first command.
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // The <= admits an empty last line, such as the one after a final newline; it yields no tokens
    // and adds nothing. Without a final newline, start ends one past the size and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines are counted too, so the numbers match what an editor shows.
        ++number;
        try {
            const std::string_view line = text.substr(start, end - start);
            if (const auto why = NotText(line)) throw ScenarioError(*why);
            std::vector<ScenarioToken> tokens = TokenizeScenarioLine(line);
            if (!tokens.empty()) lines.push_back(ScenarioLine{number, std::move(tokens)});
        } catch (const ScenarioError& e) {
            throw ScenarioLineError(number, e.what());
        }
        start = end + 1;
    }
    return lines;
}

std::string QuoteScenarioText(std::string_view text) {
    // A long text is cut as ClipForMessage cuts it, the "..." outside the quotes.
    const std::string clipped = ClipForMessage(text);
    const bool cut = clipped.size() != text.size();
    // The cut is made on the raw text and the escapes are added afterwards, so a pair such as \n
    // is never split. The 3 is the length of the "..." that the return puts back behind the
    // closing quote.
    if (cut) text = text.substr(0, clipped.size() - 3);
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + (cut ? "\"..." : "\"");
}

/*
 * Cuts scenario text into lines and each line into words, and turns text back into a quoted form
 * for messages. SplitScenario feeds each line to TokenizeScenarioLine, drops those that give no
 * tokens, and ties a fault to its line number. Nothing is kept between calls.
 */
#include "app/ScenarioScript.h"

#include <fmt/format.h>

#include "app/Parsing.h"

namespace {
// A carriage return counts as space, so a file with CRLF line ends gives the same words as one
// with LF.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
}  // namespace

std::vector<ScenarioToken> TokenizeScenarioLine(std::string_view line) {
    std::vector<ScenarioToken> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && IsSpace(line[i]))
            ++i;
        // "#" is looked at only where a word would begin, so a#b stays one word and a "#" inside
        // quotes is text.
        if (i == n || line[i] == '#') break;
        ScenarioToken token;
        // "~" marks a token only directly before a quote; elsewhere, as in ~x, it is an ordinary
        // character.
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
                // A backslash as the last character leaves `closed` false, so it is reported as a
                // missing quote.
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
            // "a"b is refused here instead of becoming two tokens; so is "a"#note, since a comment
            // needs a space before it.
            if (i < n && !IsSpace(line[i]))
                throw ScenarioError(
                    fmt::format("'{}' is stuck to the closing quote: put a space between them",
                                ClipForMessage(line.substr(i, line.find_first_of(" \t", i) - i))));
        } else {
            const std::size_t start = i;
            while (i < n && !IsSpace(line[i])) {
                if (line[i] == '"') {
                    // With no space after the word, `end` is npos and substr stops at the end of
                    // the line.
                    const std::size_t end = line.find_first_of(" \t", start);
                    throw ScenarioError(fmt::format("a quote inside the word '{}': quote the whole argument",
                                                    ClipForMessage(line.substr(start, end - start))));
                }
                ++i;
            }
            token.text = std::string(line.substr(start, i - start));
        }
        // An empty pair of quotes still adds a token with empty text, so it counts as an argument.
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<ScenarioLine> SplitScenario(std::string_view text) {
    std::vector<ScenarioLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        try {
            std::vector<ScenarioToken> tokens = TokenizeScenarioLine(text.substr(start, end - start));
            if (!tokens.empty()) lines.push_back(ScenarioLine{number, std::move(tokens)});
        } catch (const ScenarioError& e) {
            throw ScenarioLineError(number, e.what());
        }
        start = end + 1;
    }
    return lines;
}

// A change in length is how a cut is noticed: if the clipped text has 60 bytes, 57 are kept and
// escaped. Escaping comes after the cut, so an escape is never split.
std::string QuoteScenarioText(std::string_view text) {
    // A long text is cut as ClipForMessage cuts it, the "..." outside the quotes.
    const std::string clipped = ClipForMessage(text);
    const bool cut = clipped.size() != text.size();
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

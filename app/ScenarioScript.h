#pragma once
// The text of a scenario file: UTF-8 text (a byte-order mark at its start is skipped), one command per
// line, arguments separated by spaces or tabs; a control byte or a byte of no UTF-8 character makes
// its line bad.
//   - "#" at the start of a word begins a comment to the end of the line; blank lines are skipped
//   - "double-quoted strings" keep their spaces; inside them \" \\ \n and \t are the only escapes
//   - ~"text" is a quoted string marked for "contains" matching (expect log)
// This file only cuts lines into words; what the words mean is ScenarioCommands.cpp's business.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct ScenarioToken {
    std::string text;
    bool quoted = false;    // came from "..." (so `"none"` is text, while a bare none is the keyword)
    bool contains = false;  // came from ~"..."
};

struct ScenarioLine {
    int number = 0;  // 1-based line in the file
    std::vector<ScenarioToken> tokens;
};

// A fault in a scenario: a bad line, or an expectation that did not hold. The runner adds FILE:LINE.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cuts one line into tokens; throws ScenarioError for an unterminated quote, an unknown escape or a
// quote stuck to a word.
std::vector<ScenarioToken> TokenizeScenarioLine(std::string_view line);

// A ScenarioError tied to the line it was found on.
class ScenarioLineError : public ScenarioError {
public:
    ScenarioLineError(int line, const std::string& what) : ScenarioError(what), line(line) {}
    int line;
};

// Every line of a scenario that has words, with its line number; a bad line throws ScenarioLineError.
std::vector<ScenarioLine> SplitScenario(std::string_view text);

// `text` as a quoted string with the same escapes, so a stray space or newline shows in messages.
std::string QuoteScenarioText(std::string_view text);

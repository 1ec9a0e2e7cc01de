// How scenario lines are cut into words: quotes, escapes, comments, and the line numbers of faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Parsing.h"
#include "app/ScenarioScript.h"

namespace {

// A token as "text" for a word, "\"text\"" for a quoted string and "~\"text\"" for a contains string,
// so a whole line's result compares as one vector.
std::vector<std::string> Shape(std::string_view line) {
    std::vector<std::string> shape;
    // contains is asked first, so a contains string gets its ~ even if it is marked as quoted as
    // well.
    for (const ScenarioToken& t : TokenizeScenarioLine(line))
        shape.push_back(t.contains ? "~\"" + t.text + "\"" : t.quoted ? "\"" + t.text + "\"" : t.text);
    return shape;
}

TEST(ScenarioScript, CutsLinesIntoWordsAndQuotedStrings) {
    struct Case {
        std::string_view line;
        std::vector<std::string> shape;
    };
    // A # starts a comment only at the beginning of a word, so A#1 and a # inside quotes are kept.
    // An empty pair of quotes is still an argument, ~ without a quote after it is an ordinary
    // character, and a trailing \r is dropped so that files with Windows line ends read the same.
    const std::vector<Case> cases = {
        {"click PauseButton", {"click", "PauseButton"}},
        {"  expect\ttext  CashText \"$1,000\"  ", {"expect", "text", "CashText", "\"$1,000\""}},
        {R"(file a.txt "say \"hi\"\\\nbye\t!")", {"file", "a.txt", "\"say \"hi\"\\\nbye\t!\""}},
        {R"(expect log ~"Saved")", {"expect", "log", "~\"Saved\""}},
        {R"(expect text Label "")", {"expect", "text", "Label", "\"\""}},
        {"click \"Store Panel/Close\"", {"click", "\"Store Panel/Close\""}},
        {"frames 3 # let the panel open", {"frames", "3"}},
        {"# a whole comment", {}},
        {"expect text Tag \"#1 # not a comment\"", {"expect", "text", "Tag", "\"#1 # not a comment\""}},
        {"expect text Tag A#1", {"expect", "text", "Tag", "A#1"}},
        {"~word stays a word", {"~word", "stays", "a", "word"}},
        {"frames 3\r", {"frames", "3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(c.line), c.shape) << c.line;
}

TEST(ScenarioScript, RefusesMalformedQuotesWithTheReason) {
    struct Case {
        std::string_view line;
        std::string error;
    };
    // In the second case the text ends right after the backslash; with nothing left to escape, it
    // is reported as an unclosed string.
    const std::vector<Case> cases = {
        {R"(expect text A "open)", "a quoted string is not closed (a '\"' is missing)"},
        {R"(expect text A "ends in \)", "a quoted string is not closed (a '\"' is missing)"},
        {R"(expect text A "\q")", "unknown escape '\\q' in a quoted string (use \\\", \\\\, \\n or \\t)"},
        {R"(expect text A "a"b)", "'b' is stuck to the closing quote: put a space between them"},
        {R"(expect text A b"c d")", "a quote inside the word 'b\"c': quote the whole argument"},
    };
    for (const Case& c : cases) {
        try {
            TokenizeScenarioLine(c.line);
            // Reached only when nothing was thrown; without it an accepted line would pass the
            // test unnoticed.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.line;
        }
    }
}

TEST(ScenarioScript, KeepsFileLineNumbersAcrossCommentsAndBlankLines) {
    const std::vector<ScenarioLine> lines =
        SplitScenario("# set-up\n\nseed 4\n   \n# play\nstart Gameplay\n");
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[1].number, 6);

    try {
        SplitScenario("start Gameplay\r\n\r\nexpect text A \"x\n");
        ADD_FAILURE() << "an unclosed quote was accepted";
    } catch (const ScenarioLineError& e) {
        EXPECT_EQ(e.line, 3);
    }
}

TEST(ScenarioScript, QuotingForMessagesReadsBackAsTheSameText) {
    for (const std::string text : {"$1,000", "a \"b\" \\ c", "two\nlines\tand tab", ""}) {
        // Quotes, backslashes, newlines and tabs have to be escaped for the text to come back as a
        // single token; the empty text must give one empty token, not none.
        const std::vector<ScenarioToken> tokens = TokenizeScenarioLine(QuoteScenarioText(text));
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].text, text);
    }
}

TEST(ScenarioScript, MessagesCutLongTextsOnACharacterBoundary) {
    // Exactly 200 bytes pass uncut and 201 are clipped. In the case below, é takes bytes 200 and
    // 201, so the cut moves back to 199.
    EXPECT_EQ(ClipForMessage(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(ClipForMessage(std::string(201, 'a')), std::string(200, 'a') + "...");
    // "é" is two bytes; a cut through it would leave half a character in the message.
    EXPECT_EQ(ClipForMessage(std::string(199, 'a') + "\u00e9tail"), std::string(199, 'a') + "...");
    // The dots stand after the closing quote, so they cannot be taken for part of the text.
    EXPECT_EQ(QuoteScenarioText(std::string(300, 'a')), "\"" + std::string(200, 'a') + "\"...");
}

}  // namespace

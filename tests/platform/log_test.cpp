/*
 * Logs through the static Debug functions and checks where a line ends up: in the stderr echo, in
 * a ring of the newest lines, and in per-text counts that outlast that ring. Echo and counting are
 * switched separately, and a line is counted only if counting was on when it was logged. Both
 * switches and the captured lines are static state shared by the tests, so the fixture puts them
 * back after each one. The two helpers reduce echoed text to a form that can be compared exactly.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {
        Debug::SetConsoleEcho(true);
        Debug::SetLineCounting(false);
        Debug::ClearCaptured();
    }
};

// The console sink may colour the level name when the tests run in a terminal.
std::string WithoutColour(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            // Jumps to the 'm' that ends the colour sequence, and the loop's ++i then steps past
            // it: "\x1b[31merror" goes from 0 to 4 and copies from 5. A sequence without an end
            // drops the rest of the text.
            i = text.find('m', i);
            if (i == std::string::npos) break;
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// "[HH:MM:SS.mmm] " with digits where the pattern has letters.
bool StartsWithTimestamp(const std::string& line) {
    const std::string shape = "[00:00:00.000] ";
    if (line.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // The cast matters because isdigit is undefined for a negative char.
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        // A '0' in the shape accepts any digit; brackets, colons, the dot and the final space must
        // match exactly.
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
}

TEST_F(LogTest, CapturesExactTextOfEveryLevelInOrder) {
    Debug::Log("fuel delivered");
    Debug::LogWarning("pump 2 idle");
    Debug::LogError("till {} 100% {:d}");  // braces and percent signs must not be read as a format

    EXPECT_EQ(Debug::Captured(),
              (std::vector<std::string>{"fuel delivered", "pump 2 idle", "till {} 100% {:d}"}));
}

TEST_F(LogTest, RingKeepsOnlyTheNewestLinesOldestFirst) {
    const std::size_t total = Debug::kCaptureLines + 10;
    for (std::size_t i = 0; i < total; ++i)
        Debug::Log("line " + std::to_string(i));

    const std::vector<std::string> lines = Debug::Captured();
    // Must stop the test on failure, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(lines.size(), Debug::kCaptureLines);
    EXPECT_EQ(lines.front(), "line 10");
    EXPECT_EQ(lines.back(), "line " + std::to_string(total - 1));
    EXPECT_FALSE(Debug::CapturedContains("line 9"));
    EXPECT_TRUE(Debug::CapturedContains("line 10"));

    // After wrapping, clearing must restart the ring rather than keep the old write position.
    Debug::ClearCaptured();
    Debug::Log("fresh");
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"fresh"});
}

TEST_F(LogTest, ContainsMatchesWholeLinesUnlessAskedForSubstring) {
    Debug::LogWarning("preferences.json: restored from backup preferences.json.bak");

    EXPECT_FALSE(Debug::CapturedContains("restored from backup"));
    EXPECT_TRUE(Debug::CapturedContains("restored from backup", true));
    EXPECT_TRUE(Debug::CapturedContains("preferences.json: restored from backup preferences.json.bak"));
    EXPECT_FALSE(Debug::CapturedContains("preferences.json: restored"));
    EXPECT_FALSE(Debug::CapturedContains("not logged", true));
}

TEST_F(LogTest, ConsoleEchoCanBeSilencedWithoutLosingCapture) {
    Debug::SetConsoleEcho(true);
    ::testing::internal::CaptureStderr();
    Debug::LogError("pump {0} jammed");
    const std::string echoed = WithoutColour(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(StartsWithTimestamp(echoed)) << echoed;
    // 15 is the length of the timestamp with its space. The min keeps substr from throwing on
    // shorter output, so the comparison fails instead.
    EXPECT_EQ(echoed.substr(std::min(echoed.size(), std::size_t{15})), "[error] pump {0} jammed\n");

    Debug::SetConsoleEcho(false);
    ::testing::internal::CaptureStderr();
    Debug::LogError("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Debug::CapturedContains("quiet"));
}

}  // namespace

namespace {

TEST_F(LogTest, CountedLinesOutlastTheRingUntilCleared) {
    Debug::SetConsoleEcho(false);
    Debug::Log("before counting");
    Debug::SetLineCounting(true);
    Debug::Log("first");
    // Enough lines to push "first" out of the ring, in three different texts, so the count by
    // substring has to add up several entries.
    for (std::size_t i = 0; i < Debug::kCaptureLines + 10; ++i)
        Debug::Log("again " + std::to_string(i % 3));
    EXPECT_FALSE(Debug::CapturedContains("first")) << "the ring let it go";
    EXPECT_EQ(Debug::CountLines("first"), 1);
    EXPECT_EQ(Debug::CountLines("before counting"), 0);
    EXPECT_EQ(Debug::CountLines("again", true), static_cast<long long>(Debug::kCaptureLines + 10));
    EXPECT_EQ(Debug::CountLines("again"), 0) << "whole lines unless asked for a part";
    // All three texts contain "gain"; the one expected back was logged first and also sorts first.
    EXPECT_EQ(Debug::CountedLine("gain", true), "again 0");
    EXPECT_EQ(Debug::CountedLine("missing", true), std::nullopt);
    Debug::ClearCaptured();
    EXPECT_EQ(Debug::CountLines("first"), 0);
    // Gives the counter something new to forget, as the clear has already removed the earlier
    // lines.
    Debug::Log("first");
    Debug::SetLineCounting(false);
    EXPECT_EQ(Debug::CountLines("first"), 0) << "turning it off forgets";
}

}  // namespace

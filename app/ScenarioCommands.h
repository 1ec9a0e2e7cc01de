#pragma once
// The scenario language's commands, as a table: name, usage, where in a scenario it may stand, and a
// compile function that checks the arguments once, before anything runs, and returns the action to
// play. A command with kinds ("expect text", "expect prefs" ...) points at a table of its kinds.
// To add a command: a row in ScenarioCommands.cpp and its section in docs/scenarios.md.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioScript.h"

class ScenarioSession;

using ScenarioAction = std::function<void(ScenarioSession&)>;

// The arguments of one line after the command's name (and kind). Every check throws a ScenarioError
// naming the command, so a compile function reads like the command's grammar.
class ScenarioArgs {
public:
    ScenarioArgs(std::string command, std::string_view usage, std::vector<ScenarioToken> tokens);

    const std::string& command() const { return command_; }
    std::size_t size() const { return tokens_.size(); }
    // The argument at `i`; a line with fewer arguments fails with the usage.
    const ScenarioToken& token(std::size_t i) const;

    // Exactly `count` arguments, or else the usage.
    void Require(std::size_t count) const;
    // A word or "quoted string" (a ~"..." is refused: only expect log matches parts of text).
    std::string Text(std::size_t i) const;
    // An object name or a Parent/Child path, without empty names.
    std::string ObjectName(std::size_t i) const;
    // True for the bare word `word`; a quoted "word" is text and never a keyword.
    bool IsKeyword(std::size_t i, std::string_view word) const;
    long long Whole(std::size_t i, long long min, long long max, std::string_view needs) const;
    // A finite number in [min, max], or (min, max] when `aboveMin`.
    double Number(std::size_t i, double min, double max, bool aboveMin, std::string_view needs) const;
    bool Bool(std::size_t i) const;

    // "<command> needs <needs>, got '<argument i>'".
    [[noreturn]] void Bad(std::size_t i, std::string_view needs) const;

private:
    [[noreturn]] void Usage() const;

    std::string command_;
    std::string_view usage_;
    std::vector<ScenarioToken> tokens_;
};

// Where a command may stand: set-up before start, start itself (once), the game's commands after it.
enum class ScenarioPhase { SetUp, Start, Game, Anytime };

struct ScenarioCommand {
    std::string_view name;
    std::string_view usage;  // the arguments as docs/scenarios.md shows them
    ScenarioPhase phase;
    ScenarioAction (*compile)(const ScenarioArgs&);
    std::span<const ScenarioCommand> (*kinds)() = nullptr;  // set: the next word picks a row of it
};

std::span<const ScenarioCommand> ScenarioCommands();

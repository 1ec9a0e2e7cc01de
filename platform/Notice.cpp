/*
 * Keeps each posted line both in a queue that Take drains and in a record that only Clear empties.
 */
#include "platform/Notice.h"

#include <deque>

namespace {
struct State {
    std::deque<std::string> waiting;
    std::vector<std::string> posted;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Notice::Post(std::string line) {
    // Copies the line before the next statement moves it away.
    S().posted.push_back(line);
    S().waiting.push_back(std::move(line));
}

std::optional<std::string> Notice::Take() {
    State& s = S();
    if (s.waiting.empty()) return std::nullopt;
    std::string line = std::move(s.waiting.front());
    s.waiting.pop_front();
    return line;
}

// Returns the live list, so a later Post or Clear changes it under the caller.
const std::vector<std::string>& Notice::Posted() {
    return S().posted;
}

void Notice::Clear() {
    S().waiting.clear();
    S().posted.clear();
}

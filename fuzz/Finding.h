#pragma once
// What the harnesses share: a quiet log, and a finding that stops the run. A reader that answers bad
// input with its own error is doing its job; anything else it does (a crash, a sanitizer report, a
// library exception escaping, a value read back different from the one written) is a fault, and
// Finding() turns it into a crash that libFuzzer saves as the input that shows it.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/Log.h"

// One input's run. The readers log every fault they find: a million lines a second on the console
// would be the whole run's cost, so the console is off; and the lines kept for tests are dropped when
// the input is done, or libFuzzer would take them for a leak and search the heap after every input.
class Iteration {
public:
    Iteration() {
        static const bool quiet = (Debug::SetConsoleEcho(false), true);
        (void)quiet;
    }
    ~Iteration() { Debug::ClearCaptured(); }
    Iteration(const Iteration&) = delete;
    Iteration& operator=(const Iteration&) = delete;
};

[[noreturn]] inline void Finding(std::string_view what) {
    std::fprintf(stderr, "finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// A reader's message "<file>: <library message>" shows that a library's own exception reached the
// reader's catch-all: a check the reader should have made and did not. A number too large for a double
// (1e400) is the parser's to report; a type, index or iterator error is the reader taking a value it
// never checked. A field's name may hold any text, the library's tag included, so an input that could
// spell the tag in a name (it holds "exception", or a \u escape) is not judged by its message.
inline bool MissedCheck(std::string_view message, std::string_view file, std::string_view input) {
    if (input.find("exception") != std::string_view::npos || input.find("\\u") != std::string_view::npos)
        return false;
    const std::string_view tag = "[json.exception.";
    if (message.substr(0, file.size()) != file || message.substr(file.size(), 2) != ": ") return false;
    const std::string_view rest = message.substr(file.size() + 2);
    if (rest.substr(0, tag.size()) != tag) return false;
    const std::string_view kind = rest.substr(tag.size());
    return kind.substr(0, 16) != "out_of_range.406" && kind.substr(0, 11) != "parse_error";
}

// Scenario files (tests/scenarios/*.scn), read and checked line by line as the runner does before it
// plays one; nothing is played. A bad line is the reader's answer; a line the commands failed to check
// (an exception of a library reaching the runner's catch-all) is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Scenario.h"
#include "fuzz/Finding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fault = CheckScenario(text);
    if (fault && fault->what.rfind("cannot read this line: ", 0) == 0) Finding(fault->what);
    return 0;
}

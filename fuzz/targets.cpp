// The level targets (assets/level_targets.json), read as the gameplay scene reads them.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/LevelManager.h"
#include "fuzz/Finding.h"

// Parses the input and requires at least one level, each with parkedCustomer of 1 or more. A
// runtime_error counts as a proper refusal unless MissedCheck recognises a library message in it;
// other exception types escape and end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto targets = LevelManager::ParseTargets(text, "level_targets.json");
        if (targets.empty()) Finding("a targets file of no level read as good");
        for (const Client& c : targets)
            if (c.parkedCustomer < 1) Finding("a level that asks for no trade");
    } catch (const std::runtime_error& e) {
        if (MissedCheck(e.what(), "level_targets.json", text)) Finding(e.what());
    }
    return 0;
}

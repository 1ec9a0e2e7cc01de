#pragma once
// Short lines for the player about the device itself ("Could not save: the disk is full"), posted by
// the storage layer and shown by the head-up display, which takes each line once. Main thread only.
#include <optional>
#include <string>
#include <vector>

class Notice {
public:
    static void Post(std::string line);
    // The oldest line not yet shown, or nothing.
    static std::optional<std::string> Take();
    // Every line posted since the last Clear, shown or not (tests and the scenario runner read it).
    static const std::vector<std::string>& Posted();
    static void Clear();
};

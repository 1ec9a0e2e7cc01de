#pragma once
// How the device answers whether the network is reachable; small enough for the command line and the
// scenario runner to name without the runtime.
#include <optional>
#include <string_view>

// --network auto|on|off: auto asks the kernel, on and off force the answer.
enum class NetworkMode { Auto, On, Off };

// "auto", "on" or "off" (as typed, lower case); anything else is none.
std::optional<NetworkMode> ParseNetworkMode(std::string_view text);

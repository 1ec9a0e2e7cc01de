/*
 * Turns a typed word into a mode by exact comparison, so "On" or "on " gives none.
 */
#include "platform/device/NetworkMode.h"

std::optional<NetworkMode> ParseNetworkMode(std::string_view text) {
    if (text == "auto") return NetworkMode::Auto;
    if (text == "on") return NetworkMode::On;
    if (text == "off") return NetworkMode::Off;
    return std::nullopt;
}

#include "app/AdsSetting.h"

#include <fmt/format.h>

#include "app/Parsing.h"

namespace {
std::optional<bool> Flag01(std::string_view v) {
    if (v == "0") return false;
    if (v == "1") return true;
    return std::nullopt;
}

std::optional<double> Fraction(std::string_view v) {
    const auto x = ParseNumber(v);
    if (!x || *x < 0.0 || *x > 1.0) return std::nullopt;
    return x;
}
}  // namespace

bool ParseSimKeys(std::string_view keys, SimAdConfig& config, std::string& error) {
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        const std::string_view item = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        const auto bad = [&](std::string_view needs) {
            error = fmt::format("--ads sim: {} needs {}, got '{}'", ClipForMessage(key), needs,
                                ClipForMessage(value));
            return false;
        };
        if (key == "fill") {
            const auto f = Fraction(value);
            if (!f) return bad("a fraction from 0 to 1");
            config.fill = *f;
        } else if (key == "showfail") {
            const auto f = Fraction(value);
            if (!f) return bad("a fraction from 0 to 1");
            config.showFail = *f;
        } else if (key == "latency") {
            const std::size_t dash = value.find('-');
            const auto a = ParseNumber(value.substr(0, dash));
            const auto b = dash == std::string_view::npos ? std::optional<double>()
                                                          : ParseNumber(value.substr(dash + 1));
            if (!a || !b || *a < 0.0 || *b < *a || *b > 3600.0)
                return bad("seconds A-B with 0 <= A <= B <= 3600, e.g. 0.3-2");
            config.latencyMin = *a;
            config.latencyMax = *b;
        } else if (key == "seed") {
            const auto s = ParseUnsigned(value);
            if (!s) return bad("a whole number from 0 to 18446744073709551615");
            config.seed = *s;
        } else if (key == "testing" || key == "child" || key == "openads") {
            const auto f = Flag01(value);
            if (!f) return bad("0 or 1");
            (key == "testing" ? config.testing : key == "child" ? config.childDirected : config.openAds) = *f;
        } else {
            error = fmt::format(
                "--ads sim: unknown key '{}' (keys: fill, latency, showfail, seed, testing, child, openads)",
                ClipForMessage(key));
            return false;
        }
    }
    return true;
}

std::optional<SimAdConfig> ParseAdsSetting(std::string_view text, std::string& error) {
    SimAdConfig config;
    if (text == "off") return config;
    if (text == "sim" || text.starts_with("sim:")) {
        config.enabled = true;
        if (text.size() > 4 && !ParseSimKeys(text.substr(4), config, error)) return std::nullopt;
        if (text == "sim:") {
            error = "--ads sim: needs KEY=VALUE after the colon";
            return std::nullopt;
        }
        return config;
    }
    error = fmt::format("--ads needs off or sim[:KEY=VALUE,...], got '{}'", ClipForMessage(text));
    return std::nullopt;
}

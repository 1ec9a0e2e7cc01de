#include "platform/Prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "platform/Storage.h"

namespace {

using Values = std::map<std::string, int, std::less<>>;  // sorted: the same values give the same file

struct State {
    Values values;
    std::filesystem::path file;
    bool open = false;  // false after Reset: nothing may reach the disk
    bool dirty = false;
};

State& S() {
    static State state;
    return state;
}

template <typename Number>
int ClampToInt(Number number) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if constexpr (std::is_signed_v<Number>) {
        if (number < static_cast<Number>(kMin)) return kMin;
    }
    if (number > static_cast<Number>(kMax)) return kMax;
    return static_cast<int>(number);
}

// Anything but an object of whole numbers is not a preferences file this game wrote, so the whole file
// counts as damaged rather than being half-read.
std::optional<Values> Parse(const std::string& text) {
    const auto json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : json.items()) {
        if (value.is_number_integer() && value.is_number_unsigned()) {
            values[key] = ClampToInt(value.get<std::uint64_t>());
        } else if (value.is_number_integer()) {
            values[key] = ClampToInt(value.get<std::int64_t>());
        } else if (value.is_number_float()) {
            // Integer literals too long for 64 bits are read as floating point; they are still whole.
            const double number = value.get<double>();
            if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
            values[key] = ClampToInt(number);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

std::string Serialize(const Values& values) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values)
        json[key] = value;
    // A key that isn't valid UTF-8 must not make the save throw and lose every other value.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const Values& values = S().values;
    const auto found = values.find(key);
    return found == values.end() ? defaultValue : found->second;
}

void Prefs::SetInt(std::string_view key, int value) {
    State& s = S();
    const auto [slot, inserted] = s.values.try_emplace(std::string(key), value);
    if (!inserted && slot->second == value) return;
    slot->second = value;
    s.dirty = true;
}

bool Prefs::HasKey(std::string_view key) {
    return S().values.find(key) != S().values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    State& s = S();
    const auto found = s.values.find(key);
    if (found == s.values.end()) return;
    s.values.erase(found);
    s.dirty = true;
}

void Prefs::Save() {
    State& s = S();
    if (!s.open) return;
    // Storage logs a failure; staying dirty makes the next SaveIfDirty (or the quit flush) try again.
    if (Storage::WriteFileAtomic(s.file, Serialize(s.values))) s.dirty = false;
}

void Prefs::Open(const std::filesystem::path& file) {
    State& s = S();
    s.values.clear();
    s.file = file;
    s.open = true;
    s.dirty = false;
    const Storage::LoadSource source = Storage::LoadWithFallback(file, [&](const std::string& text) {
        std::optional<Values> parsed = Parse(text);
        if (!parsed) return false;
        s.values = std::move(*parsed);
        return true;
    });
    // The main file was damaged or lost: write it again at the next flush even if nothing changes.
    s.dirty = source == Storage::LoadSource::Backup;
}

void Prefs::Reset() {
    State& s = S();
    s.values.clear();
    s.file.clear();
    s.open = false;
    s.dirty = false;
}

std::filesystem::path Prefs::File() {
    return S().file;
}

void Prefs::SaveIfDirty() {
    if (S().dirty) Save();
}

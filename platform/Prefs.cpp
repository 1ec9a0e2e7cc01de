#include "platform/Prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/SaveTransaction.h"
#include "platform/Storage.h"

namespace {

using Values = std::map<std::string, int, std::less<>>;  // sorted: the same values give the same file

struct State {
    Values values;
    std::filesystem::path file;
    bool open = false;  // false after Reset: nothing may reach the disk
    bool dirty = false;
    bool writable = true;  // false when a copy could not be read: it must not be saved over
    bool loggedCompact = false;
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

// Reads a preferences file as the parser walks it, straight into the sorted map: no tree is built,
// so a file of many keys costs n log n, not the n^2 of an ordered object's linear key look-ups.
// Anything but one object of whole numbers is not a preferences file this game wrote, so the whole
// file counts as damaged rather than being half-read. A key given twice keeps its last value.
class ValuesReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ValuesReader(Values& out) : out_(out) {}
    bool complete() const { return sawObject_ && !inObject_; }

    bool null() override { return false; }
    bool boolean(bool) override { return false; }
    bool number_integer(number_integer_t v) override { return Store(ClampToInt(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Store(ClampToInt(v)); }
    bool number_float(number_float_t v, const string_t&) override {
        // Integer literals too long for 64 bits are read as floating point; they are still whole.
        if (!std::isfinite(v) || std::trunc(v) != v) return false;
        return Store(ClampToInt(v));
    }
    bool string(string_t&) override { return false; }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (sawObject_) return false;  // a nested object, or a second one after the first
        sawObject_ = inObject_ = true;
        return true;
    }
    bool end_object() override {
        inObject_ = false;
        return true;
    }
    bool start_array(std::size_t) override { return false; }
    bool end_array() override { return false; }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Store(int value) {
        if (!inObject_) return false;
        // Files this game wrote are sorted, so the hint makes each insert constant time.
        out_.insert_or_assign(out_.end(), std::move(key_), value);
        return true;
    }

    Values& out_;
    std::string key_;
    bool sawObject_ = false;
    bool inObject_ = false;
};

std::optional<Values> Parse(const std::string& text) {
    Values values;
    ValuesReader reader(values);
    if (JsonText::HasNul(text) || !nlohmann::json::sax_parse(text, &reader) || !reader.complete())
        return std::nullopt;
    return values;
}

// The same layout as a two-space indented JSON dump, written in one pass over the sorted map; or, with
// `compact`, the same values without any whitespace.
std::string Serialize(const Values& values, bool compact = false) {
    if (values.empty()) return compact ? "{}" : "{}\n";
    std::string out = compact ? "{" : "{\n";
    out.reserve(values.size() * 24);
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) out += compact ? "," : ",\n";
        first = false;
        if (!compact) out += "  ";
        // A key that isn't valid UTF-8 must not make the save throw and lose every other value.
        out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += compact ? ":" : ": ";
        out += std::to_string(value);
    }
    out += compact ? "}" : "\n}\n";
    return out;
}

// What can be read can be written: a store whose indented text would pass the size limit that reading
// applies is written without whitespace (a file read whole is never longer than that).
std::string FileText(State& s) {
    std::string text = Serialize(s.values);
    if (text.size() <= Storage::kMaxFileBytes) return text;
    if (!s.loggedCompact) {
        s.loggedCompact = true;
        Debug::LogWarning("Prefs: " + s.file.string() +
                          " is saved without indentation: indented it would pass the 16 MiB limit");
    }
    return Serialize(s.values, true);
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
    if (!s.open || !s.writable) return;
    // Inside a save transaction the text is taken when it commits, with every value set until then.
    // Storage logs a failure; staying dirty makes the next SaveIfDirty (or the quit flush) try again.
    const std::filesystem::path file = s.file;
    SaveTransaction::Write(
        file,
        [file]() -> std::optional<std::string> {
            State& now = S();
            if (!now.open || !now.writable || now.file != file) return std::nullopt;
            return FileText(now);
        },
        [file](bool saved) {
            if (saved && S().file == file) S().dirty = false;
        });
}

bool Prefs::Writable() {
    return S().writable;
}

void Prefs::StopSaving() {
    S().writable = false;
}

void Prefs::Open(const std::filesystem::path& file, std::string_view progressKey) {
    State& s = S();
    s.values.clear();
    s.file = file;
    s.open = true;
    s.dirty = false;
    s.writable = true;
    s.loggedCompact = false;
    // A save that a kill interrupted is completed first, so that what is read is its result.
    SaveTransaction::Recover(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    const Storage::LoadResult loaded = Storage::LoadWithFallback(file, [&](const std::string& text) {
        std::optional<Values> parsed = Parse(text);
        if (!parsed) return false;
        s.values = std::move(*parsed);
        return true;
    });
    const Storage::LoadSource source = loaded.source;
    s.writable = loaded.unreadable.empty();
    // The main file was damaged or lost: write it again at the next flush even if nothing changes.
    s.dirty = source == Storage::LoadSource::Backup;
    if (source == Storage::LoadSource::Primary && s.writable && !progressKey.empty() &&
        GetInt(progressKey, 0) == 0)
        RecoverLostProgress(file, progressKey);
}

// A file that parses but holds no game, while the backup holds one, was not written by a player who
// never started: it is a reset or a foreign file. Taken at its word it would start a new game and
// its first flush would make it the backup, losing the player's progress for good.
void Prefs::RecoverLostProgress(const std::filesystem::path& file, std::string_view progressKey) {
    State& s = S();
    const std::filesystem::path backup = file.string() + ".bak";
    std::string unreadable;
    const std::optional<std::string> text = Storage::ReadFile(backup, &unreadable);
    if (!text) return;
    std::optional<Values> saved = Parse(*text);
    if (!saved) return;
    const auto marker = saved->find(progressKey);
    if (marker == saved->end() || marker->second == 0) return;  // a real first run
    std::string why;
    const auto aside = Storage::MoveAside(file, why);
    s.values = std::move(*saved);
    s.dirty = true;
    if (aside)
        Debug::LogWarning(file.string() + " holds no game but its backup does; moved aside to " +
                          aside->string() + " and restored from backup " + backup.string());
    else
        Debug::LogError(file.string() + " holds no game but its backup does; restored from backup " +
                        backup.string() + ", but the file could not be moved aside: " + why);
}

void Prefs::Reset() {
    State& s = S();
    s.values.clear();
    s.file.clear();
    s.open = false;
    s.dirty = false;
    s.writable = true;
}

std::filesystem::path Prefs::File() {
    return S().file;
}

void Prefs::SaveIfDirty() {
    if (S().dirty) Save();
}

#include "platform/Format.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/Log.h"

namespace {

constexpr const char* kFallbackLocale = "en_US";

struct State {
    bool chosen = false;
    std::string name;
    std::unique_ptr<icu::NumberFormat> currency;  // built once per locale: ICU formatters are costly
};

State& S() {
    static State state;
    return state;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsIsoCountry(const char* country) {
    for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code) {
        if (std::strcmp(*code, country) == 0) return true;
    }
    return false;
}

bool HasDataForLanguage(const char* language) {
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        if (std::strcmp(available[i].getLanguage(), language) == 0) return true;
    }
    return false;
}

// ICU accepts any string as a locale and quietly formats unknown ones with the root locale ("¤ 1500",
// or the currency of a made-up region), which is worse than a familiar default. So a name is only
// used when ICU has data for its language and it names (or implies) a real country with a currency.
std::optional<std::string> UsableLocale(std::string_view raw) {
    // POSIX names carry a codeset and modifier ("de_DE.UTF-8@euro") that ICU has no use for here.
    std::string name(raw.substr(0, raw.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    if (name.empty() || EqualsIgnoreCase(name, "C") || EqualsIgnoreCase(name, "POSIX")) return std::nullopt;

    icu::Locale locale(name.c_str());
    if (locale.isBogus() || *locale.getLanguage() == '\0' || !HasDataForLanguage(locale.getLanguage())) {
        return std::nullopt;
    }
    std::string country = locale.getCountry();
    if (country.empty()) {
        // A bare language ("de") has no currency of its own; take the country its speakers most
        // likely live in.
        icu::Locale likely(locale);
        UErrorCode status = U_ZERO_ERROR;
        likely.addLikelySubtags(status);
        if (U_FAILURE(status)) return std::nullopt;
        country = likely.getCountry();
    }
    if (country.empty() || !IsIsoCountry(country.c_str())) return std::nullopt;

    std::string chosen = locale.getLanguage();
    if (*locale.getScript() != '\0') chosen += std::string("_") + locale.getScript();
    chosen += "_" + country;

    std::array<UChar, 4> code{};
    UErrorCode status = U_ZERO_ERROR;
    ucurr_forLocale(chosen.c_str(), code.data(), static_cast<int32_t>(code.size()), &status);
    if (U_FAILURE(status) || icu::UnicodeString(code.data()) == icu::UnicodeString(u"XXX")) {
        return std::nullopt;
    }
    return chosen;
}

std::unique_ptr<icu::NumberFormat> CurrencyFormatter(const std::string& localeName) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icu::Locale(localeName.c_str()), status));
    if (U_FAILURE(status) || format == nullptr) {
        Debug::LogError(std::string("Format: no currency format for ") + localeName + ": " +
                        u_errorName(status));
        return nullptr;
    }
    format->setMinimumFractionDigits(0);
    format->setMaximumFractionDigits(0);
    return format;
}

void Choose(std::string_view requested) {
    std::string_view name = requested;
    if (name.empty()) {
        // POSIX precedence: the first of these that is set decides, even if it says "C".
        for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        }
    }
    std::optional<std::string> usable = UsableLocale(name);
    if (!usable) {
        const std::string_view base = name.substr(0, name.find_first_of(".@"));
        if (!base.empty() && !EqualsIgnoreCase(base, "C") && !EqualsIgnoreCase(base, "POSIX")) {
            Debug::LogWarning("Format: locale \"" + std::string(name) + "\" is not usable; using " +
                              kFallbackLocale);
        }
        usable = kFallbackLocale;
    }

    State& s = S();
    s.chosen = true;
    if (s.currency != nullptr && s.name == *usable) return;
    s.name = *usable;
    s.currency = CurrencyFormatter(s.name);
    if (s.currency == nullptr && s.name != kFallbackLocale) s.currency = CurrencyFormatter(kFallbackLocale);
}

State& Chosen() {
    State& s = S();
    if (!s.chosen) Choose("");
    return s;
}

}  // namespace

void Format::SetLocale(std::string_view name) {
    Choose(name);
}

bool Format::IsKnownLocale(std::string_view name) {
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    if (EqualsIgnoreCase(base, "C") || EqualsIgnoreCase(base, "POSIX")) return true;
    return UsableLocale(name).has_value();
}

std::string Format::LocaleName() {
    return Chosen().name;
}

std::string Format::Currency0(std::int64_t amount) {
    const State& s = Chosen();
    // Without ICU data the amount still has to show; bare digits beat an empty label.
    if (s.currency == nullptr) return std::to_string(amount);
    icu::UnicodeString text;
    s.currency->format(static_cast<int64_t>(amount), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::string Format::Currency2(double amount) {
    const State& s = Chosen();
    if (s.currency == nullptr) return General(static_cast<float>(amount));
    std::unique_ptr<icu::NumberFormat> format(s.currency->clone());
    format->setMinimumFractionDigits(2);
    format->setMaximumFractionDigits(2);
    icu::UnicodeString text;
    format->format(amount, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::string Format::General(float value) {
    // std::to_chars is locale-independent by definition (unlike printf), so the decimal point stays
    // '.' whatever the process locale; with a precision it rounds and trims exactly like "%.7g".
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

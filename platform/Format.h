#pragma once
// Text formatting of numbers the way the player's device shows them.
#include <cstdint>
#include <string>
#include <string_view>

class Format {
public:
    // Chooses the locale for currency: a name like "de_DE", "en_US.UTF-8" or "fr-FR". An empty name
    // reads LC_ALL, then LC_MONETARY, then LANG. "C", "POSIX" or nothing usable formats as en_US.
    static void SetLocale(std::string_view name);
    // Whether SetLocale(name) would use `name` itself rather than fall back: "C", "POSIX" (with any
    // codeset) and the names of real places ICU has money formats for. A command line checks a
    // typed name with it; the environment's is only warned about.
    static bool IsKnownLocale(std::string_view name);
    static std::string LocaleName();

    // Money without decimals, with the locale's currency sign and grouping ("C0"): 1500 -> "$1,500"
    // in en_US, "1.500 €" in de_DE, "-$150" for a negative amount in en_US. Formatted through ICU.
    static std::string Currency0(std::int64_t amount);
    // Money with two decimals, as a price per unit reads: 1.2 -> "$1.20" in en_US, "1,20 €" in de_DE.
    static std::string Currency2(double amount);

    // General decimal notation with up to 7 significant digits, '.' as the decimal point, whole numbers
    // without a point: 12.9f -> "12.9", 13.0f -> "13", 1.0e7f -> "1E+07".
    static std::string General(float value);
};

#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace {

// ICU writes U+00A0 (no-break space) before a trailing currency sign and U+202F (narrow no-break
// space) as the French digit group separator; the expected texts spell out those bytes.
constexpr const char* kNbsp = "\xC2\xA0";
constexpr const char* kNarrowNbsp = "\xE2\x80\xAF";
constexpr const char* kEuro = "\xE2\x82\xAC";
constexpr const char* kPound = "\xC2\xA3";

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {
        Format::SetLocale("en_US");
        Debug::SetConsoleEcho(true);
    }
};

TEST_F(FormatTest, CurrencyFollowsTheChosenLocale) {
    struct Case {
        const char* locale;
        std::int64_t amount;
        std::string expected;
        const char* localeName;
    };
    const Case cases[] = {
        {"en_US", 1500, "$1,500", "en_US"},
        {"en_US", -150, "-$150", "en_US"},
        {"en_US", 0, "$0", "en_US"},
        {"en_US", 1234567890123, "$1,234,567,890,123", "en_US"},  // beyond 32 bits
        {"de_DE", 1500, std::string("1.500") + kNbsp + kEuro, "de_DE"},
        {"de_DE", -150, std::string("-150") + kNbsp + kEuro, "de_DE"},
        {"en_GB.UTF-8", 1500, std::string(kPound) + "1,500", "en_GB"},
        {"fr-FR", 1500, std::string("1") + kNarrowNbsp + "500" + kNbsp + kEuro, "fr_FR"},
        {"de_DE.UTF-8@euro", 1500, std::string("1.500") + kNbsp + kEuro, "de_DE"},
        {"de", 1500, std::string("1.500") + kNbsp + kEuro, "de_DE"},  // a bare language gets its country
        {"C", 1500, "$1,500", "en_US"},
        {"POSIX", 1500, "$1,500", "en_US"},
        {"C.UTF-8", 1500, "$1,500", "en_US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_TRUE(Format::IsKnownLocale(c.locale));
        Format::SetLocale(c.locale);
        EXPECT_EQ(Format::Currency0(c.amount), c.expected);
        EXPECT_EQ(Format::LocaleName(), c.localeName);
    }
    EXPECT_TRUE(Debug::Captured().empty()) << "usable locales and C/POSIX log nothing";
}

// A price per unit keeps two decimals, rounded, with the locale's sign and decimal mark; a whole
// amount still shows its cents.
TEST_F(FormatTest, CurrencyWithTwoDecimalsForPricesPerUnit) {
    Format::SetLocale("en_US");
    EXPECT_EQ(Format::Currency2(1.2f), "$1.20");  // 1.2f is 1.2000000477
    EXPECT_EQ(Format::Currency2(1.4f), "$1.40");  // 1.4f is 1.3999999762
    EXPECT_EQ(Format::Currency2(2.0), "$2.00");
    EXPECT_EQ(Format::Currency2(1234.567), "$1,234.57");
    Format::SetLocale("de_DE");
    EXPECT_EQ(Format::Currency2(1.6f), std::string("1,60") + kNbsp + kEuro);
    EXPECT_EQ(Format::Currency0(1500), std::string("1.500") + kNbsp + kEuro)
        << "the whole format is left as it was";
}

// ICU formats any name it doesn't know with root data ("¤ 1500") or a made-up region's currency;
// the player should see dollars instead, and the log should say why.
TEST_F(FormatTest, UnusableLocaleFallsBackToEnUsAndSaysSo) {
    for (const char* name : {"zz_ZZ", "de_XX", "!!!"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Format::IsKnownLocale(name)) << "a command line refuses it";
        Debug::ClearCaptured();
        Format::SetLocale("de_DE");
        Format::SetLocale(name);
        EXPECT_EQ(Format::LocaleName(), "en_US");
        EXPECT_EQ(Format::Currency0(1500), "$1,500");
        EXPECT_TRUE(Debug::CapturedContains(name, true));
    }
}

class EnvGuard {
public:
    EnvGuard() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            Set(kNames[i], saved_[i]);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    static constexpr std::array<const char*, 3> kNames{"LC_ALL", "LC_MONETARY", "LANG"};

private:
    std::array<std::optional<std::string>, 3> saved_;
};

TEST_F(FormatTest, EmptyNameReadsTheEnvironmentInPosixOrder) {
    using Env = std::optional<std::string>;
    struct Case {
        Env lcAll, lcMonetary, lang;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "de_DE.UTF-8", "en_GB.UTF-8", "de_DE"},
        {"en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "en_GB"},
        {"", std::nullopt, "de_DE.UTF-8", "de_DE"},  // set but empty counts as unset
        {"C.UTF-8", "de_DE", "de_DE", "en_US"},      // the first one set decides, even when it says C
        {std::nullopt, std::nullopt, std::nullopt, "en_US"},
    };
    EnvGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvGuard::Set("LC_ALL", c.lcAll);
        EnvGuard::Set("LC_MONETARY", c.lcMonetary);
        EnvGuard::Set("LANG", c.lang);
        Format::SetLocale("");
        EXPECT_EQ(Format::LocaleName(), c.expected);
    }
}

TEST_F(FormatTest, GeneralUsesSevenSignificantDigitsAndAPoint) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {12.9f, "12.9"},
        {7.9f, "7.9"},
        {13.0f, "13"},
        {0.0f, "0"},
        {1.0e7f, "1E+07"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {1234567.f, "1234567"},
        {12345678.f, "1.234568E+07"},
        {0.3333333f, "0.3333333"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
    };
    // The decimal point must not follow the currency locale.
    Format::SetLocale("de_DE");
    for (const Case& c : cases)
        EXPECT_EQ(Format::General(c.value), c.expected) << c.value;
}

}  // namespace

#pragma once
// The web addresses the menu and the consent question open: the maker's pages, set here as the scenes'
// settings. Replace them with the real pages before a release.
namespace flow_addresses {
inline constexpr const char* kPrivacyPolicy = "https://roadstop.example.com/privacy";
inline constexpr const char* kMoreGames = "https://roadstop.example.com/games";
inline constexpr const char* kRateUs = "https://roadstop.example.com/rate";
}  // namespace flow_addresses

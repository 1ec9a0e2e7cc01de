#pragma once
// The advert setting of the command line and of a scenario's `ads` set-up:
//   off                   no adverts (the advert manager is told not to initialise the SDK)
//   sim[:KEY=VALUE,...]   the simulated provider; keys fill=F (0..1, default 0.8), latency=A-B
//                         (seconds, default 0.3-2), showfail=P (0..1, default 0.02), seed=N, and the
//                         advert manager's settings testing=0|1, child=0|1, openads=0|1 (default: the
//                         scene's: off, off, on)
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/SimAdProvider.h"

// The setting `text` stands for, or none with `error` set to what was wrong (one line, no prefix).
std::optional<SimAdConfig> ParseAdsSetting(std::string_view text, std::string& error);
// The keys after "sim:" alone (a scenario's `ads sim ARGS`), onto `config`.
bool ParseSimKeys(std::string_view keys, SimAdConfig& config, std::string& error);

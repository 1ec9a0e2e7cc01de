#pragma once
// Scenario commands for the adverts: set-up `ads off` / `ads sim [KEY=VALUE,...]` (AdsSetting.h), and
// while playing `ads next ok|nofill|fail` (how the next load ends), `ads watch` (the full-screen card
// runs to its end and is closed), `ads close` (closed at once), `ads clock +DURATION` (the app-open
// adverts' UTC clock moves on, e.g. +4h, +3h59m, +90s); `app pause|resume` (the application goes to
// the background and comes back); `expect ad interstitial|rewarded|appopen|banner|rect STATE`. Rows
// of the command table in ScenarioCommands.cpp; documented in app/README.md and docs/scenarios.md.
#include <span>

#include "app/ScenarioCommands.h"

std::span<const ScenarioCommand> AdsKinds();
std::span<const ScenarioCommand> AppKinds();
ScenarioAction ExpectAd(const ScenarioArgs& a);

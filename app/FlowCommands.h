#pragma once
// Scenario expectations for what runs through the whole game: the music the sound player plays on
// (and how often it has started a track since the launch), the car spawner's limit of cars, and
// preferences remembered at one moment and held to later (the wallet across a quit and a launch).
// Rows of the command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include "app/ScenarioCommands.h"

ScenarioAction ExpectMusic(const ScenarioArgs& a);
ScenarioAction ExpectCarLimit(const ScenarioArgs& a);
ScenarioAction Remember(const ScenarioArgs& a);
ScenarioAction ExpectRemembered(const ScenarioArgs& a);

#pragma once
// Scenario expectations for what runs through the whole game: the music the sound player plays on
// (and how often it has started a track since the launch), and the car spawner's limit of cars.
// Rows of the command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include "app/ScenarioCommands.h"

ScenarioAction ExpectMusic(const ScenarioArgs& a);
ScenarioAction ExpectCarLimit(const ScenarioArgs& a);

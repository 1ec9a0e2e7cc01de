#pragma once
// Scenario commands for the shop: serving the customer who waits at a counter, and the expectations
// of a text's or an image's colour, the camera shot on screen and the units of a product in stock.
// Rows of the command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include "app/ScenarioCommands.h"

ScenarioAction Serve(const ScenarioArgs& a);
ScenarioAction ExpectColour(const ScenarioArgs& a);
ScenarioAction ExpectShot(const ScenarioArgs& a);
ScenarioAction ExpectStock(const ScenarioArgs& a);

#pragma once
// Scenario commands that act as the player does: walk the body, look, use the interaction button,
// move the axes and press keys; and the expectation of the interaction button's caption. Rows of the
// command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include "app/ScenarioCommands.h"

ScenarioAction WalkTo(const ScenarioArgs& a);
ScenarioAction LookAt(const ScenarioArgs& a);
ScenarioAction InteractWith(const ScenarioArgs& a);
ScenarioAction HoldAxis(const ScenarioArgs& a);
ScenarioAction HoldKey(const ScenarioArgs& a);
ScenarioAction PressKey(const ScenarioArgs& a);
ScenarioAction ExpectPrompt(const ScenarioArgs& a);

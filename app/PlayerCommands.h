#pragma once
// Scenario commands that act as the player does: walk the body, look, use the interaction button,
// move the axes and press keys; and the expectation of the interaction button's caption. Rows of the
// command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include <string>

#include "app/ScenarioCommands.h"

class GameObject;
class ScenarioSession;

ScenarioAction WalkTo(const ScenarioArgs& a);
ScenarioAction LookAt(const ScenarioArgs& a);
ScenarioAction InteractWith(const ScenarioArgs& a);
ScenarioAction HoldAxis(const ScenarioArgs& a);
ScenarioAction HoldKey(const ScenarioArgs& a);
ScenarioAction PressKey(const ScenarioArgs& a);
ScenarioAction ExpectPrompt(const ScenarioArgs& a);

// What `interact` does to an object already found: walk within reach, look at it, wait for the probe's
// button and press it. Fails in the command's name.
void InteractAs(ScenarioSession& s, const std::string& command, GameObject& target);

#pragma once
// Scenario commands that act as the player does: walk the body, look, use the interaction button,
// move the axes and press keys; and the expectation of the interaction button's caption. Rows of the
// command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include <string>

#include <glm/glm.hpp>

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

// What `look-at` does (no frame played): the body turned and the view pitched toward the point.
void LookAtPoint(ScenarioSession& s, const std::string& command, const glm::vec3& point);
// What `press KEY` does for E: the display's use button pressed as the key goes down, then the key
// tapped for one frame.
void PressUseKey(ScenarioSession& s, const std::string& command);

// What `interact` does to an object already found: walk within reach, look at it, wait for the probe's
// button and press it. Fails in the command's name.
void InteractAs(ScenarioSession& s, const std::string& command, GameObject& target);

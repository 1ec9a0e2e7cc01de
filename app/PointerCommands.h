#pragma once
// Scenario commands that use the pointer as a finger or the mouse's left button does: press it on a
// screen point, a UI element or a world object, drag it along points, let go, or tap. Rows of the
// command table in ScenarioCommands.cpp ("pointer" and its kinds); documented in docs/scenarios.md.
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/ScenarioCommands.h"

std::span<const ScenarioCommand> PointerKinds();

// The pointer commands' moves for the autoplay player, failing as the commands do (in `command`'s
// name). A press on a named object (a UI element's middle, a world object through the main camera),
// or with `name` empty on `point` (fractions of the screen from its top-left corner).
void PointerPressAs(ScenarioSession& s, const std::string& command, const std::string& name,
                    glm::vec2 point = glm::vec2(0.0f));
void PointerReleaseAs(ScenarioSession& s, const std::string& command);
// The held pointer moved along `points` (fractions of the screen) at one pace for `seconds`.
void PointerDragAs(ScenarioSession& s, const std::string& command, double seconds,
                   const std::vector<glm::vec2>& points);

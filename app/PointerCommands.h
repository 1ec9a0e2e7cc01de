#pragma once
// Scenario commands that use the pointer as a finger or the mouse's left button does: press it on a
// screen point, a UI element or a world object, drag it along points, let go, or tap. Rows of the
// command table in ScenarioCommands.cpp ("pointer" and its kinds); documented in docs/scenarios.md.
#include <span>

#include "app/ScenarioCommands.h"

std::span<const ScenarioCommand> PointerKinds();

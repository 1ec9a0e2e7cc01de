#pragma once
// Scenario commands for the walk-in customers, addressed by spawn order (`Customer N`): list them with
// what they want and how long they will still wait, shorten a customer's patience, and expect on one.
// Rows of the command table in ScenarioCommands.cpp; documented in docs/scenarios.md.
#include "app/ScenarioCommands.h"

ScenarioAction ListCustomers(const ScenarioArgs& a);
ScenarioAction SetCustomer(const ScenarioArgs& a);
ScenarioAction ExpectCustomer(const ScenarioArgs& a);

#pragma once
// Marks the splash artwork; it has no fields and does nothing.
#include "platform/Behaviour.h"

class Splash : public Behaviour {};

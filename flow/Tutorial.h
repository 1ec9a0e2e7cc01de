#pragma once
// A behaviour the tutorial's scene objects may carry; it has no fields and does nothing.
#include "platform/Behaviour.h"

class Tutorial : public Behaviour {};

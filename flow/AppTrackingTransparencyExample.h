#pragma once
// The tracking-permission prompt of another platform; on this one it does nothing.
#include "platform/Behaviour.h"

class AppTrackingTransparencyExample : public Behaviour {};

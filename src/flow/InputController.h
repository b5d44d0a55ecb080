// An empty module the level manager looks up and keeps; input itself is read by the
// crowd's swipe detector.
#pragma once

#include "platform/core/GameObject.h"

class InputController : public engine::Component {};

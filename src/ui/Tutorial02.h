// A tutorial level that only keeps the floor swipes (up, down) refused.
#pragma once

#include "platform/core/GameObject.h"

class Crowd;

class Tutorial02 : public engine::Component {
 public:
  Crowd* crowd = nullptr;

  void Start() override;
};

// Frame time, time scale and the fixed step.
#pragma once

namespace engine {

struct Time {
  float deltaTime = 0;          // scaled frame time of this frame, seconds
  float unscaledDeltaTime = 0;  // real frame time, seconds
  float timeScale = 1;
  float fixedDeltaTime = 1.0f / 60.0f;
  float time = 0;               // scaled seconds since the engine started
  float unscaledTime = 0;
  int targetFrameRate = 60;
  long frameCount = 0;
  bool inFixedStep = false;     // deltaTime reads fixedDeltaTime * scale inside a step
};

}  // namespace engine

// A particle effect the renderer draws as billboards while it plays.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace engine {

class ParticleEffect : public Component {
 public:
  std::string effect = "sparkle";  // what the renderer draws: "stun", "explosion", "sparkle", ...
  float duration = 1;              // seconds of one emission
  bool loop = false;
  bool playOnAwake = false;
  Vector3 color{1, 1, 1};

  // Starts an emission; a call while playing changes nothing.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float elapsed() const { return elapsed_; }  // seconds since Play

  void Awake() override;
  void Update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
};

}  // namespace engine

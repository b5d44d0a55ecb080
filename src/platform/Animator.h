// Animation controller: hashed parameters, layer weights and a small state machine
// whose current state and normalised time the renderer reads to pose a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

struct AnimatorState {
  std::string name;
  float length = 1;     // seconds of one cycle at speed 1
  bool loop = true;
  int timeParam = 0;    // float parameter that gives the normalised time (0: none)
};

struct AnimatorTransition {
  int from = -1;        // state index; -1 = any state
  int to = 0;
  int trigger = 0;      // trigger id consumed by this transition (0: none)
  int boolParam = 0;    // bool id that must equal boolValue (0: none)
  bool boolValue = true;
  float exitTime = -1;  // >= 0: taken once the state's normalised time passes it
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // checked in order
  int defaultState = 0;
  int layers = 1;
};

class Animator : public Component {
 public:
  // Fixed 32-bit hash (FNV-1a) of a parameter name; compute once per class.
  static int StringToHash(std::string_view name);

  void SetController(const AnimatorController* c);
  const AnimatorController* controller() const { return controller_; }

  void SetTrigger(int id);
  void ResetTrigger(int id);
  bool GetTrigger(int id) const;
  void SetBool(int id, bool v);
  bool GetBool(int id) const;
  void SetFloat(int id, float v);
  float GetFloat(int id) const;
  void SetLayerWeight(int layer, float w);
  float GetLayerWeight(int layer) const;

  int currentState() const { return state_; }
  const std::string& currentStateName() const;
  float normalizedTime() const;

  void Update() override;

 private:
  struct Param { int id; float value; bool isTrigger; };
  Param* FindParam(int id);
  const Param* FindParam(int id) const;
  const AnimatorController* controller_ = nullptr;
  std::vector<Param> params_;
  std::vector<float> layerWeights_{1.0f};
  int state_ = 0;
  float stateTime_ = 0;
};

}  // namespace engine

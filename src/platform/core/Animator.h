// Animation controller: hashed parameters, layer weights and a small state machine
// whose current state and normalised time the renderer reads to pose a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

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

// Parameters are created on first write; reading an unknown one gives 0 / false.
// The controller must stay unchanged while it is set (set it again after a change).
// Each Update (one per frame, scaled time) advances the current state and takes at
// most one transition. The pose the renderer draws (state, normalised time, layer
// weights) is captured at the end of each Update, so a disabled animator freezes it
// even while the game keeps writing parameters.
class Animator : public Component {
 public:
  // Room for every parameter and layer a character uses, so that setting one for the
  // first time in the middle of a level allocates nothing.
  Animator() {
    params_.reserve(16);
    layerWeights_.reserve(4);
    poseWeights_.reserve(4);
    candidates_.reserve(64);
    firstCandidate_.reserve(33);
  }
  // Fixed 32-bit hash (FNV-1a) of a parameter name; compute once per class.
  static int StringToHash(std::string_view name);

  void SetController(const AnimatorController* c);
  const AnimatorController* controller() const { return controller_; }

  void SetTrigger(int id);
  void ResetTrigger(int id);
  bool GetTrigger(int id) const;
  void SetBool(int id, bool v);
  bool GetBool(int id) const;
  void SetFloat(int id, float v) {
    // The game writes a few floats on every animator every frame: the found case inline.
    if (id == 0) return;
    for (Param& p : params_)
      if (p.id == id) {
        if (p.isTrigger) Store(p, v, false);
        else p.value = v;
        return;
      }
    AddFloat(id, v);
  }
  float GetFloat(int id) const;
  void SetLayerWeight(int layer, float w);
  float GetLayerWeight(int layer) const;

  int currentState() const { return state_; }
  const std::string& currentStateName() const;
  // Normalised time of the current state as of the last Update: the float parameter
  // when the state names one, else elapsed / length (looping states wrap to [0, 1)).
  float normalizedTime() const { return poseTime_; }
  // Layer weights as of the last Update (what the renderer blends); layer 0 is 1.
  float PoseLayerWeight(int layer) const;
  // Seconds spent in the current state.
  float stateTime() const { return stateTime_; }
  // Jumps to a state at once (index into the controller's states).
  void Play(int state);

  void Update() override;

 private:
  float RawTime() const;
  void CapturePose();
  bool Matches(const AnimatorTransition& t) const;
  struct Param { int id; float value; bool isTrigger; };
  Param* FindParam(int id);
  const Param* FindParam(int id) const;
  // Every parameter write goes through here, so the count of set triggers stays exact.
  void Store(Param& p, float value, bool isTrigger);
  void AddFloat(int id, float v);
  const AnimatorController* controller_ = nullptr;
  std::vector<Param> params_;
  int setTriggers_ = 0;  // parameters that are triggers and set
  // For each state s, the transitions that can leave it (from s or from any state) in
  // the controller's order, candidates_[firstCandidate_[2s] .. firstCandidate_[2s + 1]),
  // then those of them without a trigger, up to firstCandidate_[2s + 2]: with no
  // trigger set, only these can match.
  std::vector<int> candidates_;
  std::vector<int> firstCandidate_;
  bool layersChanged_ = true;  // layerWeights_ written since the pose took them
  std::vector<float> layerWeights_{1.0f};
  std::vector<float> poseWeights_{1.0f};
  int state_ = 0;
  float stateTime_ = 0;
  float poseTime_ = 0;
};

}  // namespace engine

// The animation controller: parameters by hashed id, one transition per update, and
// the pose snapshot the renderer reads.
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace engine {

namespace {
constexpr int kMaxLayers = 16;  // a bad layer index must not grow the list without bound

// Fraction of t within its cycle: 2.25 gives 0.25 and -0.25 gives 0.75. A tiny negative t can
// round up to exactly 1, which is returned as 0 to keep the result below 1.
float Wrap01(float t) {
  float w = t - std::floor(t);
  return w >= 1.0f ? 0.0f : w;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, 32 bits: the same name gives the same id on every platform and run.
  uint32_t h = 2166136261u;
  // Read as unsigned, so bytes above 127 hash alike whether or not the platform's char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// The controller is kept by pointer and must outlive its use here. State and time restart, but
// parameters and triggers set earlier stay in force.
void Animator::SetController(const AnimatorController* c) {
  controller_ = c;
  state_ = 0;
  if (c && !c->states.empty()) state_ = std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1);
  stateTime_ = 0;
  int layers = c ? std::clamp(c->layers, 1, kMaxLayers) : 1;
  // Grown but not shrunk, so layer weights set before this call survive it.
  if (static_cast<int>(layerWeights_.size()) < layers) layerWeights_.resize(layers, 0.0f);
  layerWeights_[0] = 1.0f;
  CapturePose();
}

// The pointer leads into params_ and is good only until the next parameter is added.
Animator::Param* Animator::FindParam(int id) {
  for (Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

const Animator::Param* Animator::FindParam(int id) const {
  for (const Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

// The trigger stays set across updates until a transition consumes it or ResetTrigger clears it.
void Animator::SetTrigger(int id) {
  if (id == 0) return;  // 0 means "no parameter" in transitions
  Param* p = FindParam(id);
  if (!p) {
    params_.push_back({id, 1, true});
    return;
  }
  p->value = 1;
  p->isTrigger = true;
}

void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id)) p->value = 0;
}

// The last setter decides the kind: an id written later by SetBool or SetFloat no longer counts as
// a trigger.
bool Animator::GetTrigger(int id) const {
  const Param* p = FindParam(id);
  return p && p->isTrigger && p->value != 0;
}

void Animator::SetBool(int id, bool v) {
  if (id == 0) return;
  Param* p = FindParam(id);
  if (!p) {
    params_.push_back({id, v ? 1.0f : 0.0f, false});
    return;
  }
  p->value = v ? 1.0f : 0.0f;
  p->isTrigger = false;
}

bool Animator::GetBool(int id) const {
  const Param* p = FindParam(id);
  return p && p->value != 0;
}

void Animator::SetFloat(int id, float v) {
  if (id == 0) return;
  Param* p = FindParam(id);
  if (!p) {
    params_.push_back({id, v, false});
    return;
  }
  p->value = v;
  p->isTrigger = false;
}

float Animator::GetFloat(int id) const {
  const Param* p = FindParam(id);
  return p ? p->value : 0.0f;
}

void Animator::SetLayerWeight(int layer, float w) {
  // The base layer always plays at full weight.
  if (layer <= 0 || layer >= kMaxLayers) return;
  if (static_cast<int>(layerWeights_.size()) <= layer) layerWeights_.resize(layer + 1, 0.0f);
  // Clamping would let NaN through, so a weight that is not finite becomes 0.
  layerWeights_[layer] = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layerWeights_.size())) return 0.0f;
  return layerWeights_[layer];
}

// Reads the weights of the last captured pose: a SetLayerWeight shows here after the next
// CapturePose.
float Animator::PoseLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(poseWeights_.size())) return 0.0f;
  return poseWeights_[layer];
}

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return kNone;
  return controller_->states[state_].name;
}

// Jumps without checking transitions and captures at once, so the renderer sees the new state
// before the next Update. A bad index changes nothing.
void Animator::Play(int state) {
  if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states.size())) return;
  state_ = state;
  stateTime_ = 0;
  CapturePose();
}

// Unwrapped normalised time of the current state (exit times compare against it).
float Animator::RawTime() const {
  if (!controller_ || state_ >= static_cast<int>(controller_->states.size())) return 0.0f;
  const AnimatorState& st = controller_->states[state_];
  if (st.timeParam != 0) return GetFloat(st.timeParam);
  // 3 seconds into a 2-second state give 1.5. A state without length counts as finished.
  return st.length > 0 ? stateTime_ / st.length : 1.0f;
}

void Animator::CapturePose() {
  float t = RawTime();
  bool loop = controller_ && state_ < static_cast<int>(controller_->states.size())
                  ? controller_->states[state_].loop
                  : true;
  if (!std::isfinite(t)) t = 0;
  poseTime_ = loop ? Wrap01(t) : std::clamp(t, 0.0f, 1.0f);
  poseWeights_ = layerWeights_;
}

// All conditions set on the transition must hold together. Update calls this only with a
// controller present.
bool Animator::Matches(const AnimatorTransition& t) const {
  if (t.from != -1 && t.from != state_) return false;
  if (t.to < 0 || t.to >= static_cast<int>(controller_->states.size())) return false;
  // An any-state transition without a trigger would restart its target every frame.
  if (t.from == -1 && t.to == state_ && t.trigger == 0) return false;
  if (t.trigger != 0 && !GetTrigger(t.trigger)) return false;
  if (t.boolParam != 0 && GetBool(t.boolParam) != t.boolValue) return false;
  // The time is unwrapped, so an exit time of 1.5 in a looping state passes halfway through its
  // second cycle.
  if (t.exitTime >= 0 && RawTime() < t.exitTime) return false;
  return true;
}

void Animator::Update() {
  // Switched off: the pose stays as the last update left it.
  if (!enabled()) return;
  if (!controller_ || controller_->states.empty()) {
    CapturePose();
    return;
  }
  stateTime_ += gameObject().engine().time.deltaTime;
  for (const AnimatorTransition& t : controller_->transitions) {
    if (!Matches(t)) continue;
    // The first match in list order wins and uses up its own trigger only; other set triggers wait
    // for a later update.
    if (t.trigger != 0) ResetTrigger(t.trigger);
    state_ = t.to;
    stateTime_ = 0;
    break;
  }
  CapturePose();
}

}  // namespace engine

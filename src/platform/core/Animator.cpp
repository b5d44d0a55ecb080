// The animation controller: parameters by hashed id, one transition per update, and
// the pose snapshot the renderer reads.
#include "platform/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

namespace {
constexpr int kMaxLayers = 16;  // a bad layer index must not grow the list without bound

float Wrap01(float t) {
  float w = t - std::floor(t);
  return w >= 1.0f ? 0.0f : w;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, 32 bits: the same name gives the same id on every platform and run.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::SetController(const AnimatorController* c) {
  controller_ = c;
  candidates_.clear();
  firstCandidate_.clear();
  if (c) {
    const int states = static_cast<int>(c->states.size());
    const int count = static_cast<int>(c->transitions.size());
    for (int s = 0; s < states; ++s) {
      for (bool quiet : {false, true}) {
        firstCandidate_.push_back(static_cast<int>(candidates_.size()));
        for (int i = 0; i < count; ++i) {
          const AnimatorTransition& t = c->transitions[i];
          if ((t.from == -1 || t.from == s) && (!quiet || t.trigger == 0)) candidates_.push_back(i);
        }
      }
    }
    firstCandidate_.push_back(static_cast<int>(candidates_.size()));
  }
  state_ = 0;
  if (c && !c->states.empty()) state_ = std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1);
  stateTime_ = 0;
  int layers = c ? std::clamp(c->layers, 1, kMaxLayers) : 1;
  if (static_cast<int>(layerWeights_.size()) < layers) layerWeights_.resize(layers, 0.0f);
  layerWeights_[0] = 1.0f;
  layersChanged_ = true;
  CapturePose();
}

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

void Animator::Store(Param& p, float value, bool isTrigger) {
  if (p.isTrigger && p.value != 0) --setTriggers_;
  p.value = value;
  p.isTrigger = isTrigger;
  if (isTrigger && value != 0) ++setTriggers_;
}

void Animator::SetTrigger(int id) {
  if (id == 0) return;  // 0 means "no parameter" in transitions
  Param* p = FindParam(id);
  if (!p) {
    params_.push_back({id, 1, true});
    ++setTriggers_;
    return;
  }
  Store(*p, 1, true);
}

void Animator::ResetTrigger(int id) {
  if (Param* p = FindParam(id)) Store(*p, 0, p->isTrigger);
}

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
  Store(*p, v ? 1.0f : 0.0f, false);
}

bool Animator::GetBool(int id) const {
  const Param* p = FindParam(id);
  return p && p->value != 0;
}

void Animator::AddFloat(int id, float v) { params_.push_back({id, v, false}); }

float Animator::GetFloat(int id) const {
  const Param* p = FindParam(id);
  return p ? p->value : 0.0f;
}

void Animator::SetLayerWeight(int layer, float w) {
  // The base layer always plays at full weight.
  if (layer <= 0 || layer >= kMaxLayers) return;
  if (static_cast<int>(layerWeights_.size()) <= layer) layerWeights_.resize(layer + 1, 0.0f);
  layerWeights_[layer] = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
  layersChanged_ = true;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layerWeights_.size())) return 0.0f;
  return layerWeights_[layer];
}

float Animator::PoseLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(poseWeights_.size())) return 0.0f;
  return poseWeights_[layer];
}

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return kNone;
  return controller_->states[state_].name;
}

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
  return st.length > 0 ? stateTime_ / st.length : 1.0f;
}

void Animator::CapturePose() {
  float t = RawTime();
  bool loop = controller_ && state_ < static_cast<int>(controller_->states.size())
                  ? controller_->states[state_].loop
                  : true;
  if (!std::isfinite(t)) t = 0;
  poseTime_ = loop ? Wrap01(t) : std::clamp(t, 0.0f, 1.0f);
  // Only SetLayerWeight and SetController write the weights; otherwise the pose has them.
  if (layersChanged_) {
    poseWeights_ = layerWeights_;
    layersChanged_ = false;
  }
}

bool Animator::Matches(const AnimatorTransition& t) const {
  if (t.from != -1 && t.from != state_) return false;
  if (t.to < 0 || t.to >= static_cast<int>(controller_->states.size())) return false;
  // An any-state transition without a trigger would restart its target every frame.
  if (t.from == -1 && t.to == state_ && t.trigger == 0) return false;
  if (t.trigger != 0 && (setTriggers_ == 0 || !GetTrigger(t.trigger))) return false;
  if (t.boolParam != 0 && GetBool(t.boolParam) != t.boolValue) return false;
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
  // Only transitions from this state or from any state can match (state_ is always a
  // valid index here: SetController clamps it and Play and transitions check it).
  const int* from = firstCandidate_.data() + 2 * state_ + (setTriggers_ == 0);
  const int* first = candidates_.data() + from[0];
  const int* last = candidates_.data() + from[1];
  for (const int* i = first; i != last; ++i) {
    const AnimatorTransition& t = controller_->transitions[*i];
    if (!Matches(t)) continue;
    if (t.trigger != 0) ResetTrigger(t.trigger);
    state_ = t.to;
    stateTime_ = 0;
    break;
  }
  CapturePose();
}

}  // namespace engine

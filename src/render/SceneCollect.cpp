// Scene walk and character posing.
#include "render/SceneCollect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "characters/Santa.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Model.h"
#include "platform/core/Particles.h"
#include "platform/widgets/Widgets.h"
#include "render/Models.h"
#include "render/ParticleFx.h"
#include "render/Parts.h"

namespace render {
namespace {

// Seconds a change of pose takes to blend in.
constexpr float kPoseBlend = 0.15f;

}  // namespace

void SceneCollector::Collect(engine::Engine& eng, const SceneView& view, DrawLists& out,
                             std::vector<const engine::Widget*>& widgets,
                             std::vector<const engine::Text*>& labels) {
  ++frame_;
  view_ = &view;
  out_ = &out;
  widgets_ = &widgets;
  labels_ = &labels;
  out.time = view.time;
  found_.clear();
  const uint64_t generation = engine::Engine::structureGeneration();
  walked_ = walkEngine_ != &eng || walkGeneration_ != generation;
  if (walked_) {
    walk_.clear();
    // Roots in creation order, each subtree depth first: the interface's drawing order.
    for (const auto& go : eng.objects())
      if (!go->transform().parent()) Visit(*go);
    walkEngine_ = &eng;
    walkGeneration_ = generation;
  }
  // Each model is claimed as it is met: one the static scenery draws comes with the
  // world matrix it was built with, so its chain is not walked again for it.
  if (useStatic_) scenery_.BeginFrame();
  for (const Visited& v : walk_) {
    switch (v.kind) {
      case Kind::Model:
        AddModel(*static_cast<const engine::Model*>(v.component));
        break;
      case Kind::Effect: {
        const auto& fx = *static_cast<const engine::ParticleEffect*>(v.component);
        if (fx.isPlaying()) {
          const engine::Transform& t = fx.transform();
          glm::vec3 s = t.lossyScale();
          EmitEffect(fx, t.position(), std::max({std::fabs(s.x), std::fabs(s.y), 0.01f}), *out_);
        }
        break;
      }
      case Kind::None:
        break;
      case Kind::Label:
      case Kind::Widget: {
        // A text may be moved between the world and the canvas at any time.
        const auto* w = static_cast<const engine::Widget*>(v.component);
        const auto* text = v.kind == Kind::Label ? static_cast<const engine::Text*>(w) : nullptr;
        if (text && text->worldSpace) labels_->push_back(text);
        else widgets_->push_back(w);
        break;
      }
    }
  }
  if (useStatic_ && scenery_.Settle(eng))
    for (Found& f : found_) f.entry = scenery_.Claim(*f.model);
  for (const Found& f : found_) {
    if (!f.inView) continue;
    if (f.entry >= 0) scenery_.Show(f.entry, f.detail);
    else BuildModel(f);
  }
  if (useStatic_) scenery_.Select(view.eye, view.forward, view.range);
  // Forget characters that left the scene.
  if (frame_ % 600 == 0) {
    for (auto it = poses_.begin(); it != poses_.end();)
      it = frame_ - it->second.seen > 60 ? poses_.erase(it) : std::next(it);
  }
}

void SceneCollector::Visit(engine::GameObject& go) {
  if (go.isDestroyed() || !go.activeSelf()) return;
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    engine::Component* comp = c.get();
    const Kind kind = KindOf(*comp);
    if (kind != Kind::None) walk_.push_back({kind, comp});
  }
  engine::Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject());
}

// By the component's registered type, worked out once a type: a walk meets a few
// thousand components of a few dozen types, and casts cost more than the lookup.
SceneCollector::Kind SceneCollector::KindOf(const engine::Component& c) {
  const engine::ComponentType* type = c.type();
  if (type) {
    for (const auto& [known, kind] : kinds_)
      if (known == type) return kind;
  }
  Kind kind = Kind::None;
  if (dynamic_cast<const engine::Model*>(&c)) kind = Kind::Model;
  else if (dynamic_cast<const engine::ParticleEffect*>(&c)) kind = Kind::Effect;
  else if (dynamic_cast<const engine::Text*>(&c)) kind = Kind::Label;
  else if (dynamic_cast<const engine::Widget*>(&c)) kind = Kind::Widget;
  if (type) kinds_.emplace_back(type, kind);
  return kind;
}

CharacterPose SceneCollector::PoseOf(const engine::Model& m, CharacterKind kind) {
  const engine::Animator* a = m.gameObject().GetComponentInParent<engine::Animator>();
  PoseTrack& track = poses_[a ? static_cast<const void*>(a) : static_cast<const void*>(&m)];
  bool fresh = track.seen == 0;
  track.seen = frame_;
  // A switched-off animator holds the pose where it stopped.
  if (a && !a->enabled() && !fresh) return track.shown;

  PoseKind pose = PoseKind::Run;
  float t = view_->time, left = 0, right = 0;
  if (a) {
    pose = PoseKindFor(kind, a->currentStateName());
    t = a->normalizedTime();
    left = a->GetLayerWeight(1);
    right = a->GetLayerWeight(2);
  }
  if (kind == CharacterKind::Santa) {
    if (const Santa* santa = m.gameObject().GetComponentInParent<Santa>()) {
      std::string_view state = santa->StateName();
      if (state == "dead") pose = PoseKind::Fall;
      else if (state == "stunned") pose = PoseKind::Stunned;
    }
  }
  CharacterPose target = PoseFor(kind, pose, t, left, right);
  if (a && kind == CharacterKind::Child) target = WithCheer(target, *a);
  if (fresh) {
    track.kind = pose;
    track.shown = target;
    track.blend = 1;
    return target;
  }
  if (pose != track.kind) {
    track.from = track.shown;
    track.kind = pose;
    track.blend = 0;
  }
  track.blend = std::min(1.0f, track.blend + view_->dt / kPoseBlend);
  float k = track.blend * track.blend * (3 - 2 * track.blend);
  track.shown = k >= 1 ? target : Blend(track.from, target, k);
  return track.shown;
}

void SceneCollector::AddModel(const engine::Model& m) {
  const int entry = useStatic_ ? scenery_.Claim(m) : -1;
  Found& f = found_.emplace_back(Found{&m, entry >= 0 ? scenery_.WorldOf(entry) : ModelMatrix(m), true, true, entry});
  const glm::vec3 pos(f.world[3]);
  if (!IsStripMesh(m.mesh)) {
    // Behind the camera or lost in the fog: not worth its instances.
    float ahead = glm::dot(pos - view_->eye, view_->forward);
    if (ahead < -15.0f || ahead > view_->range) {
      f.inView = false;
      return;
    }
  }
  f.detail = glm::distance(pos, view_->eye) < kDetailDistance;
  float radius = m.castShadow ? ShadowRadius(m.mesh) : 0;
  if (radius > 0) {
    const glm::mat4& world = f.world;
    float scale = std::max(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[2])));
    // Low objects shade the surface they stand on; raised ones the ground, fainter.
    float ground = pos.y < 0.5f ? pos.y : 0.0f;
    float height = pos.y - ground;
    float alpha = 0.5f * (1 - std::clamp(height / 6.0f, 0.0f, 0.8f));
    out_->AddShadow(glm::vec3(pos.x, ground + 0.03f, pos.z), radius * scale * (1 + 0.1f * height),
                    alpha);
  }
}

void SceneCollector::BuildModel(const Found& f) {
  const engine::Model& m = *f.model;
  const glm::mat4& world = f.world;
  const bool detail = f.detail;
  if (m.mesh == "child") {
    BuildChild(PoseOf(m, CharacterKind::Child), m.variant, m.color, world, *out_, detail);
  } else if (m.mesh == "santa") {
    BuildSanta(PoseOf(m, CharacterKind::Santa), m.color, world, *out_, detail);
  } else {
    PropContext ctx;
    ctx.time = view_->time;
    ctx.eye = view_->eye;
    ctx.range = view_->range;
    ctx.detail = detail;
    if (!BuildProp(m.mesh, m.variant, m.color, world, ctx, *out_)) {
      // Something visible in its place, and one line for the content author.
      if (unknownMeshes_.insert(m.mesh).second)
        std::fprintf(stderr, "render: unknown mesh \"%s\" drawn as a box\n", m.mesh.c_str());
      Parts(*out_, world).Box(glm::vec3(0), glm::vec3(0.5f), glm::vec3(1, 0, 1));
    }
  }
}

}  // namespace render

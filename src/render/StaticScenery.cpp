// Which models stay put, building them into the static buffers, and picking the
// ranges in view each frame.
#include "render/StaticScenery.h"

#include <algorithm>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "level_objects/IPickableItem.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"

namespace render {
namespace {

bool SameInstance(const Instance& a, const Instance& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameFlicker(const Flicker& a, const Flicker& b) {
  return a.rate == b.rate && a.a == b.a && a.b == b.b && a.dim == b.dim;
}

bool SameBuild(const DrawLists& x, const DrawLists& y) {
  for (int p = 0; p < kPrimCount; ++p) {
    if (x.prims[p].size() != y.prims[p].size()) return false;
    for (size_t i = 0; i < x.prims[p].size(); ++i)
      if (!SameInstance(x.prims[p][i], y.prims[p][i]) || !SameFlicker(x.flickers[p][i], y.flickers[p][i]))
        return false;
  }
  return true;
}

float Depth(glm::vec3 at, glm::vec3 eye, glm::vec3 forward) { return glm::dot(at - eye, forward); }

}  // namespace

glm::mat4 ModelMatrix(const engine::Model& m) {
  return glm::translate(m.transform().LocalToWorld(), m.offset);
}

StaticScenery::StaticScenery() {
  for (int i = 0; i < kPrimCount; ++i) meshes_[i] = BuildPrimitive(static_cast<Prim>(i));
  farSphere_ = BuildFarSphere();
  for (DrawLists& d : scratch_) d.keepFlicker = true;
}

bool StaticScenery::IsCandidate(const engine::Model& m) const {
  const engine::GameObject& go = m.gameObject();
  return !go.GetComponentInParent<engine::Rigidbody>() && !go.GetComponentInParent<engine::Animator>() &&
         !go.GetComponentInParent<IPickableItem>();
}

bool StaticScenery::Unchanged(const Entry& e, const engine::Model& m) const {
  return m.transform().ChainUnchangedSince(e.generation) && m.mesh == e.mesh && m.variant == e.variant &&
         m.color == e.colour && m.offset == e.offset;
}

void StaticScenery::BeginFrame() {
  ++frame_;
  claimed_ = waiting_ = rested_ = 0;
}

bool StaticScenery::Settle(engine::Engine& eng) {
  // Most of a fresh build leaving at once means those models move every frame: the
  // next build of everyone waits, or it would be redone every frame.
  if (frame_ == lastRebuild_ + 1 && left_ > 0 && 2 * left_ >= static_cast<int>(entries_.size()))
    calmFrom_ = frame_ + kRestFrames;
  // Models waiting that outnumber what the buffers still draw: a new scene (or the
  // first), built now with all its models. Otherwise those that came to rest join.
  const bool everyone = waiting_ > 0 && waiting_ > claimed_ && frame_ >= calmFrom_;
  if (!everyone && rested_ == 0) return false;
  Rebuild(eng, everyone);
  claimed_ = waiting_ = rested_ = 0;
  return true;
}

int StaticScenery::Claim(const engine::Model& m) {
  auto [it, fresh] = records_.try_emplace(&m);
  Record& r = it->second;
  if (fresh) {
    r.candidate = IsCandidate(m);
    r.restGeneration = engine::Transform::poseGeneration();
    r.restFrame = frame_;
  }
  r.seen = frame_;
  if (r.entry >= 0) {
    Entry& e = entries_[static_cast<size_t>(r.entry)];
    if (Unchanged(e, m)) {
      e.claimed = frame_;
      ++claimed_;
      return r.entry;
    }
    // Moved or changed after all: out of the buffers, and built every frame from now.
    // (It may also be a new model where a freed one was: a new scene counts these.)
    r.entry = -1;
    r.moving = true;
    ++left_;
    ++waiting_;
    return -1;
  }
  if (r.candidate && !r.moving && IsStillMesh(m.mesh)) {
    ++waiting_;
    if (!m.transform().ChainUnchangedSince(r.restGeneration)) {
      r.restGeneration = engine::Transform::poseGeneration();
      r.restFrame = frame_;
    }
    if (frame_ - r.restFrame >= kRestFrames) ++rested_;
  }
  return -1;
}

void StaticScenery::Show(int entry, bool detail) {
  Entry& e = entries_[static_cast<size_t>(entry)];
  e.shown = frame_;
  e.detail = detail;
}

void StaticScenery::Rebuild(engine::Engine& eng, bool everyone) {
  lastRebuild_ = frame_;
  if (everyone) {
    // A new scene: what was known of the old one's models says nothing of its own.
    records_.clear();
  } else {
    // Forget models not seen this frame (gone, or switched off: they come back as new).
    for (auto it = records_.begin(); it != records_.end();) {
      it->second.entry = -1;
      it = it->second.seen < frame_ ? records_.erase(it) : std::next(it);
    }
  }
  entries_.clear();
  pieces_.clear();
  parts_.clear();
  items_.clear();
  vertices_.clear();
  indices_.clear();
  left_ = 0;
  const uint64_t generation = engine::Transform::poseGeneration();
  // The walk's order and rules are the scene walk's: roots in creation order, depth
  // first, skipping inactive objects and disabled models.
  for (const auto& go : eng.objects())
    if (!go->transform().parent()) Gather(*go, everyone, generation);

  // Pieces nearest the road's start first, each version and mesh kind in a block of
  // its own: what one frame draws then lies in a few long runs, about one a block.
  // Room for every vertex and index at once: a level holds megabytes of them.
  size_t vertexCount = 0, indexCount = 0;
  for (const Part& part : parts_) {
    const bool sphere = part.prim == Prim::Sphere;
    const PrimitiveMesh& mesh = meshes_[static_cast<int>(part.prim)];
    vertexCount += mesh.positions.size() / 3 + (sphere ? farSphere_.positions.size() / 3 : 0);
    indexCount += mesh.indices.size() + (sphere ? farSphere_.indices.size() : 0);
  }
  vertices_.reserve(vertexCount * kStaticFloats);
  indices_.reserve(indexCount);
  std::vector<uint32_t> order(pieces_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return pieces_[a].anchor.z < pieces_[b].anchor.z; });
  for (Version v : {Version::Detail, Version::Plain}) {
    for (Kind k : {Kind::Solid, Kind::NearSphere, Kind::FarSphere}) {
      for (uint32_t pi : order) {
        const Piece& piece = pieces_[pi];
        if (piece.version != v) continue;
        if (k == Kind::Solid) {
          Item item;
          item.piece = pi;
          item.firstIndex = static_cast<uint32_t>(indices_.size());
          item.firstPart = piece.firstPart;
          item.partCount = piece.partCount;
          for (uint32_t n = 0; n < piece.partCount; ++n) {
            const Part& part = parts_[piece.firstPart + n];
            if (part.prim == Prim::Sphere) continue;
            Emit(meshes_[static_cast<int>(part.prim)], part);
            ++item.instanceCount;
          }
          item.indexCount = static_cast<uint32_t>(indices_.size()) - item.firstIndex;
          if (item.indexCount > 0) items_.push_back(item);
          continue;
        }
        for (uint32_t n = 0; n < piece.partCount; ++n) {
          const Part& part = parts_[piece.firstPart + n];
          if (part.prim != Prim::Sphere) continue;
          Item item;
          item.piece = pi;
          item.kind = k;
          item.firstIndex = static_cast<uint32_t>(indices_.size());
          item.firstPart = piece.firstPart + n;
          item.partCount = 1;
          item.instanceCount = 1;
          item.centre = glm::vec3(part.instance.t[0], part.instance.t[1], part.instance.t[2]);
          Emit(k == Kind::NearSphere ? meshes_[static_cast<int>(Prim::Sphere)] : farSphere_, part);
          item.indexCount = static_cast<uint32_t>(indices_.size()) - item.firstIndex;
          items_.push_back(item);
        }
      }
    }
  }
  pieceVisible_.assign(pieces_.size(), 0);
  ++generation_;
}

void StaticScenery::Gather(engine::GameObject& go, bool everyone, uint64_t generation) {
  if (go.isDestroyed() || !go.activeSelf()) return;
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    auto* m = dynamic_cast<const engine::Model*>(c.get());
    if (!m || !IsStillMesh(m->mesh)) continue;
    auto [it, fresh] = records_.try_emplace(m);
    Record& r = it->second;
    if (fresh) {
      r.candidate = IsCandidate(*m);
      r.restGeneration = generation;
      r.restFrame = frame_;
      r.seen = frame_;
    }
    if (!r.candidate || r.moving) continue;
    // A later rebuild takes only models that have rested: one still moving would
    // leave again at once.
    if (!everyone && (!m->transform().ChainUnchangedSince(r.restGeneration) || frame_ - r.restFrame < kRestFrames))
      continue;
    r.entry = static_cast<int>(entries_.size());
    AddEntry(*m, generation);
  }
  engine::Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) Gather(t.GetChild(i)->gameObject(), everyone, generation);
}

void StaticScenery::AddEntry(const engine::Model& m, uint64_t generation) {
  const int index = static_cast<int>(entries_.size());
  Entry& e = entries_.emplace_back();
  e.model = &m;
  e.generation = generation;
  e.mesh = m.mesh;
  e.variant = m.variant;
  e.colour = m.color;
  e.offset = m.offset;
  const glm::mat4 world = ModelMatrix(m);
  e.world = world;
  const glm::vec3 pos(world[3]);
  DrawLists& a = scratch_[0];
  DrawLists& b = scratch_[1];
  if (IsStripMesh(m.mesh)) {
    e.strip = true;
    e.stripFrame = MakeStripFrame(world);
    e.familyCount = SlotFamiliesOf(m.mesh, e.families);
    const StripFrame sf = e.stripFrame;
    const SlotFamily families[2] = {e.families[0], e.families[1]};
    const int familyCount = e.familyCount;
    a.Clear();
    BuildStripBase(m.mesh, sf, a);
    AddBoth(index, pos, a);
    // Every slot of the whole length; each frame shows those of its stretch.
    const float half = sf.length * 0.5f;
    for (int f = 0; f < familyCount; ++f) {
      const SlotRange all = SlotsIn(families[f], glm::vec2(-half, half));
      for (int k = all.first; k <= all.last; ++k) {
        const SlotPlace place = PlaceSlot(families[f], k, sf);
        if (!place.filled) continue;
        a.Clear();
        BuildSlot(families[f], k, sf, false, a);
        if (!place.hasDetail) {
          AddBoth(index, place.anchor, a, true, static_cast<uint8_t>(f), k);
          continue;
        }
        b.Clear();
        BuildSlot(families[f], k, sf, true, b);
        AddPiece(index, Version::Detail, place.anchor, b, true, static_cast<uint8_t>(f), k);
        AddPiece(index, Version::Plain, place.anchor, a, true, static_cast<uint8_t>(f), k);
      }
    }
    return;
  }
  PropContext ctx;
  a.Clear();
  b.Clear();
  ctx.detail = true;
  BuildProp(m.mesh, m.variant, m.color, world, ctx, a);
  ctx.detail = false;
  BuildProp(m.mesh, m.variant, m.color, world, ctx, b);
  if (SameBuild(a, b)) {
    AddBoth(index, pos, a);
  } else {
    AddPiece(index, Version::Detail, pos, a);
    AddPiece(index, Version::Plain, pos, b);
  }
}

// A model the same near and far is kept in both blocks: a frame then draws the near
// block up to the detail distance and the far one beyond, a run each.
void StaticScenery::AddBoth(int entry, glm::vec3 anchor, const DrawLists& built, bool slot, uint8_t family,
                            int key) {
  AddPiece(entry, Version::Detail, anchor, built, slot, family, key);
  AddPiece(entry, Version::Plain, anchor, built, slot, family, key);
}

void StaticScenery::AddPiece(int entry, Version v, glm::vec3 anchor, const DrawLists& built, bool slot,
                             uint8_t family, int key) {
  Piece& piece = pieces_.emplace_back();
  piece.entry = entry;
  piece.version = v;
  piece.slot = slot;
  piece.family = family;
  piece.key = key;
  piece.anchor = anchor;
  piece.firstPart = static_cast<uint32_t>(parts_.size());
  for (int p = 0; p < kPrimCount; ++p)
    for (size_t i = 0; i < built.prims[p].size(); ++i)
      parts_.push_back({static_cast<Prim>(p), built.prims[p][i], built.flickers[p][i]});
  piece.partCount = static_cast<uint32_t>(parts_.size()) - piece.firstPart;
}

void StaticScenery::Emit(const PrimitiveMesh& mesh, const Part& part) {
  const auto base = static_cast<uint32_t>(vertices_.size() / kStaticFloats);
  const size_t count = mesh.positions.size() / 3;
  const size_t at = vertices_.size();
  vertices_.resize(at + count * kStaticFloats);
  float* v = vertices_.data() + at;
  const Instance& in = part.instance;
  const Flicker& f = part.flicker;
  for (size_t k = 0; k < count; ++k, v += kStaticFloats) {
    PlaceVertex(in, &mesh.positions[k * 3], v);
    v[7] = f.rate;
    v[8] = f.a;
    v[9] = f.b;
    v[10] = f.dim;
  }
  for (uint16_t i : mesh.indices) indices_.push_back(base + i);
}

void StaticScenery::Select(glm::vec3 eye, glm::vec3 forward, float range) {
  // Forget, now and then, models long gone (dropped gifts, burst pieces).
  if (frame_ % 600 == 0)
    for (auto it = records_.begin(); it != records_.end();)
      it = frame_ - it->second.seen > 60 && it->second.entry < 0 ? records_.erase(it) : std::next(it);

  for (Entry& e : entries_) {
    if (!e.strip || e.shown != frame_) continue;
    const glm::vec2 stretch = StripStretch(e.stripFrame, eye, range);
    for (int f = 0; f < e.familyCount; ++f) e.slots[f] = SlotsIn(e.families[f], stretch);
  }
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    const Entry& e = entries_[static_cast<size_t>(p.entry)];
    bool visible = e.shown == frame_ && e.claimed == frame_;
    if (visible && p.slot) {
      const SlotRange& r = e.slots[p.family];
      visible = p.key >= r.first && p.key <= r.last;
    }
    if (visible) {
      const bool detail = p.slot ? glm::distance(p.anchor, eye) < kDetailDistance : e.detail;
      visible = detail == (p.version == Version::Detail);
    }
    pieceVisible_[i] = visible;
  }
  ranges_.clear();
  shownItems_.clear();
  shownInstances_ = shownTriangles_ = 0;
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (!pieceVisible_[item.piece]) continue;
    if (item.kind != Kind::Solid && (Depth(item.centre, eye, forward) < kFarSphere) != (item.kind == Kind::NearSphere))
      continue;
    if (!ranges_.empty() && ranges_.back().first + ranges_.back().count == item.firstIndex)
      ranges_.back().count += item.indexCount;
    else
      ranges_.push_back({item.firstIndex, item.indexCount});
    shownItems_.push_back(i);
    shownTriangles_ += static_cast<int>(item.indexCount / 3);
    shownInstances_ += static_cast<int>(item.instanceCount);
  }
}

void StaticScenery::AppendShown(float time, DrawLists& near, DrawLists& far) const {
  near.keepFlicker = far.keepFlicker = false;
  near.time = far.time = time;
  for (uint32_t i : shownItems_) {
    const Item& item = items_[i];
    DrawLists& out = item.kind == Kind::FarSphere ? far : near;
    for (uint32_t n = 0; n < item.partCount; ++n) {
      const Part& part = parts_[item.firstPart + n];
      if (item.kind == Kind::Solid && part.prim == Prim::Sphere) continue;
      glm::mat4 m(1.0f);
      for (int k = 0; k < 3; ++k) {
        m[0][k] = part.instance.c0[k];
        m[1][k] = part.instance.c1[k];
        m[2][k] = part.instance.c2[k];
        m[3][k] = part.instance.t[k];
      }
      const float* c = part.instance.rgba;
      out.Add(part.prim, m, glm::vec4(c[0], c[1], c[2], c[3]), part.flicker);
    }
  }
}

}  // namespace render

// Transforms, activation and component attachment.
#include "platform/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/Engine.h"

namespace engine {

// ---------- Transform ----------

namespace {
// a * b by the very operations of glm's product, in its order: column j of the result
// is ((a0 * b[j].x + a1 * b[j].y) + a2 * b[j].z) + a3 * b[j].w. Written lane by lane so
// the four lanes of a column can go together.
Matrix4 Mul(const Matrix4& a, const Matrix4& b) {
  float r[4][4];
  for (int j = 0; j < 4; ++j) {
    const float b0 = b[j][0], b1 = b[j][1], b2 = b[j][2], b3 = b[j][3];
    for (int i = 0; i < 4; ++i) r[j][i] = a[0][i] * b0;
    for (int i = 0; i < 4; ++i) r[j][i] = r[j][i] + a[1][i] * b1;
    for (int i = 0; i < 4; ++i) r[j][i] = r[j][i] + a[2][i] * b2;
    for (int i = 0; i < 4; ++i) r[j][i] = r[j][i] + a[3][i] * b3;
  }
  return Matrix4(r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
                 r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]);
}
}  // namespace

Vector3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 d) {
  localRotation_ = FromEuler(d);
  Touch();
}

// Translation * rotation * scale, so a point is scaled first and moved last: with scale 2 and
// position (5, 0, 0), unrotated, the point (1, 0, 0) lands at (7, 0, 0).
Matrix4 Transform::ComputeLocalMatrix() const {
  Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

const Matrix4& Transform::CachedLocalMatrix() const {
  // Every change of a local value or of the parent takes a fresh stamp.
  if (localCacheStamp_ != poseStamp_) {
    localCache_ = ComputeLocalMatrix();
    localCacheStamp_ = poseStamp_;
  }
  return localCache_;
}

Matrix4 Transform::LocalToWorld() const {
  // The world matrix is the leaf-first product L0 (this), L1 * that, L2 * that, ...
  // Each cache below holds a value that product passes through, so reusing it gives
  // the very same bits; a parent's world matrix would associate the other way.
  int changed = 0;  // lowest level changed since the last derivation
  const Transform* t = this;
  // Counts the unchanged levels from this one upwards; 0 means this transform itself changed.
  // Running off the root means the whole chain is as it was, and the cached matrix still holds.
  while (t && t->poseStamp_ <= worldCacheStamp_) {
    t = t->parent_;
    ++changed;
  }
  if (!t) return worldCache_;
  int level;
  Matrix4 m;
  // partialCache_ is the product of the lowest partialLevels_ levels, usable only if none of them
  // changed. Say the grandparent (level 2) moved, so changed is 2: a partial of 2 levels resumes
  // at the grandparent, while one of 3 contains its old matrix and the product restarts from this
  // transform.
  if (partialLevels_ > 0 && partialLevels_ <= changed) {
    level = partialLevels_;
    m = partialCache_;
    t = this;
    for (int i = 0; i < level; ++i) t = t->parent_;
  } else {
    level = 1;
    m = CachedLocalMatrix();
    t = parent_;
  }
  // The levels below the changed one keep their product for the next derivation.
  if (level == changed) partialCache_ = m;
  for (; t; t = t->parent_) {
    m = Mul(t->CachedLocalMatrix(), m);
    if (++level == changed) partialCache_ = m;
  }
  // When changed is 0 no partial was stored above, and the 0 here keeps the old one from being
  // used.
  partialLevels_ = changed;
  worldCache_ = m;
  // A later change on this chain gets a newer stamp than this, which is what the walk at the top
  // looks for.
  worldCacheStamp_ = sPoseGeneration;
  return m;
}

Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// Goes through the parent's matrix, not this one's, so siblings share the parent's cached result.
Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vector3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(Vector3 world) {
  if (!parent_) localPosition_ = world;
  else localPosition_ = Vector3(parent_->WorldToLocal() * glm::vec4(world, 1.0f));
  Touch();
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  // Each ancestor multiplies on the left because its turn applies after the child's. Scale plays
  // no part.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quaternion world) {
  // Normalizing keeps rounding from the inverse and the product from building up in the stored
  // rotation.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
  Touch();
}

Vector3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(Vector3 d) { SetRotation(FromEuler(d)); }

// Multiplies the scales axis by axis and ignores rotations, so it is exact only when no rotated
// child sits below an uneven scale.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return Vector3(LocalToWorld() * glm::vec4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return Vector3(WorldToLocal() * glm::vec4(world, 1.0f));
}
// Only rotates: position and scale are left out, so the length stays the same.
Vector3 Transform::TransformDirection(Vector3 local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::LookAt(Vector3 worldPoint) {
  Vector3 dir = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, and the rotation stays as it is.
  if (SqrDistance(worldPoint, position()) < 1e-12f) return;
  SetRotation(LookRotation(dir));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // The same parent again also leaves the place among the siblings unchanged.
  if (parent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  // The world pose must be read before the links change, since these getters walk parent_.
  if (keepWorld) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  bool wasActive = go_->activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    // Keeps the order of the remaining siblings, which GetSiblingIndex reports and Find searches
    // in.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Touch();
  // Activity cached under the old parent may now be wrong; this must come before
  // activeInHierarchy() is asked again below.
  ++GameObject::sActivationGeneration;
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // World scale 6 under a parent scale of 2 gives a local 3; under a parent scale of 0 it stays
    // 6 instead of dividing by zero.
    auto safe = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = Vector3(safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z));
    Touch();
  }
  // Comes last, so whatever the engine runs in response sees the final parent and pose.
  if (wasActive != go_->activeInHierarchy()) go_->engine().OnActivationChanged(*go_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Walks names separated by slashes, inactive children included. An empty path gives this
// transform, and "Body/" the same as "Body".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->go_->name() == part && !c->go_->isDestroyed()) {
        // The first match is final: with two children named "Body" of which only the second has an
        // "Arm", "Body/Arm" gives null.
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// ---------- Component ----------

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before Attach there is no object yet: the flag is kept and nobody is told.
  if (go_) go_->engine().NotifyEnabledChanged(*this);
}

// ---------- GameObject ----------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// Active means its own flag and every ancestor's are set. The answer is stored with the current
// generation, a counter shared by all objects, so one increment in SetActive or SetParent outdates
// every stored answer, descendants' included.
bool GameObject::DeriveActiveInHierarchy() const {
  const Transform* p = transform_.parent_;
  bool a = active_ && (!p || p->go_->activeInHierarchy());
  activeCached_ = a;
  activeGeneration_ = sActivationGeneration;
  return a;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  ++sActivationGeneration;
  // Switching on an object below an inactive parent changes only its own flag: it was inactive in
  // the hierarchy and still is, so the engine is not called.
  if (was != activeInHierarchy()) engine_->OnActivationChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, const ComponentType* type) {
  Component* raw = c.get();
  // The owner is set before the engine hears of the component, as registering and waking may need
  // its object.
  raw->go_ = this;
  raw->type_ = type ? type : engine_->registry().Find(std::type_index(typeid(*raw)));
  components_.push_back(std::move(c));
  engine_->RegisterComponent(raw);
  // During a build Awake is left to EndBuild, which wakes the active components once the build is
  // finished.
  if (!engine_->building()) engine_->AwakeIfReady(*raw);
}

Component* GameObject::AddComponent(const ComponentType& type) {
  std::unique_ptr<Component> c = type.create();
  // Taken before the move below empties the pointer; the object owns the component from then on.
  Component* raw = c.get();
  Attach(std::move(c), &type);
  return raw;
}

}  // namespace engine

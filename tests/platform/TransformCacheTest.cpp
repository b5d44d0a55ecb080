// World matrices kept between changes must be the very bits a fresh derivation gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "support/SceneFixture.h"

using engine::Matrix4;
using engine::Transform;
using engine::Vector3;

namespace {
// translate * rotate * scale, made afresh from the local values.
Matrix4 FreshLocalMatrix(const Transform& t) {
  Matrix4 m = glm::translate(Matrix4(1.0f), t.localPosition());
  m *= glm::mat4_cast(t.localRotation());
  return glm::scale(m, t.localScale());
}

// The leaf-first product of freshly made local matrices: what a cache must equal.
Matrix4 FreshLocalToWorld(const Transform& t) {
  Matrix4 m = FreshLocalMatrix(t);
  for (const Transform* p = t.parent(); p; p = p->parent()) m = FreshLocalMatrix(*p) * m;
  return m;
}

bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

class TransformCacheTest : public SceneFixture {};

// Each step changes one level of a four-level chain after every level's world matrix
// was derived (so each holds its local matrix and partial products), then checks them
// all again; the steps run in sequence, so each starts from the caches the last left.
TEST_F(TransformCacheTest, EveryChangeReachesTheWorldMatrixBelowIt) {
  auto* root = Make("root");
  auto* mid = Make("mid", root);
  auto* low = Make("low", mid);
  auto* leaf = Make("leaf", low);
  auto* other = Make("other");
  other->transform().SetLocalPosition({-3, 1, 2});
  other->transform().SetLocalEulerAngles({10, 0, 5});
  Transform& r = root->transform();
  Transform& m = mid->transform();
  Transform& l = low->transform();
  Transform& f = leaf->transform();
  r.SetLocalPosition({1, 2, 3});
  m.SetLocalEulerAngles({0, 30, 0});
  l.SetLocalScale({1.5f, 1, 0.5f});
  f.SetLocalPosition({0.1f, 0.2f, 0.3f});
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"root moves", [&] { r.SetLocalPosition({4, 0, -1}); }},
      {"root moves again", [&] { r.SetLocalPosition({4.5f, 0, -1.25f}); }},
      {"mid is scaled", [&] { m.SetLocalScale({2, 2, 2}); }},
      {"leaf turns", [&] { f.SetLocalRotation(engine::FromEuler({0, 0, 45})); }},
      {"low turns by angles", [&] { l.SetLocalEulerAngles({15, 25, 35}); }},
      {"leaf is scaled", [&] { f.SetLocalScale({0.25f, 3, 1}); }},
      {"root moves after a leaf change", [&] { r.SetLocalPosition({-2, 7, 0.5f}); }},
      {"low goes under another root, keeping its pose", [&] { l.SetParent(&other->transform()); }},
      {"the old root moves (no longer in the chain)", [&] { r.SetLocalPosition({9, 9, 9}); }},
      {"the new root moves", [&] { other->transform().SetLocalPosition({0, -4, 1}); }},
      {"low comes back, keeping its local values", [&] { l.SetParent(&m, false); }},
      {"leaf is placed in the world", [&] { f.SetPosition({1, 1, 1}); }},
      {"mid is detached", [&] { m.SetParent(nullptr); }},
      {"mid moves as a root", [&] { m.SetLocalPosition({0.5f, 0.5f, 0.5f}); }},
  };
  const Transform* chain[] = {&r, &m, &l, &f};
  for (const Step& s : steps) {
    for (const Transform* t : chain) (void)t->LocalToWorld();
    s.change();
    for (const Transform* t : chain) {
      EXPECT_TRUE(SameBits(t->LocalMatrix(), FreshLocalMatrix(*t))) << s.what << ": " << t->gameObject().name();
      EXPECT_TRUE(SameBits(t->LocalToWorld(), FreshLocalToWorld(*t)))
          << s.what << ": " << t->gameObject().name();
      // Asked twice, the kept value stays the fresh one.
      EXPECT_TRUE(SameBits(t->LocalToWorld(), FreshLocalToWorld(*t)))
          << s.what << " (again): " << t->gameObject().name();
    }
    const Transform* p = f.parent();
    Vector3 want = p ? Vector3(FreshLocalToWorld(*p) * glm::vec4(f.localPosition(), 1.0f)) : f.localPosition();
    const Vector3 got = f.position();
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << s.what;
  }
}

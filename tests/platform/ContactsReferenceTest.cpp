// The contact step against the plainest possible reference: after every frame of a
// randomised scene (boxes and spheres of mixed sizes, still, slow, fast and jumping,
// some switched off and on), the pairs the step reported as touching are exactly the
// pairs an all-pairs test finds overlapping. The step keeps a sorted sweep between
// frames; a sweep that stops short after a re-sort loses contacts only this finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

namespace {

using Pair = std::pair<int, int>;  // object ids, first < second

struct Touches {
  std::set<Pair> now;
  int bad = 0;  // an enter for a pair already touching, or an exit for one that is not
};

// Keeps the set of touching pairs from what one object hears.
class PairListener : public engine::Component {
 public:
  int id = 0;
  Touches* touches = nullptr;
  static int IdOf(Collider& c);
  void OnTriggerEnter(Collider& other) override {
    Pair p = Key(other);
    // Both objects hear of every contact; the lower id keeps the books.
    if (p.first != id) return;
    if (!touches->now.insert(p).second) ++touches->bad;
  }
  void OnTriggerExit(Collider& other) override {
    Pair p = Key(other);
    if (p.first != id) return;
    if (touches->now.erase(p) == 0) ++touches->bad;
  }

 private:
  Pair Key(Collider& other) {
    int o = IdOf(other);
    return {std::min(id, o), std::max(id, o)};
  }
};

int PairListener::IdOf(Collider& c) { return c.gameObject().GetComponent<PairListener>()->id; }

struct Thing {
  GameObject* go = nullptr;
  bool body = false, sphere = false, active = true;
  float size = 1;       // box edge or sphere radius
  Vector3 velocity{0};  // per frame
};

// Overlap as the step defines it: touching counts. `margin` widens (+) or narrows (-)
// every volume, so pairs within a hair of touching can be left out of the comparison.
bool Overlaps(const Thing& a, const Thing& b, float margin) {
  Vector3 pa = a.go->transform().position(), pb = b.go->transform().position();
  if (a.sphere && b.sphere) {
    float r = a.size + b.size + 2 * margin;
    Vector3 d = pa - pb;
    return d.x * d.x + d.y * d.y + d.z * d.z <= r * r;
  }
  if (a.sphere || b.sphere) {
    const Thing& s = a.sphere ? a : b;
    const Thing& box = a.sphere ? b : a;
    Vector3 c = s.go->transform().position(), bc = box.go->transform().position();
    float h = box.size * 0.5f + margin, sq = 0;
    for (int i = 0; i < 3; ++i) {
      float q = std::clamp(c[i], bc[i] - h, bc[i] + h) - c[i];
      sq += q * q;
    }
    float r = s.size + margin;
    return sq <= r * r;
  }
  float h = (a.size + b.size) * 0.5f + 2 * margin;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(pa[i] - pb[i]) > h) return false;
  return true;
}

class ContactReference : public SceneFixture, public testing::WithParamInterface<unsigned> {
 protected:
  std::vector<Thing> things;
  Touches touches;

  void MakeScene(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0, 1);
    auto _ = Build();
    for (int i = 0; i < 60; ++i) {
      Thing t;
      t.go = Make("thing" + std::to_string(i));
      t.body = u(rng) < 0.6f;
      t.sphere = u(rng) < 0.35f;
      // Mostly small volumes, now and then a long one, as shelves and spawners are.
      t.size = u(rng) < 0.1f ? 6 + 20 * u(rng) : 0.3f + 1.5f * u(rng);
      t.go->transform().SetLocalPosition({-4 + 8 * u(rng), 0.5f * u(rng), 60 * u(rng)});
      if (t.body) {
        t.go->AddComponent<Rigidbody>();
        float kind = u(rng);
        float speed = kind < 0.25f ? 0 : kind < 0.6f ? 0.02f : kind < 0.9f ? 0.3f : 2.5f;
        t.velocity = {u(rng) < 0.3f ? (u(rng) - 0.5f) * speed : 0, 0, (u(rng) - 0.3f) * speed};
      }
      if (t.sphere)
        t.go->AddComponent<SphereCollider>()->radius = t.size;
      else
        t.go->AddComponent<BoxCollider>()->size = {t.size, t.size, t.size};
      auto* l = t.go->AddComponent<PairListener>();
      l->id = i;
      l->touches = &touches;
      things.push_back(t);
    }
  }

  // Pairs that can touch: at least one body, on different objects (every thing is its
  // own body here), both active.
  bool CanTouch(size_t i, size_t j) const {
    return (things[i].body || things[j].body) && things[i].active && things[j].active;
  }
};

TEST_P(ContactReference, ReportedPairsAreExactlyTheOverlappingOnesEveryFrame) {
  std::mt19937 rng(GetParam());
  std::uniform_real_distribution<float> u(0, 1);
  MakeScene(rng);
  Step();
  for (int frame = 0; frame < 400; ++frame) {
    for (Thing& t : things) {
      if (!t.body) continue;
      Vector3 p = t.go->transform().position() + t.velocity;
      // Now and then a body jumps across the road: the sweep's order changes a lot.
      if (u(rng) < 0.01f) p.z = 60 * u(rng);
      if (p.z > 70) p.z -= 70;
      if (p.z < -10) p.z += 70;
      t.go->transform().SetPosition(p);
    }
    // Switching a volume off ends its contacts without an exit; on again, it enters anew.
    if (u(rng) < 0.05f) {
      Thing& t = things[static_cast<size_t>(u(rng) * 59.99f)];
      t.active = !t.active;
      t.go->SetActive(t.active);
      if (!t.active) {
        int id = t.go->GetComponent<PairListener>()->id;
        for (auto it = touches.now.begin(); it != touches.now.end();)
          it = (it->first == id || it->second == id) ? touches.now.erase(it) : std::next(it);
      }
    }
    Step();
    ASSERT_EQ(touches.bad, 0) << "an enter for a pair already touching, or an exit for one that was not, by frame "
                              << frame;
    for (size_t i = 0; i < things.size(); ++i)
      for (size_t j = i + 1; j < things.size(); ++j) {
        const bool reported = touches.now.count({static_cast<int>(i), static_cast<int>(j)}) > 0;
        if (!CanTouch(i, j)) {
          ASSERT_FALSE(reported) << "frame " << frame << ": " << i << " and " << j << " cannot touch";
          continue;
        }
        // Within a hair of touching either answer is right.
        const bool surely = Overlaps(things[i], things[j], -1e-4f);
        const bool maybe = Overlaps(things[i], things[j], 1e-4f);
        if (surely) {
          ASSERT_TRUE(reported) << "frame " << frame << ": " << i << " and " << j << " overlap, no contact";
        }
        if (!maybe) {
          ASSERT_FALSE(reported) << "frame " << frame << ": " << i << " and " << j << " apart, still in contact";
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContactReference, testing::Values(1u, 2u, 3u, 17u, 4242u));

}  // namespace

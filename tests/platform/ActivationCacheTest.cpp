// "Active in hierarchy" is kept between changes; after any mix of activations and
// re-parentings it must equal the plain answer: the object and every ancestor active.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/SceneFixture.h"

using engine::GameObject;

namespace {

bool FreshActiveInHierarchy(const GameObject& g) {
  for (const engine::Transform* t = &g.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

bool Below(const GameObject& g, const GameObject& ancestor) {
  for (const engine::Transform* t = &g.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

class ActivationCache : public SceneFixture, public testing::WithParamInterface<unsigned> {};

TEST_P(ActivationCache, KeptAnswerMatchesTheChainAfterEveryChange) {
  std::mt19937 rng(GetParam());
  std::vector<GameObject*> all;
  for (int i = 0; i < 40; ++i) {
    GameObject* parent = all.empty() || rng() % 4 == 0 ? nullptr : all[rng() % all.size()];
    all.push_back(Make("o" + std::to_string(i), parent));
  }
  for (int step = 0; step < 3000; ++step) {
    GameObject* g = all[rng() % all.size()];
    switch (rng() % 3) {
      case 0:
        g->SetActive(!g->activeSelf());
        break;
      case 1: {
        // A new parent outside g's own subtree, or the root; keeping the world pose or not.
        GameObject* p = all[rng() % all.size()];
        const bool keepWorld = rng() % 2 == 0;
        if (rng() % 5 == 0) {
          g->transform().SetParent(nullptr, keepWorld);
        } else if (!Below(*p, *g)) {
          g->transform().SetParent(&p->transform(), keepWorld);
        }
        break;
      }
      default:
        // Reads between changes fill the cache, so a stale entry would be seen.
        (void)g->activeInHierarchy();
        break;
    }
    for (GameObject* o : all)
      ASSERT_EQ(o->activeInHierarchy(), FreshActiveInHierarchy(*o)) << o->name() << " after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ActivationCache, testing::Values(1u, 7u, 99u));

}  // namespace

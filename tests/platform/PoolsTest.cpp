// Object pools: Instantiate serves instances built at load, each back in its template's
// pose and activity; handed back, an instance serves again; a scene load forgets them.
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

class PoolTest : public SceneFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(game().AddPrefab("Crate", R"({"name": "Crate", "position": [0, 1, 0], "scale": 0.5,
      "components": [{"type": "Model", "mesh": "gift"}],
      "children": [{"name": "Lid", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}]}]})"),
              "");
    crate_ = game().content().FindPrefab("Crate");
    ASSERT_NE(crate_, nullptr);
    holder_ = Make("Holder");
    holder_->transform().SetPosition(engine::Vector3(5, 0, 0));
  }
  const engine::Prefab* crate_ = nullptr;
  engine::GameObject* holder_ = nullptr;
};

TEST_F(PoolTest, ServesBuiltInstancesInTheTemplatesPoseAndBuildsOnlyWhenEmpty) {
  const size_t bare = eng().objects().size();
  eng().FillPool(*crate_, 2);
  EXPECT_EQ(eng().objects().size(), bare + 4);
  EXPECT_EQ(eng().PooledFree(*crate_), 2);
  EXPECT_EQ(eng().FindObject("Crate"), nullptr) << "parked switched off";

  engine::GameObject* a = eng().Instantiate(*crate_, &holder_->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(eng().objects().size(), bare + 4) << "served, not built";
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform().parent(), &holder_->transform());
  ExpectNear(a->transform().localPosition(), engine::Vector3(0, 1, 0));
  ExpectNear(a->transform().position(), engine::Vector3(5, 1, 0));
  EXPECT_EQ(eng().PooledFree(*crate_), 1);

  // Used: moved, detached, a child switched off and moved; then handed back.
  engine::Transform* lid = a->transform().Find("Lid");
  ASSERT_NE(lid, nullptr);
  lid->SetLocalPosition(engine::Vector3(3, 3, 3));
  lid->gameObject().SetActive(false);
  a->transform().SetParent(nullptr, true);
  a->transform().SetPosition(engine::Vector3(-7, 9, 2));
  eng().ReturnToPool(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(eng().PooledFree(*crate_), 2);

  // Served again: the same object, as the template built it, under the new parent.
  engine::GameObject* again = eng().Instantiate(*crate_, &holder_->transform());
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->transform().parent(), &holder_->transform());
  ExpectNear(again->transform().localPosition(), engine::Vector3(0, 1, 0));
  ExpectNear(again->transform().localScale(), engine::Vector3(0.5f));
  EXPECT_TRUE(lid->gameObject().activeInHierarchy());
  ExpectNear(lid->localPosition(), engine::Vector3(0, 0.5f, 0));

  // The placing form puts the root where asked; an empty pool builds a new one.
  engine::GameObject* b = eng().Instantiate(*crate_, engine::Vector3(0, 0, 9), engine::Quaternion(1, 0, 0, 0));
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  ExpectNear(b->transform().position(), engine::Vector3(0, 0, 9));
  EXPECT_EQ(eng().PooledFree(*crate_), 0);
  engine::GameObject* c = eng().Instantiate(*crate_, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(eng().objects().size(), bare + 6);
}

TEST_F(PoolTest, ASceneLoadForgetsItsPooledInstances) {
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Road"}]})", 1), "");
  eng().FillPool(*crate_, 3);
  engine::GameObject* served = eng().Instantiate(*crate_, nullptr);
  ASSERT_NE(served, nullptr);
  ASSERT_EQ(game().LoadSceneText(R"({"objects": [{"name": "Road"}]})", 1), "");
  EXPECT_EQ(eng().PooledFree(*crate_), 0);
  engine::GameObject* fresh = eng().Instantiate(*crate_, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeInHierarchy());
}

}  // namespace

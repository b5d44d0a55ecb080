// Gift: the flight into the bag, the idle loops, and the set-ups Santa and his bag use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelObjectFixture.h"
#include "level_objects/Bomb.h"
#include "level_objects/Gift.h"
#include "platform/core/Model.h"
#include "platform/physics/Physics.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class GiftTest : public LevelObjectFixture {
 protected:
  Gift* SpawnGift(Vector3 at) {
    GameObject* go = Spawn("Gift");
    go->transform().SetPosition(at);
    return go->GetComponent<Gift>();
  }
  static float ModelY(Gift* g) { return g->_meshRenderer->transform().localPosition().y; }
};

TEST_F(GiftTest, FlightIntoTheBagReachesTheOpeningThenVanishesAndBouncesTheBag) {
  Gift* gift = SpawnGift(Vector3(-2, 1, 3));
  SantaBag* bag = MakeBag(Vector3(0, 2, 0));
  Step();
  gift->MoveToSantaBag(bag);
  EXPECT_EQ(gift->transform().parent(), bag->BagEnterPosition());
  EXPECT_FALSE(gift->collider->gameObject().activeSelf());
  // The idle loops stop for the flight: the model holds still on its way in.
  EXPECT_FALSE(gift->_idleIdleBounceSequence.IsActive());
  EXPECT_FALSE(gift->_idleIdleRotationSequence.IsActive());
  const engine::Transform& model = gift->_meshRenderer->transform();
  const Vector3 modelAt = model.localPosition();
  const engine::Quaternion modelTurn = model.localRotation();

  const Vector3 s = gift->transform().localScale();
  int frame = 0;
  float maxScale = 0;
  int reachedOpening = -1, vanished = -1, bounced = -1;
  while (frame < 40) {
    Step();
    ++frame;
    const engine::Transform& t = gift->transform();
    maxScale = std::max(maxScale, t.localScale().x / s.x);
    const Vector3 p = t.localPosition();
    if (reachedOpening < 0 && std::abs(p.x) < 1e-3f && std::abs(p.z) < 1e-3f && std::abs(p.y) < 1e-3f) {
      reachedOpening = frame;
      EXPECT_NEAR(t.localScale().x, 0.5f * s.x, 0.02f);
    }
    if (vanished < 0 && !gift->gameObject().activeSelf()) vanished = frame;
    if (bounced < 0 && bag->transform().localScale().x > 1.001f) bounced = frame;
    if (vanished < 0) {
      EXPECT_LT(glm::length(model.localPosition() - modelAt), 1e-6f) << "frame " << frame;
      EXPECT_GT(std::fabs(glm::dot(model.localRotation(), modelTurn)), 0.999999f) << "frame " << frame;
    }
  }
  // 0.25 s to the opening, gone 0.4 s after the pickup, the bag bouncing as it goes.
  EXPECT_NEAR(reachedOpening, 15, 1);
  EXPECT_NEAR(vanished, 24, 1);
  EXPECT_NEAR(bounced, vanished, 1);
  EXPECT_NEAR(maxScale, 1.2f, 0.05f);
  // The bounce ends at the rest scale.
  EXPECT_NEAR(bag->transform().localScale().x, 1, 1e-4f);
}

struct IdleCase {
  const char* name;
  void (Gift::*setUp)();  // called right after creation, before the gift first runs
  bool idles;
  bool pickable;
};

TEST_F(GiftTest, OnlyShelfGiftsAndDecoysIdle) {
  const IdleCase cases[] = {
      {"shelf", nullptr, true, true},
      {"decoy", &Gift::SpawnedFromBomb, true, false},
      {"thrown", &Gift::SpawnedFromSanta, false, false},
      {"dropped", &Gift::DropToFloor, false, false},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Gift* gift = SpawnGift(Vector3(0, 3, 10));
    if (c.setUp) (gift->*c.setUp)();
    const float y0 = ModelY(gift);
    const Vector3 e0 = gift->_meshRenderer->transform().localEulerAngles();
    StepSeconds(0.125f);
    const bool moved = std::abs(ModelY(gift) - y0) > 1e-3f ||
                       glm::length(gift->_meshRenderer->transform().localEulerAngles() - e0) > 1e-2f;
    EXPECT_EQ(moved, c.idles);
    EXPECT_EQ(gift->_idleIdleBounceSequence.IsActive(), c.idles);
    EXPECT_EQ(gift->_idleIdleRotationSequence.IsActive(), c.idles);
    EXPECT_EQ(gift->collider->gameObject().activeSelf(), c.pickable);
  }
}

TEST_F(GiftTest, IdleBobGoesUpByTheRangeAndBackForever) {
  Gift* gift = SpawnGift(Vector3(0, 1, 0));
  const float y0 = ModelY(gift);
  float lo = 1e9f, hi = -1e9f;
  // Four seconds: sixteen bob cycles of a quarter second each way.
  for (int i = 0; i < 240; ++i) {
    Step();
    lo = std::min(lo, ModelY(gift));
    hi = std::max(hi, ModelY(gift));
  }
  EXPECT_NEAR(lo, y0, 0.02f);
  EXPECT_NEAR(hi, y0 + gift->bounceYRange, 0.02f);
}

// Gifts and bombs idle alike with their own values: the model bobs up by its range and
// back, and turns one whole turn per period about its up axis, always the same way.
TEST_F(GiftTest, IdleLoopsBobByTheirRangeAndTurnOnceAPeriodOneWay) {
  struct LoopCase {
    const char* prefab;
    float turnSeconds, bobRange, bobSeconds;
  };
  const LoopCase cases[] = {{"Gift", 0.25f, 0.5f, 0.25f}, {"Bomb", 3.0f, 0.2f, 1.0f}};
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.prefab);
    GameObject* go = Spawn(c.prefab);
    go->transform().SetPosition(Vector3(0, 1, 0));
    engine::Model* model = std::string(c.prefab) == "Gift" ? go->GetComponent<Gift>()->_meshRenderer
                                                           : go->GetComponent<Bomb>()->_meshRenderer;
    engine::Transform& m = model->transform();
    const float y0 = m.localPosition().y;
    auto yaw = [&m] { return glm::degrees(std::atan2(m.forward().x, m.forward().z)); };
    float last = yaw(), turned = 0, lo = y0, hi = y0, lastY = y0, biggestStep = 0;
    int backwards = 0;
    const int period = static_cast<int>(c.turnSeconds * 60.0f + 0.5f);
    const int frames = std::max(2 * period, static_cast<int>(4 * c.bobSeconds * 60.0f + 0.5f));
    for (int f = 1; f <= frames; ++f) {
      Step();
      float d = yaw() - last;
      while (d > 180) d -= 360;
      while (d <= -180) d += 360;
      last = yaw();
      turned += d;
      if (d < -1e-3f) ++backwards;
      lo = std::min(lo, m.localPosition().y);
      hi = std::max(hi, m.localPosition().y);
      biggestStep = std::max(biggestStep, std::fabs(m.localPosition().y - lastY));
      lastY = m.localPosition().y;
      if (f == period) {
        EXPECT_NEAR(turned, 360.0f, 1.0f) << "one turn in " << c.turnSeconds << " s";
      }
    }
    EXPECT_EQ(backwards, 0);
    EXPECT_NEAR(lo, y0, 0.02f);
    EXPECT_NEAR(hi, y0 + c.bobRange, 0.02f);
    // Down as smoothly as up: the bob eases back instead of snapping to the bottom.
    EXPECT_LT(biggestStep, 0.3f * c.bobRange);
    eng().Destroy(go);
    Step();
  }
}

TEST_F(GiftTest, DecoyKeepsIdlingWhileTheBagThrowsIt) {
  SantaBag* bag = MakeBag(Vector3(0, 2, 0));
  bag->giftToSpawnWhenTakeBomb = Prefab("Gift");
  bag->minGiftSpawnCountOnHit = 2;
  bag->maxGiftSpawnCountOnHit = 3;
  bag->BombReachBag();
  std::vector<Gift*> decoys;
  eng().FindObjectsOfType(decoys);
  ASSERT_EQ(decoys.size(), 2u);
  const Vector3 start = decoys[0]->transform().position();
  StepSeconds(0.3f);
  for (Gift* d : decoys) {
    EXPECT_TRUE(d->_idleIdleBounceSequence.IsActive());
    EXPECT_TRUE(d->_idleIdleRotationSequence.IsActive());
    EXPECT_FALSE(d->collider->gameObject().activeSelf());
  }
  EXPECT_GT(decoys[0]->transform().position().y, start.y);
}

TEST_F(GiftTest, DroppedGiftIsPushedUpAndForwardAlongItsOwnAxes) {
  // Santa faces +x: the gift is made with his rotation.
  Gift* gift = SpawnGift(Vector3(0, 2, 0));
  gift->transform().SetEulerAngles(Vector3(0, 90, 0));
  gift->DropToFloor();
  EXPECT_TRUE(gift->collisionCollider->enabled());
  EXPECT_FALSE(gift->collisionRigidbody->isKinematic);
  Step();
  const Vector3 v = gift->collisionRigidbody->velocity();
  // An impulse of 3 up and 3 forward on a body of mass 1, one frame of gravity later.
  EXPECT_NEAR(v.x, 3, 0.3f);
  EXPECT_NEAR(v.z, 0, 0.05f);
  EXPECT_NEAR(v.y, 3, 0.5f);
}

TEST_F(GiftTest, SolidColliderIsOffUntilTheGiftIsDropped) {
  Gift* gift = SpawnGift(Vector3(0, 2, 0));
  EXPECT_FALSE(gift->collisionCollider->enabled());
  EXPECT_TRUE(gift->collisionRigidbody->isKinematic);
}

}  // namespace

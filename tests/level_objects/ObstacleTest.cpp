// Obstacles: hits counted per touching child, the break of each kind, the cart's roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level_objects/Baskets.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/IObstacle.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Stands in for a crowd child: on touching an "IObstacle" trigger it reports the hit to
// the obstacle on the trigger's parent, as a child of the crowd does.
class ObstacleProbe : public engine::Component {
 public:
  int knockedOut = 0;
  void OnTriggerEnter(engine::Collider& other) override {
    if (!other.CompareTag("IObstacle")) return;
    engine::Transform* parent = other.transform().parent();
    IObstacle* obstacle = parent ? parent->gameObject().GetComponent<IObstacle>() : nullptr;
    if (!obstacle) return;
    obstacle->ChildHitObstacle();
    ++knockedOut;
  }
};

class ObstacleTest : public SceneFixture {
 protected:
  // A trigger with a kinematic body, so it touches body-less triggers.
  GameObject* MakeMover(const std::string& name, const std::string& tag, Vector3 at) {
    GameObject* go = Make(name);
    go->SetTag(tag);
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::Rigidbody>();
    return go;
  }
  // The obstacle's "IObstacle" trigger on a child object.
  engine::BoxCollider* MakeHitCollider(GameObject* obstacle) {
    GameObject* hit = Make("Hit", obstacle);
    hit->SetTag("IObstacle");
    return hit->AddComponent<engine::BoxCollider>();
  }
  float Yaw(GameObject* go) { return go->transform().localEulerAngles().y; }
};

TEST_F(ObstacleTest, GateWithHealthThreeKnocksOutThreeOfFiveChildrenThenSpinsOpen) {
  GameObject* gateGo = Make("Gate");
  Gate* gate = gateGo->AddComponent<Gate>();
  gate->hitCollider = MakeHitCollider(gateGo);

  std::vector<ObstacleProbe*> children;
  for (int i = 0; i < 5; ++i) {
    GameObject* c = MakeMover("Child_" + std::to_string(i), "Untagged", Vector3(0, 0, 10 + 3 * i));
    children.push_back(c->AddComponent<ObstacleProbe>());
  }
  Step();
  // The children run through the gate one after the other.
  for (int i = 0; i < 5; ++i) {
    children[i]->transform().SetPosition(Vector3(0, 0, 0));
    Step(2);
    children[i]->transform().SetPosition(Vector3(0, 0, -10 - 3 * i));
    Step(2);
    EXPECT_EQ(children[i]->knockedOut, i < 3 ? 1 : 0) << "child " << i;
    EXPECT_EQ(gate->hitCollider->gameObject().activeSelf(), i < 2) << "after child " << i;
  }
  EXPECT_LE(gate->health, 0);

  // Open for good: the spin goes on, cycle after cycle, each cycle turning the gate
  // right round (through its half-turn), not just by rounding noise.
  const engine::Quaternion closed = gateGo->transform().localRotation();
  auto widest = [&] {
    float most = 0;
    for (int f = 0; f < 30; ++f) {  // one cycle of 0.5 s
      Step();
      const float cosHalf = std::min(1.0f, std::fabs(glm::dot(gateGo->transform().localRotation(), closed)));
      most = std::max(most, glm::degrees(2.0f * std::acos(cosHalf)));
    }
    return most;
  };
  EXPECT_GT(widest(), 150.0f);
  StepSeconds(2.0f);
  EXPECT_GT(widest(), 150.0f);
}

// Children touching an obstacle in the same physics step as the hit that breaks it
// pass: the broken obstacle's hit collider is off, so no more hits are counted.
TEST_F(ObstacleTest, ChildrenInTheBreakingStepPastTheLastHitPass) {
  enum Kind { kGate, kBaskets, kBoxes, kCart };
  struct Case {
    const char* name;
    Kind kind;
    int health;
  };
  const Case cases[] = {{"gate", kGate, 1}, {"baskets", kBaskets, 1}, {"boxes", kBoxes, 2}, {"cart", kCart, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.reset();
    game_ = std::make_unique<TestGame>();
    GameObject* go = Make("Obstacle");
    go->transform().SetPosition(Vector3(0, 0, 0));
    engine::BoxCollider* hit = MakeHitCollider(go);
    GameObject* centre = Make("BurstCentre", go);
    switch (c.kind) {
      case kGate: {
        Gate* g = go->AddComponent<Gate>();
        g->hitCollider = hit, g->health = c.health;
        break;
      }
      case kBaskets: {
        Baskets* b = go->AddComponent<Baskets>();
        b->hitCollider = hit, b->health = c.health, b->explosionForcePoint = &centre->transform();
        break;
      }
      case kBoxes: {
        Boxes* b = go->AddComponent<Boxes>();
        b->hitCollider = hit, b->health = c.health, b->explosionForcePoint = &centre->transform();
        break;
      }
      case kCart: {
        Cart* k = go->AddComponent<Cart>();
        k->hitCollider = hit, k->health = c.health, k->explosionForcePoint = &centre->transform();
        k->rb = go->AddComponent<engine::Rigidbody>();
        k->objectToMove = &go->transform();
        break;
      }
    }
    std::vector<ObstacleProbe*> children;
    for (int i = 0; i < 4; ++i)
      children.push_back(MakeMover("Child_" + std::to_string(i), "Untagged", Vector3(0, 0, 20 + 3 * i))
                             ->AddComponent<ObstacleProbe>());
    Step();
    // All four reach the obstacle in the same step.
    for (ObstacleProbe* p : children) p->transform().SetPosition(Vector3(0.1f * (p == children[0]), 0, 0));
    Step();
    int knockedOut = 0;
    for (ObstacleProbe* p : children) knockedOut += p->knockedOut;
    EXPECT_EQ(knockedOut, c.health);
  }
}

// Baskets and boxes break the same way; only their piece list differs.
template <class Pile>
std::vector<engine::Rigidbody*>& Pieces(Pile& p);
template <>
std::vector<engine::Rigidbody*>& Pieces(Baskets& p) { return p._basketsRb; }
template <>
std::vector<engine::Rigidbody*>& Pieces(Boxes& p) { return p._boxesRb; }

struct PileCase {
  int health;
  int pieces;
  int hitsToBreak;
};

template <class Pile>
void CheckPileBreaks(TestGame& game, const PileCase& c) {
  GameObject* go = game.Make("Pile");
  Pile* pile = go->template AddComponent<Pile>();
  pile->health = c.health;
  GameObject* hit = game.Make("Hit", go);
  hit->SetTag("IObstacle");
  pile->hitCollider = hit->AddComponent<engine::BoxCollider>();
  GameObject* centre = game.Make("BurstCentre", go);
  centre->transform().SetPosition(Vector3(0, 0, 0));
  pile->explosionForcePoint = &centre->transform();
  for (int i = 0; i < c.pieces; ++i) {
    GameObject* piece = game.Make("Piece_" + std::to_string(i), go);
    piece->transform().SetPosition(Vector3(i == 0 ? 1.0f : -1.0f, 0.5f, 0.5f * i));
    Pieces(*pile).push_back(piece->AddComponent<engine::Rigidbody>());
  }
  for (int h = 1; h <= c.hitsToBreak; ++h) {
    pile->ChildHitObstacle();
    const bool broken = h == c.hitsToBreak;
    EXPECT_EQ(hit->activeSelf(), !broken) << "hit " << h;
    for (engine::Rigidbody* b : Pieces(*pile)) EXPECT_EQ(b->isKinematic, !broken) << "hit " << h;
  }
  std::vector<Vector3> before;
  for (engine::Rigidbody* b : Pieces(*pile)) before.push_back(b->transform().position());
  // The first physics step: a plain force of explosionForce x 100 with radius 5 and no
  // lift, over one step of 1/60 s (an impulse would be sixty times that).
  game.Step();
  if (!before.empty()) {
    engine::Rigidbody* body = Pieces(*pile)[0];
    const float d = glm::length(before[0]);
    const Vector3 expected = before[0] / d * (pile->explosionForce * 100.0f * (1 - d / 5) / body->mass / 60.0f);
    EXPECT_NEAR(body->velocity().x, expected.x, 1e-3f * std::fabs(expected.x));
    EXPECT_NEAR(body->velocity().z, expected.z, 1e-3f * std::fabs(expected.z) + 1e-6f);
  }
  game.StepSeconds(0.25f);
  // Every piece flies away from the burst centre.
  for (size_t i = 0; i < before.size(); ++i) {
    const Vector3 now = Pieces(*pile)[i]->transform().position();
    EXPECT_GT(glm::length(Vector3(now.x, 0, now.z)), glm::length(Vector3(before[i].x, 0, before[i].z)))
        << "piece " << i;
  }
}

TEST(PileTest, BreaksAtZeroHealthAndBurstsEveryPiece) {
  const PileCase cases[] = {
      {3, 2, 3},  // the default: the third touch breaks it
      {1, 1, 1},
      {0, 1, 1},   // a pile set to no health breaks at the first touch
      {-2, 1, 1},
      {3, 0, 3},  // no pieces: the hit collider still goes off, nothing flies
  };
  for (const PileCase& c : cases) {
    SCOPED_TRACE("health " + std::to_string(c.health) + ", pieces " + std::to_string(c.pieces));
    {
      TestGame g;
      CheckPileBreaks<Baskets>(g, c);
    }
    {
      TestGame g;
      CheckPileBreaks<Boxes>(g, c);
    }
  }
}

class CartTest : public ObstacleTest {
 protected:
  // A cart at `x` beside the road, rolling itself; its trigger reaches 2 units along z.
  void MakeCart(float x) {
    cartGo = Make("Cart");
    cartGo->transform().SetPosition(Vector3(x, 0, 0));
    cart = cartGo->AddComponent<Cart>();
    cartGo->AddComponent<engine::BoxCollider>()->size = Vector3(1, 1, 4);
    cart->rb = cartGo->AddComponent<engine::Rigidbody>();
    cart->objectToMove = &cartGo->transform();
    cart->hitCollider = MakeHitCollider(cartGo);
    // Under the cart, so the burst lifts it without pushing it along x.
    GameObject* centre = Make("BurstCentre", cartGo);
    centre->transform().SetLocalPosition(Vector3(0, -1, 0));
    cart->explosionForcePoint = &centre->transform();
    crowd = MakeMover("Crowd", "CrowdCollider", Vector3(0, 0, -20));
  }
  // The crowd's trigger runs into the cart's trigger, wherever the cart is now.
  void CrowdEnters() {
    crowd->transform().SetPosition(Vector3(cartGo->transform().position().x, 0, -1));
    Step();
  }
  void CrowdLeaves() {
    crowd->transform().SetPosition(Vector3(0, 0, -20));
    Step();
  }
  float X() const { return cartGo->transform().position().x; }

  GameObject* cartGo = nullptr;
  Cart* cart = nullptr;
  GameObject* crowd = nullptr;
};

// A cart on either side of the road rolls across to the mirror x, once.
class CartRollTest : public CartTest, public testing::WithParamInterface<float> {};

TEST_P(CartRollTest, RollsToTheMirrorPositionOnlyOnce) {
  const float side = GetParam();
  MakeCart(side);
  Step();
  EXPECT_FLOAT_EQ(X(), side);
  // Only the crowd's trigger starts it.
  GameObject* other = MakeMover("Child", "IObstacle", Vector3(0, 0, -20));
  other->transform().SetPosition(Vector3(side, 0, -1));
  Step();
  EXPECT_FALSE(cart->_triggered);
  other->transform().SetPosition(Vector3(0, 0, -20));
  Step();
  CrowdEnters();
  EXPECT_TRUE(cart->_triggered);
  // In-out sine: slow away from the side (a quarter of the time covers 15 % of the way).
  const float sign = side > 0 ? 1.0f : -1.0f;
  StepSeconds(0.5f);
  EXPECT_NEAR(X(), side - sign * 6 * 0.1464f, 0.1f);
  StepSeconds(0.5f);  // halfway: 6 units at 3 units per second
  EXPECT_NEAR(X(), 0, 0.2f);
  StepSeconds(1.2f);
  EXPECT_NEAR(X(), -side, 1e-3f);
  CrowdLeaves();
  CrowdEnters();
  StepSeconds(1.0f);
  EXPECT_NEAR(X(), -side, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(BothSides, CartRollTest, testing::Values(3.0f, -3.0f));

TEST_F(CartTest, BrokenMidRollStopsWhereItIsAndFliesOff) {
  MakeCart(3);
  CrowdEnters();
  StepSeconds(0.5f);
  const float x = X();
  EXPECT_LT(x, 3);
  EXPECT_GT(x, 0);
  const float y = cartGo->transform().position().y;
  cart->ChildHitObstacle();
  cart->ChildHitObstacle();
  EXPECT_TRUE(cart->_movingTween.IsActive());
  cart->ChildHitObstacle();
  EXPECT_FALSE(cart->_movingTween.IsActive());
  // The hit collider is disabled, its object stays active.
  EXPECT_FALSE(cart->hitCollider->enabled());
  EXPECT_TRUE(cart->hitCollider->gameObject().activeSelf());
  EXPECT_FALSE(cart->rb->isKinematic);
  StepSeconds(0.2f);
  EXPECT_NEAR(X(), x, 0.05f);
  EXPECT_GT(cartGo->transform().position().y, y);
}

TEST_F(CartTest, AtTheCentreLineHasNowhereToRoll) {
  MakeCart(0);
  CrowdEnters();
  StepSeconds(0.2f);
  EXPECT_TRUE(cart->_triggered);
  EXPECT_FALSE(cart->_movingTween.IsActive());
  EXPECT_FLOAT_EQ(X(), 0);
}

}  // namespace

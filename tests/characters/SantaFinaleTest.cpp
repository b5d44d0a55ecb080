// Santa's gift throw at the finish, his fall when the level is lost, and both with no
// gift template at all.
#include <algorithm>

#include "CharacterRigs.h"
#include "level_objects/Gift.h"
#include "level_objects/Heart.h"

using engine::Vector3;

namespace {

class SantaFinaleTest : public CharacterTest {
 protected:
  SantaRig MakeStandingSanta(const engine::Prefab* gift) {
    SantaRig s;
    {
      auto b = Build();
      s = MakeSanta(game(), Vector3(1, 0, 5), gift);
    }
    s.santa->Init();
    return s;
  }
  ChildRig MakeFinalChild(Vector3 at) {
    ChildRig c;
    {
      auto b = Build();
      c = MakeChild(game(), "Child", nullptr);
    }
    c.child->Init(0);
    c.child->_heart = Prefab("Heart");
    c.go->transform().SetPosition(at);
    return c;
  }
  int Hearts() const {
    int n = 0;
    for (const auto& o : game_->eng().objects()) n += (!o->isDestroyed() && o->GetComponent<Heart>()) ? 1 : 0;
    return n;
  }
};

TEST_F(SantaFinaleTest, ThrowWithAOneSecondFlightPopsFliesIsCaughtAndTaken) {
  SantaRig s = MakeStandingSanta(Prefab("Gift"));
  s.santa->giftJumpDuration = 1;
  ChildRig c = MakeFinalChild(Vector3(4, 0, 9));
  const Vector3 opening = s.opening->position();

  auto before = GiftRoots();
  s.santa->ThrowGiftToChild(c.child);
  auto after = GiftRoots();
  ASSERT_EQ(after.size(), before.size() + 1);
  engine::GameObject* gift = after.back();
  engine::Transform& g = gift->transform();
  EXPECT_TRUE(gift->GetComponent<Gift>()->_spawnedFromSide);
  EXPECT_TRUE(Near(g.position(), opening - Vector3(0, 0.5f, 0), 1e-4f));
  EXPECT_TRUE(Near(g.localScale(), Vector3(0), 1e-6f));

  StepSeconds(0.12f);
  // Past the pop the gift is carried by the child's catch point.
  EXPECT_EQ(g.parent(), c.catchPoint);
  StepSeconds(0.1f);  // 0.22 s: Santa has turned to the child
  EXPECT_LT(AngleBetween(s.go->transform().rotation(),
                         engine::LookRotation(c.go->transform().position() - s.go->transform().position())),
            1.0f);
  StepSeconds(0.23f);  // 0.45 s
  EXPECT_NE(StateOf(c.animator), "TakeGift");
  StepSeconds(0.1f);  // 0.55 s: caught at 0.1 + 40 % of the flight
  EXPECT_EQ(StateOf(c.animator), "TakeGift");
  StepSeconds(0.48f);  // 1.03 s
  EXPECT_EQ(g.parent(), c.catchPoint);
  EXPECT_EQ(Hearts(), 0);
  StepSeconds(0.1f);  // 1.13 s: taken at 0.1 + the whole flight
  EXPECT_EQ(g.parent(), c.hold);
  EXPECT_TRUE(Near(g.position(), c.catchPoint->position(), 1e-3f));
  EXPECT_TRUE(Near(g.localScale(), Vector3(0.5f), 1e-4f));
  EXPECT_EQ(Hearts(), 1);
  // The gift turned toward Santa about the world's up axis only: it stays upright,
  // though it flew far above his origin, and it has turned away from the throw's way.
  EXPECT_TRUE(Near(g.rotation() * Vector3(0, 1, 0), Vector3(0, 1, 0), 1e-3f));
  EXPECT_LT(g.forward().z, -0.5f);
}

TEST_F(SantaFinaleTest, PopRisesToTheOpeningAtHalfScaleInATenthOfASecond) {
  SantaRig s = MakeStandingSanta(Prefab("Gift"));
  ChildRig c = MakeFinalChild(Vector3(4, 0, 9));
  const Vector3 opening = s.opening->position();
  s.santa->ThrowGiftToChild(c.child);
  engine::Transform& g = GiftRoots().back()->transform();
  // Sample the last frame of the pop, before the flight takes over.
  const float popped = StepUntil([&] { return g.parent() != nullptr; }, 0.3f);
  EXPECT_NEAR(popped, 0.1f, 1.5f / 60.0f);
  EXPECT_NEAR(g.position().y, opening.y, 0.05f);
  EXPECT_NEAR(g.localScale().x, 0.25f, 0.02f);
}

TEST_F(SantaFinaleTest, FallDropsFiveGiftsAtTheOpeningAndFreezesSantaAfterTheSlide) {
  SantaRig s = MakeStandingSanta(Prefab("Gift"));
  Tagged<FakeArea> shelf = MakeTagged<FakeArea>(game(), "Shelf", "InteractArea");
  s.santa->OnTriggerEnter(*shelf.trigger);
  StepSeconds(0.6f);
  ASSERT_NEAR(s.santa->LeftHandWeight(), 1.0f, 1e-3f);
  const size_t giftsBefore = GiftRoots().size();
  const float startZ = s.go->transform().position().z;

  s.santa->JumpGroundLevelLost();
  EXPECT_STREQ(s.santa->StateName(), "dead");
  StepSeconds(0.25f);
  EXPECT_LT(s.santa->LeftHandWeight(), 0.9f);
  EXPECT_EQ(GiftRoots().size(), giftsBefore);
  // The dropped gifts appear together; read them in the frame they are made, before
  // physics pushes them.
  StepUntil([&] { return GiftRoots().size() > giftsBefore; }, 0.2f);
  std::vector<engine::GameObject*> dropped = GiftRoots();
  dropped.erase(dropped.begin(), dropped.begin() + static_cast<long>(giftsBefore));
  ASSERT_EQ(dropped.size(), 5u);
  const Vector3 opening = s.opening->position();
  for (engine::GameObject* d : dropped) {
    EXPECT_NEAR(d->transform().position().x, opening.x, 0.01f + 1e-5f);
    EXPECT_NEAR(d->transform().position().y, opening.y - 0.15f, 0.05f);
    EXPECT_FALSE(d->GetComponent<engine::Rigidbody>()->isKinematic);
  }
  StepSeconds(0.25f);  // 0.55 s
  EXPECT_NEAR(s.santa->LeftHandWeight(), 0.0f, 1e-4f);
  EXPECT_NEAR(s.bag->transform().localEulerAngles().x, 45.0f, 0.5f);
  StepSeconds(1.35f);  // 1.9 s
  EXPECT_TRUE(s.animator->enabled());
  StepSeconds(0.2f);  // 2.1 s
  EXPECT_FALSE(s.animator->enabled());
  EXPECT_NEAR(s.go->transform().position().z, startZ + s.santa->moveForwardDistance, 1e-3f);
  EXPECT_NEAR(s.go->transform().position().y, 0.0f, 1e-4f);
}

struct EmptyCase {
  const char* name;
  bool fall;
};

class SantaNoGiftTest : public SantaFinaleTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(SantaNoGiftTest, WithNoGiftTemplateNothingIsMadeAndTheRestGoesOn) {
  SantaRig s = MakeStandingSanta(nullptr);
  ASSERT_TRUE(s.santa->giftsForChild.empty());
  ChildRig c = MakeFinalChild(Vector3(4, 0, 9));
  const size_t giftsBefore = GiftRoots().size();
  if (GetParam().fall) s.santa->JumpGroundLevelLost();
  else s.santa->ThrowGiftToChild(c.child);
  StepSeconds(2.5f);
  EXPECT_EQ(GiftRoots().size(), giftsBefore);
  if (GetParam().fall) {
    EXPECT_FALSE(s.animator->enabled());
  } else {
    EXPECT_LT(AngleBetween(s.go->transform().rotation(),
                           engine::LookRotation(c.go->transform().position() - s.go->transform().position())),
              1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, SantaNoGiftTest,
                         ::testing::Values(EmptyCase{"Throw", false}, EmptyCase{"Fall", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SantaFinaleTest, LoaderRefusesASantaWithoutGiftTemplates) {
  const std::string scene = R"({"objects": [
    {"name": "Bag", "components": [{"type": "SantaBag", "bagEnterPosition": "Bag/Opening",
                                    "giftToSpawnWhenTakeBomb": "Gift"}],
     "children": [{"name": "Opening"}]},
    {"name": "Santa", "components": [
       {"type": "Rigidbody"}, {"type": "Animator"},
       {"type": "Santa", "animator": "Santa", "idleCollider": "Santa/Idle",
        "runOnCrowdCollider": "Santa/Body", "handLeftCollider": "Santa/Left",
        "handRightCollider": "Santa/Right", "santaBag": "Bag",
        "bagPositionOnIdle": "Santa/BagIdle", "bagPositionOnCrowd": "Santa/BagCrowd",
        "giftsForChild": GIFTS}],
     "children": [
       {"name": "Idle", "components": [{"type": "BoxCollider"}]},
       {"name": "Body", "components": [{"type": "BoxCollider"}]},
       {"name": "Left", "components": [{"type": "BoxCollider"}]},
       {"name": "Right", "components": [{"type": "BoxCollider"}]},
       {"name": "BagIdle"}, {"name": "BagCrowd"}]}]})";
  auto with = [&](const std::string& gifts) {
    std::string s = scene;
    s.replace(s.find("GIFTS"), 5, gifts);
    return s;
  };
  const std::string refused = game().LoadSceneText(with("[]"));
  EXPECT_NE(refused.find("giftsForChild"), std::string::npos) << refused;
  // The same Santa with a template passes his own checks (the scene may still be
  // refused for lacking the rest of a level, but not for him).
  const std::string other = game().LoadSceneText(with("[\"Gift\"]"), 2);
  EXPECT_EQ(other.find("giftsForChild"), std::string::npos) << other;
}

}  // namespace

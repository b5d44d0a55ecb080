// Bomb and heart: the bomb's flight that explodes the bag, the heart's flight and count.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "LevelObjectFixture.h"
#include "characters/Santa.h"
#include "crowd/Crowd.h"
#include "platform/physics/Physics.h"
#include "flow/LevelManager.h"
#include "flow/StoredSettings.h"
#include "flow/Vibrations.h"
#include "level_objects/Bomb.h"
#include "level_objects/Gift.h"
#include "ui/CanvasMain.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class BombHeartTest : public LevelObjectFixture {
 protected:
  void TearDown() override { Vibrations::SetVibrationStatus(false); }

  // The interface root wired to a level manager that never starts (its object is
  // inactive), so only the heart counter is live.
  Modules::LevelManager* MakeHeartCounter() {
    GameObject* lmGo = Make("LevelManager");
    lmGo->SetActive(false);
    auto* lm = lmGo->AddComponent<Modules::LevelManager>();
    CanvasMain* canvas = Make("Canvas")->AddComponent<CanvasMain>();
    canvas->_levelManager = lm;
    return lm;
  }
  Heart* SpawnHeart(Vector3 at) {
    GameObject* go = Spawn("Heart");
    go->transform().SetPosition(at);
    return go->GetComponent<Heart>();
  }
  int StoredHearts() { return StoredSettings::Read(eng().settings, StoredSettings::kHearts); }
  // Strength of the latest haptic impact, "" when none.
  std::string LastHaptic() {
    const auto& events = eng().events.events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->type == "haptic")
        if (const engine::EventValue* v = it->Get("strength")) return std::get<std::string>(*v);
    return "";
  }
};

// Santa riding a crowd touches a bomb: counted at once, the bag explodes 0.4 s later.
TEST_F(BombHeartTest, BombIsCountedAtTheTouchAndExplodesTheBagAtPointFourSeconds) {
  ASSERT_EQ(game().LoadSceneText(Scene(kCrowdObject)), "");
  Vibrations::SetVibrationStatus(true);
  GameObject* lmGo = Make("LevelManager");
  lmGo->SetActive(false);
  auto* lm = lmGo->AddComponent<Modules::LevelManager>();
  Crowd* crowd = eng().FindObjectOfType<Crowd>();
  ASSERT_NE(crowd, nullptr);
  crowd->Init(lm, nullptr);

  SantaBag* bag = MakeBag(Vector3(0, 2, 30));
  bag->giftToSpawnWhenTakeBomb = Prefab("Gift");
  GameObject* santaGo = Make("Santa");
  santaGo->transform().SetPosition(Vector3(0, 2, 30));
  santaGo->AddComponent<engine::BoxCollider>();
  santaGo->AddComponent<engine::Rigidbody>();
  Santa* santa = santaGo->AddComponent<Santa>();
  santa->santaBag = bag;
  santa->_crowd = crowd;
  bag->Init(santa);
  Bomb* bomb = Spawn("Bomb")->GetComponent<Bomb>();
  bomb->transform().SetPosition(Vector3(0, 2, 40));
  Step();
  const Vector3 scale = bomb->transform().localScale();

  santaGo->transform().SetPosition(Vector3(0, 2, 40));
  Step();
  EXPECT_EQ(lm->ProgressLineManager()->CurrentGiftCountCollected(), 1);
  EXPECT_EQ(game().EventCount("haptic"), 1);
  EXPECT_EQ(LastHaptic(), "light");
  EXPECT_FALSE(bomb->collider->gameObject().activeSelf());
  EXPECT_FALSE(santa->_santaHitBomb);
  // Its idle loops stop for the flight into the bag.
  EXPECT_FALSE(bomb->_idleIdleBounceSequence.IsActive());
  EXPECT_FALSE(bomb->_idleIdleRotationSequence.IsActive());

  int frame = 0, atOpening = -1, exploded = -1, vanished = -1;
  std::vector<Gift*> decoys;
  while (frame < 40) {
    Step();
    ++frame;
    const Vector3 p = bomb->transform().localPosition();
    if (atOpening < 0 && glm::length(p) < 1e-3f) {
      atOpening = frame;
      // The bomb keeps its size on the way in.
      EXPECT_NEAR(bomb->transform().localScale().x, scale.x, 1e-4f);
    }
    if (exploded < 0 && santa->_santaHitBomb) {
      exploded = frame;
      decoys.clear();
      eng().FindObjectsOfType(decoys);
      EXPECT_FALSE(decoys.empty());
      EXPECT_EQ(game().EventCount("haptic"), 2);
      EXPECT_EQ(LastHaptic(), "heavy");
    }
    if (vanished < 0 && !bomb->gameObject().activeSelf()) {
      vanished = frame;
      EXPECT_NEAR(bomb->transform().localScale().x, 0.5f * scale.x, 0.02f);
    }
  }
  // Counted from the touch frame: 0.25 s to the opening, 0.4 s to the explosion.
  EXPECT_NEAR(atOpening + 1, 15, 1);
  EXPECT_NEAR(exploded + 1, 24, 1);
  EXPECT_EQ(vanished, exploded);
  EXPECT_EQ(lm->ProgressLineManager()->CurrentGiftCountCollected(), 1);
}

TEST_F(BombHeartTest, HeartAimsOnceAtTheCounterCornerAtDepthFive) {
  MakeHeartCounter();
  eng().screenSize = engine::Vector2(1080, 1920);
  Heart* heart = SpawnHeart(Vector3(-3, 1, 20));
  const Vector3 target = camera->ScreenToWorldPoint(Vector3(1026, 1824, 5)) + Vector3(0, 0, 5);
  heart->FlyToCounter();
  StepSeconds(0.1f);
  // The camera runs on; the heart keeps the target it took at the start.
  camera->transform().SetPosition(camera->transform().position() + Vector3(0, 0, 3));
  StepSeconds(0.2f);
  EXPECT_TRUE(heart->gameObject().activeSelf());
  StepSeconds(0.15f);
  EXPECT_FALSE(heart->gameObject().activeSelf());
  EXPECT_NEAR(glm::length(heart->transform().position() - target), 0, 1e-3f);
  EXPECT_NEAR(heart->transform().localScale().x, 0.3f, 1e-4f);
}

TEST_F(BombHeartTest, EveryHeartIsCountedOncePerFlight) {
  MakeHeartCounter();
  Heart* a = SpawnHeart(Vector3(0, 1, 0));
  Heart* b = SpawnHeart(Vector3(1, 1, 0));
  a->FlyToCounter();
  b->FlyToCounter();
  // A second call on a flying heart must not count it again.
  a->FlyToCounter();
  StepSeconds(1.0f);
  EXPECT_EQ(StoredHearts(), 2);
  EXPECT_EQ(game().EventCount("heart-counted"), 2);
}

// The restart button while hearts fly (NEXT and a quit are in the app suite): each
// released heart is stored once, before the kill of all tweens ends its flight; one
// whose flight still ends later counts nothing more, and one never released is not
// the player's.
TEST_F(BombHeartTest, LeavingTheLevelStoresEachReleasedHeartOnce) {
  Modules::LevelManager* lm = MakeHeartCounter();
  Heart* flying = SpawnHeart(Vector3(0, 1, 0));
  Heart* waiting = SpawnHeart(Vector3(1, 1, 0));  // a child's, in its 0.3 s before the flight
  SpawnHeart(Vector3(2, 1, 0));                   // never released
  flying->FlyToCounter();
  waiting->Release();
  StepSeconds(0.1f);
  EXPECT_EQ(Heart::CountInFlight(eng()), 2);
  lm->RestartGame();  // no GlobalManager here: only the crediting and the kill run
  EXPECT_EQ(StoredHearts(), 2);
  EXPECT_EQ(Heart::CountInFlight(eng()), 0);
  waiting->FlyToCounter();
  StepSeconds(1.0f);
  EXPECT_EQ(StoredHearts(), 2);
  EXPECT_EQ(game().EventCount("heart-counted"), 2);
}

}  // namespace

// The strength an obstacle shows: every kind that breaks carries its hits left as a
// number that counts down with each child it knocks out and goes with the obstacle;
// one that never breaks shows the iron look and the padlock instead, and keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_objects/Baskets.h"
#include "level_objects/Boxes.h"
#include "level_objects/Cart.h"
#include "level_objects/Gate.h"
#include "level_objects/IObstacle.h"
#include "level_objects/StrengthLabel.h"
#include "platform/core/Model.h"
#include "platform/widgets/Widgets.h"
#include "support/ContentFolder.h"
#include "support/SceneFixture.h"

namespace {

struct Shown {
  IObstacle* obstacle = nullptr;
  StrengthLabel* label = nullptr;
  const engine::Collider* hit = nullptr;
  const int* health = nullptr;
};

// The one obstacle of kind T in the loaded level.
template <class T>
Shown Find(engine::Engine& e) {
  T* o = e.FindObjectOfType<T>();
  if (!o) return {};
  return {o, o->strengthLabel, o->hitCollider, &o->health};
}

struct Case {
  const char* prefab;
  Shown (*find)(engine::Engine&);
};

const Case kKinds[] = {
    {"Gate", Find<Gate>},
    {"Cart", Find<Cart>},
    {"Baskets", Find<Baskets>},
    {"Boxes", Find<Boxes>},
};

// The obstacle far down the road, out of the crowd's way, with `fields` set on its
// component.
std::string Level(const char* prefab, const std::string& fields) {
  return content_folder::LevelText(std::string(R"({"prefab": ")") + prefab + R"(", "name": "O", "position": [2, 0, 50],
      "components": [{"type": ")" + prefab + R"(", )" + fields + "}]}");
}

bool LabelShown(const StrengthLabel& l) { return l.healthText && l.healthText->gameObject().activeInHierarchy(); }
bool LockShown(const StrengthLabel& l) { return l.unbreakableIcon && l.unbreakableIcon->activeInHierarchy(); }
bool HitLive(const engine::Collider* c) { return c->IsLive(); }

}  // namespace

TEST(StrengthLabel, CountsDownWithEachHitAndGoesWhenTheObstacleBreaks) {
  for (const Case& k : kKinds) {
    for (const int health : {1, 3, 5}) {
      SCOPED_TRACE(std::string(k.prefab) + " of health " + std::to_string(health));
      TestGame g;
      std::string err;
      ASSERT_TRUE(g.content().Open(ContentDir(), err)) << err;
      ASSERT_EQ(g.LoadSceneText(Level(k.prefab, R"("health": )" + std::to_string(health))), "");
      g.Step();
      const Shown s = k.find(g.eng());
      ASSERT_NE(s.label, nullptr) << "the prefab names its label";
      ASSERT_NE(s.label->healthText, nullptr);
      EXPECT_FALSE(LockShown(*s.label));
      EXPECT_NE(s.label->model->variant, kIronVariant);
      for (int left = health; left > 0; --left) {
        EXPECT_TRUE(LabelShown(*s.label)) << left << " left";
        EXPECT_EQ(s.label->healthText->text, std::to_string(left));
        EXPECT_EQ(s.label->Reading(), *s.health) << "the number is the health";
        EXPECT_TRUE(HitLive(s.hit));
        s.obstacle->ChildHitObstacle();
        g.Step();
      }
      EXPECT_FALSE(LabelShown(*s.label)) << "a broken obstacle shows no strength";
      EXPECT_EQ(s.label->Reading(), StrengthLabel::kShowsNothing);
      EXPECT_FALSE(HitLive(s.hit));
    }
  }
}

// A health of 0 or less still knocks out the first child to touch it: it shows 1.
TEST(StrengthLabel, AnObstacleThatBreaksAtTheFirstTouchShowsOne) {
  TestGame g;
  std::string err;
  ASSERT_TRUE(g.content().Open(ContentDir(), err)) << err;
  ASSERT_EQ(g.LoadSceneText(Level("Gate", R"("health": 0)")), "");
  g.Step();
  const Shown s = Find<Gate>(g.eng());
  EXPECT_EQ(s.label->healthText->text, "1");
  s.obstacle->ChildHitObstacle();
  EXPECT_FALSE(LabelShown(*s.label));
}

TEST(StrengthLabel, AnUnbreakableObstacleShowsIronAndThePadlockAndNeverBreaks) {
  for (const Case& k : kKinds) {
    SCOPED_TRACE(k.prefab);
    TestGame g;
    std::string err;
    ASSERT_TRUE(g.content().Open(ContentDir(), err)) << err;
    ASSERT_EQ(g.LoadSceneText(Level(k.prefab, R"("health": 2, "unbreakable": true)")), "");
    g.Step();
    const Shown s = k.find(g.eng());
    ASSERT_NE(s.label, nullptr);
    for (int hit = 0; hit < 6; ++hit) {
      EXPECT_TRUE(LockShown(*s.label)) << "after " << hit << " hits";
      EXPECT_FALSE(LabelShown(*s.label)) << "no number that could be counted down";
      EXPECT_EQ(s.label->model->variant, kIronVariant);
      EXPECT_EQ(s.label->Reading(), StrengthLabel::kShowsUnbreakable);
      EXPECT_TRUE(HitLive(s.hit));
      EXPECT_EQ(*s.health, 2) << "hits are not counted";
      s.obstacle->ChildHitObstacle();
      g.Step();
    }
  }
}

// What a player reads is only what is drawn: text that is not a plain count, or a label
// switched off, reads as nothing rather than as a number.
TEST(StrengthLabel, ReadsOnlyAPlainCountThatIsShown) {
  struct Read {
    const char* text;
    bool shown;
    int reading;
  };
  const Read reads[] = {
      {"4", true, 4}, {"12", true, 12}, {"4", false, StrengthLabel::kShowsNothing},
      {"", true, StrengthLabel::kShowsNothing}, {"4x", true, StrengthLabel::kShowsNothing},
      {"-3", true, StrengthLabel::kShowsNothing}, {"+3", true, StrengthLabel::kShowsNothing},
  };
  TestGame g;
  engine::GameObject* go = g.Make("Obstacle");
  StrengthLabel* label = go->AddComponent<StrengthLabel>();
  label->healthText = g.Make("Label", go)->AddComponent<engine::Text>();
  for (const Read& r : reads) {
    SCOPED_TRACE(std::string("\"") + r.text + "\"" + (r.shown ? "" : " hidden"));
    label->healthText->text = r.text;
    label->healthText->gameObject().SetActive(r.shown);
    EXPECT_EQ(label->Reading(), r.reading);
  }
}

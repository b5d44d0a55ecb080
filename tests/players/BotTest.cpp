// The autoplay bot: it plays through the real pointer path, reads the road ahead
// (obstacles, carts, spawners, shelf rows, blocked sides) and answers tutorial pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "players/Bot.h"
#include "players/RoadSight.h"
#include "host/Game.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdMovement.h"
#include "level_objects/Gate.h"
#include "level_objects/StoreShelf.h"
#include "level_objects/StrengthLabel.h"
#include "platform/core/ObjectPath.h"
#include "platform/physics/Physics.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

#include "support/ContentFolder.h"

namespace {

int Count(app::Game& g, const std::string& type) { return g.eng().events.Count(type); }

// One level of scratch content, booted with a fresh store and played by the bot.
class BotRun {
 public:
  explicit BotRun(const std::string& level, int children = 4)
      : dir_(content_folder::MakeContent({content_folder::LevelText(level, 70, children)})) {
    app::GameOptions o;
    o.contentDir = dir_;
    o.dataDir = dir_ + "/data";
    o.scene = 1;
    std::string err;
    booted_ = game_.Boot(o, err);
    EXPECT_TRUE(booted_) << err;
  }
  ~BotRun() { content_folder::RemoveContent(dir_); }

  // Plays until the crowd's origin passes z (or the level ends); calls `watch` after each frame.
  template <class F>
  void PlayTo(float z, F watch) {
    for (int f = 0; booted_ && f < 60 * 60; ++f) {
      if (game_.screen() != app::Game::Screen::InGame) return;
      bot_.BeforeFrame(game_);
      game_.Frame();
      watch();
      if (crowd() && crowd()->transform().position().z > z) return;
    }
  }
  void PlayTo(float z) {
    PlayTo(z, [] {});
  }
  Crowd* crowd() { return game_.eng().FindObjectOfType<Crowd>(); }
  app::Bot& bot() { return bot_; }
  int lane() { return crowd()->GetCrowdMovement()->CurrentLane(); }
  app::Game& game() { return game_; }

 private:
  std::string dir_;
  app::Game game_;
  app::Bot bot_;
  bool booted_ = false;
};

std::string GateAt(const char* name, float x, float z, int health) {
  return std::string(R"({"prefab": "Gate", "name": ")") + name + R"(", "position": [)" + std::to_string(x) +
         ", 0, " + std::to_string(z) + R"(], "components": [{"type": "Gate", "health": )" + std::to_string(health) +
         "}]}";
}

double NumberOf(const engine::EventValue* v) {
  if (!v) return -1;
  if (const double* d = std::get_if<double>(v)) return *d;
  if (const int* i = std::get_if<int>(v)) return *i;
  return -1;
}

}  // namespace

TEST(Bot, SwipesThroughThePointerAsAFingerWould) {
  // A spawner in the left lane is worth a lane change.
  BotRun run(R"({"prefab": "Spawner", "name": "S", "position": [-2, 0, 30],
                 "components": [{"type": "Spawner", "childrenToSpawn": [0, 1, 2]}]})");
  int downs = 0, ups = 0, held = 0;
  bool dragged = false;
  engine::Vector2 pressAt{0, 0};
  run.PlayTo(32, [&] {
    const engine::Pointer& p = run.game().eng().pointer();
    if (p.down) {
      ++downs;
      pressAt = p.position;
    }
    if (p.held) {
      ++held;
      dragged = dragged || p.position != pressAt;
    }
    if (p.up) ++ups;
  });
  EXPECT_GE(downs, 1);
  EXPECT_EQ(downs, ups) << "every press is released";
  EXPECT_TRUE(dragged);
  EXPECT_GE(held, 4 * downs) << "a press and a drag over a few frames";
  // The detector, not a shortcut, recognised the swipe, and the crowd took the children.
  EXPECT_GE(Count(run.game(), "swipe"), 1);
  EXPECT_EQ(run.lane(), 0);
  EXPECT_EQ(run.crowd()->ChildCount(), 7);
}

TEST(Bot, StaysPutWhenTheRoadAsksNothing) {
  BotRun run("");
  run.PlayTo(50);
  EXPECT_EQ(Count(run.game(), "swipe"), 0);
  EXPECT_EQ(run.lane(), 1);
}

// Road situations the bot must read; each ends with no child lost.
struct Situation {
  const char* name;
  std::string road;
  float passZ;      // where the situation is behind the crowd
  int lane;         // lane the crowd ends in (-1: any)
  int children;     // children at passZ
  int seatFloor;    // Santa's floor at passZ (-1: any)
  int pickups = 0;  // at least this many items in Santa's bag
};

void PrintTo(const Situation& s, std::ostream* os) { *os << s.name; }

class BotReads : public ::testing::TestWithParam<Situation> {};

TEST_P(BotReads, TheRoadAhead) {
  const Situation& s = GetParam();
  BotRun run(s.road);
  run.PlayTo(s.passZ);
  ASSERT_NE(run.crowd(), nullptr);
  EXPECT_EQ(Count(run.game(), "child-left"), std::max(0, 4 - s.children)) << "only the children a wall takes";
  EXPECT_EQ(run.crowd()->ChildCount(), s.children);
  if (s.lane >= 0) {
    EXPECT_EQ(run.lane(), s.lane);
  }
  if (s.seatFloor >= 0) {
    EXPECT_EQ(run.crowd()->SantaPointFloor(), s.seatFloor);
  }
  EXPECT_GE(Count(run.game(), "pickup"), s.pickups);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, BotReads,
    ::testing::Values(
        // A gate that would take every child: out of its lane.
        Situation{"DodgesAGate", GateAt("G", 0, 30, 99), 33, -1, 4, -1},
        // Gates in the middle and right lanes: only the left one is open.
        Situation{"FindsTheOpenLane", GateAt("G1", 0, 30, 99) + "," + GateAt("G2", 2, 30, 99), 33, 0, 4, -1},
        // A wall over all three lanes, iron on both sides of a middle gate of 2: the
        // bot reads the look and the number and gives two children to pass.
        Situation{"PassesAWallWhereItsNumberIsLowest",
                  R"({"prefab": "Gate", "name": "G0", "position": [-2, 0, 30],
                      "components": [{"type": "Gate", "health": 2, "unbreakable": true}]},
                     {"prefab": "Gate", "name": "G1", "position": [0, 0, 30],
                      "components": [{"type": "Gate", "health": 2}]},
                     {"prefab": "Gate", "name": "G2", "position": [2, 0, 30],
                      "components": [{"type": "Gate", "health": 2, "unbreakable": true}]})",
                  33, 1, 2, -1},
        // A top-row shelf on the right: right lane and up, and every gift of the row taken.
        Situation{"ReachesForATopRow",
                  R"({"prefab": "ShelfRight", "name": "Shelf", "position": [4, 0, 30],
                      "components": [{"type": "StoreShelf", "spawnOnFirstFloor": false}]})",
                  34, 2, 4, 1, 4},
        // A cart that rolls from the right lane into the left one, where a shelf tempts:
        // the bot takes the shelf and is gone from the left lane when the cart arrives.
        Situation{"KeepsClearOfACartsPath",
                  R"({"prefab": "ShelfLeft", "name": "Shelf", "position": [-4, 0, 24],
                      "components": [{"type": "StoreShelf", "spawnOnSecondFloor": false}]},
                     {"prefab": "Cart", "name": "Cart", "position": [2, 0, 36],
                      "components": [{"type": "Cart", "health": 99}]})",
                  39, -1, 4, -1, 4},
        // A divider between the middle and right lanes with a spawner beyond it on the
        // right: the bot crosses before the divider starts.
        Situation{"CrossesBeforeADivider",
                  R"({"prefab": "LaneDivider", "name": "Divider", "position": [1, 0, 32]},
                     {"prefab": "Spawner", "name": "S", "position": [2, 0, 34],
                      "components": [{"type": "Spawner", "childrenToSpawn": [3, 4]}]})",
                  38, 2, 6, -1}),
    [](const ::testing::TestParamInfo<Situation>& i) { return std::string(i.param.name); });

TEST(Bot, TakesTheWholeTopRowItClimbedFor) {
  BotRun run(R"({"prefab": "ShelfRight", "name": "Shelf", "position": [4, 0, 30],
                 "components": [{"type": "StoreShelf", "spawnOnFirstFloor": false}]})");
  run.PlayTo(34);
  StoreShelf* shelf = run.game().eng().FindObjectOfType<StoreShelf>();
  ASSERT_NE(shelf, nullptr);
  ASSERT_EQ(shelf->_giftCountOnFloor.size(), 2u);
  EXPECT_EQ(shelf->_giftCountOnFloor[1], 0);
  EXPECT_GE(Count(run.game(), "heart-counted"), 1) << "an emptied row releases its heart";
}

// The tutorial levels pause at each step and wait for the asked swipe; the bot reads
// the hint and makes it once the step opens its gate.
class BotTutorial : public ::testing::TestWithParam<int> {};

TEST_P(BotTutorial, EndsBothStepsAndWins) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, GetParam()));
  app::Bot bot;
  for (int f = 0; f < 90 * 60 && game.screen() == app::Game::Screen::InGame; ++f) {
    bot.BeforeFrame(game);
    game.Frame();
  }
  int hints = 0, resumes = 0;
  for (const engine::Event& e : game.eng().events.events()) {
    const engine::EventValue* name = e.Get("name");
    if (e.type == "hint" && name && std::holds_alternative<std::string>(*name) && std::get<std::string>(*name) != "none")
      ++hints;
    if (e.type == "time-scale" && NumberOf(e.Get("value")) == 1.0) ++resumes;
  }
  EXPECT_EQ(hints, 2);
  EXPECT_EQ(resumes, 2);
  EXPECT_EQ(game.screen(), app::Game::Screen::Win);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotTutorial, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// A scene load frees the old scene's objects: the bot learns of it from the events
// and reads nothing of the old scene afterwards.
TEST(Bot, ForgetsTheOldSceneOnALoad) {
  BotRun run(GateAt("G", 0, 30, 99));
  run.PlayTo(10);
  const engine::Collider* gate = nullptr;
  for (const app::SightRecord::Bound& b : run.bot().Reading(run.game()).bounds) {
    const engine::Transform* owner = b.collider->transform().parent();
    if (owner && owner->gameObject().name() == "G") gate = b.collider;
  }
  ASSERT_NE(gate, nullptr) << "the gate ahead is watched";
  std::string err;
  ASSERT_TRUE(run.game().eng().LoadSceneNow(1, &err)) << err;
  run.bot().BeforeFrame(run.game());
  std::vector<engine::Collider*> live;
  run.game().eng().FindObjectsOfType(live);
  for (const app::SightRecord::Bound& b : run.bot().Reading(run.game()).bounds)
    EXPECT_NE(std::find(live.begin(), live.end(), b.collider), live.end()) << "a collider of the old scene";
}

// And it sees the new scene's road at its first plan after the load, not half a second
// later: the road gathered for the old scene says nothing of when to look again.
TEST(Bot, SeesTheNewScenesRoadAtItsFirstPlan) {
  BotRun run(GateAt("G", 0, 30, 99));
  run.PlayTo(10);
  std::string err;
  ASSERT_TRUE(run.game().eng().LoadSceneNow(1, &err)) << err;
  // The children join in the level's first frame; the bot plans every third one.
  for (int f = 0; f < 4; ++f) {
    run.bot().BeforeFrame(run.game());
    run.game().Frame();
  }
  bool seen = false;
  for (const app::SightRecord::Bound& b : run.bot().Reading(run.game()).bounds) {
    const engine::Transform* owner = b.collider->transform().parent();
    seen = seen || (owner && owner->gameObject().name() == "G");
  }
  EXPECT_TRUE(seen) << "the new scene's gate is not watched";
}

namespace {

// The world values a plan reads, derived from local values alone (no engine cache).
// A position: the leaf-first product of the parents' translate * rotate * scale.
engine::Vector3 PositionFromLocals(const engine::Transform& t) {
  auto local = [](const engine::Transform& u) {
    engine::Matrix4 m = glm::translate(engine::Matrix4(1.0f), u.localPosition());
    m *= glm::mat4_cast(u.localRotation());
    return glm::scale(m, u.localScale());
  };
  if (!t.parent()) return t.localPosition();
  engine::Matrix4 m = local(*t.parent());
  for (const engine::Transform* p = t.parent()->parent(); p; p = p->parent()) m = local(*p) * m;
  return engine::Vector3(m * glm::vec4(t.localPosition(), 1.0f));
}

// A collider's world bounds: its centre carried up the chain (scaled, turned and moved
// at each level), its half extents scaled by the magnitudes of the scales' product and
// turned with the chain's rotation; a sphere grows by the largest scale.
engine::Bounds BoundsFromLocals(const engine::Collider& c) {
  engine::Vector3 p = c.center, scale(1);
  engine::Quaternion turn(1, 0, 0, 0);
  for (const engine::Transform* t = &c.transform(); t; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    turn = t->localRotation() * turn;
    scale = t->localScale() * scale;
  }
  scale = glm::abs(scale);
  engine::Vector3 half(0);
  if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
    half = engine::Vector3(std::fabs(sphere->radius) * std::max({scale.x, scale.y, scale.z}));
  } else if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    const engine::Vector3 size = glm::abs(box->size);
    const glm::mat3 axes = glm::mat3_cast(glm::normalize(turn));
    float e[3];
    for (int i = 0; i < 3; ++i) e[i] = size[i] * 0.5f * scale[i];
    for (int k = 0; k < 3; ++k)
      half[k] = std::fabs(axes[0][k]) * e[0] + std::fabs(axes[1][k]) * e[1] + std::fabs(axes[2][k]) * e[2];
  }
  return {p - half, p + half};
}

std::string Where(const engine::Transform& t) { return engine::PathOf(t.gameObject()); }

}  // namespace

// The bot knows of an obstacle's strength only what the player sees: the number on it
// and the iron look, never its health field.
TEST(Bot, ReadsAnObstaclesStrengthOffWhatItShows) {
  TestGame g;
  std::string err;
  ASSERT_TRUE(g.content().Open(ContentDir(), err)) << err;
  ASSERT_EQ(g.LoadSceneText(content_folder::LevelText(
                R"({"prefab": "Gate", "name": "G", "position": [0, 0, 20], "components": [{"type": "Gate", "health": 2}]},
                   {"prefab": "Cart", "name": "C", "position": [2, 0, 30],
                    "components": [{"type": "Cart", "health": 3, "unbreakable": true}]})")),
            "");
  g.Step();
  engine::Engine& e = g.eng();
  Gate* gate = e.FindObjectOfType<Gate>();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  ASSERT_TRUE(gate && crowd);
  app::RoadSight sight;
  auto shown = [&](app::Sighting::Kind kind) {
    sight.Reset();
    sight.Watch(e, 0);
    for (const app::Sighting& s : sight.Sightings(sight.Look(e, *crowd)))
      if (s.kind == kind) return s.health;
    return -100;
  };
  EXPECT_EQ(shown(app::Sighting::Kind::kObstacle), 2);
  EXPECT_EQ(shown(app::Sighting::Kind::kCart), StrengthLabel::kShowsUnbreakable) << "the iron look, not its 3";
  // A health the label does not show is not seen; the next hit shows it.
  gate->health = 7;
  EXPECT_EQ(shown(app::Sighting::Kind::kObstacle), 2);
  gate->ChildHitObstacle();
  EXPECT_EQ(shown(app::Sighting::Kind::kObstacle), 6);
}

// The bot keeps the road objects it watches between gatherings (half a second apart)
// and notes carts as they stand. Through a whole level (lane changes, children joining
// and knocked out, Santa climbing, the floors tilting) every bound and position a plan
// reads, the watched objects' included, must be what the local values give now: equal
// as numbers (a zero's sign aside, which changes no comparison).
TEST(Bot, ReadingsMatchTheLocalValuesThroughALevel) {
  app::Game game;
  ASSERT_TRUE(BootLevel(game, 24));
  app::Bot bot;
  size_t mostBounds = 0;
  int frames = 0;
  for (; frames < 90 * 60 && game.screen() == app::Game::Screen::InGame; ++frames) {
    bot.BeforeFrame(game);
    game.Frame();
    if (frames % 2) continue;  // every other frame: plans fall on both
    const app::SightRecord r = bot.Reading(game);
    mostBounds = std::max(mostBounds, r.bounds.size());
    for (const app::SightRecord::Point& p : r.points) {
      const engine::Vector3 want = PositionFromLocals(*p.transform);
      ASSERT_TRUE(p.position == want) << "frame " << frames << ": " << Where(*p.transform);
    }
    for (const app::SightRecord::Bound& b : r.bounds) {
      const engine::Bounds want = BoundsFromLocals(*b.collider);
      ASSERT_TRUE(b.min == want.min && b.max == want.max) << "frame " << frames << ": " << Where(b.collider->transform());
    }
  }
  // Children, Santa's volumes, the trigger and a stretch of road objects were read.
  EXPECT_GE(mostBounds, 20u);
  EXPECT_GE(Count(game, "swipe"), 10);
  EXPECT_GE(Count(game, "child-joined"), 5);
  EXPECT_GE(Count(game, "child-left"), 1);
}

// The autoplay bot: reads the road ahead of the crowd and swipes as a player would,
// through the real pointer path (press, fast drag, release).
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "host/Autopilot.h"
#include "host/Game.h"
#include "players/SightRecord.h"

class Crowd;

namespace app {

class RoadPlanner;
class RoadSight;
struct CrowdView;
struct Move;
struct Sighting;

class Bot : public Autopilot {
 public:
  // The perfect bot sees the whole road; a limited view (world units ahead of the
  // crowd) hides every object whose near end lies beyond it.
  explicit Bot(float viewDistance = std::numeric_limits<float>::infinity());
  ~Bot() override;
  // Called before each frame while the level is being played.
  void BeforeFrame(Game& game) override;
  // Forgets the old scene's objects; a scene load seen in the events does the same.
  void OnSceneLoaded() override;
  // What the bot reads off the scene now, as a plan would read it: every world bound
  // and position it takes, with the collider or transform it took it from.
  SightRecord Reading(Game& game);

 protected:
  // What the planner chose this decision (dx, dy in {-1, 0, 1}, both 0 for "stay"):
  // the perfect bot swipes at once.
  virtual void Act(Game& game, const Move& m);
  // The road objects as this player judges them before planning: the perfect bot takes
  // them as they are.
  virtual const std::vector<Sighting>& Judge(const CrowdView& v, const std::vector<Sighting>& seen);
  // dx, dy in {-1, 0, 1}: a lateral, vertical or diagonal swipe from the screen's centre.
  void StartSwipe(Game& game, float dx, float dy);
  bool Swiping() const { return swipeFrame_ >= 0; }

 private:
  void StepSwipe(Game& game);
  // The tutorial levels pause at a step and show the swipe they ask for.
  bool AnswerTutorial(Game& game);
  void Play(Game& game);

  // The pointer path: the frame within the current swipe (-1 when idle), its
  // direction, and the game frames of the last swipe along each axis.
  int swipeFrame_ = -1;
  float dirX_ = 0, dirY_ = 0;
  long lastXSwipe_ = -100000, lastYSwipe_ = -100000;
  // What it sees and how it chooses, apart from the screens' many includers.
  std::unique_ptr<RoadSight> sight_;
  std::unique_ptr<RoadPlanner> planner_;
  size_t seenEvents_ = 0;
  // The crowd of the last plan and where it was: a new one, or one back at the
  // start, is a new scene.
  const Crowd* crowd_ = nullptr;
  float lastCrowdZ_ = 0;
};

}  // namespace app

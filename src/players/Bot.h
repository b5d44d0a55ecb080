// The autoplay bot: reads the road ahead of the crowd and swipes as a player would,
// through the real pointer path (press, fast drag, release).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "host/Autopilot.h"
#include "host/Game.h"
#include "platform/core/Math.h"

class Cart;
class Crowd;

namespace engine {
class Collider;
}

namespace app {

class Bot : public Autopilot {
 public:
  // The perfect bot sees the whole road; a limited view (world units ahead of the
  // crowd) hides every object whose near end lies beyond it.
  explicit Bot(float viewDistance = std::numeric_limits<float>::infinity()) : viewDistance_(viewDistance) {}
  virtual ~Bot() = default;
  // Called before each frame while the level is being played.
  void BeforeFrame(Game& game) override;
  // Forgets the old scene's objects; a scene load seen in the events does the same.
  void OnSceneLoaded() override;
  // What the bot reads off the scene now (the crowd's and Santa's volumes, the bounds
  // of the objects it watches) as numbers: through the poses it keeps between plans, or
  // worked out afresh through every pose chain. The two agree bit for bit.
  std::vector<float> Reading(Game& game, bool fresh);

  // A road object the bot watches: gathered every so often rather than each frame.
  // Nothing is destroyed during a level; a scene load empties the list.
  struct Watched {
    const engine::Collider* collider = nullptr;  // the volume that matters
    const void* owner = nullptr;                 // the component behind it
    int kind = 0;
    float z = 0;                                 // world z when gathered
    uint8_t shape = 0;                           // the collider's shape, resolved when gathered
    // The collider's world bounds as last worked out, from these own values, while its
    // pose chain is unchanged since boxStamp (0: not yet).
    uint64_t boxStamp = 0;
    engine::Vector3 boxCenter{0}, boxHalf{0}, boxMin{0}, boxMax{0};
  };

 protected:
  // What the planner chose this decision (dx, dy in {-1, 0, 1}, both 0 for "stay"):
  // the perfect bot swipes at once.
  virtual void Act(Game& game, float dx, float dy);
  // dx, dy in {-1, 0, 1}: a lateral, vertical or diagonal swipe from the screen's centre.
  void StartSwipe(Game& game, float dx, float dy);
  bool Swiping() const { return swipeFrame_ >= 0; }

 private:
  void StepSwipe(Game& game);
  // The tutorial levels pause at a step and show the swipe they ask for.
  bool AnswerTutorial(Game& game);
  void Play(Game& game);
  void Gather(Game& game);

  int swipeFrame_ = -1;  // frame within the current swipe, -1 when idle
  float dirX_ = 0, dirY_ = 0;
  long lastXSwipe_ = -100000, lastYSwipe_ = -100000;  // game frames
  std::vector<Watched> watched_;
  long gatheredAt_ = -100000;
  // Where each cart stood before it rolled: it rolls to the mirror x.
  std::map<const Cart*, float> cartStartX_;
  size_t seenEvents_ = 0;
  float viewDistance_;
  const Crowd* crowd_ = nullptr;
  float lastCrowdZ_ = 0;
};

}  // namespace app

// The bot's hands: each plan it looks at the road (RoadSight), lets the planner choose
// (RoadPlanner) and makes the chosen move as a finger would, pressing at the screen's
// centre, dragging past the swipe length over a few frames and releasing.
#include "players/Bot.h"

#include <string>

#include "host/InputPlayer.h"
#include "crowd/Crowd.h"
#include "players/RoadPlanner.h"
#include "players/RoadSight.h"
#include "ui/Tutorial.h"

namespace app {

namespace {
constexpr int kCooldownMarginFrames = 4;
constexpr long kPlanEveryFrames = 3;

// A swipe's cooldown in game frames, with a margin for the detector's own count.
long CooldownFrames(const Crowd& crowd) {
  return static_cast<long>(crowd.DelayBetweenSwipes() * 60.0f) + kCooldownMarginFrames;
}
}  // namespace

Bot::Bot(float viewDistance)
    : sight_(std::make_unique<RoadSight>(viewDistance)), planner_(std::make_unique<RoadPlanner>()) {}

Bot::~Bot() = default;

void Bot::OnSceneLoaded() {
  // A swipe under way runs on to its release, so the pointer is never left held.
  lastXSwipe_ = lastYSwipe_ = -100000;
  sight_->Reset();
  crowd_ = nullptr;
  lastCrowdZ_ = 0;
}

void Bot::StartSwipe(Game& game, float dx, float dy) {
  dirX_ = dx;
  dirY_ = dy;
  swipeFrame_ = 0;
  if (dx != 0) lastXSwipe_ = game.frame();
  if (dy != 0) lastYSwipe_ = game.frame();
  StepSwipe(game);
}

// Press at the centre, drag past the minimum length over a few frames, release.
void Bot::StepSwipe(Game& game) {
  auto& in = game.eng().pointerInput;
  const engine::Vector2 from = game.eng().screenSize * 0.5f;
  const engine::Vector2 span = engine::Vector2(dirX_, dirY_) * game.eng().screenSize * kSwipeFraction;
  if (swipeFrame_ == 0) {
    in.Press(from);
  } else if (swipeFrame_ <= kSwipeDragFrames) {
    in.Drag(from + span * (static_cast<float>(swipeFrame_) / kSwipeDragFrames));
  } else {
    in.Release();
    swipeFrame_ = -1;
    return;
  }
  ++swipeFrame_;
}

bool Bot::AnswerTutorial(Game& game) {
  engine::Engine& e = game.eng();
  if (e.time.timeScale >= 0.9f) return false;
  // Below full speed a tutorial is pausing or resuming: only the asked swipe counts.
  Tutorial* tutorial = e.FindObjectOfType<Tutorial>();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  if (!tutorial || !crowd || e.time.timeScale > 0.01f) return true;
  const std::string hint = tutorial->HintName();
  const long cooldown = CooldownFrames(*crowd);
  const long f = game.frame();
  // The step opens the asked gate half a second after the pause; wait for it.
  if (hint == "left" && crowd->CanSwipeXLeft() && f - lastXSwipe_ > cooldown) StartSwipe(game, -1, 0);
  else if (hint == "right" && crowd->CanSwipeXRight() && f - lastXSwipe_ > cooldown) StartSwipe(game, 1, 0);
  else if (hint == "up" && crowd->CanSwipeYUp() && f - lastYSwipe_ > cooldown) StartSwipe(game, 0, 1);
  else if (hint == "down" && crowd->CanSwipeYDown() && f - lastYSwipe_ > cooldown) StartSwipe(game, 0, -1);
  return true;
}

void Bot::Play(Game& game) {
  engine::Engine& e = game.eng();
  Crowd* crowd = e.FindObjectOfType<Crowd>();
  if (!crowd || crowd->ReachedFinal() || crowd->ChildCount() == 0) return;
  const CrowdView v = sight_->Look(e, *crowd);
  const long cooldown = CooldownFrames(*crowd);
  const long frame = game.frame();
  // A new crowd, or the crowd back at the start, is a new scene: what was watched is
  // gone.
  if (crowd != crowd_ || v.crowdZ < lastCrowdZ_ - 1.0f) {
    sight_->Reset();
    // The detector's cooldown also runs from the level's start.
    lastXSwipe_ = lastYSwipe_ = frame;
  }
  crowd_ = crowd;
  lastCrowdZ_ = v.crowdZ;
  sight_->Watch(e, frame);

  Openings open;
  open.lateral[0] = crowd->WithSanta() && crowd->CanSwipeXLeft();
  open.lateral[1] = crowd->WithSanta() && crowd->CanSwipeXRight();
  // Santa comes down only when the first floor can hold every child (a swipe down
  // with more children only rebalances the floors).
  const int perFloor = static_cast<int>(crowd->ChildPoints().size()) / 2;
  open.up = crowd->CanSwipeYUp();
  open.down = crowd->CanSwipeYDown() && v.children <= perFloor;
  open.lateralNow = frame - lastXSwipe_ > cooldown;
  open.verticalNow = frame - lastYSwipe_ > cooldown;
  open.slideNow[0] = crowd->CheckIfCanSlide(true);
  open.slideNow[1] = crowd->CheckIfCanSlide(false);
  const Move m = planner_->Plan(v, Judge(v, sight_->Sightings(v)), open, static_cast<float>(cooldown) / 60.0f);
  Act(game, m);
}

SightRecord Bot::Reading(Game& game) {
  SightRecord record;
  engine::Engine& e = game.eng();
  // On a copy, so that reading notes nothing the bot keeps (a cart's start).
  RoadSight sight = *sight_;
  if (Crowd* crowd = e.FindObjectOfType<Crowd>()) sight.Sightings(sight.Look(e, *crowd, &record), &record);
  return record;
}

void Bot::Act(Game& game, const Move& m) {
  if (m.dx != 0 || m.dy != 0) StartSwipe(game, m.dx, m.dy);
}

const std::vector<Sighting>& Bot::Judge(const CrowdView&, const std::vector<Sighting>& seen) { return seen; }

void Bot::BeforeFrame(Game& game) {
  // A scene load (a restart, the next level) leaves the watched objects dangling.
  const auto& events = game.eng().events.events();
  if (seenEvents_ > events.size()) seenEvents_ = 0;
  for (; seenEvents_ < events.size(); ++seenEvents_)
    if (events[seenEvents_].type == "scene-load") OnSceneLoaded();
  if (swipeFrame_ >= 0) {
    StepSwipe(game);
    return;
  }
  if (AnswerTutorial(game)) return;
  // Twenty decisions a second are plenty for a finger.
  if (game.frame() % kPlanEveryFrames != 0) return;
  Play(game);
}

}  // namespace app

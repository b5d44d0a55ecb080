// Keys and gamepad buttons in whole games of the real content: the arrows play as
// swipes, the pause stands everything still and lets it go on unchanged, Space presses
// the end screens' buttons, M switches the sound, Escape pauses and then quits, and the
// pause screen's gentle-motion switch is saved at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "crowd/Crowd.h"
#include "flow/StoredSettings.h"
#include "host/Game.h"
#include "host/Simulate.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/widgets/Widgets.h"
#include "support/ScratchFiles.h"
#include "support/SceneFixture.h"
#include "ui/CanvasMain.h"
#include "ui/PauseUI.h"

namespace {

using nlohmann::json;

json Simulate(int scene, double seconds, const std::string& input) {
  app::SimulateOptions o;
  o.game.contentDir = ContentDir();
  o.game.dataDir = MakeTempDir("keys");
  o.game.scene = scene;
  o.inputFile = o.game.dataDir + "/input.txt";
  std::ofstream(o.inputFile) << input;
  o.seconds = seconds;
  std::ostringstream out, err;
  EXPECT_EQ(app::RunSimulate(o, out, err), 0) << err.str();
  return json::parse(out.str());
}

// "type:field" of the events of these types, in order.
std::vector<std::string> Events(const json& report, const std::vector<std::string>& types, const char* field) {
  std::vector<std::string> out;
  for (const json& e : report["events"])
    for (const std::string& t : types)
      if (e["type"] == t) out.push_back(t + ":" + (e.contains(field) ? e[field].dump() : std::string()));
  return out;
}

app::GameOptions Options(int scene) {
  app::GameOptions g;
  g.contentDir = ContentDir();
  g.dataDir = MakeTempDir("keys");
  g.scene = scene;
  return g;
}

// Every object's name, activity and world pose, those of the pause screen left out.
std::string Poses(engine::Engine& e) {
  std::ostringstream s;
  const engine::Transform* pause = PauseUI::Instance ? &PauseUI::Instance->transform() : nullptr;
  for (const auto& o : e.objects()) {
    if (!o || o->isDestroyed() || (pause && o->transform().IsChildOf(*pause))) continue;
    const engine::Vector3 p = o->transform().position();
    const engine::Quaternion q = o->transform().rotation();
    s << o->name() << o->activeSelf() << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.w << ' ' << q.x << ' '
      << q.y << ' ' << q.z << '\n';
  }
  return s.str();
}

}  // namespace

// The key, the pad and the finger reach the crowd by one path: the same swipe events
// and the same answers.
TEST(Keys, ArrowsAndThePadPlayAsSwipes) {
  const json keys = Simulate(4, 6, "2 key left\n2.2 key up\n3.5 pad right\n3.7 pad down\n");
  EXPECT_EQ(Events(keys, {"swipe"}, "dir"),
            (std::vector<std::string>{"swipe:\"left\"", "swipe:\"up\"", "swipe:\"right\"", "swipe:\"down\""}));
  EXPECT_EQ(Events(keys, {"lane-change"}, "lane"), (std::vector<std::string>{"lane-change:0", "lane-change:1"}));
  EXPECT_EQ(Events(keys, {"seat-floor"}, "floor"), (std::vector<std::string>{"seat-floor:1", "seat-floor:0"}));
  // A second press of the same arrow inside the cooldown (0.2 s here) is dropped.
  const json twice = Simulate(4, 4, "2 key left\n2.1 key left\n");
  EXPECT_EQ(Events(twice, {"swipe"}, "dir"), (std::vector<std::string>{"swipe:\"left\""}));
}

// The flick of the report: pressed, moved and released within two frames, it was no
// swipe; the pointer's queue makes it one.
TEST(Keys, AFlickWithinTwoFramesOfAnInputFileIsASwipe) {
  const json r = Simulate(4, 3, "1.5 press 500 900\n1.52 drag 800 900\n1.522 release\n");
  EXPECT_EQ(Events(r, {"swipe"}, "dir"), (std::vector<std::string>{"swipe:\"right\""}));
}

TEST(Keys, MSwitchesTheSoundAndEscapeTwiceQuits) {
  const json r = Simulate(4, 10, "1 key m\n2 key escape\n3 key escape\n");
  EXPECT_EQ(r["settings"]["Sound"], 1);
  EXPECT_EQ(r["ui"]["soundIcon"], "off");
  EXPECT_EQ(Events(r, {"pause"}, "paused"), (std::vector<std::string>{"pause:true"}));
  // The second Escape acts in frame 180, and the run stops after it.
  EXPECT_EQ(r["frames"], 181);
}

// Paused for two seconds in mid-level, the game stands still (poses, clocks, time
// scale, tweens, sound), and once resumed it plays on exactly as it would have.
TEST(Keys, APauseStandsTheGameStillAndResumeGoesOnUnchanged) {
  constexpr int kBefore = 101, kPaused = 119, kAfter = 300;
  std::string error;
  std::string straightPoses;
  double straightTime = 0;
  std::vector<std::string> straightEvents;
  {
    app::Game straight;
    ASSERT_TRUE(straight.Boot(Options(4), error)) << error;
    for (int i = 0; i < kBefore + kAfter; ++i) straight.Frame();
    straightPoses = Poses(straight.eng());
    straightTime = straight.eng().time.time;
    for (const engine::Event& ev : straight.eng().events.events())
      straightEvents.push_back(std::string(ev.type) + "@" + std::to_string(ev.frame));
  }
  app::Game paused;
  ASSERT_TRUE(paused.Boot(Options(4), error)) << error;
  engine::Engine& e = paused.eng();
  for (int i = 0; i < kBefore - 1; ++i) paused.Frame();
  e.keyInput.Press(engine::Key::Pause, engine::InputSource::Keyboard);
  paused.Frame();
  ASSERT_TRUE(e.paused());
  ASSERT_NE(PauseUI::ShownRoot(), nullptr);
  const std::string poses = Poses(e);
  const double time = e.time.time, unscaled = e.time.unscaledTime;
  const float scale = e.time.timeScale;
  const size_t events = e.events.events().size();
  // A swipe and a click on the in-game buttons change nothing while paused.
  e.keyInput.Press(engine::Key::Left, engine::InputSource::Keyboard);
  paused.Frame();
  EXPECT_FALSE(paused.Click("soundButton"));
  for (int i = 1; i < kPaused - 1; ++i) paused.Frame();
  EXPECT_TRUE(Poses(e) == poses) << "something moved while paused";
  EXPECT_EQ(e.time.time, time);
  EXPECT_EQ(e.time.unscaledTime, unscaled);
  EXPECT_EQ(e.time.timeScale, scale);
  EXPECT_EQ(e.events.events().size(), events);
  EXPECT_EQ(StoredSettings::Read(e.settings, StoredSettings::kSound), 0);
  // A tap on RESUME (the hints show the finger again for it): the release's frame
  // presses it and, unpaused, is the first frame of play again.
  const engine::Button* resume = PauseUI::Instance->resumeButton;
  const engine::Vector2 at = engine::CanvasToScreen(resume->CanvasPosition(), e.screenSize);
  e.pointerInput.Press(at);
  paused.Frame();
  e.pointerInput.Release();
  paused.Frame();
  EXPECT_FALSE(e.paused());
  for (int i = 1; i < kAfter; ++i) paused.Frame();
  EXPECT_TRUE(Poses(e) == straightPoses) << "the resumed game went another way";
  EXPECT_EQ(e.time.time, straightTime);
  // The record goes on too, the pause's frames later: the same events, in order. The
  // pause's own events (and the button's tap and its sound) are left out.
  std::vector<std::string> resumed;
  for (const engine::Event& ev : e.events.events()) {
    const std::string type(ev.type);
    const engine::EventValue* name = ev.Get("name");
    const bool tapSound = type == "sound" && name && std::holds_alternative<std::string>(*name) &&
                          std::get<std::string>(*name) == "tap";
    if (type == "pause" || type == "click" || tapSound || (ev.frame >= kBefore && ev.frame < kBefore + kPaused))
      continue;
    resumed.push_back(type + "@" + std::to_string(ev.frame >= kBefore + kPaused ? ev.frame - kPaused : ev.frame));
  }
  EXPECT_EQ(resumed, straightEvents);
}

TEST(Keys, SpacePressesTheButtonThePlayerSees) {
  app::Game game;
  std::string error;
  ASSERT_TRUE(game.Boot(Options(4), error)) << error;
  engine::Engine& e = game.eng();
  auto space = [&] {
    e.keyInput.Press(engine::Key::Confirm, engine::InputSource::Keyboard);
    game.Frame();
  };
  game.Frame();
  space();  // in play: nothing to press
  EXPECT_EQ(e.events.Count("click"), 0);
  CanvasMain::Instance->ShowLoseUI();
  // Paused over the lose screen, Space is RESUME; then RETRY. Each is pressed as a tap
  // would be, in the next frame's clicks.
  e.keyInput.Press(engine::Key::Pause, engine::InputSource::Gamepad);
  game.Frame();
  space();
  game.Frame();
  EXPECT_FALSE(e.paused());
  const long loadsBefore = e.sceneLoads();
  space();
  game.Frame();
  std::vector<std::string> clicked;
  for (const engine::Event& ev : e.events.events())
    if (ev.type == std::string("click")) clicked.push_back(std::get<std::string>(*ev.Get("widget")));
  EXPECT_EQ(clicked, (std::vector<std::string>{"resumeButton", "restartLevelButton"}));
  EXPECT_EQ(e.sceneLoads(), loadsBefore + 1) << "RETRY did not restart the level in its frame";
}

TEST(Keys, TheGentleMotionSwitchOnThePauseScreenIsSavedAtOnce) {
  app::GameOptions o = Options(4);
  app::Game game;
  std::string error;
  ASSERT_TRUE(game.Boot(o, error)) << error;
  game.Frame();
  game.eng().keyInput.Press(engine::Key::Pause, engine::InputSource::Keyboard);
  game.Frame();
  ASSERT_NE(PauseUI::Instance, nullptr);
  EXPECT_EQ(PauseUI::Instance->reducedMotionText->text, "Gentle motion: off");
  EXPECT_TRUE(game.Click("reducedMotionButton"));
  game.Frame();
  EXPECT_EQ(json::parse(ReadText(o.dataDir + "/settings.json"))["ReducedMotion"], 1);
  EXPECT_EQ(PauseUI::Instance->reducedMotionText->text, "Gentle motion: on");
  EXPECT_TRUE(game.Click("reducedMotionButton"));
  game.Frame();
  EXPECT_EQ(json::parse(ReadText(o.dataDir + "/settings.json"))["ReducedMotion"], 0);
  EXPECT_TRUE(game.eng().paused());
}

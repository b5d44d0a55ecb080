// The one fixture of every suite: an engine with all component types, recording
// haptics and reports, an in-memory settings store, and frame stepping at 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"

namespace engine {
class Button;
}

class TestGame {
 public:
  // `settingsPath` empty keeps the store in memory.
  explicit TestGame(const std::string& settingsPath = "");
  ~TestGame();
  engine::Engine& eng() { return *engine_; }
  engine::Content& content() { return content_; }
  const engine::Registry& registry() const;

  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr);

  // Objects made while a BuildScope lives are treated like a scene being loaded: their
  // components' Awake runs when the scope ends, after the test has set designer values.
  class BuildScope {
   public:
    explicit BuildScope(TestGame& g);
    ~BuildScope();
   private:
    TestGame& g_;
    size_t first_;
  };
  BuildScope Build() { return BuildScope(*this); }
  // Frames of exactly 1/60 s real time (or `dt`): the game's own frame, Engine::Frame,
  // which presses the buttons tapped or clicked right after its input.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // A finger's tap through the pointer: pressed at the pixel in one frame, released
  // there in the next (two frames run).
  void Tap(engine::Vector2 screenPixel);
  // A tap on the centre of the button as it stands on screen now.
  void Tap(const engine::Button& button);
  // An input file's "click NAME": the button is pressed in the next frame stepped.
  // False when no enabled button on an active object has the name.
  bool Click(const std::string& buttonName) { return engine_->Click(buttonName); }

  // Builds a scene from JSON text as build index `index` (a placeholder build list is
  // made up to that index) and loads it at once. Returns the refusal message or "".
  std::string LoadSceneText(const std::string& json, int index = 1);
  // Loads a scene of the real content/ folder by build index.
  std::string LoadContentScene(int index);
  std::string AddPrefab(const std::string& name, const std::string& json);

  int LogCount(const std::string& text) const { return engine_->log.Count(text); }
  int EventCount(const std::string& type) const { return engine_->events.Count(type); }

 private:
  engine::Content content_;
  std::unique_ptr<engine::Engine> engine_;
};

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() : game_(std::make_unique<TestGame>()) {}
  TestGame& game() { return *game_; }
  engine::Engine& eng() { return game_->eng(); }
  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
    return game_->Make(name, parent);
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) { game_->Step(frames, dt); }
  void StepSeconds(float s) { game_->StepSeconds(s); }
  TestGame::BuildScope Build() { return game_->Build(); }
  std::unique_ptr<TestGame> game_;
};

// Component-wise closeness of engine vectors, one failure line per axis.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// Directory of content/ (PARADE_CONTENT, else ../content relative to the build).
std::string ContentDir();
// Directory of tests/ fixture files (PARADE_TEST_DATA).
std::string TestDataDir();

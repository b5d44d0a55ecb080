// The shared test engine: every component type, recording services, 1/60 s frames.
#include "support/SceneFixture.h"

#include <cstdlib>

#include "flow/GameTypes.h"
#include "platform/core/Haptics.h"
#include "platform/core/Publisher.h"
#include "platform/widgets/Widgets.h"

namespace {
// Wraps an engine and its content so that tests can build objects, load scenes and feed taps frame
// by frame. The component types are registered once, on first use, and that registry is shared by
// each TestGame and never deleted, so it outlives their engines. Scene and template texts go into
// the game's own content, from which the engine loads by build index.
const engine::Registry& SharedRegistry() {
  static engine::Registry* r = [] {
    auto* reg = new engine::Registry();
    RegisterGameTypes(*reg);
    return reg;
  }();
  return *r;
}
}  // namespace

std::string ContentDir() {
  if (const char* c = std::getenv("PARADE_CONTENT")) return c;
  return "content";
}

std::string TestDataDir() {
  if (const char* c = std::getenv("PARADE_TEST_DATA")) return c;
  return "tests";
}

TestGame::TestGame(const std::string& settingsPath) {
  engine_ = std::make_unique<engine::Engine>(SharedRegistry());
  // The engine is given the address of content_, which is declared before engine_ and so is
  // destroyed after it.
  engine_->SetContent(&content_);
  // The recorders write to the engine's own event list, so the engine has to exist first.
  engine_->SetHaptics(std::make_unique<engine::RecordingHaptics>(engine_->events));
  engine_->SetPublisher(std::make_unique<engine::RecordingPublisher>(engine_->events));
  engine_->settings.Open(settingsPath, &engine_->log);
}

TestGame::~TestGame() = default;

const engine::Registry& TestGame::registry() const { return SharedRegistry(); }

engine::GameObject* TestGame::Make(const std::string& name, engine::GameObject* parent) {
  return engine_->CreateObject(name, parent ? &parent->transform() : nullptr);
}

void TestGame::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void TestGame::Tap(engine::Vector2 pixel) {
  engine_->pointerInput.Press(pixel);
  Step(1);
  engine_->pointerInput.Release();
  Step(1);
}

void TestGame::Tap(const engine::Button& button) {
  const engine::PixelRect r = button.ScreenRect();
  Tap(engine::Vector2(r.x + r.w * 0.5f, r.y + r.h * 0.5f));
}

// The count of objects before the build marks where the new ones will start.
TestGame::BuildScope::BuildScope(TestGame& g) : g_(g), first_(g.eng().objects().size()) {
  g_.eng().BeginBuild();
}

TestGame::BuildScope::~BuildScope() {
  std::vector<engine::GameObject*> created;
  auto& objs = g_.eng().objects();
  // With 5 objects before and 8 now, entries 5, 6 and 7 are new. This relies on objects being
  // appended and none being removed during the scope.
  for (size_t i = first_; i < objs.size(); ++i) created.push_back(objs[i].get());
  g_.eng().EndBuild(created);
}

std::string TestGame::LoadSceneText(const std::string& json, int index) {
  // On an empty list, index 1 adds scene0.json and scene1.json, and only the second gets a text.
  std::vector<std::string> build = content_.buildList();
  while (static_cast<int>(build.size()) <= index) build.push_back("scene" + std::to_string(build.size()) + ".json");
  std::string file = "scene" + std::to_string(index) + ".json";
  build[index] = file;
  content_.SetBuildList(build);
  content_.AddSceneText(file, json);
  std::string err;
  if (!engine_->LoadSceneNow(index, &err)) return err;
  return "";
}

std::string TestGame::LoadContentScene(int index) {
  std::string err;
  if (!content_.Open(ContentDir(), err)) return err;
  if (!engine_->LoadSceneNow(index, &err)) return err;
  return "";
}

std::string TestGame::AddPrefab(const std::string& name, const std::string& json) {
  std::string err;
  if (!content_.AddPrefabText(name, json, err)) return err;
  return "";
}

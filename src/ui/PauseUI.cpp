// The pause screen and the engine's pause.
#include "ui/PauseUI.h"

#include <string>

#include "flow/ReducedMotion.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "ui/CanvasMain.h"

PauseUI* PauseUI::Instance = nullptr;

void PauseUI::Awake() {
  if (Instance != nullptr && Instance != this) {
    engine::Eng().Destroy(&gameObject());
    return;
  }
  Instance = this;
  // Wired here, not in Start: a paused game runs no Start until it goes on.
  // Its own engine: a click may come between frames, with no engine running.
  if (resumeButton) resumeButton->AddListener([this] { Resume(gameObject().engine()); });
  if (reducedMotionButton) reducedMotionButton->AddListener([this] { ChangeReducedMotion(); });
  ShowReducedMotion();
}

void PauseUI::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (gameObject().engine().clickRoot() == &transform()) gameObject().engine().SetClickRoot(nullptr);
}

void PauseUI::Pause(engine::Engine& e) {
  if (e.paused()) return;
  e.SetPaused(true);
  if (!Instance && CanvasMain::Instance && e.content()) {
    if (const engine::Prefab* p = e.content()->FindPrefab(kPrefab))
      e.Instantiate(*p, &CanvasMain::Instance->transform());
    else
      e.log.Write(engine::LogLevel::Warning, std::string("PauseUI: no prefab \"") + kPrefab + "\"; paused without a screen");
  }
  if (Instance) {
    Instance->gameObject().SetActive(true);
    Instance->ShowReducedMotion();
  }
  // Until the game goes on, clicks reach this screen's buttons alone.
  e.SetClickRoot(Instance ? &Instance->transform() : nullptr);
  e.events.Emit("pause", {{"paused", true}});
}

void PauseUI::Resume(engine::Engine& e) {
  if (!e.paused()) return;
  if (Instance) Instance->gameObject().SetActive(false);
  e.SetClickRoot(nullptr);
  e.SetPaused(false);
  e.events.Emit("pause", {{"paused", false}});
}

void PauseUI::TogglePause(engine::Engine& e) {
  if (e.paused()) Resume(e);
  else Pause(e);
}

const engine::Transform* PauseUI::ShownRoot() {
  if (!Instance || !Instance->gameObject().activeInHierarchy()) return nullptr;
  return &Instance->transform();
}

void PauseUI::ChangeReducedMotion() {
  ReducedMotion::Set(!ReducedMotion::IsOn());
  ShowReducedMotion();
}

void PauseUI::ShowReducedMotion() {
  if (reducedMotionText) reducedMotionText->text = ReducedMotion::IsOn() ? "Gentle motion: on" : "Gentle motion: off";
}

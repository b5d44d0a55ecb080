// The pause screen over a standing game: RESUME and the gentle-motion switch. It is
// made from its prefab under the level's canvas the first time the player pauses, so a
// level that is never paused holds none of it.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/widgets/Widgets.h"

namespace engine {
class Engine;
}

class PauseUI : public engine::Component {
 public:
  // The prefab the screen is made from.
  static constexpr const char* kPrefab = "PauseOverlay";
  // The live pause screen of this scene, shown or not; null until first made.
  static PauseUI* Instance;

  engine::Button* resumeButton = nullptr;
  engine::Button* reducedMotionButton = nullptr;
  engine::Text* reducedMotionText = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Stops the game where it stands and shows the screen (when the scene has a canvas
  // to show it on). Pausing a paused game does nothing.
  static void Pause(engine::Engine& e);
  // Hides the screen and lets the game go on from where it stood.
  static void Resume(engine::Engine& e);
  static void TogglePause(engine::Engine& e);
  // The shown screen's root, the only place a paused game takes clicks; null when none.
  static const engine::Transform* ShownRoot();

  // The switch: flips the stored value and saves it at once.
  void ChangeReducedMotion();

 private:
  void ShowReducedMotion();
};

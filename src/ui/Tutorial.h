// The four swipe hints of the tutorial levels: an animated finger that slides from a
// start mark to an end mark, again and again, in real time. While the player's latest
// press was a key or a gamepad button, a hint names the key instead ("Press <-").
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

class Tutorial : public engine::Component {
 public:
  // The live hint component of this scene.
  static Tutorial* Instance;

  // Seconds of one finger slide.
  float timeToMoveFingerSlide = 1;
  float timeToMoveFingerReorder = 1;

  engine::GameObject* swipeLeftObject = nullptr;
  engine::Transform* leftFrom = nullptr;
  engine::Transform* leftTo = nullptr;
  engine::Transform* leftFinger = nullptr;
  engine::GameObject* swipeRightObject = nullptr;
  engine::Transform* rightFrom = nullptr;
  engine::Transform* rightTo = nullptr;
  engine::Transform* rightFinger = nullptr;
  engine::GameObject* swipeUpObject = nullptr;
  engine::Transform* upFrom = nullptr;
  engine::Transform* upTo = nullptr;
  engine::Transform* upFinger = nullptr;
  engine::GameObject* swipeDownObject = nullptr;
  engine::Transform* downFrom = nullptr;
  engine::Transform* downTo = nullptr;
  engine::Transform* downFinger = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowSwipeLeft();
  void HideSwipeLeft();
  void ShowSwipeRight();
  void HideSwipeRight();
  void ShowSwipeUp();
  void HideSwipeUp();
  void ShowSwipeDown();
  void HideSwipeDown();

  // "none", "left", "right", "up" or "down": the shown hint (the latest one shown
  // when two are visible).
  std::string HintName() const;

  // Left and right share one sequence, up and down the other.
  engine::Sequence _swipeToMove;
  engine::Sequence _slideToReorder;

 private:
  enum class Hint { None, Left, Right, Up, Down };
  struct HintParts {
    engine::GameObject* root;
    engine::Transform* from;
    engine::Transform* to;
    engine::Transform* finger;
    float slideTime;
    engine::Sequence* sequence;
  };
  HintParts Parts(Hint h);
  engine::GameObject* Root(Hint h) const;
  void Show(Hint h);
  void Hide(Hint h);
  bool Visible(Hint h) const;
  static const char* Name(Hint h);
  // The hint's words for a player at the keys, or its own (a swipe) for a finger.
  static const char* KeyWords(Hint h);
  void NameKeys(bool keys);

  Hint _lastShown = Hint::None;
  bool _namingKeys = false;
  // Each hint's own words, kept while it names the key.
  std::string _swipeWords[4];
};
